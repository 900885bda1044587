/*
 * Adds up the counters of separate searches and prints the result as text. The sum works in place
 * on the left operand, and the printing reads whatever has been summed so far. Both list the
 * counters by hand, so a new one must be added to each or it is lost from the sum or missing from
 * the text.
 */
#include "search/estatisticas.h"

#include <algorithm>

namespace horarios {

EstatisticasBusca& EstatisticasBusca::operator+=(const EstatisticasBusca& o) {
  nos += o.nos;
  folhas += o.folhas;
  limites += o.limites;
  podas += o.podas;
  trabalhadores += o.trabalhadores;
  sondaNos += o.sondaNos;
  reduzidas += o.reduzidas;
  limitesInteiros += o.limitesInteiros;
  folhasInteiras += o.folhasInteiras;
  limitesPeriodos += o.limitesPeriodos;
  folhasDuplas += o.folhasDuplas;
  limitesDuplos += o.limitesDuplos;
  limitesCelulas += o.limitesCelulas;
  // A depth, not a tally: adding a search of 5 levels to one of 3 gives 5, not 8.
  niveis = std::max(niveis, o.niveis);
  // Runs over the whole array rather than up to niveis, so levels that only one side reached are
  // kept.
  for (std::size_t l = 0; l < nivel.size(); ++l) {
    nivel[l].nos += o.nivel[l].nos;
    nivel[l].folhas += o.nivel[l].folhas;
    nivel[l].limites += o.nivel[l].limites;
    nivel[l].podas += o.nivel[l].podas;
  }
  return *this;
}

std::string EstatisticasBusca::Texto() const {
  std::string s;
  auto linha = [&s](const char* nome, uint64_t valor) {
    s.append(nome).append(" ").append(std::to_string(valor)).append("\n");
  };
  // The first six in this order, as the benchmark script expects them.
  linha("nos", nos);
  linha("folhas", folhas);
  linha("limites", limites);
  linha("podas", podas);
  linha("trabalhadores", trabalhadores);
  linha("sonda_nos", sondaNos);
  linha("reduzidas", reduzidas);
  linha("limites_inteiros", limitesInteiros);
  linha("folhas_inteiras", folhasInteiras);
  linha("limites_periodos", limitesPeriodos);
  linha("folhas_duplas", folhasDuplas);
  linha("limites_duplos", limitesDuplos);
  linha("limites_celulas", limitesCelulas);
  // After the totals, so that readers of "name value" lines alone see them as before.
  for (int l = 1; l <= niveis && l <= MaxDisciplinas; ++l) {
    // The loop's second condition keeps l inside the array, whose last index is MaxDisciplinas,
    // even if niveis is larger.
    const NivelBusca& n = nivel[static_cast<std::size_t>(l)];
    s.append("nivel ").append(std::to_string(l));
    s.append(" nos ").append(std::to_string(n.nos)).append(" folhas ").append(std::to_string(n.folhas));
    s.append(" limites ").append(std::to_string(n.limites)).append(" podas ").append(std::to_string(n.podas));
    s.append("\n");
  }
  return s;
}

}  // namespace horarios
