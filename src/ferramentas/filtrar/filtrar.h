// horarios-filtrar: a catalogue rewritten so that horarios sees only what the
// rules allow.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/programa.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/filtrar/regras.h"
#include "ferramentas/filtrar/reescrita.h"

namespace horarios::ferramentas {

inline constexpr std::string_view kProgramaFiltrar = "horarios-filtrar";

struct PedidoFiltrar {
  std::vector<TextoRegra> regras;                // in the order given
  std::vector<TextoPreferencia> preferencias;    // the "preferir" lines of rules files, in order
  std::vector<std::string> errosRegras;          // lines of rules files that are neither (UTF-8)
  bool forcar = false;                           // write even when a rule empties a discipline
  std::string nomeCatalogo;                      // as given, for messages
  Codificacao cod = Codificacao::Utf8;           // the terminal's: how names of files were typed
};

// Applies the rules to the catalogue held in `bytes`, read as horarios reads
// it, one rule after another, each taking out turmas (or, retirar, whole
// disciplines) from what the earlier ones left; distinguir-turmas, wherever
// it stands, writes every turma kept under a name that starts with its
// discipline's code (NomesDistintos), so that no two disciplines share a
// turma name. The preferences filter nothing: each is checked as the
// preference engine reads it (and a soft pin's names found in the
// catalogue), and told as set aside. Status 2 with nothing to write when a
// rule or a preference is bad (all bad ones are told) or horarios stops while
// reading the catalogue; status 1 with nothing to write when the rules leave
// a discipline with no turma, unless `forcar`; else status 0 and the
// catalogue as the output, its names the bytes horarios reads, in the
// file's own encoding (EscreverCatalogo). The messages are UTF-8
// lines: warnings, the summary, errors. When `mantido` is given and the
// catalogue is written, *mantido is what of the catalogue read it keeps,
// and the names it gives the turmas (EscreverCatalogo writes the kept
// disciplines and turmas in their order): so that a caller finds each of
// them in the catalogue given by its place, whatever its name.
Resultado Filtrar(std::string_view bytes, const PedidoFiltrar& pedido, Selecao* mantido = nullptr);

// The command line's options and --help.
const Descricao& DescricaoFiltrar();

// horarios-filtrar on its arguments (argument 0 left out). Its exit status.
int CorrerFiltrar(std::span<const std::string> argumentos, Ambiente& ambiente);

}  // namespace horarios::ferramentas
