// JSON documents for the programs' --json outputs: built with nlohmann/json
// (ordered_json, so members stay in the order they are added) and written on
// one line in the companions' own spelling.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas {

using Json = nlohmann::ordered_json;

// `documento` as JSON text on one line: ", " between members and elements,
// ": " after a member's name; strings with \" \\ \n \r \t and \u00XX
// (capital hex digits) for every other control character (00-1F, 7F, 80-9F),
// and with `soAscii` every character above 7F as \uXXXX too (a pair of them
// beyond FFFF), so the text is the same in any encoding; whole numbers as
// they are; reals with six decimals (see Real6). Strings must be UTF-8.
std::string EscreverJson(const Json& documento, bool soAscii);

// A real for a document: `v` rounded to six decimals exactly as "%.6Lf" rounds
// it, held as the nearest double. For |v| < 10^9 (fifteen significant digits
// at most) EscreverJson writes it back as those same six decimals.
double Real6(long double v);

// A catalogue name as a JSON string's value (UTF-8), decoded as `em` says
// (terminal.h): every character as it is, control characters left for
// EscreverJson's escapes; from UTF-8, a byte that is not part of a valid
// character (the end of a name cut inside one) as U+FFFD, the replacement
// character, since a JSON string can hold no stray byte.
Json NomeJson(std::string_view nome, NomesEm em = NomesEm::Latin1);

}  // namespace horarios::ferramentas
