// GET /api/catalogo: the catalogue as the page draws it. Every discipline
// and turma (with its "numero", its position within its discipline), its
// vacancies and lessons, and where horarios-grelha puts each lesson: the
// blocks of its grid (with their lanes) and the lessons it lists apart.
#pragma once

#include <string>
#include <string_view>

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
// the page's frame stays put from one timetable to the next. `bytes` is the
// file `cat` was read from (for the encoding warning); names are UTF-8.
std::string DescreverCatalogo(const Catalogo& cat, std::string_view bytes, std::string_view nomeCatalogo,
                              std::string_view nomeRegras);

}  // namespace horarios::ferramentas::planear
