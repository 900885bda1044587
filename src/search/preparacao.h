// What the fast search knows of a catalogue before it walks, and what it can
// tell of a subtree without walking it, as pure functions:
// - the preparation: clash and name sets per turma, each turma's day spans
//   and vacancy reciprocal, each level's aggregates, the best index reachable
//   by period count and repeated names, and whether the catalogue can stop a
//   run at all with a 201 (vacancy mean) or a 215 (weekly load);
// - the state after choosing the first levels (`No`), and the judgements on
//   it: no way forward (`Morto`), a warning inside (`PodeAvisar`), a stop
//   inside (`Arriscado`), an upper bound of every index inside (`Limite`), and
//   the index of one leaf (`IndiceFolha`).
// The walk (rapida.cpp) decides with these what to evaluate, skip or hand to a
// worker; everything here reads the catalogue and never writes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "model/catalogo.h"
#include "model/mascara.h"
#include "search/avaliar.h"
#include "search/dia.h"

namespace horarios::rapida {

// The search's sets of turmas, and of names (each by the first turma that
// bears it, nomeId).
using Mascara = horarios::Mascara;

using Escolhas = std::array<int16_t, MaxDisciplinas + 1>;
using Dias = std::array<int32_t, NumDias + 1>;

// What the search needs of the catalogue, computed once by Preparar.
struct Preparacao {
  int n = 0;
  std::array<int, MaxDisciplinas + 2> primeira{};  // first turma of each level
  std::array<int, MaxDisciplinas + 2> conta{};     // turmas of each level
  std::array<Mascara, MaxDisciplinas + 2> nivel{};       // turmas of each level
  std::array<Mascara, MaxDisciplinas + 2> posteriores{};  // turmas of the levels after each
  std::array<int, MaxTurmas + 1> nivelDe{};
  std::array<Mascara, MaxTurmas + 1> colide{};     // turmas of other levels whose lessons clash with t's
  std::array<Mascara, MaxTurmas + 1> mesmoNome{};  // turmas of other levels named as t
  // Earlier-level turmas that clash with t and share its name.
  std::array<Mascara, MaxTurmas + 1> avisoInterno{};
  Mascara comAvisoInterno;  // turmas whose avisoInterno is not empty
  std::array<int, MaxTurmas + 1> nomeId{};  // the first turma of the catalogue with t's name
  std::array<int, MaxTurmas + 1> vagas{};
  std::array<long double, MaxTurmas + 1> inverso{};  // 1/vagas, for the non-zero ones
  // Each level's turmas with vacancies, from primeira[l] on (contaInverso[l]
  // of them), in increasing reciprocal.
  std::array<int16_t, MaxTurmas + 1> porInverso{};
  std::array<int, MaxDisciplinas + 2> contaInverso{};
  // Per turma and day: the earliest start and the latest end, starting from a
  // day without lessons (kEntradaVazia, kSaidaVazia).
  std::array<Dias, MaxTurmas + 1> entrada{};
  std::array<Dias, MaxTurmas + 1> saida{};
  // Per turma: the days it has a lesson on, in increasing order, with the
  // first and last window its span reaches there, and whether each of those
  // days is used on its own (no lesson that ends before it starts).
  std::array<std::array<int8_t, NumDias>, MaxTurmas + 1> diasDe{};
  std::array<std::array<int8_t, NumDias>, MaxTurmas + 1> primeiraJanela{};
  std::array<std::array<int8_t, NumDias>, MaxTurmas + 1> ultimaJanela{};
  std::array<int8_t, MaxTurmas + 1> numDias{};
  std::array<bool, MaxTurmas + 1> diasUsados{};
  Mascara diasNaoUsados;  // the turmas whose diasUsados is false
  // Per turma: the day-periods its own spans reach, on the days each is used
  // on its own, as a set of cells, three bits a day (CelulaDe).
  std::array<uint32_t, MaxTurmas + 1> celulas{};
  // Over a set of turmas: the latest earliest start and the earliest latest
  // end of each day, the vacancy with the least reciprocal, the least and
  // greatest reciprocal (of non-zero vacancies; none when all are 0), the names.
  struct Agregado {
    Dias maxEntrada, minSaida;
    int vagasMenorInverso = 0;
    long double menorInverso = 2, maiorInverso = -2;
    bool SoZeros() const { return vagasMenorInverso == 0; }
    Mascara nomes;
  };
  std::array<Agregado, MaxDisciplinas + 2> agregado{};  // of each level's turmas
  // Over the levels after each: the least of their aggregates' maxEntrada and
  // the greatest of their minSaida per day, and whether one has only full turmas.
  std::array<Dias, MaxDisciplinas + 2> sufixoEntrada{};
  std::array<Dias, MaxDisciplinas + 2> sufixoSaida{};
  std::array<bool, MaxDisciplinas + 2> sufixoZeros{};
  // The best index any combination with p periods and m repeated names can
  // reach (load 0, every level's vacancy the one with the least reciprocal).
  std::array<std::array<int32_t, MaxDisciplinas>, 3 * NumDias + 1> melhorIndice{};
  // Vacancies of both signs, one of them not a power of two in magnitude:
  // the double sums of the reciprocals may cancel and lose their relative
  // precision (with powers of two they are exact; with one sign, within
  // 1e-15 relatively).
  bool somasInexatas = false;
  // The sums of reciprocals the levels after each can add, whatever the
  // clashes (each level's non-zero vacancies; none when some level has only
  // full turmas, as every combination then has index 0): up to kIntervalos
  // disjoint intervals, in increasing order, holding every such sum.
  struct Intervalo {
    long double lo, hi;
  };
  static constexpr int kIntervalos = 64;
  struct Somas {
    int n = 0;
    std::array<Intervalo, kIntervalos> v{};
  };
  std::array<Somas, MaxDisciplinas + 2> alcance{};
  // How near 0 a running sum may end and stop the run (Perigo201): MediaVagas
  // does not fit within n / 2147483647.5 of 0; 0.1% and 1e-12 more (each
  // alone far above n * n * 2^-53) cover the rounding of the evaluation's
  // double sum, which each of up to n steps may move by 2^-53 of a partial
  // sum of at most n.
  long double perigo201 = 0;
  // Some combination's running sum may come near 0, where MediaVagas does not
  // fit (201): only with inexact sums (exact ones are 0, index 0, or at least
  // 2^-15 away), and only when some sum the levels can add is that near.
  bool risco201 = false;
  bool risco215 = false;  // lesson times wide enough for the weekly load to overflow

  // Turmas of the levels strictly between a and b.
  Mascara Entre(int a, int b) const { return posteriores[a] & ~posteriores[b - 1]; }
};

// Fills `pp` from the catalogue (NumDisciplinas >= 1).
void Preparar(const Catalogo& cat, Preparacao& pp);

// Aggregates the turmas of `turmas` as Preparacao::Agregado describes.
Preparacao::Agregado Agregar(const Preparacao& pp, Mascara turmas);

// Whether the weekly load, accumulated as (Saida + load) - Entrada day by day,
// can overflow when each day's Entrada is at least menorEntrada and its Saida
// at most maiorSaida.
bool CargaPodeTransbordar(const Dias& menorEntrada, const Dias& maiorSaida);

// The largest vacancy term of any combination whose running vacancy sum is sv
// or more.
long double TermoVagasMaximo(double sv, int n);

// The state after choosing turmas for levels 1..c.
struct No {
  Mascara compat;  // later turmas compatible with every choice
  Mascara aviso1;  // later turmas whose first clash is with an equally named choice
  Mascara nomes;   // names chosen
  Dias entrada;
  Dias saida;
  int repetidas = 0;  // choices whose name repeats an earlier choice's
  double sv = 0.0;    // running vacancy sum, in the evaluation's order
  bool zerado = false;  // a chosen turma has no vacancies: every index below is 0
  Escolhas escolha{};
  std::array<int16_t, MaxDisciplinas + 1> turma{};
};

// Nothing chosen yet.
No Raiz(const Preparacao& pp);

// `pai` (levels 1..l-1 chosen) with turma t, the k-th of level l, chosen.
No Estender(const Preparacao& pp, const No& pai, int l, int t, int k);

// Judgements on the subtree below `no`, whose levels 1..l are chosen.

// Some later level has no turma compatible with the choices: no combination below.
inline bool Morto(const Preparacao& pp, const No& no, int l) {
  for (int l2 = l + 1; l2 <= pp.n; ++l2) {
    if ((no.compat & pp.nivel[l2]).Vazia()) return true;
  }
  return false;
}

// An incoherence warning may be written below: a later turma whose first clash
// is with an equally named choice, or two compatible later turmas that clash
// and share a name (the earlier level's choice compatible with the later one).
bool PodeAvisar(const Preparacao& pp, const No& no, int l);

// The evaluation of some combination below may stop the run with 215: the
// load formed from each day's earliest start and latest end among the choices
// and every compatible later turma may overflow.
bool Arriscado215(const Preparacao& pp, const No& no);
// ... or with 201: the running vacancy sums below may come near 0, where
// MediaVagas does not fit 32 bits.
bool Arriscado201(const Preparacao& pp, const No& no, int l);
// Whether some sum the levels after l can add brings the running sum `sv`
// within pp.perigo201 of 0 (a necessary condition for a 201 below).
bool PodeChegarAZero(const Preparacao& pp, int l, double sv);
// How near 0 the running vacancy sum of a combination of n levels may end
// when MediaVagas does not fit: n / 2147483647.5 and Arriscado201's margin
// for the rounding of the double sums.
constexpr long double Perigo201(int n) { return static_cast<long double>(n) / 2147483647.0L * 1.001L + 1e-12L; }
// Either of the two, for the catalogues that can stop at all.
inline bool Arriscado(const Preparacao& pp, const No& no, int l) {
  return (pp.risco215 && Arriscado215(pp, no)) || (pp.risco201 && Arriscado201(pp, no, l));
}

// Which test settled a bound or a leaf: periods and names alone (integers),
// the same with the periods of each later level's least-reaching turma added
// (`Periodos`), the index bounded in double precision (`Dupla`), the index
// formula in extended precision, or the day-periods the later levels must
// add with the vacancies and names of the turmas that fit them (`Celulas`).
enum class Etapa : uint8_t { Inteira, Periodos, Dupla, Exata, Celulas };

// The number of members of a set of at most 32 (in plain arithmetic: the
// build may not assume a processor with a popcount instruction).
constexpr int Quantos(uint32_t x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  return static_cast<int>((((x + (x >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// The cell of window w (0 morning, 1 afternoon, 2 night) of day d (1..7) in
// a set of day-periods, and the cells of windows primeira..ultima of day d.
constexpr uint32_t CelulaDe(int d, int w) { return uint32_t{1} << (3 * (d - 1) + w); }
constexpr uint32_t CelulasDoDia(int d, int primeira, int ultima) {
  uint32_t c = 0;
  for (int w = primeira; w <= ultima; ++w) c |= CelulaDe(d, w);
  return c;
}
// The smallest set of cells holding `c` whose days are each a run of windows:
// a day with a morning and a night has its afternoon too, as its span does.
constexpr uint32_t Preencher(uint32_t c) {
  constexpr uint32_t kTardes = 0b010010010010010010010u;
  return c | ((c << 1) & (c >> 1) & kTardes);
}

class MemoriaAgregados;

// What the bound by cells (see PedidoLimite::celulas) knows of the later
// levels before it looks at the vacancies and names: a function of the level,
// the cells every combination below holds and the compatible turmas alone,
// which nodes far apart in the tree often share.
struct CelulasAbaixo {
  // Each later level's compatible turmas with vacancies, in increasing
  // reciprocal, with the shares of the cells each would add, from
  // inicio[l2] to inicio[l2 + 1].
  // At most 21 cells of 2520 shares: the shares fit 16 bits unsigned.
  struct Candidata {
    int16_t t;
    uint16_t partes;
  };
  std::array<Candidata, MaxTurmas> cand;
  std::array<uint8_t, MaxDisciplinas + 2> inicio{};
  std::array<uint16_t, MaxDisciplinas + 2> menor{};  // each level's least shares
  int somaMenores = 0;
  int naBase = 0;          // the cells every combination below holds
  bool semVagas = false;   // some later level has only turmas without vacancies
};

// Fills `c` for the node whose levels 1..l are chosen, with the later
// turmas `compat` compatible with it and the cells `base` in every
// combination below.
void FormarCelulas(const Preparacao& pp, Mascara compat, int l, uint32_t base, CelulasAbaixo& c);

// What a call of Limite asks beyond the node: the cut its answer is judged
// against, the costlier bounds worth trying there, and where to keep the
// aggregates and tell which test settled.
struct PedidoLimite {
  // A bound at or under it may be settled by the cheaper tests; none by
  // default, which asks for the index formula's own bound.
  int32_t corte = std::numeric_limits<int32_t>::min();
  // The periods also count, for each later level, what its least-reaching
  // compatible turma adds: a tighter bound, at a cost worth it only where
  // levels spread over different days (`Periodos`).
  bool fortes = false;
  // A bound still above `corte` (>= 0) is tightened by the day-periods the
  // later levels must add, shared out where several can add the same, and by
  // the vacancies and repeated names of only the turmas that a combination
  // with that few periods can hold (`Celulas`).
  bool celulas = false;
  MemoriaAgregados* memoria = nullptr;  // when given, keeps the partial aggregates for later calls
  Etapa* etapa = nullptr;               // when given, told which test settled
};

// An upper bound of the index of every combination below (0 when every one
// has a turma without vacancies). Integer tests come first, then (where the
// sums cannot cancel) the index bounded in double precision, and settle it when
// their bound is at or under `corte`; above it the bound is the index
// formula's own on the statistics below (always, without a cut), tightened
// where `fortes` and `celulas` ask.
int32_t Limite(const Preparacao& pp, const No& no, int l, const PedidoLimite& pedido = {});

// For ordering the first look, which needs no valid bound (its threshold comes
// from real leaves whatever it visits): Limite without the per-level period
// bound and, where Limite would use the index formula, that formula in double
// precision on the unrounded mean (within a few units of it). Never for
// skipping anything in the walk.
int32_t LimiteEstimado(const Preparacao& pp, const No& no, int l, int32_t corte, Etapa* etapa = nullptr,
                       MemoriaAgregados* memoria = nullptr);

// The aggregates of partial sets of a level's turmas formed lately, per level
// and keyed by the set: sibling nodes mostly leave a level the same turmas.
// One per thread.
class MemoriaAgregados {
 public:
  // Agregar(pp, turmas), turmas being some of level l2's.
  const Preparacao::Agregado& De(const Preparacao& pp, int l2, Mascara turmas) {
    const uint64_t h = (turmas.p[0] ^ (turmas.p[1] * 0x9E3779B97F4A7C15ULL)) * 0xD6E8FEB86659FD93ULL;
    Entrada& en = e_[static_cast<std::size_t>(l2)][static_cast<std::size_t>(h >> (64 - kBits))];
    if (!(en.turmas == turmas) || !en.cheia) {
      en.ag = Agregar(pp, turmas);
      en.turmas = turmas;
      en.cheia = true;
    }
    return en.ag;
  }

  // Where the per-level period bound found its answer last time: per level
  // the turma that added least, and the level that added most. Only hints:
  // any order of the same tests gives the same decision.
  struct Pistas {
    std::array<int16_t, MaxDisciplinas + 2> turma{};
    int nivel = 0;
  };
  Pistas pistas;

  // The least periods the levels after l add to spans reaching the windows
  // `janelas` (AcrescimoDasJanelas), kept for the nodes that come back to
  // the same level with the same windows and compatible turmas: the slot
  // for them, holding them when its key matches.
  struct EntradaAcrescimo {
    Mascara compat;
    uint64_t janelas = 0;
    int nivel = -1;
    int valor = 0;
  };
  EntradaAcrescimo& Acrescimo(Mascara compat, int l, uint64_t janelas) {
    const uint64_t h = ((compat.p[0] ^ (compat.p[1] * 0x9E3779B97F4A7C15ULL)) + janelas * 0xBF58476D1CE4E5B9ULL +
                        static_cast<uint64_t>(l)) *
                       0xD6E8FEB86659FD93ULL;
    if (!acrescimos_) acrescimos_ = std::make_unique<TabelaAcrescimos>();
    return (*acrescimos_)[static_cast<std::size_t>(h >> (64 - kBitsAcrescimos))];
  }

  // FormarCelulas(pp, compat, l, base), kept for the nodes that come back
  // to the same level with the same cells and compatible turmas.
  const CelulasAbaixo& Celulas(const Preparacao& pp, Mascara compat, int l, uint32_t base) {
    compat = compat & pp.posteriores[l];
    const uint64_t h = ((compat.p[0] ^ (compat.p[1] * 0x9E3779B97F4A7C15ULL)) + base * 0xBF58476D1CE4E5B9ULL +
                        static_cast<uint64_t>(l)) *
                       0xD6E8FEB86659FD93ULL;
    if (!celulas_) celulas_ = std::make_unique<TabelaCelulas>();
    EntradaCelulas& en = (*celulas_)[static_cast<std::size_t>(h >> (64 - kBitsCelulas))];
    if (!en.cheia || en.nivel != l || en.base != base || !(en.compat == compat)) {
      FormarCelulas(pp, compat, l, base, en.c);
      en.compat = compat;
      en.base = base;
      en.nivel = l;
      en.cheia = true;
    }
    return en.c;
  }

 private:
  // 128 sets a level: on clashing catalogues 32 kept missing the sets that
  // come back, at about 250 KB a thread.
  static constexpr int kBits = 7;
  struct Entrada {
    Mascara turmas;
    bool cheia = false;
    Preparacao::Agregado ag;
  };
  std::array<std::array<Entrada, std::size_t{1} << kBits>, MaxDisciplinas + 2> e_;
  // 512 sets of cells at about 480 bytes each: on the spread catalogues a
  // few hundred distinct ones serve tens of thousands of bounds.
  static constexpr int kBitsCelulas = 9;
  struct EntradaCelulas {
    Mascara compat;
    uint32_t base = 0;
    int nivel = 0;
    bool cheia = false;
    CelulasAbaixo c;
  };
  // Both formed on first use: a search that never asks for them pays nothing.
  using TabelaCelulas = std::array<EntradaCelulas, std::size_t{1} << kBitsCelulas>;
  std::unique_ptr<TabelaCelulas> celulas_;
  static constexpr int kBitsAcrescimos = 10;
  using TabelaAcrescimos = std::array<EntradaAcrescimo, std::size_t{1} << kBitsAcrescimos>;
  std::unique_ptr<TabelaAcrescimos> acrescimos_;
};

// The aggregate of level l2's turmas compatible with `no`: the level's own
// when all are, else one from `memoria` or, without it, formed into `parcial`.
inline const Preparacao::Agregado& AgregadoCompativel(const Preparacao& pp, const No& no, int l2,
                                                      Preparacao::Agregado& parcial,
                                                      MemoriaAgregados* memoria = nullptr) {
  Mascara turmas = no.compat & pp.nivel[l2];
  if (turmas == pp.nivel[l2]) return pp.agregado[l2];
  if (memoria != nullptr) return memoria->De(pp, l2, turmas);
  parcial = Agregar(pp, turmas);
  return parcial;
}

// The index of the leaf `no` + turma t (of the last level) into *indice, or 0
// when it cannot exceed `limiar`; false, storing nothing, when its evaluation
// would stop the run (the caller then evaluates it with Avaliar to stop as
// the literal walk does). The load is checked only where it can overflow.
// *etapa, when given, tells which test settled it.
bool IndiceFolha(const Preparacao& pp, const No& no, int t, int32_t limiar, int32_t* indice,
                 Etapa* etapa = nullptr);

}  // namespace horarios::rapida
