#include "app/fluxo.h"

#include <cerrno>
#include <cstring>

#include "model/erro.h"

namespace horarios {

bool EscreverTudo(Plataforma& plataforma, int fd, const char* dados, std::size_t n) {
  while (n > 0) {
    int erro = 0;
    long r = plataforma.Escrever(fd, dados, n, &erro);
    if (r < 0 && erro == EINTR) continue;
    if (r <= 0) return false;
    dados += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

Fluxo::Fluxo(Plataforma& plataforma, int fd, bool porOperacao)
    : plataforma_(plataforma), fd_(fd), porOperacao_(porOperacao) {}

void Fluxo::Despejar() {
  std::size_t n = usados_;
  usados_ = 0;
  if (n > 0) Entregar(buffer_.data(), n);
}

void Fluxo::Entregar(const char* dados, std::size_t n) {
  if (!EscreverTudo(plataforma_, fd_, dados, n)) ErroFatal(kErroEscrita);
}

void Fluxo::Escrever(std::string_view bytes) {
  // The usual piece fits with room to spare: one copy and nothing else.
  if (bytes.size() < kTamanhoBuffer - usados_) {
    if (!bytes.empty()) std::memcpy(buffer_.data() + usados_, bytes.data(), bytes.size());
    usados_ += bytes.size();
    return;
  }
  while (!bytes.empty()) {
    // A whole buffer's worth with nothing held: written from where it stands,
    // in the very piece the buffer would have written.
    if (usados_ == 0 && bytes.size() >= kTamanhoBuffer) {
      Entregar(bytes.data(), kTamanhoBuffer);
      bytes.remove_prefix(kTamanhoBuffer);
      continue;
    }
    std::size_t n = kTamanhoBuffer - usados_;
    if (n > bytes.size()) n = bytes.size();
    std::memcpy(buffer_.data() + usados_, bytes.data(), n);
    usados_ += n;
    bytes.remove_prefix(n);
    if (usados_ == kTamanhoBuffer) Despejar();
  }
}

void Fluxo::FimOperacao() {
  if (porOperacao_) Despejar();
}

void Fluxo::Fechar(bool fecharHandle) {
  Despejar();
  if (fecharHandle) {
    int erro = plataforma_.Fechar(fd_);
    if (erro != 0) ErroFatal(erro);
  }
}

}  // namespace horarios
