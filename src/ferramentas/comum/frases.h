// Composing the programs' Portuguese messages: one text builder on {fmt} and
// one rule for a count with its noun.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace horarios::ferramentas {

// A text built piece by piece, each piece composed by {fmt}:
//   Texto t;
//   t("{} de {}", a, b)("; ")("{}", c);
// Numbers are written the C way whatever the locale.
class Texto {
 public:
  template <typename... Args>
  Texto& operator()(fmt::format_string<Args...> formato, Args&&... args) {
    fmt::format_to(std::back_inserter(texto_), formato, std::forward<Args>(args)...);
    return *this;
  }
  // A piece as it is, without formatting.
  Texto& operator<<(std::string_view pedaco) {
    texto_.append(pedaco);
    return *this;
  }
  // `n` blanks.
  Texto& Brancos(std::size_t n) {
    texto_.append(n, ' ');
    return *this;
  }
  void Reservar(std::size_t bytes) { texto_.reserve(bytes); }
  bool Vazio() const { return texto_.empty(); }
  const std::string& Ver() const { return texto_; }
  // The text, leaving the builder empty.
  std::string Tirar() { return std::exchange(texto_, {}); }

 private:
  std::string texto_;
};

// A count and its noun: "1 turma", "0 turmas", "3 turmas", "-1 turmas".
std::string Plural(int64_t n, std::string_view um, std::string_view varios);

}  // namespace horarios::ferramentas
