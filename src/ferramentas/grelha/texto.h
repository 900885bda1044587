// The weekly grids for a terminal: box-drawing lines when the locale is
// UTF-8, ASCII lines and Latin-1 names otherwise, within a given width,
// names cut with an ellipsis rather than lines left to wrap, and control
// bytes shown as \xNN.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/terminal.h"
#include "ferramentas/comum/comando.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::grelha {

// The widths the grids are laid out in. Below kLarguraMinima the headings
// and statistics could not fit at all: a narrower terminal gets lines of
// kLarguraMinima columns, which it wraps.
inline constexpr int kLarguraMinima = 40;
inline constexpr int kLarguraMaxima = 1000;
inline constexpr int kLarguraPorOmissao = 80;
// The narrowest day column: its bar and five columns of label ("Cálc…",
// "08:00"). A week whose columns would be narrower is listed day by day.
inline constexpr int kCelulaMinima = 6;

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
// shorter, cut and ended with an ellipsis when it is longer ("…" in UTF-8;
// otherwise "...", or "." in fields narrower than kReticenciasInteiras); a
// cell is never split (a two-column one that does not fit leaves a blank).
inline constexpr int kReticenciasInteiras = 10;
std::string Ajustar(const Glifos& g, int largura, Codificacao cod);

// Columns a UTF-8 text takes: one per character.
int Colunas(std::string_view utf8);

// The width to lay the grids out in: `opcao` (--largura) when given; else
// the width of standard output when it is a terminal (`terminal`); else
// the variable COLUMNS (`colunas`) when it holds a whole number; else
// kLarguraPorOmissao. Kept within kLarguraMinima..kLarguraMaxima.
int LarguraDoTexto(std::optional<int64_t> opcao, std::optional<int> terminal, const std::optional<std::string>& colunas);

// The columns a grid of `dias` day columns needs at the least.
constexpr int LarguraMinimaDaGrelha(int dias) { return 7 + dias * (kCelulaMinima + 1); }

// What the terminal shows: timetables `primeiro` to `ultimo` of the list
// (within it; none when ultimo < primeiro), within `largura` columns
// (kLarguraMinima..kLarguraMaxima), and, when the list is empty, what to run
// to learn why.
struct Quadro {
  int primeiro = 1;
  int ultimo = 0;
  int largura = kLarguraPorOmissao;
  Convite explicar;
  NomesEm nomes = NomesEm::Latin1;  // how the catalogue's names are decoded
};

// Each timetable as its heading, turmas, statistics and grid (or, when the
// grid does not fit, its lessons day by day), in the terminal's encoding
// `cod`, lines ended by LF, none wider than `quadro.largura` but the
// horarios-explicar command, which is never cut. Evaluates as horarios's
// report does; the caller catches a Parada (there is none with a list the
// search made).
std::string GrelhasEmTexto(const Catalogo& cat, const ListaHorarios& lista, const Quadro& quadro, Codificacao cod);

}  // namespace horarios::ferramentas::grelha
