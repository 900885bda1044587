// The first N timetables by the criteria, found by branch and bound over the
// combinations, exact over all of them: a subtree is left out only when a
// bound shows that N timetables already found rank ahead of everything in it.
//
// The order: the criteria one after another (each its own way: more or less
// is better), then horarios's own order, the index from highest to lowest
// and, for equal indices, the order in which horarios meets the combinations
// (the lexicographic order of the choices). The subtrees are visited best
// bound first, which finds good timetables early; the order of the result
// does not depend on the order of the visit.
#pragma once

#include <cstdint>
#include <vector>

#include "ferramentas/preferir/avaliacao.h"
#include "model/catalogo.h"
#include "search/fios.h"
#include "search/preparacao.h"

namespace horarios::ferramentas::preferir {

// A timetable found: its criteria's values, its index and its choices.
struct Achado {
  Valores valores{};
  int32_t indice = 0;
  rapida::Escolhas escolha{};
};

// What the search did, for the benchmarks.
struct ContasBusca {
  uint64_t nos = 0;      // partial choices extended
  uint64_t folhas = 0;   // whole combinations whose values were formed
  uint64_t podas = 0;    // subtrees left out by the criteria's bounds
  uint64_t podasApertadas = 0;  // ... by a bound tightened a level further
  uint64_t podasPrevias = 0;    // children left out from their parent's bounds
  uint64_t podasIndice = 0;  // ... by the index bound, the criteria tying
};

struct OpcoesBusca {
  // Threads that search, the calling one included; 0: one per processor
  // the process may run on, as `fios` tells.
  int trabalhadores = 0;
  Fios* fios = nullptr;  // null: the system's
};

// The first `primeiros` (>= 1) timetables of positive index of `cat` by the
// criteria of `m`, best first. `pp` is the catalogue's preparation; no
// evaluation may stop the run on it (the caller has ruled out a stop).
// Disciplines of no turma leave no timetable. Once N timetables are kept,
// subtrees near the root go to worker threads (as many as `opcoes` allows
// and the host gives), each keeping its own best N, merged at the end: the
// same result whatever the threads. A failure in a worker reaches the
// caller once every worker has ended. *contas, when given, gets the
// search's counts.
std::vector<Achado> ProcurarPreferidos(const Catalogo& cat, const rapida::Preparacao& pp, const Medidas& m,
                                       int64_t primeiros, const OpcoesBusca& opcoes = {},
                                       ContasBusca* contas = nullptr);

}  // namespace horarios::ferramentas::preferir
