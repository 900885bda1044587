// horarios-importar TABELA.csv [-o CATALOGO]: a catalogue from a spreadsheet.
#include "ferramentas/comum/programa.h"
#include "ferramentas/importar/importar.h"

int main(int argc, char** argv) {
  return horarios::ferramentas::Processo(argc, argv, horarios::ferramentas::importar::Correr);
}
