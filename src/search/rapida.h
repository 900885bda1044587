// The fast exact search: the same list, warnings and stops as the literal
// walk, found by branch and bound over precomputed clash sets.
#pragma once

#include "model/catalogo.h"
#include "model/texto.h"

namespace horarios {

// ProcurarHorarios: fills `lista` and writes on `consola` exactly what the
// literal walk would, in the same order, stopping with the same fatal error.
// `linhas` worker threads (0 = one per core) search regions that can write
// nothing.
void ProcurarHorarios(const Catalogo& cat, ListaHorarios& lista, SaidaTexto& consola, int linhas = 0);

}  // namespace horarios
