// The stops horarios can make during its search (201: a vacancy mean that
// does not fit 32 bits; 215: a weekly load beyond 32 bits): whether one is
// possible at all, and the first timetable, in the search's order, where it
// comes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/catalogo.h"

namespace horarios::ferramentas::verificar {

// False only when no timetable of the catalogue can stop the search: every
// non-zero vacancy has one sign and no day's lesson times reach far enough
// for the weekly load to overflow (or there is no timetable at all). True
// says only that a stop cannot be ruled out this way.
bool ProcuraPodeParar(const Catalogo& cat);

struct Testemunha {
  int estado = 0;                                     // 201 or 215
  std::array<int, MaxDisciplinas + 1> turma{};        // the turma table index chosen at each level
};

// The first clash-free timetable, in the order horarios visits them, whose
// evaluation stops, with the stop's status; found by walking only the
// subtrees where a stop can still come. Nothing when there is none or when
// more than `orcamento` nodes would have to be walked to find it.
std::optional<Testemunha> PrimeiraParagem(const Catalogo& cat, uint64_t orcamento);

}  // namespace horarios::ferramentas::verificar
