// horarios-calendario: timetable K of a catalogue as an iCalendar file, one
// weekly recurring event per lesson over a term, built with libical.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/preferencias.h"
#include "ferramentas/comum/programa.h"
#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::calendario {

inline constexpr std::string_view kPrograma = "horarios-calendario";

struct OpcoesCalendario {
  std::string catalogo = "-";            // the catalogue's name as given, for messages
  int64_t horario = 1;                   // K of "Horário K"
  std::string inicio, fim;               // the term's first and last day, as typed (AAAA-MM-DD)
  std::vector<std::string> sem;          // each --sem as typed: dates joined by commas
  std::string fuso = "Europe/Lisbon";    // a tz database name
  std::optional<std::string> sourceDateEpoch;  // SOURCE_DATE_EPOCH, when set and not empty
  int64_t agora = 0;                     // seconds since 1970 for DTSTAMP without it
  Codificacao codificacao = Codificacao::Utf8;  // what the user types in, for showing it back
  PedidoPreferencias preferencias;       // "Horário K" under these rules and preferences
};

// The calendar of timetable opcoes.horario of the catalogue held in `catalogo`
// (its bytes), read and searched as horarios does. Never throws a Parada: a
// catalogue on which horarios stops, a bad date, an unknown zone or a K beyond
// the list end with kEstadoEntrada, one line in `mensagens` and no output.
// Lessons that cannot be events (a day outside 1..7, a negative start, an end
// before the start, no occurrence in the term, an end past kUltimoAno) are left out
// with a warning each; that is still kEstadoOk, with the iCalendar file (UTF-8,
// CR LF) as the output.
Resultado GerarCalendario(std::string_view catalogo, const OpcoesCalendario& opcoes);

// The command line's options and --help.
const Descricao& DescricaoCalendario();

// horarios-calendario on its arguments (argument 0 left out), SOURCE_DATE_EPOCH
// and the clock from `ambiente`. Its exit status.
int Correr(std::span<const std::string> argumentos, Ambiente& ambiente);

}  // namespace horarios::ferramentas::calendario
