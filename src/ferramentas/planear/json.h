// The JSON the planner's API reads, and its error object. Documents are
// built and written as every companion writes them (comum/json.h): the
// API's bodies are UTF-8, so only control characters are escaped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ferramentas/comum/json.h"

namespace horarios::ferramentas::planear {

// `documento` as an answer's body: EscreverJson on one line, UTF-8.
std::string CorpoJson(const Json& documento);

// `corpo` parsed as JSON, or nothing with a Portuguese message (UTF-8) in
// *erro saying where it is not JSON. Never throws.
std::optional<Json> LerJson(std::string_view corpo, std::string* erro);

// {"erro": MENSAGEM} on one line.
std::string JsonDeErro(std::string_view mensagem);

}  // namespace horarios::ferramentas::planear
