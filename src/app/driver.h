// The program driver: command line, catalogue, summary, search, report.
#pragma once

#include <string>

#include "app/plataforma.h"

namespace horarios {

enum class Motor {
  Rapido,   // the exact branch-and-bound search (default)
  Literal,  // the plain odometer walk, kept as the reference
};

struct Opcoes {
  Motor motor = Motor::Rapido;
  // Threads of the fast search, the main one included; 0 = one per processor
  // the process may run on.
  int trabalhadores = 0;
  // When not empty, the fast search's counters are written into this file
  // (replaced) when the search ends, also when it stops the run. A file that
  // cannot be written is ignored: output and exit status stay the same.
  std::string estatisticas;
};

// Runs the whole program on `plataforma` and returns the exit status of a
// normal end (0). Handled and fatal errors end through plataforma.Terminar.
int Executar(int argc, const char* const* argv, Plataforma& plataforma, const Opcoes& opcoes = {});

}  // namespace horarios
