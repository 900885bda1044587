// Entry point of a fuzz target built without libFuzzer: runs the target once
// on each file named, and on every regular file inside each folder named.
//
//   fuzz_TARGET [--limite SECONDS] PATH...
//
// With --limite, an input that runs longer than SECONDS fails the run (as
// libFuzzer's -timeout does), naming the input: a timeout kept as a
// regression must fail again if its fault comes back.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n);

namespace {

// The input being run, for the timeout report (written from a signal handler).
char gAtual[4096];
std::size_t gTamanhoAtual = 0;

void Esgotado(int) {
  static constexpr char kTexto[] = "timeout: the input ran past its limit: ";
  ssize_t escritos = write(STDERR_FILENO, kTexto, sizeof kTexto - 1);
  escritos = write(STDERR_FILENO, gAtual, gTamanhoAtual);
  escritos = write(STDERR_FILENO, "\n", 1);
  static_cast<void>(escritos);  // nothing more to do if the report cannot be written
  _exit(1);
}

int Correr(const std::filesystem::path& caminho, unsigned limite) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cannot read %s\n", caminho.c_str());
    return 1;
  }
  std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Named before it runs: a broken check aborts, and its input is this one.
  std::printf("%s\n", caminho.c_str());
  std::fflush(stdout);
  gTamanhoAtual = std::min(caminho.native().size(), sizeof gAtual);
  std::memcpy(gAtual, caminho.c_str(), gTamanhoAtual);
  if (limite > 0) alarm(limite);
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
  if (limite > 0) alarm(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int falhas = 0;
  int corridas = 0;
  unsigned limite = 0;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--limite") == 0) {
    limite = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    i += 2;
    std::signal(SIGALRM, Esgotado);
  }
  for (; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      std::vector<std::filesystem::path> nomes;
      for (const auto& e : std::filesystem::recursive_directory_iterator(p)) {
        if (e.is_regular_file()) nomes.push_back(e.path());
      }
      std::sort(nomes.begin(), nomes.end());
      for (const auto& n : nomes) {
        falhas += Correr(n, limite);
        ++corridas;
      }
    } else {
      falhas += Correr(p, limite);
      ++corridas;
    }
  }
  std::printf("%d inputs run\n", corridas);
  return falhas == 0 ? 0 : 1;
}
