// GET /api/catalogo: the catalogue as the page draws it. Every discipline
// and turma (with its "numero", its position within its discipline), its
// vacancies and lessons, and where horarios-grelha puts each lesson: the
// blocks of its grid (with their lanes) and the lessons it lists apart.
#pragma once

#include <string>
#include <string_view>

#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::planear {

// The JSON object, on one line:
//   {"catalogo": NOME, "regras": FICHEIRO,
//    "disciplinas": [{"nome", "numero", "turmas": [{"nome", "numero",
//        "vagas", "aulas": [{"dia", "inicio", "fim"}],
//        "blocos": [{"dia", "inicio", "fim", "faixa", "faixas"}],
//        "fora": [{"dia", "inicio", "fim", "motivos"}]}]}],
//    "grelha": {"dias": [...], "inicio", "fim", "passo"},
//    "avisos": [TEXTO...]}
// Times in minutes since midnight; "grelha" spans every block of every
// turma (days with a block, rounded out to the grid's half hours), so that
// the page's frame stays put from one timetable to the next. Names are
// decoded as `nomes` says (UTF-8); "avisos" holds `aviso`, the warning about
// their encoding ("aviso: ..." without the program's name), when there is
// one.
std::string DescreverCatalogo(const Catalogo& cat, NomesEm nomes, std::string_view aviso, std::string_view nomeCatalogo,
                              std::string_view nomeRegras);

}  // namespace horarios::ferramentas::planear
