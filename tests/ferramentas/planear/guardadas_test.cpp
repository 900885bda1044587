/*
 * Checks the rules file kept beside a catalogue, on real files in a temporary folder.
 * RegrasGuardadas holds the text in memory with a version number: Abrir reads the file and writes
 * it at once, Gravar accepts a change only on top of the current version, Atual picks up edits
 * made outside, and Terminar writes a last time. A failed write leaves the change in memory for
 * the next one. The last test makes the steps of a write fail one by one through a recorded file
 * layer.
 */
#include "ferramentas/planear/guardadas.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ferramentas/comum/sistema_gravado.h"

namespace horarios::ferramentas::planear {
namespace {

namespace fs = std::filesystem;

// Gives each test a new empty folder and removes it with its contents afterwards, whatever the
// test left in it.
class Pasta : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modelo = (fs::temp_directory_path() / "planear-guardadas-XXXXXX").string();
    // mkdtemp puts the final name over the X's in place, so it needs the string's own writable
    // buffer.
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

// Only the last name counts: the dot in "dados.v2/c" belongs to the folder, and a dot that starts
// a name begins no extension. "-" and an empty name have no file to sit beside, so they give
// nothing.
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
  // ED followed by an ASCII letter is not valid UTF-8, so the text is taken as Latin-1 and the
  // flag tells the caller it was converted.
  EXPECT_EQ(TextoDasRegras("fixar F\xEDsica=T1\n", &convertido), "fixar F\xC3\xADsica=T1\n");
  EXPECT_TRUE(convertido);
}

TEST_F(Pasta, AbrirLeOQueHaEEscreveLogo) {
  RegrasGuardadas sem(SistemaReal(), Caminho("novo.regras"));
  bool convertido = true;
  // A failure converts to true, so EXPECT_FALSE here means that all went well. The file did not
  // exist and has to be there afterwards, empty.
  EXPECT_FALSE(sem.Abrir(&convertido));
  EXPECT_TRUE(fs::exists(Caminho("novo.regras")));
  EXPECT_EQ(sem.Atual().texto, "");

  Escrever(Caminho("c.regras"), "bloquear sex\n");
  RegrasGuardadas com(SistemaReal(), Caminho("c.regras"));
  EXPECT_FALSE(com.Abrir(&convertido));
  EXPECT_EQ(com.Atual().texto, "bloquear sex\n");

  // The write failed: the missing file is no rules.
  RegrasGuardadas semPasta(SistemaReal(), Caminho("nada/c.regras"));
  FalhaRegras f = semPasta.Abrir(&convertido);
  EXPECT_EQ(f.leitura, 0);
  EXPECT_EQ(f.escrita.erro, ENOENT);
  EXPECT_EQ(TextoDaFalha("p", "nada/c.regras", f, Codificacao::Utf8),
            "p: não foi possível escrever 'nada/c.regras' (ao abrir a pasta '" + Caminho("nada") +
                "'): ficheiro ou pasta inexistente\n");

  fs::create_directory(Caminho("pasta.regras"));
  RegrasGuardadas pasta(SistemaReal(), Caminho("pasta.regras"));
  f = pasta.Abrir(&convertido);
  // A folder in the file's place can be opened but not read as one. Unlike a missing file this
  // counts as a failed read.
  EXPECT_EQ(f.leitura, EISDIR);
  EXPECT_EQ(TextoDaFalha("p", "pasta.regras", f, Codificacao::Utf8).rfind("p: não foi possível ler 'pasta.regras': ", 0),
            0u);
}

TEST_F(Pasta, CadaAlteracaoSobreAVersaoAtual) {
  RegrasGuardadas r(SistemaReal(), Caminho("c.regras"));
  bool convertido;
  ASSERT_FALSE(r.Abrir(&convertido));
  const uint64_t v = r.Atual().versao;
  // The version passed is the one the new text was based on. A match writes the file and moves the
  // version on; otherwise the change is refused and the answer carries the current text, so the
  // caller can show it.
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
  RegrasGuardadas r(SistemaReal(), Caminho("c.regras"));
  bool convertido;
  ASSERT_FALSE(r.Abrir(&convertido));
  const uint64_t v = r.Atual().versao;
  Escrever(Caminho("c.regras"), "retirar Química\n");
  // Atual looks at the file again, so an edit by hand becomes the current text under a higher
  // version. Changes based on the old version are then refused and cannot wipe it out.
  const EstadoRegras e = r.Atual();
  EXPECT_EQ(e.texto, "retirar Química\n");
  EXPECT_GT(e.versao, v);
  EXPECT_EQ(r.Gravar("com-vagas\n", v).resultado, RegrasGuardadas::Resultado::Conflito);
  EXPECT_EQ(Ler(Caminho("c.regras")), "retirar Química\n");
  // Nothing changed since: the same version.
  EXPECT_EQ(r.Atual().versao, e.versao);
  // The end keeps the edit.
  EXPECT_FALSE(r.Terminar());
  EXPECT_EQ(Ler(Caminho("c.regras")), "retirar Química\n");
}

TEST_F(Pasta, UmaEscritaFalhadaFicaParaADepois) {
  fs::create_directory(Caminho("sub"));
  const std::string c = Caminho("sub/c.regras");
  RegrasGuardadas r(SistemaReal(), c);
  bool convertido;
  ASSERT_FALSE(r.Abrir(&convertido));
  fs::remove_all(Caminho("sub"));
  auto g = r.Gravar("com-vagas\n", r.Atual().versao);
  EXPECT_EQ(g.resultado, RegrasGuardadas::Resultado::FalhaDeEscrita);
  EXPECT_EQ(g.falha.escrita.erro, ENOENT);
  // The file is gone along with its folder, but that must not read as an edit that emptied the
  // rules: the unwritten change is still the current text, under the version Gravar returned.
  EXPECT_EQ(r.Atual().texto, "com-vagas\n");
  EXPECT_EQ(r.Atual().versao, g.estado.versao);
  fs::create_directory(Caminho("sub"));
  EXPECT_FALSE(r.Terminar());
  EXPECT_EQ(Ler(c), "com-vagas\n");
}

TEST_F(Pasta, OQueNaoSeLeNaoSeEscrevePorCima) {
  const std::string c = Caminho("c.regras");
  RegrasGuardadas r(SistemaReal(), c);
  bool convertido;
  ASSERT_FALSE(r.Abrir(&convertido));
  fs::remove(c);
  fs::create_directory(c);  // someone put a folder there
  auto g = r.Gravar("com-vagas\n", r.Atual().versao);
  EXPECT_EQ(g.resultado, RegrasGuardadas::Resultado::FalhaDeEscrita);
  EXPECT_EQ(g.falha.leitura, EISDIR);
  // What is there could not be read, so writing would destroy something unknown. Gravar and
  // Terminar both report the failed read instead and leave it alone.
  EXPECT_EQ(r.Terminar().leitura, EISDIR);
  EXPECT_TRUE(fs::is_directory(c));
}

TEST_F(Pasta, OFimEscreveSempre) {
  const std::string c = Caminho("c.regras");
  Escrever(c, "bloquear 2\n");
  RegrasGuardadas r(SistemaReal(), c);
  bool convertido;
  ASSERT_FALSE(r.Abrir(&convertido));
  fs::remove(c);
  // No change is pending, yet the file is missing, so Terminar puts the text read at the start
  // back.
  EXPECT_FALSE(r.Terminar());
  EXPECT_EQ(Ler(c), "bloquear 2\n");
}

// Each step of a write failing through the file layer: the change stays in
// memory and is told by its step, the file keeps what it held, and the next
// write puts the change there.
TEST_F(Pasta, CadaPassoDaEscritaQueFalha) {
  const std::string c = Caminho("c.regras");
  // The steps of one change, as the file layer takes them.
  Escrever(c, "bloquear 2\n");
  teste::SistemaGravado limpo;
  RegrasGuardadas primeiro(limpo, c);
  bool convertido;
  ASSERT_FALSE(primeiro.Abrir(&convertido));
  const uint64_t v0 = primeiro.Atual().versao;
  // Opening and reading took steps of their own. They are dropped so that index k counts from the
  // start of Gravar, both here and in the loop, where the list is cleared at the same point.
  limpo.passos.clear();
  ASSERT_FALSE(primeiro.Gravar("com-vagas\n", v0).falha);
  const std::vector<std::string> passos = limpo.passos;
  int falhas = 0;
  for (std::size_t k = 0; k < passos.size(); ++k) {
    // Only the steps that sync, create, write or rename are made to fail; the others are passed
    // over.
    if (passos[k].rfind("fsync", 0) != 0 && passos[k].rfind("create", 0) != 0 && passos[k].rfind("write", 0) != 0 &&
        passos[k].rfind("rename", 0) != 0) {
      continue;
    }
    SCOPED_TRACE(passos[k]);
    Escrever(c, "bloquear 2\n");
    teste::SistemaGravado s;
    RegrasGuardadas r(s, c);
    ASSERT_FALSE(r.Abrir(&convertido));
    const uint64_t v = r.Atual().versao;
    s.passos.clear();
    s.falharEm = static_cast<int>(k);
    s.erroFalha = ENOSPC;
    const auto g = r.Gravar("com-vagas\n", v);
    ASSERT_EQ(g.resultado, RegrasGuardadas::Resultado::FalhaDeEscrita);
    EXPECT_EQ(g.falha.escrita.erro, ENOSPC);
    const std::string linha = TextoDaFalha("p", "c.regras", g.falha, Codificacao::Utf8);
    EXPECT_NE(linha.find("c.regras"), std::string::npos) << linha;
    EXPECT_NE(linha.find(Razao(ENOSPC)), std::string::npos) << linha;
    // Syncing the folder comes after the rename, so the new text is already in place when that
    // step fails. A failure in an earlier step leaves the old text.
    const bool noSitio = g.falha.escrita.passo == Passo::SincronizarPasta;
    EXPECT_EQ(Ler(c), noSitio ? "com-vagas\n" : "bloquear 2\n");
    EXPECT_EQ(r.Atual().texto, "com-vagas\n");
    // Turns the failure off, so Terminar can write the change that stayed in memory.
    s.falharEm = -1;
    EXPECT_FALSE(r.Terminar());
    EXPECT_EQ(Ler(c), "com-vagas\n");
    ++falhas;
  }
  // Keeps the loop from passing with nothing tried, should the recorded step names stop matching
  // the prefixes above.
  EXPECT_GE(falhas, 4);
}

}  // namespace
}  // namespace horarios::ferramentas::planear
