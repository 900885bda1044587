// The pointer to horarios-explicar that an empty result carries: the exact
// command to type, quoted for the shell.
#pragma once

#include <string>
#include <string_view>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas {

// One argument as a shell reads it back byte for byte, as UTF-8 text in the
// terminal's encoding `cod` (ParaTerminal gives the bytes back):
//   - as it is when it is all letters, digits and _ @ % + = : , . / -;
//   - else between single quotes, each ' written '\'' (POSIX sh);
//   - else, when it holds a byte no text can carry (a control character,
//     or one that is not valid in `cod`), as $'...' with \xNN for those
//     bytes and \\ and \' for the two that need it (bash, zsh, ksh and
//     POSIX.1-2024 shells read it).
// Cannot fail.
std::string ArgumentoDeShell(std::string_view bytes, Codificacao cod);

// What to run to learn why catalogue `caminho` (as typed; "-" is standard
// input) gives no timetable: the sentence before the command and the
// command itself, both UTF-8.
struct Convite {
  std::string antes;    // "Para ver porquê:"
  std::string comando;  // "horarios-explicar cat.txt"
};
Convite ConviteExplicar(std::string_view caminho, Codificacao cod);

}  // namespace horarios::ferramentas
