/*
 * Gives the checker a catalogue's bytes by offset, wherever they come from. AbrirEntrada leaves a
 * regular file on disk behind its descriptor and holds any other stream in memory. TrechoEm joins
 * short reads into one stretch, and FonteDeEntrada keeps its own count, so reading in sequence and
 * reading back at an offset can be mixed on one input.
 */
#include "ferramentas/verificar/entrada.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ferramentas/comum/ficheiros.h"

namespace horarios::ferramentas::verificar {

long EntradaMemoria::LerEm(uint64_t deslocamento, char* destino, std::size_t n, int*) {
  // Tested first so that the subtraction below cannot wrap around.
  if (deslocamento >= bytes_.size()) return 0;
  std::size_t resta = bytes_.size() - static_cast<std::size_t>(deslocamento);
  std::size_t k = n < resta ? n : resta;
  std::memcpy(destino, bytes_.data() + deslocamento, k);
  return static_cast<long>(k);
}

namespace {

// A regular file, read with pread so no position is shared.
class EntradaFicheiro final : public Entrada {
 public:
  // Takes over fd: the destructor closes it, so the caller must not.
  explicit EntradaFicheiro(int fd) : fd_(fd) {}
  ~EntradaFicheiro() override { close(fd_); }
  long LerEm(uint64_t deslocamento, char* destino, std::size_t n, int* erro) override {
    for (;;) {
      ssize_t r = pread(fd_, destino, n, static_cast<off_t>(deslocamento));
      if (r >= 0) return static_cast<long>(r);
      // A signal that interrupts the read is no failure; the same read is made again.
      if (errno == EINTR) continue;
      *erro = errno != 0 ? errno : EIO;
      return -1;
    }
  }

 private:
  int fd_;
};

// Standard input or another stream that cannot be read twice, held whole.
class EntradaGuardada final : public Entrada {
 public:
  std::string bytes;
  long LerEm(uint64_t deslocamento, char* destino, std::size_t n, int* erro) override {
    return EntradaMemoria(bytes).LerEm(deslocamento, destino, n, erro);
  }
};

}  // namespace

int AbrirEntrada(const std::string& caminho, std::unique_ptr<Entrada>* entrada) {
  auto guardada = std::make_unique<EntradaGuardada>();
  if (caminho == "-") {
    if (int erro = LerFicheiro("-", &guardada->bytes); erro != 0) return erro;
    *entrada = std::move(guardada);
    return 0;
  }
  int fd;
  do {
    fd = open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    // Saved before close, which may change errno.
    int erro = errno;
    close(fd);
    return erro;
  }
  // Opening a directory for reading succeeds, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    return EISDIR;
  }
  if (S_ISREG(st.st_mode)) {
    *entrada = std::make_unique<EntradaFicheiro>(fd);
    return 0;
  }
  // A pipe or a device: read it once, whole (opened again, a pipe would not
  // give the same bytes).
  int erro = LerTudoDoHandle(fd, &guardada->bytes);
  close(fd);
  if (erro != 0) return erro;
  *entrada = std::move(guardada);
  return 0;
}

void TrechoEm(Entrada& entrada, uint64_t deslocamento, std::size_t n, std::string* r, int* erro) {
  r->resize(n);
  std::size_t feitos = 0;
  // A read may give less than asked: with n = 10 and a first read of 6, the next asks for 4 bytes
  // at offset + 6.
  while (feitos < n) {
    int e = 0;
    long k = entrada.LerEm(deslocamento + feitos, r->data() + feitos, n - feitos, &e);
    if (k < 0 && erro != nullptr) *erro = e;
    if (k <= 0) break;
    feitos += static_cast<std::size_t>(k);
  }
  // Drops the unread tail after an early end or an error.
  r->resize(feitos);
}

std::string Trecho(Entrada& entrada, uint64_t deslocamento, std::size_t n, int* erro) {
  std::string r;
  TrechoEm(entrada, deslocamento, n, &r, erro);
  return r;
}

long FonteDeEntrada::Ler(char* destino, std::size_t n, int* erro) {
  long k = entrada_.LerEm(lidos_, destino, n, erro);
  // An end or an error leaves the count alone, so the position stays true.
  if (k > 0) lidos_ += static_cast<uint64_t>(k);
  return k;
}

}  // namespace horarios::ferramentas::verificar
