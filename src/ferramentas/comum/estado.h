// What every companion program shares on its command line: the exit
// statuses, the shape of a run's result, the version line and the
// usage-error message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horarios::ferramentas {

inline constexpr int kEstadoOk = 0;        // done, nothing to report
inline constexpr int kEstadoAchados = 1;   // findings only (warnings, a rule that emptied a discipline)
inline constexpr int kEstadoEntrada = 2;   // a bad catalogue or input: an error in what was given
inline constexpr int kEstadoUso = 3;       // bad usage, or a file that cannot be read or written

// What a program's run gives, before anything is written.
struct Resultado {
  int estado = kEstadoOk;
  std::optional<std::string> saida;  // the output, in its final encoding; none: nothing is written
  std::string mensagens;             // UTF-8 lines for standard error: warnings, a summary, errors
};

// The line every --version prints: "horarios-xxx (horarios) 1.2.3" and a line end.
std::string LinhaVersao(std::string_view programa);

// A usage error for standard error: "horarios-xxx: MENSAGEM" and a line
// pointing to --help, both ended by a line end. UTF-8, like every message the
// programs build; ParaTerminal converts it on the way out.
std::string ErroDeUso(std::string_view programa, std::string_view mensagem);

}  // namespace horarios::ferramentas
