// The frame's reading and writing in a real process: standard output that
// fails at once or part of the way, a file-size limit, a closed standard
// error, and named files written by the safe file layer, each failure told
// in one line that names the step and the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/pasta_teste.h"
#include "ferramentas/comum/programa.h"
#include "ferramentas/comum/sistema_gravado.h"

namespace horarios::ferramentas {
namespace {

const Descricao& Exemplo() {
  static const Descricao d = [] {
    Descricao r;
    r.nome = "horarios-x";
    return r;
  }();
  return d;
}

// `bytes` written to `destino` by a session in the process's own Ambiente
// on `sistema`. Its status.
int Escrever(Sistema& sistema, const std::string& destino, std::string_view bytes) {
  AmbienteDoProcesso a(sistema);
  Sessao s(Exemplo(), a);
  return s.Escrever(destino, bytes);
}

// A message as the process's Ambiente writes it: in the locale's encoding.
std::string NoTerminal(std::string_view utf8) { return ParaTerminal(utf8, CodificacaoDoLocal()); }

// Runs `f` with standard output on `saida` (-1: closed) and standard error
// on a scratch file (closed when `erroFechado`); returns what standard error
// got.
std::string ComSaidas(int saida, bool erroFechado, const std::function<void()>& f) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int guardada1 = dup(1), guardada2 = dup(2);
  char modelo[] = "/tmp/horarios-erros-XXXXXX";
  const int erros = mkstemp(modelo);
  unlink(modelo);
  if (saida >= 0) {
    dup2(saida, 1);
  } else {
    close(1);
  }
  if (erroFechado) {
    close(2);
  } else {
    dup2(erros, 2);
  }
  f();
  dup2(guardada1, 1);
  dup2(guardada2, 2);
  close(guardada1);
  close(guardada2);
  std::string r;
  lseek(erros, 0, SEEK_SET);
  (void)LerTudoDoHandle(erros, &r);
  close(erros);
  return r;
}

// Standard output that cannot take the result: status 3 and one line on
// standard error, never a signal; with standard error closed too, still the
// status.
TEST(Sessao, SaidaPadraoQueFalha) {
  void (*antes)(int) = signal(SIGPIPE, SIG_IGN);  // as Processo sets it
  const std::string prefixo = "horarios-x: não foi possível escrever na saída padrão: ";
  int pipeFechado[2];
  ASSERT_EQ(pipe(pipeFechado), 0);
  close(pipeFechado[0]);
  const int cheio = open("/dev/full", O_WRONLY);
  ASSERT_GE(cheio, 0);
  struct Caso {
    const char* nome;
    int saida;
    std::string razao;
  } casos[] = {
      {"pipe sem leitor", pipeFechado[1], Razao(EPIPE)},
      {"/dev/full", cheio, Razao(ENOSPC)},
      {"fechada", -1, Razao(EBADF)},
  };
  for (const Caso& c : casos) {
    for (bool erroFechado : {false, true}) {
      int estado = -1;
      const std::string erros = ComSaidas(c.saida, erroFechado, [&] {
        estado = Escrever(SistemaReal(), "-", std::string(100000, 'x'));
      });
      EXPECT_EQ(estado, kEstadoUso) << c.nome;
      EXPECT_EQ(erros, erroFechado ? "" : NoTerminal(prefixo + c.razao + "\n")) << c.nome;
    }
  }
  // Standard error a pipe nobody reads: nothing to tell, the status stands.
  int erroSemLeitor[2];
  ASSERT_EQ(pipe(erroSemLeitor), 0);
  close(erroSemLeitor[0]);
  const int guardada2 = dup(2);
  dup2(erroSemLeitor[1], 2);
  const int estado = Escrever(SistemaReal(), "/dev/full", "x");
  dup2(guardada2, 2);
  close(guardada2);
  EXPECT_EQ(estado, kEstadoUso);
  close(erroSemLeitor[1]);
  close(pipeFechado[1]);
  close(cheio);
  signal(SIGPIPE, antes);
}

// A file that takes part of the output and then fails (a disk filling up):
// the same single line.
TEST(Sessao, SaidaQueFalhaAMeio) {
  char modelo[] = "/tmp/horarios-saida-XXXXXX";
  const int saida = mkstemp(modelo);
  unlink(modelo);
  teste::SistemaGravado s;
  s.bocado = 4;
  s.falharEm = 5;  // after two pieces (each preceded by an interruption)
  s.erroFalha = ENOSPC;
  int estado = -1;
  const std::string erros = ComSaidas(saida, false, [&] { estado = Escrever(s, "-", "0123456789abcdef"); });
  EXPECT_EQ(estado, kEstadoUso);
  EXPECT_EQ(erros, NoTerminal("horarios-x: não foi possível escrever na saída padrão: " + Razao(ENOSPC) + "\n"));
  std::string escrito;
  lseek(saida, 0, SEEK_SET);
  ASSERT_EQ(LerTudoDoHandle(saida, &escrito), 0);
  EXPECT_EQ(escrito, "01234567");
  close(saida);
}

// Past the file-size limit the kernel sends SIGXFSZ, which would end the
// program without a word: the real system makes it a write error (EFBIG).
TEST(Sessao, LimiteDeTamanhoDeFicheiro) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_DFL);
    char modelo[] = "/tmp/horarios-limite-XXXXXX";
    const int saida = mkstemp(modelo);
    unlink(modelo);
    struct rlimit limite = {10, 10};
    setrlimit(RLIMIT_FSIZE, &limite);
    dup2(saida, 1);
    const int nula = open("/dev/null", O_WRONLY);
    dup2(nula, 2);
    SistemaPosix sistema;
    _exit(Escrever(sistema, "-", std::string(100, 'x')));
  }
  int estado = 0;
  ASSERT_EQ(waitpid(pid, &estado, 0), pid);
  ASSERT_TRUE(WIFEXITED(estado)) << "ended by signal " << WTERMSIG(estado);
  EXPECT_EQ(WEXITSTATUS(estado), kEstadoUso);
}

TEST(Sessao, FicheirosComOPassoQueFalhou) {
  struct Caso {
    const char* destino;
    int estado;
    const char* erros;
  } casos[] = {
      {"/dev/null", kEstadoOk, ""},
      {"/dev/full", kEstadoUso, "horarios-x: não foi possível escrever '/dev/full': não há espaço livre no dispositivo\n"},
      {"/nao/existe/x", kEstadoUso,
       "horarios-x: não foi possível escrever '/nao/existe/x' (ao abrir a pasta '/nao/existe'): "
       "ficheiro ou pasta inexistente\n"},
  };
  for (const Caso& c : casos) {
    AmbienteEmMemoria a;
    Sessao s(Exemplo(), a);
    EXPECT_EQ(s.Escrever(c.destino, "x"), c.estado) << c.destino;
    EXPECT_EQ(a.erro, c.erros) << c.destino;
    EXPECT_EQ(a.saida, "") << c.destino;
  }
}

using SessaoEmPasta = teste::PastaDeTeste;

// Named files are the Ambiente's file system's: a step failing there is
// told by name, the old file kept and no temporary left.
TEST_F(SessaoEmPasta, PassoQueFalhaNoSistemaDoAmbiente) {
  Criar("o.txt", "antigo");
  teste::SistemaGravado gravado;
  AmbienteEmMemoria a;
  a.sistema = &gravado;
  Sessao s(Exemplo(), a);
  ASSERT_EQ(s.Escrever(Caminho("o.txt"), "novo e mais longo"), kEstadoOk);
  EXPECT_EQ(Conteudo("o.txt"), "novo e mais longo");
  std::size_t fsync = 0;
  while (fsync < gravado.passos.size() && gravado.passos[fsync] != "fsync .o.txt.XXXXXX") ++fsync;
  ASSERT_LT(fsync, gravado.passos.size());

  teste::SistemaGravado falha;
  falha.falharEm = static_cast<int>(fsync);
  a.sistema = &falha;
  EXPECT_EQ(s.Escrever(Caminho("o.txt"), "outro"), kEstadoUso);
  EXPECT_EQ(a.erro, "horarios-x: não foi possível escrever '" + Caminho("o.txt") +
                        "' (ao sincronizar com o disco o ficheiro temporário '" + Caminho(".o.txt.XXXXXX") +
                        "'): erro de entrada/saída\n");
  EXPECT_EQ(Conteudo("o.txt"), "novo e mais longo");
  EXPECT_EQ(Nomes(), std::set<std::string>{"o.txt"});

  // Reading goes through it too.
  teste::SistemaGravado leitura;
  a.sistema = &leitura;
  a.erro.clear();
  std::string bytes;
  EXPECT_EQ(s.Ler(Caminho("o.txt"), &bytes), kEstadoOk);
  EXPECT_EQ(bytes, "novo e mais longo");
  EXPECT_FALSE(leitura.passos.empty());
}

}  // namespace
}  // namespace horarios::ferramentas
