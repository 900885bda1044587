// The planner's page (HTML, CSS, JavaScript, icon), built into the program
// from the files under pagina/ so that it works offline and fetches nothing.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace horarios::ferramentas::planear {

struct Recurso {
  std::string_view nome;      // the file's name under pagina/ ("planear.js")
  std::string_view conteudo;  // its bytes
};

// Every file of the page, in the order the build lists them.
std::span<const Recurso> Recursos();

// The file named `nome`, or nothing.
inline std::optional<std::string_view> ProcurarRecurso(std::string_view nome) {
  for (const Recurso& r : Recursos()) {
    if (r.nome == nome) return r.conteudo;
  }
  return std::nullopt;
}

}  // namespace horarios::ferramentas::planear
