#include "search/rapida.h"

#include "search/avaliar.h"
#include "search/procura.h"

namespace horarios {

void ProcurarHorarios(const Catalogo& cat, ListaHorarios& lista, SaidaTexto& consola, int linhas) {
  (void)linhas;
  Horario atual;
  Avaliacao aval;
  ProcurarHorariosLiteral(cat, atual, aval, lista, consola);
}

}  // namespace horarios
