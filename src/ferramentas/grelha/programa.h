// horarios-grelha: the command line and the run, apart from the process, so
// that tests drive both in-process.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/preferencias.h"
#include "ferramentas/comum/programa.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/grelha/texto.h"

namespace horarios::ferramentas::grelha {

inline constexpr std::string_view kPrograma = "horarios-grelha";
inline constexpr int64_t kPrimeirosPorOmissao = 10;

struct Opcoes {
  std::string catalogo;            // as given; "-" is standard input
  int64_t primeiros = kPrimeirosPorOmissao;
  std::optional<int64_t> horario;  // only timetable K
  std::string saida = "-";         // "-" is standard output
  bool texto = false;              // the terminal's grids, not the page
  int largura = kLarguraPorOmissao;  // the grids' width in columns (LarguraDoTexto)
  PedidoPreferencias preferencias;  // "Horário K" under these rules and preferences
};

// The command line's options and --help.
const Descricao& DescricaoGrelha();

// horarios-grelha on its arguments (argument 0 left out): the catalogue read,
// the page or the grids written. Its exit status.
int Correr(std::span<const std::string> argumentos, Ambiente& ambiente);

// The whole run on the catalogue's bytes: horarios's reader and search, then
// the page (UTF-8) or the grids (in `cod`) as the output, names decoded as
// the catalogue's file says (LerCatalogoParaMostrar, whose warning comes
// first). Status 0 with the output; 2, with no output and one line (after
// that warning), when horarios would stop on the catalogue or timetable K is
// not there.
Resultado Executar(std::string_view catalogo, const Opcoes& opcoes, Codificacao cod);

}  // namespace horarios::ferramentas::grelha
