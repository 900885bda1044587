// The search stops: the quick test that rules them out never rules out one
// that horarios's search makes, and the first timetable found for a stop
// gives the status the search stops with.
#include "ferramentas/verificar/paragem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ferramentas/comum/silencioso.h"
#include "search/avaliar.h"
#include "support/montador.h"
#include "support/parada_teste.h"

namespace horarios::ferramentas::verificar {
namespace {

class Aleatorio {
 public:
  explicit Aleatorio(uint64_t s) : s_(s) {}
  int Entre(int lo, int hi) {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return lo + static_cast<int>(z % static_cast<uint64_t>(hi - lo + 1));
  }

 private:
  uint64_t s_;
};

TEST(Paragem, CasosConhecidos) {
  // 5 and -5: the first reciprocal is rounded to double, the second is not,
  // and the sum is a tiny residue.
  teste::Montador cinco;
  cinco.Disciplina("A").Turma("T1", 5).Disciplina("B").Turma("T2", -5);
  EXPECT_TRUE(ProcuraPodeParar(cinco.Pronto()));
  std::optional<Testemunha> w = PrimeiraParagem(cinco.Pronto(), 1000);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->estado, 201);
  EXPECT_EQ(w->turma[1], 1);
  EXPECT_EQ(w->turma[2], 2);
  // One sign only, lessons within the day: nothing to search.
  teste::Montador bom;
  bom.Disciplina("A").Turma("T1", 5).Aula(2, 800, 1000).Disciplina("B").Turma("T2", 7).Aula(2, 900, 1100);
  EXPECT_FALSE(ProcuraPodeParar(bom.Pronto()));
  // Wide lessons on two days of two disciplines: the weekly load overflows.
  teste::Montador largo;
  largo.Disciplina("A").Turma("T1").AulaMinutos(1, -1200000000, 0).Disciplina("B").Turma("T2").AulaMinutos(
      2, -1200000000, 0);
  EXPECT_TRUE(ProcuraPodeParar(largo.Pronto()));
  w = PrimeiraParagem(largo.Pronto(), 1000);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->estado, 215);
  // Out of budget: nothing, and the question left open rather than a guess.
  bool decidido = true;
  EXPECT_FALSE(PrimeiraParagem(cinco.Pronto(), 1, &decidido));
  EXPECT_FALSE(decidido);
  EXPECT_FALSE(PrimeiraParagem(bom.Pronto(), 1000, &decidido));
  EXPECT_TRUE(decidido);
}

// Random catalogues of mixed vacancies and wide lessons, compared with the search.
TEST(Paragem, ConcordaComAProcura) {
  Aleatorio a(7);
  int paragens = 0, descartadas = 0;
  for (int caso = 0; caso < 3000; ++caso) {
    teste::Montador m;
    const int nd = a.Entre(1, 5);
    const bool largas = a.Entre(0, 3) == 0;
    for (int d = 0; d < nd; ++d) {
      m.Disciplina(std::string(1, static_cast<char>('A' + d)));
      const int nt = a.Entre(1, 4);
      for (int t = 0; t < nt; ++t) {
        // Every fourth catalogue: powers of two (exact reciprocals) with a few others among them.
        int vagas = a.Entre(-9, 9);
        if (caso % 4 == 3 && a.Entre(0, 5) != 0) vagas = (a.Entre(0, 1) ? 1 : -1) << a.Entre(0, 4);
        m.Turma(std::string("T") + static_cast<char>('0' + t), vagas);
        for (int k = a.Entre(0, 2); k > 0; --k) {
          const int dia = a.Entre(1, 7);
          if (largas) {
            m.AulaMinutos(dia, -a.Entre(0, 800000000), a.Entre(0, 800000000));
          } else {
            const int inicio = a.Entre(8, 20) * 60;
            m.AulaMinutos(dia, inicio, inicio + a.Entre(1, 3) * 60);
          }
        }
      }
    }
    const Catalogo& cat = m.Pronto();
    auto lista = std::make_unique<ListaHorarios>();
    std::optional<Parada> p = ProcurarSilencioso(cat, *lista);
    if (!ProcuraPodeParar(cat)) {
      EXPECT_FALSE(p) << "case " << caso << ": ruled out, but the search stops with " << p->estado;
      ++descartadas;
      continue;
    }
    // The sums of the last levels met at the root, in the middle, or not at all.
    const std::size_t maxSufixos = caso % 3 == 0 ? std::size_t(1) << 18 : caso % 3 == 1 ? 4 : 1;
    bool decidido = false;
    std::optional<Testemunha> w = PrimeiraParagem(cat, 1'000'000, &decidido, maxSufixos);
    ASSERT_TRUE(decidido);
    ASSERT_EQ(p.has_value(), w.has_value()) << "case " << caso;
    if (!p) continue;
    ++paragens;
    EXPECT_EQ(w->estado, p->estado) << "case " << caso;
    // The timetable found does stop its evaluation.
    Horario h;
    for (int i = 1; i <= cat.NumDisciplinas; ++i) {
      h.Escolha[i] = static_cast<int16_t>(w->turma[static_cast<std::size_t>(i)] - cat.Disciplinas[i].PrimeiraTurma + 1);
    }
    Avaliacao aval;
    std::optional<Parada> q = teste::ParadaDe([&] { Avaliar(cat, h, aval); });
    ASSERT_TRUE(q) << "case " << caso;
    EXPECT_EQ(q->estado, p->estado);
  }
  EXPECT_GT(paragens, 200);
  EXPECT_GT(descartadas, 100);
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
