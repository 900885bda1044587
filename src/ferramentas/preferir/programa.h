// horarios-preferir: the timetables ranked by a student's preferences, after
// the hard rules. The command line and the run, apart from the process, so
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
#include "ferramentas/explicar/prazo.h"
#include "ferramentas/preferir/preferir.h"

namespace horarios::ferramentas::preferir {

inline constexpr std::string_view kPrograma = "horarios-preferir";
inline constexpr int64_t kPrimeirosPorOmissao = 10;
// The most --primeiros takes: far more than anyone reads, and few enough
// that the timetables kept (about 100 bytes each, per search thread) and
// the output stay small: 10^4 on a 10^10 catalogue is under 100 MiB and a
// second with every processor searching; 10^5 was ten times both.
inline constexpr int64_t kMaxPrimeiros = 10000;

struct OpcoesPrograma {
  PedidoPreferencias pedido;      // the rules and preferences, in order
  int64_t primeiros = kPrimeirosPorOmissao;
  bool json = false;
  std::string catalogo = "-";     // as typed, for messages
  Codificacao cod = Codificacao::Utf8;  // the terminal's
};

// The ranking of the catalogue held in `bytes`: the first N timetables under
// the rules and preferences, as text in `cod` or as JSON (JsonDoRanking),
// status 0; when none is left, saying so (and, as text, the command that
// explains why), status 1; status 2 with no output and the lines that say
// why when a rule or preference is bad or horarios stops on the catalogue.
// The count of the timetables considered gives up when `prazo` runs out
// (when null, half a second after it starts) and is then a lower bound.
Resultado Executar(std::string_view bytes, const OpcoesPrograma& o, explicar::Prazo* prazo = nullptr);

// What Executar writes, before it is written: the catalogue under the rules
// and the timetables ranked, their count settled. Nothing, with *r set;
// else what Executar ends with (status 2, the lines that say why, no
// output).
struct Ranking {
  CatalogoEscolhido escolhido;
  Preferencia preferencia;
};
std::optional<Resultado> Classificar(std::string_view bytes, const OpcoesPrograma& o, explicar::Prazo* prazo,
                                     Ranking* r);

// The command line's options and --help.
const Descricao& DescricaoPreferir();

// horarios-preferir on its arguments (argument 0 left out). Its exit status.
int Correr(std::span<const std::string> argumentos, Ambiente& ambiente);

}  // namespace horarios::ferramentas::preferir
