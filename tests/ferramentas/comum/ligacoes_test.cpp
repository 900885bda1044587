// Writing through symbolic links: a link stays a link, and is followed only
// where the kernel would follow it in a shared folder; loops and chains the
// kernel gives up on are errors, never a link replaced by a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/pasta_teste.h"

namespace horarios::ferramentas {
namespace {

namespace fs = std::filesystem;

// Pieces joined (GCC 12 warns falsely on chains of string +).
std::string Junto(std::string_view a, std::string_view b, std::string_view c = "") {
  return std::string(a).append(b).append(c);
}

class Ligacoes : public teste::PastaDeTeste {
 protected:
  // The folder `nome` with this mode and owner, and in it the link `ligacao`
  // to `alvo` owned by `dono`.
  void PastaComLigacao(const std::string& nome, mode_t modo, uid_t donoPasta, const std::string& ligacao,
                       const std::string& alvo, uid_t dono) const {
    fs::create_directory(pasta_ / nome);
    ASSERT_EQ(chmod(Caminho(nome).c_str(), modo), 0);
    ASSERT_EQ(chown(Caminho(nome).c_str(), donoPasta, 0), 0);
    fs::create_symlink(alvo, pasta_ / nome / ligacao);
    ASSERT_EQ(lchown(Caminho(Junto(nome, "/", ligacao)).c_str(), dono, 0), 0);
  }
};

TEST_F(Ligacoes, UmaLigacaoFicaLigacao) {
  Criar("real.txt", "antes");
  fs::create_directory(pasta_ / "sub");
  Criar("sub/fundo.txt", "antes");
  fs::create_symlink("real.txt", pasta_ / "ligacao.txt");
  fs::create_symlink("sub/fundo.txt", pasta_ / "para-baixo");
  fs::create_symlink(Caminho("real.txt"), pasta_ / "absoluta");
  fs::create_symlink("novo.txt", pasta_ / "pendente");  // a plain create would make its end
  struct Caso {
    std::string ligacao, alvo;
  } casos[] = {{"ligacao.txt", "real.txt"}, {"para-baixo", "sub/fundo.txt"}, {"absoluta", "real.txt"},
               {"pendente", "novo.txt"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ligacao);
    ASSERT_EQ(EscreverFicheiroSeguro(Caminho(c.ligacao), Junto("depois ", c.ligacao)), 0);
    EXPECT_TRUE(fs::is_symlink(pasta_ / c.ligacao));
    EXPECT_EQ(Conteudo(c.alvo), Junto("depois ", c.ligacao));
  }
  EXPECT_EQ(Nomes(), (std::set<std::string>{"absoluta", "ligacao.txt", "novo.txt", "para-baixo", "pendente",
                                            "real.txt", "sub"}));
  EXPECT_EQ(Nomes("sub"), std::set<std::string>{"fundo.txt"});
}

// The kernel's rule for shared folders, whatever the machine's setting: in a
// folder both sticky and writable by all, a link is followed only when the
// user or the folder's owner owns it. (The tests run as root, 0.)
TEST_F(Ligacoes, PastasPartilhadas) {
  if (!Root()) GTEST_SKIP() << "links of other users need root";
  struct Caso {
    const char* nome;
    mode_t modo;
    uid_t donoPasta, donoLigacao;
    bool segue;
  } casos[] = {
      {"de outro, em /tmp", 01777, 0, 1234, false},
      {"de um terceiro", 01777, 1234, 5678, false},
      {"do dono da pasta", 01777, 1234, 1234, true},
      {"do utilizador", 01777, 1234, 0, true},
      {"pasta sem sticky", 0777, 0, 1234, true},
      {"pasta sem escrita para todos", 01775, 0, 1234, true},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string p = Junto("p", std::to_string(n++));
    Criar("alvo.txt", "antigo");
    PastaComLigacao(p, c.modo, c.donoPasta, "l", "../alvo.txt", c.donoLigacao);
    const Escrita e = EscreverFicheiroSeguro(SistemaReal(), Caminho(Junto(p, "/l")), "novo");
    EXPECT_TRUE(fs::is_symlink(pasta_ / p / "l"));
    EXPECT_EQ(Nomes(p), std::set<std::string>{"l"});
    if (c.segue) {
      EXPECT_EQ(e.erro, 0);
      EXPECT_EQ(Conteudo("alvo.txt"), "novo");
    } else {
      EXPECT_EQ(e.erro, EACCES);
      EXPECT_EQ(e.passo, Passo::LigacaoRecusada);
      EXPECT_EQ(e.ficheiro, Caminho(Junto(p, "/l")));
      EXPECT_EQ(Conteudo("alvo.txt"), "antigo");
    }
  }
}

// Every link on the way counts, a dangling one too: neither the file at the
// end of the chain nor a new one is written.
TEST_F(Ligacoes, RecusadaAMeioDoCaminho) {
  if (!Root()) GTEST_SKIP() << "links of other users need root";
  Criar("alvo.txt", "antigo");
  PastaComLigacao("tmp", 01777, 0, "l", "../alvo.txt", 1234);
  fs::create_symlink("tmp/l", pasta_ / "minha");
  const Escrita e = EscreverFicheiroSeguro(SistemaReal(), Caminho("minha"), "novo");
  EXPECT_EQ(e.passo, Passo::LigacaoRecusada);
  EXPECT_EQ(e.ficheiro, Caminho("tmp/l"));
  EXPECT_EQ(Conteudo("alvo.txt"), "antigo");

  fs::create_symlink("../criado.txt", pasta_ / "tmp" / "pendente");
  ASSERT_EQ(lchown(Caminho("tmp/pendente").c_str(), 1234, 0), 0);
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("tmp/pendente"), "novo"), EACCES);
  EXPECT_FALSE(fs::exists(pasta_ / "criado.txt"));
  EXPECT_EQ(Nomes("tmp"), (std::set<std::string>{"l", "pendente"}));
}

// n links in a row, cadeia0 -> cadeia1 -> ... -> alvo.txt.
void Cadeia(const fs::path& pasta, const std::string& nome, int n) {
  for (int i = 0; i < n; ++i) {
    const std::string seguinte = i + 1 < n ? Junto(nome, std::to_string(i + 1)) : "alvo.txt";
    fs::create_symlink(seguinte, pasta / Junto(nome, std::to_string(i)));
  }
}

TEST_F(Ligacoes, CiclosECadeiasLongas) {
  fs::create_symlink("b", pasta_ / "a");
  fs::create_symlink("a", pasta_ / "b");
  fs::create_symlink("c", pasta_ / "c");
  for (const char* l : {"a", "c"}) {
    const Escrita e = EscreverFicheiroSeguro(SistemaReal(), Caminho(l), "x");
    EXPECT_EQ(e.erro, ELOOP) << l;
    EXPECT_EQ(e.passo, Passo::SeguirLigacao) << l;
    EXPECT_EQ(e.ficheiro, Caminho(l)) << l;
  }
  EXPECT_EQ(fs::read_symlink(pasta_ / "a"), "b");
  EXPECT_EQ(fs::read_symlink(pasta_ / "b"), "a");
  EXPECT_EQ(fs::read_symlink(pasta_ / "c"), "c");
  // As far as the kernel goes, and no further: it is the judge.
  Criar("alvo.txt", "antigo");
  for (int n : {40, 41}) {
    SCOPED_TRACE(n);
    const std::string nome = Junto("l", std::to_string(n), "-");
    Cadeia(pasta_, nome, n);
    const int fd = open(Caminho(Junto(nome, "0")).c_str(), O_RDONLY);
    const int erroNucleo = fd >= 0 ? 0 : errno;
    if (fd >= 0) close(fd);
    EXPECT_EQ(erroNucleo, n == 40 ? 0 : ELOOP);
    EXPECT_EQ(EscreverFicheiroSeguro(Caminho(Junto(nome, "0")), "pela cadeia"), erroNucleo);
    EXPECT_TRUE(fs::is_symlink(pasta_ / Junto(nome, "0")));
  }
  EXPECT_EQ(Conteudo("alvo.txt"), "pela cadeia");
  EXPECT_EQ(Nomes().size(), 3u + 1u + 40u + 41u);  // nothing else there
}

TEST_F(Ligacoes, ParaUmaPasta) {
  fs::create_directory(pasta_ / "sub");
  fs::create_symlink("sub", pasta_ / "l");
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("l"), "x"), EISDIR);
  EXPECT_TRUE(fs::is_symlink(pasta_ / "l"));
  EXPECT_TRUE(Nomes("sub").empty());
}

}  // namespace
}  // namespace horarios::ferramentas
