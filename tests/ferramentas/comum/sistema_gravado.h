// The real file system with each call of the file layer recorded, and one of
// them failing on request: for the order of a write's steps and for what each
// step's failure leaves behind.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ferramentas/comum/sistema.h"

namespace horarios::ferramentas::teste {

class SistemaGravado : public SistemaPosix {
 public:
  // One line per call: "OPERAÇÃO OBJECTO", the object as the call named it
  // (a handle by the name it was opened with; a temporary with its six
  // random characters as XXXXXX).
  std::vector<std::string> passos;
  // The names the temporaries really got.
  std::vector<std::string> temporarios;
  // The call (its index in `passos`) that fails with `erroFalha`, or -1.
  int falharEm = -1;
  int erroFalha = EIO;
  // When not 0: each write takes at most this many bytes, and every other
  // write request is first interrupted (EINTR) without taking any.
  std::size_t bocado = 0;

  int Abrir(int pasta, const char* nome, int flags, mode_t modo, int* erro) override {
    std::string p = "openat ";
    p += nome;
    if (flags & O_PATH) p += " (O_PATH)";
    else if (flags & O_DIRECTORY) p += " (O_DIRECTORY)";
    if (Falha(p, erro)) return -1;
    const int fd = SistemaPosix::Abrir(pasta, nome, flags, modo, erro);
    if (fd >= 0) nomes_[fd] = nome;
    return fd;
  }
  int CriarTemporario(int pasta, const char* nome, mode_t modo, int* erro) override {
    std::string n = nome;
    const std::string padrao = n.size() > 6 ? n.substr(0, n.size() - 6) + "XXXXXX" : n;
    padroes_[n] = padrao;
    if (Falha("create " + padrao, erro)) return -1;
    const int fd = SistemaPosix::CriarTemporario(pasta, nome, modo, erro);
    if (fd >= 0) {
      nomes_[fd] = padrao;
      temporarios.push_back(n);
    }
    return fd;
  }
  int RenomearTemporario(int pasta, const char* nome, const char* para) override {
    if (int e = Falha("rename " + Rotulo(nome) + " " + para)) return e;
    return SistemaPosix::RenomearTemporario(pasta, nome, para);
  }
  int ApagarTemporario(int pasta, const char* nome) override {
    if (int e = Falha("unlink " + Rotulo(nome))) return e;
    return SistemaPosix::ApagarTemporario(pasta, nome);
  }
  long Ler(int fd, char* destino, std::size_t n, int* erro) override {
    if (Falha("read " + Nome(fd), erro)) return -1;
    return SistemaPosix::Ler(fd, destino, n, erro);
  }
  long Escrever(int fd, const char* origem, std::size_t n, int* erro) override {
    if (Falha("write " + Nome(fd), erro)) return -1;
    if (bocado != 0) {
      if (++escritas_ % 2 == 1) {
        *erro = EINTR;
        return -1;
      }
      if (n > bocado) n = bocado;
    }
    return SistemaPosix::Escrever(fd, origem, n, erro);
  }
  int Sincronizar(int fd) override {
    if (int e = Falha("fsync " + Nome(fd))) return e;
    return SistemaPosix::Sincronizar(fd);
  }
  // Closed even when it fails, as Linux does.
  int Fechar(int fd) override {
    const int e = Falha("close " + Nome(fd));
    const int r = SistemaPosix::Fechar(fd);
    nomes_.erase(fd);
    return e != 0 ? e : r;
  }
  int Examinar(int fd, struct stat* st) override {
    if (int e = Falha("fstat " + Nome(fd))) return e;
    return SistemaPosix::Examinar(fd, st);
  }
  int ExaminarEm(int pasta, const char* nome, bool seguir, struct stat* st) override {
    if (int e = Falha(std::string(seguir ? "stat " : "lstat ") + nome)) return e;
    return SistemaPosix::ExaminarEm(pasta, nome, seguir, st);
  }
  long LerLigacao(int pasta, const char* nome, char* destino, std::size_t n, int* erro) override {
    if (Falha(std::string("readlinkat ") + nome, erro)) return -1;
    return SistemaPosix::LerLigacao(pasta, nome, destino, n, erro);
  }
  int MudarModo(int fd, mode_t modo) override {
    char m[16];
    std::snprintf(m, sizeof m, " %o", static_cast<unsigned>(modo));
    if (int e = Falha("fchmod " + Nome(fd) + m)) return e;
    return SistemaPosix::MudarModo(fd, modo);
  }
  int MudarDono(int fd, uid_t dono, gid_t grupo) override {
    if (int e = Falha("fchown " + Nome(fd))) return e;
    return SistemaPosix::MudarDono(fd, dono, grupo);
  }

 private:
  // Records the call; its error number when it is the one to fail, else 0.
  int Falha(const std::string& passo) {
    passos.push_back(passo);
    return static_cast<int>(passos.size()) - 1 == falharEm ? erroFalha : 0;
  }
  bool Falha(const std::string& passo, int* erro) {
    const int e = Falha(passo);
    if (e != 0) *erro = e;
    return e != 0;
  }
  std::string Nome(int fd) const {
    if (fd == 1) return "<stdout>";
    if (fd == 2) return "<stderr>";
    auto i = nomes_.find(fd);
    return i == nomes_.end() ? "?" : i->second;
  }
  std::string Rotulo(const std::string& nome) const {
    auto i = padroes_.find(nome);
    return i == padroes_.end() ? nome : i->second;
  }

  std::map<int, std::string> nomes_;
  std::map<std::string, std::string> padroes_;
  int escritas_ = 0;
};

}  // namespace horarios::ferramentas::teste
