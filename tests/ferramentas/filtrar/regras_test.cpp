// The rules as typed: blocked days and times, names found from typed text,
// rules files and how messages show what was typed.
#include "ferramentas/filtrar/regras.h"

#include <gtest/gtest.h>

namespace horarios::ferramentas {
namespace {

// Day d becomes bit d, so {2, 3, 4, 5, 6} gives 4+8+16+32+64 = 124 and bit 0 stays clear. Day 7
// takes the top bit of the byte; an 8 would be lost in the cast.
uint8_t Dias(std::initializer_list<int> dias) {
  uint8_t r = 0;
  for (int d : dias) r = static_cast<uint8_t>(r | (1u << d));
  return r;
}

// Times come back as minutes from midnight, whether typed with a colon or as HHMM: 8:00, 0800 and
// 800 all give 480, and 24:00 gives 1440. The time range is the last piece of the text, so blanks
// may also stand among the days, as in "seg, qua" or "sexta feira".
TEST(Regras, Bloqueios) {
  struct Caso {
    std::string texto;
    uint8_t dias;
    bool comHoras;
    int32_t inicio, fim;
  } casos[] = {
      {"sexta", Dias({6}), false, 0, 0},
      {"  6 ", Dias({6}), false, 0, 0},
      {"2-6 8:00-10:00", Dias({2, 3, 4, 5, 6}), true, 480, 600},
      {"seg,qua 0800-1000", Dias({2, 4}), true, 480, 600},
      {"seg, qua\t8:00-9:30", Dias({2, 4}), true, 480, 570},
      {"sexta feira 14:00\xE2\x80\x93" "18:00", Dias({6}), true, 840, 1080},  // en dash
      {"seg\xE2\x80\x93sex", Dias({2, 3, 4, 5, 6}), false, 0, 0},
      {"s\xC3\xA1" "bado 0:00-24:00", Dias({7}), true, 0, 1440},
      {"2 800-900", Dias({2}), true, 480, 540},
  };
  for (const Caso& c : casos) {
    std::string erro;
    std::optional<Bloqueio> b = LerBloqueio(c.texto, &erro);
    // The value is dereferenced just below, so a refused text has to end the test here; the
    // parser's own message says why.
    ASSERT_TRUE(b.has_value()) << c.texto << ": " << erro;
    EXPECT_EQ(b->dias, c.dias) << c.texto;
    EXPECT_EQ(b->comHoras, c.comHoras) << c.texto;
    // Without a time range the zeros in the table are only fillers, and what inicio and fim hold
    // is not checked.
    if (c.comHoras) {
      EXPECT_EQ(b->inicio, c.inicio) << c.texto;
      EXPECT_EQ(b->fim, c.fim) << c.texto;
    }
  }
}

// Whole messages are compared, so any change of wording must be made here too. The cases sit next
// to accepted ones: "seg,qua" is a list but "seg qua" is not, and 24:00 may end a range but 25:00
// may not. An empty range such as 8:00-8:00 is refused like a reversed one, and a control byte is
// quoted as \x1B text.
TEST(Regras, BloqueiosInvalidos) {
  struct Caso {
    std::string texto, erro;
  } casos[] = {
      {"", "dias inválidos '' (por exemplo 6, 2-6, seg-sex, sexta ou seg,qua)"},
      {"xx", "dias inválidos 'xx' (por exemplo 6, 2-6, seg-sex, sexta ou seg,qua)"},
      {"seg qua", "dias inválidos 'seg qua' (por exemplo 6, 2-6, seg-sex, sexta ou seg,qua)"},
      {"sexta 14:00", "intervalo de horas inválido '14:00' (escreva HH:MM-HH:MM, por exemplo 8:00-10:00)"},
      {"2 8:00-25:00", "intervalo de horas inválido '8:00-25:00' (escreva HH:MM-HH:MM, por exemplo 8:00-10:00)"},
      {"8:00-10:00", "falta o dia antes de '8:00-10:00' (por exemplo 'seg-sex 8:00-10:00')"},
      {"2 10:00-8:00", "o intervalo de horas '10:00-8:00' tem de acabar depois de começar (e não passa da meia-noite)"},
      {"2 8:00-8:00", "o intervalo de horas '8:00-8:00' tem de acabar depois de começar (e não passa da meia-noite)"},
      {"\x1B[2J 8:00-9:00", "dias inválidos '\\x1B[2J' (por exemplo 6, 2-6, seg-sex, sexta ou seg,qua)"},
  };
  for (const Caso& c : casos) {
    std::string erro;
    EXPECT_FALSE(LerBloqueio(c.texto, &erro).has_value()) << c.texto;
    EXPECT_EQ(erro, c.erro) << c.texto;
  }
}

// A lesson collides when it starts before the block ends and ends after the block starts, both
// strictly. Ending at 600 therefore only touches the block, while ending at 601 overlaps it. A
// zero-length lesson at 630 collides (630 < 660 and 630 > 600), but one at 600 does not. Minutes
// past 1440 stay with the lesson's own day: 2040 on day 1 is not 10:00 on day 2.
TEST(Regras, BloqueioComoColisaoDeAulas) {
  // Blocked Monday 10:00-11:00 against lessons given in minutes.
  Bloqueio b;
  b.dias = Dias({2});
  b.comHoras = true;
  b.inicio = 600;
  b.fim = 660;
  struct Caso {
    const char* sobre;
    int dia;
    int32_t inicio, fim;
    bool bloqueada;
  } casos[] = {
      {"ends when the block starts", 2, 480, 600, false},
      {"ends a minute into it", 2, 480, 601, true},
      {"starts when it ends", 2, 660, 720, false},
      {"covers it", 2, 0, 2000, true},
      {"another day", 3, 600, 660, false},
      {"zero length inside", 2, 630, 630, true},
      {"zero length at its start", 2, 600, 600, false},
      {"past midnight of the day before does not wrap", 1, 1440 + 600, 1440 + 660, false},
      {"day outside 1..7", 9, 600, 660, false},
  };
  for (const Caso& c : casos) {
    Aula a;
    a.Dia = static_cast<int16_t>(c.dia);
    a.Inicio = c.inicio;
    a.Fim = c.fim;
    EXPECT_EQ(Bloqueia(b, a), c.bloqueada) << c.sobre;
  }
  // Without a time, every lesson of the day, whatever its times.
  b.comHoras = false;
  // The end lies before the start and both are far from 600-660, which b still holds, so only the
  // day can make this one match.
  Aula estranha;
  estranha.Dia = 2;
  estranha.Inicio = -5000;
  estranha.Fim = -6000;
  EXPECT_TRUE(Bloqueia(b, estranha));
  // Day 0 has no bit in the mask, so not even an all-day block reaches it.
  estranha.Dia = 0;
  EXPECT_FALSE(Bloqueia(b, estranha));
}

// The text is first compared exactly as typed, and only if nothing is equal are case and outer
// blanks ignored. That is why "t1" finds candidate 7 alone, while "T1 " with its blank equals
// neither name exactly and then fits both. Several candidates with one identical name count as
// found, with all their indices; different spellings are ambiguous, and then the names are
// returned instead of indices.
TEST(Regras, ProcuraDeNomes) {
  const std::vector<Candidato> nomes = {
      {1, "F\xEDsica"}, {2, "F\xCDSICA"}, {3, "Qu\xEDmica"}, {4, "Qu\xEDmica"}, {5, " "}, {6, "T1"}, {7, "t1"},
  };
  using R = Procura::Resultado;
  struct Caso {
    std::string procurado;
    R resultado;
    std::vector<int> indices;
    std::vector<std::string_view> nomes;
  } casos[] = {
      {"F\xEDsica", R::Achado, {1}, {}},                     // exact wins over the other case
      {"f\xEDsica", R::Ambiguo, {}, {"F\xEDsica", "F\xCDSICA"}},  // í and Í fold alike
      {"Qu\xEDmica", R::Achado, {3, 4}, {}},                 // equal names all match
      {" \tQU\xCDMICA  ", R::Achado, {3, 4}, {}},
      {"Quimica", R::Desconhecido, {}, {}},                   // accents are not case
      {" ", R::Achado, {5}, {}},
      {"t1", R::Achado, {7}, {}},
      {"T1 ", R::Ambiguo, {}, {"T1", "t1"}},
      {"Qu\xEDmica II", R::Desconhecido, {}, {}},           // whole names only
  };
  for (const Caso& c : casos) {
    Procura p = ProcurarNome(nomes, c.procurado);
    EXPECT_EQ(p.resultado, c.resultado) << c.procurado;
    EXPECT_EQ(p.indices, c.indices) << c.procurado;
    EXPECT_EQ(p.nomes, c.nomes) << c.procurado;
  }
}

// Capitals move up by 0x20, so C0 becomes E0 and DE becomes FE. D7 lies inside that range and DF
// just after it, but neither is a capital, so both must stay. The characters @ and [ are the
// neighbours of A and Z and check the ASCII limits. Blanks at both ends are dropped.
TEST(Regras, MinusculasLatin1) {
  EXPECT_EQ(DobrarLatin1(" \t\xC0\xC9\xDE" "AZ\xD7\xDF\xFF@[ "), "\xE0\xE9\xFE" "az\xD7\xDF\xFF@[");
}

TEST(Regras, FicheiroDeRegras) {
  std::string conteudo =
      "\xEF\xBB\xBF# as minhas regras\r\n"
      "bloquear sexta\r\n"
      "\n"
      "   # indented comment\n"
      "  --FIXAR   C\xC3\xA1lculo=T1  \n"
      "com-vagas\n"
      "com-vagas sim\n"
      "excluir\n"
      "forcar\n"
      "retirar F\xC3\xADsica Geral";
  std::vector<TextoRegra> regras;
  std::vector<std::string> erros;
  LerFicheiroRegras(conteudo, "r.txt", Codificacao::Utf8, &regras, &erros);
  // The checks below index up to regras[3], so a wrong count must stop the test first.
  ASSERT_EQ(regras.size(), 4u);
  EXPECT_EQ(regras[0].tipo, TipoRegra::Bloquear);
  EXPECT_EQ(regras[0].valor, "sexta");
  EXPECT_EQ(regras[0].origem, "r.txt:2");
  EXPECT_EQ(regras[1].tipo, TipoRegra::Fixar);
  EXPECT_EQ(regras[1].valor, "C\xC3\xA1lculo=T1");
  EXPECT_EQ(regras[1].origem, "r.txt:5");
  EXPECT_EQ(regras[2].tipo, TipoRegra::ComVagas);
  EXPECT_EQ(regras[3].tipo, TipoRegra::Retirar);
  EXPECT_EQ(regras[3].valor, "F\xC3\xADsica Geral");
  EXPECT_EQ(regras[3].origem, "r.txt:10");
  EXPECT_EQ(erros, (std::vector<std::string>{
                       "r.txt:7: a regra com-vagas não leva valor",
                       "r.txt:8: a regra excluir precisa de um valor",
                       "r.txt:9: regra desconhecida 'forcar' (as regras são bloquear, fixar, excluir, retirar e com-vagas)",
                   }));
}

// An empty origin means the rule is labelled as an option, with dashes; otherwise the origin goes
// in front and the dashes are left out. A rule without a value gets no quotes.
TEST(Regras, ComoSeMostraOQueFoiEscrito) {
  EXPECT_EQ(RotuloRegra({TipoRegra::Bloquear, "sexta", ""}, Codificacao::Utf8), "--bloquear 'sexta'");
  EXPECT_EQ(RotuloRegra({TipoRegra::ComVagas, "", "r.txt:3"}, Codificacao::Utf8), "r.txt:3: com-vagas");
  // Typed in a Latin-1 terminal, shown as UTF-8 inside; control bytes and
  // bytes that are not UTF-8 never reach the terminal raw.
  EXPECT_EQ(RotuloRegra({TipoRegra::Retirar, "F\xEDsica", ""}, Codificacao::Latin1), "--retirar 'F\xC3\xADsica'");
  // Escaping covers the origin as well as the value. The valid pair C3 A1 passes through, while
  // the lone FF is shown as text.
  EXPECT_EQ(RotuloRegra({TipoRegra::Retirar, "a\x1B[31m\xC3\xA1\xFF", "r\x07.txt:2"}, Codificacao::Utf8),
            "r\\x07.txt:2: retirar 'a\\x1B[31m\xC3\xA1\\xFF'");
}

}  // namespace
}  // namespace horarios::ferramentas
