// horarios-preferir as a whole: the command line, the order the criteria
// count in, the outputs and their statuses, the count cut short.
#include "ferramentas/preferir/programa.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ferramentas/comum/json.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/filtrar/filtrar.h"
#include "referencia.h"
#include "support/aleatorio.h"
#include "support/montador.h"
#include "texto_catalogo.h"

namespace horarios::ferramentas::preferir {
namespace {

using teste::Rodar;

// A: three turmas, Monday, Tuesday and Friday mornings; B: three, Monday
// and Wednesday afternoons (P2 without vacancies, so of index 0). Six
// timetables of positive index.
constexpr std::string_view kDois =
    "2\nA\n3\nT1\n10\n1\n2 800 200\nT2\n10\n1\n3 800 200\nT3\n10\n1\n6 1000 200\n"
    "B\n3\nP1\n5\n1\n2 1400 100\nP2\n0\n1\n4 1400 100\nP3\n5\n1\n4 1500 100\n";

// The process number in the name keeps test processes running at once from overwriting each
// other's files. Binary mode writes the bytes unchanged, and the temporary stream is closed at the
// end of its statement, so the file is complete when the path is returned. The caller removes it.
std::string Ficheiro(const std::string& nome, const std::string& conteudo) {
  const std::string caminho = ::testing::TempDir() + "preferir-" + std::to_string(getpid()) + "-" + nome;
  std::ofstream(caminho, std::ios::binary) << conteudo;
  return caminho;
}

// An empty output would fail to parse; the check before it puts the program's own error message in
// the test's report.
Json Objeto(const teste::Corrida& c) {
  EXPECT_FALSE(c.saida.empty()) << c.erro;
  return Json::parse(c.saida);
}

TEST(Programa, CriteriosPelaOrdemDaLinhaDeComando) {
  // Real files, because this test needs the catalogue and the rules from separate sources and the
  // rules file's path in the messages.
  const std::string cat = Ficheiro("ordem.txt", std::string(kDois));
  const std::string regras = Ficheiro("ordem-regras.txt", "preferir buracos\nPREFERIR entrada 900\nexcluir A=T1\npreferir saida 18:00\n");
  const teste::Corrida c = Rodar(Correr, {"--preferir", "Entrada 09:00", "--preferir", "dias-livres sex", "--regras", regras,
                                          "--preferir", "buracos", "--preferir", "dias-livres", "--json", cat});
  ASSERT_EQ(c.estado, 0) << c.erro;
  const Json o = Objeto(c);
  std::vector<std::string> chaves;
  for (const auto& [chave, valor] : o["horarios"][0]["criterios"].items()) chaves.push_back(chave);
  // Criteria count in the order first met, with the rules file read at the place of --regras. Its
  // "entrada 900" repeats "Entrada 09:00" and the later buracos repeats the file's, so seven
  // requests leave five. The names are in canonical form: sex becomes 6, 09:00 becomes 9:00. The
  // check relies on Json keeping the keys in the order of the text.
  EXPECT_EQ(chaves, (std::vector<std::string>{"entrada 9:00", "dias-livres 6", "buracos", "saida 18:00", "dias-livres"}));
  // The rules file's excluir is applied: T1 is gone, and the turmas keep
  // their places in the catalogue given.
  for (const Json& h : o["horarios"]) {
    EXPECT_NE(h["turmas"][0]["turma"], "T1");
    // T2 is first among the turmas left in A, yet must still be shown as number 2.
    EXPECT_EQ(h["turmas"][0]["numero"], h["turmas"][0]["turma"] == "T2" ? 2 : 3);
    // P1 and P3 are the possible choices in B, as P2 has no vacancies.
    EXPECT_EQ(h["turmas"][1]["numero"], h["turmas"][1]["turma"] == "P1" ? 1 : 3);
  }
  // Two turmas left in A times two with vacancies in B.
  EXPECT_EQ(o["considerados"], 4);
  // The messages go to standard error, so the JSON on standard output stays parseable. The excluir
  // is the third line of the rules. Five turmas remain, not four: P2 is in no timetable but is
  // still in the catalogue.
  EXPECT_EQ(c.erro, "horarios-preferir: " + regras + ":3: excluir 'A=T1': retirou 1 turma: A (T1)\n" +
                        "horarios-preferir: ficam 2 disciplinas e 5 turmas, de 2 e 6\n");
  std::remove(cat.c_str());
  std::remove(regras.c_str());
}

// Goes straight to Executar, past the command line and the reading of files: bytes is the
// catalogue's content and "cat.txt" only the name shown in messages. Without a prazo the count
// runs to its end.
Resultado Executado(std::string_view bytes, std::vector<std::string> preferencias, bool json = false,
                    explicar::Prazo* prazo = nullptr, int64_t primeiros = 10) {
  OpcoesPrograma o;
  o.catalogo = "cat.txt";
  o.json = json;
  o.primeiros = primeiros;
  // preferencias was taken by value, so its strings can be moved into the request without touching
  // the caller's.
  for (std::string& p : preferencias) o.pedido.preferencias.push_back({std::move(p), ""});
  explicar::SemPrazo sem;
  return Executar(bytes, o, prazo != nullptr ? prazo : &sem);
}

TEST(Programa, TextoEJson) {
  // Friday free, not before 9:00, then P3: T1 and T2 with P3 tie on every
  // criterion and on the index, and go in horarios's order; T2 with P1 has a
  // lighter week than T1 with P1.
  Resultado r = Executado(kDois, {"dias-livres sex", "entrada 9:00", "turma B=P3"}, false, nullptr, 3);
  ASSERT_EQ(r.estado, 0) << r.mensagens;
  EXPECT_EQ(r.mensagens, "");
  // T1 and T2 start at 8:00, hence 60 minutes before 9:00. T3 starts at 10:00 and would win on
  // entrada, but it takes up Friday and dias-livres comes first. Three timetables are shown, while
  // the count covers all six: three turmas of A times P1 and P3.
  EXPECT_EQ(*r.saida,
            "Horário 1 (Índice: 91338432)\n"
            "  Preferências:\n"
            "    dias-livres 6: 1 dia\n"
            "    entrada 9:00: 60 min\n"
            "    turma B=P3: sim\n"
            "  Turmas:\n"
            "    A: T1 (10 vagas)\n"
            "    B: P3 (5 vagas)\n"
            "\n"
            "Horário 2 (Índice: 91338432)\n"
            "  Preferências:\n"
            "    dias-livres 6: 1 dia\n"
            "    entrada 9:00: 60 min\n"
            "    turma B=P3: sim\n"
            "  Turmas:\n"
            "    A: T2 (10 vagas)\n"
            "    B: P3 (5 vagas)\n"
            "\n"
            "Horário 3 (Índice: 91338432)\n"
            "  Preferências:\n"
            "    dias-livres 6: 1 dia\n"
            "    entrada 9:00: 60 min\n"
            "    turma B=P3: não\n"
            "  Turmas:\n"
            "    A: T2 (10 vagas)\n"
            "    B: P1 (5 vagas)\n"
            "\n"
            "Horários considerados: 6\n");
  r = Executado(kDois, {"dias-livres sex", "entrada 9:00", "turma B=P3"}, true, nullptr, 1);
  // The values are bare numbers here, with no units, and the sim of the text becomes 1.
  // considerados is still 6 although one timetable was asked for.
  EXPECT_EQ(*r.saida,
            "{\"horarios\": [{\"posicao\": 1, \"indice\": 91338432, \"criterios\": {\"dias-livres 6\": 1, "
            "\"entrada 9:00\": 60, \"turma B=P3\": 1}, \"turmas\": [{\"disciplina\": \"A\", \"turma\": \"T1\", "
            "\"numero\": 1, \"vagas\": 10}, {\"disciplina\": \"B\", \"turma\": \"P3\", \"numero\": 3, \"vagas\": 5}]}], "
            "\"considerados\": 6}\n");
  // Without criteria: horarios's own order, the turmas alone.
  r = Executado(kDois, {}, false, nullptr, 1);
  // T1 with P1 is met before T1 with P3, but both its lessons fall on Monday and its index is
  // lower, so P3 comes first. With no criteria the Preferências and Turmas headings go, and the
  // turmas move one level left.
  EXPECT_EQ(*r.saida, "Horário 1 (Índice: 91338432)\n  A: T1 (10 vagas)\n  B: P3 (5 vagas)\n\nHorários considerados: 6\n");
}

// Ten disciplines of ten turmas with two short lessons on three days: a
// dense clash graph, whose count takes far more than one look at the clock.
std::string Denso(uint64_t semente) {
  horarios::teste::Aleatorio r(semente);
  horarios::teste::Montador m;
  for (int d = 0; d < 10; ++d) {
    m.Disciplina(preferir::teste::Numerado('D', d));
    for (int t = 0; t < 10; ++t) {
      // Numbering starts again in each discipline, so names repeat between them; a turma is told
      // apart by its discipline.
      m.Turma(preferir::teste::Numerado('T', t), r.Entre(1, 50));
      for (int a = 0; a < 2; ++a) {
        const int inicio = 480 + 30 * r.Entre(0, 19);
        m.AulaMinutos(r.Entre(2, 4), inicio, inicio + r.Entre(15, 30));
      }
    }
  }
  // Converted to text while m still exists, because Executar takes a catalogue's bytes rather than
  // a Catalogo.
  return teste::TextoDe(m.Pronto());
}

TEST(Programa, ContagemCortadaEPelaProcura) {
  const std::string bytes = Denso(23);
  // Runs out at the first look instead of after half a second, so the test neither waits nor
  // depends on the machine. The ranking is still complete and the status 0: only the count is cut.
  explicar::PrazoDeConsultas logo(0);
  Resultado r = Executado(bytes, {"buracos"}, false, &logo, 3);
  ASSERT_EQ(r.estado, 0) << r.mensagens;
  // The leading line break ties the match to the start of the count's line.
  EXPECT_NE(r.saida->find("\nHorários considerados: pelo menos "), std::string::npos) << *r.saida;
  EXPECT_NE(r.saida->find("  (\"pelo menos\": a contagem parou ao fim de meio segundo; o valor é o que já tinha contado)\n"),
            std::string::npos);
  explicar::PrazoDeConsultas outra(0);
  r = Executado(bytes, {"buracos"}, true, &outra, 3);
  const Json o = Json::parse(*r.saida);
  // A cut count leaves considerados present but null and puts the lower bound under its own key,
  // so a reader cannot take it for the exact number.
  EXPECT_TRUE(o["considerados"].is_null()) << *r.saida;
  ASSERT_TRUE(o.contains("pelo_menos")) << *r.saida;
  EXPECT_GE(o["pelo_menos"].get<int64_t>(), 3);  // never below the timetables found
  // A search that finds fewer than asked found them all, whatever the count.
  explicar::PrazoDeConsultas mais(0);
  r = Executado(kDois, {"buracos"}, true, &mais, 100);
  // 100 were asked for and 6 exist, so the search itself proves the number and the expired
  // deadline does not matter.
  EXPECT_EQ(Json::parse(*r.saida)["considerados"], 6);
}

TEST(Programa, NenhumHorarioEParagem) {
  // On the same day, 8:00 to 10:00 and 9:00 to 10:00: the two turmas share the second hour, and
  // there is no alternative.
  constexpr std::string_view kColidem = "2\nA\n1\nT1\n5\n1\n2 800 200\nB\n1\nT2\n5\n1\n2 900 100\n";
  Resultado r = Executado(kColidem, {"buracos"});
  // Finding no timetable is an answer, not a failure: the status differs from 0, but the output is
  // still written.
  EXPECT_EQ(r.estado, kEstadoAchados);
  EXPECT_EQ(*r.saida,
            "Nenhum horário: nenhuma combinação de uma turma por disciplina sem colisões tem índice positivo.\n"
            "Para ver porquê: horarios-explicar cat.txt\n");
  r = Executado(kColidem, {"buracos"}, true);
  EXPECT_EQ(r.estado, kEstadoAchados);
  // The JSON leaves out the explanation and the hint that the text gives, and keeps the two usual
  // keys.
  EXPECT_EQ(*r.saida, "{\"horarios\": [], \"considerados\": 0}\n");
  // A catalogue of no disciplines is valid and gets the same empty answer.
  r = Executado("0\n", {}, true);
  EXPECT_EQ(r.estado, kEstadoAchados);
  EXPECT_EQ(*r.saida, "{\"horarios\": [], \"considerados\": 0}\n");
  // 201: a sum of vacancies that horarios's search divides by zero.
  r = Executado("2\nA\n1\nT\n5\n0\nB\n1\nU\n-5\n0\n", {"buracos"});
  EXPECT_EQ(r.estado, kEstadoEntrada);
  // On a stop there is no output at all, as opposed to the empty list above; the reason goes in
  // the messages.
  EXPECT_FALSE(r.saida);
  // rfind from position 0 matches only at the start, so what follows the status is free to vary.
  EXPECT_EQ(r.mensagens.rfind("horarios-preferir: cat.txt: o horarios para durante a procura de horários com o estado 201", 0), 0u)
      << r.mensagens;
}

TEST(Programa, LinhaDeComando) {
  // Given to each case as standard input, which "-" names; this is why a row with "-" for both the
  // rules and the catalogue is refused.
  const std::string cat(kDois);
  // The rows show the statuses apart: 0 for a ranking, 1 when the rules leave no timetable, 2 for
  // a criterion that cannot be read, 3 for a bad command line or a file that cannot be opened. For
  // --primeiros both sides of the upper limit are tried: 10000 passes, 10001 does not.
  const struct {
    std::vector<std::string> args;
    int estado;
    std::string erro;  // the start of standard error
  } casos[] = {
      {{"-"}, 0, ""},
      {{"--primeiros", "0", "-"}, 3, "horarios-preferir: --primeiros pede um número de 1 a 10000, não '0'\n"},
      {{"--primeiros=10001", "-"}, 3, "horarios-preferir: --primeiros pede um número de 1 a 10000, não '10001'\n"},
      {{"--primeiros=10000", "-"}, 0, ""},
      {{"--regras", "-", "-"}, 3, "horarios-preferir: o catálogo e as regras não podem vir ambos da entrada padrão\n"},
      {{"--regras", "/nao/existe", "-"}, 3, "horarios-preferir: não foi possível ler '/nao/existe'"},
      {{"--preferir", "dias-livres abc", "-"}, 2,
       "horarios-preferir: --preferir 'dias-livres abc': dias inválidos 'abc' no critério 'dias-livres'"},
      {{"--bloquear", "seg-sex", "-"}, 1, "horarios-preferir: --bloquear 'seg-sex': retirou 6 turmas"},
      {{"--json", "--bloquear", "seg-sex", "-"}, 1, "horarios-preferir: --bloquear 'seg-sex': retirou 6 turmas"},
      {{}, 3, "horarios-preferir: falta o catálogo\n"},
  };
  for (const auto& c : casos) {
    // Names the failing row by its first argument; the row with no arguments has no args[0] to
    // read.
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    const teste::Corrida r = Rodar(Correr, c.args, cat);
    EXPECT_EQ(r.estado, c.estado);
    // Only as many characters as the row gives are compared, so a row can stop before details such
    // as the system's reason for a failed read.
    EXPECT_EQ(r.erro.substr(0, c.erro.size()), c.erro) << r.erro;
    // From status 2 up, standard output must stay empty, so that a pipe does not receive half an
    // answer.
    if (c.estado >= 2) {
      EXPECT_EQ(r.saida, "");
    }
  }
}

// --distinguir-turmas renames the turmas: they are shown by their new
// names, numbered by their places in the catalogue given, with the index
// horarios gives on horarios-filtrar's catalogue, in its order.
TEST(Programa, DistinguirTurmas) {
  const std::string cat =
      "2\nA\n3\nT1\n10\n1\n2 800 100\nT2\n10\n1\n3 800 100\nT3\n10\n1\n4 800 100\n"
      "B\n2\nT1\n5\n1\n2 800 100\nT2\n5\n1\n5 1400 100\n";
  // The exclusion still uses the name written in the catalogue, T1, although the turma would be
  // shown as A-T1.
  const teste::Corrida r = Rodar(Correr, {"--distinguir-turmas", "--excluir", "A=T1", "--json", "-"}, cat);
  ASSERT_EQ(r.estado, 0) << r.erro;
  PedidoFiltrar pf;
  // The same two rules in the same order as on the command line, so that the expected list comes
  // from the catalogue horarios-filtrar would write.
  pf.regras = {{TipoRegra::DistinguirTurmas, "", ""}, {TipoRegra::Excluir, "A=T1", ""}};
  const Resultado f = Filtrar(cat, pf);
  ASSERT_TRUE(f.saida) << f.mensagens;
  Catalogo filtrado;
  ASSERT_FALSE(LerCatalogoSilencioso(*f.saida, filtrado));
  auto lista = std::make_unique<ListaHorarios>();
  ASSERT_FALSE(ProcurarSilencioso(filtrado, *lista));
  const Json o = Objeto(r);
  // T2 and T3 of A each go with both turmas of B, none of them clashing, so the list has four
  // entries and the ranking must hold them all.
  ASSERT_EQ(o["horarios"].size(), static_cast<std::size_t>(lista->NumHorarios));
  for (int k = 1; k <= lista->NumHorarios; ++k) {
    const Json& h = o["horarios"][static_cast<std::size_t>(k - 1)];
    const Horario& esperado = lista->Horarios[k];
    EXPECT_EQ(h["indice"], esperado.Indice);
    for (int d = 1; d <= 2; ++d) {
      const Json& t = h["turmas"][static_cast<std::size_t>(d - 1)];
      // Escolha counts within the filtered catalogue, the output within the one given. In A,
      // choice 1 is the turma at place 2, shown as "A-T2"; in B nothing was removed, so choice 1
      // stays 1, "B-T1".
      const int numero = esperado.Escolha[d] + (d == 1 ? 1 : 0);  // A's T1 is gone
      EXPECT_EQ(t["numero"], numero);
      EXPECT_EQ(t["turma"], std::string(d == 1 ? "A-T" : "B-T") + std::to_string(numero));
    }
  }
  // The literals are split because a \x escape takes in every hexadecimal digit after it: the a of
  // "ar" and the d of "digo" would otherwise become part of the byte before.
  EXPECT_NE(r.erro.find("--distinguir-turmas: cada turma passa a come\xC3\xA7" "ar pelo c\xC3\xB3" "digo"),
            std::string::npos)
      << r.erro;
}

// A catalogue saved as UTF-8: names shown as written, the one warning, and
// soft pins and rules found by the names as shown.
TEST(Programa, CatalogoEmUtf8) {
  const std::string cat = "1\nF\xC3\xADsica\n2\nT1\n30\n1\n2 800 200\nT2\n20\n1\n3 800 200\n";
  teste::Corrida r = Rodar(Correr, {"--preferir", "turma f\xC3\xADsica=T2", "--json", "-"}, cat);
  ASSERT_EQ(r.estado, 0) << r.erro;
  const Json o = Objeto(r);
  // Typed with a small f, shown with the catalogue's capital: the match ignores case and the
  // output takes the catalogue's spelling.
  EXPECT_EQ(o["horarios"][0]["criterios"], Json::parse("{\"turma F\xC3\xADsica=T2\": 1}"));
  EXPECT_EQ(o["horarios"][0]["turmas"][0]["disciplina"], "F\xC3\xADsica");
  EXPECT_EQ(o["horarios"][0]["turmas"][0]["turma"], "T2");
  EXPECT_EQ(r.erro.rfind("horarios-preferir: aviso: - est\xC3\xA1 em UTF-8", 0), 0u) << r.erro;
  // The first line break is also the last character, so the warning is the only line.
  EXPECT_EQ(r.erro.find('\n'), r.erro.size() - 1) << r.erro;
  // The same UTF-8 catalogue with a Latin-1 terminal: the argument arrives with the single byte ED
  // and has to match the two-byte form in the file, and the output goes back to one byte.
  r = Rodar(Correr, {"--excluir", "F\xEDsica=T1", "-"}, cat, Codificacao::Latin1);
  ASSERT_EQ(r.estado, 0) << r.erro;
  EXPECT_NE(r.saida.find("F\xEDsica: T2 (20 vagas)\n"), std::string::npos) << r.saida;
}

TEST(Programa, LocaleLatin1) {
  const std::string cat = "1\nF\xEDsica\n1\nT1\n30\n1\n2 800 200\n";
  teste::Corrida r = Rodar(Correr, {"--preferir", "almo\xE7o 12:00-14:00 60", "-"}, cat, Codificacao::Latin1);
  ASSERT_EQ(r.estado, 0) << r.erro;
  EXPECT_NE(r.saida.find("Hor\xE1rio 1 (\xCDndice: "), std::string::npos) << r.saida;
  // The criterion is accepted with its cedilla and shown without it. The one lesson, 8:00 to
  // 10:00, leaves the whole of 12:00 to 14:00 free, and the value is 0.
  EXPECT_NE(r.saida.find("    almoco 12:00-14:00 60: 0 dias\n"), std::string::npos) << r.saida;
  EXPECT_NE(r.saida.find("    F\xEDsica: T1 (30 vagas)\n"), std::string::npos) << r.saida;
  r = Rodar(Correr, {"--json", "-"}, cat, Codificacao::Latin1);
  // JSON is plain ASCII whatever the terminal's encoding, with other characters escaped. The byte
  // is read as unsigned because a signed char above 0x7F would be negative and pass the check.
  for (unsigned char b : r.saida) ASSERT_LT(b, 0x80) << r.saida;
  EXPECT_NE(r.saida.find("\"F\\u00EDsica\""), std::string::npos) << r.saida;
  // A rule typed in the terminal's Latin-1 names the catalogue's Latin-1 name.
  const std::string dois = "1\nF\xEDsica\n2\nT1\n30\n1\n2 800 200\nT2\n30\n1\n3 800 200\n";
  r = Rodar(Correr, {"--excluir", "f\xEDsica=t1", "-"}, dois, Codificacao::Latin1);
  ASSERT_EQ(r.estado, 0) << r.erro;
  EXPECT_NE(r.saida.find("F\xEDsica: T2 (30 vagas)\n"), std::string::npos) << r.saida;
  // The bracket belongs to the way a turma is listed, so this looks for T1 as a chosen turma.
  EXPECT_EQ(r.saida.find("T1 ("), std::string::npos) << r.saida;
  // The message repeats the rule as it was typed, small letters included, in the terminal's
  // encoding.
  EXPECT_NE(r.erro.find("--excluir 'f\xEDsica=t1': retirou 1 turma"), std::string::npos) << r.erro;
}

}  // namespace
}  // namespace horarios::ferramentas::preferir
