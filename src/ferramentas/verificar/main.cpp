// horarios-verificar: checks a catalogue the way horarios reads it, or writes
// a Latin-1 copy of it with --converter.
#include "ferramentas/comum/programa.h"
#include "ferramentas/verificar/programa.h"

int main(int argc, char** argv) {
  return horarios::ferramentas::Processo(argc, argv, horarios::ferramentas::verificar::Correr);
}
