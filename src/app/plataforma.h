// The host's services behind one small interface, so the rest of the program
// is pure and tests can replace files, handles, failures and the process end.
#pragma once

#include <cstddef>
#include <string>

#include "search/fios.h"

namespace horarios {

class Plataforma {
 public:
  virtual ~Plataforma() = default;

  struct Abertura {
    int fd = -1;   // the handle, or -1
    int erro = 0;  // the host's error number when fd is -1
  };

  // Opens an existing file for reading.
  virtual Abertura AbrirLeitura(const std::string& nome) = 0;
  // Creates, or empties, a file opened for writing only.
  virtual Abertura CriarEscrita(const std::string& nome) = 0;
  // One read request: bytes read (0 at end of file), or -1 with *erro set.
  virtual long Ler(int fd, char* destino, std::size_t n, int* erro) = 0;
  // One write request: bytes taken (possibly fewer than n), or -1 with *erro set.
  virtual long Escrever(int fd, const char* origem, std::size_t n, int* erro) = 0;
  // Closes a handle: 0, or the host's error number.
  virtual int Fechar(int fd) = 0;
  // Whether the handle is a character device (a terminal, /dev/null, ...).
  virtual bool DispositivoCaracteres(int fd) = 0;
  // Whether the handle is a directory.
  virtual bool Diretorio(int fd) = 0;
  // Ends the process with this exit status, flushing nothing. Never returns.
  [[noreturn]] virtual void Terminar(int estado) = 0;
  // The threads the fast search may start, and the processors it may use.
  virtual Fios& FiosDaBusca() { return FiosDoSistema(); }
};

// The real host (POSIX). Its constructor makes a write to a closed pipe or
// past the file-size limit fail with an error instead of killing the process.
class PlataformaPosix final : public Plataforma {
 public:
  PlataformaPosix();
  Abertura AbrirLeitura(const std::string& nome) override;
  Abertura CriarEscrita(const std::string& nome) override;
  long Ler(int fd, char* destino, std::size_t n, int* erro) override;
  long Escrever(int fd, const char* origem, std::size_t n, int* erro) override;
  int Fechar(int fd) override;
  bool DispositivoCaracteres(int fd) override;
  bool Diretorio(int fd) override;
  [[noreturn]] void Terminar(int estado) override;
};

}  // namespace horarios
