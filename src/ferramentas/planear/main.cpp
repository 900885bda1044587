// horarios-planear [opções] CATALOGO: see planear.h.
#include "ferramentas/comum/programa.h"
#include "ferramentas/planear/planear.h"

int main(int argc, char** argv) {
  return horarios::ferramentas::Processo(argc, argv, horarios::ferramentas::planear::Correr);
}
