// The command line, the run's statuses and messages, and that "Horário K" is
// horarios's timetable K.
#include "ferramentas/grelha/programa.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ferramentas/comum/silencioso.h"
#include "report/relatorio.h"
#include "search/rapida.h"

namespace horarios::ferramentas::grelha {
namespace {

// Tests the grid program in process at two levels. Rodar sends a command line through Correr and
// looks at status, output and error text, while the later tests hand Executar the catalogue's
// bytes and an Opcoes directly. The statuses expected are 0 for success, 2 when the catalogue
// cannot give what was asked and 3 for a usage error. The last test gets the timetables by two
// routes, the report writer and the grid page, reduces both to DoRelatorio and compares them
// position by position.
struct Corrida {
  int estado;
  std::string saida, erro;
};

// The program in-process, `entrada` on its standard input.
Corrida Rodar(std::vector<std::string> args, std::string entrada = "") {
  // A fresh environment for each run, so no output carries over from an earlier one.
  AmbienteEmMemoria a;
  a.entrada = std::move(entrada);
  const int estado = Correr(args, a);
  return {estado, a.saida, a.erro};
}

// Declared ahead because the first test uses it before its definition.
std::string Exemplo();

TEST(Programa, LinhaDeComando) {
  const std::string exemplo = Exemplo();
  Corrida c = Rodar({"-"}, exemplo);
  ASSERT_EQ(c.estado, 0) << c.erro;
  EXPECT_EQ(c.erro, "");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(c.saida.rfind("<!DOCTYPE html>", 0), 0u);
  // The example gives six timetables, so the sixth anchor shows that nothing is cut by default.
  EXPECT_NE(c.saida.find("id=\"h6\""), std::string::npos);

  c = Rodar({"--primeiros=2", "--texto", "-"}, exemplo);
  ASSERT_EQ(c.estado, 0) << c.erro;
  // The " (" after the number keeps "Horário 2" from also matching 20 or 21.
  EXPECT_NE(c.saida.find("Horário 2 ("), std::string::npos);
  EXPECT_EQ(c.saida.find("Horário 3 ("), std::string::npos);

  c = Rodar({"-", "--horario", "3"}, exemplo);  // options after the catalogue too
  ASSERT_EQ(c.estado, 0) << c.erro;
  EXPECT_NE(c.saida.find("id=\"h3\""), std::string::npos);
  EXPECT_EQ(c.saida.find("id=\"h2\""), std::string::npos);

  c = Rodar({"--", "-"}, exemplo);
  EXPECT_EQ(c.estado, 0) << c.erro;

  // -o writes the file whole, nothing on standard output.
  const std::string ficheiro = ::testing::TempDir() + "grelha-programa-" + std::to_string(getpid()) + ".html";
  // This run leaves a real file on disk; the process id in its name keeps test processes running
  // at once from overwriting each other's.
  c = Rodar({"-o", ficheiro, "-"}, exemplo);
  ASSERT_EQ(c.estado, 0) << c.erro;
  EXPECT_EQ(c.saida, "");
  std::ifstream f(ficheiro, std::ios::binary);
  std::ostringstream escrito;
  escrito << f.rdbuf();
  EXPECT_EQ(escrito.str(), Rodar({"-"}, exemplo).saida);
  // Reached even when the comparison above fails, since EXPECT does not end the test.
  std::remove(ficheiro.c_str());

  // The second form shows that help is given even when a catalogue is named too.
  for (const std::vector<std::string>& ajuda : {std::vector<std::string>{"--help"}, {"-h", "c"}}) {
    c = Rodar(ajuda);
    EXPECT_EQ(c.estado, 0);
    EXPECT_EQ(c.saida, TextoAjuda(DescricaoGrelha()));
  }
  for (const char* versao : {"--version", "-V"}) {
    c = Rodar({versao});
    EXPECT_EQ(c.estado, 0);
    EXPECT_EQ(c.saida, "horarios-grelha (horarios) " HORARIOS_VERSAO "\n");
  }
}

TEST(Programa, ErrosDeUso) {
  // The rows also fix which error wins: with --horario and --primeiros together and no catalogue,
  // the clash is reported, not the missing catalogue. 99999999999 does not fit in 32 bits and must
  // be refused, not wrapped. The byte 0x1B must come back as the four printable characters \x1B.
  struct {
    std::vector<std::string> args;
    const char* erro;
  } casos[] = {
      {{}, "falta o catálogo"},
      {{"a", "b"}, "só se lê um catálogo; argumento a mais: 'b'"},
      {{"--primeiros", "0", "c"}, "--primeiros pede um número de 1 a 1000, não '0'"},
      {{"--primeiros", "1001", "c"}, "--primeiros pede um número de 1 a 1000, não '1001'"},
      {{"--primeiros", "dez", "c"}, "--primeiros pede um número de 1 a 1000, não 'dez'"},
      {{"--horario", "0", "c"}, "--horario pede o número de um horário (1, 2, ...), não '0'"},
      {{"--horario", "-1", "c"}, "--horario pede o número de um horário (1, 2, ...), não '-1'"},
      {{"--horario", "99999999999", "c"}, "--horario pede o número de um horário (1, 2, ...), não '99999999999'"},
      {{"--horario", "2", "--primeiros", "3", "c"}, "--primeiros e --horario não se usam juntas"},
      {{"--horario", "2", "--primeiros", "3"}, "--primeiros e --horario não se usam juntas"},
      {{"--xpto", "c"}, "opção desconhecida '--xpto'"},
      {{"-x", "c"}, "opção desconhecida '-x'"},
      {{"c", "--primeiros"}, "a opção '--primeiros' precisa de um argumento"},
      {{"c", "-o"}, "a opção '-o' precisa de um argumento"},
      {{"-o", "", "c"}, "o nome do ficheiro de -o está vazio"},
      {{"--primeiros", "\x1B[2J", "c"}, "--primeiros pede um número de 1 a 1000, não '\\x1B[2J'"},
  };
  for (const auto& c : casos) {
    Corrida r = Rodar(c.args);
    EXPECT_EQ(r.estado, 3) << c.erro;
    EXPECT_EQ(r.saida, "");
    EXPECT_EQ(r.erro, ErroDeUso(kPrograma, c.erro));
  }
}

// Executar takes the bytes separately, so this name only has to appear in messages; no such file
// need exist.
Opcoes Com(std::string catalogo = "cat.txt") {
  Opcoes o;
  o.catalogo = std::move(catalogo);
  return o;
}

TEST(Programa, ParagensDoHorariosDaoEstado2) {
  struct {
    const char* catalogo;
    const char* erro;
  } casos[] = {
      {"1\nD\n1\nT\n5\n1\n2 8:00 200\n",
       "horarios-grelha: cat.txt:7:4: o horarios para ao ler o catálogo com o estado 106 (um número inválido ou em "
       "falta); veja horarios-verificar cat.txt\n"},
      {"11\n",
       "horarios-grelha: cat.txt:1:1: o horarios para ao ler o catálogo com o estado 1 (um limite do catálogo "
       "excedido (10 disciplinas, 100 turmas ou 200 aulas)); veja horarios-verificar cat.txt\n"},
      {"2\nA\n1\nT\n5\n0\nB\n1\nU\n-5\n0\n",
       "horarios-grelha: cat.txt: o horarios para durante a procura de horários com o estado 201 (um valor fora do "
       "intervalo permitido); veja horarios-verificar cat.txt\n"},
  };
  for (const auto& c : casos) {
    // The status and message must be the same whether a page or text was asked for.
    for (bool texto : {false, true}) {
      Opcoes o = Com();
      o.texto = texto;
      Resultado r = Executar(c.catalogo, o, Codificacao::Utf8);
      EXPECT_EQ(r.estado, 2);
      EXPECT_FALSE(r.saida);
      EXPECT_EQ(r.mensagens, c.erro);
    }
  }
  // Standard input is named "-", as typed, as the other programs name it.
  Resultado r = Executar("", Com("-"), Codificacao::Utf8);
  EXPECT_EQ(r.estado, 2);
  EXPECT_EQ(r.mensagens.rfind("horarios-grelha: -:1:1: o horarios para", 0), 0u) << r.mensagens;
}

// A file that cannot be opened gives an empty string, which then shows up as a failed status in
// the tests.
std::string Exemplo() {
  std::ifstream f(HORARIOS_EXEMPLO, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Programa, HorarioAlemDoFim) {
  Opcoes o = Com();
  // One past the last timetable. The number is well formed, so this is status 2, not a usage
  // error.
  o.horario = 7;
  Resultado r = Executar(Exemplo(), o, Codificacao::Utf8);
  EXPECT_EQ(r.estado, 2);
  EXPECT_FALSE(r.saida);
  EXPECT_EQ(r.mensagens, "horarios-grelha: cat.txt: o catálogo dá só 6 horários; não há o horário 7\n");

  o.horario = 1;
  r = Executar("1\nD\n1\nT\n0\n0\n", o, Codificacao::Utf8);  // a full turma: no timetable
  EXPECT_EQ(r.estado, 2);
  EXPECT_EQ(r.mensagens, "horarios-grelha: cat.txt: o catálogo não dá nenhum horário; não há o horário 1\n");
  // Without --horario an empty list is no error: the page says so.
  r = Executar("1\nD\n1\nT\n0\n0\n", Com(), Codificacao::Utf8);
  EXPECT_EQ(r.estado, 0);
  ASSERT_TRUE(r.saida);
  EXPECT_NE(r.saida->find("nenhum horário"), std::string::npos);
}

// What horarios's report says of each timetable: its heading and turmas.
struct DoRelatorio {
  int32_t indice;
  // The two captured fields joined by "|", in the order listed; both parsers must build the same
  // form for the vectors to compare.
  std::vector<std::string> turmas;  // UTF-8
};

class Captura final : public SaidaTexto {
 public:
  std::string texto;
  void Escrever(std::string_view b) override { texto.append(b); }
  void FimOperacao() override {}
};

// Reads, searches and writes the report as separate steps, then parses the text back line by line.
std::vector<DoRelatorio> Relatorio(const std::string& bytes) {
  auto cat = std::make_unique<Catalogo>();
  EXPECT_FALSE(LerCatalogoSilencioso(bytes, *cat).has_value());
  auto lista = std::make_unique<ListaHorarios>();
  // Whatever the search writes goes to nula, so that only the report is parsed.
  Captura nula, saida;
  ProcurarHorarios(*cat, *lista, nula);
  Horario atual;
  Avaliacao aval;
  EscreverRelatorio(saida, *cat, *lista, atual, aval);
  std::vector<DoRelatorio> r;
  // The report is Latin-1, but the patterns below are UTF-8 and would miss the accented letters.
  std::istringstream in(Latin1ParaUtf8(saida.texto));
  // getline removes the "\n" and leaves the "\r", which regex_match needs in the pattern because
  // it must cover the whole line.
  std::regex cabeca("Horário ([0-9]+)\t\\(Índice: (-?[0-9]+)\\)\r");
  std::regex turma("\t *(.*):\t *(.*)\t\\(-?[0-9]+ vagas\\)\r");
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, cabeca)) {
      // Checked before the push: with two already stored, the next heading must say 3.
      EXPECT_EQ(std::stoul(m[1]), r.size() + 1);
      r.push_back({std::stoi(m[2]), {}});
    } else if (std::regex_match(l, m, turma)) {
      // Relies on a heading having come first, as back() needs an element.
      r.back().turmas.push_back(m[1].str() + "|" + m[2].str());
    }
  }
  return r;
}

TEST(Programa, HorarioKEOHorarioKDoHorarios) {
  const std::string bytes = Exemplo();
  const std::vector<DoRelatorio> relatorio = Relatorio(bytes);
  // Must stop the test on failure, because relatorio[3] is read further down.
  ASSERT_EQ(relatorio.size(), 6u);

  Resultado pagina = Executar(bytes, Com(), Codificacao::Utf8);
  ASSERT_EQ(pagina.estado, 0) << pagina.mensagens;
  Opcoes o = Com();
  o.texto = true;
  Resultado texto = Executar(bytes, o, Codificacao::Utf8);
  ASSERT_EQ(texto.estado, 0) << texto.mensagens;

  // Used with regex_search, since a line of the page may hold other markup around the match.
  std::regex secao("<h2>Horário ([0-9]+) \\(Índice: (-?[0-9]+)\\)</h2>");
  std::regex linha("<tr class=\"c[0-9]+\"><td>([^<]*)<td>([^<]*)<td>");
  std::vector<DoRelatorio> daPagina;
  std::istringstream in(pagina.saida.value());
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, secao)) {
      EXPECT_EQ(std::stoul(m[1]), daPagina.size() + 1);
      daPagina.push_back({std::stoi(m[2]), {}});
    } else if (std::regex_search(l, m, linha)) {
      daPagina.back().turmas.push_back(m[1].str() + "|" + m[2].str());
    }
  }
  // Equal sizes are required before the loop indexes both vectors with the same k.
  ASSERT_EQ(daPagina.size(), relatorio.size());
  for (std::size_t k = 0; k < relatorio.size(); ++k) {
    EXPECT_EQ(daPagina[k].indice, relatorio[k].indice) << k + 1;
    EXPECT_EQ(daPagina[k].turmas, relatorio[k].turmas) << k + 1;
    std::string cabeca = "Horário " + std::to_string(k + 1) + " (Índice: " + std::to_string(relatorio[k].indice) + ")\n";
    EXPECT_NE(texto.saida->find(cabeca), std::string::npos) << cabeca;
  }

  // --horario K alone, and --primeiros N, pick from the same list.
  o = Com();
  o.horario = 4;
  Resultado so4 = Executar(bytes, o, Codificacao::Utf8);
  ASSERT_EQ(so4.estado, 0);
  // Index 3 is timetable 4. Shown alone, it keeps its number from the full list and does not
  // restart at 1.
  EXPECT_NE(so4.saida->find("<h2>Horário 4 (Índice: " + std::to_string(relatorio[3].indice) + ")</h2>"),
            std::string::npos);
  EXPECT_EQ(so4.saida->find("<h2>Horário 3 "), std::string::npos);
  o = Com();
  o.primeiros = 2;
  Resultado dois = Executar(bytes, o, Codificacao::Utf8);
  EXPECT_NE(dois.saida->find("id=\"h2\""), std::string::npos);
  EXPECT_EQ(dois.saida->find("id=\"h3\""), std::string::npos);
}

}  // namespace
}  // namespace horarios::ferramentas::grelha
