// horarios-verificar: the command line around the checker and the converter,
// apart from the process, so that tests drive it in-process.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ferramentas/comum/programa.h"

namespace horarios::ferramentas::verificar {

inline constexpr std::string_view kPrograma = "horarios-verificar";

// The command line's options and --help.
const Descricao& DescricaoVerificar();

// horarios-verificar on its arguments (argument 0 left out): the findings on
// standard output, or with --converter the Latin-1 copy written and its
// changes listed. Its exit status.
int Correr(std::span<const std::string> argumentos, Ambiente& ambiente);

}  // namespace horarios::ferramentas::verificar
