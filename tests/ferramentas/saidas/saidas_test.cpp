// Each companion program, as a process, with its output where writing fails
// part of the way or at once: the run ends with status 3 and one line on
// standard error naming the reason, never by a signal and never with status 0. A standard
// error that cannot be written changes nothing else. And the numbers they
// write do not follow the locale.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/grelha/texto.h"

namespace {

struct Programa {
  const char* nome;
  std::vector<std::string> args;  // its normal run, the output on standard output
};

// horarios-planear serves until a signal ends it: here its run that ends by
// itself is --version; its server's first line is OEnderecoDoPlaneador's.

std::vector<Programa> Programas() {
  const std::string cat = HORARIOS_EXEMPLO;
  const std::string csv = ::testing::TempDir() + "saidas-tabela-" + std::to_string(getpid()) + ".csv";
  std::ofstream(csv) << "disciplina;turma;vagas;dia;inicio;duracao\nRedes;T1;30;2;8:00;2:00\n";
  return {
      {"horarios-verificar", {cat}},
      {"horarios-importar", {csv}},
      {"horarios-grelha", {cat}},
      {"horarios-calendario", {cat, "--inicio", "2026-09-14", "--fim", "2026-12-18"}},
      {"horarios-filtrar", {cat}},
      {"horarios-explicar", {cat}},
      {"horarios-preferir", {"--preferir", "buracos", cat}},
      {"horarios-planear", {"--version"}},
  };
}

// Where standard output (or standard error) goes.
enum class Destino {
  Ficheiro,          // a regular file: the run as it should be
  PipeFechado,       // a pipe whose reading end is closed
  Cheio,             // /dev/full
  FicheiroLimitado,  // a regular file under a 16-byte size limit (RLIMIT_FSIZE)
  Fechado,           // no handle at all
};

struct Corrida {
  bool sinal = false;  // ended by a signal (estado is then its number)
  int estado = -1;
  std::string saida;  // what reached standard output's regular file
  std::string erro;   // what reached standard error, when it is readable
};

std::string Ler(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The handle `fd` of the child set up as `d`, `ficheiro` being the regular file.
void Preparar(int fd, Destino d, const std::string& ficheiro) {
  int h = -1;
  switch (d) {
    case Destino::Ficheiro:
    case Destino::FicheiroLimitado:
      h = open(ficheiro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case Destino::Cheio:
      h = open("/dev/full", O_WRONLY);
      break;
    case Destino::PipeFechado: {
      int p[2];
      if (pipe(p) != 0) _exit(120);
      close(p[0]);
      h = p[1];
      break;
    }
    case Destino::Fechado:
      close(fd);
      return;
  }
  if (h < 0 || dup2(h, fd) < 0) _exit(121);
  close(h);
  if (d == Destino::FicheiroLimitado) {
    const rlimit limite{16, 16};
    if (setrlimit(RLIMIT_FSIZE, &limite) != 0) _exit(122);
  }
}

// `programa` run with `args`, its outputs as `saida` and `erro` say, in
// LC_ALL=C.UTF-8 unless `variaveis` (NAME=VALUE) say otherwise.
Corrida Correr(const std::string& programa, const std::vector<std::string>& args, Destino saida, Destino erro,
               std::vector<std::string> variaveis = {}) {
  static int n = 0;
  const std::string base = ::testing::TempDir() + "saidas-" + std::to_string(getpid()) + "-" + std::to_string(++n);
  const std::string ficheiroSaida = base + ".out", ficheiroErro = base + ".err";
  // A readable standard error is a pipe, out of reach of the size limit; the
  // programs write one line or two there, well within its buffer.
  int erros[2] = {-1, -1};
  if (erro == Destino::Ficheiro) {
    EXPECT_EQ(pipe(erros), 0);
  }
  const std::string caminho = std::string(HORARIOS_BINARIOS) + "/" + programa;
  std::vector<std::string> todos = {programa};
  todos.insert(todos.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : todos) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A fixed DTSTAMP, so that two runs of horarios-calendario write the same file.
  if (std::none_of(variaveis.begin(), variaveis.end(), [](const std::string& v) { return v.rfind("LC_ALL=", 0) == 0; })) {
    variaveis.push_back("LC_ALL=C.UTF-8");
  }
  variaveis.push_back("SOURCE_DATE_EPOCH=1767225600");
  std::vector<char*> envp;
  for (std::string& v : variaveis) envp.push_back(v.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    // Signals at their defaults, whatever this test inherited: the program
    // must set them itself.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    const int nulo = open("/dev/null", O_RDONLY);
    if (nulo < 0 || dup2(nulo, 0) < 0) _exit(123);
    if (erro == Destino::Ficheiro) {
      close(erros[0]);
      if (dup2(erros[1], 2) < 0) _exit(124);
      close(erros[1]);
    } else {
      Preparar(2, erro, ficheiroErro);
    }
    Preparar(1, saida, ficheiroSaida);
    alarm(120);  // a run that does not end is a failure, not a hang
    execve(caminho.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  Corrida c;
  if (erro == Destino::Ficheiro) close(erros[1]);
  int st = 0;
  EXPECT_EQ(waitpid(pid, &st, 0), pid);
  if (erro == Destino::Ficheiro) {
    char buf[4096];
    for (ssize_t k; (k = read(erros[0], buf, sizeof buf)) > 0;) c.erro.append(buf, static_cast<std::size_t>(k));
    close(erros[0]);
  }
  c.sinal = WIFSIGNALED(st);
  c.estado = c.sinal ? WTERMSIG(st) : WEXITSTATUS(st);
  c.saida = Ler(ficheiroSaida);
  std::remove(ficheiroSaida.c_str());
  std::remove(ficheiroErro.c_str());
  return c;
}

const char* NomeDe(Destino d) {
  switch (d) {
    case Destino::Ficheiro: return "ficheiro";
    case Destino::PipeFechado: return "pipe fechado";
    case Destino::Cheio: return "/dev/full";
    case Destino::FicheiroLimitado: return "ficheiro limitado";
    case Destino::Fechado: return "fechado";
  }
  return "";
}

// The error a write on `d` fails with, which the line names in the file
// layer's words.
int ErroDe(Destino d) {
  switch (d) {
    case Destino::PipeFechado: return EPIPE;
    case Destino::Cheio: return ENOSPC;
    case Destino::FicheiroLimitado: return EFBIG;
    case Destino::Fechado: return EBADF;  // the handle kept taken, read-only
    case Destino::Ficheiro: break;
  }
  return 0;
}

TEST(Saidas, CadaProgramaEmCadaSaidaQueFalha) {
  for (const Programa& p : Programas()) {
    for (const std::vector<std::string>& args : {p.args, std::vector<std::string>{"--help"}}) {
      SCOPED_TRACE(std::string(p.nome) + " " + args[0]);
      // The run itself is sound (findings at most), and its output outgrows
      // the size limit.
      const Corrida bem = Correr(p.nome, args, Destino::Ficheiro, Destino::Ficheiro);
      ASSERT_FALSE(bem.sinal);
      ASSERT_LE(bem.estado, 1) << bem.erro;
      ASSERT_EQ(bem.erro, "");
      ASSERT_GT(bem.saida.size(), 16u);
      for (Destino d : {Destino::PipeFechado, Destino::Cheio, Destino::FicheiroLimitado, Destino::Fechado}) {
        SCOPED_TRACE(NomeDe(d));
        const Corrida c = Correr(p.nome, args, d, Destino::Ficheiro);
        EXPECT_FALSE(c.sinal) << "signal " << c.estado;
        EXPECT_EQ(c.estado, 3);
        EXPECT_EQ(c.erro, std::string(p.nome) + ": não foi possível escrever na saída padrão: " + horarios::ferramentas::Razao(ErroDe(d)) + "\n");
      }
    }
  }
}

// Every --help fits an 80-column terminal, counted in characters of the
// UTF-8 locale it is written in.
TEST(Saidas, AjudaCabeEmOitentaColunas) {
  for (const Programa& p : Programas()) {
    const Corrida c = Correr(p.nome, {"--help"}, Destino::Ficheiro, Destino::Ficheiro);
    ASSERT_EQ(c.estado, 0) << p.nome;
    std::istringstream linhas(c.saida);
    int n = 0;
    for (std::string linha; std::getline(linhas, linha);) {
      ++n;
      EXPECT_LE(horarios::ferramentas::grelha::Colunas(linha), 80) << p.nome << " --help, linha " << n << ": " << linha;
    }
  }
}

TEST(Saidas, ErroPadraoQueNaoSeEscreve) {
  for (const Programa& p : Programas()) {
    SCOPED_TRACE(p.nome);
    const Corrida bem = Correr(p.nome, p.args, Destino::Ficheiro, Destino::Ficheiro);
    for (Destino d : {Destino::PipeFechado, Destino::Fechado, Destino::Cheio}) {
      SCOPED_TRACE(NomeDe(d));
      // A normal run: the same output and status.
      Corrida c = Correr(p.nome, p.args, Destino::Ficheiro, d);
      EXPECT_FALSE(c.sinal) << "signal " << c.estado;
      EXPECT_EQ(c.estado, bem.estado);
      EXPECT_EQ(c.saida, bem.saida);
      // A usage error, all of which goes to standard error: still status 3.
      c = Correr(p.nome, {"--opcao-que-nao-existe"}, Destino::Ficheiro, d);
      EXPECT_FALSE(c.sinal) << "signal " << c.estado;
      EXPECT_EQ(c.estado, 3);
      EXPECT_EQ(c.saida, "");
      // Both outputs failing: status 3, no signal.
      c = Correr(p.nome, p.args, Destino::PipeFechado, d);
      EXPECT_FALSE(c.sinal) << "signal " << c.estado;
      EXPECT_EQ(c.estado, 3);
    }
  }
}

// The planner's server writes the address to open as its first line, and
// serves until a signal; when that line cannot be written it ends at once,
// as any program does on an output it cannot write.
TEST(Saidas, OEnderecoDoPlaneador) {
  const std::string regras = ::testing::TempDir() + "saidas-planear-" + std::to_string(getpid()) + ".regras";
  const std::vector<std::string> args = {HORARIOS_EXEMPLO, "--sem-navegador", "--regras", regras};
  for (Destino d : {Destino::PipeFechado, Destino::Cheio, Destino::FicheiroLimitado, Destino::Fechado}) {
    SCOPED_TRACE(NomeDe(d));
    const Corrida c = Correr("horarios-planear", args, d, Destino::Ficheiro);
    EXPECT_FALSE(c.sinal) << "signal " << c.estado;
    EXPECT_EQ(c.estado, 3);
    EXPECT_EQ(c.erro, "horarios-planear: não foi possível escrever na saída padrão: " +
                          horarios::ferramentas::Razao(ErroDe(d)) + "\n");
  }
  std::remove(regras.c_str());
}

// A locale that writes numbers otherwise (pt_PT: "3,5", thousands apart)
// changes none of the programs' numbers, in text or JSON: they are read by
// programs, and the texts spell them as the report does. The locale is built
// for the test with localedef, where the system has its sources.
TEST(Saidas, NumerosNoFormatoCEmQualquerLocal) {
  const std::string pasta = ::testing::TempDir() + "saidas-locais-" + std::to_string(getpid());
  std::filesystem::create_directories(pasta);
  const std::string comando = "localedef -i pt_PT -f UTF-8 '" + pasta + "/pt_PT.UTF-8' >/dev/null 2>&1";
  if (std::system(comando.c_str()) != 0) {
    std::filesystem::remove_all(pasta);
    GTEST_SKIP() << "no pt_PT locale can be built here (localedef, locales)";
  }
  const std::vector<std::string> pt = {"LOCPATH=" + pasta, "LC_ALL=pt_PT.UTF-8"};
  for (const Programa& p : Programas()) {
    for (std::vector<std::string> args : {p.args, std::vector<std::string>{"-j", HORARIOS_EXEMPLO}}) {
      if (args[0] == "-j" && std::string(p.nome) != "horarios-explicar") continue;
      SCOPED_TRACE(std::string(p.nome) + " " + args[0]);
      const Corrida c = Correr(p.nome, args, Destino::Ficheiro, Destino::Ficheiro);
      const Corrida local = Correr(p.nome, args, Destino::Ficheiro, Destino::Ficheiro, pt);
      EXPECT_EQ(local.estado, c.estado);
      EXPECT_EQ(local.saida, c.saida);
    }
  }
  std::filesystem::remove_all(pasta);
}

}  // namespace
