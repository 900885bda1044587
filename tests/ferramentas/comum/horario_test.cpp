// A timetable of the report taken apart, and K as typed.
#include "ferramentas/comum/horario.h"

#include <gtest/gtest.h>

#include <memory>

#include "ferramentas/comum/silencioso.h"

namespace horarios::ferramentas {
namespace {

TEST(Horario, NumeroComoEscrito) {
  struct Caso {
    const char* texto;
    std::optional<int64_t> valor;
  } casos[] = {
      {"1", 1}, {"007", 7}, {"1000", 1000}, {"999999999999999999", 999999999999999999},
      {"0", std::nullopt}, {"000", std::nullopt}, {"", std::nullopt}, {"-1", std::nullopt},
      {"+2", std::nullopt}, {" 2", std::nullopt}, {"2 ", std::nullopt}, {"1e3", std::nullopt},
      {"0x10", std::nullopt}, {"1000000000000000000", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(LerNumeroHorario(c.texto), c.valor) << c.texto;
}

// Two disciplines; A1 keeps to Monday morning, A2 takes two mornings, B1 an
// afternoon and B2 lists no lessons (a negative count).
TEST(Horario, AulasDasTurmasEscolhidasPorOrdem) {
  const char* texto =
      "2\n"
      "A\n2\n"
      "A1\n30\n2\n2 800 200\n2 1000 100\n"
      "A2\n10\n2\n3 900 100\n5 900 100\n"
      "B\n2\n"
      "B1\n20\n1\n5 1400 130\n"
      "B2\n40\n-3\n";
  auto cat = std::make_unique<Catalogo>();
  ASSERT_FALSE(LerCatalogoSilencioso(texto, *cat).has_value());
  auto lista = std::make_unique<ListaHorarios>();
  ASSERT_FALSE(ProcurarSilencioso(*cat, *lista).has_value());
  ASSERT_EQ(lista->NumHorarios, 4);

  // The best uses the fewest day periods: A1 and B2, where B2 adds no lesson.
  const Horario& h = lista->Horarios[1];
  EXPECT_EQ(cat->Turmas[TurmaNoHorario(*cat, h, 1)].Nome.Vista(), "A1");
  EXPECT_EQ(cat->Turmas[TurmaNoHorario(*cat, h, 2)].Nome.Vista(), "B2");
  std::vector<AulaDoHorario> aulas = AulasDoHorario(*cat, h);
  ASSERT_EQ(aulas.size(), 2u);
  EXPECT_EQ(aulas[0].disciplina, 1);
  EXPECT_EQ(aulas[0].ordem, 1);
  EXPECT_EQ(aulas[0].aula.Dia, 2);
  EXPECT_EQ(aulas[0].aula.Inicio, 480);
  EXPECT_EQ(aulas[0].aula.Fim, 600);
  EXPECT_EQ(aulas[1].ordem, 2);
  EXPECT_EQ(aulas[1].aula.Dia, 2);
  EXPECT_EQ(aulas[1].aula.Inicio, 600);
  EXPECT_EQ(aulas[1].aula.Fim, 660);

  // Every timetable lists each chosen turma's lessons, discipline by discipline.
  for (int k = 1; k <= lista->NumHorarios; ++k) {
    const Horario& hk = lista->Horarios[k];
    std::size_t esperadas = 0;
    for (int i = 1; i <= cat->NumDisciplinas; ++i) esperadas += cat->AulasDe(TurmaNoHorario(*cat, hk, i));
    std::vector<AulaDoHorario> ak = AulasDoHorario(*cat, hk);
    ASSERT_EQ(ak.size(), esperadas) << k;
    for (std::size_t j = 1; j < ak.size(); ++j) EXPECT_LE(ak[j - 1].disciplina, ak[j].disciplina);
    for (const AulaDoHorario& a : ak) EXPECT_EQ(a.turma, TurmaNoHorario(*cat, hk, a.disciplina));
  }
}

}  // namespace
}  // namespace horarios::ferramentas
