// A program stopped by a signal in the middle of a write: a real child
// process, its write held half-way, is sent the signal; no temporary file may
// be left beside the target, and the old file stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/pasta_teste.h"

namespace horarios::ferramentas {
namespace {

// Writes a few bytes, tells the parent on `aviso`, then waits on `solta`
// before writing the rest.
class SistemaLento final : public SistemaPosix {
 public:
  SistemaLento(int aviso, int solta) : aviso_(aviso), solta_(solta) {}
  long Escrever(int fd, const char* origem, std::size_t n, int* erro) override {
    if (primeira_) {
      primeira_ = false;
      const long r = SistemaPosix::Escrever(fd, origem, n < 8 ? n : 8, erro);
      (void)!write(aviso_, "w", 1);
      char c;
      while (read(solta_, &c, 1) < 0 && errno == EINTR) {
      }
      return r;
    }
    return SistemaPosix::Escrever(fd, origem, n, erro);
  }

 private:
  int aviso_, solta_;
  bool primeira_ = true;
};

class Sinais : public teste::PastaDeTeste {
 protected:
  // Starts a child writing `alvo` and returns once its temporary file holds
  // the first bytes. `ignorarHup` as nohup leaves the child.
  pid_t Comecar(bool ignorarHup) {
    int aviso[2], solta[2];
    EXPECT_EQ(pipe(aviso), 0);
    EXPECT_EQ(pipe(solta), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(aviso[0]);
      close(solta[1]);
      if (ignorarHup) signal(SIGHUP, SIG_IGN);
      SistemaLento s(aviso[1], solta[0]);
      const Escrita e = EscreverFicheiroSeguro(s, Caminho("alvo.txt"), std::string(100000, 'n'));
      _exit(e.erro == 0 ? 0 : 1);
    }
    close(aviso[1]);
    close(solta[0]);
    solta_ = solta[1];
    char c;
    EXPECT_EQ(read(aviso[0], &c, 1), 1) << "the child wrote nothing";
    close(aviso[0]);
    return pid;
  }
  void Soltar() { (void)!write(solta_, "s", 1); }
  void TearDown() override {
    if (solta_ >= 0) close(solta_);
    PastaDeTeste::TearDown();
  }
  int solta_ = -1;
};

TEST_F(Sinais, NaoDeixamTemporarios) {
  for (int sinal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sinal));
    Criar("alvo.txt", "antigo");
    const pid_t pid = Comecar(false);
    EXPECT_EQ(Nomes().size(), 2u);  // the target and the temporary half-written
    ASSERT_EQ(kill(pid, sinal), 0);
    // Let go at once: a child the signal failed to end finishes and fails
    // the test instead of hanging it.
    close(solta_);
    solta_ = -1;
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    // Ended by that signal, as if the file layer were not there.
    EXPECT_TRUE(WIFSIGNALED(estado));
    if (WIFSIGNALED(estado)) {
      EXPECT_EQ(WTERMSIG(estado), sinal);
    }
    EXPECT_EQ(Nomes(), std::set<std::string>{"alvo.txt"});
    EXPECT_EQ(Conteudo("alvo.txt"), "antigo");
  }
}

// A signal the program was told to ignore (nohup) stays ignored: the write
// goes on to the end.
TEST_F(Sinais, UmSinalIgnoradoFicaIgnorado) {
  Criar("alvo.txt", "antigo");
  const pid_t pid = Comecar(true);
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  Soltar();
  int estado = 0;
  ASSERT_EQ(waitpid(pid, &estado, 0), pid);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  EXPECT_EQ(Conteudo("alvo.txt"), std::string(100000, 'n'));
  EXPECT_EQ(Nomes(), std::set<std::string>{"alvo.txt"});
}

// Once written, the process's dispositions and signal mask are as they were.
TEST_F(Sinais, DisposicoesRepostas) {
  const int sinais[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction antes[3];
  for (int i = 0; i < 3; ++i) sigaction(sinais[i], nullptr, &antes[i]);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_IGN);
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("a.txt"), "x"), 0);
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("a.txt"), "y"), 0);
  ASSERT_EQ(EscreverFicheiroSeguro(Caminho("falta/a.txt"), "x"), ENOENT);
  struct sigaction depois[3];
  for (int i = 0; i < 3; ++i) sigaction(sinais[i], nullptr, &depois[i]);
  EXPECT_EQ(depois[0].sa_handler, SIG_DFL);
  EXPECT_EQ(depois[1].sa_handler, SIG_DFL);
  EXPECT_EQ(depois[2].sa_handler, SIG_IGN);
  for (int i = 0; i < 3; ++i) sigaction(sinais[i], &antes[i], nullptr);
  sigset_t mascara;
  pthread_sigmask(SIG_SETMASK, nullptr, &mascara);
  for (int s : sinais) EXPECT_FALSE(sigismember(&mascara, s)) << s;
}

}  // namespace
}  // namespace horarios::ferramentas
