// medir_execucao [--limite SECONDS] [--cpus N] [--saida FILE] [--erro FILE] -- PROGRAM ARGS...
// Runs PROGRAM once (stdin from /dev/null, stdout to the --saida file or
// /dev/null, stderr to the --erro file or inherited, the environment
// inherited) and prints one line:
//   <wall seconds> <peak resident KiB> <exit status> <1 if stopped at the limit, else 0>
// The exit status is 128 + signal when the program was killed. The wall time
// runs from just before fork to the moment the child is reaped, with no
// polling; the peak resident size is the child's ru_maxrss.
#include <fcntl.h>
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
  std::fprintf(stderr, "usage: medir_execucao [--limite S] [--cpus N] [--saida FILE] [--erro FILE] -- PROGRAM ARGS...\n");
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

}  // namespace

int main(int argc, char** argv) {
  double limite = 0;
  int cpus = 0;
  std::string saida = "/dev/null";
  std::string erro;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) Uso();
    if (a == "--limite") {
      limite = std::atof(argv[++i]);
    } else if (a == "--cpus") {
      cpus = std::atoi(argv[++i]);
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
  bool fixar = cpus > 0 && PrimeirosCpus(cpus, &conjunto);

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
    dup2(fd, 1);
    if (fdErro != 2) dup2(fdErro, 2);
    execvp(argv[i], argv + i);
    std::fprintf(stderr, "medir_execucao: %s: %s\n", argv[i], std::strerror(errno));
    _exit(127);
  }

  bool parado = false;
  if (limite > 0) {
    double fim = inicio + limite;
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
  std::printf("%.6f %ld %d %d\n", tempo, uso.ru_maxrss, codigo, parado ? 1 : 0);
  return 0;
}
