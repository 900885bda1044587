// The ranked list: the best timetables, by index descending, ties in offer order.
#pragma once

#include "model/catalogo.h"
#include "model/texto.h"

namespace horarios {

// InserirHorario: offers c to the list. Indices of 0 or below are dropped; a
// full list admits only an index above its last entry's. Writes the capacity
// warning on `consola` at the offer that fills the list.
void InserirHorario(ListaHorarios& lista, const Horario& c, SaidaTexto& consola);

// The capacity warning line.
void AvisoCapacidade(SaidaTexto& consola);

}  // namespace horarios
