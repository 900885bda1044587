// The weekly grids as one self-contained HTML5 page (UTF-8, inline CSS only,
// nothing fetched, no script), one section per timetable.
#pragma once

#include <string>
#include <string_view>

#include "ferramentas/comum/terminal.h"
#include "ferramentas/comum/comando.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::grelha {

// The policy the page carries: no script runs, nothing loads, only its own
// inline styles apply.
inline constexpr std::string_view kPoliticaSeguranca = "default-src 'none'; style-src 'unsafe-inline'";

// Appends `utf8` to `saida` escaped for HTML text and quoted attribute values:
// & < > " ' become entities; every other byte is kept.
void AnexarEscapado(std::string& saida, std::string_view utf8);
std::string EscaparHtml(std::string_view utf8);

// The page's style sheet (what its <style> holds): the grid, its lessons and
// one colour per discipline (classes c1 to c10), for other pages that draw
// the same grid with the same markup. Never changes while the program runs.
std::string_view EstiloGrelha();

// What the page shows: timetables `primeiro` to `ultimo` of the list (from 1,
// within it; none when ultimo < primeiro), the catalogue's name as the user
// gave it, UTF-8, for the title, and, for an empty list, what to run to
// learn why.
struct Pagina {
  int primeiro = 1;
  int ultimo = 0;
  std::string catalogo;
  Convite explicar;
  NomesEm nomes = NomesEm::Latin1;  // how the catalogue's names are decoded
};

// The sentence under the page's heading that says what the index means,
// UTF-8 plain text.
inline constexpr std::string_view kFraseIndice =
    "Índice: o número que ordena os horários, maior primeiro; ganham sempre os que ocupam menos manhãs, "
    "tardes e noites (8h–14h, 14h–21h, 21h–24h) e, entre esses, contam as vagas das turmas, as turmas com o "
    "nome de outra já escolhida (o mesmo turno em várias disciplinas) e, por fim, a carga semanal, intervalos "
    "incluídos.";

// The whole page. Each timetable is evaluated again as horarios's report
// does, so a stop it could raise (Parada) is the caller's to catch; with a
// list the search made there is none.
std::string PaginaHtml(const Catalogo& cat, const ListaHorarios& lista, const Pagina& pagina);

}  // namespace horarios::ferramentas::grelha
