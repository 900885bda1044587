/*
 * Copies the report that RelatorioFatal formats in a stack buffer into a string.
 */
#include "support/parada_teste.h"

#include "app/fatal.h"

namespace horarios::teste {

std::string TextoDaParada(const Parada& parada) {
  char buf[96];
  return std::string(buf, RelatorioFatal(parada, buf));
}

}  // namespace horarios::teste
