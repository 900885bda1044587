/*
 * Checks the ranking of timetables by the user's preferences, in two stages. SepararPreferencias
 * first takes the "preferir" lines out of the rules text and keeps their line numbers; Classificar
 * then searches the filtered catalogue and orders what it finds by those criteria, resolving names
 * against the original catalogue. With no criteria the order has to be that of the plain search. A
 * badly written preference comes back in erro and a stopped search in parada, so callers look at
 * both before using horarios.
 */
#include "ferramentas/planear/classificacao.h"

#include <gtest/gtest.h>

#include <memory>

#include "ferramentas/comum/silencioso.h"
#include "support/montador.h"

namespace horarios::ferramentas::planear {
namespace {

// A taken line leaves an empty one behind, so the remaining rules keep their line numbers for
// later messages. The keyword is matched in any case and after leading blanks, but only as a whole
// word: "preferirx 1" stays among the rules, while a bare "preferir" is taken with an empty
// criterion. A byte order mark goes away with a first line that is taken, and a last line without
// a line break does not gain one.
TEST(SepararPreferencias, AsLinhasPreferirEmBrancoNoSeuLugar) {
  struct Caso {
    const char* texto;
    const char* duras;
    std::vector<std::pair<int64_t, std::string>> preferencias;
  } casos[] = {
      {"", "", {}},
      {"bloquear sex\n", "bloquear sex\n", {}},
      {"preferir buracos\nbloquear sex\n", "\nbloquear sex\n", {{1, "buracos"}}},
      {"bloquear sex\r\n  PREFERIR\tentrada 9:00  \r\ncom-vagas", "bloquear sex\r\n\ncom-vagas",
       {{2, "entrada 9:00"}}},
      {"\xEF\xBB\xBFpreferir dias-livres\n", "\n", {{1, "dias-livres"}}},
      {"# preferir buracos\npreferirx 1\npreferir\n", "# preferir buracos\npreferirx 1\n\n", {{3, ""}}},
      {"\n\npreferir seguidas 4:00", "\n\n", {{3, "seguidas 4:00"}}},
  };
  for (const Caso& c : casos) {
    RegrasSeparadas r = SepararPreferencias(c.texto);
    EXPECT_EQ(r.duras, c.duras) << c.texto;
    ASSERT_EQ(r.preferencias.size(), c.preferencias.size()) << c.texto;
    for (std::size_t i = 0; i < r.preferencias.size(); ++i) {
      EXPECT_EQ(r.preferencias[i].linha, c.preferencias[i].first) << c.texto;
      EXPECT_EQ(r.preferencias[i].criterio, c.preferencias[i].second) << c.texto;
    }
  }
}

// A's T1 and B's P1 overlap on day 2 from 9:00 to 10:00, so no timetable holds both. T3 has no
// vacancies; that leaves T1 with P2, T2 with P1 and T2 with P2.
Catalogo Exemplo() {
  teste::Montador m;
  m.Disciplina("A").Turma("T1", 30).Aula(2, 800, 1000).Turma("T2", 10).Aula(3, 1400, 1600).Turma("T3", 0).Aula(4, 800,
                                                                                                              900);
  m.Disciplina("B").Turma("P1", 20).Aula(2, 900, 1100).Turma("P2", 25).Aula(5, 800, 1000);
  return m.Pronto();
}

TEST(Classificar, SemPreferenciasOsPrimeirosDoRelatorio) {
  const Catalogo cat = Exemplo();
  auto lista = std::make_unique<ListaHorarios>();
  ASSERT_FALSE(ProcurarSilencioso(cat, *lista));
  explicar::SemPrazo prazo;
  // The last value asks for far more than there are, so the whole list has to come back without an
  // error.
  for (int64_t n : {1, 2, 3, 1000}) {
    Classificacao c = Classificar(cat, cat, "r", {}, n, prazo);
    EXPECT_TRUE(c.erro.empty());
    EXPECT_FALSE(c.parada);
    ASSERT_EQ(static_cast<int64_t>(c.horarios.size()), std::min<int64_t>(n, lista->NumHorarios));
    for (std::size_t k = 0; k < c.horarios.size(); ++k) {
      // The result counts from 0 and the search's list from 1, hence k + 1.
      EXPECT_EQ(c.horarios[k].horario.Escolha, lista->Horarios[k + 1].Escolha);
      EXPECT_EQ(c.horarios[k].horario.Indice, lista->Horarios[k + 1].Indice);
      EXPECT_TRUE(c.horarios[k].criterios.empty());
    }
    // The count covers the timetables looked at, not just the n returned: with n = 1 it is still
    // the whole list.
    EXPECT_EQ(c.considerados.valor, static_cast<uint64_t>(lista->NumHorarios));
    EXPECT_TRUE(c.considerados.exata);
  }
}

// The keys of each timetable's values, in order.
std::vector<std::string> Chaves(const HorarioClassificado& h) {
  std::vector<std::string> r;
  for (const auto& [chave, valor] : h.criterios) r.push_back(chave);
  return r;
}

// "Entrada 9:00" and "entrada 09:00" are one criterion once normalised. It keeps the place of its
// first line, so the three lines give two keys.
TEST(Classificar, OsCriteriosPelaOrdemDasLinhasCadaUmUmaVez) {
  const Catalogo cat = Exemplo();
  explicar::SemPrazo prazo;
  Classificacao c = Classificar(cat, cat, "r", {{2, "Entrada 9:00"}, {3, "dias-livres"}, {5, "entrada 09:00"}}, 10,
                                prazo);
  ASSERT_TRUE(c.erro.empty()) << c.erro;
  ASSERT_FALSE(c.horarios.empty());
  EXPECT_EQ(Chaves(c.horarios.front()), (std::vector<std::string>{"entrada 9:00", "dias-livres"}));
  // Starting at 8:00 costs an hour a day: first the timetables with fewer.
  for (std::size_t k = 1; k < c.horarios.size(); ++k) {
    EXPECT_LE(c.horarios[k - 1].criterios[0].second, c.horarios[k].criterios[0].second);
  }
}

TEST(Classificar, UmaTurmaQueAsRegrasTiraramNaoEErro) {
  const Catalogo original = Exemplo();
  teste::Montador m;  // the example without A's T1, as horarios-filtrar writes it
  m.Disciplina("A").Turma("T2", 10).Aula(3, 1400, 1600).Turma("T3", 0).Aula(4, 800, 900);
  m.Disciplina("B").Turma("P1", 20).Aula(2, 900, 1100).Turma("P2", 25).Aula(5, 800, 1000);
  explicar::SemPrazo prazo;
  Classificacao c = Classificar(m.Pronto(), original, "r", {{1, "turma a=t1"}, {2, "turma B=P2"}}, 10, prazo);
  ASSERT_TRUE(c.erro.empty()) << c.erro;
  ASSERT_FALSE(c.horarios.empty());
  EXPECT_EQ(Chaves(c.horarios.front()), (std::vector<std::string>{"turma A=T1", "turma B=P2"}));
  // T1 exists only in the original, so no timetable can have it and the first criterion is 0
  // throughout. The second then decides, and a timetable with P2, worth 1, comes first.
  for (const HorarioClassificado& h : c.horarios) EXPECT_EQ(h.criterios[0].second, 0);
  EXPECT_EQ(c.horarios.front().criterios[1].second, 1);
}

TEST(Classificar, UmaPreferenciaMaEscritaDizOFicheiroEALinha) {
  const Catalogo cat = Exemplo();
  explicar::SemPrazo prazo;
  const struct {
    LinhaPreferir linha;
    const char* mensagem;
  } casos[] = {
      {{4, "voar alto"}, "r:4: preferir 'voar alto': "},
      {{7, "turma A=T9"}, "r:7: preferir 'turma A=T9': a disciplina 'A' não tem nenhuma turma 'T9'"},
      {{2, "turma C=T1"}, "r:2: preferir 'turma C=T1': não há nenhuma disciplina 'C'"},
      {{1, "entrada 25:00"}, "r:1: preferir 'entrada 25:00': "},
  };
  for (const auto& caso : casos) {
    // A good preference goes first, so the message has to carry the line of the bad one and not
    // simply that of the first.
    Classificacao c = Classificar(cat, cat, "r", {{1, "buracos"}, caso.linha}, 10, prazo);
    // rfind with position 0 matches only at the start. Messages ending in ": " leave the wording
    // of the reason free.
    EXPECT_EQ(c.erro.rfind(caso.mensagem, 0), 0u) << c.erro;
    EXPECT_TRUE(c.horarios.empty());
  }
}

TEST(Classificar, UmaParagemDaProcura) {
  // Vacancies whose harmonic mean cannot be taken: horarios stops (201).
  teste::Montador m;
  m.Disciplina("A").Turma("T1", 5).Aula(2, 800, 900);
  m.Disciplina("B").Turma("T1", -5).Aula(3, 800, 900);
  explicar::SemPrazo prazo;
  // The mean needs 1/5 + 1/(-5), which is 0, as a divisor. The stop has to be reported both when
  // no criteria are given and when the timetables are to be ranked.
  for (std::vector<LinhaPreferir> p : {std::vector<LinhaPreferir>{}, std::vector<LinhaPreferir>{{1, "buracos"}}}) {
    Classificacao c = Classificar(m.Pronto(), m.Pronto(), "r", p, 10, prazo);
    ASSERT_TRUE(c.parada);
    EXPECT_EQ(c.parada->estado, 201);
  }
}

}  // namespace
}  // namespace horarios::ferramentas::planear
