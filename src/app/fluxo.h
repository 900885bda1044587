// The two output streams: the console (standard output, written out at the end
// of every write operation) and Resultado (written through on a character
// device, else in 256-byte pieces at the moment the buffer fills, and at close).
#pragma once

#include <array>
#include <cstddef>

#include "app/plataforma.h"
#include "model/texto.h"

namespace horarios {

class Fluxo final : public SaidaTexto {
 public:
  static constexpr std::size_t kTamanhoBuffer = 256;

  // A stream on handle fd; `porOperacao` writes out at the end of every write
  // operation, otherwise only when the buffer fills and at close.
  Fluxo(Plataforma& plataforma, int fd, bool porOperacao);

  void Escrever(std::string_view bytes) override;
  void FimOperacao() override;
  bool PorOperacao() const override { return porOperacao_; }

  // Writes out the buffer, then closes the handle when `fecharHandle`.
  // A short or failed write stops with 101, a failed close with its error number.
  void Fechar(bool fecharHandle);

 private:
  void Despejar();
  // Writes n bytes out; a short or failed write stops with 101.
  void Entregar(const char* dados, std::size_t n);

  Plataforma& plataforma_;
  int fd_;
  bool porOperacao_;
  std::size_t usados_ = 0;
  std::array<char, kTamanhoBuffer> buffer_{};
};

// Writes all n bytes, retrying interrupted and partial writes; false when the
// host fails or takes nothing.
bool EscreverTudo(Plataforma& plataforma, int fd, const char* dados, std::size_t n);

}  // namespace horarios
