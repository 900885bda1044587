/*
 * Formats the version line and the usage-error text.
 */
#include "ferramentas/comum/estado.h"

#include <fmt/format.h>

namespace horarios::ferramentas {

// HORARIOS_VERSAO joins the format string itself, so it must be a literal without braces.
std::string LinhaVersao(std::string_view programa) { return fmt::format("{} (horarios) " HORARIOS_VERSAO "\n", programa); }

std::string ErroDeUso(std::string_view programa, std::string_view mensagem) {
  return fmt::format("{0}: {1}\nExperimente '{0} --help' para mais informação.\n", programa, mensagem);
}

}  // namespace horarios::ferramentas
