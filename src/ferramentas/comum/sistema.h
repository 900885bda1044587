// The system calls of the companions' file layer behind one small interface,
// so that tests can fail, slow down or record each step of a read or write.
//
// Every call that can fail says so with an error number (never through
// errno); a call interrupted by a signal is retried where retrying is sound.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace horarios::ferramentas {

class Sistema {
 public:
  virtual ~Sistema() = default;

  // openat(pasta, nome, flags, modo): the handle, or -1 with *erro set.
  // `pasta` is a folder's handle, or AT_FDCWD.
  virtual int Abrir(int pasta, const char* nome, int flags, mode_t modo, int* erro) = 0;

  // Creates `nome` in the folder `pasta` for writing (O_CREAT | O_EXCL, never
  // through a link) with `modo` less the umask: the handle, or -1 with *erro
  // set (EEXIST when the name is taken). From then on until
  // RenomearTemporario or ApagarTemporario succeeds, a SIGINT, SIGTERM or
  // SIGHUP whose disposition is the default removes the file before the
  // process ends by that signal. One temporary file is guarded at a time; a
  // second one created meanwhile is not.
  virtual int CriarTemporario(int pasta, const char* nome, mode_t modo, int* erro) = 0;
  // renameat of the temporary `nome` over `para`, both in `pasta`: 0 or the
  // error number (the temporary is then still there, still guarded).
  virtual int RenomearTemporario(int pasta, const char* nome, const char* para) = 0;
  // unlinkat of the temporary `nome` in `pasta`: 0 or the error number; no
  // longer guarded either way.
  virtual int ApagarTemporario(int pasta, const char* nome) = 0;

  // One read request: bytes read (0 at the end), or -1 with *erro set.
  virtual long Ler(int fd, char* destino, std::size_t n, int* erro) = 0;
  // One write request: bytes taken (possibly fewer than n), or -1 with *erro.
  virtual long Escrever(int fd, const char* origem, std::size_t n, int* erro) = 0;
  // fsync: 0 or the error number.
  virtual int Sincronizar(int fd) = 0;
  // close: 0 or the error number; the handle is gone either way.
  virtual int Fechar(int fd) = 0;

  // fstat: 0 or the error number.
  virtual int Examinar(int fd, struct stat* st) = 0;
  // fstatat of `nome` in `pasta`, following a final link when `seguir`: 0 or
  // the error number.
  virtual int ExaminarEm(int pasta, const char* nome, bool seguir, struct stat* st) = 0;
  // readlinkat of `nome` in `pasta` into `destino` (at most n bytes, no
  // terminating zero): the length, or -1 with *erro set.
  virtual long LerLigacao(int pasta, const char* nome, char* destino, std::size_t n, int* erro) = 0;
  // fchmod: 0 or the error number.
  virtual int MudarModo(int fd, mode_t modo) = 0;
  // fchown (an id of -1 is left as it is): 0 or the error number.
  virtual int MudarDono(int fd, uid_t dono, gid_t grupo) = 0;
  // The effective user id, the one the kernel checks links against.
  virtual uid_t Utilizador() = 0;
};

// The real host. Open for tests that slow a step down on the real file
// system. Its constructor makes a write past the file-size limit fail with
// EFBIG instead of killing the process (SIGXFSZ ignored when it had its
// default disposition).
class SistemaPosix : public Sistema {
 public:
  SistemaPosix();
  int Abrir(int pasta, const char* nome, int flags, mode_t modo, int* erro) override;
  int CriarTemporario(int pasta, const char* nome, mode_t modo, int* erro) override;
  int RenomearTemporario(int pasta, const char* nome, const char* para) override;
  int ApagarTemporario(int pasta, const char* nome) override;
  long Ler(int fd, char* destino, std::size_t n, int* erro) override;
  long Escrever(int fd, const char* origem, std::size_t n, int* erro) override;
  int Sincronizar(int fd) override;
  int Fechar(int fd) override;
  int Examinar(int fd, struct stat* st) override;
  int ExaminarEm(int pasta, const char* nome, bool seguir, struct stat* st) override;
  long LerLigacao(int pasta, const char* nome, char* destino, std::size_t n, int* erro) override;
  int MudarModo(int fd, mode_t modo) override;
  int MudarDono(int fd, uid_t dono, gid_t grupo) override;
  uid_t Utilizador() override;
};

// The one real host the programs use.
Sistema& SistemaReal();

}  // namespace horarios::ferramentas
