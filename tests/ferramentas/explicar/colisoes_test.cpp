// The counts over the clash graph against every combination tried, and the
// minimal sets against every subset of disciplines tried.
#include "ferramentas/explicar/colisoes.h"

#include <gtest/gtest.h>

#include "gerador_teste.h"

namespace horarios::ferramentas::explicar {
namespace {

using teste::Forma;

auto Todas = [](int) { return true; };

// Shapes that reach every path of the count: plain tables where 20 turmas
// or fewer are left, packed keys up to 60, full turma sets above, and the
// pair of last disciplines summed directly when they hold more than 20.
const Forma kFormas[] = {
    {1, 1, 4, 2, 2, 6},             // one discipline
    {3, 1, 4, 2, 1, 4},             // few turmas, heavy clashes
    {5, 2, 6, 2, 2, 8},
    {6, 6, 8, 2, 3, 10},            // more than 20 turmas left: packed keys
    {6, 11, 12, 1, 2, 12},          // more than 60: full sets
    {4, 11, 13, 1, 5, 12},          // the last two hold more than 20 turmas
    {7, 1, 5, 3, 2, 6, {5}, true},  // disciplines without turmas
};

TEST(ContarEscolhas, IgualAEnumerarTodas) {
  for (const Forma& f : kFormas) {
    for (uint64_t semente = 1; semente <= 12; ++semente) {
      Catalogo cat = teste::Gerar(f, semente);
      GrafoColisoes g = ConstruirGrafo(cat);
      SemPrazo sem;
      // A restricted set: the turmas of even table index.
      Mascara pares;
      g.todas.ParaCada([&](int t) {
        if (t % 2 == 0) pares.Por(t);
      });
      Contagens c = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, pares, sem);
      SCOPED_TRACE(testing::Message() << "forma de " << f.disciplinas << " disciplinas, semente " << semente);
      EXPECT_TRUE(c.todas.exata);
      EXPECT_TRUE(c.restritas.exata);
      EXPECT_EQ(c.todas.valor, teste::ContarForcaBruta(cat, g.TodasDisciplinas(), Todas));
      EXPECT_EQ(c.restritas.valor, teste::ContarForcaBruta(cat, g.TodasDisciplinas(), [](int t) { return t % 2 == 0; }));
      // Over a part of the disciplines too.
      Disciplinas impares = static_cast<Disciplinas>(0x155 & g.TodasDisciplinas());
      EXPECT_EQ(ContarEscolhas(g, impares, g.todas, sem).valor, teste::ContarForcaBruta(cat, impares, Todas));
    }
  }
}

TEST(ContarEscolhas, CasosDeFronteira) {
  SemPrazo sem;
  // No discipline asked: the one empty choice.
  Catalogo um = horarios::teste::Montador().Disciplina("A").Turma("T1").Pronto();
  GrafoColisoes g = ConstruirGrafo(um);
  EXPECT_EQ(ContarEscolhas(g, 0, g.todas, sem).valor, 1u);
  // A discipline without turmas, or without usable ones: none.
  Catalogo vazia = horarios::teste::Montador().Disciplina("A").Turma("T1").Disciplina("B").SemTurmas(0).Pronto();
  g = ConstruirGrafo(vazia);
  Contagens c = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, g.todas, sem);
  EXPECT_EQ(c.todas.valor, 0u);
  EXPECT_TRUE(c.todas.exata);
  g = ConstruirGrafo(um);
  c = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, Mascara{}, sem);
  EXPECT_EQ(c.todas.valor, 1u);
  EXPECT_EQ(c.restritas.valor, 0u);
  EXPECT_TRUE(c.restritas.exata);
  // A negative discipline count: no discipline at all.
  Catalogo negativa = horarios::teste::Montador().Contagem(-3).Pronto();
  EXPECT_EQ(ConstruirGrafo(negativa).n, 0);
}

TEST(ContarEscolhas, DezElevadoADezSemEnumerar) {
  horarios::teste::Montador m;
  for (int d = 0; d < MaxDisciplinas; ++d) {
    m.Disciplina("D");
    for (int t = 0; t < 10; ++t) m.Turma("T").Aula(2 + d % 5, 800 + 100 * (d / 5) * 3, 800 + 100 * (d / 5) * 3 + 200);
  }
  Catalogo cat = m.Pronto();
  GrafoColisoes g = ConstruirGrafo(cat);
  SemPrazo sem;
  Contagem c = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, sem);
  EXPECT_EQ(c.valor, 10000000000u);
  EXPECT_TRUE(c.exata);
}

TEST(ContarEscolhas, SemTempoDaUmMinorante) {
  Forma f{10, 10, 10, 2, 5, 12};
  for (uint64_t semente = 1; semente <= 3; ++semente) {
    Catalogo cat = teste::Gerar(f, semente);
    GrafoColisoes g = ConstruirGrafo(cat);
    SemPrazo sem;
    Contagem exata = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, sem);
    ASSERT_TRUE(exata.exata);
    bool cortada = false;
    for (int64_t consultas : {0, 1, 3, 10, 30}) {
      PrazoDeConsultas prazo(consultas);
      Contagem c = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, prazo);
      EXPECT_LE(c.valor, exata.valor);
      if (c.exata) {
        EXPECT_EQ(c.valor, exata.valor);
      }
      cortada = cortada || !c.exata;
    }
    EXPECT_TRUE(cortada) << "the catalogue is too easy to run out of time";
  }
}

TEST(ConjuntosMinimos, IguaisAosDeTodosOsSubconjuntos) {
  const Forma formas[] = {
      {4, 1, 3, 2, 1, 3},
      {6, 1, 3, 2, 1, 4},
      {7, 1, 2, 2, 2, 3, {5}, true},
      {8, 1, 2, 1, 1, 4},
  };
  int comConjuntos = 0;
  for (const Forma& f : formas) {
    for (uint64_t semente = 1; semente <= 25; ++semente) {
      Catalogo cat = teste::Gerar(f, semente);
      GrafoColisoes g = ConstruirGrafo(cat);
      SCOPED_TRACE(testing::Message() << "forma de " << f.disciplinas << " disciplinas, semente " << semente);
      std::vector<Disciplinas> minimos = ConjuntosMinimos(g, g.TodasDisciplinas(), g.todas);
      std::vector<unsigned> esperados = teste::MinimosForcaBruta(cat, g.TodasDisciplinas(), Todas);
      EXPECT_EQ(std::vector<unsigned>(minimos.begin(), minimos.end()), esperados);
      if (!minimos.empty()) ++comConjuntos;
      // Over a restricted set of turmas and a part of the disciplines.
      Mascara pares;
      g.todas.ParaCada([&](int t) {
        if (t % 2 == 0) pares.Por(t);
      });
      Disciplinas parte = static_cast<Disciplinas>(g.TodasDisciplinas() & ~1u);
      minimos = ConjuntosMinimos(g, parte, pares);
      esperados = teste::MinimosForcaBruta(cat, parte, [](int t) { return t % 2 == 0; });
      EXPECT_EQ(std::vector<unsigned>(minimos.begin(), minimos.end()), esperados);
    }
  }
  EXPECT_GT(comConjuntos, 20) << "too few catalogues with sets to compare";
}

TEST(ConjuntosMinimos, PombosEGavetas) {
  // Ten disciplines, each with a turma in each of nine hours: any nine fit,
  // all ten never do. One set of ten, and 9! ways to fit nine.
  horarios::teste::Montador m;
  for (int d = 0; d < 10; ++d) {
    m.Disciplina("D");
    for (int h = 0; h < 9; ++h) m.Turma("T").Aula(2, 800 + 100 * h, 900 + 100 * h);
  }
  Catalogo cat = m.Pronto();
  GrafoColisoes g = ConstruirGrafo(cat);
  std::vector<Disciplinas> minimos = ConjuntosMinimos(g, g.TodasDisciplinas(), g.todas);
  ASSERT_EQ(minimos.size(), 1u);
  EXPECT_EQ(minimos[0], 0x3FF);
  SemPrazo sem;
  EXPECT_EQ(ContarEscolhas(g, 0x1FF, g.todas, sem).valor, 362880u);
  EXPECT_EQ(ContarEscolhas(g, 0x3FF, g.todas, sem).valor, 0u);
}

}  // namespace
}  // namespace horarios::ferramentas::explicar
