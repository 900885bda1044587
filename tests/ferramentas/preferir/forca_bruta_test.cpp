// The ranking against the plain one over every combination, on random small
// catalogues full of ties and random lists of criteria: every position, its
// values, index and turmas, and the count of timetables ranked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ferramentas/explicar/prazo.h"
#include "ferramentas/preferir/preferir.h"
#include "referencia.h"
#include "support/fios_teste.h"

namespace horarios::ferramentas::preferir {
namespace {

using teste::Aleatorio;

// Draws up to four criteria, already resolved against cat, and adds their words to texto for the
// failure label. The list returned can be shorter than texto, since repeats are dropped at the
// end.
std::vector<Criterio> CriteriosAleatorios(const Catalogo& cat, Aleatorio& r, std::string* texto) {
  std::vector<Criterio> cs;
  const int quantos = r.Entre(0, 4);
  for (int i = 0; i < quantos; ++i) {
    const std::string s = teste::CriterioAleatorio(cat, r);
    std::string erro;
    std::optional<Criterio> c = LerCriterio(s, &erro);
    // Not an ASSERT, which needs a function returning void: the failure is recorded and the
    // criterion is left out.
    EXPECT_TRUE(c) << s << ": " << erro;
    if (!c) continue;
    if (auto e = ResolverTurma(cat, *c)) ADD_FAILURE() << s << ": " << *e;
    texto->append(s).append("; ");
    cs.push_back(*c);
  }
  return SemRepetidos(cs);
}

// Compares the whole result with the plain ranking; false after the first
// difference, which it reports.
bool Igual(const Catalogo& cat, const std::vector<Criterio>& cs, int64_t n, int trabalhadores,
           const std::string& rotulo) {
  // op only points to the deadline and the threads, so both are declared before it and live
  // through the call.
  explicar::SemPrazo sem;
  horarios::teste::FiosDeTeste fios;
  OpcoesPreferir op;
  op.primeiros = n;
  op.prazo = &sem;
  op.busca.trabalhadores = trabalhadores;
  op.busca.fios = &fios;
  const Preferencia p = Preferir(cat, cs, op);
  const teste::Ranking ref = teste::Classificar(cat, cs);
  EXPECT_TRUE(p.erro.empty()) << rotulo;
  // When the reference finds that horarios would stop on this catalogue, the engine has to stop
  // with the same state. There is no ranking to compare then, so the function returns here.
  if (ref.parada) {
    EXPECT_TRUE(p.parada) << rotulo << " horarios para com " << *ref.parada;
    if (p.parada) {
      EXPECT_EQ(p.parada->estado, *ref.parada) << rotulo;
    }
    return p.parada && p.parada->estado == *ref.parada;
  }
  EXPECT_FALSE(p.parada) << rotulo;
  // The count covers all the timetables ranked, not just the N returned, and has to be exact.
  EXPECT_EQ(p.considerados.valor, ref.todos.size()) << rotulo;
  EXPECT_TRUE(p.considerados.exata) << rotulo;
  // With 27 timetables, N=10 expects 10 and N=40 expects 27.
  const std::size_t esperados = std::min<std::size_t>(ref.todos.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(p.horarios.size(), esperados) << rotulo;
  // The loop below indexes both lists, so it may run only when the sizes agree; the difference has
  // been reported already.
  if (p.horarios.size() != esperados || p.considerados.valor != ref.todos.size()) return false;
  for (std::size_t i = 0; i < esperados; ++i) {
    const HorarioPreferido& a = p.horarios[i];
    const teste::Classificado& b = ref.todos[i];
    // Choice, index and values all have to agree at the same position. Two tied timetables in
    // swapped places have equal values, and it is the choice and the index that show the swap.
    if (a.horario.Escolha != b.horario.Escolha || a.horario.Indice != b.indice || a.valores != b.valores) {
      std::string e, f;
      // Disciplines are numbered from 1, so the entry at 0 is left out of the message.
      for (int d = 1; d <= cat.NumDisciplinas; ++d) {
        e.append(std::to_string(a.horario.Escolha[d])).append(" ");
        f.append(std::to_string(b.horario.Escolha[d])).append(" ");
      }
      std::string va, vb;
      for (int32_t v : a.valores) va.append(std::to_string(v)).append(" ");
      for (int32_t v : b.valores) vb.append(std::to_string(v)).append(" ");
      ADD_FAILURE() << rotulo << " posição " << i + 1 << ": motor [" << e << "] " << a.horario.Indice << " (" << va
                    << ") contra [" << f << "] " << b.indice << " (" << vb << ")";
      return false;
    }
  }
  return true;
}

// One shape of random catalogue and how many of them to try.
struct Perfil {
  const char* nome;
  teste::Forma forma;
  int casos;
};

// Carries no state; it only ties the test to its parameter.
class ForcaBruta : public ::testing::TestWithParam<Perfil> {};

TEST_P(ForcaBruta, IgualAoRankingSimples) {
  const Perfil& perfil = GetParam();
  // The seed is fixed for each shape, so a run repeats itself. 3 disciplines and at most 3 turmas
  // add 3*131+3 = 396 to the base, and another shape gives another sequence.
  Aleatorio r(0x5EED0000u + static_cast<uint64_t>(perfil.forma.disciplinas) * 131 + perfil.forma.maxTurmas);
  int falhas = 0;
  // Gives up after three failing cases, so that one fault does not fill the log with hundreds of
  // reports.
  for (int caso = 0; caso < perfil.casos && falhas < 3; ++caso) {
    // The catalogue depends only on the shape and this number. With it, the criteria, N and the
    // threads in the label, a failing case can be rebuilt without replaying the ones before it.
    const uint64_t semente = r.Proximo();
    const Catalogo cat = teste::Gerar(perfil.forma, semente);
    std::string texto;
    const std::vector<Criterio> cs = CriteriosAleatorios(cat, r, &texto);
    // From a single timetable up to more than a small catalogue has, so both the cut list and the
    // complete one are compared.
    static constexpr int64_t kNs[] = {1, 2, 5, 10, 40, 1000};
    const int64_t n = kNs[r.Entre(0, 5)];
    const int trabalhadores = r.Entre(1, 3);
    const std::string rotulo = std::string(perfil.nome) + " semente " + std::to_string(semente) + " N=" +
                               std::to_string(n) + " fios=" + std::to_string(trabalhadores) + " [" + texto + "]";
    if (!Igual(cat, cs, n, trabalhadores, rotulo)) ++falhas;
  }
}

// The inner braces fill Forma in the order of its fields, so reordering them there changes the
// shapes without a compile error. The names become part of the test names, which googletest wants
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Perfis, ForcaBruta,
    ::testing::Values(Perfil{"pequenos", {3, 3, 2, 1, true, false}, 400},
                      Perfil{"medios", {4, 4, 3, 1, true, false}, 300},
                      Perfil{"largos", {5, 5, 2, 3, true, false}, 150},
                      Perfil{"fundos", {7, 4, 2, 2, false, false}, 60},
                      Perfil{"negativas", {4, 5, 2, 2, true, true}, 200}),
    [](const ::testing::TestParamInfo<Perfil>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace horarios::ferramentas::preferir
