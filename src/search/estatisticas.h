// The fast search's own counters, for developers measuring it: how many nodes,
// leaves and bounds it looked at and how much it pruned, in all and level by
// level. Counting is compiled in only when a caller asks for the counters, so
// a run without them pays nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/catalogo.h"

namespace horarios {

// The counts of one level, that is of the partial choices of that many
// disciplines (a leaf is at the last level), the first look's included.
struct NivelBusca {
  uint64_t nos = 0;      // partial choices of this level formed from their parent
  uint64_t folhas = 0;   // leaves looked at (at the last level only)
  uint64_t limites = 0;  // upper bounds of a subtree of this level computed
  uint64_t podas = 0;    // subtrees of this level skipped by their bound
};

struct EstatisticasBusca {
  uint64_t nos = 0;            // partial choices extended into a child
  uint64_t folhas = 0;         // complete combinations whose index (or a bound of it) was looked at
  uint64_t limites = 0;        // upper bounds of a subtree's indices computed
  uint64_t podas = 0;          // subtrees skipped because their bound cannot reach the list
  uint64_t trabalhadores = 0;  // threads that searched, the calling one included
  uint64_t sondaNos = 0;       // nodes the first look expanded
  uint64_t reduzidas = 0;      // skipped subtrees still walked for their warnings or stops
  uint64_t limitesInteiros = 0;  // bounds settled by periods and names alone
  uint64_t folhasInteiras = 0;   // leaves dropped by periods and names alone
  uint64_t limitesPeriodos = 0;  // bounds settled by the per-level period bound
  uint64_t folhasDuplas = 0;     // leaves dropped by their index bounded in double precision
  uint64_t limitesDuplos = 0;    // bounds settled by the index bounded in double precision
  uint64_t limitesCelulas = 0;   // bounds settled by the day-periods the later levels must add
  // nos, folhas, limites and podas again, level by level: nivel[l] for the
  // levels 1..niveis, the disciplines searched (the most of the searches
  // added); each sums over the levels to its total.
  int niveis = 0;
  std::array<NivelBusca, MaxDisciplinas + 1> nivel{};

  EstatisticasBusca& operator+=(const EstatisticasBusca& o);

  // The counters as text: one "name value" line each, then one line a level,
  // "nivel K nos N folhas F limites L podas P", each ended by LF.
  std::string Texto() const;
};

}  // namespace horarios
