// horarios-grelha: weekly grids of the timetables horarios finds, as an HTML
// page or in the terminal.
#include "ferramentas/comum/programa.h"
#include "ferramentas/grelha/programa.h"

int main(int argc, char** argv) {
  return horarios::ferramentas::Processo(argc, argv, horarios::ferramentas::grelha::Correr);
}
