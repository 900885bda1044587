/*
 * Checks on random catalogues that Corresponder finds, for each turma of a filtered catalogue, the
 * original turma it came from. Gerar draws a Modelo and Sortear draws rules, each with a predicate
 * saying what it leaves. The model's text goes through the real Filtrar and both texts are read
 * back; the pairs Corresponder gives are then compared with those the predicates predict. The
 * predicates have to keep the meaning of the rule texts beside them, as the expected result rests
 * on them alone.
 */
#include "ferramentas/planear/correspondencia.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/filtrar/filtrar.h"
#include "support/aleatorio.h"

namespace horarios::ferramentas::planear {
namespace {

// Text made of pieces (GCC 12 warns falsely on chains of string +).
std::string J(std::initializer_list<std::string_view> pecas) {
  std::string r;
  for (std::string_view p : pecas) r.append(p);
  return r;
}

std::string N(int v) { return std::to_string(v); }

// A catalogue as text, with names drawn from few so that equal names, and
// turmas equal in everything, are common.
struct Modelo {
  struct T {
    std::string nome;
    int vagas;
    std::vector<std::array<int, 3>> aulas;  // day, start, end (minutes)
  };
  struct D {
    std::string nome;
    std::vector<T> turmas;
  };
  std::vector<D> disciplinas;

  // Writes the format the catalogue reader takes: each list comes after its count, and a class is
  // day, start and duration.
  std::string Texto() const {
    std::string s = J({N(static_cast<int>(disciplinas.size())), "\n"});
    // Minutes since midnight to hour * 100 + minutes: 630 gives 10 * 100 + 30 = 1030.
    auto hhmm = [](int m) { return N(m / 60 * 100 + m % 60); };
    for (const D& d : disciplinas) {
      s.append(J({d.nome, "\n", N(static_cast<int>(d.turmas.size())), "\n"}));
      for (const T& t : d.turmas) {
        s.append(J({t.nome, "\n", N(t.vagas), "\n", N(static_cast<int>(t.aulas.size())), "\n"}));
        // The model keeps the end but the text needs the duration, so a class from 480 to 540 is
        // written as "800 100".
        for (const auto& a : t.aulas) s.append(J({N(a[0]), " ", hhmm(a[1]), " ", hhmm(a[2] - a[1]), "\n"}));
      }
    }
    return s;
  }
};

Modelo Gerar(teste::Aleatorio& r) {
  Modelo m;
  const int n = r.Entre(1, 5);
  for (int d = 0; d < n; ++d) {
    // Only A, B and C are possible, so with four or five disciplines at least two share a name.
    Modelo::D disc{std::string(1, static_cast<char>('A' + r.Entre(0, 2))), {}};
    const int nt = r.Entre(1, 5);
    for (int t = 0; t < nt; ++t) {
      Modelo::T turma{J({"T", N(r.Entre(1, 2))}), r.Entre(0, 2) * 10, {}};
      // Copies an earlier turma whole, with its name, vacancies and classes, so that only its
      // place tells the two apart. A copy already has its classes and gets no new ones.
      if (!disc.turmas.empty() && r.Vez(3)) {
        turma = disc.turmas[static_cast<std::size_t>(r.Entre(0, static_cast<int>(disc.turmas.size()) - 1))];
      } else {
        for (int a = r.Entre(1, 2); a > 0; --a) {
          const int inicio = r.Entre(8, 11) * 60;
          turma.aulas.push_back({r.Entre(2, 3), inicio, inicio + 60});
        }
      }
      disc.turmas.push_back(turma);
    }
    m.disciplinas.push_back(disc);
  }
  return m;
}

struct Regra {
  std::string texto;
  // Whether the rule leaves turma t of discipline d (exact names only).
  std::function<bool(const Modelo::D&, const Modelo::T&)> deixa;
};

// Each rule's text and predicate are built from the same draws. The predicates see only names,
// vacancies and classes, so identical turmas of a discipline are kept or dropped together.
Regra Sortear(teste::Aleatorio& r) {
  const std::string d(1, static_cast<char>('A' + r.Entre(0, 2)));
  const std::string t = J({"T", N(r.Entre(1, 2))});
  switch (r.Entre(0, 4)) {
    case 0: {
      const int dia = r.Entre(2, 3), hora = r.Entre(8, 11);
      return {J({"bloquear ", N(dia), " ", N(hora), ":00-", N(hora), ":30"}),
              [=](const Modelo::D&, const Modelo::T& x) {
                for (const auto& a : x.aulas) {
                  // Touching is not overlapping: a class from 8:00 to 9:00 ends at 540 and stays
                  // when the block starts at 9:00, while one starting at 9:00 goes.
                  if (a[0] == dia && a[1] < hora * 60 + 30 && a[2] > hora * 60) return false;
                }
                return true;
              }};
    }
    case 1:
      // Disciplines with another name are untouched, and when several share the name the rule
      // applies to each of them.
      return {J({"fixar ", d, "=", t}), [=](const Modelo::D& y, const Modelo::T& x) { return y.nome != d || x.nome == t; }};
    case 2:
      return {J({"excluir ", d, "=", t}), [=](const Modelo::D& y, const Modelo::T& x) { return y.nome != d || x.nome != t; }};
    case 3:
      return {J({"retirar ", d}), [=](const Modelo::D& y, const Modelo::T&) { return y.nome != d; }};
    default:
      return {"com-vagas", [](const Modelo::D&, const Modelo::T& x) { return x.vagas > 0; }};
  }
}

TEST(Corresponder, CadaTurmaFiltradaEAQueLhaDeu) {
  // A fixed seed, so a failing case comes back on the next run.
  teste::Aleatorio r(20270101);
  int comparadas = 0;
  for (int caso = 0; caso < 3000; ++caso) {
    const Modelo m = Gerar(r);
    std::vector<Regra> regras;
    // Drawing no rules is a case too: each turma then has to map to itself.
    for (int k = r.Entre(0, 3); k > 0; --k) regras.push_back(Sortear(r));
    PedidoFiltrar pedido;
    pedido.forcar = true;
    for (const Regra& g : regras) {
      std::vector<TextoRegra> lidas;
      std::vector<std::string> erros;
      LerFicheiroRegras(J({g.texto, "\n"}), "r", Codificacao::Utf8, &lidas, &erros);
      pedido.regras.insert(pedido.regras.end(), lidas.begin(), lidas.end());
    }
    const std::string texto = m.Texto();
    const Resultado f = Filtrar(texto, pedido);
    if (!f.saida) continue;  // a rule naming what is not there
    auto original = std::make_unique<Catalogo>(), filtrado = std::make_unique<Catalogo>();
    ASSERT_FALSE(LerCatalogoSilencioso(texto, *original));
    ASSERT_FALSE(LerCatalogoSilencioso(*f.saida, *filtrado));
    std::optional<Correspondencia> c = Corresponder(*original, *filtrado);
    ASSERT_TRUE(c) << texto << *f.saida;
    // What each rule leaves, by its meaning: the kept turmas in order.
    std::vector<std::pair<int, int>> esperado, obtido;
    for (std::size_t d = 0; d < m.disciplinas.size(); ++d) {
      bool retirada = false;
      for (const Regra& g : regras) retirada = retirada || g.texto == J({"retirar ", m.disciplinas[d].nome});
      if (retirada) continue;
      for (std::size_t t = 0; t < m.disciplinas[d].turmas.size(); ++t) {
        bool fica = true;
        for (const Regra& g : regras) fica = fica && g.deixa(m.disciplinas[d], m.disciplinas[d].turmas[t]);
        // The loops count from 0 and the catalogue from 1, hence both + 1.
        if (fica) esperado.emplace_back(static_cast<int>(d) + 1, static_cast<int>(t) + 1);
      }
    }
    for (int d = 1; d <= filtrado->NumDisciplinas; ++d) {
      for (int k = 1; k <= filtrado->TurmasDe(d); ++k) {
        // numero is indexed by the turma's number in the whole filtered catalogue, which
        // TurmaEscolhida gives for the k-th turma of d, and holds its number within the original
        // discipline.
        obtido.emplace_back(c->disciplina[d], c->numero[filtrado->TurmaEscolhida(d, k)]);
        ++comparadas;
      }
    }
    // Comparing the full lists in order also catches a turma that is missing, repeated or swapped
    // with its twin.
    ASSERT_EQ(obtido, esperado) << texto << "regras: " << regras.size() << "\n" << *f.saida;
  }
  // Cases without output are skipped above, so this keeps the test from passing with next to
  // nothing compared.
  EXPECT_GT(comparadas, 3000);
}

TEST(Corresponder, UmCatalogoQueNaoVemDoOriginal) {
  const std::string a = "1\nA\n2\nT1\n10\n1\n2 800 100\nT2\n10\n1\n3 800 100\n";
  const std::string b = "1\nA\n1\nT3\n10\n1\n2 800 100\n";
  auto x = std::make_unique<Catalogo>(), y = std::make_unique<Catalogo>();
  ASSERT_FALSE(LerCatalogoSilencioso(a, *x));
  ASSERT_FALSE(LerCatalogoSilencioso(b, *y));
  // T3 has the vacancies and classes of T1 but a name the original does not have, and that is
  // enough for no correspondence at all. The catalogue against itself shows the reading is not to
  // blame.
  EXPECT_FALSE(Corresponder(*x, *y));
  EXPECT_TRUE(Corresponder(*x, *x));
}

}  // namespace
}  // namespace horarios::ferramentas::planear
