/*
 * Calls the planner's request handlers directly with JSON bodies and checks the state, type and
 * exact content of what they return. Preparar builds the Base that stands for the loaded
 * catalogue; each handler takes the rules from the body, filters that catalogue, and answers with
 * ranked timetables, a filtered catalogue or a calendar. The handlers share the order of the
 * timetables: the position in ResponderHorarios is the "horario" that ResponderCalendario expects
 * under the same rules. Errors are JSON with an "erro" text.
 */
#include "ferramentas/planear/consultas.h"

#include <gtest/gtest.h>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/planear/json.h"

namespace horarios::ferramentas::planear {
namespace {

// Two disciplines; B's turmas clash with A's T1 on Monday.
constexpr std::string_view kCatalogo =
    "2\nA\n2\nT1\n30\n1\n2 800 200\nT2\n10\n1\n3 800 200\n"
    "B\n2\nP1\n20\n1\n2 900 100\nP2\n0\n1\n4 800 100\n";

// Fills the Base from bytes instead of files. The names only serve to show up in messages, such as
// "cat.regras:1:" below. The catalogue is parsed from b.bytes, so that has to be set first.
Base Preparar(std::string_view bytes) {
  Base b;
  b.bytes = std::string(bytes);
  b.catalogo = b.nomeCatalogo = "cat.txt";
  b.regras = b.nomeRegras = "cat.regras";
  EXPECT_FALSE(LerCatalogoSilencioso(b.bytes, *b.cat));
  return b;
}

Json Corpo(const Resposta& r) { return Json::parse(r.corpo); }

TEST(ResponderHorarios, OsHorariosComONumeroDaTurmaNoOriginal) {
  const Base b = Preparar(kCatalogo);
  Resposta r = ResponderHorarios(b, R"({"regras": "excluir A=T1\n"})");
  ASSERT_EQ(r.estado, 200) << r.corpo;
  // T2 is the only turma of A left after the rule, yet its "numero" is 2, its place in the
  // original catalogue. P2 has no vacancies, so T2 with P1 is the one timetable considered. The
  // index is read back from the answer; everything else is compared byte for byte.
  EXPECT_EQ(r.corpo,
            R"({"horarios": [{"posicao": 1, "indice": )" + std::to_string(Corpo(r)["horarios"][0]["indice"].get<int>()) +
                R"(, "criterios": {}, "turmas": [{"disciplina": "A", "turma": "T2", "numero": 2, "vagas": 10}, )"
                R"({"disciplina": "B", "turma": "P1", "numero": 1, "vagas": 20}]}], "considerados": 1})");
}

TEST(ResponderHorarios, SemHorarioAExplicacaoDoHorariosExplicar) {
  const Base b = Preparar(kCatalogo);
  Resposta r = ResponderHorarios(b, R"({"regras": "excluir A=T2\n", "primeiros": 5})");
  ASSERT_EQ(r.estado, 200) << r.corpo;
  const Json j = Corpo(r);
  EXPECT_EQ(j["horarios"], Json::array());
  EXPECT_EQ(j["considerados"], 0);
  // P2, the turma of B that A's T1 does not clash with, is full.
  EXPECT_EQ(j["explicacao"]["conjuntos_impossiveis"], Json::array());
  // T1 and P2 fit together by their times, so A and B are impossible only once vacancies count.
  // That is why the pair appears in this list and not in the one above.
  EXPECT_EQ(j["explicacao"]["conjuntos_impossiveis_com_vagas"], Json::parse(R"([["A", "B"]])"));
  EXPECT_EQ(j["explicacao"]["horarios_no_relatorio"], 0);
  // Looking values up by key says nothing of their order, so the first 53 characters are compared
  // as raw text.
  EXPECT_EQ(r.corpo.substr(0, 53), R"({"horarios": [], "considerados": 0, "explicacao": {"d)");
}

TEST(ResponderHorarios, CadaErroComOSeuEstado) {
  const Base b = Preparar(kCatalogo);
  const struct {
    const char* corpo;
    int estado;
    const char* mensagem;
  } casos[] = {
      {"", 400, "não é JSON válido"},
      {"{\"regras\": ", 400, "não é JSON válido (byte"},
      {"[]", 400, "tem de ser um objeto JSON"},
      {R"({"regras": 3})", 400, "\"regras\" tem de ser um texto"},
      {R"({"primeiros": 0})", 400, "\"primeiros\" tem de ser um número inteiro de 1 a 1000"},
      {R"({"primeiros": 1001})", 400, "de 1 a 1000"},
      {R"({"primeiros": 1.5})", 400, "de 1 a 1000"},
      {R"({"primeiros": "3"})", 400, "de 1 a 1000"},
      {R"({"primeiros": 18446744073709551615})", 400, "de 1 a 1000"},
      {R"({"regras": "voar\n"})", 422, "cat.regras:1: regra desconhecida 'voar'"},
      {R"({"regras": "fixar C=T1\n"})", 422, "não há nenhuma disciplina 'C'"},
      {R"({"regras": "com-vagas\npreferir voar\n"})", 422, "cat.regras:2: preferir 'voar': "},
      {R"({"regras": "preferir turma A=T9\n"})", 422, "não tem nenhuma turma 'T9'"},
  };
  for (const auto& c : casos) {
    Resposta r = ResponderHorarios(b, c.corpo);
    EXPECT_EQ(r.estado, c.estado) << c.corpo;
    EXPECT_NE(Corpo(r)["erro"].get<std::string>().find(c.mensagem), std::string::npos) << c.corpo << " " << r.corpo;
  }
}

TEST(ResponderHorarios, UmaParagemDoHorariosEAsRegrasQueAEvitam) {
  // A's T2 with B's P1: vacancies 5 and -5, a mean horarios stops on (201);
  // the planner still starts, and a rule that takes T2 out gives timetables.
  const Base b = Preparar("2\nA\n2\nT1\n30\n1\n2 800 100\nT2\n5\n1\n3 800 100\nB\n1\nP1\n-5\n1\n4 800 100\n");
  Resposta r = ResponderHorarios(b, "{}");
  EXPECT_EQ(r.estado, 422);
  EXPECT_NE(r.corpo.find("durante a procura de horários com o estado 201"), std::string::npos) << r.corpo;
  // Without T2 the vacancies are 30 and -5, and 1/30 - 1/5 is not zero, so the mean exists. The
  // rule also works without a line break at its end.
  EXPECT_EQ(ResponderHorarios(b, R"({"regras": "excluir A=T2"})").estado, 200);
}

TEST(ResponderCatalogoFiltrado, OCatalogoDoHorariosFiltrar) {
  const Base b = Preparar(kCatalogo);
  Resposta r = ResponderCatalogoFiltrado(b, R"({"regras": "retirar B\n"})");
  ASSERT_EQ(r.estado, 200);
  // The count of disciplines drops from 2 to 1 and A's lines stay as they were.
  EXPECT_EQ(r.corpo, "1\nA\n2\nT1\n30\n1\n2 800 200\nT2\n10\n1\n3 800 200\n");
  EXPECT_EQ(r.tipo, "text/plain; charset=iso-8859-1");
  EXPECT_EQ(r.ficheiro, "catalogo-filtrado.txt");
  // com-vagas takes P2 out and excluir takes P1, so B is left with no turmas. A still has T2, but
  // one empty discipline is enough for a 422.
  Resposta vazia = ResponderCatalogoFiltrado(b, R"({"regras": "com-vagas\nbloquear seg\nexcluir B=P1\n"})");
  EXPECT_EQ(vazia.estado, 422);
  EXPECT_NE(vazia.corpo.find("sem turmas"), std::string::npos) << vazia.corpo;
}

TEST(ResponderCatalogoFiltrado, OCatalogoEmUtf8DizQueEUtf8) {
  // C3 AD is one letter in UTF-8. The bytes have to come back unchanged and the charset has to
  // follow them, or a reader would show two letters in place of one.
  const Base b = Preparar("1\nF\xC3\xADsica\n1\nT1\n30\n1\n2 800 200\n");
  Resposta r = ResponderCatalogoFiltrado(b, R"({"regras": "com-vagas\n"})");
  ASSERT_EQ(r.estado, 200) << r.corpo;
  EXPECT_EQ(r.corpo, "1\nF\xC3\xADsica\n1\nT1\n30\n1\n2 800 200\n");
  EXPECT_EQ(r.tipo, "text/plain; charset=utf-8");
}

TEST(ResponderCalendario, OHorarioKDoHorariosCalendario) {
  Base b = Preparar(kCatalogo);
  b.sourceDateEpoch = "1767225600";
  // With no rules T1 clashes with P1, and P2 is full, so timetable 1 is T2 with P1 and there is no
  // timetable 2, as the first case below relies on.
  Resposta r = ResponderCalendario(b, R"({"horario": 1, "inicio": "2026-09-14", "fim": "2026-09-30"})", 0);
  ASSERT_EQ(r.estado, 200) << r.corpo;
  EXPECT_EQ(r.tipo, "text/calendar; charset=utf-8");
  EXPECT_EQ(r.ficheiro, "horario-1.ics");
  EXPECT_NE(r.corpo.find("BEGIN:VCALENDAR\r\n"), std::string::npos);
  EXPECT_NE(r.corpo.find("SUMMARY:A (T2)"), std::string::npos) << r.corpo;
  const struct {
    const char* corpo;
    int estado;
    const char* mensagem;
  } casos[] = {
      {R"({"horario": 2, "inicio": "2026-09-14", "fim": "2026-09-30"})", 422, "não há o horário 2"},
      {R"({"inicio": "2026-02-30", "fim": "2026-09-30"})", 422, "não é uma data válida"},
      {R"({"inicio": "2026-09-14", "fim": "2026-09-30", "fuso": "Marte/Olimpo"})", 422, "fuso horário desconhecido"},
      {R"({"inicio": "2026-09-14", "fim": "2026-09-30", "sem": "2026-09-20"})", 400, "lista de datas"},
      {R"({"inicio": "2026-09-14", "fim": "2026-09-30", "regras": "preferir voar"})", 422, "preferir 'voar'"},
      {R"({"inicio": "2026-09-14", "fim": "2026-09-30", "regras": "retirar A\nretirar B"})", 422,
       "não dá nenhum horário"},
  };
  // The same split of states holds here: "sem" given as a text instead of a list is 400, while
  // dates, time zones or rules that read well but cannot be used are 422.
  for (const auto& c : casos) {
    Resposta e = ResponderCalendario(b, c.corpo, 0);
    EXPECT_EQ(e.estado, c.estado) << c.corpo << " " << e.corpo;
    EXPECT_NE(e.corpo.find(c.mensagem), std::string::npos) << c.corpo << " " << e.corpo;
  }
}

TEST(ResponderCalendario, OHorarioKDaOrdemDasPreferencias) {
  // Two timetables: A's T1 ranks first by the index, T2 by the preference.
  Base b = Preparar("2\nA\n2\nT1\n30\n1\n2 800 200\nT2\n10\n1\n3 800 200\nB\n1\nP1\n20\n1\n5 900 100\n");
  b.sourceDateEpoch = "1767225600";
  // The listing gives the expected answer: the calendar asked for below has the same rules and has
  // to number the timetables the same way.
  const Json h = Corpo(ResponderHorarios(b, R"({"regras": "preferir turma A=T2"})"));
  ASSERT_EQ(h["horarios"].size(), 2u);
  ASSERT_EQ(h["horarios"][1]["turmas"][0]["turma"], "T1");
  Resposta r = ResponderCalendario(
      b, R"({"regras": "preferir turma A=T2", "horario": 2, "inicio": "2026-09-14", "fim": "2026-09-30"})", 0);
  ASSERT_EQ(r.estado, 200) << r.corpo;
  EXPECT_NE(r.corpo.find("SUMMARY:A (T1)"), std::string::npos) << r.corpo;
  EXPECT_EQ(r.corpo.find("SUMMARY:A (T2)"), std::string::npos) << r.corpo;
  // The position follows the preferences, but the index shown is the one the listing gave that
  // timetable. Ending the searched text in a line break makes sure nothing follows on the line.
  const std::string descricao =
      "DESCRIPTION:Horário 2 (Índice: " + std::to_string(h["horarios"][1]["indice"].get<int>()) + ")\r\n";
  EXPECT_NE(r.corpo.find(descricao), std::string::npos) << r.corpo;
  EXPECT_EQ(r.corpo.find("Horário 1"), std::string::npos) << r.corpo;
  // Two timetables exist, so 3 is the first position past the end.
  Resposta alem = ResponderCalendario(
      b, R"({"regras": "preferir buracos", "horario": 3, "inicio": "2026-09-14", "fim": "2026-09-30"})", 0);
  EXPECT_EQ(alem.estado, 422);
  EXPECT_NE(alem.corpo.find("não há o horário 3"), std::string::npos) << alem.corpo;
}

// horarios-calendario's warnings travel in a header: ASCII JSON, one string
// a line, without the program's name.
TEST(ResponderCalendario, OsAvisosNumCabecalhoEmAscii) {
  // The name is in Latin-1, with ED for its accented letter. One class is ordinary and the other
  // falls on day 9; the calendar is still made, with a single warning.
  Base b = Preparar("1\nQu\xEDmica\n1\nT1\n30\n2\n2 800 200\n9 800 100\n");
  b.sourceDateEpoch = "1767225600";
  Resposta r = ResponderCalendario(b, R"({"inicio": "2026-09-14", "fim": "2026-09-30"})", 0);
  ASSERT_EQ(r.estado, 200) << r.corpo;
  ASSERT_FALSE(r.avisos.empty());
  // Control characters are ruled out as well, since a line break would end the header early. Bytes
  // from 0x80 up fail whether char is signed or not: as negative numbers they miss the first test,
  // otherwise the second.
  for (char c : r.avisos) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << r.avisos;
  const Json avisos = Json::parse(r.avisos);
  ASSERT_TRUE(avisos.is_array()) << r.avisos;
  ASSERT_EQ(avisos.size(), 1u) << r.avisos;
  const std::string aviso = avisos[0].get<std::string>();
  EXPECT_EQ(aviso.find("horarios-calendario"), std::string::npos) << aviso;
  // The parsed text is compared in UTF-8, so the letter has to survive both the change from
  // Latin-1 and the escaping to ASCII.
  EXPECT_NE(aviso.find("Química"), std::string::npos) << aviso;
}

}  // namespace
}  // namespace horarios::ferramentas::planear
