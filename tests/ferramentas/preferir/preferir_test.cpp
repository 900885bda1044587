// The ranking as a whole: with no criterion it is horarios's own list; the
// threads change nothing; the count's deadline, the stops, and catalogues
// with nothing to rank.
#include "ferramentas/preferir/preferir.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ferramentas/comum/silencioso.h"
#include "referencia.h"
#include "support/fios_teste.h"
#include "support/montador.h"

namespace horarios::ferramentas::preferir {
namespace {

using teste::Aleatorio;

// EXPECT rather than ASSERT, since the function returns a value: a text that cannot be read is
// reported with its reason and skipped, so the result can be shorter than textos. The order is
// kept, because a criterion's place decides its weight.
std::vector<Criterio> Criterios(const Catalogo& cat, const std::vector<std::string>& textos) {
  std::vector<Criterio> r;
  for (const std::string& s : textos) {
    std::string erro;
    std::optional<Criterio> c = LerCriterio(s, &erro);
    EXPECT_TRUE(c) << s << ": " << erro;
    if (!c) continue;
    EXPECT_FALSE(ResolverTurma(cat, *c)) << s;
    r.push_back(*c);
  }
  return r;
}

// The shared way into Preferir, with a deadline object that lets the count run to its end; op only
// points at it, so it must outlive the call. One worker gives the reference result that the other
// runs are held against.
Preferencia Com(const Catalogo& cat, const std::vector<Criterio>& cs, int64_t n, int trabalhadores,
                Fios* fios = nullptr) {
  explicar::SemPrazo sem;
  OpcoesPreferir op;
  op.primeiros = n;
  op.prazo = &sem;
  op.busca.trabalhadores = trabalhadores;
  op.busca.fios = fios;
  return Preferir(cat, cs, op);
}

// Compares the ranking alone: the turmas chosen, the index and the criteria's values, place by
// place. The count, a stop and an error message are left out, so callers that care about those
// check them separately.
bool Iguais(const Preferencia& a, const Preferencia& b) {
  if (a.horarios.size() != b.horarios.size()) return false;
  for (std::size_t i = 0; i < a.horarios.size(); ++i) {
    if (a.horarios[i].horario.Escolha != b.horarios[i].horario.Escolha ||
        a.horarios[i].horario.Indice != b.horarios[i].horario.Indice || a.horarios[i].valores != b.horarios[i].valores) {
      return false;
    }
  }
  return true;
}

// Catalogues with more than 1000 timetables, so that horarios's list is full.
const teste::Forma kGrandes{6, 6, 2, 4, true, false};

TEST(SemCriterios, EAListaDoHorarios) {
  Aleatorio r(20);
  int cheias = 0;
  for (int caso = 0; caso < 40; ++caso) {
    const Catalogo cat = teste::Gerar(kGrandes, r.Proximo());
    auto lista = std::make_unique<ListaHorarios>();
    ASSERT_FALSE(ProcurarSilencioso(cat, *lista));
    // The comparison adds 0 or 1, so cheias ends as the number of catalogues whose list was full.
    cheias += lista->NumHorarios == MaxHorarios;
    for (int64_t n : {int64_t{1}, int64_t{10}, int64_t{1000}}) {
      const Preferencia p = Com(cat, {}, n, 1);
      // n can exceed what the catalogue offers; the ranking is then as long as horarios's list.
      ASSERT_EQ(p.horarios.size(), std::min<std::size_t>(static_cast<std::size_t>(n), lista->NumHorarios));
      for (std::size_t i = 0; i < p.horarios.size(); ++i) {
        // horarios numbers its list from 1 and the ranking starts at 0, hence i + 1.
        ASSERT_EQ(p.horarios[i].horario.Escolha, lista->Horarios[i + 1].Escolha) << "caso " << caso << " N " << n;
        ASSERT_EQ(p.horarios[i].horario.Indice, lista->Horarios[i + 1].Indice);
      }
    }
  }
  EXPECT_GT(cheias, 10);  // the comparison reached the list's limit
}

TEST(Trabalhadores, OMesmoResultadoComQualquerNumero) {
  Aleatorio r(21);
  horarios::teste::FiosDeTeste fios;
  for (int caso = 0; caso < 30; ++caso) {
    const Catalogo cat = teste::Gerar(kGrandes, r.Proximo());
    std::vector<std::string> textos;
    const int quantos = r.Entre(0, 3);
    for (int i = 0; i < quantos; ++i) textos.push_back(teste::CriterioAleatorio(cat, r));
    // Random criteria can come out equal, so repeats are dropped before the ranking, which takes
    // its list as given.
    const std::vector<Criterio> cs = SemRepetidos(Criterios(cat, textos));
    // A short ranking and a long one, so that workers have to agree both on a few best timetables
    // and on a few hundred.
    const int64_t n = r.Vez(2) ? 5 : 300;
    const Preferencia um = Com(cat, cs, n, 1);
    for (int trabalhadores : {2, 5}) {
      EXPECT_TRUE(Iguais(um, Com(cat, cs, n, trabalhadores, &fios))) << "caso " << caso << " com " << trabalhadores;
    }
    fios.permitidos = 0;  // every thread refused: the calling one does it all
    EXPECT_TRUE(Iguais(um, Com(cat, cs, n, 4, &fios))) << "caso " << caso;
    // fios is shared by every caso, so the refusal is lifted before the next one asks for threads.
    fios.permitidos = -1;
  }
  // Without this the test could pass with the calling thread doing the whole search each time, and
  // nothing would have been compared across threads.
  EXPECT_GT(fios.tarefas.load(), 0);  // workers took subtrees
}

TEST(Trabalhadores, FalhaNumTrabalhadorChegaAoChamador) {
  Aleatorio r(22);
  horarios::teste::FiosDeTeste fios;
  // Thrown inside a task, so it has to be carried from the worker to the thread that called
  // Preferir; the catch below accepts only this type.
  fios.antesDeCadaTarefa = [] { throw std::runtime_error("falha"); };
  bool falhou = false;
  // A catalogue may be searched without handing out a task, in which case nothing throws; up to 20
  // are tried and the first failure ends the loop.
  for (int caso = 0; caso < 20 && !falhou; ++caso) {
    const Catalogo cat = teste::Gerar(kGrandes, r.Proximo());
    try {
      Com(cat, {}, 5, 3, &fios);
    } catch (const std::runtime_error&) {
      falhou = true;
    }
  }
  EXPECT_TRUE(falhou);
}

TEST(Considerados, ComOPrazoEsgotadoSaoUmMinimo) {
  // Ten disciplines of ten turmas with two short lessons on three days: a
  // dense clash graph, whose count takes far more than one look at the clock.
  Aleatorio r(23);
  int inexatas = 0;
  for (int caso = 0; caso < 2; ++caso) {
    horarios::teste::Montador m;
    for (int d = 0; d < 10; ++d) {
      m.Disciplina(teste::Numerado('D', d));
      for (int t = 0; t < 10; ++t) {
        // 10 * d + t keeps the names distinct over the whole catalogue: discipline 3 has T30 to
        // T39 as its numbers.
        m.Turma(teste::Numerado('T', 10 * d + t), r.Entre(1, 50));
        for (int a = 0; a < 2; ++a) {
          // Starts lie on a half-hour grid from 480 (8:00) to 1050 (17:30), and a lesson lasts at
          // most 30 minutes, so two lessons with different starts on one day can at most touch.
          const int inicio = 480 + 30 * r.Entre(0, 19);
          m.AulaMinutos(r.Entre(2, 4), inicio, inicio + r.Entre(15, 30));
        }
      }
    }
    const Catalogo& cat = m.Pronto();
    const Preferencia exata = Com(cat, {}, 10, 1);
    // A deadline counted in looks, not in time: with 0 it has run out at the first look, so the
    // result does not depend on the machine's speed.
    explicar::PrazoDeConsultas nenhum(0);
    OpcoesPreferir op;
    // op.primeiros keeps its default here, while exata asked for 10; Iguais also compares sizes,
    // so the two have to agree.
    op.prazo = &nenhum;
    op.busca.trabalhadores = 1;
    const Preferencia p = Preferir(cat, {}, op);
    EXPECT_TRUE(Iguais(exata, p));  // only the count gives up
    EXPECT_LE(p.considerados.valor, exata.considerados.valor);
    // A count that ends before its first look at the deadline is still exact, and must then equal
    // the full one; otherwise it is only a lower bound.
    if (p.considerados.exata) {
      EXPECT_EQ(p.considerados.valor, exata.considerados.valor);
    } else {
      ++inexatas;
    }
  }
  EXPECT_GT(inexatas, 0);
}

TEST(CriterioQueDecide, OPrimeiroQueDifere) {
  horarios::teste::Montador m;
  m.Disciplina("A")
      .Turma("T1").Aula(2, 800, 1000)   // Friday free, starts before 9
      .Turma("T2").Aula(2, 900, 1100)   // Friday free, starts at 9
      .Turma("T3").Aula(6, 900, 1100)   // on Friday
      .Turma("T4").Aula(2, 900, 1100);  // as T2
  const Catalogo& cat = m.Pronto();
  const Preferencia p = Com(cat, Criterios(cat, {"dias-livres 6", "entrada 9:00"}), 10, 1);
  ASSERT_EQ(p.horarios.size(), 4u);
  std::vector<int> ordem;
  for (const HorarioPreferido& h : p.horarios) ordem.push_back(h.horario.Escolha[1]);
  // dias-livres gives 1, 1, 0, 1 for T1 to T4, which puts T3 last. entrada counts the minutes
  // before 9:00, 60 for T1 and 0 for T2 and T4, so T1 falls behind those two, which stay in the
  // order met.
  EXPECT_EQ(ordem, (std::vector<int>{2, 4, 1, 3}));
  // The result is the position of the first criterion whose values differ, counted from 0, or -1
  // when they are equal throughout.
  EXPECT_EQ(CriterioQueDecide(p.horarios[0], p.horarios[1]), -1);  // horarios's order: T2 is met first
  EXPECT_EQ(CriterioQueDecide(p.horarios[1], p.horarios[2]), 1);   // entrada
  EXPECT_EQ(CriterioQueDecide(p.horarios[2], p.horarios[3]), 0);   // dias-livres
}

TEST(Catalogos, SemNadaParaOrdenar) {
  // buracos names no turma, so it can be resolved against an empty catalogue and reused with the
  // others below.
  const std::vector<Criterio> cs = Criterios(Catalogo{}, {"buracos"});
  {
    const Preferencia p = Com(Catalogo{}, cs, 10, 1);  // no discipline
    EXPECT_TRUE(p.horarios.empty());
    EXPECT_EQ(p.considerados.valor, 0u);
    EXPECT_FALSE(p.parada);
  }
  {
    horarios::teste::Montador m;  // a discipline of no turma
    m.Disciplina("A").Turma("T1").Aula(2, 800, 900).Disciplina("B").SemTurmas(0);
    const Preferencia p = Com(m.Pronto(), cs, 10, 1);
    EXPECT_TRUE(p.horarios.empty());
    EXPECT_EQ(p.considerados.valor, 0u);
  }
  {
    horarios::teste::Montador m;  // every turma of one discipline full
    m.Disciplina("A").Turma("T1", 0).Turma("T2", 0).Disciplina("B").Turma("T1", 5);
    const Preferencia p = Com(m.Pronto(), cs, 10, 1);
    EXPECT_TRUE(p.horarios.empty());
    EXPECT_EQ(p.considerados.valor, 0u);
  }
  {
    horarios::teste::Montador m;  // everything clashes
    // 8:00 to 9:00 and 8:30 to 9:30 on the same day share half an hour, and each discipline has no
    // other turma to fall back on.
    m.Disciplina("A").Turma("T1").Aula(2, 800, 900).Disciplina("B").Turma("T2").Aula(2, 830, 930);
    const Preferencia p = Com(m.Pronto(), cs, 10, 1);
    EXPECT_TRUE(p.horarios.empty());
    EXPECT_EQ(p.considerados.valor, 0u);
  }
}

TEST(Catalogos, OndeOHorariosParaSoAParada) {
  // Vacancies 5 and -5 leave a residue of the vacancy sum too small for the
  // mean to fit 32 bits: horarios stops with 201.
  horarios::teste::Montador m;
  m.Disciplina("A").Turma("T1", 5).Disciplina("B").Turma("T2", -5);
  const Preferencia p = Com(m.Pronto(), {}, 10, 1);
  ASSERT_TRUE(p.parada);
  EXPECT_EQ(p.parada->estado, kErroIntervalo);
  EXPECT_TRUE(p.horarios.empty());
  // A weekly load that overflows: 215.
  horarios::teste::Montador g;
  // Each bound fits 32 bits, but the length, 4000000000 minutes, is beyond 2147483647. T2 is an
  // ordinary turma, so the stop comes from T1 alone.
  g.Disciplina("A").Turma("T1").AulaMinutos(2, -2000000000, 2000000000).Turma("T2").Aula(3, 800, 900);
  const Preferencia q = Com(g.Pronto(), {}, 10, 1);
  ASSERT_TRUE(q.parada);
  EXPECT_EQ(q.parada->estado, kErroTransbordo);
}

TEST(Catalogos, DemasiadosCriterios) {
  std::vector<Criterio> cs;
  // The loop includes kMaxCriterios, so it builds one criterion more than the limit, each with its
  // own hour. The dereferenced element is copied before the temporary vector goes away.
  for (int h = 0; h <= kMaxCriterios; ++h) cs.push_back(*Criterios(Catalogo{}, {"entrada " + HoraCanonica(h)}).begin());
  horarios::teste::Montador m;
  m.Disciplina("A").Turma("T1").Aula(2, 800, 900);
  const Preferencia p = Com(m.Pronto(), cs, 10, 1);
  EXPECT_FALSE(p.erro.empty());
  EXPECT_TRUE(p.horarios.empty());
  // Exactly kMaxCriterios are left: the limit itself is accepted.
  cs.pop_back();
  EXPECT_TRUE(Com(m.Pronto(), cs, 10, 1).erro.empty());
}

}  // namespace
}  // namespace horarios::ferramentas::preferir
