// The report: the catalogue summary and one block per kept timetable.
#pragma once

#include <cstdint>

#include "model/catalogo.h"
#include "model/texto.h"

namespace horarios {

// Writes a minute count as hours and minutes (" 9h  5min", "-1h -30min"), as
// one write operation without a line end.
void EscreverTempo(SaidaTexto& saida, int32_t minutos);

// Writes the catalogue summary: the discipline count, one line per discipline
// and an empty line.
void EscreverCabecalho(SaidaTexto& saida, const Catalogo& cat);

// Writes one block per entry of `lista`, each from a fresh evaluation into
// `atual` and `aval`.
void EscreverRelatorio(SaidaTexto& saida, const Catalogo& cat, const ListaHorarios& lista, Horario& atual,
                       Avaliacao& aval);

}  // namespace horarios
