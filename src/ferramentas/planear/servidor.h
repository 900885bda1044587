// The planner's HTTP server on 127.0.0.1: the page, the API, and the checks
// of seguranca.h on every request, with bounded threads, queue, bodies and
// timeouts.
#pragma once

#include <cstddef>
#include <ctime>
#include <memory>
#include <string>

#include "ferramentas/comum/programa.h"
#include "ferramentas/planear/consultas.h"
#include "ferramentas/planear/guardadas.h"
#include "ferramentas/planear/seguranca.h"

namespace httplib {
class Server;
}

namespace horarios::ferramentas::planear {

// Each connection holds a thread while it is open, kept-alive ones between
// requests too: a browser keeps up to six per server, so the threads are
// more than two tabs' worth, and an idle or long-used connection soon gives
// its thread to the ones waiting.
struct Limites {
  std::size_t fios = 16;           // threads that answer requests
  std::size_t fila = 64;           // connections that wait for one of them
  std::size_t corpo = 1u << 20;    // the largest request body (1 MiB); more is 413
  std::time_t leitura = 5;         // seconds a read or write may wait
  std::time_t inatividade = 2;     // seconds a kept-alive connection may sit idle
  std::size_t pedidosPorLigacao = 20;
};

class Servidor {
 public:
  // `base`, `regras` and `ambiente` (the clock of the calendars' DTSTAMP)
  // must outlive the server.
  Servidor(const Base& base, RegrasGuardadas& regras, const Ambiente& ambiente, Limites limites = {});
  ~Servidor();
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  // Listens on 127.0.0.1:`porta` (0: a free port the system chooses) and
  // makes the token and the session's secret. 0, or the error number of the
  // bind (EADDRINUSE for a port in use) or of the random source (EIO).
  int Ligar(int porta);
  int Porta() const { return porta_; }
  // "http://127.0.0.1:PORT/?token=TOKEN", after Ligar.
  std::string Endereco() const;

  // Answers requests until Parar; then lets the requests under way finish.
  // False when the server could not run.
  bool Servir();
  // Whether Servir is serving (stopping it before then has no effect).
  bool AEscutar() const;
  // From any thread, once, while AEscutar.
  void Parar();

 private:
  void Rotas();
  void Api();

  const Base& base_;
  RegrasGuardadas& regras_;
  const Ambiente& ambiente_;
  Limites limites_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<Guardiao> guardiao_;
  std::string token_;
  std::string descricao_;  // GET /api/catalogo, made once
  std::string estilo_;     // the grid's style sheet and the page's own
  int porta_ = 0;
  int escuta_ = -1;  // the listening socket, once made
};

}  // namespace horarios::ferramentas::planear
