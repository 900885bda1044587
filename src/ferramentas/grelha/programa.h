// horarios-grelha: the command line and the run, apart from the process, so
// that tests drive both in-process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::grelha {

inline constexpr std::string_view kPrograma = "horarios-grelha";
inline constexpr int64_t kPrimeirosPorOmissao = 10;

struct Opcoes {
  std::string catalogo;            // as given; "-" is standard input
  int64_t primeiros = kPrimeirosPorOmissao;
  std::optional<int64_t> horario;  // only timetable K
  std::string saida = "-";         // "-" is standard output
  bool texto = false;              // the terminal's grids, not the page
};

enum class Pedido { Executar, Ajuda, Versao, Erro };

struct LinhaDeComando {
  Pedido pedido = Pedido::Erro;
  Opcoes opcoes;
  std::string erro;  // for Pedido::Erro: what is wrong, UTF-8, no program name
};

// Parses argv with getopt_long (restarting its scan, so it may be called
// again). `cod` is how typed text is shown back in messages.
LinhaDeComando LerLinhaDeComando(int argc, char* const argv[], Codificacao cod);

// The --help text, UTF-8.
std::string TextoAjuda();

struct Resultado {
  int estado = 0;
  std::string saida;  // the page (UTF-8) or the grids (in `cod`); empty on failure
  std::string erros;  // UTF-8 lines for standard error; empty on success
};

// The whole run on the catalogue's bytes: horarios's reader and search, then
// the page or the grids. Status 0 with the output; 2, with nothing to write,
// when horarios would stop on the catalogue or timetable K is not there.
Resultado Executar(std::string_view catalogo, const Opcoes& opcoes, Codificacao cod);

}  // namespace horarios::ferramentas::grelha
