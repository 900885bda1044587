// The literal odometer walk: visiting order, the clash rule, the incoherence
// warning and disciplines without turmas.
#include "search/procura.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/gravador.h"
#include "support/montador.h"
#include "support/parada_teste.h"

namespace horarios {
namespace {

using teste::Gravador;
using teste::Montador;

struct Busca {
  std::unique_ptr<ListaHorarios> lista = std::make_unique<ListaHorarios>();
  std::string consola;
  Horario atual;

  // The kept choices, entry by entry, for the first n disciplines.
  std::vector<std::vector<int>> Escolhas(int n) const {
    std::vector<std::vector<int>> r;
    for (int p = 1; p <= lista->NumHorarios; ++p) {
      std::vector<int> e;
      for (int i = 1; i <= n; ++i) e.push_back(lista->Horarios[p].Escolha[i]);
      r.push_back(e);
    }
    return r;
  }
};

Busca Procurar(const Catalogo& cat) {
  Busca b;
  Gravador consola;
  Avaliacao aval;
  ProcurarHorariosLiteral(cat, b.atual, aval, *b.lista, consola);
  b.consola = consola.texto;
  for (int i = 1; i <= MaxDisciplinas; ++i) EXPECT_EQ(b.atual.Escolha[i], 0) << "level " << i << " left set";
  return b;
}

std::string Aviso(std::string_view turma, std::string_view posterior, std::string_view anterior) {
  std::string s = "Aviso: Incoer\xEAncia no hor\xE1rio da Turma '";
  s.append(turma).append("' entre as disciplinas de '").append(posterior);
  s.append("' e '").append(anterior).append("'\r\n");
  return s;
}

// Lessons on day 9 clash like any others but leave the evaluation untouched,
// so every combination gets the same index and the list shows the offer order.
TEST(ProcurarHorariosLiteral, OrdemDeVisita) {
  Catalogo cat = Montador()
                     .Disciplina("A")
                     .Turma("A1")
                     .Aula(9, 800, 1000)
                     .Turma("A2")
                     .Disciplina("B")
                     .Turma("B1")
                     .Turma("B2")
                     .Aula(9, 900, 1100)
                     .Turma("B3")
                     .Pronto();
  Busca b = Procurar(cat);
  std::vector<std::vector<int>> esperado = {{1, 1}, {1, 3}, {2, 1}, {2, 2}, {2, 3}};
  EXPECT_EQ(b.Escolhas(2), esperado);
  EXPECT_EQ(b.consola, "");
}

TEST(ProcurarHorariosLiteral, UltimaDisciplinaVariaMaisDepressa) {
  Montador m;
  for (const char* d : {"P", "Q", "R"}) {
    m.Disciplina(d);
    for (int t = 1; t <= 2; ++t) m.Turma(std::string(d).append(std::to_string(t)));
  }
  Busca b = Procurar(m.Pronto());
  std::vector<std::vector<int>> esperado = {{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {1, 2, 2},
                                            {2, 1, 1}, {2, 1, 2}, {2, 2, 1}, {2, 2, 2}};
  EXPECT_EQ(b.Escolhas(3), esperado);
}

// Two disciplines of one turma each: the pair is offered exactly when no
// lesson of one clashes with a lesson of the other.
TEST(ProcurarHorariosLiteral, RegraDeColisao) {
  struct Licao {
    int dia;
    int32_t inicio, fim;  // HHMM
  };
  struct Caso {
    const char* nome;
    std::vector<Licao> a, b;
    bool colidem;
  } casos[] = {
      {"touching", {{2, 800, 1000}}, {{2, 1000, 1200}}, false},
      {"touching, later first", {{2, 1000, 1200}}, {{2, 800, 1000}}, false},
      {"one minute of overlap", {{2, 800, 1000}}, {{2, 959, 1100}}, true},
      {"one minute of overlap, later first", {{2, 959, 1100}}, {{2, 800, 1000}}, true},
      {"same times, other day", {{2, 800, 1000}}, {{3, 800, 1000}}, false},
      {"identical", {{4, 800, 1000}}, {{4, 800, 1000}}, true},
      {"contains", {{2, 800, 1200}}, {{2, 900, 1000}}, true},
      {"contained", {{2, 900, 1000}}, {{2, 800, 1200}}, true},
      {"zero length inside", {{2, 900, 900}}, {{2, 800, 1000}}, true},
      {"inside, zero length", {{2, 800, 1000}}, {{2, 900, 900}}, true},
      {"zero length at a start", {{2, 900, 900}}, {{2, 900, 1000}}, false},
      {"zero length at an end", {{2, 900, 900}}, {{2, 800, 900}}, false},
      {"two zero lengths", {{2, 900, 900}}, {{2, 900, 900}}, false},
      {"day 0 both", {{0, 800, 1000}}, {{0, 900, 1100}}, true},
      {"day 9 both", {{9, 800, 1000}}, {{9, 900, 1100}}, true},
      {"day 0 and day 7", {{0, 800, 1000}}, {{7, 900, 1100}}, false},
      {"no wrap at midnight", {{2, 2300, 2500}}, {{3, 30, 130}}, false},
      {"past midnight, same day", {{2, 2300, 2500}}, {{2, 2430, 2530}}, true},
      {"second lesson of the second turma", {{2, 800, 1000}}, {{3, 800, 1000}, {2, 930, 1030}}, true},
      {"second lesson of the first turma", {{3, 800, 1000}, {2, 930, 1030}}, {{2, 800, 1000}}, true},
      {"no lessons", {}, {{2, 800, 1000}}, false},
      {"no lessons either side", {}, {}, false},
  };
  for (const Caso& c : casos) {
    Montador m;
    m.Disciplina("A").Turma("X");
    for (const Licao& l : c.a) m.Aula(l.dia, l.inicio, l.fim);
    m.Disciplina("B").Turma("Y");
    for (const Licao& l : c.b) m.Aula(l.dia, l.inicio, l.fim);
    Busca b = Procurar(m.Pronto());
    EXPECT_EQ(b.lista->NumHorarios, c.colidem ? 0 : 1) << c.nome;
    EXPECT_EQ(b.consola, "") << c.nome;  // the names differ
  }
}

// Which clashes write the warning, and with which names.
TEST(ProcurarHorariosLiteral, AvisoDeIncoerencia) {
  const std::string fisica = "F\xEDsica", quimica = "Qu\xEDmica";
  struct Caso {
    const char* nome;
    Catalogo cat;
    std::string consola;
    int guardados;
  } casos[] = {
      {"each time the pair is met; T2 and t2 differ",
       Montador()
           .Disciplina(fisica)
           .Turma("T2")
           .Aula(2, 800, 1000)
           .Disciplina("Meio")
           .Turma("M1")
           .Turma("M2")
           .Disciplina(quimica)
           .Turma("T2")
           .Aula(2, 900, 1100)
           .Turma("t2")
           .Aula(2, 900, 1100)
           .Turma("T3")
           .Pronto(),
       Aviso("T2", quimica, fisica) + Aviso("T2", quimica, fisica), 2},
      {"equal names that do not clash",
       Montador().Disciplina("A").Turma("T1").Aula(2, 800, 1000).Disciplina("B").Turma("T1").Aula(2, 1000, 1200).Pronto(),
       "", 1},
      // The third turma clashes with both earlier levels; its first lesson
      // meets level 2, but levels are tried before lessons, so level 1 decides.
      {"first clash with another name",
       Montador()
           .Disciplina("A")
           .Turma("X")
           .Aula(2, 800, 1000)
           .Disciplina("B")
           .Turma("T5")
           .Aula(3, 800, 1000)
           .Disciplina("C")
           .Turma("T5")
           .Aula(3, 900, 1000)
           .Aula(2, 900, 1000)
           .Pronto(),
       "", 0},
      {"first clash with the same name",
       Montador()
           .Disciplina("A")
           .Turma("T5")
           .Aula(2, 800, 1000)
           .Disciplina("B")
           .Turma("Y")
           .Aula(3, 800, 1000)
           .Disciplina("C")
           .Turma("T5")
           .Aula(3, 900, 1000)
           .Aula(2, 900, 1000)
           .Pronto(),
       Aviso("T5", "C", "A"), 0},
      {"only the middle level clashes",
       Montador()
           .Disciplina("A")
           .Turma("T5")
           .Disciplina("B")
           .Turma("T5")
           .Aula(3, 800, 1000)
           .Disciplina("C")
           .Turma("T5")
           .Aula(3, 900, 1000)
           .Turma("T6")
           .Pronto(),
       Aviso("T5", "C", "B"), 1},
      {"empty names clash",
       Montador().Disciplina("A").Turma("").Aula(2, 800, 1000).Disciplina("B").Turma("").Aula(2, 900, 1000).Pronto(),
       Aviso("", "B", "A"), 0},
  };
  for (const Caso& c : casos) {
    Busca b = Procurar(c.cat);
    EXPECT_EQ(b.consola, c.consola) << c.nome;
    EXPECT_EQ(b.lista->NumHorarios, c.guardados) << c.nome;
  }
}

// A discipline without turmas (a count of 0, or a negative count, which holds
// none) is exhausted when reached; the levels before it are still walked and
// warn, nothing is evaluated.
TEST(ProcurarHorariosLiteral, DisciplinaSemTurmasDepoisDeAvisos) {
  for (int contagem : {0, -2}) {
    Catalogo cat = Montador()
                       .Disciplina("A")
                       .Turma("T2")
                       .Aula(2, 800, 1000)
                       .Turma("T3")
                       .Disciplina("B")
                       .Turma("T2")
                       .Aula(2, 900, 1100)
                       .Turma("T4")
                       .Disciplina("Vazia")
                       .SemTurmas(contagem)
                       .Disciplina("D")
                       .Turma("Z")
                       .Pronto();
    Busca b = Procurar(cat);
    EXPECT_EQ(b.consola, Aviso("T2", "B", "A")) << contagem;
    EXPECT_EQ(b.lista->NumHorarios, 0) << contagem;
  }
}

TEST(ProcurarHorariosLiteral, PrimeiraDisciplinaSemTurmas) {
  for (int contagem : {0, -1}) {
    Catalogo cat = Montador()
                       .Disciplina("Vazia")
                       .SemTurmas(contagem)
                       .Disciplina("A")
                       .Turma("T1")
                       .Aula(2, 800, 1000)
                       .Disciplina("B")
                       .Turma("T1")
                       .Aula(2, 800, 1000)
                       .Pronto();
    Busca b = Procurar(cat);
    EXPECT_EQ(b.consola, "") << contagem;
    EXPECT_EQ(b.lista->NumHorarios, 0) << contagem;
  }
}

TEST(ProcurarHorariosLiteral, SemDisciplinas) {
  for (int n : {0, -3}) {
    Busca b = Procurar(Montador().Contagem(n).Pronto());
    EXPECT_EQ(b.consola, "") << n;
    EXPECT_EQ(b.lista->NumHorarios, 0) << n;
  }
}

// With one discipline nothing is compared: every turma is evaluated and
// offered in catalogue order, even one whose own lessons overlap; the full
// turma scores 0 and stays out. All kept ones score the same.
TEST(ProcurarHorariosLiteral, UmaDisciplina) {
  Catalogo cat = Montador()
                     .Disciplina("So")
                     .Turma("A")
                     .Aula(2, 800, 1000)
                     .Aula(2, 900, 1000)
                     .Turma("B")
                     .Aula(2, 800, 1000)
                     .Turma("C", 0)
                     .Aula(2, 800, 1000)
                     .Turma("D")
                     .Aula(2, 800, 900)
                     .Aula(2, 900, 1000)
                     .Pronto();
  Busca b = Procurar(cat);
  std::vector<std::vector<int>> esperado = {{1}, {2}, {4}};
  EXPECT_EQ(b.Escolhas(1), esperado);
  EXPECT_EQ(b.consola, "");
  for (int p = 1; p <= b.lista->NumHorarios; ++p) EXPECT_GT(b.lista->Horarios[p].Indice, 0);
}

// Higher indices go first whatever the visiting order: the kept order is by
// index, then by visit.
TEST(ProcurarHorariosLiteral, ListaPorIndice) {
  Catalogo cat = Montador()
                     .Disciplina("A")
                     .Turma("A1", 5)
                     .Turma("A2", 50)
                     .Disciplina("B")
                     .Turma("B1", 50)
                     .Turma("B2", 5)
                     .Pronto();
  Busca b = Procurar(cat);
  ASSERT_EQ(b.lista->NumHorarios, 4);
  EXPECT_EQ(b.Escolhas(2)[0], (std::vector<int>{2, 1}));
  EXPECT_EQ(b.Escolhas(2)[3], (std::vector<int>{1, 2}));
  // (1,1) and (2,2) both have vacancies 5 and 50: equal, in visiting order.
  EXPECT_EQ(b.Escolhas(2)[1], (std::vector<int>{1, 1}));
  EXPECT_EQ(b.Escolhas(2)[2], (std::vector<int>{2, 2}));
}

// A load overflow stops the walk at the evaluation that meets it, after the
// warnings written before it.
TEST(ProcurarHorariosLiteral, TransbordoDepoisDosAvisos) {
  Catalogo cat = Montador()
                     .Disciplina("A")
                     .Turma("T1")
                     .Aula(2, 800, 1000)
                     .Disciplina("B")
                     .Turma("T1")
                     .Aula(2, 900, 1100)
                     .Turma("T2")
                     .AulaMinutos(1, -2000000000, 2000000000)
                     .Turma("T1")
                     .Aula(2, 930, 1030)
                     .Pronto();
  auto lista = std::make_unique<ListaHorarios>();
  Horario atual;
  Avaliacao aval;
  Gravador consola;
  std::optional<Parada> parada =
      teste::ParadaDe([&] { ProcurarHorariosLiteral(cat, atual, aval, *lista, consola); });
  ASSERT_TRUE(parada.has_value());
  EXPECT_EQ(parada->estado, 215);
  EXPECT_TRUE(parada->fatal);
  EXPECT_EQ(consola.texto, Aviso("T1", "B", "A"));
}

}  // namespace
}  // namespace horarios
