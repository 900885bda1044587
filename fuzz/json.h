// Strict JSON reading for the fuzz targets, with nlohmann/json's parser (RFC
// 8259: one value and nothing after it but blanks; strings of valid UTF-8
// without raw control characters, standard escapes and paired surrogates
// only; numbers in JSON's own form), refusing too a member name repeated
// within an object, which the library would take as the last one. It shares
// nothing with the writer the programs use (comum/json.cpp), so the checks
// stay independent of it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace horarios::fuzz::json {

using Valor = nlohmann::ordered_json;

// The value `texto` holds, or nothing with *erro saying what is wrong.
inline std::optional<Valor> Ler(std::string_view texto, std::string* erro) {
  std::vector<std::set<std::string>> nomes;  // of each object being read, innermost last
  bool repetido = false;
  auto observar = [&](int, Valor::parse_event_t evento, Valor& v) {
    switch (evento) {
      case Valor::parse_event_t::object_start:
        nomes.emplace_back();
        break;
      case Valor::parse_event_t::object_end:
        nomes.pop_back();
        break;
      case Valor::parse_event_t::key:
        if (!nomes.back().insert(v.get<std::string>()).second) repetido = true;
        break;
      default:
        break;
    }
    return true;
  };
  try {
    Valor v = Valor::parse(texto.begin(), texto.end(), observar);
    if (repetido) {
      *erro = "a repeated member name";
      return std::nullopt;
    }
    return v;
  } catch (const nlohmann::json::exception& e) {
    *erro = e.what();
    return std::nullopt;
  }
}

// A whole number that fits 64 bits, written without fraction or exponent.
inline std::optional<int64_t> Inteiro(const Valor& v) {
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(v.get<uint64_t>());
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

}  // namespace horarios::fuzz::json
