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

// False only when no timetable of the catalogue can stop the search: the
// non-zero vacancies have one sign (or are all powers of two in magnitude,
// whose reciprocal sums are exact) and no day's lesson times reach far
// enough for the weekly load to overflow (or there is no timetable at all).
// True says only that a stop cannot be ruled out this way.
bool ProcuraPodeParar(const Catalogo& cat);

struct Testemunha {
  int estado = 0;                                     // 201 or 215
  std::array<int, MaxDisciplinas + 1> turma{};        // the turma table index chosen at each level
};

// The first clash-free timetable, in the order horarios visits them, whose
// evaluation stops, with the stop's status: the stop horarios's search ends
// with. Found by walking, in that order, only the subtrees where a stop can
// still come (each timetable reached is evaluated exactly as horarios does);
// a vacancy sum near 0 is looked for by meeting the sums of the first levels
// with the sorted sums of the last ones. Nothing when there is none. When
// more than `orcamento` nodes would have to be walked, nothing either, and
// *decidido (when given) is false: the question is left open. The sorted
// sums are kept for at most `maxSufixos` choices of the last levels.
std::optional<Testemunha> PrimeiraParagem(const Catalogo& cat, uint64_t orcamento, bool* decidido = nullptr,
                                          std::size_t maxSufixos = std::size_t(1) << 16);

}  // namespace horarios::ferramentas::verificar
