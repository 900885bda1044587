// The rules as typed: blocked days and times, names found from typed text,
// rules files and how messages show what was typed.
#include "ferramentas/filtrar/regras.h"

#include <gtest/gtest.h>

namespace horarios::ferramentas {
namespace {

// Builds the day mask of a Bloqueio: day d is bit d, so Dias({2, 6}) is 4 + 64 = 68. Days 1 to 7
// fit in the byte with bit 0 unused; a day 8 would be lost in the cast.
uint8_t Dias(std::initializer_list<int> dias) {
  uint8_t r = 0;
  for (int d : dias) r = static_cast<uint8_t>(r | (1u << d));
  return r;
}

TEST(Regras, Bloqueios) {
  struct Caso {
    // Some literals are split after an escape, as in "\xA1" "bado", because a hex escape takes in
    // every hex digit that follows, and b, a and d are hex digits.
    std::string texto;
    uint8_t dias;
    bool comHoras;
    // Minutes since midnight: 9h30 is 9 * 60 + 30 = 570, and 24:00 is 1440, allowed as an end. The
    // zeros in rows without hours are not compared.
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
      // The Portuguese notations: 14h00, 14h, 14H00, 9h30, days shortened
      // with a dot and an accent.
      {"sex 14h-24h", Dias({6}), true, 840, 1440},
      {"qua.,S\xC3\xA1" "b. 9h30-14H00", Dias({4, 7}), true, 570, 840},
      {"seg.-sex. 8h-9h", Dias({2, 3, 4, 5, 6}), true, 480, 540},
      {"Sab", Dias({7}), false, 0, 0},
  };
  for (const Caso& c : casos) {
    std::string erro;
    std::optional<Bloqueio> b = LerBloqueio(c.texto, &erro);
    // Stops the test here on failure, because the lines below dereference `b`.
    ASSERT_TRUE(b.has_value()) << c.texto << ": " << erro;
    EXPECT_EQ(b->dias, c.dias) << c.texto;
    EXPECT_EQ(b->comHoras, c.comHoras) << c.texto;
    if (c.comHoras) {
      EXPECT_EQ(b->inicio, c.inicio) << c.texto;
      EXPECT_EQ(b->fim, c.fim) << c.texto;
    }
  }
}

// Messages are compared whole, so the table fixes which half is blamed and which piece is quoted.
// In 'seg,sxx 14h-18h' the days are quoted entire and then 'sxx' alone, while a lone 'sxx' is
// quoted once. When both halves are wrong, the two messages are joined by "; ", days first.
TEST(Regras, BloqueiosInvalidosDizemQueMetadeEstaMal) {
  // Endings shared by many rows; a change to the wording of the examples in the messages has to be
  // made here too.
  const std::string dias = " (por exemplo 6, 2-6, seg-sex, sexta ou seg,qua)";
  const std::string hora = " não é uma hora (escreva 8:00, 08:00, 0800, 8h ou 8h30, até 24:00)";
  struct Caso {
    std::string texto, erro;
  } casos[] = {
      // The days.
      {"", "dias inválidos ''" + dias},
      {"xx", "dias inválidos 'xx'" + dias},
      {"sxx 14h-18h", "dias inválidos 'sxx'" + dias},
      {"seg,sxx 14h-18h", "dias inválidos 'seg,sxx': 'sxx' não é um dia" + dias},
      {"seg-sxx", "dias inválidos 'seg-sxx': 'sxx' não é um dia" + dias},
      {"seg, 8:00-9:00", "dias inválidos 'seg,': falta um dia" + dias},
      {"seg qua", "dias inválidos 'seg qua': separe os dias com vírgulas (seg,qua)"},
      {"seg qua 8:00-9:00", "dias inválidos 'seg qua': separe os dias com vírgulas (seg,qua)"},
      {"\x1B[2J 8:00-9:00", "dias inválidos '\\x1B[2J'" + dias},
      // The hours.
      {"sexta 14:00", "intervalo de horas inválido '14:00' (escreva HH:MM-HH:MM, por exemplo 8:00-10:00 ou 14h-18h)"},
      {"sex 14h-25h", "intervalo de horas inválido '14h-25h': '25h'" + hora},
      {"2 8:00-25:00", "intervalo de horas inválido '8:00-25:00': '25:00'" + hora},
      {"2 8h5-9:00", "intervalo de horas inválido '8h5-9:00': '8h5'" + hora},
      {"2 8:00-", "intervalo de horas inválido '8:00-': falta a hora do fim"},
      {"2 -9:00", "intervalo de horas inválido '-9:00': falta a hora do início"},
      {"8:00-10:00", "falta o dia antes de '8:00-10:00' (por exemplo 'seg-sex 8:00-10:00')"},
      {"2 10:00-8:00", "o intervalo de horas '10:00-8:00' tem de acabar depois de começar (e não passa da meia-noite)"},
      {"2 8:00-8:00", "o intervalo de horas '8:00-8:00' tem de acabar depois de começar (e não passa da meia-noite)"},
      // Both halves.
      {"sxx 14h-25h", "dias inválidos 'sxx'" + dias + "; intervalo de horas inválido '14h-25h': '25h'" + hora},
  };
  for (const Caso& c : casos) {
    std::string erro;
    EXPECT_FALSE(LerBloqueio(c.texto, &erro).has_value()) << c.texto;
    EXPECT_EQ(erro, c.erro) << c.texto;
  }
}

// The block is half-open: with a time, a lesson is hit when its day is in the mask, it starts
// before 660 and it ends after 600. An end at 600 or a start at 660 just touches and passes, while
// an end at 601 is hit. A zero-length lesson at 630 satisfies both comparisons, but one at 600
// does not end after 600.
TEST(Regras, BloqueioComoColisaoDeAulas) {
  // Blocked Monday 10:00-11:00 against lessons given in minutes.
  Bloqueio b;
  b.dias = Dias({2});
  b.comHoras = true;
  b.inicio = 600;
  b.fim = 660;
  struct Caso {
    const char* sobre;
    // Kept as int for the table and narrowed to the lesson's 16-bit field below. Day 9 has no bit
    // in the mask and must come out as not blocked.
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
  // `b` still holds 600 and 660 here, and this lesson, which ends before it starts, lies far from
  // them. It is blocked all the same, which shows that the times are ignored once comHoras is
  // false.
  Aula estranha;
  estranha.Dia = 2;
  estranha.Inicio = -5000;
  estranha.Fim = -6000;
  EXPECT_TRUE(Bloqueia(b, estranha));
  // Day 0 is outside the mask's days, so a block on a whole day does not catch it either.
  estranha.Dia = 0;
  EXPECT_FALSE(Bloqueia(b, estranha));
}

// The same lookups in a Latin-1 catalogue and in the same catalogue saved as
// UTF-8: case folds by character there, so "física" finds "FÍSICA" in both.
TEST(Regras, ProcuraDeNomes) {
  // Positions count from 1 in the expected indices, so the two "Química" are 3 and 4 and the lone
  // blank is 5. That blank entry is found by the exact comparison, before blanks are stripped.
  const std::vector<std::string> latin1 = {"F\xEDsica", "F\xCDSICA", "Qu\xEDmica", "Qu\xEDmica", " ", "T1", "t1"};
  using R = Procura::Resultado;
  struct Caso {
    std::string procurado;
    R resultado;
    // Filled when the name is found; `nomes` is filled when it is ambiguous, and both stay empty
    // when it is unknown. "T1 " shows the order of the steps: with its blank it equals no stored
    // name, so it is folded to "t1", which fits both "T1" and "t1". Typed as "t1" it equals entry
    // 7 exactly, and the folded comparison is not reached.
    std::vector<int> indices;
    std::vector<std::string> nomes;
  } casos[] = {
      {"F\xEDsica", R::Achado, {1}, {}},                       // exact wins over the other case
      {"f\xEDsica", R::Ambiguo, {}, {"F\xEDsica", "F\xCDSICA"}},  // í and Í fold alike
      {"Qu\xEDmica", R::Achado, {3, 4}, {}},                   // equal names all match
      {" \tQU\xCDMICA  ", R::Achado, {3, 4}, {}},
      {"Quimica", R::Desconhecido, {}, {}},                     // accents are not case
      {" ", R::Achado, {5}, {}},
      {"t1", R::Achado, {7}, {}},
      {"T1 ", R::Ambiguo, {}, {"T1", "t1"}},
      {"Qu\xEDmica II", R::Desconhecido, {}, {}},             // whole names only
  };
  for (NomesEm em : {NomesEm::Latin1, NomesEm::Utf8}) {
    // Puts stored names, typed text and expected names in the same encoding, so one table serves
    // both kinds of catalogue.
    auto em_ = [em](std::string_view s) { return em == NomesEm::Utf8 ? Latin1ParaUtf8(s) : std::string(s); };
    std::vector<std::string> guardados;
    for (const std::string& n : latin1) guardados.push_back(em_(n));
    std::vector<Candidato> candidatos;
    // The index handed over is the one that comes back in Procura::indices, here the position plus
    // one.
    for (std::size_t i = 0; i < guardados.size(); ++i) candidatos.push_back({static_cast<int>(i) + 1, guardados[i]});
    for (const Caso& c : casos) {
      SCOPED_TRACE(em == NomesEm::Utf8 ? "UTF-8" : "Latin-1");
      Procura p = ProcurarNome(candidatos, em_(c.procurado), em);
      EXPECT_EQ(p.resultado, c.resultado) << c.procurado;
      EXPECT_EQ(p.indices, c.indices) << c.procurado;
      // Copied into strings so that both sides of the comparison have one type.
      std::vector<std::string> nomes(p.nomes.begin(), p.nomes.end()), esperados;
      for (const std::string& n : c.nomes) esperados.push_back(em_(n));
      EXPECT_EQ(nomes, esperados) << c.procurado;
    }
  }
}

TEST(Regras, DobrarNome) {
  const struct {
    std::string nome;
    NomesEm em;
    // Blanks and tabs at both ends go, and inner blanks stay. An upper-case Latin-1 letter gains
    // 0x20: \xC0 becomes \xE0, and in UTF-8 the second byte moves, \xC3\x80 to \xC3\xA0. × must be
    // left out because \xD7 + 0x20 is \xF7, which is ÷. In "\xC3\xC3\x81\x81" the first \xC3 and
    // the last \x81 belong to no character and stay, while the pair between them folds to
    // \xC3\xA1.
    std::string dobrado;
  } casos[] = {
      // Upper-case Latin-1 letters, less × (and ÷); ß and ÿ have none; lower
      // case stays.
      {" \t\xC0\xC9\xDE" "AZ\xD7\xF7\xDF\xFF\xE9@[ ", NomesEm::Latin1, "\xE0\xE9\xFE" "az\xD7\xF7\xDF\xFF\xE9@["},
      {" \t\xC3\x80\xC3\x89\xC3\x9E" "AZ\xC3\x97\xC3\xB7\xC3\x9F\xC3\xBF\xC3\xA9@[ ", NomesEm::Utf8,
       "\xC3\xA0\xC3\xA9\xC3\xBE" "az\xC3\x97\xC3\xB7\xC3\x9F\xC3\xBF\xC3\xA9@["},
      // The same bytes read byte by byte: only the ASCII and Ã change.
      {"F\xC3\x8DSICA", NomesEm::Latin1, "f\xE3\x8Dsica"},
      {"F\xC3\x8DSICA", NomesEm::Utf8, "f\xC3\xADsica"},
      // Beyond Latin-1 nothing folds; bytes that are no character stay.
      {"\xCE\xA9\xC5\x92 \xE2\x80\x93 X", NomesEm::Utf8, "\xCE\xA9\xC5\x92 \xE2\x80\x93 x"},
      {"PR\xC3\x81TIC\xC3", NomesEm::Utf8, "pr\xC3\xA1tic\xC3"},
      {"\xC3\xC3\x81\x81" "A", NomesEm::Utf8, "\xC3\xC3\xA1\x81" "a"},
  };
  for (const auto& c : casos) EXPECT_EQ(DobrarNome(c.nome, c.em), c.dobrado) << c.nome;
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
      "preferir  dias-livres sex \n"
      "Distinguir-Turmas\n"
      "PREFERIR\n"
      "--Preferir sa\xC3\xAD" "da 18h\n"
      "retirar F\xC3\xADsica Geral";
  FicheiroRegras f = LerFicheiroRegras(conteudo, "r.txt", Codificacao::Utf8);
  ASSERT_EQ(f.regras.size(), 5u);
  EXPECT_EQ(f.regras[0].tipo, TipoRegra::Bloquear);
  EXPECT_EQ(f.regras[0].valor, "sexta");
  EXPECT_EQ(f.regras[0].origem, "r.txt:2");
  EXPECT_EQ(f.regras[0].linha, 2);
  EXPECT_EQ(f.regras[1].tipo, TipoRegra::Fixar);
  // The keyword is matched without regard to case or leading dashes, but the value keeps its case
  // and loses just the blanks around it.
  EXPECT_EQ(f.regras[1].valor, "C\xC3\xA1lculo=T1");
  EXPECT_EQ(f.regras[1].origem, "r.txt:5");
  EXPECT_EQ(f.regras[2].tipo, TipoRegra::ComVagas);
  EXPECT_EQ(f.regras[3].tipo, TipoRegra::DistinguirTurmas);
  EXPECT_EQ(f.regras[3].linha, 11);
  EXPECT_EQ(f.regras[4].tipo, TipoRegra::Retirar);
  EXPECT_EQ(f.regras[4].valor, "F\xC3\xADsica Geral");
  EXPECT_EQ(f.regras[4].origem, "r.txt:14");
  for (const TextoRegra& r : f.regras) EXPECT_EQ(r.cod, Codificacao::Utf8);
  ASSERT_EQ(f.preferencias.size(), 2u);
  // The blanks between the keyword and the criterion are dropped, however many there are.
  EXPECT_EQ(f.preferencias[0].criterio, "dias-livres sex");
  EXPECT_EQ(f.preferencias[0].origem, "r.txt:10");
  EXPECT_EQ(f.preferencias[0].linha, 10);
  EXPECT_EQ(f.preferencias[1].criterio, "sa\xC3\xAD" "da 18h");  // not checked here
  EXPECT_EQ(f.erros, (std::vector<std::string>{
                         "r.txt:7: a regra com-vagas não leva valor",
                         "r.txt:8: a regra excluir precisa de um valor",
                         "r.txt:9: regra desconhecida 'forcar' (as regras são bloquear, fixar, excluir, retirar, "
                         "com-vagas e distinguir-turmas, e as preferências escrevem-se preferir CRITERIO)",
                         "r.txt:12: a linha preferir precisa de um critério (por exemplo 'preferir dias-livres sex')",
                     }));
}

TEST(Regras, FicheiroDeRegrasComoUmCatalogo) {
  // Valid UTF-8 is UTF-8 whatever the terminal; anything else is in the
  // terminal's encoding, which in a UTF-8 terminal it cannot be.
  const std::string utf8 = "retirar F\xC3\xADsica\npreferir evitar s\xC3\xA1" "b\n";
  const std::string latin1 = "retirar F\xEDsica\npreferir evitar s\xE1" "b\n";
  // Both terminal encodings must give the same result, since the file's own bytes decide when they
  // are valid UTF-8.
  for (Codificacao cod : {Codificacao::Utf8, Codificacao::Latin1}) {
    FicheiroRegras f = LerFicheiroRegras(utf8, "r.txt", cod);
    ASSERT_EQ(f.regras.size(), 1u);
    EXPECT_EQ(f.regras[0].valor, "F\xC3\xADsica");
    EXPECT_EQ(f.preferencias.at(0).criterio, "evitar s\xC3\xA1" "b");
  }
  FicheiroRegras f = LerFicheiroRegras(latin1, "r.txt", Codificacao::Latin1);
  ASSERT_EQ(f.regras.size(), 1u);
  // The value comes out converted: the \xED of the file is \xC3\xAD here, so later steps get UTF-8
  // whatever the file was saved in.
  EXPECT_EQ(f.regras[0].valor, "F\xC3\xADsica");
  EXPECT_EQ(f.preferencias.at(0).criterio, "evitar s\xC3\xA1" "b");
  EXPECT_TRUE(f.erros.empty());
  // Not valid UTF-8, and the terminal's encoding is UTF-8 too, so there is nothing to convert
  // from. Each line with such bytes becomes an error, and the plain ASCII line after them is still
  // read as a rule. The \xE1 in the file's name is shown escaped for the same reason.
  f = LerFicheiroRegras(latin1 + "com-vagas\n", "r\xE1.txt", Codificacao::Utf8);
  EXPECT_EQ(f.regras.size(), 1u);  // com-vagas: its line is plain ASCII
  EXPECT_TRUE(f.preferencias.empty());
  EXPECT_EQ(f.erros, (std::vector<std::string>{
                         "r\\xE1.txt:1: a linha tem bytes que não são UTF-8, a codificação do terminal; guarde o "
                         "ficheiro de regras em UTF-8",
                         "r\\xE1.txt:2: a linha tem bytes que não são UTF-8, a codificação do terminal; guarde o "
                         "ficheiro de regras em UTF-8",
                     }));
}

TEST(Regras, ComoSeMostraOQueFoiEscrito) {
  // An empty origin means the rule came from the command line, and the label takes the form of an
  // option, with "--". With an origin, the label is "file:line: " and the bare keyword, as the
  // rule stands in the file. Rules without a value get no quotes.
  EXPECT_EQ(RotuloRegra({TipoRegra::Bloquear, "sexta", ""}, Codificacao::Utf8), "--bloquear 'sexta'");
  EXPECT_EQ(RotuloRegra({TipoRegra::ComVagas, "", "r.txt:3"}, Codificacao::Utf8), "r.txt:3: com-vagas");
  // Typed in a Latin-1 terminal, shown as UTF-8 inside; control bytes and
  // bytes that are not UTF-8 never reach the terminal raw.
  EXPECT_EQ(RotuloRegra({TipoRegra::Retirar, "F\xEDsica", "", Codificacao::Latin1}, Codificacao::Latin1),
            "--retirar 'F\xC3\xADsica'");
  // A value from a file is UTF-8; the file's name is as typed in the terminal.
  EXPECT_EQ(RotuloRegra({TipoRegra::Retirar, "F\xC3\xADsica", "r\xE1.txt:2"}, Codificacao::Latin1),
            "r\xC3\xA1.txt:2: retirar 'F\xC3\xADsica'");
  EXPECT_EQ(RotuloRegra({TipoRegra::DistinguirTurmas, "", ""}, Codificacao::Utf8), "--distinguir-turmas");
  // Escaping goes byte by byte: \x07, \x1B and the stray \xFF are written out as text, while the
  // valid pair \xC3\xA1 between them passes unchanged. The file's name gets the same treatment as
  // the value.
  EXPECT_EQ(RotuloRegra({TipoRegra::Retirar, "a\x1B[31m\xC3\xA1\xFF", "r\x07.txt:2"}, Codificacao::Utf8),
            "r\\x07.txt:2: retirar 'a\\x1B[31m\xC3\xA1\\xFF'");
}

}  // namespace
}  // namespace horarios::ferramentas
