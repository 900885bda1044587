// horarios-filtrar: a catalogue rewritten so that horarios sees only what the
// rules allow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/filtrar/regras.h"

namespace horarios::ferramentas {

inline constexpr std::string_view kProgramaFiltrar = "horarios-filtrar";

struct PedidoFiltrar {
  std::vector<TextoRegra> regras;         // in the order given
  std::vector<std::string> errosRegras;   // lines of rules files that are no rule (UTF-8)
  bool forcar = false;                    // write even when a rule empties a discipline
  std::string nomeCatalogo;               // as given, for messages
  Codificacao cod = Codificacao::Utf8;    // the terminal's: how the rules were typed
};

struct ResultadoFiltrar {
  int estado = kEstadoOk;
  bool escrever = false;  // whether `catalogo` is the output; nothing is written otherwise
  std::string catalogo;   // the catalogue text (Latin-1 names as read)
  std::string mensagens;  // UTF-8 lines for standard error: warnings, the summary, errors
};

// Applies the rules to the catalogue held in `bytes`, read as horarios reads
// it, one rule after another, each taking out turmas (or, retirar, whole
// disciplines) from what the earlier ones left. Status 2 with nothing to write
// when a rule is bad (all bad rules are told) or horarios stops while reading
// the catalogue; status 1 with nothing to write when the rules leave a
// discipline with no turma, unless `forcar`; else status 0 and the catalogue.
ResultadoFiltrar Filtrar(std::string_view bytes, const PedidoFiltrar& pedido);

}  // namespace horarios::ferramentas
