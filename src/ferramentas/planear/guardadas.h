// The planner's state: the rules file (hard rules and preferences, the
// format of horarios-filtrar and horarios-preferir, UTF-8), kept in memory
// with a version and written whole, atomically, after every change.
//
// The version tells one view of the rules from another: a change based on an
// older version than the current one is refused (HTTP 409), so two tabs, or
// an edit of the file by hand while the planner runs, never lose a change
// silently. The file is looked at before every read and write of the state:
// when it holds something else than what the planner last read or wrote
// there, someone edited it, and that is the current state, under a new
// version.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::planear {

// The rules file beside a catalogue: its name with the extension (the last
// ".x" of its last component, not a leading dot) replaced by ".regras", or
// ".regras" added when it has none ("c.txt" -> "c.regras", "dados/c" ->
// "dados/c.regras"). Nothing for "-" (standard input).
std::optional<std::string> RegrasAoLado(std::string_view catalogo);

// The text of a rules file as the planner holds it: UTF-8 as it is; any
// other bytes read as Latin-1, each as its character (*convertido true).
std::string TextoDasRegras(std::string_view bytes, bool* convertido);

struct EstadoRegras {
  std::string texto;
  uint64_t versao = 0;
};

// What went wrong with the rules file: the read of a file that is there but
// cannot be read, or the write (with its step); nothing when both are 0.
struct FalhaRegras {
  int leitura = 0;  // the read's error number
  Escrita escrita;  // the write's
  explicit operator bool() const { return leitura != 0 || escrita.erro != 0; }
};

// The line that tells `falha` of the file `caminho`, as every companion tells
// a file it cannot read or write (FalhaDeFicheiro): "PROGRAMA: não foi
// possível ler 'X': RAZÃO", or the write's step. UTF-8, ended by a line end.
std::string TextoDaFalha(std::string_view programa, std::string_view caminho, const FalhaRegras& falha,
                         Codificacao cod);

class RegrasGuardadas {
 public:
  // The file `caminho`, read and written through `sistema`, which must
  // outlive this object.
  RegrasGuardadas(Sistema& sistema, std::string caminho) : sistema_(sistema), caminho_(std::move(caminho)) {}

  // Reads the file (a missing file is no rules) and writes it back, so that
  // a file the planner cannot write is found at once. What failed, if
  // anything. *convertido as TextoDasRegras says.
  FalhaRegras Abrir(bool* convertido);

  // The current rules and version.
  EstadoRegras Atual();

  enum class Resultado { Gravado, Conflito, FalhaDeEscrita };
  struct Gravacao {
    Resultado resultado;
    EstadoRegras estado;  // after the change (Gravado, FalhaDeEscrita) or the current one (Conflito)
    FalhaRegras falha;    // FalhaDeEscrita: what failed
  };
  // Makes `texto` the rules, when `versao` is the current version, and
  // writes the file. On a failed write the change still stands in memory,
  // under a new version, and is written again at the next change or at the
  // end (Terminar). A file that is there but cannot be read is not written
  // over: FalhaDeEscrita with the read's error, nothing changed.
  Gravacao Gravar(std::string_view texto, uint64_t versao);

  // Writes the current rules to the file, always (after taking in an edit
  // made by hand). What failed, if anything (the write, or reading a file
  // that is there, which is then left as it is).
  FalhaRegras Terminar();

  const std::string& Caminho() const { return caminho_; }

 private:
  int Sincronizar();         // with mutex_ held: 0, or the error number of a read that failed
  FalhaRegras Escrever();    // with mutex_ held

  Sistema& sistema_;
  std::mutex mutex_;
  std::string caminho_;
  std::string texto_;
  uint64_t versao_ = 1;
  std::optional<std::string> disco_;  // what the file held when last read or written
};

}  // namespace horarios::ferramentas::planear
