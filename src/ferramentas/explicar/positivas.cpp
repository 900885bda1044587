#include "ferramentas/explicar/positivas.h"

#include <algorithm>
#include <cstdint>

#include "model/erro.h"
#include "search/avaliar.h"
#include "search/dia.h"

namespace horarios::ferramentas::explicar {

namespace {

// Below this weekly load no index can be 0 or less once the vacancy sum is
// not 0: the common-turma term alone gives at least 10000/10, the vacancy and
// period terms are never negative, and the load term takes away less than
// 1100 - 0.5 points.
constexpr int64_t kCargaSegura = 100000;

// The largest weekly load any combination can have: each day from the
// earliest start to the latest end of all the catalogue's lessons on it.
int64_t CargaMaxima(const Catalogo& cat, const GrafoColisoes& g) {
  int64_t entrada[NumDias + 1], saida[NumDias + 1];
  std::fill(entrada, entrada + NumDias + 1, kEntradaVazia);
  std::fill(saida, saida + NumDias + 1, kSaidaVazia);
  g.todas.ParaCada([&](int t) {
    for (int k = 0; k < cat.AulasDe(t); ++k) {
      const Aula& a = cat.Aulas[cat.Turmas[t].PrimeiraAula + k];
      if (a.Dia < 1 || a.Dia > NumDias) continue;
      entrada[a.Dia] = std::min<int64_t>(entrada[a.Dia], a.Inicio);
      saida[a.Dia] = std::max<int64_t>(saida[a.Dia], a.Fim);
    }
  });
  int64_t carga = 0;
  for (int d = 1; d <= NumDias; ++d) carga += std::max<int64_t>(0, saida[d] - entrada[d]);
  return carga;
}

constexpr uint32_t kPassosPorConsulta = 1024;

// Walks the clash-free combinations of turmas of `usaveis` in the
// evaluation's discipline order, keeping the running vacancy sum.
class Caminhada {
 public:
  Caminhada(const Catalogo& cat, const GrafoColisoes& g, Mascara usaveis, Prazo& prazo)
      : cat_(cat), g_(g), usaveis_(usaveis), prazo_(prazo) {
    g.todas.ParaCada([&](int t) {
      if (cat.Turmas[t].Vagas > 0) positivas_.Por(t);
      if (cat.Turmas[t].Vagas < 0) negativas_.Por(t);
    });
  }

  // Every combination's own evaluation, for catalogues whose loads can make
  // an index negative.
  void Todas() {
    misturadas_ = false;
    Iniciar();
  }
  // Only combinations with vacancies of both signs (the others are counted
  // over the graph), scored by the running vacancy sum alone.
  void SoMisturadas() {
    misturadas_ = true;
    Iniciar();
  }

  uint64_t Contadas() const { return contadas_; }
  bool Parado() const { return parado_; }

 private:
  void Iniciar() {
    Mascara m;
    for (int l = 1; l <= g_.n; ++l) {
      Mascara x = g_.nivel[l] & usaveis_;
      if (x.Vazia()) return;
      m |= x;
    }
    if (g_.n > 0) Passo(1, m, 0.0, false, false);
  }

  void Passo(int l, Mascara m, double sv, bool pos, bool neg) {
    const int n = g_.n;
    Mascara candidatas = m & g_.nivel[l];
    for (int w = 0; w < 2 && !parado_; ++w) {
      for (uint64_t r = candidatas.p[w]; r != 0 && !parado_; r &= r - 1) {
        if (++passos_ % kPassosPorConsulta == 0 && prazo_.Esgotado()) {
          parado_ = true;
          return;
        }
        int t = w * 64 + __builtin_ctzll(r);
        escolha_.Escolha[l] = static_cast<int16_t>(t - cat_.Disciplinas[l].PrimeiraTurma + 1);
        int v = cat_.Turmas[t].Vagas;
        double sv2 = v != 0 ? SomaVagas(sv, v) : 0.0;
        bool pos2 = pos || v > 0, neg2 = neg || v < 0;
        if (l == n) {
          Folha(sv2, pos2 && neg2);
          continue;
        }
        Mascara f = m & g_.compativel[t];
        bool viavel = true;
        for (int j = l + 1; j <= n && viavel; ++j) viavel = !(f & g_.nivel[j]).Vazia();
        if (!viavel) continue;
        // A combination of one sign only is counted elsewhere.
        if (misturadas_ && !(pos2 && neg2) && (f & (pos2 ? negativas_ : positivas_)).Vazia()) continue;
        Passo(l + 1, f, sv2, pos2, neg2);
      }
    }
  }

  void Folha(double sv, bool misturada) {
    if (misturadas_) {
      if (misturada && sv != 0.0 && MediaVagasCabe(sv, g_.n)) ++contadas_;
      return;
    }
    try {
      Avaliar(cat_, escolha_, aval_);
      if (escolha_.Indice > 0) ++contadas_;
    } catch (const Parada&) {
      // horarios would stop on this combination: it reaches no report.
    }
  }

  const Catalogo& cat_;
  const GrafoColisoes& g_;
  Mascara usaveis_, positivas_, negativas_;
  Prazo& prazo_;
  bool misturadas_ = false;
  Horario escolha_;
  Avaliacao aval_;
  uint64_t contadas_ = 0;
  uint32_t passos_ = 0;
  bool parado_ = false;
};

}  // namespace

Mascara TurmasComVagas(const Catalogo& cat, const GrafoColisoes& g) {
  Mascara r;
  g.todas.ParaCada([&](int t) {
    if (cat.Turmas[t].Vagas > 0) r.Por(t);
  });
  return r;
}

bool PositivasPelasVagas(const Catalogo& cat, const GrafoColisoes& g) {
  bool negativas = false;
  g.todas.ParaCada([&](int t) { negativas = negativas || cat.Turmas[t].Vagas < 0; });
  return !negativas && CargaMaxima(cat, g) < kCargaSegura;
}

Contagem ContarPositivas(const Catalogo& cat, const GrafoColisoes& g, Prazo& prazo) {
  if (g.n == 0) return {0, true};
  Mascara positivas = TurmasComVagas(cat, g), negativas, naoNulas;
  g.todas.ParaCada([&](int t) {
    if (cat.Turmas[t].Vagas < 0) negativas.Por(t);
  });
  naoNulas = positivas | negativas;
  const bool cargaSegura = CargaMaxima(cat, g) < kCargaSegura;
  if (cargaSegura && negativas.Vazia()) return ContarEscolhas(g, g.TodasDisciplinas(), positivas, prazo);
  if (!cargaSegura) {
    Caminhada c(cat, g, naoNulas, prazo);
    c.Todas();
    return {c.Contadas(), !c.Parado()};
  }
  // Vacancies of one sign never cancel: a sum of positive (or of negative)
  // reciprocals is never 0, and its mean always fits.
  Contagem pos = ContarEscolhas(g, g.TodasDisciplinas(), positivas, prazo);
  Contagem neg = ContarEscolhas(g, g.TodasDisciplinas(), negativas, prazo);
  Caminhada c(cat, g, naoNulas, prazo);
  if (pos.exata && neg.exata) c.SoMisturadas();
  return {pos.valor + neg.valor + c.Contadas(), pos.exata && neg.exata && !c.Parado()};
}

Catalogo SemDisciplina(const Catalogo& cat, int d) {
  Catalogo r;
  for (int l = 1; l <= cat.NumDisciplinas; ++l) {
    if (l == d) continue;
    Disciplina& nova = r.Disciplinas[++r.NumDisciplinas];
    nova = cat.Disciplinas[l];
    nova.PrimeiraTurma = static_cast<int16_t>(r.TotalTurmas + 1);
    for (int k = 1; k <= cat.TurmasDe(l); ++k) {
      const Turma& t = cat.Turmas[cat.TurmaEscolhida(l, k)];
      Turma& copia = r.Turmas[++r.TotalTurmas];
      copia = t;
      copia.PrimeiraAula = static_cast<int16_t>(r.TotalAulas + 1);
      for (int a = 0; a < cat.AulasDe(cat.TurmaEscolhida(l, k)); ++a) r.Aulas[++r.TotalAulas] = cat.Aulas[t.PrimeiraAula + a];
    }
  }
  return r;
}

}  // namespace horarios::ferramentas::explicar
