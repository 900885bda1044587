// Text output in write operations: one call sequence of pieces ended by
// FimOperacao, which is where a stream writes through and tests its I/O.
#pragma once

#include <cstdint>
#include <string_view>

namespace horarios {

class SaidaTexto {
 public:
  virtual ~SaidaTexto() = default;
  // Appends bytes to the current write operation.
  virtual void Escrever(std::string_view bytes) = 0;
  // Ends the current write operation; a failed write stops the run (101).
  virtual void FimOperacao() = 0;
  // Whether each write operation must reach the destination on its own. A
  // sink that writes out only when its buffer fills says no, and then takes a
  // text formed of many operations as one.
  virtual bool PorOperacao() const { return true; }

  // A signed decimal integer: "-" before negatives, no leading zeros.
  void Inteiro(int64_t v);
  // `s` right-aligned in `largura` bytes; a longer text is written whole.
  void Alinhado(std::string_view s, int largura);
  void InteiroAlinhado(int64_t v, int largura);
  // Ends the line with CR LF and ends the write operation.
  void FimLinha() {
    Escrever("\r\n");
    FimOperacao();
  }
};

// Decimal text of v, written into buf (at least 20 bytes); returns the view.
std::string_view Decimal(int64_t v, char* buf);

// A blank inside a line: a space or a tab.
constexpr bool Branco(char c) { return c == ' ' || c == '\t'; }

// The value of the digit c (0-9, A-F, a-f) in `base` (2, 10 or 16), or -1
// when c is no digit of that base.
constexpr int ValorDigito(int c, int base) {
  int v;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    v = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    v = c - 'a' + 10;
  } else {
    return -1;
  }
  return v < base ? v : -1;
}

}  // namespace horarios
