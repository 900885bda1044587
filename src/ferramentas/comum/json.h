// JSON documents for the programs' --json outputs: built with nlohmann/json
// (ordered_json, so members stay in the order they are added) and written on
// one line in the companions' own spelling.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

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

// A catalogue name (Latin-1 bytes) as a JSON string's value (UTF-8).
Json NomeJson(std::string_view latin1);

}  // namespace horarios::ferramentas
