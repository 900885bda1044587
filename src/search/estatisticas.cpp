#include "search/estatisticas.h"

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
  return s;
}

}  // namespace horarios
