// The whole run from the catalogue's bytes: statuses, what goes where, the
// locale's encoding.
#include "ferramentas/explicar/explicar.h"

#include <gtest/gtest.h>

namespace horarios::ferramentas::explicar {
namespace {

// Redes: one timetable. Two turmas that clash: none.
constexpr std::string_view kRedes = "1\nRedes\n1\nT1\n30\n2\n2 800 200\n4 1400 130\n";
// Both lessons fall on day 2: T1 from 8:00 to 10:00, T2 from 9:00 to 10:00.
constexpr std::string_view kColidem = "2\nA\n1\nT1\n5\n1\n2 800 200\nB\n1\nT2\n5\n1\n2 900 100\n";

// Takes the options by value and overwrites the catalogue name, so the messages expected below can
// all start from cat.txt.
ResultadoExplicar Correr(std::string_view bytes, OpcoesExplicar op = {}) {
  op.catalogo = "cat.txt";
  SemPrazo sem;
  return Explicar(bytes, op, &sem);
}

// Status 0 means there are timetables, 1 that there are none, 2 that horarios stops or the
// timetable asked for is not in the report. The number asked for matters only when there are
// timetables: 9 is ignored for kColidem, but 2 is refused for kRedes, which has just one.
TEST(Explicar, Estados) {
  struct {
    const char* nome;
    std::string_view catalogo;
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
    ResultadoExplicar r = Correr(c.catalogo, op);
    EXPECT_EQ(r.estado, c.estado);
    // Only the start is compared, so an empty expectation matches anything here; the branch below
    // checks that standard error is really empty for statuses 0 and 1.
    EXPECT_EQ(r.erros.substr(0, std::string_view(c.erros).size()), c.erros) << r.erros;
    // On status 2 nothing goes to standard output, so a caller never receives a partial
    // explanation.
    if (c.estado >= 2) {
      EXPECT_EQ(r.saida, "");
    } else {
      EXPECT_EQ(r.erros, "");
      EXPECT_NE(r.saida, "");
    }
  }
}

TEST(Explicar, LocaleLatin1) {
  OpcoesExplicar op;
  op.codificacao = Codificacao::Latin1;
  ResultadoExplicar r = Correr("1\nF\xEDsica\n1\nT1\n30\n1\n2 800 200\n", op);
  ASSERT_EQ(r.estado, 0);
  // Nine bytes are enough because á takes a single byte in Latin-1; in UTF-8 the same text would
  // take ten.
  EXPECT_EQ(r.saida.substr(0, 9), "Cat\xE1logo ");
  EXPECT_NE(r.saida.find("  F\xEDsica: T1 (30 vagas)\n"), std::string::npos) << r.saida;
  // The dashes between hours have no Latin-1 byte and come out as plain hyphens.
  EXPECT_NE(r.saida.find("(8:00-14:00, 14:00-21:00, 21:00-24:00)"), std::string::npos) << r.saida;
  op.json = true;
  r = Correr("1\nF\xEDsica\n1\nT1\n30\n1\n2 800 200\n", op);
  // JSON for this locale must be pure ASCII. The loop variable is unsigned because bytes from 0x80
  // up would be negative in a signed char and pass the comparison.
  for (unsigned char b : r.saida) ASSERT_LT(b, 0x80) << r.saida;
  EXPECT_NE(r.saida.find("\"F\\u00EDsica\""), std::string::npos) << r.saida;
}

TEST(Explicar, CatalogoQueDizUtf8) {
  ResultadoExplicar r = Correr("1\nF\xC3\xADsica\n1\nT1\n30\n1\n2 800 200\n");
  // The suspected encoding brings only a warning: the status stays 0 and the explanation is still
  // written.
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.erros,
            "horarios-explicar: aviso: cat.txt parece estar em UTF-8, mas o horarios lê os nomes em Latin-1 e os "
            "acentos saem trocados; converta-o com horarios-verificar --converter\n");
  // The name as horarios reads it: two Latin-1 characters.
  EXPECT_NE(r.saida.find("  FÃ\xC2\xADsica: T1"), std::string::npos) << r.saida;
}

}  // namespace
}  // namespace horarios::ferramentas::explicar
