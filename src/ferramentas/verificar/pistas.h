// What the checker makes of the words it meets where the reader wanted
// something else: whether text starts like a number, the word at a place.
#pragma once

#include <cstddef>
#include <string_view>

namespace horarios::ferramentas::verificar {

// Whether s starts the way an integer token of the reader does: digits, after
// an optional sign and base prefix.
bool PareceNumero(std::string_view s);

// The bytes up to the first blank, CR or LF, at most `max` of them.
std::string_view Palavra(std::string_view s, std::size_t max = 32);

}  // namespace horarios::ferramentas::verificar
