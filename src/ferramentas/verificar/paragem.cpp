#include "ferramentas/verificar/paragem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/erro.h"
#include "search/avaliar.h"
#include "search/preparacao.h"

namespace horarios::ferramentas::verificar {

namespace {

using rapida::No;
using rapida::Preparacao;

// Walks the combinations in horarios's order (that of the literal walk),
// through the subtrees where the search's own judgements see a stop coming,
// and evaluates each combination reached as horarios does. For the 201 stop
// it narrows those judgements with two of its own: a running sum of exact
// reciprocals that stays exact below is 0 or far from it, and at one level
// the sums of the choices still to come are met, sorted, against the running
// sum.
class Caminho {
 public:
  Caminho(const Catalogo& cat, const Preparacao& pp, uint64_t orcamento, std::size_t maxSufixos)
      : cat_(cat), pp_(pp), orcamento_(orcamento), maxSufixos_(maxSufixos), n_(pp.n) {
    // Whether every vacancy of each level and the later ones is exact.
    exatasDesde_[static_cast<std::size_t>(n_ + 1)] = true;
    for (int l = n_; l >= 1; --l) {
      bool exatas = exatasDesde_[static_cast<std::size_t>(l + 1)];
      for (int k = 0; k < pp_.conta[l]; ++k) exatas = exatas && InversoExato(pp_.vagas[pp_.primeira[l] + k]);
      exatasDesde_[static_cast<std::size_t>(l)] = exatas;
    }
    if (pp_.risco201) PrepararSufixos();
  }

  std::optional<Testemunha> Procurar() {
    const No raiz = rapida::Raiz(pp_);
    if (rapida::Morto(pp_, raiz, 0) || !Risco(raiz, 0, true)) return std::nullopt;
    if (Descer(raiz, 1, true)) return achado_;
    return std::nullopt;
  }

  bool esgotado_ = false;

 private:
  // The sums of the reciprocals over the last levels (from corte_ + 1 on),
  // one for each choice there without a full turma (a full turma makes the
  // whole sum 0, which never stops), sorted; as many last levels as keep
  // them at most maxSufixos_. Clashes are ignored: it is a superset. Beside
  // them, the sums of the choices with a vacancy that is not a power of two:
  // after an exact prefix, only those can leave a tiny residue.
  void PrepararSufixos() {
    std::size_t produto = 1;
    int corte = n_;
    while (corte >= 1) {
      std::size_t naoZero = 0;
      for (int c = 1; c <= cat_.TurmasDe(corte); ++c) naoZero += cat_.Turmas[cat_.TurmaEscolhida(corte, c)].Vagas != 0;
      if (naoZero == 0 || produto * naoZero > maxSufixos_) break;
      produto *= naoZero;
      --corte;
    }
    if (corte == n_) return;
    struct Soma {
      long double x;
      bool exata;
    };
    std::vector<Soma> somas{{0, true}};
    for (int l = corte + 1; l <= n_; ++l) {
      std::vector<Soma> novas;
      novas.reserve(somas.size() * static_cast<std::size_t>(cat_.TurmasDe(l)));
      for (int c = 1; c <= cat_.TurmasDe(l); ++c) {
        int v = cat_.Turmas[cat_.TurmaEscolhida(l, c)].Vagas;
        if (v == 0) continue;
        for (const Soma& x : somas) novas.push_back({x.x + Inverso(v), x.exata && InversoExato(v)});
      }
      somas.swap(novas);
    }
    for (const Soma& x : somas) {
      sufixos_.push_back(x.x);
      if (!x.exata) sufixosInexatos_.push_back(x.x);
    }
    std::sort(sufixos_.begin(), sufixos_.end());
    std::sort(sufixosInexatos_.begin(), sufixosInexatos_.end());
    corte_ = corte;
  }

  // Whether a stop can come in a combination that extends `no`, whose levels
  // 1..l are chosen; `exato`: every vacancy chosen is a power of two.
  // The checker's own narrowing comes first: it costs less than the search's
  // judgement, and only the three together decide.
  bool Risco(const No& no, int l, bool exato) const {
    if (pp_.risco215 && rapida::Arriscado215(pp_, no)) return true;
    if (!pp_.risco201) return false;
    if (exato && exatasDesde_[static_cast<std::size_t>(l + 1)]) return false;  // 0 or far from it
    if (l == corte_) {
      const long double perigo = rapida::Perigo201(n_);
      const std::vector<long double>& conj = exato ? sufixosInexatos_ : sufixos_;
      auto it = std::lower_bound(conj.begin(), conj.end(), -static_cast<long double>(no.sv) - perigo);
      if (it == conj.end() || *it >= -static_cast<long double>(no.sv) + perigo) return false;
    }
    return rapida::Arriscado201(pp_, no, l);
  }

  // True when a stop was found below (or the budget ran out, with nothing found).
  bool Descer(const No& no, int l, bool exato) {
    for (int c = 1; c <= pp_.conta[l]; ++c) {
      if (++nos_ > orcamento_) {
        esgotado_ = true;
        return true;
      }
      const int t = pp_.primeira[l] + c - 1;
      if (!no.compat.Tem(t)) continue;
      const No f = rapida::Estender(pp_, no, l, t, c);
      const bool exatoAqui = exato && InversoExato(pp_.vagas[t]);
      if (l == n_) {
        Horario h;
        h.Escolha = f.escolha;
        Avaliacao aval;
        try {
          Avaliar(cat_, h, aval);
        } catch (const Parada& p) {
          achado_.estado = p.estado;
          for (int i = 1; i <= n_; ++i) achado_.turma[static_cast<std::size_t>(i)] = f.turma[static_cast<std::size_t>(i)];
          return true;
        }
        continue;
      }
      if (rapida::Morto(pp_, f, l) || !Risco(f, l, exatoAqui)) continue;
      if (Descer(f, l + 1, exatoAqui)) return true;
    }
    return false;
  }

  const Catalogo& cat_;
  const Preparacao& pp_;
  uint64_t orcamento_;
  std::size_t maxSufixos_;
  uint64_t nos_ = 0;
  int n_ = 0;
  Testemunha achado_;
  std::array<bool, MaxDisciplinas + 2> exatasDesde_{};
  std::vector<long double> sufixos_, sufixosInexatos_;
  int corte_ = -1;  // the level after which sufixos_ holds the sums; -1 without them
};

// The search's preparation of a catalogue that has a timetable at all: at
// least one discipline, none without turmas.
std::unique_ptr<Preparacao> Preparado(const Catalogo& cat) {
  if (cat.NumDisciplinas < 1) return nullptr;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    if (cat.TurmasDe(i) == 0) return nullptr;
  }
  auto pp = std::make_unique<Preparacao>();
  rapida::Preparar(cat, *pp);
  return pp;
}

}  // namespace

bool ProcuraPodeParar(const Catalogo& cat) {
  std::unique_ptr<Preparacao> pp = Preparado(cat);
  return pp != nullptr && (pp->risco201 || pp->risco215);
}

std::optional<Testemunha> PrimeiraParagem(const Catalogo& cat, uint64_t orcamento, bool* decidido,
                                          std::size_t maxSufixos) {
  if (decidido != nullptr) *decidido = true;
  std::unique_ptr<Preparacao> pp = Preparado(cat);
  if (pp == nullptr) return std::nullopt;
  auto caminho = std::make_unique<Caminho>(cat, *pp, orcamento, maxSufixos);
  std::optional<Testemunha> r = caminho->Procurar();
  if (decidido != nullptr) *decidido = !caminho->esgotado_;
  if (caminho->esgotado_) return std::nullopt;
  return r;
}

}  // namespace horarios::ferramentas::verificar
