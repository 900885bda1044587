/*
 * Writes answer bodies through the shared JSON writer and parses request bodies, turning the
 * library's exceptions into an empty result and a message.
 */
#include "ferramentas/planear/json.h"

#include <fmt/format.h>

namespace horarios::ferramentas::planear {

std::string CorpoJson(const Json& documento) { return EscreverJson(documento, false); }

std::optional<Json> LerJson(std::string_view corpo, std::string* erro) {
  try {
    return Json::parse(corpo);
  } catch (const Json::exception& e) {
    // The library's byte count (from 1) says where reading stopped.
    const auto* p = dynamic_cast<const Json::parse_error*>(&e);
    *erro = "o corpo do pedido não é JSON válido";
    // Only a parse_error carries a position; for another exception the message stands without one.
    if (p != nullptr) *erro += fmt::format(" (byte {})", p->byte);
    return std::nullopt;
  }
}

std::string JsonDeErro(std::string_view mensagem) {
  Json j;
  j["erro"] = std::string(mensagem);
  return CorpoJson(j);
}

}  // namespace horarios::ferramentas::planear
