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
//   is, the days' spans less the minutes covered: each day's span is at least
//   from the latest first start to the earliest last end the levels allow,
//   and each later level covers at most its fullest turma's minutes.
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
  int32_t maiorCoberto = 0;         // the most minutes one turma covers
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

 private:
  const Agregado& De(int nivel, Mascara turmas);
  Agregado Agregar(Mascara turmas) const;
  int32_t DiasLivres(const Criterio& c, const Parcial& p, uint8_t forcados, Mascara possiveis, int l);

  const rapida::Preparacao& pp_;
  const Medidas& m_;
  std::array<Mascara, MaxDisciplinas + 2> nivel_{};  // each level's turmas with vacancies
  std::vector<Agregado> inteiros_;                   // of each level's whole nivel_
  struct Memoria;
  std::unique_ptr<Memoria> memoria_;
  std::array<const Agregado*, MaxDisciplinas + 2> vistos_{};
};

}  // namespace horarios::ferramentas::preferir
