// horarios-explicar [opções] CATALOGO: see explicar.h.
#include "ferramentas/comum/programa.h"
#include "ferramentas/explicar/explicar.h"

int main(int argc, char** argv) {
  return horarios::ferramentas::Processo(argc, argv, horarios::ferramentas::explicar::Correr);
}
