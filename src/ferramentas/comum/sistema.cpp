#include "ferramentas/comum/sistema.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace horarios::ferramentas {

namespace {

int ErroOuDesconhecido() { return errno != 0 ? errno : EIO; }

// The signals that end a program politely: on any of them a temporary file
// being written must not stay behind. SIGKILL cannot be caught, and leaves it.
constexpr int kSinais[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kNumSinais = sizeof kSinais / sizeof kSinais[0];

// The guarded temporary, for the handler: written only with the signals
// blocked in the writing thread, read by the handler alone. Static storage,
// since a handler may call nothing that allocates.
volatile sig_atomic_t g_guardado = 0;
int g_pasta = -1;
char g_nome[NAME_MAX + 1];
struct sigaction g_antes[kNumSinais];
bool g_nosso[kNumSinais];

// Only async-signal-safe calls: remove the file, then end the process by the
// same signal with its default disposition, so whoever waits for it sees
// which signal ended it. The signal stays blocked until the handler returns,
// and is then delivered again.
extern "C" void AoSinal(int sinal) {
  const int guardado = errno;
  if (g_guardado != 0) {
    (void)unlinkat(g_pasta, g_nome, 0);
    g_guardado = 0;
  }
  signal(sinal, SIG_DFL);
  raise(sinal);
  errno = guardado;
}

// The three signals blocked in this thread for its lifetime, so that a file
// is never created or renamed without the handler knowing. The programs write
// from one thread while no other runs.
class Bloqueio {
 public:
  Bloqueio() {
    sigset_t s;
    sigemptyset(&s);
    for (int sinal : kSinais) sigaddset(&s, sinal);
    pthread_sigmask(SIG_BLOCK, &s, &antes_);
  }
  ~Bloqueio() { pthread_sigmask(SIG_SETMASK, &antes_, nullptr); }
  Bloqueio(const Bloqueio&) = delete;
  Bloqueio& operator=(const Bloqueio&) = delete;

 private:
  sigset_t antes_;
};

// With the signals blocked. A signal the process ignores (nohup's SIGHUP) or
// handles itself is left as it is.
void Guardar(int pasta, const char* nome) {
  if (g_guardado != 0 || std::strlen(nome) > NAME_MAX) return;
  std::strcpy(g_nome, nome);
  g_pasta = pasta;
  for (int i = 0; i < kNumSinais; ++i) {
    g_nosso[i] = false;
    if (sigaction(kSinais[i], nullptr, &g_antes[i]) != 0) continue;
    if ((g_antes[i].sa_flags & SA_SIGINFO) != 0 || g_antes[i].sa_handler != SIG_DFL) continue;
    struct sigaction a {};
    a.sa_handler = AoSinal;
    sigemptyset(&a.sa_mask);
    for (int sinal : kSinais) sigaddset(&a.sa_mask, sinal);
    g_nosso[i] = sigaction(kSinais[i], &a, nullptr) == 0;
  }
  g_guardado = 1;
}

// With the signals blocked: the file `nome` in `pasta` is gone or renamed.
void Soltar(int pasta, const char* nome) {
  if (g_guardado == 0 || g_pasta != pasta || std::strcmp(g_nome, nome) != 0) return;
  g_guardado = 0;
  for (int i = 0; i < kNumSinais; ++i) {
    if (g_nosso[i]) sigaction(kSinais[i], &g_antes[i], nullptr);
    g_nosso[i] = false;
  }
}

}  // namespace

SistemaPosix::SistemaPosix() {
  struct sigaction a;
  if (sigaction(SIGXFSZ, nullptr, &a) == 0 && (a.sa_flags & SA_SIGINFO) == 0 && a.sa_handler == SIG_DFL) {
    signal(SIGXFSZ, SIG_IGN);
  }
}

int SistemaPosix::Abrir(int pasta, const char* nome, int flags, mode_t modo, int* erro) {
  int fd;
  do {
    fd = openat(pasta, nome, flags, modo);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) *erro = ErroOuDesconhecido();
  return fd;
}

int SistemaPosix::CriarTemporario(int pasta, const char* nome, mode_t modo, int* erro) {
  Bloqueio bloqueio;
  int fd;
  do {
    fd = openat(pasta, nome, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, modo);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *erro = ErroOuDesconhecido();
    return -1;
  }
  Guardar(pasta, nome);
  return fd;
}

int SistemaPosix::RenomearTemporario(int pasta, const char* nome, const char* para) {
  Bloqueio bloqueio;
  if (renameat(pasta, nome, pasta, para) != 0) return ErroOuDesconhecido();
  Soltar(pasta, nome);
  return 0;
}

// Given up on either way: a file that cannot be removed is not guarded on.
int SistemaPosix::ApagarTemporario(int pasta, const char* nome) {
  Bloqueio bloqueio;
  const int erro = unlinkat(pasta, nome, 0) == 0 ? 0 : ErroOuDesconhecido();
  Soltar(pasta, nome);
  return erro;
}

long SistemaPosix::Ler(int fd, char* destino, std::size_t n, int* erro) {
  const ssize_t r = read(fd, destino, n);
  if (r < 0) *erro = ErroOuDesconhecido();
  return static_cast<long>(r);
}

long SistemaPosix::Escrever(int fd, const char* origem, std::size_t n, int* erro) {
  const ssize_t r = write(fd, origem, n);
  if (r < 0) *erro = ErroOuDesconhecido();
  return static_cast<long>(r);
}

int SistemaPosix::Sincronizar(int fd) {
  int r;
  do {
    r = fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r == 0 ? 0 : ErroOuDesconhecido();
}

// On Linux the handle is released even when close reports EINTR, and
// retrying could close a handle another thread has just been given.
int SistemaPosix::Fechar(int fd) { return close(fd) == 0 || errno == EINTR ? 0 : ErroOuDesconhecido(); }

int SistemaPosix::Examinar(int fd, struct stat* st) { return fstat(fd, st) == 0 ? 0 : ErroOuDesconhecido(); }

int SistemaPosix::ExaminarEm(int pasta, const char* nome, bool seguir, struct stat* st) {
  return fstatat(pasta, nome, st, seguir ? 0 : AT_SYMLINK_NOFOLLOW) == 0 ? 0 : ErroOuDesconhecido();
}

long SistemaPosix::LerLigacao(int pasta, const char* nome, char* destino, std::size_t n, int* erro) {
  const ssize_t r = readlinkat(pasta, nome, destino, n);
  if (r < 0) *erro = ErroOuDesconhecido();
  return static_cast<long>(r);
}

int SistemaPosix::MudarModo(int fd, mode_t modo) { return fchmod(fd, modo) == 0 ? 0 : ErroOuDesconhecido(); }

int SistemaPosix::MudarDono(int fd, uid_t dono, gid_t grupo) {
  return fchown(fd, dono, grupo) == 0 ? 0 : ErroOuDesconhecido();
}

uid_t SistemaPosix::Utilizador() { return geteuid(); }

Sistema& SistemaReal() {
  static SistemaPosix sistema;
  return sistema;
}

}  // namespace horarios::ferramentas
