// The grid's geometry: its span, its days, the lessons it leaves out and the
// lanes of lessons that overlap.
#include "ferramentas/grelha/semana.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/montador.h"

namespace horarios::ferramentas::grelha {
namespace {

using teste::Montador;

// The only timetable of a catalogue whose disciplines have one turma each.
Horario Unico(const Catalogo& cat) {
  Horario h;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) h.Escolha[i] = 1;
  return h;
}

TEST(Semana, MeiaHoraParaForaEDiasUsados) {
  struct Caso {
    int dia;
    int32_t inicio, fim;  // HHMM
    int32_t gradeInicio, gradeFim;  // minutes
  } casos[] = {
      {2, 815, 945, 480, 600},    // rounded out on both sides
      {2, 800, 1000, 480, 600},   // already on the half hour
      {4, 0, 2400, 0, 1440},      // the whole day fits
      {7, 2345, 2400, 1410, 1440},
      {1, 1, 2, 0, 30},           // one minute at midnight still makes a row
  };
  for (const Caso& c : casos) {
    Catalogo cat = Montador().Disciplina("D").Turma("T").Aula(c.dia, c.inicio, c.fim).Pronto();
    Semana s = MontarSemana(cat, Unico(cat));
    EXPECT_EQ(s.inicio, c.gradeInicio) << c.inicio;
    EXPECT_EQ(s.fim, c.gradeFim) << c.inicio;
    EXPECT_EQ(s.Dias(), std::vector<int>{c.dia});
    EXPECT_TRUE(s.fora.empty());
  }
  // Two disciplines: the span runs from the earliest start to the latest end
  // of any day, and only days with a lesson are columns.
  Catalogo cat = Montador()
                     .Disciplina("A").Turma("A1").Aula(3, 1000, 1100).Aula(6, 1400, 1530)
                     .Disciplina("B").Turma("B1").Aula(3, 830, 900)
                     .Pronto();
  Semana s = MontarSemana(cat, Unico(cat));
  EXPECT_EQ(s.inicio, 510);
  EXPECT_EQ(s.fim, 930);
  EXPECT_EQ(s.Linhas(), 14);
  EXPECT_EQ(s.Dias(), (std::vector<int>{3, 6}));
  ASSERT_EQ(s.blocos.size(), 3u);
  // By day, then start: B's 08:30 comes before A's 10:00 on Tuesday.
  EXPECT_EQ(s.blocos[0].disciplina, 2);
  EXPECT_EQ(s.blocos[1].disciplina, 1);
  EXPECT_EQ(s.blocos[2].dia, 6);
}

TEST(Semana, AulasForaDaGrelhaListadasNaoPerdidas) {
  // Far-off lessons must neither stretch the grid nor be dropped.
  Catalogo cat = Montador()
                     .Disciplina("D")
                     .Turma("T")
                     .Aula(2, 900, 1000)                         // the only one in the grid
                     .Aula(9, 900, 1000)                         // day outside 1..7
                     .Aula(0, 900, 1000)
                     .Aula(-5, 900, 1000)
                     .AulaMinutos(3, -30, 60)                    // starts before 00:00
                     .AulaMinutos(3, 1400, 1500)                 // ends after 24:00
                     .AulaMinutos(4, 600, 600)                   // no length
                     .AulaMinutos(4, 700, 650)                   // ends before it starts
                     .AulaMinutos(5, -2000000000, 2000000000)    // both sides, far out
                     .AulaMinutos(40, INT32_MIN, INT32_MIN)
                     .Pronto();
  Semana s = MontarSemana(cat, Unico(cat));
  EXPECT_EQ(s.inicio, 540);
  EXPECT_EQ(s.fim, 600);
  EXPECT_EQ(s.Dias(), std::vector<int>{2});
  ASSERT_EQ(s.blocos.size(), 1u);
  const unsigned esperados[] = {kDiaFora,
                                kDiaFora,
                                kDiaFora,
                                kAntesDoDia,
                                kDepoisDoDia,
                                kSemDuracao,
                                kFimAntesDoInicio,
                                kAntesDoDia | kDepoisDoDia,
                                kDiaFora | kAntesDoDia | kSemDuracao};
  ASSERT_EQ(s.fora.size(), std::size(esperados));
  for (std::size_t i = 0; i < s.fora.size(); ++i) EXPECT_EQ(s.fora[i].motivos, esperados[i]) << i;
  EXPECT_EQ(s.fora[0].dia, 9);  // kept in catalogue order, with its facts
  EXPECT_EQ(s.fora[7].inicio, -2000000000);
  EXPECT_EQ(TextoMotivos(esperados[8]), "dia fora de 1 a 7, começa antes das 00:00, sem duração");

  // With nothing in the grid there is no span at all.
  Catalogo longe = Montador().Disciplina("D").Turma("T").AulaMinutos(2, -2000000000, -1999999000).Pronto();
  Semana v = MontarSemana(longe, Unico(longe));
  EXPECT_TRUE(v.blocos.empty());
  EXPECT_EQ(v.Linhas(), 0);
  EXPECT_TRUE(v.Dias().empty());
  EXPECT_EQ(v.fora.size(), 1u);
}

TEST(Semana, AulasSobrepostasLadoALado) {
  // One turma's own lessons may overlap (the search only rejects clashes
  // between turmas): 8-10, 9-11 and 10-12 need two lanes; 13-14 stands
  // alone; 10-12 can reuse the first lane, freed at 10:00.
  Catalogo cat = Montador()
                     .Disciplina("D")
                     .Turma("T")
                     .Aula(2, 800, 1000)
                     .Aula(2, 900, 1100)
                     .Aula(2, 1000, 1200)
                     .Aula(2, 1300, 1400)
                     .Aula(3, 800, 1000)
                     .Aula(3, 800, 1000)  // the very same time twice
                     .Pronto();
  Semana s = MontarSemana(cat, Unico(cat));
  ASSERT_EQ(s.blocos.size(), 6u);
  struct {
    int faixa, faixas;
  } esperado[] = {{0, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 2}, {1, 2}};
  for (std::size_t i = 0; i < s.blocos.size(); ++i) {
    EXPECT_EQ(s.blocos[i].faixa, esperado[i].faixa) << i;
    EXPECT_EQ(s.blocos[i].faixas, esperado[i].faixas) << i;
  }
  // Lessons that only touch share nothing.
  Catalogo seguidas = Montador().Disciplina("D").Turma("T").Aula(2, 800, 900).Aula(2, 900, 1000).Pronto();
  for (const Bloco& b : MontarSemana(seguidas, Unico(seguidas)).blocos) EXPECT_EQ(b.faixas, 1);
}

}  // namespace
}  // namespace horarios::ferramentas::grelha
