// The findings as text for people (UTF-8; the caller converts it for the
// terminal) and as one JSON object for scripts.
#pragma once

#include <string>

#include "ferramentas/comum/json.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/achados.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::explicar {

// The explanation in Portuguese, UTF-8, lines ended by LF. Catalogue names are
// decoded as `em` says (NomeVisivel: control bytes shown as \xNN).
std::string TextoDosAchados(const Catalogo& cat, const Achados& a, NomesEm em = NomesEm::Latin1);

// One JSON object on one line and a line end (EscreverJson). Names are
// decoded as `em` says (NomeJson) and written with JSON's escapes; with
// `soAscii` every character above 7F is written as a \u escape too, so that
// the text is the same in any encoding. The terms of an index are reals with
// six decimals.
std::string JsonDosAchados(const Catalogo& cat, const Achados& a, bool soAscii, NomesEm em = NomesEm::Latin1);
// The same object, for a document that holds it (the planner's answer).
Json ObjetoDosAchados(const Catalogo& cat, const Achados& a, NomesEm em = NomesEm::Latin1);

// How numbers are spelled in the text (escrita.cpp); the text is
// escrita_texto.cpp, the JSON escrita_json.cpp. Times and durations are
// comum/dias.h's.
std::string Agrupado(uint64_t v);           // "10 000 000 000"
std::string Decimal(long double v);         // two decimals, comma, grouped: "71 428 571,43"

}  // namespace horarios::ferramentas::explicar
