// The findings: the index taken apart adds up to the index, the ranking's
// first difference, the counts and the removals against trying everything.
#include "ferramentas/explicar/achados.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/explicar/positivas.h"
#include "gerador_teste.h"
#include "search/avaliar.h"
#include "search/procura.h"

namespace horarios::ferramentas::explicar {
namespace {

using teste::Forma;

std::unique_ptr<ListaHorarios> Lista(const Catalogo& cat) {
  auto lista = std::make_unique<ListaHorarios>();
  EXPECT_FALSE(ProcurarSilencioso(cat, *lista).has_value());
  return lista;
}

uint64_t Positivas(const Catalogo& cat) {
  if (cat.NumDisciplinas <= 0) return 0;
  uint64_t n = 0;
  teste::CadaEscolha(cat, (1u << cat.NumDisciplinas) - 1, [](int) { return true; }, [&](const Horario& e) {
    Horario h = e;
    Avaliacao a;
    Avaliar(cat, h, a);
    if (h.Indice > 0) ++n;
  });
  return n;
}

TEST(Decompor, OExemploDoIndice) {
  // Three disciplines: T1 (30 vacancies), T1 (20), T2 (60).
  Catalogo cat = horarios::teste::Montador()
                     .Disciplina("A").Turma("T1", 30).Aula(2, 800, 1000).Aula(4, 800, 1000)
                     .Disciplina("B").Turma("T1", 20).Aula(2, 1000, 1200).Aula(5, 1400, 1600)
                     .Disciplina("C").Turma("T2", 60).Aula(4, 1900, 2200)
                     .Pronto();
  auto lista = Lista(cat);
  ASSERT_EQ(lista->NumHorarios, 1);
  Decomposicao d = Decompor(cat, *lista, 1);
  EXPECT_EQ(d.horario.Indice, 77183898);
  EXPECT_EQ(d.periodos, 5);
  EXPECT_EQ(d.aval.MediaVagas, 30);
  EXPECT_EQ(d.aval.CargaSemanal, 1200);
  EXPECT_EQ(d.repetem, std::vector<int>{2});
  EXPECT_NEAR(static_cast<double>(d.parcelaVagas), 966666.667, 0.001);
  EXPECT_NEAR(static_cast<double>(d.parcelaCarga), 88.095, 0.001);
  EXPECT_NEAR(static_cast<double>(d.parcelaPeriodos), 76190476.190, 0.001);
  EXPECT_NEAR(static_cast<double>(d.parcelaComuns), 26666.667, 0.001);
  EXPECT_NEAR(static_cast<double>(d.soma), 77183897.619, 0.001);
}

TEST(Decompor, AsParcelasSomamOIndiceEOPrimeiroTermoQueDifereDecide) {
  int comparados = 0;
  for (uint64_t semente = 1; semente <= 40; ++semente) {
    Catalogo cat = teste::Gerar({5, 2, 5, 3, 5, 12, {1, 3, 9, 15, 40}}, semente);
    auto lista = Lista(cat);
    for (int k = 1; k <= lista->NumHorarios; ++k) {
      Decomposicao d = Decompor(cat, *lista, k);
      // The same operations in the same order: the sum rounds to the index.
      ASSERT_EQ(static_cast<int32_t>(std::nearbyintl(d.soma)), d.horario.Indice);
      if (k == 1) continue;
      Decomposicao antes = Decompor(cat, *lista, k - 1);
      // With lessons inside the day and positive vacancies a period outweighs
      // all the lighter terms together: where periods differ first, the one
      // ahead has fewer. Equal terms give equal indices.
      Criterio c = PrimeiraDiferenca(antes, d);
      if (c == Criterio::Periodos) {
        EXPECT_LT(antes.periodos, d.periodos);
      } else if (c == Criterio::Nenhum) {
        EXPECT_EQ(antes.horario.Indice, d.horario.Indice);
      }
      ++comparados;
    }
  }
  EXPECT_GT(comparados, 200);
}

TEST(Apurar, ContagensIguaisAEnumerar) {
  for (uint64_t semente = 1; semente <= 30; ++semente) {
    Catalogo cat = teste::Gerar({5, 1, 4, 2, 2, 8, {0, 0, 4, 9}}, semente);
    auto lista = Lista(cat);
    SemPrazo sem;
    Achados a = Apurar(cat, *lista, 1, sem);
    SCOPED_TRACE(testing::Message() << "semente " << semente);
    EXPECT_EQ(a.semColisao.valor, teste::ContarForcaBruta(cat, (1u << cat.NumDisciplinas) - 1, [](int) { return true; }));
    EXPECT_EQ(a.positivas.valor, Positivas(cat));
    // horarios's own literal walk offers every clash-free combination; its
    // list keeps each one of positive index while it has room.
    auto literal = std::make_unique<ListaHorarios>();
    Horario atual;
    Avaliacao aval;
    ferramentas::SaidaNula nula;
    ProcurarHorariosLiteral(cat, atual, aval, *literal, nula);
    ASSERT_LT(literal->NumHorarios, MaxHorarios);
    EXPECT_EQ(a.positivas.valor, static_cast<uint64_t>(literal->NumHorarios));
    EXPECT_EQ(a.noRelatorio, lista->NumHorarios);
    EXPECT_EQ(a.horario.has_value(), lista->NumHorarios >= 1);
    EXPECT_EQ(a.seguinte.has_value(), lista->NumHorarios >= 2);
  }
}

TEST(Apurar, SemHorarioDizOQueRetirar) {
  int semHorario = 0, comRemocao = 0;
  for (uint64_t semente = 1; semente <= 60; ++semente) {
    Catalogo cat = teste::Gerar({5, 1, 3, 2, 1, 4, {0, 5, 5}, true}, semente);
    auto lista = Lista(cat);
    if (lista->NumHorarios > 0) continue;
    ++semHorario;
    SemPrazo sem;
    Achados a = Apurar(cat, *lista, 1, sem);
    SCOPED_TRACE(testing::Message() << "semente " << semente);
    std::vector<int> esperadas;
    for (int d = 1; d <= cat.NumDisciplinas && cat.NumDisciplinas >= 2; ++d) {
      uint64_t n = Positivas(SemDisciplina(cat, d));
      if (n == 0) continue;
      esperadas.push_back(d);
      auto r = std::find_if(a.remocoes.begin(), a.remocoes.end(), [&](const Remocao& x) { return x.disciplina == d; });
      ASSERT_NE(r, a.remocoes.end());
      EXPECT_EQ(r->positivas.valor, n);
    }
    EXPECT_EQ(a.remocoes.size(), esperadas.size());
    if (!esperadas.empty()) ++comRemocao;
    // The disciplines with no turma of more than 0 vacancies.
    std::vector<int> semVagas;
    for (int d = 1; d <= cat.NumDisciplinas; ++d) {
      bool alguma = false;
      for (int k = 1; k <= cat.TurmasDe(d); ++k) alguma = alguma || cat.Turmas[cat.TurmaEscolhida(d, k)].Vagas > 0;
      if (!alguma) semVagas.push_back(d);
    }
    EXPECT_EQ(a.semVagas, semVagas);
  }
  EXPECT_GT(semHorario, 10);
  EXPECT_GT(comRemocao, 3);
}

TEST(ColisoesEntre, CadaParDeTurmasQueColideComAPrimeiraAula) {
  Catalogo cat = horarios::teste::Montador()
                     .Disciplina("A").Turma("T1").Aula(2, 800, 1000).Aula(3, 800, 1000).Aula(3, 900, 930)
                     .Turma("T2").Aula(4, 800, 900)
                     .Disciplina("B").Turma("U1").Aula(3, 900, 1100).Aula(2, 900, 1000)
                     .Turma("U2").Aula(4, 900, 1000)
                     .Pronto();
  GrafoColisoes g = ConstruirGrafo(cat);
  std::vector<Colisao> c = ColisoesEntre(cat, g, 0x3, g.todas);
  ASSERT_EQ(c.size(), 1u);  // T2 and U2 only touch
  EXPECT_EQ(c[0].turma, 1);
  EXPECT_EQ(c[0].outraTurma, 3);
  EXPECT_EQ(c[0].aula, 1);        // A T1's Monday lesson...
  EXPECT_EQ(c[0].outraAula, 6);   // ... against U1's Monday lesson
  EXPECT_EQ(c[0].outras, 2);      // and both Tuesday lessons against U1's Tuesday one
}

}  // namespace
}  // namespace horarios::ferramentas::explicar
