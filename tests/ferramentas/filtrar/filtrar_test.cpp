// Rules applied to a catalogue: what is kept, what is told, the statuses, and
// that the timetables left are exactly the original's that obey the rules.
#include "ferramentas/filtrar/filtrar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/silencioso.h"
#include "search/avaliar.h"

namespace horarios::ferramentas {
namespace {

using T = TipoRegra;

// Text from pieces, appended one by one (GCC 12 warns falsely on chains of +).
void Anexa(std::string& r, std::string_view s) { r.append(s); }
// Takes the integer arguments of Junta, which are written in decimal; strings and literals go to
// the overload above.
void Anexa(std::string& r, long long v) { r.append(std::to_string(v)); }
// Joins its arguments from left to right, since the fold over the comma keeps their order:
// Junta("D", 7) gives "D7".
template <typename... P>
std::string Junta(const P&... partes) {
  std::string r;
  (Anexa(r, partes), ...);
  return r;
}

Resultado Correr(std::string_view catalogo, std::vector<TextoRegra> regras, bool forcar = false,
                 Codificacao cod = Codificacao::Utf8) {
  PedidoFiltrar p;
  // Typed in the terminal, as the names of files are.
  for (TextoRegra& r : regras) r.cod = cod;
  p.regras = std::move(regras);
  p.forcar = forcar;
  p.nomeCatalogo = "cat.txt";
  p.cod = cod;
  return Filtrar(catalogo, p);
}

// Cálculo (Latin-1), Física and Química.
const std::string kCatalogo =
    "3\n"
    "C\xE1lculo\n3\n"
    "T1\n30\n1\n2 800 200\n"
    "T2\n0\n1\n6 1000 200\n"
    "T3\n25\n1\n4 1400 200\n"
    "F\xEDsica\n2\n"
    "TP1\n15\n1\n6 800 100\n"
    "TP2\n20\n1\n3 900 100\n"
    "Qu\xEDmica\n1\n"
    "T1\n10\n1\n5 800 100\n";

TEST(Filtrar, CadaRegraDizOQueRetirou) {
  Resultado r = Correr(kCatalogo, {{T::Bloquear, "sexta", ""},
                                   {T::ComVagas, "", ""},
                                   {T::Fixar, "c\xC3\xA1lculo = t3", ""},
                                   {T::Retirar, "Qu\xC3\xADmica", "r.txt:4"}});
  EXPECT_EQ(r.estado, kEstadoOk);
  ASSERT_TRUE(r.saida.has_value());
  EXPECT_EQ(r.saida.value(),
            "2\n"
            "C\xE1lculo\n1\nT3\n25\n1\n4 1400 200\n"
            "F\xEDsica\n1\nTP2\n20\n1\n3 900 100\n");
  EXPECT_EQ(r.mensagens,
            "horarios-filtrar: --bloquear 'sexta': retirou 2 turmas: C\xC3\xA1lculo (T2), F\xC3\xADsica (TP1)\n"
            "horarios-filtrar: --com-vagas: não retirou nenhuma turma\n"
            "horarios-filtrar: --fixar 'c\xC3\xA1lculo = t3': retirou 1 turma: C\xC3\xA1lculo (T1)\n"
            "horarios-filtrar: r.txt:4: retirar 'Qu\xC3\xADmica': retirou a disciplina 'Qu\xC3\xADmica' (1 turma)\n"
            "horarios-filtrar: ficam 2 disciplinas e 2 turmas, de 3 e 6\n");
}

TEST(Filtrar, NomesQueNaoSeVeriamNoResumo) {
  // An empty name and a blank one are quoted; a control byte is spelt out.
  Resultado r = Correr("2\n   \n2\n\n0\n0\nT\x1B\n0\n0\nD\n1\nT\n1\n0\n", {{T::ComVagas, "", ""}}, true);
  EXPECT_EQ(r.mensagens.substr(0, r.mensagens.find('\n')),
            "horarios-filtrar: --com-vagas: retirou 2 turmas: ' ' ('', T\\x1B)");
}

TEST(Filtrar, DisciplinaSemTurmas) {
  // The rule that took the last turma is named; nothing is written.
  std::vector<TextoRegra> regras = {{T::Excluir, "F\xC3\xADsica=TP2", ""}, {T::Bloquear, "6 8:00-9:00", ""}};
  Resultado r = Correr(kCatalogo, regras);
  EXPECT_EQ(r.estado, kEstadoAchados);
  EXPECT_FALSE(r.saida.has_value());
  EXPECT_EQ(r.mensagens,
            "horarios-filtrar: --excluir 'F\xC3\xADsica=TP2': retirou 1 turma: F\xC3\xADsica (TP2)\n"
            "horarios-filtrar: --bloquear '6 8:00-9:00': retirou 1 turma: F\xC3\xADsica (TP1)\n"
            "horarios-filtrar: --bloquear '6 8:00-9:00' deixou a disciplina 'F\xC3\xADsica' sem turmas\n"
            "horarios-filtrar: nada foi escrito; com --forcar o catálogo é escrito na mesma, com a disciplina sem "
            "turmas\n");
  // Forced: written, the discipline kept with a count of 0.
  r = Correr(kCatalogo, regras, true);
  EXPECT_EQ(r.estado, kEstadoOk);
  ASSERT_TRUE(r.saida.has_value());
  EXPECT_NE(r.saida.value().find("F\xEDsica\n0\nQu\xEDmica\n"), std::string::npos) << r.saida.value();
  EXPECT_NE(r.mensagens.find("deixou a disciplina 'F\xC3\xADsica' sem turmas\nhorarios-filtrar: escrito na mesma "
                             "(--forcar)"),
            std::string::npos)
      << r.mensagens;
  // A discipline that had no turma to begin with is no rule's doing.
  r = Correr("2\nA\n0\nB\n1\nB1\n5\n0\n", {{T::ComVagas, "", ""}});
  EXPECT_EQ(r.estado, kEstadoOk);
  EXPECT_EQ(r.saida.value(), "2\nA\n0\nB\n1\nB1\n5\n0\n");
}

TEST(Filtrar, RegrasSeguidas) {
  // Names are found in the whole catalogue; each rule takes from what the
  // earlier ones left.
  Resultado r = Correr(kCatalogo, {{T::Excluir, "Qu\xC3\xADmica=T1", ""},
                                   {T::Fixar, "Qu\xC3\xADmica=T1", ""},
                                   {T::Retirar, "Qu\xC3\xADmica", ""},
                                   {T::Fixar, "Qu\xC3\xADmica=T1", ""},
                                   {T::Retirar, "qu\xC3\xADmica", ""}});
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.mensagens,
            "horarios-filtrar: --excluir 'Qu\xC3\xADmica=T1': retirou 1 turma: Qu\xC3\xADmica (T1)\n"
            "horarios-filtrar: --fixar 'Qu\xC3\xADmica=T1': não retirou nenhuma turma\n"
            "horarios-filtrar: --retirar 'Qu\xC3\xADmica': retirou a disciplina 'Qu\xC3\xADmica' (0 turmas)\n"
            "horarios-filtrar: --fixar 'Qu\xC3\xADmica=T1': não retirou nenhuma turma\n"
            "horarios-filtrar: --retirar 'qu\xC3\xADmica': a disciplina 'Qu\xC3\xADmica' já tinha sido retirada\n"
            "horarios-filtrar: ficam 2 disciplinas e 5 turmas, de 3 e 6\n");
}

TEST(Filtrar, RegrasInvalidasSaoTodasDitas) {
  PedidoFiltrar p;
  p.nomeCatalogo = "cat.txt";
  p.errosRegras = {"r.txt:2: regra desconhecida 'x' (as regras são bloquear, fixar, excluir, retirar e com-vagas)"};
  p.regras = {{T::Bloquear, "domingo 9:00", ""},
              {T::Fixar, "C\xC3\xA1lculo", ""},
              {T::Fixar, "C\xC3\xA1lculo=T9", ""},
              {T::Excluir, "Biologia=T1", ""},
              {T::Retirar, "Mec\xE2nica", ""},  // Latin-1 bytes under a UTF-8 terminal
              {T::Retirar, "F\xC3\xADsica", ""}};
  Resultado r = Filtrar(kCatalogo, p);
  EXPECT_EQ(r.estado, kEstadoEntrada);
  EXPECT_FALSE(r.saida.has_value());
  EXPECT_EQ(r.mensagens,
            "horarios-filtrar: r.txt:2: regra desconhecida 'x' (as regras são bloquear, fixar, excluir, retirar e "
            "com-vagas)\n"
            "horarios-filtrar: --bloquear 'domingo 9:00': intervalo de horas inválido '9:00' (escreva HH:MM-HH:MM, "
            "por exemplo 8:00-10:00 ou 14h-18h)\n"
            "horarios-filtrar: --fixar 'C\xC3\xA1lculo': escreva a disciplina e a turma separadas por '=' (por "
            "exemplo 'Cálculo=T1')\n"
            "horarios-filtrar: --fixar 'C\xC3\xA1lculo=T9': a disciplina 'C\xC3\xA1lculo' não tem nenhuma turma "
            "'T9'; as turmas são 'T1', 'T2', 'T3'\n"
            "horarios-filtrar: --excluir 'Biologia=T1': não há nenhuma disciplina 'Biologia' no catálogo; as "
            "disciplinas são 'C\xC3\xA1lculo', 'F\xC3\xADsica', 'Qu\xC3\xADmica'\n"
            "horarios-filtrar: --retirar 'Mec\\xE2nica': o nome não é texto válido no código do terminal (UTF-8) "
            "ou tem caracteres que o Latin-1 dos catálogos não tem\n");
}

TEST(Filtrar, CatalogoEmQueOHorariosPara) {
  // With a bad rule too: both are told, status 2.
  std::string catalogo = "1\nD\n1\nT\n5\n1\n2 8:00 200\n";
  Resultado r = Correr(catalogo, {{T::Bloquear, "", ""}});
  EXPECT_EQ(r.estado, kEstadoEntrada);
  EXPECT_FALSE(r.saida.has_value());
  auto cat = std::make_unique<Catalogo>();
  std::optional<Parada> parada = LerCatalogoSilencioso(catalogo, *cat);
  ASSERT_TRUE(parada.has_value());
  EXPECT_EQ(r.mensagens,
            Junta("horarios-filtrar: --bloquear '': dias inválidos '' (por exemplo 6, 2-6, seg-sex, sexta ou seg,qua)\n",
                  ExplicarParada("horarios-filtrar", "cat.txt", *parada)));
  // The file name as typed (Latin-1 here), its control bytes never raw.
  PedidoFiltrar pedido;
  pedido.nomeCatalogo = "c\x1B[2J\xE1t.txt";
  pedido.cod = Codificacao::Latin1;
  EXPECT_EQ(Filtrar(catalogo, pedido).mensagens,
            ExplicarParada("horarios-filtrar", "c\\x1B[2J\xC3\xA1t.txt", *parada));
  // A limit is a stop while reading as well.
  r = Correr("11\n", {});
  EXPECT_EQ(r.estado, kEstadoEntrada);
  EXPECT_NE(r.mensagens.find("cat.txt:1:1: o horarios para ao ler o catálogo com o estado 1 "), std::string::npos)
      << r.mensagens;
}

TEST(Filtrar, NomesComoOsDoCatalogo) {
  // Two disciplines of one name, a turma name repeated, names differing only
  // in case or blanks, "=" inside names.
  const std::string catalogo =
      "4\n"
      "Mec\xE2nica\n2\nT1\n5\n0\nT1\n6\n0\n"
      "Mec\xE2nica\n2\nT1\n7\n0\nT2\n8\n0\n"
      "MEC\xC2NICA\n1\nT1\n9\n0\n"
      "A=B\n2\nC=D\n1\n0\nt1\n2\n0\n";
  struct Caso {
    const char* sobre;
    TextoRegra regra;
    Codificacao cod;
    int estado;
    std::string catalogo;  // kept, when written
    std::string erro;      // the rule's message, when bad
  } casos[] = {
      {"exact name: both equal disciplines, both equal turmas", {T::Fixar, "Mec\xC3\xA2nica=T1", ""},
       Codificacao::Utf8, kEstadoOk,
       "4\nMec\xE2nica\n2\nT1\n5\n0\nT1\n6\n0\nMec\xE2nica\n1\nT1\n7\n0\nMEC\xC2NICA\n1\nT1\n9\n0\n"
       "A=B\n2\nC=D\n1\n0\nt1\n2\n0\n",
       ""},
      {"typed in a Latin-1 terminal", {T::Retirar, "MEC\xC2NICA", ""}, Codificacao::Latin1, kEstadoOk,
       "3\nMec\xE2nica\n2\nT1\n5\n0\nT1\n6\n0\nMec\xE2nica\n2\nT1\n7\n0\nT2\n8\n0\nA=B\n2\nC=D\n1\n0\nt1\n2\n0\n", ""},
      {"case alone does not tell them apart", {T::Retirar, " mec\xC3\xA2nica ", ""}, Codificacao::Utf8,
       kEstadoEntrada, "",
       "horarios-filtrar: --retirar ' mec\xC3\xA2nica ': ' mec\xC3\xA2nica ' pode ser qualquer uma das disciplinas "
       "'Mec\xC3\xA2nica', 'MEC\xC3\x82NICA'; escreva o nome exato\n"},
      {"= inside both names", {T::Excluir, "a=b=c=d", ""}, Codificacao::Utf8, kEstadoOk,
       "4\nMec\xE2nica\n2\nT1\n5\n0\nT1\n6\n0\nMec\xE2nica\n2\nT1\n7\n0\nT2\n8\n0\nMEC\xC2NICA\n1\nT1\n9\n0\n"
       "A=B\n1\nt1\n2\n0\n",
       ""},
      {"a turma name longer than any", {T::Excluir, "A=B=Turma-12345", ""}, Codificacao::Utf8, kEstadoEntrada, "",
       "horarios-filtrar: --excluir 'A=B=Turma-12345': a disciplina 'A=B' não tem nenhuma turma 'Turma-12345'; as "
       "turmas são 'C=D', 't1' (de cada nome de turma o horarios guarda só os primeiros 8 bytes)\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sobre);
    Resultado r = Correr(catalogo, {c.regra}, false, c.cod);
    EXPECT_EQ(r.estado, c.estado) << r.mensagens;
    if (c.estado == kEstadoOk) {
      EXPECT_EQ(r.saida.value(), c.catalogo);
    } else {
      EXPECT_EQ(r.mensagens, c.erro);
    }
  }
}

TEST(Filtrar, NomesAmbiguosNumPar) {
  // Disciplina=Turma where either side folds to several names: the message
  // lists them, for the discipline and for the turma alike.
  const std::string catalogo = "2\nF\xEDsica\n2\nT1\n5\n0\nt1\n6\n0\nF\xCDSICA\n1\nP\n7\n0\n";
  const struct {
    const char* valor;
    std::string erro;
  } casos[] = {
      {"f\xC3\xADsica=T1",
       "horarios-filtrar: --fixar 'f\xC3\xADsica=T1': 'f\xC3\xADsica' pode ser qualquer uma das disciplinas "
       "'F\xC3\xADsica', 'F\xC3\x8DSICA'; escreva o nome exato\n"},
      {"F\xC3\xADsica= t1 ",
       "horarios-filtrar: --fixar 'F\xC3\xADsica= t1 ': ' t1 ' pode ser qualquer uma das turmas 'T1', 't1' da "
       "disciplina 'F\xC3\xADsica'; escreva o nome exato\n"},
  };
  for (const auto& c : casos) {
    Resultado r = Correr(catalogo, {{T::Fixar, c.valor, ""}});
    EXPECT_EQ(r.estado, kEstadoEntrada) << c.valor;
    EXPECT_EQ(r.mensagens, c.erro);
  }
}


// A catalogue saved as UTF-8: the names typed are found as the companions
// show them, in UTF-8 whatever the terminal, beyond Latin-1 too, ignoring the
// case of accented capitals, and still as horarios shows them; every name
// told is decoded; the companions' warning comes first, once; the names are
// written as stored.
TEST(Filtrar, CatalogoQuePareceUtf8) {
  const std::string catalogo =
      "2\nC\xC3\xA1lculo\n2\nT1\n5\n0\nT2\n5\n0\nF\xC3\x8DSICA \xE2\x80\x93 \xC3\x93PTICA\n1\nPR\xC3\x81TICA\n3\n0\n";
  const std::string aviso =
      "horarios-filtrar: aviso: cat.txt está em UTF-8: este programa mostra os nomes como foram escritos, mas o "
      "horarios lê cada byte como um carácter Latin-1 e mostra-os trocados ('Cálculo' sai 'C\xC3\x83\xC2\xA1lculo'); "
      "converta-o com horarios-verificar --converter cat.txt cat.txt\n";
  auto cat = std::make_unique<Catalogo>();
  ASSERT_FALSE(LerCatalogoSilencioso(catalogo, *cat));
  ASSERT_EQ(DecidirNomes(catalogo, *cat, "horarios-filtrar", "cat.txt").aviso, aviso);
  Resultado r = Correr(catalogo, {{T::Fixar, "c\xC3\xA1lculo=T2", ""}});
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.mensagens, aviso +
                             "horarios-filtrar: --fixar 'c\xC3\xA1lculo=T2': retirou 1 turma: C\xC3\xA1lculo (T1)\n"
                             "horarios-filtrar: ficam 2 disciplinas e 2 turmas, de 2 e 3\n");
  EXPECT_EQ(r.saida.value_or(""),
            "2\nC\xC3\xA1lculo\n1\nT2\n5\n0\nF\xC3\x8DSICA \xE2\x80\x93 \xC3\x93PTICA\n1\nPR\xC3\x81TICA\n3\n0\n");
  // Typed in a Latin-1 terminal; in lower case, beyond Latin-1 (the dash).
  r = Correr(catalogo, {{T::Retirar, "C\xE1lculo", ""}}, false, Codificacao::Latin1);
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.saida.value_or(""), "1\nF\xC3\x8DSICA \xE2\x80\x93 \xC3\x93PTICA\n1\nPR\xC3\x81TICA\n3\n0\n");
  r = Correr(catalogo, {{T::Excluir, " f\xC3\xADsica \xE2\x80\x93 \xC3\xB3ptica=pr\xC3\xA1tica", ""}}, true);
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.saida.value_or(""), "2\nC\xC3\xA1lculo\n2\nT1\n5\n0\nT2\n5\n0\nF\xC3\x8DSICA \xE2\x80\x93 \xC3\x93PTICA\n0\n");
  EXPECT_NE(r.mensagens.find("retirou 1 turma: FÍSICA – ÓPTICA (PRÁTICA)\n"), std::string::npos) << r.mensagens;
  EXPECT_NE(r.mensagens.find("deixou a disciplina 'FÍSICA – ÓPTICA' sem turmas\n"), std::string::npos) << r.mensagens;
  // As horarios shows the names, each byte a character.
  r = Correr(catalogo, {{T::Excluir, "C\xC3\x83\xC2\xA1lculo=T1", ""}});  // "CÃ¡lculo"
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.saida.value_or("").substr(0, 21), "2\nC\xC3\xA1lculo\n1\nT2\n5\n0\nF");
  // A name not found: the one warning, then the message with the names
  // decoded; errors of a rules file come after the warning too.
  PedidoFiltrar p;
  p.nomeCatalogo = "cat.txt";
  p.errosRegras = {"r.txt:1: regra desconhecida 'x'"};
  p.regras = {{T::Fixar, "Qu\xC3\xADmica=T1", ""}, {T::Fixar, "F\xC3\xADsica \xE2\x80\x93 \xC3\x93ptica=T1", ""}};
  r = Filtrar(catalogo, p);
  EXPECT_EQ(r.estado, kEstadoEntrada);
  EXPECT_EQ(r.mensagens, aviso +
                             "horarios-filtrar: r.txt:1: regra desconhecida 'x'\n"
                             "horarios-filtrar: --fixar 'Química=T1': não há nenhuma disciplina 'Química' no catálogo; "
                             "as disciplinas são 'Cálculo', 'FÍSICA – ÓPTICA'\n"
                             "horarios-filtrar: --fixar 'Física – Óptica=T1': a disciplina 'FÍSICA – ÓPTICA' não tem "
                             "nenhuma turma 'T1'; as turmas são 'PRÁTICA'\n");
}

// A Latin-1 catalogue with a name pasted from a UTF-8 text: the names stay
// Latin-1, as horarios reads them, and the companions' warning names it.
TEST(Filtrar, CatalogoLatin1ComUmNomeEmUtf8) {
  const std::string catalogo = "2\nC\xE1lculo\n1\nT1\n5\n0\nF\xC3\xADsica\n1\nT1\n3\n0\n";
  auto cat = std::make_unique<Catalogo>();
  ASSERT_FALSE(LerCatalogoSilencioso(catalogo, *cat));
  const std::string aviso =
      "horarios-filtrar: aviso: cat.txt não é todo UTF-8 válido, por isso os nomes leem-se em Latin-1, como o "
      "horarios os lê; mas o nome 'F\xC3\x83\xC2\xADsica', na linha 7, parece ter sido escrito em UTF-8 ('Física') e "
      "sai trocado; escreva-o de novo no catálogo\n";
  ASSERT_EQ(DecidirNomes(catalogo, *cat, "horarios-filtrar", "cat.txt").aviso, aviso);
  Resultado r = Correr(catalogo, {{T::Retirar, "c\xC3\xA1lculo", ""}});
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.mensagens, aviso +
                             "horarios-filtrar: --retirar 'c\xC3\xA1lculo': retirou a disciplina 'C\xC3\xA1lculo' (1 "
                             "turma)\n"
                             "horarios-filtrar: ficam 1 disciplina e 1 turma, de 2 e 2\n");
  EXPECT_EQ(r.saida.value_or(""), "1\nF\xC3\xADsica\n1\nT1\n3\n0\n");
  // Its name as horarios shows it is the name; typed as meant, it is not there.
  r = Correr(catalogo, {{T::Retirar, "F\xC3\xADsica", ""}});
  EXPECT_EQ(r.estado, kEstadoEntrada);
  EXPECT_EQ(r.mensagens, aviso +
                             "horarios-filtrar: --retirar 'Física': não há nenhuma disciplina 'Física' no catálogo; as "
                             "disciplinas são 'Cálculo', 'F\xC3\x83\xC2\xADsica'\n");
  EXPECT_EQ(Correr(catalogo, {{T::Retirar, "F\xC3\x83\xC2\xADsica", ""}}).estado, kEstadoOk);
}

TEST(Filtrar, DistinguirTurmasOndeQuerQueEsteja) {
  // Wherever it stands, the names come from the catalogue read; the summary
  // lists the disciplines still there at that point.
  Resultado r = Correr(kCatalogo, {{T::Excluir, "Qu\xC3\xADmica=T1", ""},
                                   {T::DistinguirTurmas, "", "r.txt:2"},
                                   {T::Retirar, "Qu\xC3\xADmica", ""},
                                   {T::Fixar, "C\xC3\xA1lculo=T3", ""}},
                       true);
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.saida.value(),
            "2\n"
            "C\xE1lculo\n1\nCAL-T3\n25\n1\n4 1400 200\n"
            "F\xEDsica\n2\nFIS-TP1\n15\n1\n6 800 100\nFIS-TP2\n20\n1\n3 900 100\n");
  EXPECT_EQ(r.mensagens,
            "horarios-filtrar: --excluir 'Qu\xC3\xADmica=T1': retirou 1 turma: Qu\xC3\xADmica (T1)\n"
            "horarios-filtrar: r.txt:2: distinguir-turmas: cada turma passa a começar pelo código da sua disciplina e "
            "um hífen: CAL (C\xC3\xA1lculo), FIS (F\xC3\xADsica), QUI (Qu\xC3\xADmica)\n"
            "horarios-filtrar: --retirar 'Qu\xC3\xADmica': retirou a disciplina 'Qu\xC3\xADmica' (0 turmas)\n"
            "horarios-filtrar: --fixar 'C\xC3\xA1lculo=T3': retirou 2 turmas: C\xC3\xA1lculo (T1, T2)\n"
            "horarios-filtrar: ficam 2 disciplinas e 3 turmas, de 3 e 6\n");
  // Names that would not fit take their number, told in the summary.
  r = Correr("2\nRedes\n2\nTurma A\n5\n0\nTurma B\n6\n0\nRedes II\n1\nTP1\n7\n0\n", {{T::DistinguirTurmas, "", ""}});
  EXPECT_EQ(r.saida.value(), "2\nRedes\n2\nRED#1\n5\n0\nRED#2\n6\n0\nRedes II\n1\nRE2-TP1\n7\n0\n");
  EXPECT_EQ(r.mensagens.substr(0, r.mensagens.find('\n')),
            "horarios-filtrar: --distinguir-turmas: cada turma passa a começar pelo código da sua disciplina e um "
            "hífen: RED (Redes), RE2 (Redes II); com o nome que não cabe nos 8 bytes, o número da turma: RED#1 "
            "(Turma A), RED#2 (Turma B)");
}

// In a catalogue saved as UTF-8, the codes come from the names as written,
// the names horarios cut inside a character take their number, and the file
// written is UTF-8 throughout; the summary shows the names decoded.
TEST(Filtrar, DistinguirTurmasNumCatalogoEmUtf8) {
  const std::string catalogo =
      "2\nC\xC3\xA1lculo\n2\n\xC3\x81" "1\n5\n0\nLaborat\xC3\xB3rio\n6\n0\nF\xC3\xADsica\n1\nTe\xC3\xB3rica\n7\n0\n";
  auto cat = std::make_unique<Catalogo>();
  ASSERT_FALSE(LerCatalogoSilencioso(catalogo, *cat));
  const Resultado r = Correr(catalogo, {{T::DistinguirTurmas, "", ""}});
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.saida.value_or(""),
            "2\nC\xC3\xA1lculo\n2\nCAL-\xC3\x81" "1\n5\n0\nCAL#2\n6\n0\nF\xC3\xADsica\n1\nFIS#1\n7\n0\n");
  EXPECT_TRUE(PareceUtf8(r.saida.value_or("")));
  EXPECT_EQ(r.mensagens, DecidirNomes(catalogo, *cat, "horarios-filtrar", "cat.txt").aviso +
                             "horarios-filtrar: --distinguir-turmas: cada turma passa a começar pelo código da sua "
                             "disciplina e um hífen: CAL (Cálculo), FIS (Física); com o nome que não cabe nos 8 bytes, "
                             "o número da turma: CAL#2 (Laborat\\xC3), FIS#1 (Teórica)\n"
                             "horarios-filtrar: ficam 2 disciplinas e 3 turmas, de 2 e 3\n");
}

TEST(Filtrar, PreferenciasVerificadasEPostasDeLado) {
  PedidoFiltrar p;
  p.nomeCatalogo = "cat.txt";
  p.regras = {{T::ComVagas, "", "r.txt:1"}};
  p.preferencias = {{"dias-livres sex", "r.txt:2", 2}, {"turma qu\xC3\xADmica=t1", "r.txt:3", 3}};
  Resultado r = Filtrar(kCatalogo, p);
  EXPECT_EQ(r.estado, kEstadoOk);
  EXPECT_EQ(r.saida.value(), Correr(kCatalogo, {{T::ComVagas, "", ""}}).saida.value());
  EXPECT_EQ(r.mensagens,
            "horarios-filtrar: r.txt:1: com-vagas: retirou 1 turma: C\xC3\xA1lculo (T2)\n"
            "horarios-filtrar: 2 preferências (linhas preferir) não retiram turmas: só ordenam os horários "
            "(horarios-preferir)\n"
            "horarios-filtrar: ficam 3 disciplinas e 5 turmas, de 3 e 6\n");
  // A bad one is an error, by its words or by the catalogue's names; the
  // rules are told first, in their order.
  p.regras.push_back({T::Retirar, "Biologia", ""});
  p.preferencias = {{"entrada 25h", "r.txt:2", 2},
                    {"turma Qu\xC3\xADmica=T9", "r.txt:3", 3},
                    {"buracos  # poucos", "r.txt:4", 4},
                    {"buracos", "r.txt:5", 5}};
  r = Filtrar(kCatalogo, p);
  EXPECT_EQ(r.estado, kEstadoEntrada);
  EXPECT_FALSE(r.saida.has_value());
  EXPECT_EQ(r.mensagens,
            "horarios-filtrar: --retirar 'Biologia': não há nenhuma disciplina 'Biologia' no catálogo; as disciplinas "
            "são 'C\xC3\xA1lculo', 'F\xC3\xADsica', 'Qu\xC3\xADmica'\n"
            "horarios-filtrar: r.txt:2: preferir 'entrada 25h': hora inválida '25h' no critério 'entrada' (escreva "
            "9:00, 09:00, 0900, 9h ou 9h30)\n"
            "horarios-filtrar: r.txt:3: preferir 'turma Qu\xC3\xADmica=T9': a disciplina 'Qu\xC3\xADmica' não tem "
            "nenhuma turma 'T9'; as turmas são 'T1'\n"
            "horarios-filtrar: r.txt:4: preferir 'buracos  # poucos': o critério 'buracos' não leva valores, mas tem "
            "'#'; num ficheiro de regras, só não contam as linhas inteiras que começam por #\n");
}

// --- The timetables left are the original's that obey the rules -----------

struct AulaG {
  int dia;
  int inicio, duracao;  // HHMM
};
// Names may repeat inside a discipline, so they cannot identify a turma; the vacancies do.
struct TurmaG {
  std::string nome;
  int vagas;  // unique in the catalogue: it tells turmas apart
  std::vector<AulaG> aulas;
};
struct DisciplinaG {
  std::string nome;
  std::vector<TurmaG> turmas;
};
using CatalogoG = std::vector<DisciplinaG>;

// Writes the generated catalogue as reader input, leaving out the disciplines marked in `sem`,
// which needs one entry per discipline. Turmas keep their order, and the test relies on that to
// get from a turma that was read back to the generated one.
std::string Texto(const CatalogoG& c, const std::vector<bool>& sem) {
  std::string r;
  int n = 0;
  // The count at the top has to be that of the disciplines written, or the reader would take the
  // following lines wrongly.
  for (std::size_t d = 0; d < c.size(); ++d) n += sem[d] ? 0 : 1;
  r.append(Junta(n, "\n"));
  for (std::size_t d = 0; d < c.size(); ++d) {
    if (sem[d]) continue;
    r.append(Junta(c[d].nome, "\n", static_cast<long long>(c[d].turmas.size()), "\n"));
    for (const TurmaG& t : c[d].turmas) {
      r.append(Junta(t.nome, "\n", t.vagas, "\n", static_cast<long long>(t.aulas.size()), "\n"));
      for (const AulaG& a : t.aulas) {
        r.append(Junta(a.dia, " ", a.inicio, " ", a.duracao, "\n"));
      }
    }
  }
  return r;
}

// HHMM to minutes, for times and durations alike: 930 gives 9 * 60 + 30 = 570.
int Minutos(int hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

// One timetable: the vacancies of its turmas (which name them) and its index,
// or the status where evaluating it stops.
struct Combinacao {
  std::vector<int> vagas;
  // A stop is stored as -1000000000000 minus its status, so two timetables that stop with the same
  // status compare equal.
  int64_t indice;
  friend bool operator==(const Combinacao&, const Combinacao&) = default;
};

// Every clash-free choice of one turma per discipline of `cat`, in the order
// of the odometer, among the turmas `usar` allows; written here from scratch.
template <typename F>
std::vector<Combinacao> Combinacoes(const Catalogo& cat, F usar) {
  std::vector<Combinacao> r;
  const int n = cat.NumDisciplinas;
  if (n <= 0) return r;
  // Lessons are half-open: one ending at 10:00 does not clash with one starting at 10:00. One of
  // zero length clashes only when it lies strictly inside another, as 9:00-9:00 does in
  // 8:00-10:00.
  auto colidem = [&](int t, int u) {
    for (int a = cat.Turmas[t].PrimeiraAula; a < cat.Turmas[t].PrimeiraAula + cat.Turmas[t].NumAulas; ++a) {
      for (int b = cat.Turmas[u].PrimeiraAula; b < cat.Turmas[u].PrimeiraAula + cat.Turmas[u].NumAulas; ++b) {
        const Aula &x = cat.Aulas[a], &y = cat.Aulas[b];
        if (x.Dia == y.Dia && x.Inicio < y.Fim && y.Inicio < x.Fim) return true;
      }
    }
    return false;
  };
  // Choices count from 1, as do the disciplines, so entry 0 is unused. The first combination takes
  // the first turma of each.
  std::vector<int> escolha(static_cast<std::size_t>(n) + 1, 1);
  for (;;) {
    bool valida = true;
    for (int i = 1; i <= n && valida; ++i) {
      // Choice 1 already exceeds a count of 0. Nothing has been collected by then, because no
      // combination can get past this discipline, so the result is empty.
      if (escolha[i] > cat.Disciplinas[i].NumTurmas) return r;  // a discipline without turmas
      int t = cat.Disciplinas[i].PrimeiraTurma + escolha[i] - 1;
      valida = usar(i, t);
      // Compares only with the earlier disciplines, so each pair is looked at once, and the first
      // clash ends both loops.
      for (int j = 1; j < i && valida; ++j) valida = !colidem(t, cat.Disciplinas[j].PrimeiraTurma + escolha[j] - 1);
    }
    if (valida) {
      Horario h;
      Combinacao c;
      for (int i = 1; i <= n; ++i) {
        h.Escolha[i] = static_cast<int16_t>(escolha[i]);
        c.vagas.push_back(cat.Turmas[cat.Disciplinas[i].PrimeiraTurma + escolha[i] - 1].Vagas);
      }
      Avaliacao aval;
      try {
        Avaliar(cat, h, aval);
        c.indice = h.Indice;
      } catch (const Parada& p) {
        // Keeps the stopped combination in the list instead of dropping it, so the filtered
        // catalogue has to stop at the same place with the same status.
        c.indice = -1000000000000LL - p.estado;
      }
      r.push_back(std::move(c));
    }
    // Moves the odometer, with the last discipline turning fastest. Exhausted positions go back to
    // 1 and the one before them advances: with 2 and 3 turmas, (1,3) is followed by (2,1). When i
    // falls below 1, every position has run out.
    int i = n;
    while (i >= 1 && escolha[i] >= cat.Disciplinas[i].NumTurmas) escolha[i--] = 1;
    if (i < 1) return r;
    ++escolha[i];
  }
}

TEST(Filtrar, HorariosQueFicamSaoOsQueObedecemAsRegras) {
  std::mt19937 g(12);
  auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
  int comparados = 0, esvaziados = 0;
  for (int caso = 0; caso < 400; ++caso) {
    SCOPED_TRACE(Junta("case ", caso));
    // Vacancies from 60 down to -5, shuffled: each turma has its own.
    std::vector<int> vagas;
    for (int v = 60; v >= -5; --v) vagas.push_back(v);
    std::shuffle(vagas.begin(), vagas.end(), g);
    std::size_t proxima = 0;
    CatalogoG cat(static_cast<std::size_t>(entre(1, 4)));
    for (std::size_t d = 0; d < cat.size(); ++d) {
      cat[d].nome = Junta("D", static_cast<long long>(d + 1));
      int turmas = entre(0, 9) == 0 ? 0 : entre(1, 4);
      for (int t = 0; t < turmas; ++t) {
        TurmaG turma{Junta(std::string(1, "TTP"[entre(0, 2)]), entre(1, 3)), vagas[proxima++], {}};
        for (int a = entre(0, 2); a > 0; --a) {
          int inicio = entre(16, 40) * 30;  // 8:00 .. 20:00
          turma.aulas.push_back({entre(0, 7) == 0 ? 8 : entre(2, 6), inicio / 60 * 100 + inicio % 60,
                                 std::vector<int>{100, 130, 200, 30, 0}[static_cast<std::size_t>(entre(0, 4))]});
        }
        cat[d].turmas.push_back(std::move(turma));
      }
    }
    // The rules, and the same rules as a test on each turma.
    std::vector<TextoRegra> regras;
    std::vector<bool> retirada(cat.size(), false);
    std::vector<std::function<bool(std::size_t, const TurmaG&)>> obedece;
    for (int k = entre(1, 3); k > 0; --k) {
      std::size_t d = static_cast<std::size_t>(entre(0, static_cast<int>(cat.size()) - 1));
      const TurmaG* turma =
          cat[d].turmas.empty() ? nullptr : &cat[d].turmas[static_cast<std::size_t>(entre(0, static_cast<int>(cat[d].turmas.size()) - 1))];
      switch (entre(0, 4)) {
        case 0: {
          std::string dias;
          uint8_t bits = 0;
          for (int dia = 2; dia <= 6; ++dia) {
            if (entre(0, 2) != 0) continue;
            if (!dias.empty()) dias += ",";
            dias += std::to_string(dia);
            bits = static_cast<uint8_t>(bits | (1u << dia));
          }
          if (dias.empty()) {
            dias = "4";
            bits = 1u << 4;
          }
          bool horas = entre(0, 1) == 1;
          int de = entre(16, 39) * 30, ate = de + entre(1, 8) * 30;
          if (horas) {
            auto hora = [](int m) {
              return Junta(m / 60, m % 60 < 10 ? ":0" : ":", m % 60);
            };
            dias.append(Junta(" ", hora(de), "-", hora(ate)));
          }
          regras.push_back({T::Bloquear, dias, ""});
          obedece.push_back([=](std::size_t, const TurmaG& t) {
            for (const AulaG& a : t.aulas) {
              if (a.dia < 1 || a.dia > 7 || (bits & (1u << a.dia)) == 0) continue;
              int i = Minutos(a.inicio), f = i + Minutos(a.duracao);
              if (!horas || (i < ate && f > de)) return false;
            }
            return true;
          });
          break;
        }
        case 1:
          if (turma == nullptr) continue;
          regras.push_back({T::Fixar, Junta(cat[d].nome, "=", turma->nome), ""});
          obedece.push_back([=, nome = turma->nome](std::size_t e, const TurmaG& t) { return e != d || t.nome == nome; });
          break;
        case 2:
          if (turma == nullptr) continue;
          // Typed in lower case: the names here differ in more than case.
          regras.push_back({T::Excluir, Junta("d", cat[d].nome.substr(1), "=", turma->nome), ""});
          obedece.push_back([=, nome = turma->nome](std::size_t e, const TurmaG& t) { return e != d || t.nome != nome; });
          break;
        case 3:
          if (cat.size() == 1) continue;
          regras.push_back({T::Retirar, cat[d].nome, ""});
          retirada[d] = true;
          break;
        case 4:
          regras.push_back({T::ComVagas, "", ""});
          obedece.push_back([](std::size_t, const TurmaG& t) { return t.vagas > 0; });
          break;
      }
    }
    auto fica = [&](std::size_t d, const TurmaG& t) {
      for (const auto& o : obedece) {
        if (!o(d, t)) return false;
      }
      return true;
    };
    bool esvaziada = false;
    for (std::size_t d = 0; d < cat.size(); ++d) {
      if (retirada[d] || cat[d].turmas.empty()) continue;
      bool alguma = false;
      for (const TurmaG& t : cat[d].turmas) alguma = alguma || fica(d, t);
      esvaziada = esvaziada || !alguma;
    }

    const std::string original = Texto(cat, std::vector<bool>(cat.size(), false));
    Resultado r = Correr(original, regras);
    ASSERT_EQ(r.estado, esvaziada ? kEstadoAchados : kEstadoOk) << original << r.mensagens;
    if (esvaziada) {
      ++esvaziados;
      EXPECT_FALSE(r.saida.has_value());
      r = Correr(original, regras, true);
      ASSERT_EQ(r.estado, kEstadoOk);
    }
    ASSERT_TRUE(r.saida.has_value());

    // The original without the disciplines taken out: its timetables, less
    // those with a turma that breaks a rule.
    auto referencia = std::make_unique<Catalogo>();
    ASSERT_FALSE(LerCatalogoSilencioso(Texto(cat, retirada), *referencia).has_value());
    std::vector<std::size_t> origem;  // the generated discipline of each level
    for (std::size_t d = 0; d < cat.size(); ++d) {
      if (!retirada[d]) origem.push_back(d);
    }
    std::vector<Combinacao> esperadas = Combinacoes(*referencia, [&](int nivel, int t) {
      std::size_t d = origem[static_cast<std::size_t>(nivel - 1)];
      return fica(d, cat[d].turmas[static_cast<std::size_t>(t - referencia->Disciplinas[nivel].PrimeiraTurma)]);
    });
    auto filtrado = std::make_unique<Catalogo>();
    ASSERT_FALSE(LerCatalogoSilencioso(r.saida.value(), *filtrado).has_value());
    EXPECT_EQ(Combinacoes(*filtrado, [](int, int) { return true; }), esperadas) << original << r.mensagens;
    ++comparados;

    // horarios's own list is the best of them, ties in that order.
    bool parou = false;
    std::vector<Combinacao> lista;
    for (const Combinacao& c : esperadas) {
      parou = parou || c.indice < -1000000000000LL + 1;
      if (c.indice > 0) lista.push_back(c);
    }
    if (parou) continue;
    std::stable_sort(lista.begin(), lista.end(), [](const Combinacao& a, const Combinacao& b) { return a.indice > b.indice; });
    auto relatorio = std::make_unique<ListaHorarios>();
    ASSERT_FALSE(ProcurarSilencioso(*filtrado, *relatorio).has_value());
    ASSERT_EQ(relatorio->NumHorarios, static_cast<int>(lista.size()));
    for (int k = 1; k <= relatorio->NumHorarios; ++k) {
      const Horario& h = relatorio->Horarios[k];
      Combinacao c;
      for (int i = 1; i <= filtrado->NumDisciplinas; ++i) c.vagas.push_back(filtrado->Turmas[filtrado->TurmaEscolhida(i, h.Escolha[i])].Vagas);
      c.indice = h.Indice;
      EXPECT_EQ(c, lista[static_cast<std::size_t>(k - 1)]) << "report entry " << k;
    }
  }
  // The cases are meant to cover both outcomes.
  EXPECT_GT(comparados, 300);
  EXPECT_GT(esvaziados, 20);
}

}  // namespace
}  // namespace horarios::ferramentas
