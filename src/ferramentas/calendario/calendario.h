// horarios-calendario: timetable K of a catalogue as an iCalendar file, one
// weekly recurring event per lesson over a term, built with libical.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::calendario {

inline constexpr const char* kPrograma = "horarios-calendario";

struct OpcoesCalendario {
  std::string catalogo = "-";            // the catalogue's name as given, for messages
  int64_t horario = 1;                   // K of "Horário K"
  std::string inicio, fim;               // the term's first and last day, as typed (AAAA-MM-DD)
  std::vector<std::string> sem;          // each --sem as typed: dates joined by commas
  std::string fuso = "Europe/Lisbon";    // a tz database name
  std::optional<std::string> sourceDateEpoch;  // SOURCE_DATE_EPOCH, when set and not empty
  int64_t agora = 0;                     // seconds since 1970 for DTSTAMP without it
  Codificacao codificacao = Codificacao::Utf8;  // what the user types in, for showing it back
};

struct ResultadoCalendario {
  int estado = 0;          // kEstadoOk, or kEstadoEntrada with one error line in `mensagens`
  std::string ics;         // the iCalendar file (UTF-8, CR LF) when estado is kEstadoOk
  std::string mensagens;   // UTF-8 lines for standard error: warnings, or the error
  int eventos = 0;         // events written
};

// The calendar of timetable opcoes.horario of the catalogue held in `catalogo`
// (its bytes), read and searched as horarios does. Never throws a Parada: a
// catalogue on which horarios stops, a bad date, an unknown zone or a K beyond
// the list end with kEstadoEntrada, one line in `mensagens` and no `ics`.
// Lessons that cannot be events (a day outside 1..7, a negative start, an end
// before the start, no occurrence in the term, an end past kUltimoAno) are left out
// with a warning each; that is still kEstadoOk.
ResultadoCalendario GerarCalendario(std::string_view catalogo, const OpcoesCalendario& opcoes);

// The command line, read with getopt_long (which may reorder argv).
struct LinhaDeComando {
  int estado = -1;           // 0 or more: end now with this status
  std::string saida;         // for standard output (--help, --version)
  std::string erro;          // for standard error, UTF-8 (a usage error)
  OpcoesCalendario opcoes;   // when estado is -1; `agora` and `sourceDateEpoch` left for the caller
  std::string destino = "-"; // -o: the file to write, "-" for standard output
};
// `cod` is the encoding the user types in, for showing typed text back.
LinhaDeComando LerLinhaDeComando(int argc, char** argv, Codificacao cod = Codificacao::Utf8);

// The --help text (UTF-8).
std::string Ajuda();

}  // namespace horarios::ferramentas::calendario
