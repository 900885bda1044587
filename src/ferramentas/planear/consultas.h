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

#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::planear {

inline constexpr std::string_view kPrograma = "horarios-planear";

// The most timetables /api/horarios gives, and the last K of
// /api/calendario: horarios's report keeps 1000.
inline constexpr int64_t kMaxPrimeiros = MaxHorarios;

// The catalogue the planner serves, read once at its start.
struct Base {
  std::string bytes;         // the catalogue file as read
  std::string catalogo;      // its name as the user typed it, in `cod`
  std::string regras;        // the rules file's name as typed (or as derived), in `cod`, for "FICHEIRO:LINHA"
  Codificacao cod = Codificacao::Utf8;  // the terminal's
  std::string nomeCatalogo;  // `catalogo` as messages show it (TextoDigitado), UTF-8
  std::string nomeRegras;    // `regras` as messages show it
  std::unique_ptr<Catalogo> cat = std::make_unique<Catalogo>();  // read to the end
  NomesEm nomes = NomesEm::Latin1;  // how its names are shown (LerCatalogoParaMostrar)
  std::string aviso;         // the warning about its names' encoding, without the program's name; or empty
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
// optional: "" and 10, N at most kMaxPrimeiros). 200 with exactly the
// object horarios-preferir --json --primeiros N --regras FICHEIRO writes for
// that text (its own code: preferir::Classificar and ObjetoDoRanking), and
// when there is no timetable with "explicacao" too, horarios-explicar
// --json's object for the catalogue the rules leave. 400 for a body that is
// not such an object, 422 for bad rules (hard rules or preferences) or a
// catalogue horarios stops on under them, with horarios-preferir's lines
// without its name. Errors are {"erro": MENSAGEM}.
Resposta ResponderHorarios(const Base& base, std::string_view corpo);

// POST /api/calendario, body {"regras", "horario": K, "inicio", "fim",
// "sem": [DATAS], "fuso"}: the iCalendar file of timetable K under those
// rules and preferences, horarios-calendario --regras FICHEIRO's bytes for
// it (calendario::GerarCalendario), with `agora` (seconds since 1970) as its
// DTSTAMP unless SOURCE_DATE_EPOCH is set; its warnings (not what the rules
// did, nor the catalogue's encoding, which GET /api/catalogo tells) in
// Resposta::avisos. Errors as above.
Resposta ResponderCalendario(const Base& base, std::string_view corpo, int64_t agora);

// POST /api/catalogo-filtrado, body {"regras"}: the catalogue
// horarios-filtrar --regras FICHEIRO writes for those rules (Latin-1, as
// horarios reads it). 422, with its messages, when a rule or a preference is
// bad or a rule empties a discipline.
Resposta ResponderCatalogoFiltrado(const Base& base, std::string_view corpo);

}  // namespace horarios::ferramentas::planear
