#include "ferramentas/planear/guardadas.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace horarios::ferramentas::planear {
namespace {

namespace fs = std::filesystem;

class Pasta : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modelo = (fs::temp_directory_path() / "planear-guardadas-XXXXXX").string();
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    pasta_ = modelo;
  }
  void TearDown() override { fs::remove_all(pasta_); }
  std::string Caminho(const char* nome) const { return (pasta_ / nome).string(); }
  static std::string Ler(const std::string& c) {
    std::ifstream f(c, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static void Escrever(const std::string& c, const std::string& texto) {
    std::ofstream(c, std::ios::binary) << texto;
  }
  fs::path pasta_;
};

TEST(RegrasAoLado, AExtensaoDoUltimoNomeTrocada) {
  struct {
    const char* catalogo;
    std::optional<std::string> regras;
  } casos[] = {
      {"c.txt", "c.regras"},          {"c", "c.regras"},
      {"dados/c.txt", "dados/c.regras"}, {"dados.v2/c", "dados.v2/c.regras"},
      {"c.tar.gz", "c.tar.regras"},   {".oculto", ".oculto.regras"},
      {"pasta/.oculto", "pasta/.oculto.regras"}, {"/abs/c.txt", "/abs/c.regras"},
      {"c.regras", "c.regras"},       {"-", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(RegrasAoLado(c.catalogo), c.regras) << c.catalogo;
}

TEST(TextoDasRegras, Utf8OuLatin1) {
  bool convertido = true;
  EXPECT_EQ(TextoDasRegras("fixar F\xC3\xADsica=T1\n", &convertido), "fixar F\xC3\xADsica=T1\n");
  EXPECT_FALSE(convertido);
  EXPECT_EQ(TextoDasRegras("fixar F\xEDsica=T1\n", &convertido), "fixar F\xC3\xADsica=T1\n");
  EXPECT_TRUE(convertido);
}

TEST_F(Pasta, AbrirLeOQueHaEEscreveLogo) {
  RegrasGuardadas sem(Caminho("novo.regras"));
  bool lendo = true, convertido = true;
  EXPECT_EQ(sem.Abrir(&lendo, &convertido), 0);
  EXPECT_TRUE(fs::exists(Caminho("novo.regras")));
  EXPECT_EQ(sem.Atual().texto, "");

  Escrever(Caminho("c.regras"), "bloquear sex\n");
  RegrasGuardadas com(Caminho("c.regras"));
  EXPECT_EQ(com.Abrir(&lendo, &convertido), 0);
  EXPECT_EQ(com.Atual().texto, "bloquear sex\n");

  RegrasGuardadas semPasta(Caminho("nada/c.regras"));
  EXPECT_EQ(semPasta.Abrir(&lendo, &convertido), ENOENT);
  EXPECT_FALSE(lendo);  // the write failed: the missing file is no rules

  fs::create_directory(Caminho("pasta.regras"));
  RegrasGuardadas pasta(Caminho("pasta.regras"));
  EXPECT_EQ(pasta.Abrir(&lendo, &convertido), EISDIR);
  EXPECT_TRUE(lendo);
}

TEST_F(Pasta, CadaAlteracaoSobreAVersaoAtual) {
  RegrasGuardadas r(Caminho("c.regras"));
  bool lendo, convertido;
  ASSERT_EQ(r.Abrir(&lendo, &convertido), 0);
  const uint64_t v = r.Atual().versao;
  auto g = r.Gravar("com-vagas\n", v);
  EXPECT_EQ(g.resultado, RegrasGuardadas::Resultado::Gravado);
  EXPECT_GT(g.estado.versao, v);
  EXPECT_EQ(Ler(Caminho("c.regras")), "com-vagas\n");

  // A second tab still on version v.
  auto velha = r.Gravar("bloquear sex\n", v);
  EXPECT_EQ(velha.resultado, RegrasGuardadas::Resultado::Conflito);
  EXPECT_EQ(velha.estado.texto, "com-vagas\n");
  EXPECT_EQ(velha.estado.versao, g.estado.versao);
  EXPECT_EQ(Ler(Caminho("c.regras")), "com-vagas\n");
}

TEST_F(Pasta, UmaEdicaoAMaoEAVersaoNova) {
  RegrasGuardadas r(Caminho("c.regras"));
  bool lendo, convertido;
  ASSERT_EQ(r.Abrir(&lendo, &convertido), 0);
  const uint64_t v = r.Atual().versao;
  Escrever(Caminho("c.regras"), "retirar Química\n");
  const EstadoRegras e = r.Atual();
  EXPECT_EQ(e.texto, "retirar Química\n");
  EXPECT_GT(e.versao, v);
  EXPECT_EQ(r.Gravar("com-vagas\n", v).resultado, RegrasGuardadas::Resultado::Conflito);
  EXPECT_EQ(Ler(Caminho("c.regras")), "retirar Química\n");
  // Nothing changed since: the same version.
  EXPECT_EQ(r.Atual().versao, e.versao);
  // The end keeps the edit.
  EXPECT_EQ(r.Terminar(), 0);
  EXPECT_EQ(Ler(Caminho("c.regras")), "retirar Química\n");
}

TEST_F(Pasta, UmaEscritaFalhadaFicaParaADepois) {
  fs::create_directory(Caminho("sub"));
  const std::string c = Caminho("sub/c.regras");
  RegrasGuardadas r(c);
  bool lendo, convertido;
  ASSERT_EQ(r.Abrir(&lendo, &convertido), 0);
  fs::remove_all(Caminho("sub"));
  auto g = r.Gravar("com-vagas\n", r.Atual().versao);
  EXPECT_EQ(g.resultado, RegrasGuardadas::Resultado::FalhaDeEscrita);
  EXPECT_EQ(g.erro, ENOENT);
  EXPECT_EQ(r.Atual().texto, "com-vagas\n");
  EXPECT_EQ(r.Atual().versao, g.estado.versao);
  fs::create_directory(Caminho("sub"));
  EXPECT_EQ(r.Terminar(), 0);
  EXPECT_EQ(Ler(c), "com-vagas\n");
}

TEST_F(Pasta, OQueNaoSeLeNaoSeEscrevePorCima) {
  const std::string c = Caminho("c.regras");
  RegrasGuardadas r(c);
  bool lendo, convertido;
  ASSERT_EQ(r.Abrir(&lendo, &convertido), 0);
  fs::remove(c);
  fs::create_directory(c);  // someone put a folder there
  auto g = r.Gravar("com-vagas\n", r.Atual().versao);
  EXPECT_EQ(g.resultado, RegrasGuardadas::Resultado::FalhaDeEscrita);
  EXPECT_EQ(g.erro, EISDIR);
  EXPECT_EQ(r.Terminar(), EISDIR);
  EXPECT_TRUE(fs::is_directory(c));
}

TEST_F(Pasta, OFimEscreveSempre) {
  const std::string c = Caminho("c.regras");
  Escrever(c, "bloquear 2\n");
  RegrasGuardadas r(c);
  bool lendo, convertido;
  ASSERT_EQ(r.Abrir(&lendo, &convertido), 0);
  fs::remove(c);
  EXPECT_EQ(r.Terminar(), 0);
  EXPECT_EQ(Ler(c), "bloquear 2\n");
}

}  // namespace
}  // namespace horarios::ferramentas::planear
