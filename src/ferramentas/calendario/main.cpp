// horarios-calendario CATALOGO --inicio DATA --fim DATA [opções]: timetable K
// as an iCalendar file.
#include "ferramentas/calendario/calendario.h"
#include "ferramentas/comum/programa.h"

int main(int argc, char** argv) {
  return horarios::ferramentas::Processo(argc, argv, horarios::ferramentas::calendario::Correr);
}
