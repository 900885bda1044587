// How many clash-free combinations horarios would score with a positive
// index, the ones that can reach its report, counted without evaluating
// each where the catalogue allows it.
#pragma once

#include "ferramentas/explicar/colisoes.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::explicar {

// The clash-free combinations of `cat` (whose graph is `g`) whose index is
// positive and whose evaluation does not stop. When every vacancy is 0 or
// more and no weekly load can reach 100000 minutes, that is exactly the
// combinations of turmas with vacancies, counted over the clash graph.
// Otherwise the combinations are walked and scored, within `prazo`; what is
// certain without scoring (all vacancies of one sign) is counted first, so a
// walk cut short still gives a useful lower bound.
Contagem ContarPositivas(const Catalogo& cat, const GrafoColisoes& g, Prazo& prazo);

// Whether the combinations of positive index are exactly the clash-free ones
// of turmas with vacancies: every vacancy is 0 or more and no weekly load can
// reach 100000 minutes.
bool PositivasPelasVagas(const Catalogo& cat, const GrafoColisoes& g);

// The turmas with more than 0 vacancies.
Mascara TurmasComVagas(const Catalogo& cat, const GrafoColisoes& g);

// `cat` without discipline d (1..NumDisciplinas), as the reader would have
// stored it had the discipline not been there.
Catalogo SemDisciplina(const Catalogo& cat, int d);

}  // namespace horarios::ferramentas::explicar
