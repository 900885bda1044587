// The planner's API as functions from a request's body to a response, apart
// from HTTP, so that tests call them directly: the timetables for a rules
// text (exactly what horarios-preferir --json prints for the same rules), the
// calendar of one of them, and the filtered catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/catalogo.h"

namespace horarios::ferramentas::planear {

inline constexpr std::string_view kPrograma = "horarios-planear";

// The catalogue the planner serves, read once at its start.
struct Base {
  std::string bytes;         // the catalogue file as read
  std::string nomeCatalogo;  // as the user gave it, UTF-8 for messages (TextoDigitado)
  std::string nomeRegras;    // the rules file as the user gave it (or as derived), for "FICHEIRO:LINHA"
  std::unique_ptr<Catalogo> cat = std::make_unique<Catalogo>();  // read to the end
  std::optional<std::string> sourceDateEpoch;  // SOURCE_DATE_EPOCH for the calendars' DTSTAMP
};

// An answer: an HTTP status, its body and content type, and for a file to
// save, the name to suggest and the warnings that came with it.
struct Resposta {
  int estado = 200;
  std::string corpo;
  std::string tipo = "application/json";
  std::string ficheiro;  // not empty: sent as an attachment of this name (ASCII)
  std::string avisos;    // JSON array of warnings (ASCII), for a header; empty when none
};

// POST /api/horarios, body {"regras": TEXTO, "primeiros": N} (both
// optional: "" and 10). 200 with {"horarios": [...], "considerados": C}, or
// with no timetable {"horarios": [], "considerados": 0, "explicacao": E}
// where E is horarios-explicar --json's object for the filtered catalogue;
// "considerados" is null, with "considerados_pelo_menos", when counting ran
// out of time. 400 for a body that is not such an object, 422 for bad rules
// (hard rules or preferences) or a catalogue horarios stops on under them.
// Errors are {"erro": MENSAGEM}.
Resposta ResponderHorarios(const Base& base, std::string_view corpo);

// POST /api/calendario, body {"regras", "horario": K, "inicio", "fim",
// "sem": [DATAS], "fuso"}: the iCalendar file of timetable K of the ranking
// by those rules (horarios-calendario's bytes for it), with `agora` (seconds
// since 1970) as its DTSTAMP unless SOURCE_DATE_EPOCH is set. Errors as
// above.
Resposta ResponderCalendario(const Base& base, std::string_view corpo, int64_t agora);

// POST /api/catalogo-filtrado, body {"regras"}: the catalogue
// horarios-filtrar writes for those rules (Latin-1, as horarios reads it).
// 422, with its messages, when a rule is bad or empties a discipline.
Resposta ResponderCatalogoFiltrado(const Base& base, std::string_view corpo);

}  // namespace horarios::ferramentas::planear
