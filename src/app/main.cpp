#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/driver.h"

int main(int argc, char** argv) {
  horarios::Opcoes opcoes;
  // Developer switches for tests and benchmarks; users never need them.
  if (const char* m = std::getenv("HORARIOS_MOTOR"); m != nullptr && std::strcmp(m, "literal") == 0) {
    opcoes.motor = horarios::Motor::Literal;
  }
  // HORARIOS_TRABALHADORES=N: threads of the fast search (HORARIOS_LINHAS is
  // its former name, still read when the new one is not set).
  const char* t = std::getenv("HORARIOS_TRABALHADORES");
  if (t == nullptr) t = std::getenv("HORARIOS_LINHAS");
  // Read as atoi reads it (leading digits, else 0 for the default), but with
  // a value past the int range taken as its end rather than undefined; the
  // search reduces any count to the processors the process may run on.
  if (t != nullptr) {
    long long v = std::strtoll(t, nullptr, 10);
    opcoes.trabalhadores = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  }
  // HORARIOS_ESTATISTICAS=FILE: the fast search's counters into FILE.
  if (const char* e = std::getenv("HORARIOS_ESTATISTICAS"); e != nullptr && e[0] != '\0') opcoes.estatisticas = e;
  horarios::PlataformaPosix plataforma;
  return horarios::Executar(argc, argv, plataforma, opcoes);
}
