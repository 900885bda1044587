/*
 * Maps the host interface onto POSIX calls and hands failures back as errno values. Interrupted
 * opens are repeated here, whereas reads and writes are single requests whose retries belong to
 * the callers.
 */
#include "app/plataforma.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace horarios {

namespace {
// Callers take 0 as success, so a failure that left errno at 0 is reported as EIO.
int ErroOuDesconhecido() { return errno != 0 ? errno : EIO; }
}  // namespace

// A write to a closed pipe or past the file-size limit must fail as a write
// (101), not kill the process without a word.
PlataformaPosix::PlataformaPosix() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

Plataforma::Abertura PlataformaPosix::AbrirLeitura(const std::string& nome) {
  int fd;
  do {
    fd = open(nome.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, ErroOuDesconhecido()};
  return {fd, 0};
}

Plataforma::Abertura PlataformaPosix::CriarEscrita(const std::string& nome) {
  int fd;
  do {
    // The mode 0666 is cut down by the process's umask, and O_CLOEXEC keeps the handle out of
    // programs started by exec.
    fd = open(nome.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, ErroOuDesconhecido()};
  return {fd, 0};
}

long PlataformaPosix::Ler(int fd, char* destino, std::size_t n, int* erro) {
  ssize_t r = read(fd, destino, n);
  if (r < 0) *erro = ErroOuDesconhecido();
  return static_cast<long>(r);
}

long PlataformaPosix::Escrever(int fd, const char* origem, std::size_t n, int* erro) {
  ssize_t r = write(fd, origem, n);
  if (r < 0) *erro = ErroOuDesconhecido();
  return static_cast<long>(r);
}

// Not repeated after EINTR: on Linux the descriptor is already released by then, and its number
// may belong to another open file.
int PlataformaPosix::Fechar(int fd) { return close(fd) == 0 ? 0 : ErroOuDesconhecido(); }

bool PlataformaPosix::DispositivoCaracteres(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

bool PlataformaPosix::Diretorio(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

void PlataformaPosix::Terminar(int estado) { _exit(estado); }

}  // namespace horarios
