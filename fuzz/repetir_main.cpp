// Entry point of a fuzz target built without libFuzzer: runs the target once
// on each file named, and on every regular file inside each folder named.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n);

namespace {

int Correr(const std::filesystem::path& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cannot read %s\n", caminho.c_str());
    return 1;
  }
  std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int falhas = 0;
  int corridas = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      std::vector<std::filesystem::path> nomes;
      for (const auto& e : std::filesystem::recursive_directory_iterator(p)) {
        if (e.is_regular_file()) nomes.push_back(e.path());
      }
      std::sort(nomes.begin(), nomes.end());
      for (const auto& n : nomes) {
        falhas += Correr(n);
        ++corridas;
      }
    } else {
      falhas += Correr(p);
      ++corridas;
    }
  }
  std::printf("%d inputs run\n", corridas);
  return falhas == 0 ? 0 : 1;
}
