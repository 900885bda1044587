// Whole-file reads and the never-half-written file output.
#include "ferramentas/comum/ficheiros.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace horarios::ferramentas {
namespace {

namespace fs = std::filesystem;

class Ficheiros : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modelo = (fs::temp_directory_path() / "horarios-ficheiros-XXXXXX").string();
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    pasta_ = modelo;
  }
  void TearDown() override { fs::remove_all(pasta_); }
  std::string Caminho(const std::string& nome) const { return (pasta_ / nome).string(); }
  std::string Conteudo(const std::string& nome) const {
    std::string c;
    EXPECT_EQ(LerFicheiro(Caminho(nome), &c), 0);
    return c;
  }
  // Files in the folder, so a leftover temporary would show.
  int Entradas() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(pasta_)) (void)e, ++n;
    return n;
  }

  fs::path pasta_;
};

TEST_F(Ficheiros, EscreveENaoDeixaTemporarios) {
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("novo.txt"), "um\r\n"), 0);
  EXPECT_EQ(Conteudo("novo.txt"), "um\r\n");
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("novo.txt"), "dois"), 0);
  EXPECT_EQ(Conteudo("novo.txt"), "dois");
  EXPECT_EQ(Entradas(), 1);
}

TEST_F(Ficheiros, MantemOModoDoAlvo) {
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("a.txt"), "x"), 0);
  ASSERT_EQ(chmod(Caminho("a.txt").c_str(), 0640), 0);
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("a.txt"), "y"), 0);
  struct stat st;
  ASSERT_EQ(stat(Caminho("a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Ficheiros, UmaLigacaoSimbolicaFicaLigacao) {
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("real.txt"), "antes"), 0);
  fs::create_symlink("real.txt", pasta_ / "ligacao.txt");
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("ligacao.txt"), "depois"), 0);
  EXPECT_TRUE(fs::is_symlink(pasta_ / "ligacao.txt"));
  EXPECT_EQ(Conteudo("real.txt"), "depois");
}

TEST_F(Ficheiros, FalhasNaoTocamNoAlvo) {
  // A folder that does not exist, and a target that is a folder.
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("falta/a.txt"), "x"), ENOENT);
  fs::create_directory(pasta_ / "pasta");
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("pasta"), "x"), EISDIR);
  EXPECT_TRUE(fs::is_directory(pasta_ / "pasta"));
  EXPECT_EQ(Entradas(), 1);  // no temporary left behind
}

// A device or a pipe is written in place, never replaced by a regular file
// (as root, a rename would put one where /dev/null was).
TEST_F(Ficheiros, DispositivosEPipesEscrevemSeNoLugar) {
  const std::string pipe = Caminho("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The reading end open first, so the write neither blocks nor waits.
  const int leitor = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(leitor, 0);
  EXPECT_EQ(EscreverFicheiroSeguro(pipe, "pelo pipe"), 0);
  char buf[32];
  const ssize_t n = read(leitor, buf, sizeof buf);
  close(leitor);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "pelo pipe");
  ASSERT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(Entradas(), 1);
  // Only once a pipe is known to stay a pipe: the real devices.
  EXPECT_EQ(EscreverFicheiroSeguro("/dev/full", "x"), ENOSPC);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(EscreverFicheiroSeguro("/dev/null", "x"), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(Ficheiros, MesmoFicheiro) {
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("a.txt"), "x"), 0);
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("b.txt"), "x"), 0);
  fs::create_symlink("a.txt", pasta_ / "ligacao.txt");
  EXPECT_TRUE(MesmoFicheiro(Caminho("a.txt"), Caminho("a.txt")));
  EXPECT_TRUE(MesmoFicheiro(Caminho("a.txt"), Caminho("ligacao.txt")));
  EXPECT_TRUE(MesmoFicheiro(Caminho("a.txt"), pasta_.string() + "/./a.txt"));
  EXPECT_FALSE(MesmoFicheiro(Caminho("a.txt"), Caminho("b.txt")));
  EXPECT_FALSE(MesmoFicheiro(Caminho("a.txt"), Caminho("novo.txt")));  // not there yet
  EXPECT_FALSE(MesmoFicheiro("-", "-"));
}

TEST_F(Ficheiros, Leitura) {
  std::string c;
  EXPECT_EQ(LerFicheiro(Caminho("nao-existe"), &c), ENOENT);
  EXPECT_EQ(LerFicheiro(pasta_.string(), &c), EISDIR);
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("grande.txt"), std::string(100, 'x')), 0);
  EXPECT_EQ(LerFicheiro(Caminho("grande.txt"), &c, 99), EFBIG);
  EXPECT_EQ(LerFicheiro(Caminho("grande.txt"), &c, 100), 0);
  EXPECT_EQ(c.size(), 100u);
}

}  // namespace
}  // namespace horarios::ferramentas
