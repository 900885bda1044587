// The combination search.
#pragma once

#include "model/catalogo.h"
#include "model/texto.h"

namespace horarios {

// Clash of two lessons: same day and strictly overlapping times.
inline bool AulasColidem(const Aula& a, const Aula& b) {
  return a.Dia == b.Dia && a.Inicio < b.Fim && a.Fim > b.Inicio;
}

// Whether any lesson of turma t clashes with any lesson of turma u.
bool TurmasColidem(const Catalogo& cat, int t, int u);

// The turma-incoherence warning for turma t at level l against level j.
void AvisoIncoerencia(const Catalogo& cat, SaidaTexto& consola, int t, int l, int j);

// The literal odometer walk: every clash-free combination in lexicographic
// order is evaluated and offered to `lista`; incoherence warnings go to
// `consola`. `atual.Escolha` must be 0 for levels 1..NumDisciplinas and is 0
// again on return. A discipline with a negative turma count holds no turmas.
void ProcurarHorariosLiteral(const Catalogo& cat, Horario& atual, Avaliacao& aval, ListaHorarios& lista,
                             SaidaTexto& consola);

}  // namespace horarios
