/*
 * Works out why a catalogue has no timetable, or how the index of a chosen one is made up. Apurar
 * drives it: it builds the clash graph once, takes the minimal impossible sets from it twice (over
 * all turmas, then over those with vacancies), and fills one Achados. With timetables in the list
 * it counts combinations and has Decompor take apart entry k and the one after; with none it tries
 * the catalogue again without each discipline in turn. All the counts draw on the same prazo, so
 * their order decides which may end inexact.
 */
#include "ferramentas/explicar/achados.h"

#include "ferramentas/explicar/positivas.h"
#include "search/avaliar.h"
#include "search/procura.h"

namespace horarios::ferramentas::explicar {

// Compares the raw measures, not the weighted terms, and stops at the first that differs; Nenhum
// means a tie on all four.
Criterio PrimeiraDiferenca(const Decomposicao& a, const Decomposicao& b) {
  if (a.periodos != b.periodos) return Criterio::Periodos;
  if (a.aval.MediaVagas != b.aval.MediaVagas) return Criterio::Vagas;
  if (a.aval.TurmasComuns != b.aval.TurmasComuns) return Criterio::Comuns;
  if (a.aval.CargaSemanal != b.aval.CargaSemanal) return Criterio::Carga;
  return Criterio::Nenhum;
}

Decomposicao Decompor(const Catalogo& cat, const ListaHorarios& lista, int posicao) {
  return Decompor(cat, lista.Horarios[posicao], posicao);
}

Decomposicao Decompor(const Catalogo& cat, const Horario& h, int posicao) {
  Decomposicao d;
  d.posicao = posicao;
  d.horario = h;
  d.n = cat.NumDisciplinas;
  // The search evaluated this timetable already, so this cannot stop.
  Avaliar(cat, d.horario, d.aval);
  d.periodos = d.aval.Manhas + d.aval.Tardes + d.aval.Noites;
  // Escolha holds a turma's number within its discipline, so TurmaEscolhida must turn it into a
  // table index first. The break lists a discipline once however many earlier ones share the name:
  // names A, B, A, A give {3, 4}.
  for (int i = 2; i <= d.n; ++i) {
    const auto& nome = cat.Turmas[cat.TurmaEscolhida(i, d.horario.Escolha[i])].Nome;
    for (int j = 1; j < i; ++j) {
      if (cat.Turmas[cat.TurmaEscolhida(j, d.horario.Escolha[j])].Nome == nome) {
        d.repetem.push_back(i);
        break;
      }
    }
  }
  // The same terms, in the same precision and order, as the index.
  const Pesos& p = PesosIndice();
  d.parcelaVagas = TermoVagas(d.aval.MediaVagas) * p.W3;
  d.parcelaCarga = (1.0L - (static_cast<long double>(d.aval.CargaSemanal) / 10080.0L)) * p.W1;
  d.parcelaPeriodos = (1.0L - (static_cast<long double>(d.periodos) / 21.0L)) * p.W4;
  // Needs n of at least 1, since 0/0 here would make the whole sum NaN; Apurar returns before
  // decomposing when there is no discipline.
  d.parcelaComuns = (static_cast<long double>(d.aval.TurmasComuns) / static_cast<long double>(d.n)) * p.W2;
  d.soma = ((d.parcelaVagas + d.parcelaCarga) + d.parcelaPeriodos) + d.parcelaComuns;
  return d;
}

std::vector<Colisao> ColisoesEntre(const Catalogo& cat, const GrafoColisoes& g, Disciplinas ds, Mascara usaveis) {
  std::vector<Colisao> r;
  for (int a = 1; a <= g.n; ++a) {
    if (!(ds & (1u << (a - 1)))) continue;
    for (int b = a + 1; b <= g.n; ++b) {
      if (!(ds & (1u << (b - 1)))) continue;
      (g.nivel[a] & usaveis).ParaCada([&](int t) {
        (g.nivel[b] & usaveis).ParaCada([&](int u) {
          // t and u belong to different disciplines, so a missing bit in compativel can only mean
          // a clash.
          if (g.compativel[t].Tem(u)) return;
          Colisao c;
          c.disciplina = a, c.turma = t, c.outraDisciplina = b, c.outraTurma = u;
          for (int k = 0; k < cat.AulasDe(t); ++k) {
            for (int l = 0; l < cat.AulasDe(u); ++l) {
              int x = cat.Turmas[t].PrimeiraAula + k, y = cat.Turmas[u].PrimeiraAula + l;
              if (!AulasColidem(cat.Aulas[x], cat.Aulas[y])) continue;
              // Zero marks "no overlap found yet", which relies on lesson indices starting above
              // 0. Three overlapping pairs give one Colisao with the first pair and outras = 2.
              if (c.aula == 0) {
                c.aula = x, c.outraAula = y;
              } else {
                ++c.outras;
              }
            }
          }
          r.push_back(c);
        });
      });
    }
  }
  return r;
}

Achados Apurar(const Catalogo& cat, const ListaHorarios& lista, int k, Prazo& prazo) {
  Achados r;
  const GrafoColisoes g = ConstruirGrafo(cat);
  r.n = g.n;
  r.totalTurmas = g.todas.Conta();
  r.noRelatorio = lista.NumHorarios;
  const Mascara comVagas = TurmasComVagas(cat, g);
  Disciplinas comAlgumaVaga = 0;
  for (int d = 1; d <= g.n; ++d) {
    if ((g.nivel[d] & comVagas).Vazia()) {
      r.semVagas.push_back(d);
    } else {
      comAlgumaVaga = static_cast<Disciplinas>(comAlgumaVaga | (1u << (d - 1)));
    }
  }
  for (Disciplinas s : ConjuntosMinimos(g, g.TodasDisciplinas(), g.todas)) {
    r.impossiveis.push_back({s, ColisoesEntre(cat, g, s, g.todas)});
  }
  // Disciplines without vacancies are left out because each would come back as a set of one,
  // repeating semVagas.
  for (Disciplinas s : ConjuntosMinimos(g, comAlgumaVaga, comVagas)) {
    r.impossiveisComVagas.push_back({s, ColisoesEntre(cat, g, s, comVagas)});
  }
  if (g.n == 0) {  // horarios finds nothing, not the one empty choice
    r.semColisao = r.positivas = {0, true};
    return r;
  }
  if (lista.NumHorarios > 0) {
    // Both counts in one pass where the vacancies alone decide the index.
    if (PositivasPelasVagas(cat, g)) {
      Contagens c = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, comVagas, prazo);
      r.semColisao = c.todas;
      r.positivas = c.restritas;
    } else {
      r.semColisao = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, prazo);
      r.positivas = ContarPositivas(cat, g, prazo);
    }
    // A k outside the list leaves both empty; the last k leaves only seguinte empty.
    if (k >= 1 && k <= lista.NumHorarios) {
      r.horario = Decompor(cat, lista, k);
      if (k < lista.NumHorarios) r.seguinte = Decompor(cat, lista, k + 1);
    }
    return r;
  }
  r.semColisao = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, prazo);
  r.positivas = {0, true};  // every one would be in the list
  if (g.n < 2) return r;    // without its only discipline, horarios finds nothing
  for (int d = 1; d <= g.n; ++d) {
    Catalogo sem = SemDisciplina(cat, d);
    Contagem c = ContarPositivas(sem, ConstruirGrafo(sem), prazo);
    // An inexact count is a lower bound, so 0 there does not prove that removing d fails, and the
    // entry is kept.
    if (c.valor > 0 || !c.exata) r.remocoes.push_back({d, c});
  }
  return r;
}

}  // namespace horarios::ferramentas::explicar
