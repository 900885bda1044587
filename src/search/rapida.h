// The fast exact search: the same list, warnings and stops as the literal
// walk, found by branch and bound over precomputed clash sets.
#pragma once

#include <cstdint>

#include "model/catalogo.h"
#include "model/texto.h"
#include "search/estatisticas.h"
#include "search/fios.h"

namespace horarios {

// ProcurarHorarios: fills `lista` and writes on `consola` exactly what the
// literal walk would, in the same order, stopping with the same fatal error.
// `trabalhadores` threads search, the calling one included, but never more
// than the processors the process may run on, as `fios` tells (0: that many);
// once the list is full, the others, started through `fios`, take regions
// that can write nothing.
// When `fios` refuses a thread, the ones started (or the calling thread alone)
// do the work, with the same result. A failure inside a worker reaches the
// caller, rethrown on the calling thread once every worker has ended.
// With `estatisticas`, the search's counters are added into it, also when it
// stops; without, nothing is counted.
// With Avisos::Dispensar the turma-incoherence warnings are not wanted: none
// is written and no subtree is walked only for them, but every subtree where
// an evaluation may stop is, so the list and the stop are those of the search
// that writes them.
enum class Avisos : uint8_t { Escrever, Dispensar };
void ProcurarHorarios(const Catalogo& cat, ListaHorarios& lista, SaidaTexto& consola, int trabalhadores = 0,
                      Fios& fios = FiosDoSistema(), EstatisticasBusca* estatisticas = nullptr,
                      Avisos avisos = Avisos::Escrever);

}  // namespace horarios
