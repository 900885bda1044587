/*
 * Checks a number typed as an option against a range, and builds the Portuguese messages for one
 * that is malformed or that the list does not reach.
 */
#include "ferramentas/comum/escolha.h"

#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/numeros.h"
#include "model/catalogo.h"

namespace horarios::ferramentas {

std::optional<int64_t> LerNumeroOpcao(std::string_view texto, int64_t minimo, int64_t maximo) {
  // Only the lower bound is tested here; the upper one is handed to LerNatural.
  std::optional<int64_t> v = LerNatural(texto, maximo);
  if (!v || *v < minimo) return std::nullopt;
  return v;
}

std::string HorarioInvalido(std::string_view texto, Codificacao cod) {
  return fmt::format("--horario pede o número de um horário (1, 2, ...), não '{}'", TextoDigitado(texto, cod));
}

std::string HorarioInexistente(int64_t k, int numHorarios) {
  if (numHorarios <= 0) return fmt::format("o catálogo não dá nenhum horário; não há o horário {}", k);
  // The catalogue may give many more: the report keeps only the best.
  if (numHorarios >= MaxHorarios) {
    return fmt::format("o relatório do horarios guarda no máximo {} horários; não há o horário {}", MaxHorarios, k);
  }
  // Here the count is between 1 and MaxHorarios - 1, hence the singular form.
  return fmt::format("o catálogo dá só {}; não há o horário {}", Plural(numHorarios, "horário", "horários"), k);
}

}  // namespace horarios::ferramentas
