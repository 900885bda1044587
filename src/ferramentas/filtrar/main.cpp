// horarios-filtrar [regras] CATALOGO [-o SAIDA]: a catalogue rewritten to
// what the rules allow.
#include "ferramentas/comum/programa.h"
#include "ferramentas/filtrar/filtrar.h"

int main(int argc, char** argv) { return horarios::ferramentas::Processo(argc, argv, horarios::ferramentas::CorrerFiltrar); }
