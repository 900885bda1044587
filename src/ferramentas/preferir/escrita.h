// The ranking as horarios-preferir writes it: text for people (UTF-8; the
// caller converts it for the terminal) and one JSON object for scripts.
#pragma once

#include <string>
#include <string_view>

#include "ferramentas/comum/json.h"
#include "ferramentas/comum/preferencias.h"
#include "ferramentas/preferir/preferir.h"

namespace horarios::ferramentas::preferir {

// Each timetable of `p` (ranked on e.Cat() by e.criterios) as a block,
// "Horário K (Índice: N)", its criteria's values and its turmas with their
// vacancies, then the number of timetables considered ("pelo menos" before
// a count cut short). UTF-8, lines ended by LF.
std::string TextoDoRanking(const CatalogoEscolhido& e, const Preferencia& p);

// The text when nothing is left: says so, and the command that explains why.
std::string TextoSemHorarios(bool comRegras, const Convite& explicar);

// {"horarios": [{"posicao", "indice", "criterios": {CHAVE: VALOR...},
// "turmas": [{"disciplina", "turma", "numero", "vagas"}...]}...],
// "considerados": N} on one line and a line end (EscreverJson): the
// criteria's keys in canonical form and in the order they count; the turmas
// in catalogue order, "numero" the turma's place within its discipline in
// the catalogue given. A count cut short is "considerados": null with its
// lower bound under "pelo_menos", as horarios-explicar writes its counts.
std::string JsonDoRanking(const CatalogoEscolhido& e, const Preferencia& p, bool soAscii);
// The same object, for a document that holds more (the planner's answer).
Json ObjetoDoRanking(const CatalogoEscolhido& e, const Preferencia& p);

}  // namespace horarios::ferramentas::preferir
