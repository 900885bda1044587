// How many turma-incoherence lines horarios's search writes, counted without
// walking the search: for each level and turma, the clash-free choices of the
// levels before it under which that turma's first clash is with a turma of
// the same name (the search writes one line for each).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferramentas/explicar/prazo.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::verificar {

// The lines of one kind: a turma of discipline `disciplina` (the level the
// search advances) whose first clash is with the turma of the same name
// chosen for discipline `outra` (an earlier one).
struct ParIncoerente {
  int disciplina = 0;
  int outra = 0;
  std::string nome;  // the two turmas' name, Latin-1 bytes as stored
  // The first two such turmas in the catalogue (table indices): where to point.
  int turma = 0, outraTurma = 0;
  uint64_t linhas = 0;
  uint64_t bytes = 0;  // of those lines, each with its CR LF
};

struct Incoerencias {
  // Exact, or when the time ran out (exata false) the lines counted so far,
  // a lower bound, as are then `bytes` and each pair's figures.
  uint64_t linhas = 0;
  uint64_t bytes = 0;
  bool exata = true;
  std::vector<ParIncoerente> pares;  // those with lines; most lines first, then in catalogue order
};

// The choices of a timetable, by level: the ordinal of the turma chosen in
// each discipline (1 = its first).
using Escolhas = std::array<int, MaxDisciplinas + 1>;

// The turma-incoherence lines that horarios's search writes on `cat`, a
// catalogue read to the end: all of them, or, with `paragem` (the timetable
// where the search stops, which must be clash-free), only those written
// before the search reaches it. Within `prazo`: when it runs out the counts
// are what was counted, marked inexact. Memory stays bounded whatever the
// catalogue (what cannot be kept is worked out again).
Incoerencias ContarIncoerencias(const Catalogo& cat, const std::optional<Escolhas>& paragem,
                                explicar::Prazo& prazo);

}  // namespace horarios::ferramentas::verificar
