/*
 * Parses a timetable number and expands one timetable into its lessons, going from each
 * discipline's choice to its turma and on to that turma's run in the lesson table.
 */
#include "ferramentas/comum/horario.h"

namespace horarios::ferramentas {

std::optional<int64_t> LerNumeroHorario(std::string_view texto) {
  // At most 18 digits keeps v below 10^18, inside int64_t, so the loop needs no overflow test.
  // Leading zeros count towards the 18.
  if (texto.empty() || texto.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1) return std::nullopt;
  return v;
}

int TurmaNoHorario(const Catalogo& cat, const Horario& h, int i) { return cat.TurmaEscolhida(i, h.Escolha[i]); }

std::vector<AulaDoHorario> AulasDoHorario(const Catalogo& cat, const Horario& h) {
  std::vector<AulaDoHorario> r;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    int t = TurmaNoHorario(cat, h, i);
    for (int k = 1; k <= cat.AulasDe(t); ++k) {
      // k counts from 1, hence the - 1: with PrimeiraAula 5, k = 2 gives entry 6.
      r.push_back({i, t, k, cat.Aulas[cat.Turmas[t].PrimeiraAula + k - 1]});
    }
  }
  return r;
}

}  // namespace horarios::ferramentas
