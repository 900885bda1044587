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

}  // namespace horarios
