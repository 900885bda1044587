// What the checker makes of the words it meets where the reader wanted a
// number: whether text starts like one, and what a word that is none most
// likely meant (a clock time with a separator, the letter O for a zero, a
// day's name, numbers separated by commas).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horarios::ferramentas::verificar {

// Whether s starts the way an integer token of the reader does: digits, after
// an optional sign and base prefix.
bool PareceNumero(std::string_view s);

// The bytes up to the first blank, CR or LF, at most `max` of them.
std::string_view Palavra(std::string_view s, std::size_t max = 32);

// A time or duration written with a separator, as HHMM: "8:00" and "08:00"
// are 800, "10h30" and "9.30" are 1030 and 930, "1h" is 100. The minutes,
// when given, are two digits (possibly 60 or more: "9:75" is 975). Nothing
// for anything else.
std::optional<int32_t> HoraComSeparador(std::string_view palavra);

// A number typed with the letter O (or o) for the digit 0 ("1O", "8OO",
// "O5"; "O" alone is 0), after an optional sign: its value. Nothing when
// there is no such letter, or anything but digits and those letters.
std::optional<int32_t> NumeroComLetraO(std::string_view palavra);

// A day's name or ordinal where its number is due ("segunda", "Sábado",
// "sex", "2ª"), as LerDia reads them; `utf8`: the word's bytes are UTF-8,
// else Latin-1. Nothing for a plain number or anything else.
std::optional<int> DiaEscrito(std::string_view palavra, bool utf8);

// `palavra` with its commas and semicolons as blanks, when that leaves at
// least two numbers with nothing else ("2,800,200"). Nothing otherwise.
std::optional<std::string> SeparadosPorVirgulas(std::string_view palavra);

}  // namespace horarios::ferramentas::verificar
