// Choosing timetables from the ranked list by the number the report gives
// them ("Horário K"), for the programs that show or export some of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas {

// An option's value as a decimal count within [minimo, maximo]: digits only,
// no sign, blanks or other text. Nothing when it is not one, or is outside
// the range (so "--horario 0" and "--primeiros 1001" are usage errors).
std::optional<int64_t> LerNumeroOpcao(std::string_view texto, int64_t minimo, int64_t maximo);

// The usage error for a --horario value that LerNumeroOpcao refuses, showing
// back what was typed (in `cod`): "--horario pede o número de um horário (1,
// 2, ...), não 'abc'". UTF-8, without the program's name.
std::string HorarioInvalido(std::string_view texto, Codificacao cod);

// The message for timetable `k` asked of a list that holds `numHorarios`
// fewer than k: says how many there are ("o catálogo dá só 6 horários; não
// há o horário 7"), or that the report keeps no more than 1000. UTF-8,
// without the program's name or a line end.
std::string HorarioInexistente(int64_t k, int numHorarios);

}  // namespace horarios::ferramentas
