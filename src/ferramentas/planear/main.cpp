// horarios-planear CATALOGO [--regras FICHEIRO] [--porta N] [--sem-navegador]:
// see planear.h.
#include <csignal>
#include <string>
#include <vector>

#include "ferramentas/planear/planear.h"

int main(int argc, char** argv) {
  // A closed pipe on the output is a failed write to report, not a death.
  std::signal(SIGPIPE, SIG_IGN);
  horarios::ferramentas::planear::FluxosDoProcesso fluxos;
  return horarios::ferramentas::planear::Planear(std::vector<std::string>(argv + 1, argv + argc), fluxos);
}
