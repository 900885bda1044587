// A 64 MiB file of garbage is checked in a fixed amount of memory: the
// program reads it in place, never whole.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTamanho = std::size_t(64) << 20;
// The program stays far below the file's size; under AddressSanitizer its
// shadow memory and quarantine add a fixed amount.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMaxKiB = 48 * 1024;
#else
constexpr long kMaxKiB = 16 * 1024;
#endif

struct Corrida {
  int estado = -1;
  long rssKiB = 0;
  std::string saida;
};

Corrida Verificar(const fs::path& catalogo, const fs::path& saida) {
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string programa = HORARIOS_VERIFICAR, arg = catalogo.string();
  char* argv[] = {programa.data(), arg.data(), nullptr};
  Corrida c;
  pid_t pid;
  if (posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv, environ) != 0) return c;
  posix_spawn_file_actions_destroy(&acoes);
  int estado = 0;
  rusage uso{};
  wait4(pid, &estado, 0, &uso);
  c.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  c.rssKiB = uso.ru_maxrss;
  std::ifstream f(saida, std::ios::binary);
  std::getline(f, c.saida, '\0');
  return c;
}

// Garbage of one kind, `inicio` first, up to 64 MiB.
void Escrever(const fs::path& p, const std::string& inicio, int tipo) {
  std::ofstream f(p, std::ios::binary);
  f << inicio;
  std::string bloco(1 << 20, '\0');
  uint64_t s = 12345;
  for (std::size_t feitos = inicio.size(); feitos < kTamanho; feitos += bloco.size()) {
    for (char& c : bloco) {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      c = tipo == 0 ? static_cast<char>(s >> 56) : tipo == 1 ? '\n' : tipo == 2 ? 'x' : '0';
    }
    if (tipo == 3 && feitos + bloco.size() >= kTamanho) bloco.back() = 'x';  // 000...0x: the number 0, text after it
    f.write(bloco.data(), static_cast<std::streamsize>(std::min(bloco.size(), kTamanho - feitos)));
  }
}

TEST(Memoria, LixoDe64MiB) {
  const fs::path pasta = fs::temp_directory_path() / ("verificar-memoria-" + std::to_string(getpid()));
  fs::create_directories(pasta);
  const struct {
    const char* nome;
    std::string inicio;
    int tipo;  // 0 random bytes, 1 line ends, 2 one long line, 3 one number of leading zeros
    int estado;
    const char* achado;  // a piece of the output
  } casos[] = {
      {"bytes ao acaso", "", 0, 2, ": erro: "},
      {"lixo depois do fim", "1\nA\n1\nT1\n5\n1\n2 800 100\n", 0, 1, "texto depois do fim"},
      {"so fins de linha", "", 1, 2, "o ficheiro só tem linhas em branco"},
      {"um nome enorme", "1\n", 2, 2, "mais de 32 bytes"},
      {"zeros a esquerda", "", 3, 1, "texto colado"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path cat = pasta / "cat.txt";
    Escrever(cat, c.inicio, c.tipo);
    Corrida r = Verificar(cat, pasta / "saida.txt");
    EXPECT_EQ(r.estado, c.estado) << r.saida;
    EXPECT_NE(r.saida.find(c.achado), std::string::npos) << r.saida;
    EXPECT_LT(r.rssKiB, kMaxKiB) << "peak resident memory " << r.rssKiB << " KiB";
    std::printf("%s: %ld KiB\n", c.nome, r.rssKiB);
  }
  fs::remove_all(pasta);
}

}  // namespace
