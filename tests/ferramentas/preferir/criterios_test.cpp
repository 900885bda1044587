// Criteria as students write them: their canonical forms, the messages for
// the ones that are not, repeats, and the soft pin's names in a catalogue.
#include "ferramentas/preferir/criterios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/montador.h"

namespace horarios::ferramentas::preferir {
namespace {

// What a student may type, and the one form it is told back in.
struct Bom {
  const char* texto;
  const char* canonica;
};

// Days are numbered from dom = 1 to sab = 7, so sab-dom wraps round the week and comes out as 1,7.
// Letter case, accents in the criterion's name, leading zeros and extra blanks go; the names after
// turma stay as typed, apart from the blanks around them.
TEST(LerCriterio, FormasCanonicas) {
  // The literal with the en dash is split in two because a hexadecimal escape takes all the hex
  // digits after it: unsplit, \x93 would swallow the 14 of 14:00.
  const Bom kCasos[] = {
      {"dias-livres", "dias-livres"},
      {"  Dias-Livres  ", "dias-livres"},
      {"dias-livres seg-sex", "dias-livres 2-6"},
      {"dias-livres sexta", "dias-livres 6"},
      {"dias-livres sab-dom", "dias-livres 1,7"},
      {"dias-livres seg,qua-sex", "dias-livres 2,4-6"},
      {"dias-livres 2, 3", "dias-livres 2-3"},
      {"entrada 9:00", "entrada 9:00"},
      {"entrada 09:00", "entrada 9:00"},
      {"ENTRADA 0930", "entrada 9:30"},
      {"saida 18:00", "saida 18:00"},
      {"saída 24:00", "saida 24:00"},
      {"buracos", "buracos"},
      {"almoco 12:00-14:00 60", "almoco 12:00-14:00 60"},
      {"Almoço 12:00\xE2\x80\x93" "14:00 45", "almoco 12:00-14:00 45"},
      {"almoco 0:00-24:00 1440", "almoco 0:00-24:00 1440"},
      {"evitar sex", "evitar 6"},
      {"evitar seg,qua 8:00-10:00", "evitar 2,4 8:00-10:00"},
      {"evitar segunda-feira-sexta-feira 18:00-24:00", "evitar 2-6 18:00-24:00"},
      {"seguidas 4:00", "seguidas 4:00"},
      {"seguidas 0:45", "seguidas 0:45"},
      {"turma Cálculo=T1", "turma Cálculo=T1"},
      {"turma  A=B=C ", "turma A=B=C"},
  };
  for (const Bom& caso : kCasos) {
    std::string erro;
    std::optional<Criterio> c = LerCriterio(caso.texto, &erro);
    // Stops here on a failure, since the next line reads the optional.
    ASSERT_TRUE(c) << caso.texto << ": " << erro;
    EXPECT_EQ(FormaCanonica(*c), caso.canonica) << caso.texto;
  }
}

// Checks the numbers behind the words. Day d is bit d of the mask, so Monday to Friday, days 2 to
// 6, give 4+8+16+32+64 = 124 = 0x7C, and Sunday alone gives 0x02. Hours are minutes from midnight:
// 11:30 is 11*60+30 = 690.
TEST(LerCriterio, ValoresLidos) {
  std::string erro;
  Criterio c = *LerCriterio("dias-livres", &erro);
  EXPECT_EQ(c.tipo, TipoCriterio::DiasLivres);
  EXPECT_EQ(c.dias, 0x7C);  // Monday to Friday
  // The mask is the same as for an explicit 2-6; this flag is what tells the two apart.
  EXPECT_FALSE(c.diasDados);
  c = *LerCriterio("evitar dom", &erro);
  EXPECT_EQ(c.dias, 0x02);
  EXPECT_EQ(c.inicio, 0);  // the whole day
  EXPECT_EQ(c.fim, 1440);
  c = *LerCriterio("almoco 11:30-14:00 50", &erro);
  EXPECT_EQ(c.inicio, 690);
  EXPECT_EQ(c.fim, 840);
  EXPECT_EQ(c.minimo, 50);
  // Says which way a criterion ranks: more free days or a matched pin is better, while more gaps
  // is worse.
  EXPECT_TRUE(MaisEMelhor(TipoCriterio::DiasLivres));
  EXPECT_TRUE(MaisEMelhor(TipoCriterio::Turma));
  EXPECT_FALSE(MaisEMelhor(TipoCriterio::Buracos));
}

struct Mau {
  const char* texto;
  const char* mensagem;  // a part of the message, naming the word at fault
};

// Only a part of each message is compared, so the rest can be reworded. What matters is that it
// names the word at fault, not the whole text: "dias livres" is told as 'dias'.
TEST(LerCriterio, MensagensNomeiamAPalavra) {
  // The limit on the lunch minutes is the length of the window: 12:00-14:00 allows 1 to 120, so 0
  // and 121 are refused. A control byte is told as the visible text \x01 and not sent raw to the
  // terminal.
  const Mau kCasos[] = {
      {"", "critério vazio"},
      {"feriados", "critério desconhecido 'feriados'"},
      {"dias livres", "critério desconhecido 'dias'"},
      {"dias-livres xyz", "dias inválidos 'xyz'"},
      {"entrada", "o critério 'entrada' precisa de uma hora"},
      {"entrada 25:00", "hora inválida '25:00' no critério 'entrada'"},
      {"saida 9:75", "hora inválida '9:75' no critério 'saida'"},
      {"entrada 9:00 10:00", "tem '10:00' a mais"},
      {"buracos 5", "o critério 'buracos' não leva valores, mas tem '5'"},
      {"almoco", "o critério 'almoco' precisa de um intervalo de horas e os minutos livres"},
      {"almoco 12:00-14:00", "precisa de um intervalo"},
      {"almoco 12-14 60", "intervalo de horas inválido '12-14'"},
      {"almoco 14:00-12:00 30", "o intervalo de horas '14:00-12:00' do critério 'almoco' tem de acabar depois de começar"},
      {"almoco 12:00-14:00 0", "os minutos livres '0' do critério 'almoco' têm de ser um número de 1 a 120"},
      {"almoco 12:00-14:00 121", "os minutos livres '121'"},
      {"almoco 12:00-14:00 uma", "os minutos livres 'uma'"},
      {"evitar", "o critério 'evitar' precisa dos dias"},
      {"evitar xyz", "dias inválidos 'xyz'"},
      {"evitar sex 10:00-9:00", "tem de acabar depois de começar"},
      {"evitar 8:00-9:00", "falta o dia antes de '8:00-9:00'"},
      {"seguidas abc", "duração inválida 'abc' no critério 'seguidas'"},
      {"turma Cálculo", "o critério 'turma' precisa da disciplina e da turma separadas por '='"},
      {"turma =T1", "separadas por '='"},
      {"turma", "separadas por '='"},
      {"entrada \x01", "hora inválida '\\x01'"},
  };
  for (const Mau& caso : kCasos) {
    std::string erro;
    EXPECT_FALSE(LerCriterio(caso.texto, &erro)) << caso.texto;
    EXPECT_NE(erro.find(caso.mensagem), std::string::npos) << caso.texto << " deu: " << erro;
  }
}

// Repeats are judged by the canonical form, not by the meaning. "Entrada 09:00" and "BURACOS" fall
// to their earlier forms, but "dias-livres" and "dias-livres 2-6" both stay although they ask for
// the same days. Order is rank, so the first place is the one kept.
TEST(SemRepetidos, AsMesmasPalavrasContamUmaVezNoPrimeiroLugar) {
  std::vector<Criterio> cs;
  std::string erro;
  for (const char* t : {"entrada 9:00", "buracos", "Entrada 09:00", "dias-livres", "dias-livres 2-6", "BURACOS"}) {
    cs.push_back(*LerCriterio(t, &erro));
  }
  std::vector<std::string> formas;
  for (const Criterio& c : SemRepetidos(cs)) formas.push_back(FormaCanonica(c));
  EXPECT_EQ(formas, (std::vector<std::string>{"entrada 9:00", "buracos", "dias-livres", "dias-livres 2-6"}));
}

// Bit 0 is unused, which is why the whole week is 0xFE. Runs of days are joined, so bits 2, 4 and
// 5 give 2,4-5. 545 minutes are 9:05, and 1440 stays 24:00 instead of turning into 0:00, so it can
// end a range.
TEST(DiasEHoras, Canonicos) {
  EXPECT_EQ(DiasCanonicos(0xFE), "1-7");
  EXPECT_EQ(DiasCanonicos((1 << 1) | (1 << 7)), "1,7");
  EXPECT_EQ(DiasCanonicos((1 << 2) | (1 << 4) | (1 << 5)), "2,4-5");
  EXPECT_EQ(HoraCanonica(0), "0:00");
  EXPECT_EQ(HoraCanonica(545), "9:05");
  EXPECT_EQ(HoraCanonica(1440), "24:00");
}

// A small catalogue whose names collide on purpose. The tests expect table indices, which count
// turmas across all disciplines from 1: Cálculo has 1 to 3, Física 4 and 5, A=B 6 and 7, Redes 8
// and redes 9. A turma added in the middle shifts every number after it.
class ResolverTurmaTeste : public ::testing::Test {
 protected:
  ResolverTurmaTeste() {
    // Latin-1 names, as the reader stores them.
    m_.Disciplina("C\xE1lculo").Turma("T1").Turma("T2").Turma("t1 ");
    m_.Disciplina("F\xEDsica").Turma("T1").Turma("PL1");
    // An '=' in both names makes the split between discipline and turma ambiguous.
    m_.Disciplina("A=B").Turma("C").Turma("D=E");
    // Two disciplines that differ only in case, so a name in another case fits both.
    m_.Disciplina("Redes").Turma("TP1").Disciplina("redes").Turma("TP2");
  }
  // Returns nothing when the names were found and the message when they were not, so the tests
  // read ASSERT_FALSE as success. The text itself must parse, because the criterion is read
  // without a check.
  std::optional<std::string> Resolver(const char* texto, Criterio* c) {
    std::string erro;
    *c = *LerCriterio(texto, &erro);
    return ResolverTurma(m_.Pronto(), *c);
  }
  teste::Montador m_;
};

TEST_F(ResolverTurmaTeste, NomesExatosEDobrados) {
  Criterio c;
  ASSERT_FALSE(Resolver("turma Cálculo=T2", &c));
  EXPECT_TRUE(c.resolvido);
  EXPECT_EQ(c.turmas, std::vector<int>{2});
  // Once resolved, the form is written with the catalogue's own names, decoded from Latin-1.
  EXPECT_EQ(FormaCanonica(c), "turma Cálculo=T2");
  // Letter case and blanks around the names, when one name alone matches.
  ASSERT_FALSE(Resolver("turma FÍSICA = pl1", &c));
  EXPECT_EQ(c.turmas, std::vector<int>{5});
  // The spelling is now the catalogue's and no longer the one typed.
  EXPECT_EQ(FormaCanonica(c), "turma Física=PL1");
  // The exact name first: T1 is not t1.
  ASSERT_FALSE(Resolver("turma Cálculo=T1", &c));
  EXPECT_EQ(c.turmas, std::vector<int>{1});
  // '=' inside the names: the split where both are found.
  ASSERT_FALSE(Resolver("turma A=B=D=E", &c));
  // Of the three splits, A with B=D=E and A=B=D with E name nothing in the catalogue; only A=B
  // with D=E does.
  EXPECT_EQ(c.turmas, std::vector<int>{7});
}

// Each failure says which half of the pin was not found. The discipline is looked for first, so
// Química=T1 complains of the discipline although T1 exists elsewhere.
TEST_F(ResolverTurmaTeste, NomesQueNaoSeAcham) {
  Criterio c;
  std::optional<std::string> e = Resolver("turma Química=T1", &c);
  ASSERT_TRUE(e);
  EXPECT_NE(e->find("não há nenhuma disciplina 'Química' no catálogo"), std::string::npos) << *e;
  e = Resolver("turma Física=T9", &c);
  ASSERT_TRUE(e);
  EXPECT_NE(e->find("a disciplina 'Física' não tem nenhuma turma 'T9'"), std::string::npos) << *e;
  // Neither name matches exactly and both match when case is folded, so the message lists the two
  // instead of choosing one.
  e = Resolver("turma REDES=TP1", &c);
  ASSERT_TRUE(e);
  EXPECT_NE(e->find("'REDES' pode ser qualquer uma das disciplinas 'Redes', 'redes'"), std::string::npos) << *e;
  // A further word is not an extra value but part of the turma's name: 'T1 x' is looked for and
  // not found, and the criterion stays unresolved.
  e = Resolver("turma Cálculo=T1 x", &c);
  ASSERT_TRUE(e);
  EXPECT_FALSE(c.resolvido);
}

// A catalogue saved as UTF-8: the names are found as horarios-filtrar finds
// them there, accented capitals folded too, and told decoded.
TEST(ResolverTurmaUtf8, ComoOFiltrar) {
  // The indices run through both disciplines: PRÁTICA is 1, FÍSICA's T1 is 2 and Cálculo's T1 is
  // 3.
  teste::Montador m;
  m.Disciplina("F\xC3\x8DSICA").Turma("PR\xC3\x81TICA").Turma("T1");
  m.Disciplina("C\xC3\xA1lculo").Turma("T1");
  std::string erro;
  Criterio c = *LerCriterio("turma  física = prática ", &erro);
  ASSERT_FALSE(ResolverTurma(m.Pronto(), c, NomesEm::Utf8));
  EXPECT_EQ(c.turmas, std::vector<int>{1});
  EXPECT_EQ(FormaCanonica(c), "turma FÍSICA=PRÁTICA");
  // The two bytes of the UTF-8 á, C3 and A1, read as Latin-1 give Ã and ¡, so this spelling has to
  // find the same discipline as the decoded one.
  c = *LerCriterio("turma CÃ¡lculo=T1", &erro);  // as horarios shows it
  ASSERT_FALSE(ResolverTurma(m.Pronto(), c, NomesEm::Utf8));
  EXPECT_EQ(c.turmas, std::vector<int>{3});
  c = *LerCriterio("turma Química=T1", &erro);
  EXPECT_EQ(ResolverTurma(m.Pronto(), c, NomesEm::Utf8),
            "não há nenhuma disciplina 'Química' no catálogo; as disciplinas são 'FÍSICA', 'Cálculo'");
}

}  // namespace
}  // namespace horarios::ferramentas::preferir
