// Catalogue bytes from a handle of the host.
#pragma once

#include <cerrno>
#include <cstddef>

#include "app/plataforma.h"
#include "input/leitor.h"

namespace horarios {

// Reads handle fd through the host, retrying interrupted reads.
class FonteHandle final : public FonteBytes {
 public:
  FonteHandle(Plataforma& p, int fd) : plataforma_(p), fd_(fd) {}
  long Ler(char* destino, std::size_t n, int* erro) override {
    for (;;) {
      long r = plataforma_.Ler(fd_, destino, n, erro);
      if (r < 0 && *erro == EINTR) continue;
      return r;
    }
  }

 private:
  Plataforma& plataforma_;
  int fd_;
};

}  // namespace horarios
