// Whole-file reads and the never-half-written file output: the order of its
// steps, what each failing step leaves, modes and owners.
#include "ferramentas/comum/ficheiros.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "ferramentas/comum/pasta_teste.h"
#include "ferramentas/comum/sistema_gravado.h"

namespace horarios::ferramentas {
namespace {

namespace fs = std::filesystem;
using teste::PastaDeTeste;
using teste::SistemaGravado;

// Whether `nome` is ".ALVO." and six letters or digits.
bool Temporario(const std::string& nome, const std::string& alvo) {
  const std::string prefixo = std::string(".").append(alvo).append(".");
  if (nome.size() != prefixo.size() + 6 || nome.compare(0, prefixo.size(), prefixo) != 0) return false;
  for (std::size_t i = prefixo.size(); i < nome.size(); ++i) {
    if (std::isalnum(static_cast<unsigned char>(nome[i])) == 0) return false;
  }
  return true;
}

class Ficheiros : public PastaDeTeste {
 protected:
  mode_t Modo(const std::string& nome) const {
    struct stat st;
    EXPECT_EQ(stat(Caminho(nome).c_str(), &st), 0) << nome;
    return st.st_mode & 07777;
  }
};

TEST_F(Ficheiros, EscreveENaoDeixaTemporarios) {
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("novo.txt"), "um\r\n"), 0);
  EXPECT_EQ(Conteudo("novo.txt"), "um\r\n");
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("novo.txt"), "dois"), 0);
  EXPECT_EQ(Conteudo("novo.txt"), "dois");
  EXPECT_EQ(Nomes(), std::set<std::string>{"novo.txt"});
}

// A write that reused the old file in place would leave its tail when
// shortening, and a write cut short would show when lengthening.
TEST_F(Ficheiros, ReescritasQueEncurtamEAlongam) {
  const std::string longo(200000, 'L');
  for (const std::string& bytes : {std::string(1000, 'a'), std::string("curto"), longo, std::string(), longo}) {
    ASSERT_EQ(EscreverFicheiroSeguro(Caminho("a.txt"), bytes), 0);
    EXPECT_EQ(Conteudo("a.txt"), bytes) << bytes.size();
  }
  EXPECT_EQ(Nomes(), std::set<std::string>{"a.txt"});
}

// The order is what makes the file safe: the data is on the disk before the
// new name points at it, and the folder (which holds the name) after.
TEST_F(Ficheiros, OrdemDosPassos) {
  const std::string p = pasta_.string();
  SistemaGravado novo;
  ASSERT_EQ(EscreverFicheiroSeguro(novo, Caminho("novo.txt"), "dados").erro, 0);
  EXPECT_EQ(novo.passos, (std::vector<std::string>{
                             "openat " + p + " (O_DIRECTORY)",
                             "lstat novo.txt",
                             "create .novo.txt.XXXXXX",
                             "write .novo.txt.XXXXXX",
                             "fsync .novo.txt.XXXXXX",
                             "close .novo.txt.XXXXXX",
                             "rename .novo.txt.XXXXXX novo.txt",
                             "fsync " + p,
                             "close " + p,
                         }));
  // An existing target: the temporary gets its mode before any byte.
  Criar("velho.txt", "antes", 0640);
  SistemaGravado velho;
  ASSERT_EQ(EscreverFicheiroSeguro(velho, Caminho("velho.txt"), "depois").erro, 0);
  EXPECT_EQ(velho.passos, (std::vector<std::string>{
                              "openat " + p + " (O_DIRECTORY)",
                              "lstat velho.txt",
                              "create .velho.txt.XXXXXX",
                              "fstat .velho.txt.XXXXXX",
                              "fchmod .velho.txt.XXXXXX 640",
                              "write .velho.txt.XXXXXX",
                              "fsync .velho.txt.XXXXXX",
                              "close .velho.txt.XXXXXX",
                              "rename .velho.txt.XXXXXX velho.txt",
                              "fsync " + p,
                              "close " + p,
                          }));
  EXPECT_EQ(Conteudo("velho.txt"), "depois");
  // Six letters or digits, different each time.
  ASSERT_EQ(novo.temporarios.size(), 1u);
  ASSERT_EQ(velho.temporarios.size(), 1u);
  EXPECT_TRUE(Temporario(novo.temporarios[0], "novo.txt")) << novo.temporarios[0];
  EXPECT_TRUE(Temporario(velho.temporarios[0], "velho.txt")) << velho.temporarios[0];
  EXPECT_NE(novo.temporarios[0].substr(10), velho.temporarios[0].substr(11));
}

TEST_F(Ficheiros, EscritasInterrompidasEParciais) {
  SistemaGravado s;
  s.bocado = 3;
  const std::string bytes = "catorze bytes!";
  ASSERT_EQ(EscreverFicheiroSeguro(s, Caminho("a.txt"), bytes).erro, 0);
  EXPECT_EQ(Conteudo("a.txt"), bytes);
  int escritas = 0;
  for (const std::string& p : s.passos) escritas += p.rfind("write ", 0) == 0;
  EXPECT_EQ(escritas, 10);  // 5 pieces, each after an interruption
}

// Each call of a write failing in turn, on a new target and on an old one:
// before the rename nothing changes and nothing is left; the failure names
// the step and the file it worked on.
TEST_F(Ficheiros, CadaPassoQueFalha) {
  const std::string p = pasta_.string();
  for (const bool existe : {false, true}) {
    SistemaGravado limpo;
    if (existe) Criar("a.txt", "antigo", 0640);
    ASSERT_EQ(EscreverFicheiroSeguro(limpo, Caminho("a.txt"), "novo").erro, 0);
    for (std::size_t k = 0; k < limpo.passos.size(); ++k) {
      fs::remove(pasta_ / "a.txt");
      if (existe) Criar("a.txt", "antigo", 0640);
      SistemaGravado s;
      s.falharEm = static_cast<int>(k);
      const Escrita e = EscreverFicheiroSeguro(s, Caminho("a.txt"), "novo");
      const std::string& passo = limpo.passos[k];
      const std::string operacao = passo.substr(0, passo.find(' '));
      SCOPED_TRACE(passo + (existe ? " (existe)" : " (novo)"));
      if (passo == "close " + p) {  // the folder, once all is done
        EXPECT_EQ(e.erro, 0);
        EXPECT_EQ(Conteudo("a.txt"), "novo");
        continue;
      }
      EXPECT_EQ(e.erro, EIO);
      if (passo == "fsync " + p) {  // after the rename: in place, and said
        EXPECT_EQ(e.passo, Passo::SincronizarPasta);
        EXPECT_EQ(e.ficheiro, p);
        EXPECT_EQ(Conteudo("a.txt"), "novo");
        EXPECT_EQ(Nomes(), std::set<std::string>{"a.txt"});
        continue;
      }
      EXPECT_EQ(Conteudo("a.txt"), existe ? "antigo" : "<nada>");
      EXPECT_EQ(Nomes(), existe ? std::set<std::string>{"a.txt"} : std::set<std::string>{});
      struct Esperado {
        const char* operacao;
        Passo passo;
        std::string ficheiro;
      } esperados[] = {
          {"openat", Passo::AbrirPasta, p},
          {"lstat", Passo::Examinar, Caminho("a.txt")},
          {"create", Passo::CriarTemporario, Caminho(".a.txt.XXXXXX")},
          {"fstat", Passo::Permissoes, Caminho(".a.txt.XXXXXX")},
          {"fchmod", Passo::Permissoes, Caminho(".a.txt.XXXXXX")},
          {"write", Passo::EscreverTemporario, Caminho(".a.txt.XXXXXX")},
          {"fsync", Passo::SincronizarTemporario, Caminho(".a.txt.XXXXXX")},
          {"close", Passo::FecharTemporario, Caminho(".a.txt.XXXXXX")},
          {"rename", Passo::Renomear, Caminho(".a.txt.XXXXXX")},
      };
      bool visto = false;
      for (const Esperado& x : esperados) {
        if (operacao != x.operacao) continue;
        visto = true;
        EXPECT_EQ(e.passo, x.passo);
        EXPECT_EQ(e.ficheiro, x.ficheiro);
      }
      EXPECT_TRUE(visto);
    }
  }
}

TEST_F(Ficheiros, UmNomeJaTomadoTentaOutro) {
  SistemaGravado s;
  s.falharEm = 2;  // the first create
  s.erroFalha = EEXIST;
  ASSERT_EQ(EscreverFicheiroSeguro(s, Caminho("a.txt"), "x").erro, 0);
  EXPECT_EQ(s.passos[2], "create .a.txt.XXXXXX");
  EXPECT_EQ(s.passos[3], "create .a.txt.XXXXXX");
  EXPECT_EQ(Conteudo("a.txt"), "x");
}

// A folder the user may write in but not read (as root, only through the
// seam): it opens as a path, and its fsync, impossible there, is skipped.
TEST_F(Ficheiros, PastaQueNaoSeLe) {
  SistemaGravado s;
  s.falharEm = 0;
  s.erroFalha = EACCES;
  ASSERT_EQ(EscreverFicheiroSeguro(s, Caminho("a.txt"), "x").erro, 0);
  EXPECT_EQ(s.passos[1], "openat " + pasta_.string() + " (O_PATH)");
  for (const std::string& passo : s.passos) EXPECT_NE(passo, "fsync " + pasta_.string());
  EXPECT_EQ(Conteudo("a.txt"), "x");
}

TEST_F(Ficheiros, PastaSemSincronizacao) {
  Criar("a.txt", "w");
  SistemaGravado limpo;
  ASSERT_EQ(EscreverFicheiroSeguro(limpo, Caminho("a.txt"), "x").erro, 0);
  SistemaGravado s;
  s.falharEm = static_cast<int>(limpo.passos.size()) - 2;  // the folder's fsync
  s.erroFalha = EINVAL;                                    // not supported there
  EXPECT_EQ(EscreverFicheiroSeguro(s, Caminho("a.txt"), "y").erro, 0);
  EXPECT_EQ(s.passos[static_cast<std::size_t>(s.falharEm)], "fsync " + pasta_.string());
}

TEST_F(Ficheiros, Modos) {
  struct Caso {
    int antes;  // the old target's mode, or -1 for a new file
    mode_t umask;
    mode_t depois;
  } casos[] = {
      {-1, 022, 0644}, {-1, 077, 0600}, {-1, 0, 0666}, {-1, 027, 0640},  // a plain create's
      {0640, 0, 0640}, {0600, 022, 0600}, {0755, 077, 0755},            // kept, whatever the umask
      {04755, 022, 0755}, {02775, 022, 0775}, {01777, 022, 0777},      // no setuid, setgid, sticky
      {06711, 022, 0711},
  };
  const mode_t antiga = umask(022);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.antes);
    fs::remove(pasta_ / "a.txt");
    if (c.antes >= 0) Criar("a.txt", "antes", static_cast<mode_t>(c.antes));
    umask(c.umask);
    EXPECT_EQ(EscreverFicheiroSeguro(Caminho("a.txt"), "depois"), 0);
    umask(022);
    EXPECT_EQ(Modo("a.txt"), c.depois);
    EXPECT_EQ(Conteudo("a.txt"), "depois");
  }
  umask(antiga);
}

TEST_F(Ficheiros, DonoEGrupoComoRoot) {
  if (!Root()) GTEST_SKIP() << "only root may give a file to another user";
  Criar("a.txt", "antes", 0640);
  ASSERT_EQ(chown(Caminho("a.txt").c_str(), 1234, 5678), 0);
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("a.txt"), "depois"), 0);
  struct stat st;
  ASSERT_EQ(stat(Caminho("a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Conteudo("a.txt"), "depois");
}

TEST_F(Ficheiros, FalhasNaoTocamNoAlvo) {
  // A folder that does not exist, and a target that is a folder.
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("falta/a.txt"), "x"), ENOENT);
  fs::create_directory(pasta_ / "pasta");
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("pasta"), "x"), EISDIR);
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("pasta") + "/", "x"), EISDIR);
  EXPECT_EQ(EscreverFicheiroSeguro("", "x"), ENOENT);
  EXPECT_TRUE(fs::is_directory(pasta_ / "pasta"));
  EXPECT_EQ(Nomes(), std::set<std::string>{"pasta"});  // no temporary left behind
  EXPECT_TRUE(Nomes("pasta").empty());
}

// A name as long as a folder allows still gets its temporary beside it.
TEST_F(Ficheiros, NomeNoLimite) {
  const std::string nome(NAME_MAX, 'n');
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho(nome), "x"), 0);
  EXPECT_EQ(Conteudo(nome), "x");
  EXPECT_EQ(Nomes(), std::set<std::string>{nome});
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
  EXPECT_EQ(Nomes(), std::set<std::string>{"pipe"});
  // Only once a pipe is known to stay a pipe: the real devices.
  EXPECT_EQ(EscreverFicheiroSeguro("/dev/full", "x"), ENOSPC);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(EscreverFicheiroSeguro("/dev/null", "x"), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// /dev/stdout of a pipe: a link to /proc/self/fd/1, which leads to a pipe
// that has no name in any folder; only the kernel reaches it.
TEST_F(Ficheiros, LigacaoQueSoONucleoSegue) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fs::create_symlink("/proc/self/fd/" + std::to_string(fds[1]), pasta_ / "saida");
  EXPECT_EQ(EscreverFicheiroSeguro(Caminho("saida"), "pelo pipe"), 0);
  close(fds[1]);
  char buf[32];
  const ssize_t n = read(fds[0], buf, sizeof buf);
  close(fds[0]);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "pelo pipe");
  EXPECT_TRUE(fs::is_symlink(pasta_ / "saida"));
  EXPECT_EQ(Nomes(), std::set<std::string>{"saida"});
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
  // A read failing half-way is an error, not a short file.
  SistemaGravado s;
  s.falharEm = 3;  // openat, fstat, read (100 bytes), read
  EXPECT_EQ(LerFicheiro(s, Caminho("grande.txt"), &c), EIO);
  EXPECT_EQ(s.passos[3], "read " + Caminho("grande.txt"));
}

}  // namespace
}  // namespace horarios::ferramentas
