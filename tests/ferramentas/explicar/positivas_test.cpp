// The count of combinations of positive index against scoring every
// combination, and a catalogue without one discipline against reading it so.
#include "ferramentas/explicar/positivas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ferramentas/comum/silencioso.h"
#include "gerador_teste.h"
#include "search/avaliar.h"

namespace horarios::ferramentas::explicar {
namespace {

using teste::Forma;

// Gives the reference count: each combination is evaluated by itself, and it counts when its index
// is strictly above 0. One whose evaluation throws Parada counts as not positive, because the
// throw skips the increment and the walk goes on.
uint64_t PositivasForcaBruta(const Catalogo& cat) {
  uint64_t n = 0;
  // Without disciplines the answer is 0, not 1 for the empty combination. The test also has to
  // come before the shift below, which is undefined for a negative count.
  if (cat.NumDisciplinas <= 0) return 0;
  // The mask has one bit per discipline, so 3 disciplines give 0b111, and the predicate turns no
  // turma away.
  teste::CadaEscolha(cat, (1u << cat.NumDisciplinas) - 1, [](int) { return true; }, [&](const Horario& escolha) {
    // The callback gets a const timetable, while Avaliar writes the index into the one it is
    // given, hence the copy.
    Horario h = escolha;
    Avaliacao a;
    try {
      Avaliar(cat, h, a);
      if (h.Indice > 0) ++n;
    } catch (const Parada&) {
    }
  });
  return n;
}

TEST(ContarPositivas, IgualAAvaliarTodas) {
  const Forma formas[] = {
      {4, 1, 4, 2, 2, 6, {0, 5, 12, 30}},                 // full turmas: counted over the graph
      {5, 2, 4, 2, 3, 8, {-7, -2, 0, 2, 5}},              // both signs: walked
      {4, 2, 5, 2, 3, 6, {-4, 4, -1, 1}},                 // opposite reciprocals that cancel
      {2, 2, 4, 1, 3, 6, {5, -5, 3}},                     // or leave a residue whose mean does not fit
      {4, 1, 4, 2, 2, 6, {0, 3, 9}, false, true},         // loads that can make an index negative
      {4, 1, 4, 2, 2, 6, {-3, 0, 3, 9}, true, true},
  };
  // Sums the counts over all 90 catalogues (6 shapes by 15 seeds). Without the check at the end,
  // the test could pass on catalogues where both sides merely agree on 0.
  uint64_t algumas = 0;
  for (const Forma& f : formas) {
    for (uint64_t semente = 1; semente <= 15; ++semente) {
      Catalogo cat = teste::Gerar(f, semente);
      GrafoColisoes g = ConstruirGrafo(cat);
      SemPrazo sem;
      Contagem c = ContarPositivas(cat, g, sem);
      SCOPED_TRACE(testing::Message() << "vagas de " << f.vagas.front() << ", semente " << semente);
      EXPECT_TRUE(c.exata);
      EXPECT_EQ(c.valor, PositivasForcaBruta(cat));
      algumas += c.valor;
    }
  }
  EXPECT_GT(algumas, 100u);
}

TEST(ContarPositivas, QuandoAsVagasDecidem) {
  SemPrazo sem;
  Catalogo boas = teste::Gerar({4, 1, 4, 2, 2, 6, {0, 5}}, 3);
  EXPECT_TRUE(PositivasPelasVagas(boas, ConstruirGrafo(boas)));
  Catalogo negativas = teste::Gerar({4, 2, 4, 2, 2, 6, {-5}}, 3);
  EXPECT_FALSE(PositivasPelasVagas(negativas, ConstruirGrafo(negativas)));
  // Every day from 8:00 for 200000 minutes, one vacancy: all 21 periods, a
  // vacancy term of 0, and a load that takes the index below 0.
  horarios::teste::Montador m;
  m.Disciplina("A").Turma("T", 1);
  // Minute 480 is 8:00, so each lesson ends at minute 200480.
  for (int dia = 1; dia <= 7; ++dia) m.AulaMinutos(dia, 480, 480 + 200000);
  Catalogo longa = m.Pronto();
  EXPECT_FALSE(PositivasPelasVagas(longa, ConstruirGrafo(longa)));
  Contagem c = ContarPositivas(longa, ConstruirGrafo(longa), sem);
  EXPECT_EQ(c.valor, PositivasForcaBruta(longa));
  // The literal 0 pins the result itself; the line above would also hold if both counts were wrong
  // in the same way.
  EXPECT_EQ(c.valor, 0u);
}

// A count cut short may only miss combinations, never invent them: whatever the budget, the value
// stays at or below the full count, and a result marked exact has to equal it.
TEST(ContarPositivas, SemTempoDaUmMinorante) {
  // Both signs, so the walk runs; the counts of one sign come first.
  Catalogo cat = teste::Gerar({8, 4, 5, 1, 5, 12, {-9, -3, 4, 7}}, 5);
  GrafoColisoes g = ConstruirGrafo(cat);
  SemPrazo sem;
  Contagem exata = ContarPositivas(cat, g, sem);
  ASSERT_TRUE(exata.exata);
  bool cortada = false;
  for (int64_t consultas : {0, 2, 20, 200}) {
    // Each round has a fresh deadline, so a budget is not shared with the round before.
    PrazoDeConsultas prazo(consultas);
    Contagem c = ContarPositivas(cat, g, prazo);
    EXPECT_LE(c.valor, exata.valor);
    if (c.exata) {
      EXPECT_EQ(c.valor, exata.valor);
    }
    cortada = cortada || !c.exata;
  }
  // At least one budget has to run out, or the lower bound would never have been put to the test.
  EXPECT_TRUE(cortada);
}

// The catalogue text that the reader reads back into `cat`, leaving out
// discipline `sem` (0: none).
std::string Texto(const Catalogo& cat, int sem) {
  // Minutes since midnight to HHMM digits: 570 gives 9 * 100 + 30 = 930. Durations go through it
  // too, so 90 minutes are written as 130.
  auto hhmm = [](int32_t m) { return std::to_string((m / 60) * 100 + m % 60); };
  std::string r = std::to_string(cat.NumDisciplinas - (sem != 0 ? 1 : 0));
  r += '\n';
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    if (d == sem) continue;
    r.append(cat.Disciplinas[d].Nome.Vista()).append("\n");
    r.append(std::to_string(cat.Disciplinas[d].NumTurmas)).append("\n");
    for (int k = 1; k <= cat.TurmasDe(d); ++k) {
      const Turma& t = cat.Turmas[cat.TurmaEscolhida(d, k)];
      r.append(t.Nome.Vista()).append("\n");
      r.append(std::to_string(t.Vagas)).append("\n").append(std::to_string(t.NumAulas)).append("\n");
      for (int a = 0; a < cat.AulasDe(cat.TurmaEscolhida(d, k)); ++a) {
        const Aula& aula = cat.Aulas[t.PrimeiraAula + a];
        r.append(std::to_string(aula.Dia)).append(" ").append(hhmm(aula.Inicio)).append(" ");
        r.append(hhmm(aula.Fim - aula.Inicio)).append("\n");
      }
    }
  }
  return r;
}

// The counts are asserted first because the loops index both catalogues up to the bounds of `a`. A
// failed ASSERT leaves only this helper, not the test that called it.
void ExpectIguais(const Catalogo& a, const Catalogo& b) {
  ASSERT_EQ(a.NumDisciplinas, b.NumDisciplinas);
  ASSERT_EQ(a.TotalTurmas, b.TotalTurmas);
  ASSERT_EQ(a.TotalAulas, b.TotalAulas);
  for (int d = 1; d <= a.NumDisciplinas; ++d) {
    EXPECT_EQ(a.Disciplinas[d].Nome, b.Disciplinas[d].Nome);
    EXPECT_EQ(a.Disciplinas[d].NumTurmas, b.Disciplinas[d].NumTurmas);
    // The first indices are compared as well as the contents, so a discipline taken out must leave
    // the later turmas and lessons renumbered without a gap.
    EXPECT_EQ(a.Disciplinas[d].PrimeiraTurma, b.Disciplinas[d].PrimeiraTurma);
  }
  for (int t = 1; t <= a.TotalTurmas; ++t) {
    EXPECT_EQ(a.Turmas[t].Nome, b.Turmas[t].Nome);
    EXPECT_EQ(a.Turmas[t].Vagas, b.Turmas[t].Vagas);
    EXPECT_EQ(a.Turmas[t].NumAulas, b.Turmas[t].NumAulas);
    EXPECT_EQ(a.Turmas[t].PrimeiraAula, b.Turmas[t].PrimeiraAula);
  }
  for (int k = 1; k <= a.TotalAulas; ++k) {
    EXPECT_EQ(a.Aulas[k].Dia, b.Aulas[k].Dia);
    EXPECT_EQ(a.Aulas[k].Inicio, b.Aulas[k].Inicio);
    EXPECT_EQ(a.Aulas[k].Fim, b.Aulas[k].Fim);
  }
}

TEST(SemDisciplina, ComoLerOCatalogoSemEla) {
  for (uint64_t semente = 1; semente <= 10; ++semente) {
    Catalogo gerado = teste::Gerar({5, 1, 4, 3, 3, 8, {0, 7}, true}, semente);
    auto lido = std::make_unique<Catalogo>();
    // The generated catalogue goes through text once, so both sides of the comparison below start
    // from what the reader stores. No value in the result means that the reading did not stop.
    ASSERT_FALSE(LerCatalogoSilencioso(Texto(gerado, 0), *lido).has_value());
    for (int d = 1; d <= lido->NumDisciplinas; ++d) {
      auto esperado = std::make_unique<Catalogo>();
      ASSERT_FALSE(LerCatalogoSilencioso(Texto(*lido, d), *esperado).has_value());
      SCOPED_TRACE(testing::Message() << "semente " << semente << ", sem a disciplina " << d);
      ExpectIguais(SemDisciplina(*lido, d), *esperado);
    }
  }
}

}  // namespace
}  // namespace horarios::ferramentas::explicar
