/*
 * Finds, for each discipline and turma of a filtered catalogue, its number in the original. Both
 * are walked forward once, which works only if filtering keeps the order; when something has no
 * counterpart ahead, the result is nothing.
 */
#include "ferramentas/planear/correspondencia.h"

namespace horarios::ferramentas::planear {

namespace {

bool MesmaTurma(const Catalogo& a, int ta, const Catalogo& b, int tb) {
  const Turma& x = a.Turmas[ta];
  const Turma& y = b.Turmas[tb];
  // Equal lesson counts must be settled first, as the loop uses a's count to index b's lessons
  // too.
  if (!(x.Nome == y.Nome) || x.Vagas != y.Vagas || a.AulasDe(ta) != b.AulasDe(tb)) return false;
  for (int k = 0; k < a.AulasDe(ta); ++k) {
    const Aula& p = a.Aulas[x.PrimeiraAula + k];
    const Aula& q = b.Aulas[y.PrimeiraAula + k];
    if (p.Dia != q.Dia || p.Inicio != q.Inicio || p.Fim != q.Fim) return false;
  }
  return true;
}

}  // namespace

std::optional<Correspondencia> Corresponder(const Catalogo& original, const Catalogo& filtrado) {
  Correspondencia r;
  int d = 1;
  // Stepping `d` as well means no original is used twice: with A, B, C filtered to A, C, the
  // entries are 1 and 3.
  for (int f = 1; f <= filtrado.NumDisciplinas; ++f, ++d) {
    while (d <= original.NumDisciplinas && !(original.Disciplinas[d].Nome == filtrado.Disciplinas[f].Nome)) ++d;
    if (d > original.NumDisciplinas) return std::nullopt;
    r.disciplina[f] = d;
    int c = 1;
    for (int cf = 1; cf <= filtrado.TurmasDe(f); ++cf, ++c) {
      const int tf = filtrado.TurmaEscolhida(f, cf);
      while (c <= original.TurmasDe(d) && !MesmaTurma(original, original.TurmaEscolhida(d, c), filtrado, tf)) ++c;
      if (c > original.TurmasDe(d)) return std::nullopt;
      // Indexed by the turma's place in the filtered catalogue, but the value is its number within
      // the original discipline.
      r.numero[tf] = c;
    }
  }
  return r;
}

}  // namespace horarios::ferramentas::planear
