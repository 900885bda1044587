// "Horário K" under rules and preferences is the same timetable in every
// program: horarios-explicar, horarios-grelha and horarios-calendario show
// horarios-preferir's K-th, and explicar says which criterion puts it
// before the next.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ferramentas/calendario/calendario.h"
#include "ferramentas/comum/json.h"
#include "ferramentas/explicar/explicar.h"
#include "ferramentas/grelha/programa.h"
#include "ferramentas/preferir/programa.h"
#include "referencia.h"
#include "texto_catalogo.h"

namespace horarios::ferramentas {
namespace {

using horarios::teste::Aleatorio;

// One draw, given unchanged to all four programs: the catalogue as file bytes, the parsed rules
// and preferences, and the rules text shown when a comparison fails.
struct Caso {
  std::string bytes;
  PedidoPreferencias pedido;
  std::string rotulo;
};

// All choices come from r in a fixed order, so an added or moved draw changes every later case.
// The rules go through the reader of rules files rather than being built by hand.
Caso Sortear(Aleatorio& r) {
  preferir::teste::Forma forma;
  forma.disciplinas = r.Entre(2, 5);
  const Catalogo cat = preferir::teste::Gerar(forma, r.Proximo());
  Caso c{preferir::teste::TextoDe(cat), {}, {}};
  std::string regras = r.Vez(2) ? "com-vagas\n" : "";
  for (int k = r.Entre(1, 3); k > 0; --k) regras.append("preferir ").append(preferir::teste::CriterioAleatorio(cat, r)).append("\n");
  LerRegrasEPreferencias(regras, "r.txt", Codificacao::Utf8, &c.pedido);
  c.rotulo = regras;
  return c;
}

// The reference list, cut at three timetables. A null Json stands for a run that gave no output,
// and the caller skips it.
Json Preferidos(const Caso& c) {
  preferir::OpcoesPrograma o;
  o.pedido = c.pedido;
  o.json = true;
  o.primeiros = 3;
  explicar::SemPrazo sem;
  const Resultado r = preferir::Executar(c.bytes, o, &sem);
  return r.saida ? Json::parse(*r.saida) : Json();
}

// The first criterion where two ranked timetables differ, or null.
Json QueDecide(const Json& a, const Json& b) {
  // Both timetables come from one run under the same criteria, so b has the keys of a. The walk
  // follows the order in which Json keeps the keys, and the first difference ends it.
  for (const auto& [chave, valor] : a["criterios"].items()) {
    if (b["criterios"][chave] != valor) return chave;
  }
  // Equal in all criteria: the order was settled by something else, and explicar has to report
  // null as well.
  return nullptr;
}

// Asks explicar for one timetable and compares its position, index, values and turmas with entry k
// of the list.
void CompararExplicar(const Caso& c, const Json& lista, std::size_t k) {
  explicar::OpcoesExplicar o;
  o.preferencias = c.pedido;
  o.json = true;
  // k counts from 0 and the option from 1.
  o.horario = static_cast<long long>(k) + 1;
  explicar::SemPrazo sem;
  const Resultado r = explicar::Explicar(c.bytes, o, &sem);
  ASSERT_TRUE(r.saida) << r.mensagens;
  const Json h = Json::parse(*r.saida)["horario"];
  const Json& p = lista[k];
  EXPECT_EQ(h["posicao"], p["posicao"]);
  EXPECT_EQ(h["indice"], p["indice"]);
  EXPECT_EQ(h["criterios"], p["criterios"]);
  // The sizes have to agree before the loop reads both lists with one index.
  ASSERT_EQ(h["turmas_escolhidas"].size(), p["turmas"].size());
  for (std::size_t d = 0; d < p["turmas"].size(); ++d) {
    EXPECT_EQ(h["turmas_escolhidas"][d]["turma"], p["turmas"][d]["turma"]);
    EXPECT_EQ(h["turmas_escolhidas"][d]["vagas"], p["turmas"][d]["vagas"]);
  }
  // The last entry has no successor here to compare with, because the list is cut at three;
  // explicar may still name one.
  if (k + 1 < lista.size()) {
    EXPECT_EQ(h["seguinte"]["indice"], lista[k + 1]["indice"]);
    EXPECT_EQ(h["seguinte"]["criterios"], lista[k + 1]["criterios"]);
    EXPECT_EQ(h["criterio_que_decide"], QueDecide(p, lista[k + 1]));
  }
}

void CompararGrelha(const Caso& c, const Json& p) {
  grelha::Opcoes o;
  o.preferencias = c.pedido;
  o.catalogo = "cat.txt";
  o.texto = true;
  o.horario = p["posicao"].get<int64_t>();
  const Resultado r = grelha::Executar(c.bytes, o, Codificacao::Utf8);
  ASSERT_TRUE(r.saida) << r.mensagens;
  const std::string cabeca = "Horário " + p["posicao"].dump() + " (Índice: " + p["indice"].dump() + ")\n";
  // rfind from position 0 can match only at the start, so this asks for the heading to open the
  // output.
  EXPECT_EQ(r.saida->rfind(cabeca, 0), 0u) << *r.saida;
  for (const Json& t : p["turmas"]) {
    // The line break and two blanks tie the match to the start of a row, and the blanks and
    // bracket after the turma keep T1 from matching T10. The names enter the pattern unescaped, so
    // the generated ones must hold no regex characters.
    const std::regex linha("\n  " + t["disciplina"].get<std::string>() + " +" + t["turma"].get<std::string>() + " +\\(");
    EXPECT_TRUE(std::regex_search(*r.saida, linha)) << t.dump() << "\n" << *r.saida;
  }
}

void CompararCalendario(const Caso& c, const Json& p) {
  calendario::OpcoesCalendario o;
  o.preferencias = c.pedido;
  o.horario = p["posicao"].get<int64_t>();
  // A Monday to the Sunday of the following week, so each weekday falls in the range twice.
  o.inicio = "2027-02-01";
  o.fim = "2027-02-14";
  const Resultado r = calendario::GerarCalendario(c.bytes, o);
  ASSERT_TRUE(r.saida) << r.mensagens;
  // (A timetable whose lessons are all outside the week has no event.)
  if (r.saida->find("BEGIN:VEVENT") != std::string::npos) {
    EXPECT_NE(r.saida->find("DESCRIPTION:Horário " + p["posicao"].dump() + " (Índice: " + p["indice"].dump() + ")"),
              std::string::npos);
  }
  // Every event is a lesson of one of the timetable's turmas.
  std::vector<std::string> titulos;
  for (const Json& t : p["turmas"]) {
    // iCalendar lines end in CR LF. The titles below are cut at the line feed and keep the CR, so
    // the comparison covers the whole line and a longer title cannot pass.
    titulos.push_back("SUMMARY:" + t["disciplina"].get<std::string>() + " (" + t["turma"].get<std::string>() + ")\r");
  }
  for (std::size_t i = r.saida->find("SUMMARY:"); i != std::string::npos; i = r.saida->find("SUMMARY:", i + 1)) {
    const std::string titulo = r.saida->substr(i, r.saida->find('\n', i) - i);
    EXPECT_NE(std::find(titulos.begin(), titulos.end(), titulo), titulos.end()) << titulo;
  }
}

// Runs 40 draws with up to three positions each, so at most 120 comparisons. Requiring more than
// 60 at the end keeps the test from passing because most draws were skipped.
TEST(Companheiros, OHorarioKEOMesmoEmTodos) {
  Aleatorio r(41);
  int comparados = 0;
  for (int caso = 0; caso < 40; ++caso) {
    const Caso c = Sortear(r);
    SCOPED_TRACE("caso " + std::to_string(caso) + ":\n" + c.rotulo);
    const Json lista = Preferidos(c);
    // Nothing to compare when the run gave no output or the rules left no timetable.
    if (!lista.is_object() || lista["horarios"].empty()) continue;
    for (std::size_t k = 0; k < lista["horarios"].size(); ++k) {
      CompararExplicar(c, lista["horarios"], k);
      CompararGrelha(c, lista["horarios"][k]);
      CompararCalendario(c, lista["horarios"][k]);
      ++comparados;
    }
  }
  EXPECT_GT(comparados, 60);
}

// With no timetable left, the grid points to the command that explains the
// catalogue under the same rules, not the catalogue alone.
TEST(Companheiros, SemHorarioAGrelhaDizAsRegras) {
  // The catalogue below has one turma, with its one lesson on day 2, and blocking seg (day 2)
  // removes it. The rule is entered twice because regras does the filtering while opcoesRegras
  // keeps the words for the command shown.
  grelha::Opcoes o;
  o.catalogo = "cat.txt";
  o.preferencias.regras.push_back({TipoRegra::Bloquear, "seg", ""});
  o.preferencias.opcoesRegras.emplace_back("--bloquear", "seg");
  const std::string bytes = "1\nA\n1\nT1\n10\n1\n2 800 100\n";
  const std::string comando = "horarios-filtrar --forcar --bloquear seg cat.txt | horarios-explicar -";
  // The command has to appear whole in both output forms, so that it can be copied.
  for (bool texto : {true, false}) {
    o.texto = texto;
    const Resultado r = grelha::Executar(bytes, o, Codificacao::Utf8);
    ASSERT_TRUE(r.saida) << r.mensagens;
    EXPECT_NE(r.saida->find(comando), std::string::npos) << *r.saida;
  }
}

}  // namespace
}  // namespace horarios::ferramentas
