// One timetable of horarios's report taken apart: the turma each discipline
// takes in it and those turmas' lessons, for programs that show or export it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/catalogo.h"

namespace horarios::ferramentas {

// The number K of "Horário K" as the user typed it (--horario K): decimal
// digits only, at least 1, at most 18 digits. Nothing when it is not such a
// number. Whether the list holds K timetables is for the caller to say.
std::optional<int64_t> LerNumeroHorario(std::string_view texto);

// The turma table index of the turma that discipline i (1..NumDisciplinas)
// takes in h.
int TurmaNoHorario(const Catalogo& cat, const Horario& h, int i);

// One lesson of a timetable, with where it comes from.
struct AulaDoHorario {
  int disciplina;  // 1..NumDisciplinas
  int turma;       // the turma table index
  int ordem;       // the lesson's place in its turma, from 1
  Aula aula;       // its day, start and end as the catalogue gives them
};

// Every lesson of every turma h takes, discipline by discipline and, within a
// turma, in catalogue order. h must come from the search's list for `cat`.
std::vector<AulaDoHorario> AulasDoHorario(const Catalogo& cat, const Horario& h);

}  // namespace horarios::ferramentas
