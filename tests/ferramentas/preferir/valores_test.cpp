// Each criterion's value of a timetable worked out by hand: only the lessons
// the grid draws count, a minute covered twice counts once, lessons that
// touch make one stretch.
#include "ferramentas/preferir/avaliacao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/montador.h"

namespace horarios::ferramentas::preferir {
namespace {

// Checks ValoresDoHorario against values worked out by hand. Each Caso pairs a criterion, as a
// student writes it, with its expected value; Conferir has Ler parse the list, evaluates one
// timetable and compares the results by position. The turma criterion has its own test, because it
// must be resolved against the catalogue first and needs different choices.
struct Caso {
  const char* criterio;
  int32_t valor;
};

std::vector<Criterio> Ler(const std::vector<Caso>& casos) {
  std::vector<Criterio> r;
  for (const Caso& c : casos) {
    std::string erro;
    std::optional<Criterio> x = LerCriterio(c.criterio, &erro);
    EXPECT_TRUE(x) << c.criterio << ": " << erro;
    r.push_back(*x);
  }
  return r;
}

// Takes the first turma of every discipline, so a second turma in the catalogue would have no part
// in the result.
void Conferir(const Catalogo& cat, const std::vector<Caso>& casos) {
  Horario h;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) h.Escolha[i] = 1;
  const std::vector<int32_t> v = ValoresDoHorario(cat, Ler(casos), h);
  // Stops here on a wrong size, since the loop below indexes v by the cases.
  ASSERT_EQ(v.size(), casos.size());
  for (std::size_t i = 0; i < casos.size(); ++i) EXPECT_EQ(v[i], casos[i].valor) << casos[i].criterio;
}

TEST(Valores, SoContamAsAulasQueAGrelhaDesenha) {
  teste::Montador m;
  m.Disciplina("D").Turma("T")
      .Aula(2, 800, 1000).Aula(2, 1000, 1200).Aula(2, 1400, 1500)  // Monday: 8-12 in one stretch, 14-15
      .Aula(4, 930, 1100)                                          // Wednesday
      .Aula(6, 2500, 2600)                                         // Friday, past midnight: not drawn
      .Aula(5, 800, 800)                                           // Thursday, no length
      .Aula(8, 900, 1000)                                          // no such day
      .Aula(3, -100, 100);                                         // Tuesday, starts before 00:00
  // The drawn minutes are Monday 480-720 and 840-900 (300 in all) and Wednesday 570-660 (90); the
  // other four lessons add nothing. Without days, dias-livres looks at 2 to 6 only: days 1 and 7
  // are free too and would make it 5.
  Conferir(m.Pronto(), {
                           {"dias-livres", 3},  // Tuesday, Thursday, Friday
                           {"dias-livres 1,7", 2},
                           {"dias-livres 2-4", 1},
                           {"entrada 9:00", 60},
                           {"entrada 10:00", 120 + 30},
                           {"saida 12:00", 180},
                           {"saida 10:30", 270 + 30},
                           {"buracos", 120},
                           {"almoco 12:00-14:00 60", 0},
                           {"almoco 11:00-13:00 90", 1},       // Monday keeps only 12-13 free
                           {"almoco 10:00-11:00 30", 2},       // both lesson days are full then
                           {"evitar seg 9:00-11:00", 120},
                           {"evitar 2-6", 300 + 90},
                           {"evitar 3,5,6", 0},
                           {"seguidas 3:00", 60},
                           {"seguidas 0:00", 300 + 90},
                           {"seguidas 4:00", 0},
                       });
}

TEST(Valores, MinutoCobertoDuasVezesContaUma) {
  teste::Montador m;
  m.Disciplina("D").Turma("T").Aula(2, 800, 1000).Aula(2, 900, 1100).Aula(2, 1300, 1400);
  // The first two lessons cover 8:00-11:00, 180 minutes and not 240, and the third adds 60. The
  // free run from 11:00 to 13:00 is exactly 120, enough for a minimum of 120 and one short of 121.
  Conferir(m.Pronto(), {
                           {"evitar seg", 240},
                           {"buracos", 120},
                           {"seguidas 2:00", 60},
                           {"almoco 11:00-13:00 120", 0},
                           {"almoco 11:00-14:00 121", 1},
                       });
}

TEST(Valores, AulasDeTurmasDiferentesQueSeTocamFazemUmaSeguida) {
  teste::Montador m;
  m.Disciplina("A").Turma("T1").Aula(2, 800, 1000);
  m.Disciplina("B").Turma("T1").Aula(2, 1000, 1200).Aula(7, 1000, 1100);
  m.Disciplina("C").Turma("X").Aula(2, 1201, 1300);
  // Monday's first stretch is 240 minutes, 60 over the limit; the one from 12:01 lasts 59 and adds
  // nothing. The single free minute between them is the whole gap.
  Conferir(m.Pronto(), {
                           {"seguidas 3:00", 60},  // 8-12 is one stretch; 12:01-13:00 another
                           {"buracos", 1},
                           {"dias-livres 1-7", 5},
                           {"saida 12:00", 60},
                       });
}

TEST(Valores, TurmaPreferida) {
  teste::Montador m;
  m.Disciplina("A").Turma("T1").Turma("T2");
  m.Disciplina("B").Turma("T1");
  const Catalogo& cat = m.Pronto();
  std::string erro;
  Criterio t2 = *LerCriterio("turma A=T2", &erro), t1 = *LerCriterio("turma B=T1", &erro);
  // Resolving ties the names to this catalogue's turmas and must come before the evaluation. A
  // false result means success.
  ASSERT_FALSE(ResolverTurma(cat, t2));
  ASSERT_FALSE(ResolverTurma(cat, t1));
  Horario h;
  h.Escolha[1] = 1;
  h.Escolha[2] = 1;
  EXPECT_EQ(ValoresDoHorario(cat, {t2, t1}, h), (std::vector<int32_t>{0, 1}));
  // Only A changes, so only the first value flips. T1 exists in both disciplines, and B=T1 holds
  // through B's choice alone.
  h.Escolha[1] = 2;
  EXPECT_EQ(ValoresDoHorario(cat, {t2, t1}, h), (std::vector<int32_t>{1, 1}));
}

}  // namespace
}  // namespace horarios::ferramentas::preferir
