// Blank stripping for typed text, sheet cells and rule lines (blanks as the
// catalogue reader takes them: Branco, in model/texto.h).
#pragma once

#include <string_view>

#include "model/texto.h"

namespace horarios::ferramentas {

// `s` without the blanks at either end.
constexpr std::string_view SemBrancos(std::string_view s) {
  while (!s.empty() && Branco(s.front())) s.remove_prefix(1);
  while (!s.empty() && Branco(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace horarios::ferramentas
