#include "search/fios.h"

#include <sched.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace horarios {

namespace {

// The processors in the affinity mask, growing the set past the default 1024
// when the host has more; 0 when the host does not say.
int ProcessadoresDaMascara() {
  for (int n = CPU_SETSIZE; n <= (1 << 16); n *= 2) {
    cpu_set_t* conjunto = CPU_ALLOC(n);
    if (conjunto == nullptr) return 0;
    std::size_t tamanho = CPU_ALLOC_SIZE(n);
    CPU_ZERO_S(tamanho, conjunto);
    int r = sched_getaffinity(0, tamanho, conjunto);
    int conta = r == 0 ? CPU_COUNT_S(tamanho, conjunto) : 0;
    CPU_FREE(conjunto);
    if (r == 0) return conta;
    if (errno != EINVAL) return 0;
  }
  return 0;
}

class FiosPosix final : public Fios {
 public:
  int Processadores() override {
    int n = ProcessadoresDaMascara();
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    return n > 0 ? n : 1;
  }
  std::thread Iniciar(std::function<void()> corpo) override {
    try {
      return std::thread(std::move(corpo));
    } catch (const std::system_error&) {
      return std::thread();  // the host gave no thread
    }
  }
};

}  // namespace

Fios& FiosDoSistema() {
  static FiosPosix fios;
  return fios;
}

}  // namespace horarios
