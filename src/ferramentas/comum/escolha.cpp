#include "ferramentas/comum/escolha.h"

#include "model/catalogo.h"

namespace horarios::ferramentas {

std::optional<int64_t> LerNumeroOpcao(std::string_view texto, int64_t minimo, int64_t maximo) {
  if (texto.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    // Beyond the maximum it can only grow: stop before it could overflow.
    if (v > (maximo - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  if (v < minimo || v > maximo) return std::nullopt;
  return v;
}

std::string HorarioInvalido(std::string_view texto, Codificacao cod) {
  std::string r = "--horario pede o número de um horário (1, 2, ...), não '";
  r += TextoDigitado(texto, cod);
  r += "'";
  return r;
}

std::string HorarioInexistente(int64_t k, int numHorarios) {
  std::string r;
  if (numHorarios <= 0) {
    r = "o catálogo não dá nenhum horário";
  } else if (numHorarios >= MaxHorarios) {
    // The catalogue may give many more: the report keeps only the best.
    r = "o relatório do horarios guarda no máximo ";
    r += std::to_string(MaxHorarios);
    r += " horários";
  } else {
    r = "o catálogo dá só ";
    r += std::to_string(numHorarios);
    r += numHorarios == 1 ? " horário" : " horários";
  }
  r += "; não há o horário ";
  r += std::to_string(k);
  return r;
}

}  // namespace horarios::ferramentas
