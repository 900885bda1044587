// JSON for the planner's API: documents built with nlohmann/json
// (ordered_json, so members keep the order they are added in) and written on
// one line in the companions' spelling, ", " between items and ": " after a
// member's name, as horarios-explicar --json writes.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace horarios::ferramentas::planear {

using Json = nlohmann::ordered_json;

// `documento` on one line. Strings must be valid UTF-8 (every string the
// planner builds is: names are decoded from Latin-1, texts come from parsed
// JSON); control characters are escaped, other characters kept as they are.
std::string EscreverJson(const Json& documento);

// A catalogue name (Latin-1 bytes) as a JSON string's value: each byte as
// the character of that code, as the companions decode names.
Json NomeJson(std::string_view latin1);

// `corpo` parsed as JSON, or nothing with a Portuguese message (UTF-8) in
// *erro saying where it is not JSON. Never throws.
std::optional<Json> LerJson(std::string_view corpo, std::string* erro);

// {"erro": MENSAGEM} on one line.
std::string JsonDeErro(std::string_view mensagem);

}  // namespace horarios::ferramentas::planear
