// The whole run from the catalogue's bytes: statuses, what goes where, the
// locale's encoding.
#include "ferramentas/explicar/explicar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horarios::ferramentas::explicar {
namespace {

// Redes: one timetable. Two turmas that clash: none.
constexpr std::string_view kRedes = "1\nRedes\n1\nT1\n30\n2\n2 800 200\n4 1400 130\n";
// Both fall on day 2: 8:00 to 10:00 against 9:00 to 10:00.
constexpr std::string_view kColidem = "2\nA\n1\nT1\n5\n1\n2 800 200\nB\n1\nT2\n5\n1\n2 900 100\n";

// The options come by value, so the fixed name, which the expected messages begin with, does not
// reach the caller's copy. The deadline is a local, passed by address for the length of the call.
Resultado Explicado(std::string_view bytes, OpcoesExplicar op = {}) {
  op.catalogo = "cat.txt";
  SemPrazo sem;
  return Explicar(bytes, op, &sem);
}

// Status 0 means there are timetables, 1 that there is none, and 2 that horarios stops on the
// catalogue or that the timetable asked for is not in the report.
TEST(Explicar, Estados) {
  struct {
    const char* nome;
    std::string_view catalogo;
    // The number counts only when there are timetables: 9 on the clashing pair still gives 1,
    // while 2 on a catalogue with a single timetable gives 2.
    long long horario;
    int estado;
    const char* erros;  // the start of standard error
  } casos[] = {
      {"há horários", kRedes, 1, 0, ""},
      {"nenhum horário", kColidem, 1, 1, ""},
      {"nenhum horário, K ignorado", kColidem, 9, 1, ""},
      {"sem disciplinas", "0\n", 1, 1, ""},
      {"o horarios para ao ler", "1\nRedes\n1\nT1\nmuitas\n", 1, 2,
       "horarios-explicar: cat.txt:5:1: o horarios para ao ler o catálogo com o estado 106"},
      {"o horarios para ao procurar", "2\nA\n1\nT\n5\n0\nB\n1\nU\n-5\n0\n", 1, 2,
       "horarios-explicar: cat.txt: o horarios para durante a procura de horários com o estado 201"},
      {"limite do catálogo", "11\n", 1, 2, "horarios-explicar: cat.txt:1:1: o horarios para ao ler o catálogo com o estado 1"},
      {"K fora do relatório", kRedes, 2, 2,
       "horarios-explicar: cat.txt: o catálogo dá só 1 horário; não há o horário 2\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    OpcoesExplicar op;
    op.horario = c.horario;
    Resultado r = Explicado(c.catalogo, op);
    EXPECT_EQ(r.estado, c.estado);
    // Only the start is compared, which for an empty expectation passes on any text; the
    // successful cases therefore check the whole of it below.
    EXPECT_EQ(r.mensagens.substr(0, std::string_view(c.erros).size()), c.erros) << r.mensagens;
    if (c.estado >= 2) {
      // No output at all, which is not the same as an empty one.
      EXPECT_FALSE(r.saida);
    } else {
      EXPECT_EQ(r.mensagens, "");
      ASSERT_TRUE(r.saida);
      EXPECT_NE(*r.saida, "");
    }
  }
}

TEST(Explicar, LocaleLatin1) {
  OpcoesExplicar op;
  op.codificacao = Codificacao::Latin1;
  Resultado r = Explicado("1\nF\xEDsica\n1\nT1\n30\n1\n2 800 200\n", op);
  ASSERT_EQ(r.estado, 0);
  const std::string texto = r.saida.value();
  // Nine bytes hold the word and its blank only if the accented letter takes one; in UTF-8 it
  // would take two.
  EXPECT_EQ(texto.substr(0, 9), "Cat\xE1logo ");
  EXPECT_NE(texto.find("  F\xEDsica: T1 (30 vagas)\n"), std::string::npos) << texto;
  // The en dash is not in Latin-1, so the hours are joined by a plain hyphen here.
  EXPECT_NE(texto.find("(8:00-14:00, 14:00-21:00, 21:00-24:00)"), std::string::npos) << texto;
  op.json = true;
  r = Explicado("1\nF\xEDsica\n1\nT1\n30\n1\n2 800 200\n", op);
  const std::string json = r.saida.value();
  // Read as unsigned, since a signed char would make a byte such as 0xED negative and let it pass.
  for (unsigned char b : json) ASSERT_LT(b, 0x80) << json;
  EXPECT_NE(json.find("\"F\\u00EDsica\""), std::string::npos) << json;
}

TEST(Explicar, CatalogoQueDizUtf8) {
  // The two bytes of the accented letter are read as two characters, C3 and AD, and each is then
  // written in UTF-8.
  Resultado r = Explicado("1\nF\xC3\xADsica\n1\nT1\n30\n1\n2 800 200\n");
  // The warning leaves the status alone, and the explanation is still given.
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.mensagens,
            "horarios-explicar: aviso: cat.txt parece estar em UTF-8, mas o horarios lê os nomes em Latin-1 e os "
            "acentos saem trocados; converta-o com horarios-verificar --converter\n");
  // The name as horarios reads it: two Latin-1 characters.
  EXPECT_NE(r.saida.value().find("  FÃ\xC2\xADsica: T1"), std::string::npos) << r.saida.value();
}

struct Corrida {
  int estado;
  std::string saida, erro;
};

// Runs the command line in memory, with the catalogue as standard input, so the arguments name it
// as "-".
Corrida Rodar(std::vector<std::string> args, std::string entrada = std::string(kRedes),
              Codificacao cod = Codificacao::Utf8) {
  AmbienteEmMemoria a;
  a.entrada = std::move(entrada);
  a.cod = cod;
  // Called before the result is put together, because this run is what fills the output and the
  // messages.
  const int estado = Correr(args, a);
  return {estado, a.saida, a.erro};
}

TEST(Explicar, LinhaDeComando) {
  OpcoesExplicar op;  // on standard input, "-"
  SemPrazo sem;
  // The counts of these catalogues never run out of time.
  Corrida c = Rodar({"-"});
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, Explicar(kRedes, op, &sem).saida.value());
  EXPECT_EQ(c.erro, "");
  // Stays set for both comparisons that follow.
  op.json = true;
  c = Rodar({"--json", "-"});
  EXPECT_EQ(c.saida, Explicar(kRedes, op, &sem).saida.value());
  // Short options can be joined and can follow the catalogue: j takes nothing, so k takes the next
  // argument. Asking for timetable 1 gives the same text as not asking.
  c = Rodar({"-", "-jk", "1"});
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, Explicar(kRedes, op, &sem).saida.value());
  // No timetable: status 1 with the explanation.
  c = Rodar({"-"}, std::string(kColidem));
  EXPECT_EQ(c.estado, 1);
  EXPECT_NE(c.saida.find("Não há nenhum horário"), std::string::npos) << c.saida;
  // Messages in the locale's encoding.
  c = Rodar({"-k", "2", "-"}, std::string(kRedes), Codificacao::Latin1);
  EXPECT_EQ(c.estado, 2);
  EXPECT_EQ(c.saida, "");
  EXPECT_EQ(c.erro, "horarios-explicar: -: o cat\xE1logo d\xE1 s\xF3 1 hor\xE1rio; n\xE3o h\xE1 o hor\xE1rio 2\n");

  c = Rodar({"--help"});
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, TextoAjuda(DescricaoExplicar()));
  // Wrong usage has its own status, 3, and writes nothing to standard output. The option names may
  // be shortened, which is why "--h" is refused as fitting two of them.
  struct {
    std::vector<std::string> args;
    const char* erro;
  } erros[] = {
      {{}, "falta o catálogo"},
      {{"a", "b"}, "só se lê um catálogo; argumento a mais: 'b'"},
      {{"-k", "0", "a"}, "--horario pede o número de um horário (1, 2, ...), não '0'"},
      {{"-kabc", "a"}, "--horario pede o número de um horário (1, 2, ...), não 'abc'"},
      {{"a", "-k"}, "a opção '-k' precisa de um argumento"},
      {{"--=x", "a"}, "opção desconhecida '--=x'"},
      {{"--h", "a"}, "a opção '--h' é ambígua (--horario, --help)"},
      {{"--json=1", "a"}, "a opção '--json' não leva argumento"},
  };
  for (const auto& e : erros) {
    c = Rodar(e.args);
    EXPECT_EQ(c.estado, 3) << e.erro;
    EXPECT_EQ(c.saida, "");
    // The whole message is compared, built from the same program name and the text in the table.
    EXPECT_EQ(c.erro, ErroDeUso(kPrograma, e.erro));
  }
}

}  // namespace
}  // namespace horarios::ferramentas::explicar
