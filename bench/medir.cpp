// medir_execucao [--limite SECONDS] [--cpus N | --cpus-lista A,B,...] [--saida FILE]
//                [--tubo] [--erro FILE] -- PROGRAM ARGS...
// Runs PROGRAM once (stdin from /dev/null, stdout to the --saida file or
// /dev/null, stderr to the --erro file or inherited, the environment
// inherited) and prints one line:
//   <wall seconds> <peak resident KiB> <exit status> <1 if stopped at the limit, else 0> <CPUs>
// The exit status is 128 + signal when the program was killed; <CPUs> lists
// the processors the program was pinned to ("-" when not pinned). The wall
// time runs from just before fork to the moment the child is reaped, with no
// polling; the peak resident size is the child's ru_maxrss.
// With --tubo, PROGRAM's standard output is a pipe that this process drains
// (in 64 KiB reads, each written on to the --saida file), as a consumer
// reading the output would; the time still ends when the child is reaped.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Uso() {
  std::fprintf(stderr,
               "usage: medir_execucao [--limite S] [--cpus N | --cpus-lista A,B,...] [--saida FILE] [--tubo]\n"
               "                      [--erro FILE] -- PROGRAM ARGS...\n");
  std::exit(2);
}

double Agora() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The first n processors this process may run on.
bool PrimeirosCpus(int n, cpu_set_t* escolhidos) {
  cpu_set_t permitidos;
  CPU_ZERO(&permitidos);
  if (sched_getaffinity(0, sizeof permitidos, &permitidos) != 0) return false;
  CPU_ZERO(escolhidos);
  int tomados = 0;
  for (int c = 0; c < CPU_SETSIZE && tomados < n; ++c) {
    if (CPU_ISSET(c, &permitidos)) {
      CPU_SET(c, escolhidos);
      ++tomados;
    }
  }
  return tomados > 0;
}

// The processors named in "A,B,...", each of which this process may run on.
bool CpusDaLista(const std::string& lista, cpu_set_t* escolhidos) {
  cpu_set_t permitidos;
  CPU_ZERO(&permitidos);
  if (sched_getaffinity(0, sizeof permitidos, &permitidos) != 0) return false;
  CPU_ZERO(escolhidos);
  std::size_t pos = 0;
  int tomados = 0;
  while (pos < lista.size()) {
    char* fim = nullptr;
    long c = std::strtol(lista.c_str() + pos, &fim, 10);
    if (fim == lista.c_str() + pos || c < 0 || c >= CPU_SETSIZE || !CPU_ISSET(c, &permitidos)) return false;
    CPU_SET(static_cast<int>(c), escolhidos);
    ++tomados;
    pos = static_cast<std::size_t>(fim - lista.c_str());
    if (pos < lista.size() && lista[pos] != ',') return false;
    ++pos;
  }
  return tomados > 0;
}

std::string Listar(const cpu_set_t& conjunto) {
  std::string s;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &conjunto)) continue;
    if (!s.empty()) s += ',';
    s += std::to_string(c);
  }
  return s;
}

// Writes all of n bytes, going on after short writes and interruptions.
bool EscreverTudo(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t r = write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double limite = 0;
  int cpus = 0;
  std::string listaCpus;
  std::string saida = "/dev/null";
  std::string erro;
  bool tubo = false;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--tubo") {
      tubo = true;
      continue;
    }
    if (i + 1 >= argc) Uso();
    if (a == "--limite") {
      limite = std::atof(argv[++i]);
    } else if (a == "--cpus") {
      cpus = std::atoi(argv[++i]);
    } else if (a == "--cpus-lista") {
      listaCpus = argv[++i];
    } else if (a == "--saida") {
      saida = argv[++i];
    } else if (a == "--erro") {
      erro = argv[++i];
    } else {
      Uso();
    }
  }
  if (i >= argc) Uso();

  cpu_set_t conjunto;
  CPU_ZERO(&conjunto);
  bool fixar = false;
  if (!listaCpus.empty()) {
    fixar = CpusDaLista(listaCpus, &conjunto);
    if (!fixar) {
      std::fprintf(stderr, "medir_execucao: --cpus-lista %s: not processors this process may run on\n",
                   listaCpus.c_str());
      return 2;
    }
  } else if (cpus > 0) {
    fixar = PrimeirosCpus(cpus, &conjunto);
  }

  // SIGCHLD stays blocked so that sigtimedwait can wait for it with a timeout.
  sigset_t filho;
  sigemptyset(&filho);
  sigaddset(&filho, SIGCHLD);
  sigprocmask(SIG_BLOCK, &filho, nullptr);

  int fd = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int nulo = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int fdErro = erro.empty() ? 2 : open(erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || nulo < 0 || fdErro < 0) {
    std::perror("medir_execucao: open");
    return 2;
  }
  int extremos[2] = {-1, -1};
  if (tubo && pipe2(extremos, O_CLOEXEC) != 0) {
    std::perror("medir_execucao: pipe");
    return 2;
  }

  double inicio = Agora();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 2;
  }
  if (pid == 0) {
    sigprocmask(SIG_UNBLOCK, &filho, nullptr);
    if (fixar) sched_setaffinity(0, sizeof conjunto, &conjunto);
    dup2(nulo, 0);
    dup2(tubo ? extremos[1] : fd, 1);
    if (fdErro != 2) dup2(fdErro, 2);
    execvp(argv[i], argv + i);
    std::fprintf(stderr, "medir_execucao: %s: %s\n", argv[i], std::strerror(errno));
    _exit(127);
  }

  bool parado = false;
  const double fim = inicio + limite;
  if (tubo) {
    // Drain the pipe until the child's end closes; the limit is checked
    // between reads.
    close(extremos[1]);
    static char bloco[1 << 16];
    bool escrita = true;
    for (;;) {
      int espera = -1;
      if (limite > 0 && !parado) {
        double resta = fim - Agora();
        if (resta <= 0) {
          kill(pid, SIGKILL);
          parado = true;
        } else {
          espera = static_cast<int>(resta * 1000) + 1;
        }
      }
      pollfd p{extremos[0], POLLIN, 0};
      int r = poll(&p, 1, espera);
      if (r < 0 && errno != EINTR) break;
      if (r <= 0) continue;
      ssize_t n = read(extremos[0], bloco, sizeof bloco);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (escrita && !EscreverTudo(fd, bloco, static_cast<std::size_t>(n))) escrita = false;
    }
    close(extremos[0]);
    if (!escrita) std::perror("medir_execucao: write");
  } else if (limite > 0) {
    for (;;) {
      double resta = fim - Agora();
      if (resta <= 0) {
        kill(pid, SIGKILL);
        parado = true;
        break;
      }
      timespec espera;
      espera.tv_sec = static_cast<time_t>(resta);
      espera.tv_nsec = static_cast<long>((resta - static_cast<double>(espera.tv_sec)) * 1e9);
      if (sigtimedwait(&filho, nullptr, &espera) == SIGCHLD) break;
    }
  }
  int estado = 0;
  rusage uso{};
  while (wait4(pid, &estado, 0, &uso) < 0 && errno == EINTR) {
  }
  double tempo = Agora() - inicio;
  int codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  std::printf("%.6f %ld %d %d %s\n", tempo, uso.ru_maxrss, codigo, parado ? 1 : 0,
              fixar ? Listar(conjunto).c_str() : "-");
  return 0;
}
