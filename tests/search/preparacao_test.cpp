// The fast search's preparation and its judgements on a subtree, checked on
// their own: clash and name sets, level aggregates, whether a catalogue can
// stop a run at all, the load-overflow test at its edges, and, against the
// evaluation itself on every node of small random catalogues, that a bound
// bounds, a leaf index is the index, a dead node has no leaf and a node with
// a stop below is judged risky; and the memory of partial aggregates.
#include "search/preparacao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "search/avaliar.h"
#include "search/procura.h"
#include "support/montador.h"
#include "support/parada_teste.h"

namespace horarios::rapida {
namespace {

using teste::Montador;

std::unique_ptr<Preparacao> Preparado(const Catalogo& cat) {
  auto pp = std::make_unique<Preparacao>();
  Preparar(cat, *pp);
  return pp;
}

std::string Membros(Mascara m) {
  std::string s = "{";
  m.ParaCada([&](int b) {
    if (s.size() > 1) s += ' ';
    s += std::to_string(b);
  });
  return s += '}';
}

std::string Numerado(char letra, std::size_t i) {
  std::string s(1, letra);
  s.append(std::to_string(i));
  return s;
}

Mascara De(std::initializer_list<int> bits) {
  Mascara m;
  for (int b : bits) m.Por(b);
  return m;
}

TEST(Preparar, ColisoesNomesEAvisosInternos) {
  // Turma table: 1 A (D1), 2 B (D1), 3 A (D2), 4 C (D2), 5 A (D3).
  // A(1) clashes with A(3) and C(4); A(3) with A(5); B clashes with nothing.
  Catalogo cat = Montador()
                     .Disciplina("D1")
                     .Turma("A")
                     .Aula(2, 800, 1000)
                     .Turma("B")
                     .Aula(3, 800, 900)
                     .Disciplina("D2")
                     .Turma("A")
                     .Aula(2, 900, 1100)
                     .Aula(4, 800, 900)
                     .Turma("C")
                     .Aula(2, 930, 945)
                     .Disciplina("D3")
                     .Turma("A")
                     .Aula(4, 830, 930)
                     .Pronto();
  auto pp = Preparado(cat);
  EXPECT_EQ(Membros(pp->colide[1]), Membros(De({3, 4})));
  EXPECT_EQ(Membros(pp->colide[2]), Membros(De({})));
  EXPECT_EQ(Membros(pp->colide[3]), Membros(De({1, 5})));
  EXPECT_EQ(Membros(pp->colide[5]), Membros(De({3})));
  // Same name in another level only: B and C have no namesake.
  EXPECT_EQ(Membros(pp->mesmoNome[1]), Membros(De({3, 5})));
  EXPECT_EQ(Membros(pp->mesmoNome[4]), Membros(De({})));
  // A later turma that clashes with an equally named turma of an earlier level.
  EXPECT_EQ(Membros(pp->avisoInterno[1]), Membros(De({})));
  EXPECT_EQ(Membros(pp->avisoInterno[3]), Membros(De({1})));
  EXPECT_EQ(Membros(pp->avisoInterno[5]), Membros(De({3})));
  EXPECT_EQ(Membros(pp->comAvisoInterno), Membros(De({3, 5})));
  // Names are numbered by their first turma.
  EXPECT_EQ(pp->nomeId[3], 1);
  EXPECT_EQ(pp->nomeId[5], 1);
  EXPECT_EQ(pp->nomeId[4], 4);
  EXPECT_EQ(Membros(pp->nivel[2]), Membros(De({3, 4})));
  EXPECT_EQ(Membros(pp->posteriores[1]), Membros(De({3, 4, 5})));
  EXPECT_EQ(Membros(pp->Entre(1, 3)), Membros(De({3, 4})));
}

TEST(Preparar, AgregadosDeNivel) {
  // One level of three turmas: day 2 spans 08:00-10:00, 09:00-12:00 and none;
  // vacancies 30, -3 and 0 (the 0 has no reciprocal).
  Catalogo cat = Montador()
                     .Disciplina("D")
                     .Turma("X", 30)
                     .Aula(2, 800, 1000)
                     .Turma("Y", -3)
                     .Aula(2, 900, 1200)
                     .Turma("Z", 0)
                     .Pronto();
  auto pp = Preparado(cat);
  const Preparacao::Agregado& a = pp->agregado[1];
  EXPECT_EQ(a.maxEntrada[2], kEntradaVazia) << "the turma without lessons on day 2 reaches least far";
  EXPECT_EQ(a.minSaida[2], kSaidaVazia);
  EXPECT_EQ(pp->entrada[2][2], 540);
  EXPECT_EQ(pp->saida[2][2], 720);
  EXPECT_EQ(a.vagasMenorInverso, -3);
  EXPECT_EQ(a.menorInverso, Inverso(-3));
  EXPECT_EQ(a.maiorInverso, Inverso(30));
  EXPECT_FALSE(a.SoZeros());
  EXPECT_EQ(Membros(a.nomes), Membros(De({1, 2, 3})));

  Preparacao::Agregado dois = Agregar(*pp, De({1, 2}));
  EXPECT_EQ(dois.maxEntrada[2], 540);
  EXPECT_EQ(dois.minSaida[2], 600);
  EXPECT_TRUE(Agregar(*pp, De({3})).SoZeros());
}

TEST(Janelas, ContamComoOsTestesDoDia) {
  // Every used span on a 10-minute grid from before midnight to past 24:00,
  // alone and widened by another span.
  for (int32_t e = -20; e <= 1460; e += 10) {
    for (int32_t s = e + 10; s <= 1470; s += 10) {
      ASSERT_EQ(PeriodosDasJanelas(PrimeiraJanela(e), UltimaJanela(s)), PeriodosDoDia(e, s)) << e << "-" << s;
    }
  }
  for (int32_t e1 : {0, 479, 480, 839, 840, 1259, 1260, 1440}) {
    for (int32_t s1 : {0, 480, 481, 840, 841, 1260, 1261, 1440}) {
      for (int32_t e2 : {100, 800, 850, 1300}) {
        const int32_t s2 = e2 + 30;
        const int32_t e = std::min(e1, e2), s = std::max(s1, s2);
        EXPECT_EQ(PeriodosDasJanelas(std::min(PrimeiraJanela(e1), PrimeiraJanela(e2)),
                                     std::max(UltimaJanela(s1), UltimaJanela(s2))),
                  PeriodosDoDia(e, s))
            << "[" << e1 << ", " << s1 << "] widened by [" << e2 << ", " << s2 << "]";
      }
    }
  }
}

TEST(MemoriaAgregados, DaOMesmoQueAgregarParaCadaConjunto) {
  // Two levels of 8 turmas with their own days, hours, vacancies and names;
  // every subset of each, twice over in two orders, through one small memory
  // (many sets share a slot, and an entry is reused only for its own set).
  Montador m;
  for (int l = 0; l < 2; ++l) {
    m.Disciplina(Numerado('D', static_cast<std::size_t>(l)));
    for (int k = 0; k < 8; ++k) {
      m.Turma(Numerado('T', static_cast<std::size_t>(k % 5)), k == 3 ? 0 : 5 + 7 * k - 40 * l);
      m.Aula(1 + (k + l) % 7, 800 + 100 * k, 1000 + 130 * k);
      if (k % 3 == 0) m.Aula(1 + (k * 2) % 7, 1400, 1500 + 50 * k);
    }
  }
  Catalogo cat = m.Pronto();
  auto pp = Preparado(cat);
  auto memoria = std::make_unique<MemoriaAgregados>();
  for (int volta = 0; volta < 2; ++volta) {
    for (int l = 1; l <= 2; ++l) {
      for (int i = 1; i < 256; ++i) {
        const int bits = volta == 0 ? i : 256 - i;
        Mascara turmas;
        for (int k = 0; k < 8; ++k) {
          if ((bits >> k) & 1) turmas.Por(pp->primeira[l] + k);
        }
        const Preparacao::Agregado esperado = Agregar(*pp, turmas);
        const Preparacao::Agregado& visto = memoria->De(*pp, l, turmas);
        SCOPED_TRACE(testing::Message() << "level " << l << ", turmas " << Membros(turmas));
        EXPECT_EQ(visto.maxEntrada, esperado.maxEntrada);
        EXPECT_EQ(visto.minSaida, esperado.minSaida);
        EXPECT_EQ(visto.vagasMenorInverso, esperado.vagasMenorInverso);
        EXPECT_EQ(visto.menorInverso, esperado.menorInverso);
        EXPECT_EQ(visto.maiorInverso, esperado.maiorInverso);
        EXPECT_EQ(Membros(visto.nomes), Membros(esperado.nomes));
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST(Preparar, SoCatalogosQuePodemPararSaoArriscados) {
  // somasInexatas: vacancies of both signs, one of them not a power of two in
  // magnitude; risco201 besides: a sum of the levels' reciprocals near 0.
  // risco215: lesson times from which the weekly load can overflow.
  struct Caso {
    const char* nome;
    std::vector<int> vagas;          // one discipline per vacancy, one turma each
    std::vector<int32_t> inicioDia;  // per discipline: the start (minutes) of a lesson on day 2
    std::vector<int32_t> fimDia;     // and its end
    bool inexatas, risco201, risco215;
  } casos[] = {
      {"positive vacancies", {5, 7, 30}, {480, 600, 700}, {540, 660, 760}, false, false, false},
      {"both signs, a sum far from 0", {5, -7, 30}, {480, 600, 700}, {540, 660, 760}, true, false, false},
      // 1/5 rounded to double, then -1/5 in extended precision: about 1e-17 is left.
      {"both signs, a sum that cancels", {5, -5}, {480, 600}, {540, 660}, true, true, false},
      {"both signs, the same with a third", {5, -5, 30}, {480, 600, 700}, {540, 660, 760}, true, false, false},
      {"both signs, powers of two", {4, -8, 1, -32768}, {480, 600, 700, 800}, {540, 660, 760, 860}, false, false,
       false},
      {"both signs, powers of two, with a zero", {0, -2, 4}, {480, 600, 700}, {540, 660, 760}, false, false, false},
      {"a load that just fits", {5, 7}, {-2147483647, 0}, {0, 0}, false, false, false},
      {"a load one minute over", {5, 7}, {-2147483647, 0}, {0, 1}, false, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Montador m;
    for (std::size_t i = 0; i < c.vagas.size(); ++i) {
      m.Disciplina(Numerado('D', i)).Turma(Numerado('T', i), c.vagas[i]);
      m.AulaMinutos(2, c.inicioDia[i], c.fimDia[i]);
    }
    auto pp = Preparado(m.Pronto());
    EXPECT_EQ(pp->somasInexatas, c.inexatas) << "whether the double sums of the reciprocals may cancel";
    EXPECT_EQ(pp->risco201, c.risco201) << "whether the vacancies can take the vacancy mean out of 32 bits";
    EXPECT_EQ(pp->risco215, c.risco215) << "whether the lesson times can overflow the weekly load";
  }
}

TEST(CargaPodeTransbordar, NasBordasDoInt32) {
  // The load is formed as the evaluation forms it: (Saida + load) - Entrada,
  // day by day, and either step may overflow.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Caso {
    const char* nome;
    std::vector<std::pair<int32_t, int32_t>> dias;  // (Entrada, Saida) of days 1, 2, ...
    bool transborda;
  } casos[] = {
      {"one day of exactly the maximum", {{-kMax, 0}}, false},
      {"two days of exactly the maximum", {{-1073741823, 0}, {-1073741824, 0}}, false},
      {"two days one minute over", {{-1073741824, 0}, {-1073741824, 0}}, true},
      // The sum of the second day's exit and the first day's load passes the
      // maximum, though the second day's span brings the load back under it.
      {"an intermediate sum over", {{-2147482987, 0}, {481, 661}}, true},
      {"the same sum at the maximum", {{-2147482986, 0}, {481, 661}}, false},
      {"days that cannot be used are left out", {{-kMax, 0}, {100, 100}, {kMax, -5}}, false},
  };
  for (const Caso& c : casos) {
    Dias e, s;
    e.fill(kEntradaVazia);
    s.fill(kSaidaVazia);
    for (std::size_t d = 0; d < c.dias.size(); ++d) {
      e[d + 1] = c.dias[d].first;
      s[d + 1] = c.dias[d].second;
    }
    EXPECT_EQ(CargaPodeTransbordar(e, s), c.transborda) << c.nome;
  }
}

TEST(Alcance, GuardaCadaSomaDosNiveisSeguintes) {
  // For every level l, every sum of one non-zero reciprocal from each level
  // after l lies in one of alcance[l]'s intervals, which stay sorted, apart
  // and at most kIntervalos, also when the distinct sums far outnumber them;
  // a level whose turmas are all full leaves no sum to the levels before it.
  for (uint32_t semente = 1; semente <= 60; ++semente) {
    SCOPED_TRACE(testing::Message() << "seed " << semente);
    std::mt19937 rng(semente);
    auto ate = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    Montador m;
    const int n = ate(2, 6);
    int cheios = -1;  // a level with only full turmas, if any
    if (semente % 5 == 0) cheios = ate(1, n);
    for (int d = 1; d <= n; ++d) {
      m.Disciplina(Numerado('D', static_cast<std::size_t>(d)));
      const int turmas = ate(1, 6);
      for (int t = 0; t < turmas; ++t) {
        int v = d == cheios ? 0 : (ate(0, 1) == 0 ? -1 : 1) * ate(1, 400);
        if (ate(0, 8) == 0) v = 0;
        // At least one not a power of two, and one of each sign.
        if (t == 0 && d == (cheios == 1 ? 3 : 1)) v = 3;
        if (t == 0 && d == (cheios == 2 ? 3 : 2)) v = -7;
        m.Turma("T", v);
      }
    }
    const Catalogo& cat = m.Pronto();
    auto pp = Preparado(cat);
    ASSERT_TRUE(pp->somasInexatas);
    for (int l = n; l >= 0; --l) {
      const Preparacao::Somas& a = pp->alcance[static_cast<std::size_t>(l)];
      ASSERT_LE(a.n, Preparacao::kIntervalos);
      for (int i = 0; i < a.n; ++i) {
        EXPECT_LE(a.v[static_cast<std::size_t>(i)].lo, a.v[static_cast<std::size_t>(i)].hi);
        if (i > 0) {
          EXPECT_LT(a.v[static_cast<std::size_t>(i - 1)].hi, a.v[static_cast<std::size_t>(i)].lo);
        }
      }
      if (cheios > l) {
        EXPECT_EQ(a.n, 0) << "level " << l << ": sums through a level of full turmas";
        continue;
      }
      // Every sum over the levels after l, in extended precision.
      std::vector<long double> somas = {0.0L};
      for (int l2 = l + 1; l2 <= n; ++l2) {
        std::vector<long double> mais;
        for (long double x : somas) {
          for (int k = 0; k < cat.TurmasDe(l2); ++k) {
            const int v = cat.Turmas[cat.Disciplinas[l2].PrimeiraTurma + k].Vagas;
            if (v != 0) mais.push_back(x + Inverso(v));
          }
        }
        somas.swap(mais);
      }
      for (long double x : somas) {
        bool dentro = false;
        for (int i = 0; i < a.n && !dentro; ++i) {
          dentro = a.v[static_cast<std::size_t>(i)].lo <= x && x <= a.v[static_cast<std::size_t>(i)].hi;
        }
        ASSERT_TRUE(dentro) << "level " << l << ": the sum " << static_cast<double>(x) << " is in no interval";
      }
    }
  }
}

TEST(Arriscado201, SoOndeUmaSomaPodeChegarPertoDeZero) {
  // Three disciplines of -20000 and positive vacancies: below a first choice
  // of -20000 the running sums span 0 (from three of -1/20000 to positive
  // ones), but none comes near it, so nothing is judged risky. A third
  // discipline's turma of -10 lets 1/20 + 1/20 - 1/10 cancel (leaving a
  // rounding residue that stops): then the prefixes that can still reach it
  // are risky, and the one that cannot stays safe.
  for (bool cancela : {false, true}) {
    SCOPED_TRACE(cancela ? "with a sum that cancels" : "no sum near 0");
    Montador m;
    m.Disciplina("D1").Turma("N", -20000).Turma("P", 20);
    m.Disciplina("D2").Turma("N", -20000).Turma("P", 20);
    m.Disciplina("D3").Turma("N", -20000).Turma("P", 60);
    if (cancela) m.Turma("C", -10);
    auto pp = Preparado(m.Pronto());
    ASSERT_TRUE(pp->somasInexatas);
    EXPECT_EQ(pp->risco201, cancela);
    const No negativo = Estender(*pp, Raiz(*pp), 1, pp->primeira[1], 1);
    EXPECT_FALSE(Arriscado201(*pp, negativo, 1)) << "-1/20000 first: no sum of the others cancels it";
    const No positivo = Estender(*pp, Raiz(*pp), 1, pp->primeira[1] + 1, 2);
    EXPECT_EQ(Arriscado201(*pp, positivo, 1), cancela) << "1/20 first";
    if (cancela) {
      Horario h;
      h.Escolha[1] = 2;
      h.Escolha[2] = 2;
      h.Escolha[3] = 3;
      Avaliacao a;
      std::optional<Parada> p = teste::ParadaDe([&] { Avaliar(m.Pronto(), h, a); });
      ASSERT_TRUE(p.has_value()) << "premise: 20, 20 and -10 stop";
      EXPECT_EQ(p->estado, 201);
    }
  }
}

TEST(Arriscado201, AMargemCobreOArredondamentoDasSomas) {
  // The interval of a subtree's vacancy sums is formed in extended precision,
  // while the evaluation rounds its running sum to double at every step: each
  // of up to n steps may move it by 2^-53 of a partial sum of magnitude up to
  // n. A subtree whose interval lies within that reach beyond the stop
  // threshold (where MediaVagas stops fitting 32 bits) may still stop, and
  // must be judged risky; one twice as far out is safe.
  for (int n : {2, 4, 10}) {
    SCOPED_TRACE(testing::Message() << n << " disciplines");
    Montador m;
    for (int i = 0; i < n; ++i) {
      m.Disciplina(Numerado('D', static_cast<std::size_t>(i))).Turma("T", i + 1 == n ? 7 : -3);
    }
    auto pp = Preparado(m.Pronto());
    ASSERT_TRUE(pp->somasInexatas);
    No no = Raiz(*pp);
    for (int l = 1; l < n; ++l) no = Estender(*pp, no, l, pp->primeira[l], 1);
    const long double limiar = static_cast<long double>(n) / 2147483647.5L;
    const long double alcance = static_cast<long double>(n) * n * 0x1p-53L;
    // The last level's one reciprocal, 1/7, brings the chosen sum to the target.
    auto comSoma = [&](long double alvo) {
      No r = no;
      r.sv = static_cast<double>(alvo - Inverso(7));
      return r;
    };
    EXPECT_TRUE(Arriscado201(*pp, comSoma(limiar + alcance / 2), n - 1))
        << "sums within rounding reach above the threshold judged safe";
    EXPECT_TRUE(Arriscado201(*pp, comSoma(-limiar - alcance / 2), n - 1))
        << "sums within rounding reach below minus the threshold judged safe";
    EXPECT_FALSE(Arriscado201(*pp, comSoma(2 * limiar), n - 1)) << "sums twice the threshold away judged risky";
  }
}

// Random catalogues small enough to evaluate every leaf, with the things that
// make the judgements hard: clashes, equal names, empty and negative
// vacancies, opposite vacancies that nearly cancel, and lessons far outside
// the day that overflow the load.
Catalogo Aleatorio(uint32_t semente) {
  std::mt19937 rng(semente);
  auto ate = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  static const int kVagas[] = {1, 3, 5, -5, 7, -7, 30, 0, -3, 23170, -23171, 2, -2};
  static const char* kNomes[] = {"T1", "T2", "T1", "P"};
  Montador m;
  int n = ate(2, 4);
  for (int d = 0; d < n; ++d) {
    m.Disciplina(Numerado('D', static_cast<std::size_t>(d)));
    int turmas = ate(1, 4);
    for (int t = 0; t < turmas; ++t) {
      m.Turma(kNomes[ate(0, 3)], kVagas[ate(0, 12)]);
      int aulas = ate(0, 2);
      for (int a = 0; a < aulas; ++a) {
        int dia = ate(1, 7);
        if (ate(0, 5) == 0) {
          // Lesson times far outside the day: two of these can overflow the load.
          m.AulaMinutos(dia, -ate(900000000, 1200000000), ate(0, 1) == 0 ? 0 : ate(0, 1100000000));
        } else {
          int inicio = 420 + 30 * ate(0, 30);
          m.AulaMinutos(dia, inicio, inicio + 30 * ate(1, 6));
        }
      }
    }
  }
  return m.Pronto();
}

// What one leaf's evaluation gives: its index, or the status it stops with.
struct Folha {
  Escolhas escolha{};
  int32_t indice = 0;
  std::optional<int> paragem;
};

Folha Avaliada(const Catalogo& cat, const Escolhas& escolha) {
  Folha f;
  f.escolha = escolha;
  Horario h;
  h.Escolha = escolha;
  Avaliacao a;
  if (std::optional<Parada> p = teste::ParadaDe([&] { Avaliar(cat, h, a); })) {
    f.paragem = p->estado;
  } else {
    f.indice = h.Indice;
  }
  return f;
}

std::string Texto(const Escolhas& e, int ate) {
  std::string s = "<";
  for (int i = 1; i <= ate; ++i) {
    if (i > 1) s += ' ';
    s.append(std::to_string(e[i]));
  }
  return s += '>';
}

// Checks every node below `no` (levels 1..l chosen) and returns the leaves
// below it that are clash-free.
// *maisFortes counts the bounds the per-level period bound made tighter,
// *duplos those settled in double precision, *porCelulas those the cells the
// later levels must add (with the vacancies and names of the turmas that fit)
// settled under a cut the exact bound is above.
// the turmas fitting the periods settled under a cut the exact bound is above.
// `memoria` is kept from node to node as the walk keeps it.
std::vector<Folha> Verificar(const Catalogo& cat, const Preparacao& pp, const No& no, int l, int* maisFortes,
                             int* duplos, int* porCelulas, MemoriaAgregados& memoria) {
  std::vector<Folha> folhas;
  const int seguinte = l + 1;
  for (int k = 1; k <= pp.conta[seguinte]; ++k) {
    int t = pp.primeira[seguinte] + k - 1;
    if (!no.compat.Tem(t)) continue;
    if (seguinte == pp.n) {
      Escolhas e = no.escolha;
      e[seguinte] = static_cast<int16_t>(k);
      Folha f = Avaliada(cat, e);
      int32_t indice = -1;
      bool cabe = IndiceFolha(pp, no, t, std::numeric_limits<int32_t>::min(), &indice);
      if (f.paragem) {
        EXPECT_FALSE(cabe) << "leaf " << Texto(e, pp.n) << " stops with " << *f.paragem
                           << " but IndiceFolha gives it the index " << indice;
      } else {
        EXPECT_TRUE(cabe) << "leaf " << Texto(e, pp.n) << " would stop by IndiceFolha, not by Avaliar";
        EXPECT_EQ(indice, f.indice) << "leaf " << Texto(e, pp.n) << ": IndiceFolha differs from Avaliar";
        // Below the best index its periods and names allow, the leaf keeps its index.
        if (f.indice > std::numeric_limits<int32_t>::min()) {
          int32_t acima = -1;
          EXPECT_TRUE(IndiceFolha(pp, no, t, f.indice - 1, &acima));
          EXPECT_EQ(acima, f.indice) << "leaf " << Texto(e, pp.n) << ": a pre-test is below its index";
        }
        // At or above its index, the leaf gives its index or one that drops it.
        for (int32_t limiar : {f.indice, f.indice + 1, f.indice + 2, f.indice + 1000}) {
          if (limiar < f.indice) continue;  // past the int32 range
          int32_t dado = -1;
          EXPECT_TRUE(IndiceFolha(pp, no, t, limiar, &dado));
          EXPECT_TRUE(dado == f.indice || dado <= limiar)
              << "leaf " << Texto(e, pp.n) << ", threshold " << limiar << ": given " << dado;
        }
      }
      folhas.push_back(f);
      continue;
    }
    No filho = Estender(pp, no, seguinte, t, k);
    std::vector<Folha> abaixo =
        Verificar(cat, pp, filho, seguinte, maisFortes, duplos, porCelulas, memoria);
    std::string onde = Texto(filho.escolha, seguinte);
    if (Morto(pp, filho, seguinte)) {
      EXPECT_TRUE(abaixo.empty()) << "node " << onde << " judged dead has leaves";
    }
    int32_t limite = Limite(pp, filho, seguinte);
    bool para = false;
    for (const Folha& f : abaixo) {
      if (f.paragem) {
        para = true;
      } else {
        EXPECT_GE(limite, f.indice) << "node " << onde << ": the bound is below the index of leaf "
                                    << Texto(f.escolha, pp.n);
      }
    }
    if (para) {
      EXPECT_TRUE(Arriscado(pp, filho, seguinte)) << "node " << onde << " holds a leaf that stops, judged safe";
    }
    // The first look's estimate stays near the bound: the same periods, load
    // and names, and a vacancy mean that a near-tie may move by one step,
    // which moves the index by less than half the vacancy term's weight.
    int32_t estimado = LimiteEstimado(pp, filho, seguinte, std::numeric_limits<int32_t>::min());
    EXPECT_NEAR(static_cast<double>(estimado), static_cast<double>(limite), 5e5) << "node " << onde << ": estimate";
    // With a cut, the integer tests may settle the bound at or under it, but
    // it must stay a bound, and above the cut it must be the exact one.
    int32_t maior = std::numeric_limits<int32_t>::min();
    for (const Folha& f : abaixo) {
      if (!f.paragem) maior = std::max(maior, f.indice);
    }
    const int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    // A unit or two above the exact bound the double-precision test may settle it.
    const int32_t acima1 = limite < kMax ? limite + 1 : kMax, acima2 = limite < kMax - 1 ? limite + 2 : kMax;
    for (int32_t corte : {kMin, limite == kMin ? kMin : limite - 1, limite, acima1, acima2, maior,
                          maior == kMin ? kMin : maior - 1, 0, kMax}) {
      Etapa etapa = Etapa::Exata;
      int32_t cortado = Limite(pp, filho, seguinte, {.corte = corte, .etapa = &etapa});
      if (cortado > corte) {
        EXPECT_EQ(cortado, limite) << "node " << onde << ", cut " << corte << ": above the cut, not the exact bound";
      } else {
        EXPECT_GE(cortado, maior) << "node " << onde << ", cut " << corte << ": the cut bound is below a leaf";
      }
      if (etapa == Etapa::Dupla) {
        // Settled in double precision: never under the exact bound.
        EXPECT_GE(cortado, limite) << "node " << onde << ", cut " << corte << ": double bound under the exact one";
        if (corte != kMax) ++*duplos;
      }
      if (etapa == Etapa::Exata) {
        EXPECT_EQ(cortado, limite) << "node " << onde << ", cut " << corte << ": settled exactly, yet another bound";
      }
      // The per-level period bound is tighter, and still a bound.
      int32_t forte = Limite(pp, filho, seguinte, {.corte = corte, .fortes = true, .etapa = &etapa});
      EXPECT_GE(forte, maior) << "node " << onde << ", cut " << corte << ": the period bound is below a leaf";
      // With the aggregates and hints the walk keeps, the same decision.
      int32_t lembrado = Limite(pp, filho, seguinte, {.corte = corte, .fortes = true, .memoria = &memoria});
      EXPECT_GE(lembrado, maior) << "node " << onde << ", cut " << corte << ": kept hints, bound below a leaf";
      EXPECT_EQ(lembrado <= corte, forte <= corte) << "node " << onde << ", cut " << corte << ": hints change it";
      if (cortado > corte) {
        EXPECT_LE(forte, cortado) << "node " << onde << ", cut " << corte << ": the period bound is looser";
        if (corte == kMin && forte < cortado) ++*maisFortes;
      }
      // The cells the later levels must add, with the vacancies and names of
      // only the turmas that fit them, still bound every leaf (above and
      // under the cut), and only ever tighten.
      for (bool comFortes : {false, true}) {
        Etapa etapaCelulas = Etapa::Exata;
        const int32_t semCelulas = Limite(pp, filho, seguinte, {.corte = corte, .fortes = comFortes});
        const int32_t celulas =
            Limite(pp, filho, seguinte,
                   {.corte = corte, .fortes = comFortes, .celulas = true, .memoria = &memoria, .etapa = &etapaCelulas});
        EXPECT_GE(celulas, maior) << "node " << onde << ", cut " << corte << (comFortes ? ", period bound" : "")
                                  << ": the cells bound is below a leaf";
        EXPECT_LE(celulas, semCelulas) << "node " << onde << ", cut " << corte << ": the cells bound is looser";
        EXPECT_EQ(etapaCelulas == Etapa::Celulas, celulas <= corte && semCelulas > corte)
            << "node " << onde << ", cut " << corte << ": said settled by the cells, or not, wrongly";
        if (etapaCelulas == Etapa::Celulas && !abaixo.empty()) ++*porCelulas;
        // What the memory keeps for nodes met before (the cells' shares, the
        // period bound by windows) is what this node forms afresh: the same
        // decision, and the same bound wherever no early stop differs.
        const int32_t afresco = Limite(pp, filho, seguinte, {.corte = corte, .fortes = comFortes, .celulas = true});
        EXPECT_EQ(celulas <= corte, afresco <= corte) << "node " << onde << ", cut " << corte << ": kept, decided otherwise";
        if (celulas > corte || !comFortes) {
          EXPECT_EQ(celulas, afresco) << "node " << onde << ", cut " << corte << ": kept, another bound";
        }
      }
    }
    folhas.insert(folhas.end(), abaixo.begin(), abaixo.end());
  }
  return folhas;
}

TEST(Julgamentos, ConcordamComAAvaliacaoEmCadaNo) {
  int folhas = 0, paragens201 = 0, paragens215 = 0, maisFortes = 0, duplos = 0, porCelulas = 0;
  for (uint32_t semente = 1; semente <= 300; ++semente) {
    SCOPED_TRACE(testing::Message() << "seed " << semente);
    Catalogo cat = Aleatorio(semente);
    auto pp = Preparado(cat);
    auto memoria = std::make_unique<MemoriaAgregados>();
    std::vector<Folha> todas =
        Verificar(cat, *pp, Raiz(*pp), 0, &maisFortes, &duplos, &porCelulas, *memoria);
    folhas += static_cast<int>(todas.size());
    for (const Folha& f : todas) {
      paragens201 += f.paragem == kErroIntervalo ? 1 : 0;
      paragens215 += f.paragem == kErroTransbordo ? 1 : 0;
    }
    if (testing::Test::HasFailure()) break;
  }
  if (testing::Test::HasFailure()) return;
  // The catalogues must reach what the judgements are about.
  EXPECT_GT(folhas, 1000);
  EXPECT_GT(paragens201, 10);
  EXPECT_GT(paragens215, 10);
  EXPECT_GT(maisFortes, 10);
  EXPECT_GT(duplos, 10);
}

// Catalogues as students' often are: lessons spread over the week, wide
// positive vacancies (some full turmas, some powers of two of both signs,
// which keep 201 away), so that the fullest turmas of a level lie on other
// days than those a good combination keeps to.
Catalogo Espalhado(uint32_t semente) {
  std::mt19937 rng(semente);
  auto ate = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  static const char* kNomes[] = {"T1", "T2", "T1", "P"};
  static const int kDiadicas[] = {0, 4, 64, -8, 256};
  Montador m;
  int n = ate(3, 5);
  for (int d = 0; d < n; ++d) {
    m.Disciplina(Numerado('D', static_cast<std::size_t>(d)));
    int turmas = ate(2, 4);
    for (int t = 0; t < turmas; ++t) {
      m.Turma(kNomes[ate(0, 3)], semente % 3 == 0 ? kDiadicas[ate(0, 4)] : (ate(0, 9) == 0 ? 0 : ate(4, 320)));
      int aulas = ate(1, 3);
      for (int a = 0; a < aulas; ++a) {
        int inicio = 420 + 30 * ate(0, 24);
        m.AulaMinutos(ate(1, 7), inicio, inicio + 30 * ate(1, 4));
      }
    }
  }
  return m.Pronto();
}

TEST(Julgamentos, LimitePorCelulasNosCatalogosEspalhados) {
  int maisFortes = 0, duplos = 0, porCelulas = 0, semRisco = 0;
  for (uint32_t semente = 1; semente <= 300; ++semente) {
    SCOPED_TRACE(testing::Message() << "spread seed " << semente);
    Catalogo cat = Espalhado(semente);
    auto pp = Preparado(cat);
    semRisco += pp->risco201 ? 0 : 1;
    auto memoria = std::make_unique<MemoriaAgregados>();
    std::vector<Folha> todas =
        Verificar(cat, *pp, Raiz(*pp), 0, &maisFortes, &duplos, &porCelulas, *memoria);
    for (const Folha& f : todas) EXPECT_FALSE(f.paragem) << "a spread catalogue stops";
    if (testing::Test::HasFailure()) break;
  }
  if (testing::Test::HasFailure()) return;
  EXPECT_EQ(semRisco, 300);
  // The cells bound must have settled nodes with leaves that the exact bound left open.
  EXPECT_GT(porCelulas, 100);
}

}  // namespace
}  // namespace horarios::rapida
