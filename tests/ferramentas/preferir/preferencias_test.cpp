// The rules and preferences every program shares: a rules file with
// preferir lines, the faults told, the catalogue under the hard rules mapped
// back to the one given, and the command that explains an empty result.
#include "ferramentas/comum/preferencias.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "referencia.h"
#include "texto_catalogo.h"

namespace horarios::ferramentas {
namespace {

using horarios::teste::Aleatorio;
using preferir::teste::TextoDe;

// One file mixes what the reader has to accept: a byte order mark, CR LF and LF endings, a comment
// line, blanks before a word, capitals, a leading -- and a last line without an ending. Three of
// its nine lines are faults.
TEST(FicheiroDeRegras, PreferenciasEmOrdemELinhasContadas) {
  PedidoPreferencias p;
  LerRegrasEPreferencias(
      "\xEF\xBB\xBF# coment\xC3\xA1rio\r\n"
      "preferir buracos\r\n"
      "bloquear sexta\r\n"
      "  PREFERIR   entrada 9:00  \r\n"
      "preferir\r\n"
      "bloqear sab\r\n"
      "--preferir saida 18:00\n"
      "preferir dias-livres # sem aulas\n"
      "preferirbem buracos",
      "f.txt", Codificacao::Utf8, &p);
  ASSERT_EQ(p.preferencias.size(), 4u);
  // The origin is the line's number in the file, counting the comment and the faulty lines. Only a
  // line that starts with # is a comment, so "# sem aulas" stays in the value and is left for the
  // criterion's parser to refuse.
  const std::vector<std::pair<std::string, std::string>> esperadas = {
      {"buracos", "f.txt:2"}, {"entrada 9:00", "f.txt:4"}, {"saida 18:00", "f.txt:7"}, {"dias-livres # sem aulas", "f.txt:8"}};
  for (std::size_t i = 0; i < esperadas.size(); ++i) {
    EXPECT_EQ(p.preferencias[i].valor, esperadas[i].first);
    EXPECT_EQ(p.preferencias[i].origem, esperadas[i].second);
  }
  ASSERT_EQ(p.regras.size(), 1u);
  EXPECT_EQ(p.regras[0].valor, "sexta");
  EXPECT_EQ(p.regras[0].origem, "f.txt:3");
  // The lines taken out keep their numbers for the other lines' messages.
  ASSERT_EQ(p.errosRegras.size(), 3u);
  // The empty preferir is told among the faults of the rules, in the order of the lines.
  EXPECT_EQ(p.errosRegras[0], "f.txt:5: a linha preferir precisa de um critério (por exemplo 'preferir dias-livres sex')");
  EXPECT_EQ(p.errosRegras[1].rfind("f.txt:6: regra desconhecida 'bloqear'", 0), 0u) << p.errosRegras[1];
  // The word has to end after preferir; preferirbem is an unknown rule, not a preference for "bem
  // buracos".
  EXPECT_EQ(p.errosRegras[2].rfind("f.txt:9: regra desconhecida 'preferirbem'", 0), 0u) << p.errosRegras[2];
}

// Discipline A has T1, T2 and T3 on days 2, 3 and 6, and B has P1 and P2 on days 2 and 4. The
// messages expected below list the turmas of A by name, so they change with this text.
constexpr std::string_view kDois =
    "2\nA\n3\nT1\n10\n1\n2 800 200\nT2\n10\n1\n3 800 200\nT3\n10\n1\n6 800 200\n"
    "B\n2\nP1\n5\n1\n2 1400 100\nP2\n0\n1\n4 1400 100\n";

// PrepararEscolha returns a result only when it fails. Success is turned into an ok result with no
// messages, so the table can treat both alike; the chosen catalogue is dropped.
Resultado Falha(std::string_view bytes, const PedidoPreferencias& p) {
  CatalogoEscolhido e;
  std::optional<Resultado> r = PrepararEscolha(bytes, p, {"prog", "cat.txt", Codificacao::Utf8}, &e);
  return r ? *r : Resultado{.estado = kEstadoOk, .saida = std::nullopt, .mensagens = ""};
}

// Whole messages are compared here, with the program's name before each line. They also fix what
// is told together: all faulty criteria at once, and those before the catalogue's own stop.
TEST(PrepararEscolha, CadaFalhaDizAPalavraEmFalta) {
  // An empty origin stands for the command line, and the messages then say --preferir instead of a
  // file and line.
  const auto pref = [](std::vector<std::string> valores) {
    PedidoPreferencias p;
    for (std::string& v : valores) p.preferencias.push_back({std::move(v), ""});
    return p;
  };
  PedidoPreferencias regraMa = pref({"buracos"});
  // Shared by two rows. With a readable catalogue this rule is the fault told; with one that stops
  // the reading, only the stop is told, since there are no names to check the rule against.
  regraMa.regras.push_back({TipoRegra::Excluir, "A=T9", "r.txt:2"});
  std::vector<std::string> dezassete;
  // The hours 0:00 to 16:00 make 17 different criteria, one above the limit. The last row gives 20
  // equal ones and passes, so the limit applies after repeats are dropped.
  for (int h = 0; h < 17; ++h) dezassete.push_back("entrada " + std::to_string(h) + ":00");
  const struct {
    const char* nome;
    std::string_view catalogo;
    PedidoPreferencias pedido;
    int estado;
    std::string mensagens;
  } casos[] = {
      {"tudo certo", kDois, pref({"buracos", "turma a=t2"}), kEstadoOk, ""},
      {"critério desconhecido e hora inválida", kDois, pref({"xpto 3", "buracos", "entrada 25:00"}), kEstadoEntrada,
       "prog: --preferir 'xpto 3': critério desconhecido 'xpto' (os critérios são dias-livres, entrada, saida, buracos, "
       "almoco, evitar, seguidas e turma)\n"
       "prog: --preferir 'entrada 25:00': hora inválida '25:00' no critério 'entrada' (escreva 9:00, 09:00, 0900, 9h ou 9h30)\n"},
      {"turma que não há", kDois, pref({"turma A=T9"}), kEstadoEntrada,
       "prog: --preferir 'turma A=T9': a disciplina 'A' não tem nenhuma turma 'T9'; as turmas são 'T1', 'T2', 'T3'\n"},
      {"regra má, dita com o nome do programa", kDois, regraMa, kEstadoEntrada,
       "prog: r.txt:2: excluir 'A=T9': a disciplina 'A' não tem nenhuma turma 'T9'; as turmas são 'T1', 'T2', 'T3'\n"},
      {"o catálogo para, com regras", "1\nA\nx\n", regraMa, kEstadoEntrada,
       "prog: cat.txt:3:1: o horarios para ao ler o catálogo com o estado 106 (um número inválido ou em falta); veja "
       "horarios-verificar cat.txt\n"},
      {"o catálogo para, sem regras", "1\nA\nx\n", pref({"xpto"}), kEstadoEntrada,
       "prog: --preferir 'xpto': critério desconhecido 'xpto' (os critérios são dias-livres, entrada, saida, buracos, "
       "almoco, evitar, seguidas e turma)\n"
       "prog: cat.txt:3:1: o horarios para ao ler o catálogo com o estado 106 (um número inválido ou em falta); veja "
       "horarios-verificar cat.txt\n"},
      {"mais de 16 critérios diferentes", kDois, pref(dezassete), kEstadoEntrada,
       "prog: há 17 critérios diferentes, e só se ordena por 16 de cada vez\n"},
      {"repetidos contam uma vez", kDois, pref(std::vector<std::string>(20, "buracos")), kEstadoOk, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const Resultado r = Falha(c.catalogo, c.pedido);
    EXPECT_EQ(r.estado, c.estado);
    EXPECT_EQ(r.mensagens, c.mensagens);
    // No row has output: a failure gives only messages, and Falha gives none for success.
    EXPECT_FALSE(r.saida);
  }
}

// The # reaches the criterion as a value it does not take. The message therefore ends by recalling
// that only whole lines can be comments, and names the file's line because the preference came
// from one.
TEST(PrepararEscolha, ComentarioNoFimDaLinhaLembrado) {
  PedidoPreferencias p;
  LerRegrasEPreferencias("preferir buracos # poucos\n", "r.txt", Codificacao::Utf8, &p);
  const Resultado r = Falha(kDois, p);
  EXPECT_EQ(r.estado, kEstadoEntrada);
  EXPECT_NE(r.mensagens.find("r.txt:1: preferir 'buracos # poucos': o critério 'buracos' não leva valores"),
            std::string::npos)
      << r.mensagens;
  EXPECT_NE(r.mensagens.find("; num ficheiro de regras, só não contam as linhas inteiras que começam por #\n"),
            std::string::npos)
      << r.mensagens;
}

// A random rule that names what the catalogue has, and the same rule as a
// plain test of each turma (d: its discipline's name number, t: table index).
struct RegraAleatoria {
  TextoRegra texto;
  // True when the rule on its own removes turma t. The rules of a case are combined by the test,
  // which keeps a turma only if none of them removes it.
  std::function<bool(const Catalogo&, int d, int t)> retira;
};

// Discipline and turma are drawn before the kind of rule, even for kinds that use neither, so each
// needs at least one turma to draw from. The tests capture numbers and strings by value and get
// the catalogue when called.
RegraAleatoria Sortear(const Catalogo& cat, Aleatorio& r) {
  const int d = r.Entre(1, cat.NumDisciplinas);
  const std::string disc(cat.Disciplinas[d].Nome.Vista());
  const std::string turma(cat.Turmas[cat.TurmaEscolhida(d, r.Entre(1, cat.TurmasDe(d)))].Nome.Vista());
  switch (r.Entre(0, 5)) {
    case 0: {
      const int dia = r.Entre(1, 7);
      return {{TipoRegra::Bloquear, std::to_string(dia), ""}, [dia](const Catalogo& c, int, int t) {
                for (int k = 0; k < c.AulasDe(t); ++k) {
                  // One lesson on the blocked day is enough to remove the turma.
                  if (c.Aulas[c.Turmas[t].PrimeiraAula + k].Dia == dia) return true;
                }
                return false;
              }};
    }
    case 1:
      // Zero or below, because the shape used here asks for negative vacancies too.
      return {{TipoRegra::ComVagas, "", ""}, [](const Catalogo& c, int, int t) { return c.Turmas[t].Vagas <= 0; }};
    case 2:
      // Compared by name and not by index: when a discipline has several turmas of the same name,
      // the rule removes them all.
      return {{TipoRegra::Excluir, disc + "=" + turma, ""},
              [d, turma](const Catalogo& c, int di, int t) { return di == d && c.Turmas[t].Nome.Vista() == turma; }};
    case 3:
      // Removes the other turmas of its own discipline only; the rest of the catalogue is
      // untouched.
      return {{TipoRegra::Fixar, disc + "=" + turma, ""},
              [d, turma](const Catalogo& c, int di, int t) { return di == d && c.Turmas[t].Nome.Vista() != turma; }};
    case 4:
      return {{TipoRegra::Retirar, disc, ""}, [d](const Catalogo&, int di, int) { return di == d; }};
    default:
      // Removes nothing. It changes names in the filtered catalogue, which is why the expected
      // turmas are worked out with the original names.
      return {{TipoRegra::DistinguirTurmas, "", ""}, [](const Catalogo&, int, int) { return false; }};
  }
}

// On catalogues full of equal turmas, under random rules (distinguir-turmas
// renaming them among them): every turma of the filtered catalogue maps to
// the one of the catalogue given that the rules kept, in order, and a soft
// pin points at the turmas it names there.
TEST(PrepararEscolha, OFiltradoVoltaAoOriginal) {
  Aleatorio r(7);
  preferir::teste::Forma forma;
  forma.disciplinas = 5;
  forma.maxTurmas = 6;
  forma.negativas = true;
  for (int caso = 0; caso < 300; ++caso) {
    const Catalogo cat = preferir::teste::Gerar(forma, r.Proximo());
    PedidoPreferencias p;
    std::vector<RegraAleatoria> regras;
    for (int k = r.Entre(1, 4); k > 0; --k) {
      regras.push_back(Sortear(cat, r));
      p.regras.push_back(regras.back().texto);
    }
    // Drawn from the catalogue before filtering, so it may name a turma the rules take away. That
    // must not be an error: the pin then points at no turma.
    const std::string pino = preferir::teste::CriterioAleatorio(cat, r);
    p.preferencias.push_back({pino, ""});
    SCOPED_TRACE("caso " + std::to_string(caso) + ", " + pino);
    CatalogoEscolhido e;
    ASSERT_FALSE(PrepararEscolha(TextoDe(cat), p, {"prog", "cat.txt", Codificacao::Utf8}, &e));
    ASSERT_TRUE(e.filtrado);
    const Catalogo& f = *e.filtrado;
    bool distinguir = false;
    for (const RegraAleatoria& g : regras) distinguir = distinguir || g.texto.tipo == TipoRegra::DistinguirTurmas;
    EXPECT_EQ(e.nomesDistintos, distinguir);
    std::vector<std::array<int, 3>> pares;  // a turma of f, and its discipline and turma in cat
    // The disciplines kept are renumbered without holes: if the second is withdrawn, the third of
    // cat is the second of f. df and cf follow that numbering while d and c walk the original.
    int df = 0;
    for (int d = 1; d <= cat.NumDisciplinas; ++d) {
      bool retirada = false;
      // Only a Retirar rule takes a whole discipline, and its test ignores the turma, hence the 0.
      // A discipline that loses all its turmas to other rules stays, with none.
      for (const RegraAleatoria& g : regras) retirada = retirada || (g.texto.tipo == TipoRegra::Retirar && g.retira(cat, d, 0));
      if (retirada) continue;
      ++df;
      // Has to hold before df is used as an index into the result; the same goes for cf below.
      ASSERT_LE(df, f.NumDisciplinas);
      EXPECT_EQ(e.disciplinaOriginal[df], d);
      int cf = 0;
      for (int c = 1; c <= cat.TurmasDe(d); ++c) {
        bool fica = true;
        for (const RegraAleatoria& g : regras) fica = fica && !g.retira(cat, d, cat.TurmaEscolhida(d, c));
        if (!fica) continue;
        ++cf;
        ASSERT_LE(cf, f.TurmasDe(df));
        // The key is the turma's index in the table of f, but the value is its number within the
        // original discipline, not an index in the table of cat.
        EXPECT_EQ(e.numeroOriginal[f.TurmaEscolhida(df, cf)], c) << "disciplina " << d;
        pares.push_back({f.TurmaEscolhida(df, cf), d, cat.TurmaEscolhida(d, c)});
      }
      // Catches turmas in f beyond the ones expected, which the loop itself would not see.
      EXPECT_EQ(cf, f.TurmasDe(df));
    }
    EXPECT_EQ(df, f.NumDisciplinas);
    ASSERT_EQ(e.criterios.size(), 1u);
    // The pin drawn may be of any kind, and only the turma kind has a list of turmas to check.
    if (e.criterios[0].tipo != preferir::TipoCriterio::Turma) continue;
    std::vector<int> esperadas;
    for (const auto& [t, d0, t0] : pares) {
      const std::string nomes = std::string(cat.Disciplinas[d0].Nome.Vista()) + "=" + std::string(cat.Turmas[t0].Nome.Vista());
      // Matched against the original names, so the pin holds after distinguir-turmas has renamed
      // the turmas. Several turmas of one name all count, in table order.
      if ("turma " + nomes == pino) esperadas.push_back(t);
    }
    EXPECT_EQ(e.criterios[0].turmas, esperadas);
  }
}

// Rules that came only from files can be handed to horarios-explicar as they are. Any rule given
// as an option needs horarios-filtrar in front, with the options in their original order and the
// result piped in.
TEST(ConviteExplicar, SoFicheirosOuPeloFiltro) {
  const auto com = [](std::vector<std::pair<std::string, std::string>> opcoes, bool daEntrada = false) {
    PedidoPreferencias p;
    p.opcoesRegras = std::move(opcoes);
    p.regrasDaEntrada = daEntrada;
    return p;
  };
  const std::string porque = "Para ver porquê:";
  // The rows also fix the shell quoting. A blank, an accent or an empty value takes single quotes,
  // and a quote inside becomes '\''. Control or undecodable bytes need the $'...' form, where a
  // backslash is doubled. A catalogue name starting with '-' gets -- before it, but a lone - is
  // standard input and does not.
  const struct {
    PedidoPreferencias pedido;
    std::string catalogo;
    Codificacao cod;
    // antes is the sentence before the command. It changes when the catalogue or the rules came
    // from standard input, because the reader then has to supply the same input again.
    std::string antes, comando;
  } casos[] = {
      {com({}), "cat.txt", Codificacao::Utf8, porque, "horarios-explicar cat.txt"},
      {com({}), "-x.txt", Codificacao::Utf8, porque, "horarios-explicar -- -x.txt"},
      {com({{"--regras", "as minhas.txt"}, {"--regras", "-r"}}), "-", Codificacao::Utf8,
       "Para ver porquê, com o mesmo catálogo na entrada padrão:",
       "horarios-explicar --regras 'as minhas.txt' --regras -r -"},
      {com({{"--regras", "-"}}, true), "-x.txt", Codificacao::Utf8,
       "Para ver porquê, com as mesmas regras na entrada padrão:", "horarios-explicar --regras - -- -x.txt"},
      {com({{"--bloquear", "sex 8:00-9:00"}, {"--com-vagas", ""}, {"--regras", "r.txt"}, {"--fixar", ""},
            {"--distinguir-turmas", ""}}),
       "o'meu.txt", Codificacao::Utf8, porque,
       "horarios-filtrar --forcar --bloquear 'sex 8:00-9:00' --com-vagas --regras r.txt --fixar '' "
       "--distinguir-turmas 'o'\\''meu.txt' | horarios-explicar -"},
      {com({{"--retirar", "C\xC3\xA1lculo"}}), "c\xE1t.txt", Codificacao::Latin1, porque,
       "horarios-filtrar --forcar --retirar 'CÃ¡lculo' 'cát.txt' | horarios-explicar -"},
      {com({{"--retirar", "a\tb\\"}}), "-x\xFF.txt", Codificacao::Utf8, porque,
       "horarios-filtrar --forcar --retirar $'a\\x09b\\\\' -- $'-x\\xFF.txt' | horarios-explicar -"},
  };
  for (const auto& c : casos) {
    const Convite r = ConviteExplicar(c.pedido, c.catalogo, c.cod);
    EXPECT_EQ(r.antes, c.antes) << c.comando;
    EXPECT_EQ(r.comando, c.comando);
  }
}

}  // namespace
}  // namespace horarios::ferramentas
