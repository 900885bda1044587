/*
 * Takes `um` only when n is exactly 1, `varios` otherwise.
 */
#include "ferramentas/comum/frases.h"

namespace horarios::ferramentas {

std::string Plural(int64_t n, std::string_view um, std::string_view varios) {
  return fmt::format("{} {}", n, n == 1 ? um : varios);
}

}  // namespace horarios::ferramentas
