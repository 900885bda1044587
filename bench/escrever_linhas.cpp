// escrever_linhas CONSOLE [REPORT DEST]
// The I/O floor of a run: reads CONSOLE (a captured standard output) into
// memory, then writes its lines to standard output with one write(2) each,
// as the console stream does; with REPORT, then creates DEST and writes
// REPORT's bytes into it in 256-byte writes, as the result stream does on a
// file. Prints on standard error
//   <seconds of the console writes> <seconds of the report writes> <console lines>
// Reading the inputs is not counted.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t kBufferResultado = 256;

double Agora() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool EscreverTudo(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t r = write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

bool LerFicheiro(const char* nome, std::string* dados) {
  int fd = open(nome, O_RDONLY);
  if (fd < 0) return false;
  char bloco[1 << 16];
  for (;;) {
    ssize_t r = read(fd, bloco, sizeof bloco);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      close(fd);
      return false;
    }
    if (r == 0) break;
    dados->append(bloco, static_cast<std::size_t>(r));
  }
  close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: escrever_linhas CONSOLE [REPORT DEST]\n");
    return 2;
  }
  std::string consola, relatorio;
  if (!LerFicheiro(argv[1], &consola) || (argc == 4 && !LerFicheiro(argv[2], &relatorio))) {
    std::perror("escrever_linhas: read");
    return 2;
  }

  double inicio = Agora();
  long linhas = 0;
  std::size_t pos = 0;
  while (pos < consola.size()) {
    std::size_t fim = consola.find('\n', pos);
    fim = fim == std::string::npos ? consola.size() : fim + 1;
    if (!EscreverTudo(1, consola.data() + pos, fim - pos)) {
      std::perror("escrever_linhas: write");
      return 1;
    }
    ++linhas;
    pos = fim;
  }
  double meio = Agora();
  if (argc == 4) {
    int fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
      std::perror(argv[3]);
      return 2;
    }
    for (pos = 0; pos < relatorio.size(); pos += kBufferResultado) {
      std::size_t n = relatorio.size() - pos < kBufferResultado ? relatorio.size() - pos : kBufferResultado;
      if (!EscreverTudo(fd, relatorio.data() + pos, n)) {
        std::perror("escrever_linhas: write");
        return 1;
      }
    }
    close(fd);
  }
  double fim = Agora();
  std::fprintf(stderr, "%.6f %.6f %ld\n", meio - inicio, fim - meio, linhas);
  return 0;
}
