// The weekly grids for a terminal: box-drawing lines when the locale is
// UTF-8, ASCII lines and Latin-1 names otherwise, never wider than
// kLarguraMaxima columns, long names cut with an ellipsis and control bytes
// shown as \xNN.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::grelha {

inline constexpr int kLarguraMaxima = 100;

// One character cell of text (or the four cells of a \xNN escape, which is
// never split), as UTF-8.
struct Glifo {
  std::string utf8;
  int largura = 1;
};
using Glifos = std::vector<Glifo>;

// A catalogue name as cells for a terminal in `cod`, decoded as `em` says
// (NomeVisivel): one per character, a \xNN escape (a control byte, or a
// byte left by a cut inside a UTF-8 character) as one cell of its width, and
// for a Latin-1 terminal a character it lacks as the cells of its stand-in.
Glifos GlifosDeNome(std::string_view nome, NomesEm em = NomesEm::Latin1, Codificacao cod = Codificacao::Utf8);
// The program's own UTF-8 text as cells, one per character.
Glifos GlifosDeTexto(std::string_view utf8);

// `g` in exactly `largura` columns as UTF-8: padded with blanks when it is
// shorter, cut and ended with an ellipsis ("…" in UTF-8, "..." otherwise)
// when it is longer.
std::string Ajustar(const Glifos& g, int largura, Codificacao cod);

// Columns a UTF-8 text takes: one per character.
int Colunas(std::string_view utf8);

// Timetables `primeiro` to `ultimo` of the list (within it), each as its
// heading, turmas, statistics and grid, in the terminal's encoding `cod`,
// lines ended by LF. Evaluates as horarios's report does; the caller catches
// a Parada (there is none with a list the search made).
// Names are decoded as `em` says.
std::string GrelhasEmTexto(const Catalogo& cat, const ListaHorarios& lista, int primeiro, int ultimo,
                           Codificacao cod, NomesEm em = NomesEm::Latin1);

}  // namespace horarios::ferramentas::grelha
