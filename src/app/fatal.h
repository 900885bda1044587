// How `horarios` ends a stopped run: the fatal-error report, when one is due,
// then the end of the process with the stop's status.
#pragma once

#include <cstddef>

#include "app/plataforma.h"
#include "model/erro.h"

namespace horarios {

// The fatal-error report of `parada` ("Runtime error N at 0x" and eight hex
// digits that identify where it was raised, the same digits again on a line of
// their own, an empty line) into buf; returns its length, 0 for a handled stop.
std::size_t RelatorioFatal(const Parada& parada, char (&buf)[96]);

// Writes the report on standard output (a failure of that write is ignored:
// the status already tells) and ends the process. Never returns.
[[noreturn]] void TerminarParada(Plataforma& plataforma, const Parada& parada);

}  // namespace horarios
