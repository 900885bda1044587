// Whole numbers as people type them: in options, sheet cells, dates, times
// and the environment.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace horarios::ferramentas {

// `texto` as a decimal number from 0 to `maximo` (>= 0): digits only, at
// least one (leading zeros are still the number), no sign or blanks. Nothing
// otherwise, and when it is above `maximo`, however many digits it has.
constexpr std::optional<int64_t> LerNatural(std::string_view texto, int64_t maximo) {
  if (texto.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    // Beyond the maximum it can only grow: stop before it could overflow.
    if (v > (maximo - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  if (v > maximo) return std::nullopt;  // a single digit above a maximum under 10
  return v;
}

}  // namespace horarios::ferramentas
