// Opening the checker's input: a regular file read in place, anything else
// (a named pipe, standard input) read once and kept.
#include "ferramentas/verificar/entrada.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace horarios::ferramentas::verificar {
namespace {

namespace fs = std::filesystem;

TEST(Entrada, UmPipeComNomeLeSeUmaVezEFicaGuardado) {
  std::string modelo = (fs::temp_directory_path() / "horarios-entrada-XXXXXX").string();
  ASSERT_NE(mkdtemp(modelo.data()), nullptr);
  const fs::path pasta = modelo;
  const std::string pipe = (pasta / "cat.fifo").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // More than one read's worth, so the whole stream is taken, not its first piece.
  const std::string bytes = "1\nA\n1\nT1\n30\n1\n2 800 100\n" + std::string(200000, 'x');
  std::thread escritor([&] {
    int fd = open(pipe.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::string_view resta = bytes;
    while (!resta.empty()) {
      ssize_t n = write(fd, resta.data(), resta.size());
      if (n <= 0) break;
      resta.remove_prefix(static_cast<std::size_t>(n));
    }
    close(fd);
  });
  std::unique_ptr<Entrada> entrada;
  const int erro = AbrirEntrada(pipe, &entrada);
  escritor.join();
  ASSERT_EQ(erro, 0);
  EXPECT_EQ(Trecho(*entrada, 0, bytes.size() + 10), bytes);
  EXPECT_EQ(Trecho(*entrada, 2, 2), "A\n");  // read again, at any offset

  EXPECT_EQ(AbrirEntrada(pasta.string(), &entrada), EISDIR);
  EXPECT_EQ(AbrirEntrada((pasta / "nao-existe").string(), &entrada), ENOENT);
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
