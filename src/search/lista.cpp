/*
 * Keeps the list of timetables sorted by insertion and warns when it reaches its capacity.
 */
#include "search/lista.h"

#include "model/latin1.h"

namespace horarios {

namespace {
constexpr TextoLatin1 kAvisoCapacidade{"Aviso: Número máximo de horários ("};
}  // namespace

void AvisoCapacidade(SaidaTexto& consola) {
  consola.Escrever(kAvisoCapacidade);
  consola.Inteiro(MaxHorarios);
  consola.Escrever(") atingido");
  consola.FimLinha();
}

void InserirHorario(ListaHorarios& lista, const Horario& c, SaidaTexto& consola) {
  if (c.Indice <= 0) return;
  int p;
  if (lista.NumHorarios == MaxHorarios) {
    if (!(lista.Horarios[MaxHorarios].Indice < c.Indice)) return;
    p = MaxHorarios;
  } else {
    ++lista.NumHorarios;
    if (lista.NumHorarios == MaxHorarios) AvisoCapacidade(consola);
    p = lista.NumHorarios;
  }
  // Smaller entries move down one place, and the strict test leaves equal ones ahead: offering 70
  // to 90, 70, 50 puts the new entry third.
  while (p > 1 && lista.Horarios[p - 1].Indice < c.Indice) {
    lista.Horarios[p] = lista.Horarios[p - 1];
    --p;
  }
  lista.Horarios[p] = c;
}

}  // namespace horarios
