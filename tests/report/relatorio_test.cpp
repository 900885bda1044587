// The report writer: minute counts, the catalogue summary and the timetable
// blocks, byte for byte.
#include "report/relatorio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/gravador.h"
#include "support/montador.h"

namespace horarios {
namespace {

using teste::Gravador;
using teste::Montador;

// Hours take at least two columns, and minutes follow only when they are not zero. Division
// truncates toward zero and each part carries its own sign: -90 is -1 hour and -30 minutes, but
// -30 has 0 hours, so the sign shows on the minutes alone. INT32_MIN splits into -35791394 hours
// and -8 minutes, which a negation before the division would overflow.
TEST(EscreverTempo, HorasEMinutos) {
  struct Caso {
    int32_t minutos;
    const char* texto;
  } casos[] = {
      {0, " 0h"},
      {45, " 0h 45min"},
      {480, " 8h"},
      {545, " 9h  5min"},
      {750, "12h 30min"},
      {1440, "24h"},
      {-30, " 0h -30min"},
      {-60, "-1h"},
      {-90, "-1h -30min"},
      {-5, " 0h -5min"},
      {59, " 0h 59min"},
      {61, " 1h  1min"},
      {-601, "-10h -1min"},
      {5999, "99h 59min"},
      {6000, "100h"},
      {6005, "100h  5min"},
      {60059, "1000h 59min"},
      {-6001, "-100h -1min"},
      {INT32_MAX, "35791394h  7min"},
      {INT32_MIN, "-35791394h -8min"},
  };
  for (const Caso& c : casos) {
    Gravador g;
    EscreverTempo(g, c.minutos);
    EXPECT_EQ(g.texto, c.texto) << c.minutos;
    // A time is one write operation with or without minutes; the block test further down counts on
    // this when it expects " 3h 30min" as a single piece.
    EXPECT_EQ(g.operacoes, 1) << c.minutos;
  }
}

// The count is written as stored and the noun stays plural even for 1. A count of 0 or below lists
// no discipline, yet the empty line that closes the summary is still written.
TEST(EscreverCabecalho, Resumo) {
  struct Caso {
    const char* nome;
    Catalogo cat;
    std::string texto;
  } casos[] = {
      {"one discipline", Montador().Disciplina("Redes").Turma("T1", 30).Pronto(),
       "1 disciplinas\r\n\tRedes:\t1 turmas\r\n\r\n"},
      {"no discipline", Catalogo{}, "0 disciplinas\r\n\r\n"},
      {"negative count", Montador().Contagem(-3).Pronto(), "-3 disciplinas\r\n\r\n"},
      // Names with no width, Latin-1 bytes as stored; counts as stored.
      {"counts of 0, below 0 and 2",
       Montador()
           .Disciplina("Qu\xEDmica")
           .SemTurmas(0)
           .Disciplina("")
           .SemTurmas(-2)
           .Disciplina("Introducao a Programacao Paralel")
           .Turma("A", 1)
           .Turma("B", 1)
           .Pronto(),
       "3 disciplinas\r\n\tQu\xEDmica:\t0 turmas\r\n\t:\t-2 turmas\r\n"
       "\tIntroducao a Programacao Paralel:\t2 turmas\r\n\r\n"},
  };
  for (const Caso& c : casos) {
    Gravador g;
    EscreverCabecalho(g, c.cat);
    EXPECT_EQ(g.texto, c.texto) << c.nome;
  }
}

// A statistics record and a current timetable left by some other evaluation,
// so a block written without a fresh evaluation shows.
void Sujar(Horario& atual, Avaliacao& aval) {
  atual.Escolha.fill(1);
  atual.Indice = 5;
  // An entry of 1 and an exit of 2000 on every day match no expected day line, so leftovers cannot
  // pass for a real result.
  aval.Entrada.fill(1);
  aval.Saida.fill(2000);
  aval.Manhas = aval.Tardes = aval.Noites = 6;
  // Left in place, this load would read 166h 39min, far from the totals the tests expect.
  aval.CargaSemanal = 9999;
}

// Lessons of 120 and 90 minutes give a load of 210, written as 3h 30min, and each day's line runs
// from its entry to its exit.
TEST(EscreverRelatorio, ExemploRedes) {
  Catalogo cat = Montador().Disciplina("Redes").Turma("T1", 30).Aula(2, 800, 1000).Aula(4, 1400, 1530).Pronto();
  auto lista = std::make_unique<ListaHorarios>();
  // Positions count from 1, in the list as in Escolha: entry 1 is the first timetable, and
  // Escolha[1] holds the turma chosen for discipline 1.
  lista->NumHorarios = 1;
  lista->Horarios[1].Escolha[1] = 1;
  lista->Horarios[1].Indice = 91452955;
  Horario atual;
  Avaliacao aval;
  Sujar(atual, aval);

  Gravador g;
  EscreverCabecalho(g, cat);
  EscreverRelatorio(g, cat, *lista, atual, aval);
  // Names are right-aligned, the discipline in 32 columns and the turma in 8, so "Redes" follows
  // 27 blanks and "T1" follows six.
  const std::string esperado =
      "1 disciplinas\r\n"
      "\tRedes:\t1 turmas\r\n"
      "\r\n"
      "Hor\xE1rio 1\t(\xCD" "ndice: 91452955)\r\n"
      "Turmas:\r\n"
      "\t                           Redes:\t      T1\t(30 vagas)\r\n"
      "Ocupa\xE7\xE3o:\r\n"
      "\tManh\xE3s:\t1\r\n"
      "\tTardes:\t1\r\n"
      "\tNoites:\t0\r\n"
      "Carga Semanal:\t 3h 30min\r\n"
      "Entradas/Sa\xED" "das:\r\n"
      "\tSegunda:\t 8h - 10h\r\n"
      "\t Quarta:\t14h - 15h 30min\r\n"
      "\r\n";
  EXPECT_EQ(g.texto, esperado);
  // The caller's timetable and statistics now hold the written block, in place of the 5 and 9999
  // that Sujar put there.
  EXPECT_EQ(atual.Indice, 91452955);
  EXPECT_EQ(aval.CargaSemanal, 210);
}

// The write operations of a block, each as the text it carried: on a stream
// that writes out every operation (a terminal) the pieces stay those of the
// line rules (the weekly load and each day line in pieces); on a buffered one
// a block is one operation of the very same bytes.
class Operacoes final : public SaidaTexto {
 public:
  explicit Operacoes(bool porOperacao) : porOperacao_(porOperacao) {}
  // Bytes gather here until FimOperacao, so several calls can make up one piece; bytes with no
  // FimOperacao after them would be absent from pecas.
  void Escrever(std::string_view bytes) override { atual_.append(bytes); }
  void FimOperacao() override {
    // An operation that carried no bytes is recorded too, as an empty piece, so the number of
    // pieces equals the number of operations.
    pecas.push_back(atual_);
    atual_.clear();
  }
  bool PorOperacao() const override { return porOperacao_; }
  std::vector<std::string> pecas;

 private:
  bool porOperacao_;
  std::string atual_;
};

TEST(EscreverRelatorio, OperacoesDeUmBloco) {
  Catalogo cat = Montador().Disciplina("Redes").Turma("T1", 30).Aula(2, 800, 1000).Aula(4, 1400, 1530).Pronto();
  auto lista = std::make_unique<ListaHorarios>();
  lista->NumHorarios = 2;
  lista->Horarios[1].Escolha[1] = 1;
  lista->Horarios[1].Indice = 91452955;
  // With equal contents, the two blocks can differ only in the position number of their headings.
  lista->Horarios[2] = lista->Horarios[1];
  Horario atual;
  Avaliacao aval;

  Operacoes porOperacao(true);
  EscreverRelatorio(porOperacao, cat, *lista, atual, aval);
  const std::vector<std::string> bloco = {
      "Hor\xE1rio 1\t(\xCD" "ndice: 91452955)\r\n",
      "Turmas:\r\n",
      "\t                           Redes:\t      T1\t(30 vagas)\r\n",
      "Ocupa\xE7\xE3o:\r\n",
      "\tManh\xE3s:\t1\r\n",
      "\tTardes:\t1\r\n",
      "\tNoites:\t0\r\n",
      "Carga Semanal:\t", " 3h 30min", "\r\n",
      "Entradas/Sa\xED" "das:\r\n",
      "\tSegunda:\t", " 8h", " - ", "10h", "\r\n",
      "\t Quarta:\t", "14h", " - ", "15h 30min", "\r\n",
      "\r\n",
  };
  // A block is 22 pieces: ten up to the end of the weekly load, one heading, five for each of the
  // two days and the closing empty line. The assertion is fatal because the lines below index into
  // pecas.
  ASSERT_EQ(porOperacao.pecas.size(), 2 * bloco.size());
  for (std::size_t k = 0; k < bloco.size(); ++k) EXPECT_EQ(porOperacao.pecas[k], bloco[k]) << k;
  // The second block must start right at piece 22; the ten bytes compared cover its heading up to
  // the tab.
  EXPECT_EQ(porOperacao.pecas[bloco.size()].substr(0, 10), "Hor\xE1rio 2\t");

  // This run reuses the timetable and statistics left by the first one, and its text must still
  // come out the same.
  Operacoes porBuffer(false);
  EscreverRelatorio(porBuffer, cat, *lista, atual, aval);
  ASSERT_EQ(porBuffer.pecas.size(), 2u);
  std::string juntas;
  for (const std::string& p : porOperacao.pecas) juntas += p;
  EXPECT_EQ(porBuffer.pecas[0] + porBuffer.pecas[1], juntas);
}

// A catalogue with a discipline is not enough to produce output: with no timetable in the list,
// not even an empty line is written. The test relies on a fresh ListaHorarios counting zero
// timetables.
TEST(EscreverRelatorio, ListaVaziaNaoEscreveNada) {
  Catalogo cat = Montador().Disciplina("Redes").Turma("T1", 0).Pronto();
  auto lista = std::make_unique<ListaHorarios>();
  Horario atual;
  Avaliacao aval;
  Gravador g;
  EscreverRelatorio(g, cat, *lista, atual, aval);
  EXPECT_EQ(g.texto, "");
}

// Two blocks numbered by position: a 32-byte discipline name and an 8-byte
// turma name take no blank, an empty turma name takes eight; every day name in
// width 7, listed Sunday first whatever the lesson order.
TEST(EscreverRelatorio, DoisBlocosTodosOsDias) {
  // The lessons of the unnamed turma are added on days 7, 5, 4 and 2, so day lines in lesson order
  // would fail. Turma PL has no lesson, which leaves the first timetable with only the three days
  // of the other discipline.
  Catalogo cat = Montador()
                     .Disciplina("Introducao a Programacao Paralel")
                     .Turma("Turma-12", 40)
                     .Aula(1, 900, 1000)
                     .Aula(3, 1000, 1100)
                     .Aula(6, 1400, 1500)
                     .Disciplina("Lab")
                     .Turma("", 20)
                     .Aula(7, 2000, 2330)
                     .Aula(5, 700, 800)
                     .Aula(4, 800, 845)
                     .Aula(2, 1315, 1405)
                     .Turma("PL", 5)
                     .Pronto();
  auto lista = std::make_unique<ListaHorarios>();
  lista->NumHorarios = 2;
  lista->Horarios[1].Escolha[1] = 1;
  // The choice counts turmas within the discipline: 2 is PL, the second of "Lab", although it is
  // the third turma of the catalogue.
  lista->Horarios[1].Escolha[2] = 2;
  lista->Horarios[1].Indice = 86608273;
  lista->Horarios[2].Escolha[1] = 1;
  lista->Horarios[2].Escolha[2] = 1;
  lista->Horarios[2].Indice = 62872819;
  Horario atual;
  Avaliacao aval;
  Sujar(atual, aval);

  Gravador g;
  EscreverRelatorio(g, cat, *lista, atual, aval);
  // Some literals are split because a hex escape takes every hex digit after it: without the
  // break, the "a" that follows \xE7 would join the escape. The two-column hours also explain the
  // double blank in " 8h -  8h 45min".
  const std::string esperado =
      "Hor\xE1rio 1\t(\xCD" "ndice: 86608273)\r\n"
      "Turmas:\r\n"
      "\tIntroducao a Programacao Paralel:\tTurma-12\t(40 vagas)\r\n"
      "\t                             Lab:\t      PL\t(5 vagas)\r\n"
      "Ocupa\xE7\xE3o:\r\n"
      "\tManh\xE3s:\t2\r\n"
      "\tTardes:\t1\r\n"
      "\tNoites:\t0\r\n"
      "Carga Semanal:\t 3h\r\n"
      "Entradas/Sa\xED" "das:\r\n"
      "\tDomingo:\t 9h - 10h\r\n"
      "\t  Ter\xE7" "a:\t10h - 11h\r\n"
      "\t  Sexta:\t14h - 15h\r\n"
      "\r\n"
      "Hor\xE1rio 2\t(\xCD" "ndice: 62872819)\r\n"
      "Turmas:\r\n"
      "\tIntroducao a Programacao Paralel:\tTurma-12\t(40 vagas)\r\n"
      "\t                             Lab:\t        \t(20 vagas)\r\n"
      "Ocupa\xE7\xE3o:\r\n"
      "\tManh\xE3s:\t4\r\n"
      "\tTardes:\t3\r\n"
      "\tNoites:\t1\r\n"
      "Carga Semanal:\t 9h  5min\r\n"
      "Entradas/Sa\xED" "das:\r\n"
      "\tDomingo:\t 9h - 10h\r\n"
      "\tSegunda:\t13h 15min - 14h  5min\r\n"
      "\t  Ter\xE7" "a:\t10h - 11h\r\n"
      "\t Quarta:\t 8h -  8h 45min\r\n"
      "\t Quinta:\t 7h -  8h\r\n"
      "\t  Sexta:\t14h - 15h\r\n"
      "\t S\xE1" "bado:\t20h - 23h 30min\r\n"
      "\r\n";
  EXPECT_EQ(g.texto, esperado);
  // The last block's timetable and statistics stay behind.
  EXPECT_EQ(atual.Escolha[2], 1);
  EXPECT_EQ(atual.Indice, 62872819);
  // The shared discipline gives 180 minutes and the unnamed turma 210 + 60 + 45 + 50 = 365;
  // together 545, or 9h 5min.
  EXPECT_EQ(aval.CargaSemanal, 545);
}

// No lesson at all, or only lessons of zero length, or days outside the week:
// no day is used, so no day line.
TEST(EscreverRelatorio, SemDiasUsados) {
  // The lesson on day 8 lasts two hours, yet the expected load is 0h: a day outside 1 to 7 adds
  // nothing to the total either.
  Catalogo cat = Montador()
                     .Disciplina("D")
                     .Turma("T", 1)
                     .Aula(4, 1000, 1000)
                     .Aula(4, 1000, 1000)
                     .Aula(8, 800, 1000)
                     .Pronto();
  auto lista = std::make_unique<ListaHorarios>();
  lista->NumHorarios = 1;
  lista->Horarios[1].Escolha[1] = 1;
  lista->Horarios[1].Indice = 100010100;
  Horario atual;
  Avaliacao aval;
  // Stale statistics matter most here: no day gets a new entry or exit, so values kept from before
  // would have nothing to overwrite them.
  Sujar(atual, aval);
  Gravador g;
  EscreverRelatorio(g, cat, *lista, atual, aval);
  const std::string esperado =
      "Hor\xE1rio 1\t(\xCD" "ndice: 100010100)\r\n"
      "Turmas:\r\n"
      "\t                               D:\t       T\t(1 vagas)\r\n"
      "Ocupa\xE7\xE3o:\r\n"
      "\tManh\xE3s:\t0\r\n"
      "\tTardes:\t0\r\n"
      "\tNoites:\t0\r\n"
      "Carga Semanal:\t 0h\r\n"
      "Entradas/Sa\xED" "das:\r\n"
      "\r\n";
  // The heading for entries and exits stays even with no day under it, followed at once by the
  // empty line that ends the block.
  EXPECT_EQ(g.texto, esperado);
}

}  // namespace
}  // namespace horarios
