// How the findings are written: numbers, names, the text's key lines and
// the JSON's members.
#include "ferramentas/explicar/escrita.h"

#include <gtest/gtest.h>

#include <memory>

#include "ferramentas/comum/silencioso.h"
#include "support/montador.h"

namespace horarios::ferramentas::explicar {
namespace {

// Times and durations are written by the shared formatters (comum/dias.h).
TEST(Escrita, Numeros) {
  // Groups of three are counted from the right, so 999 stays whole and 1000 is the first to be
  // split.
  EXPECT_EQ(Agrupado(0), "0");
  EXPECT_EQ(Agrupado(999), "999");
  EXPECT_EQ(Agrupado(1000), "1 000");
  EXPECT_EQ(Agrupado(10000000000u), "10 000 000 000");
  EXPECT_EQ(Decimal(71428571.428571L), "71 428 571,43");
  EXPECT_EQ(Decimal(0.004L), "0,00");
  // Two places round this to zero, and the minus sign has to go with it.
  EXPECT_EQ(Decimal(-0.004L), "0,00");
  EXPECT_EQ(Decimal(-4778.97L), "-4 778,97");
}

// Takes the catalogue's Latin-1 bytes. The check is EXPECT because ASSERT needs a function that
// returns void; after a failed read the test goes on with whatever was filled in.
std::unique_ptr<Catalogo> Ler(std::string_view texto) {
  auto cat = std::make_unique<Catalogo>();
  EXPECT_FALSE(LerCatalogoSilencioso(texto, *cat).has_value());
  return cat;
}

TEST(Escrita, ColisoesComoAsLeAUtilizador) {
  // Cálculo's two turmas each clash with Física's only one.
  auto cat = Ler(
      "2\nC\xE1lculo\n2\nT1\n30\n1\n2 800 200\nT2\n20\n1\n3 800 200\n"
      "F\xEDsica\n1\nTP1\n10\n2\n2 900 200\n3 900 200\n");
  auto lista = std::make_unique<ListaHorarios>();
  SemPrazo sem;
  Achados a = Apurar(*cat, *lista, 1, sem);
  std::string t = TextoDosAchados(*cat, a);
  // TP1 has a lesson on each of the two days, so it meets T1 on day 2 and T2 on day 3, with one
  // line for each pair. The names go in as Latin-1 and come out as UTF-8.
  EXPECT_NE(t.find("  Cálculo e Física:\n"
                   "    Cálculo T1, segunda 8:00–10:00, colide com Física TP1, segunda 9:00–11:00\n"
                   "    Cálculo T2, terça 8:00–10:00, colide com Física TP1, terça 9:00–11:00\n"),
            std::string::npos)
      << t;
  // Without either, the other alone fits.
  EXPECT_NE(t.find("  sem Cálculo: 1 combinação sem colisões com índice positivo\n"
                   "  sem Física: 2 combinações sem colisões com índice positivo\n"),
            std::string::npos)
      << t;
  std::string j = JsonDosAchados(*cat, a, false);
  EXPECT_NE(j.find("\"conjuntos_impossiveis\": [[\"Cálculo\", \"Física\"]]"), std::string::npos) << j;
  EXPECT_NE(j.find("\"combinacoes_sem_colisao\": 0, "), std::string::npos) << j;
  // Without Cálculo only TP1 is left, 1 choice; without Física either T1 or T2 will do, 2 choices.
  EXPECT_NE(j.find("\"retirar_uma\": [{\"disciplina\": \"Cálculo\", \"combinacoes_indice_positivo\": 1}, "
                   "{\"disciplina\": \"Física\", \"combinacoes_indice_positivo\": 2}]"),
            std::string::npos)
      << j;
}

TEST(Escrita, NomesComBytesDeControloESemNome) {
  // The literal is split because a hex escape takes in every hex digit after it, and B is one. The
  // empty line is the first turma's name.
  auto cat = Ler("2\nA\x01" "B\n1\n\n5\n1\n2 800 100\nC\n1\nT\x7F\n5\n1\n2 830 100\n");
  auto lista = std::make_unique<ListaHorarios>();
  SemPrazo sem;
  Achados a = Apurar(*cat, *lista, 1, sem);
  std::string t = TextoDosAchados(*cat, a);
  EXPECT_NE(t.find("A\\x01B (sem nome), segunda 8:00–9:00, colide com C T\\x7F, segunda 8:30–9:30"), std::string::npos)
      << t;
  std::string j = JsonDosAchados(*cat, a, false);
  EXPECT_NE(j.find("\"A\\u0001B\""), std::string::npos) << j;
  EXPECT_NE(j.find("\"turma\": \"T\\u007F\""), std::string::npos) << j;
}

TEST(Escrita, ContagensCortadasDizemPeloMenos) {
  Achados a;
  a.n = 2;
  a.totalTurmas = 4;
  a.noRelatorio = 3;
  // The false marks a count that was cut short, so the number is only a lower bound.
  a.semColisao = {1234567, false};
  a.positivas = {1000, false};
  Catalogo cat;
  std::string t = TextoDosAchados(cat, a);
  EXPECT_NE(t.find("Combinações sem colisões: pelo menos 1 234 567\n"), std::string::npos) << t;
  std::string j = JsonDosAchados(cat, a, false);
  // The exact member is null and the bound has a name of its own, so a program cannot take one for
  // the other.
  EXPECT_NE(j.find("\"combinacoes_sem_colisao\": null, \"pelo_menos\": 1234567, "), std::string::npos) << j;
  EXPECT_NE(j.find("\"combinacoes_indice_positivo\": null, \"indice_positivo_pelo_menos\": 1000, "),
            std::string::npos)
      << j;
  // Without timetables: removals cut short, one with some found, one with none.
  a.noRelatorio = 0;
  a.remocoes = {{1, {5, false}}, {2, {0, false}}};
  cat.Disciplinas[1].Nome.Atribuir("A");
  cat.Disciplinas[2].Nome.Atribuir("B");
  t = TextoDosAchados(cat, a);
  // Five found before the cut still prove that removing A helps; zero found proves nothing about
  // B.
  EXPECT_NE(t.find("Retirando uma só disciplina ficaria com horários:\n"
                   "  sem A: pelo menos 5 combinações sem colisões com índice positivo\n"
                   "  sem B: não se sabe;"),
            std::string::npos)
      << t;
  a.remocoes = {{2, {0, false}}};
  t = TextoDosAchados(cat, a);
  // A zero from a count cut short must not turn into the claim that no removal helps, so the
  // heading loses its promise of timetables too.
  EXPECT_EQ(t.find("Nenhuma disciplina"), std::string::npos) << t;
  EXPECT_NE(t.find("Retirando uma só disciplina:\n  sem B: não se sabe;"), std::string::npos) << t;
  j = JsonDosAchados(cat, a, false);
  EXPECT_NE(j.find("\"retirar_uma\": [{\"disciplina\": \"B\", \"combinacoes_indice_positivo\": null, "
                   "\"pelo_menos\": 0}]"),
            std::string::npos)
      << j;
}

}  // namespace
}  // namespace horarios::ferramentas::explicar
