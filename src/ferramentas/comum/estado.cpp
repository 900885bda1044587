/*
 * Builds the version line and the usage-error text as plain strings; writing them out and choosing
 * the exit status are left to the caller.
 */
#include "ferramentas/comum/estado.h"

namespace horarios::ferramentas {

std::string LinhaVersao(std::string_view programa) {
  return std::string(programa) + " (horarios) " HORARIOS_VERSAO "\n";
}

std::string ErroDeUso(std::string_view programa, std::string_view mensagem) {
  std::string r(programa);
  r += ": ";
  r += mensagem;
  r += "\nExperimente '";
  r += programa;
  r += " --help' para mais informação.\n";
  return r;
}

}  // namespace horarios::ferramentas
