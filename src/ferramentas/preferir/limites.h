// Bounds of the criteria over every timetable that completes a partial
// choice: each criterion's best value any of them can reach, so that the
// search can leave out a subtree that cannot rank among the first N.
//
// Every bound relaxes the same problem: each later level takes any of its
// turmas still possible (compatible with the choices, with vacancies),
// independently of the other later levels. On top of that:
// - dias-livres, entrada, saida, almoco, seguidas only get worse as turmas
//   are added, so what the choices and the lessons every possible turma of a
//   later level shares already fix is a bound: the days such a level must
//   use, the latest first start and the earliest last end it can keep on
//   each day, the minutes all its turmas cover (almoco, seguidas: free
//   stretches only shrink, and a stretch of lessons only grows); for
//   dias-livres the best over the levels' own day sets is found exactly;
// - evitar and turma are sums over the chosen turmas (chosen turmas never
//   overlap), so each later level's best turma bounds its part;
// - buracos can shrink when a lesson fills a gap, so it is bounded as what it
//   is, the days' spans less the minutes covered: each day's span is at
//   least from the latest first start to the earliest last end the levels
//   allow, and each later level covers at most its fullest turma's minutes
//   in the week and, on each day, those of its turma that covers most of
//   that day; so the gaps are at least the spans less the first, and at
//   least the sum over the days of each day's span less the second, never
//   below 0 (a day has no negative gaps). The bound is the larger.
// Where that cannot decide, Apertar looks one level further for one
// criterion: every later level must add one of its turmas, so the least any
// of them adds to the bound (the bound being monotone in the lessons added),
// the largest over the levels, is a bound too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ferramentas/preferir/avaliacao.h"
#include "search/preparacao.h"

namespace horarios::ferramentas::preferir {

using rapida::Mascara;

// What a set of turmas of one level allows at best, by the criteria.
struct Agregado {
  // Per day: the latest first start and the earliest last end of the turmas
  // (kMinutosDia and 0 when one of them has no lesson that day).
  std::array<Extremos, NumDias + 1> extremos{};
  uint8_t forcados = 0;             // the days every turma has lessons on
  std::array<uint64_t, 2> padroes{};  // the turmas' day sets, bit (dias >> 1)
  uint8_t possiveis = 0;            // the days some turma has lessons on
  std::array<int16_t, NumDias + 1> maiorCoberto{};  // per day, the most minutes one turma covers
  int32_t maiorCobertoTotal = 0;   // the most minutes one turma covers in the week
  Valores aditivo{};                // per criterion: evitar the least, turma the most
  std::array<MinutosDia, NumDias + 1> certos{};  // minutes every turma covers (ComMinutos only)
};

class Limites {
 public:
  // `comVagas`: the turmas with vacancies (a combination of positive index
  // holds no other).
  Limites(const rapida::Preparacao& pp, const Medidas& m, Mascara comVagas);
  ~Limites();

  // The best value of each criterion over the completions of `p` (levels
  // 1..l chosen), whose later levels take turmas of `possiveis` only, into
  // *melhor: for a criterion where more is better an upper bound, else a
  // lower bound.
  void Calcular(const Parcial& p, Mascara possiveis, int l, Valores* melhor);

  // The same in two steps, so that only the criteria a decision reaches are
  // formed: Combinar gathers what the later levels allow, and Limite forms
  // criterion c's bound from it (once).
  void Combinar(const Parcial& p, Mascara possiveis, int l);
  int32_t Limite(int c);

  // Whether Apertar can tighten criterion c.
  bool Apertavel(int c) const;
  // Whether ComTurma bounds criterion c (all but dias-livres).
  bool PorTurma(int c) const { return m_[c].tipo != TipoCriterio::DiasLivres; }

  // Criterion c's bound (one where less is better) over the same completions
  // as the last Calcular (or Combinar), whose bound it was, tightened by a look at each
  // later level; it stops looking once it reaches `bastam`. At least the
  // bound given.
  int32_t Apertar(int c, int32_t limite, int32_t bastam);

  // Criterion c's bound (PorTurma) over the completions of the last
  // Calcular that hold turma t of level l2 (one of its turmas possible):
  // `limite`, that Calcular's bound, moved by what holding t costs at least.
  int32_t ComTurma(int c, int32_t limite, int l2, int t);

 private:
  const Agregado& De(int nivel, Mascara turmas);
  Agregado Agregar(Mascara turmas) const;
  int32_t DiasLivres(const Criterio& c, uint8_t usados, uint8_t forcados, int l);
  void PorDia(int c);
  void Certos();
  int32_t Acrescimo(int c, int t);
  int32_t BuracosCom(int l2, int t);

  // What the last Calcular combined: the days' extremes, the days used for
  // sure, the most minutes covered, the minutes covered for sure, and where
  // it was (the turmas possible, the level).
  struct Base {
    std::array<Extremos, NumDias + 1> extremos{};
    uint8_t usados = 0;
    std::array<int32_t, NumDias + 1> coberto{};  // the most minutes covered each day
    int32_t cobertoSemana = 0;                   // ... in the week
    uint8_t usadosEscolhidos = 0, forcados = 0;  // lesson days of the choices, and those some level forces
    Valores aditivo{};                           // evitar: the levels' least summed; turma: the most
    Valores limite{};                            // each criterion's bound, once formed (bit c of formados)
    uint32_t formados = 0;
    std::array<int32_t, NumDias + 1> buracos{};  // each day's part of the buracos bound by days
    int32_t buracosPorDias = 0;                  // that bound
    int32_t buracosSemana = 0;                   // the week's spans less the week's most minutes covered
    const std::array<MinutosDia, NumDias + 1>* minutos = nullptr;  // the choices' (Combinar's Parcial)
    std::array<MinutosDia, NumDias + 1> certos{};  // with the levels' shared ones, once formed
    bool certosFeitos = false;
    // Almoco, seguidas: each day's part of the bound, once formed (bit c of feitos).
    std::array<std::array<int32_t, NumDias + 1>, kMaxCriterios> noDia{};
    uint32_t feitos = 0;
    Valores soma{};                  // the choices' own sums (evitar, turma)
    std::array<int, kMaxCriterios> niveisTurma{};  // turma: the later levels that hold one
    Mascara possiveis;
    int l = 0;
  } base_;
  std::array<int, kMaxCriterios> pistaNivel_{};  // the level that raised each bound most last time

  const rapida::Preparacao& pp_;
  const Medidas& m_;
  std::array<Mascara, MaxDisciplinas + 2> nivel_{};  // each level's turmas with vacancies
  std::vector<Agregado> inteiros_;                   // of each level's whole nivel_
  struct Memoria;
  std::unique_ptr<Memoria> memoria_;
  std::array<const Agregado*, MaxDisciplinas + 2> vistos_{};
};

}  // namespace horarios::ferramentas::preferir
