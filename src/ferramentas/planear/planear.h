// horarios-planear [opções] CATALOGO: the planner in the browser. The whole
// program apart from the process: the command line, the catalogue and the
// rules file, the server and its end on SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <span>
#include <string>

#include "ferramentas/comum/programa.h"

namespace horarios::ferramentas::planear {

// The command line's options and --help.
const Descricao& DescricaoPlanear();

// horarios-planear on its arguments (argument 0 left out), until a signal
// ends it. The first line on standard output is the address to open, alone,
// written at once; the rules file is written after every change and at the
// end. Status 0 after a signal (the rules written); 2 for a catalogue
// horarios stops on while reading it; 3 for bad usage, a port in use, or a
// file (standard output included) that cannot be read or written.
//
// The server's signals: SIGINT, SIGTERM and SIGHUP must not be blocked by
// the caller; the run blocks them in the calling thread (and so in every
// thread it starts) and waits for them in one thread of its own.
int Correr(std::span<const std::string> argumentos, Ambiente& ambiente);

}  // namespace horarios::ferramentas::planear
