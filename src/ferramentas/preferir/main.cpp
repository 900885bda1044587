// horarios-preferir [regras] [--preferir CRITERIO]... [--primeiros N] [--json] CATALOGO: see programa.h.
#include "ferramentas/comum/programa.h"
#include "ferramentas/preferir/programa.h"

int main(int argc, char** argv) {
  return horarios::ferramentas::Processo(argc, argv, horarios::ferramentas::preferir::Correr);
}
