/*
 * Turns a JSON document into one line of text. EscreverJson starts an empty string and Escrever
 * appends to it, calling itself for nested members and elements, while names and string values
 * both go through EscreverTexto. Real6 and NomeJson work earlier, while a document is being built,
 * preparing its reals and catalogue names for this writer.
 */
#include "ferramentas/comum/json.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas {

namespace {

void Escapar(std::string& r, uint32_t c) { fmt::format_to(std::back_inserter(r), "\\u{:04X}", c); }

void EscreverTexto(std::string& r, std::string_view utf8, bool soAscii) {
  r += '"';
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t antes = i;
    char32_t c;
    if (!DecodificarUtf8(utf8, i, &c)) {
      c = 0xFFFD;  // never from the documents the programs build
      // One byte forward, wherever the decoder left i, so the loop still ends.
      i = antes + 1;
    }
    switch (c) {
      case '"': r += "\\\""; continue;
      case '\\': r += "\\\\"; continue;
      case '\n': r += "\\n"; continue;
      case '\r': r += "\\r"; continue;
      case '\t': r += "\\t"; continue;
      default: break;
    }
    if (Controlo(c)) {
      Escapar(r, c);
    } else if (c >= 0x80 && soAscii) {
      if (c >= 0x10000) {
        Escapar(r, 0xD800 + ((c - 0x10000) >> 10));
        Escapar(r, 0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        Escapar(r, c);
      }
    } else {
      r.append(utf8.substr(antes, i - antes));
    }
  }
  r += '"';
}

void Escrever(std::string& r, const Json& v, bool soAscii) {
  switch (v.type()) {
    case Json::value_t::object: {
      r += '{';
      const char* separador = "";
      for (const auto& [nome, membro] : v.items()) {
        r += separador;
        EscreverTexto(r, nome, soAscii);
        r += ": ";
        Escrever(r, membro, soAscii);
        separador = ", ";
      }
      r += '}';
      return;
    }
    case Json::value_t::array: {
      r += '[';
      const char* separador = "";
      for (const Json& e : v) {
        r += separador;
        Escrever(r, e, soAscii);
        separador = ", ";
      }
      r += ']';
      return;
    }
    case Json::value_t::string:
      EscreverTexto(r, v.get_ref<const std::string&>(), soAscii);
      return;
    case Json::value_t::boolean:
      r += v.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      fmt::format_to(std::back_inserter(r), "{}", v.get<int64_t>());
      return;
    // Kept apart from signed numbers so that values above the int64_t maximum stay whole.
    case Json::value_t::number_unsigned:
      fmt::format_to(std::back_inserter(r), "{}", v.get<uint64_t>());
      return;
    case Json::value_t::number_float:
      fmt::format_to(std::back_inserter(r), "{:.6f}", v.get<double>());
      return;
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
      r += "null";
      return;
  }
}

}  // namespace

std::string EscreverJson(const Json& documento, bool soAscii) {
  std::string r;
  Escrever(r, documento, soAscii);
  return r;
}

double Real6(long double v) {
  // Rounded as printf rounds (to the nearest, ties to even, on the exact
  // binary value): {fmt} cannot be trusted with long double.
  std::string texto(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.6Lf", v)) + 1, '\0');
  std::snprintf(texto.data(), texto.size(), "%.6Lf", v);
  // snprintf and strtod follow the same locale, so a decimal comma written by one is read by the
  // other.
  return std::strtod(texto.c_str(), nullptr);
}

// EscreverTexto decodes UTF-8, where a lone Latin-1 byte such as E9 is no character.
Json NomeJson(std::string_view latin1) { return Latin1ParaUtf8(latin1); }

}  // namespace horarios::ferramentas
