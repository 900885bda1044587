// Compile-time conversion of the program's own UTF-8 source literals to the
// Latin-1 bytes it writes, so no byte escapes are scattered through the code.
#pragma once

#include <cstddef>
#include <string_view>

namespace horarios {

template <std::size_t N>
struct TextoLatin1 {
  char dados[N]{};
  std::size_t tamanho = 0;

  // Decodes UTF-8; any code point above U+00FF makes the constant ill-formed.
  consteval TextoLatin1(const char (&utf8)[N]) {
    for (std::size_t i = 0; i + 1 < N;) {
      unsigned char b = static_cast<unsigned char>(utf8[i]);
      unsigned codigo;
      if (b < 0x80) {
        codigo = b;
        i += 1;
      } else if ((b & 0xE0) == 0xC0 && i + 2 < N) {
        codigo = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        i += 2;
      } else {
        throw "texto sem representação Latin-1";
      }
      if (codigo > 0xFF) throw "texto sem representação Latin-1";
      dados[tamanho++] = static_cast<char>(codigo);
    }
  }

  constexpr std::string_view Vista() const { return {dados, tamanho}; }
  constexpr operator std::string_view() const { return Vista(); }
};

}  // namespace horarios
