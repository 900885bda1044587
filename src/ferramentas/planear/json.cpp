#include "ferramentas/planear/json.h"

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::planear {

namespace {

void Escrever(const Json& j, std::string& r) {
  if (j.is_object()) {
    r += '{';
    bool primeiro = true;
    for (const auto& [chave, valor] : j.items()) {
      if (!primeiro) r.append(", ");
      primeiro = false;
      r.append(Json(chave).dump(-1, ' ', false, Json::error_handler_t::replace));
      r.append(": ");
      Escrever(valor, r);
    }
    r += '}';
  } else if (j.is_array()) {
    r += '[';
    bool primeiro = true;
    for (const Json& valor : j) {
      if (!primeiro) r.append(", ");
      primeiro = false;
      Escrever(valor, r);
    }
    r += ']';
  } else {
    // Scalars as the library spells them: integers exactly, strings with
    // JSON's escapes; an invalid UTF-8 string (none is built) as U+FFFD.
    r.append(j.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
}

}  // namespace

std::string EscreverJson(const Json& documento) {
  std::string r;
  Escrever(documento, r);
  return r;
}

Json NomeJson(std::string_view latin1) { return Json(Latin1ParaUtf8(latin1)); }

std::optional<Json> LerJson(std::string_view corpo, std::string* erro) {
  try {
    return Json::parse(corpo);
  } catch (const Json::exception& e) {
    // The library's byte count (from 1) says where reading stopped.
    const auto* p = dynamic_cast<const Json::parse_error*>(&e);
    *erro = "o corpo do pedido não é JSON válido";
    if (p != nullptr) *erro += " (byte " + std::to_string(p->byte) + ")";
    return std::nullopt;
  }
}

std::string JsonDeErro(std::string_view mensagem) {
  Json j;
  j["erro"] = std::string(mensagem);
  return EscreverJson(j);
}

}  // namespace horarios::ferramentas::planear
