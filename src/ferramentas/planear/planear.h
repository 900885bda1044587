// horarios-planear CATALOGO [--regras FICHEIRO] [--porta N] [--sem-navegador]:
// the planner in the browser. The whole program apart from the process: the
// command line, the catalogue and the rules file, the server and its end on
// SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::planear {

// The standard streams and the user's encoding.
class Fluxos {
 public:
  virtual ~Fluxos() = default;
  // All of `bytes` on standard output, at once. 0 or the error number.
  virtual int EscreverSaida(std::string_view bytes) = 0;
  // `bytes` on standard error; a failure there is ignored.
  virtual void EscreverErro(std::string_view bytes) = 0;
  virtual Codificacao Cod() const = 0;
};

// Handles 1 and 2, and the locale's encoding.
class FluxosDoProcesso final : public Fluxos {
 public:
  FluxosDoProcesso() : cod_(CodificacaoDoLocal()) {}
  int EscreverSaida(std::string_view bytes) override;
  void EscreverErro(std::string_view bytes) override;
  Codificacao Cod() const override { return cod_; }

 private:
  Codificacao cod_;
};

// The --help text, UTF-8.
std::string TextoAjuda();

// Runs the planner on `argumentos` (without argument 0) until a signal ends
// it. The first line on standard output is the address to open, alone; the
// rules file is written after every change and at the end. Status 0 after a
// signal (the rules written); 2 for a catalogue horarios stops on while
// reading it; 3 for bad usage, a port in use, or a file that cannot be read
// or written. SIGINT, SIGTERM and SIGHUP must not be blocked by the caller;
// this function blocks them in the calling thread (and so in every thread
// it starts) and waits for them.
int Planear(const std::vector<std::string>& argumentos, Fluxos& fluxos);

}  // namespace horarios::ferramentas::planear
