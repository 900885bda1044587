#include <cstdlib>
#include <cstring>

#include "app/driver.h"

int main(int argc, char** argv) {
  horarios::Opcoes opcoes;
  // Developer switches for tests and benchmarks; users never need them.
  if (const char* m = std::getenv("HORARIOS_MOTOR"); m != nullptr && std::strcmp(m, "literal") == 0) {
    opcoes.motor = horarios::Motor::Literal;
  }
  if (const char* l = std::getenv("HORARIOS_LINHAS"); l != nullptr) opcoes.linhas = std::atoi(l);
  horarios::PlataformaPosix plataforma;
  return horarios::Executar(argc, argv, plataforma, opcoes);
}
