#include "ferramentas/preferir/busca.h"

#include <algorithm>
#include <memory>

#include "ferramentas/preferir/limites.h"
#include "search/avaliar.h"

namespace horarios::ferramentas::preferir {

namespace {

using rapida::Escolhas;

// A timetable kept, with each criterion's value as a score, larger better.
struct Candidato {
  Valores pontos;
  int32_t indice;
  Escolhas escolha;
};

// Where a subtree stands: the core's own state of the choices (for the
// index and the clashes), the later turmas still possible, and what the
// criteria see of the choices.
struct Estado {
  rapida::No no;
  Mascara possiveis;
  Parcial parcial;
};

struct Filho {
  Valores limite;  // the scores' bounds
  int t;
  Estado estado;
};

class Procura {
 public:
  Procura(const Catalogo& cat, const rapida::Preparacao& pp, const Medidas& m, int64_t primeiros)
      : cat_(cat), pp_(pp), m_(m), k_(m.Quantos()), primeiros_(static_cast<std::size_t>(primeiros)),
        comVagas_(ComVagas(pp)), limites_(pp, m, comVagas_), filhos_(MaxDisciplinas + 2),
        memoria_(std::make_unique<rapida::MemoriaAgregados>()) {
    for (int l = 1; l <= pp.n; ++l) filhos_[l].resize(static_cast<std::size_t>(pp.conta[l]));
    melhores_.reserve(std::min<std::size_t>(primeiros_, std::size_t{1} << 16));
  }

  void Procurar() {
    auto raiz = std::make_unique<Estado>();
    raiz->no = rapida::Raiz(pp_);
    raiz->possiveis = raiz->no.compat & comVagas_;
    if (Morto(*raiz, 0)) return;
    Descer(*raiz, 0);
  }

  std::vector<Achado> Resultado() {
    std::sort(melhores_.begin(), melhores_.end(), [this](const Candidato& a, const Candidato& b) { return Melhor(a, b); });
    std::vector<Achado> r;
    for (const Candidato& c : melhores_) {
      Achado a;
      for (int i = 0; i < k_; ++i) a.valores[i] = MaisEMelhor(m_[i].tipo) ? c.pontos[i] : -c.pontos[i];
      a.indice = c.indice;
      a.escolha = c.escolha;
      r.push_back(a);
    }
    return r;
  }

  ContasBusca contas;

 private:
  static Mascara ComVagas(const rapida::Preparacao& pp) {
    Mascara r;
    pp.posteriores[0].ParaCada([&](int t) {
      if (pp.vagas[t] != 0) r.Por(t);
    });
    return r;
  }

  int Comparar(const Valores& a, const Valores& b) const {
    for (int c = 0; c < k_; ++c) {
      if (a[c] != b[c]) return a[c] > b[c] ? 1 : -1;
    }
    return 0;
  }
  bool Melhor(const Candidato& a, const Candidato& b) const {
    if (int c = Comparar(a.pontos, b.pontos); c != 0) return c > 0;
    if (a.indice != b.indice) return a.indice > b.indice;
    return a.escolha < b.escolha;
  }
  void Pontuar(const Valores& v, Valores* p) const {
    for (int c = 0; c < k_; ++c) (*p)[c] = MaisEMelhor(m_[c].tipo) ? v[c] : -v[c];
  }

  bool Cheia() const { return melhores_.size() == primeiros_; }
  const Candidato& Pior() const { return melhores_.front(); }

  // Some later level has no turma left: no combination below.
  bool Morto(const Estado& e, int l) const {
    for (int l2 = l + 1; l2 <= pp_.n; ++l2) {
      if ((e.possiveis & pp_.nivel[l2]).Vazia()) return true;
    }
    return false;
  }

  // Whether the subtree of `e` (levels 1..l chosen), whose scores are at most
  // `limite`, may hold a timetable ahead of the worst one kept.
  bool Pode(const Valores& limite, const Estado& e, int l) {
    if (!Cheia()) return true;
    const Candidato& pior = Pior();
    const int c = Comparar(limite, pior.pontos);
    if (c != 0) {
      if (c < 0) ++contas.podas;
      return c > 0;
    }
    // Tied on every criterion at best: only a higher index, or the same one
    // met earlier, ranks ahead.
    bool depois = false;
    for (int i = 1; i <= l; ++i) {
      if (e.no.escolha[i] != pior.escolha[i]) {
        depois = e.no.escolha[i] > pior.escolha[i];
        break;
      }
    }
    const int32_t corte = depois ? pior.indice : pior.indice - 1;
    if (rapida::Limite(pp_, e.no, l, corte, false, nullptr, memoria_.get(), !pp_.risco201) > corte) return true;
    ++contas.podasIndice;
    return false;
  }

  void Oferecer(const Candidato& c) {
    auto pior = [this](const Candidato& a, const Candidato& b) { return Melhor(a, b); };
    if (!Cheia()) {
      melhores_.push_back(c);
      std::push_heap(melhores_.begin(), melhores_.end(), pior);
      return;
    }
    std::pop_heap(melhores_.begin(), melhores_.end(), pior);
    melhores_.back() = c;
    std::push_heap(melhores_.begin(), melhores_.end(), pior);
  }

  void Descer(const Estado& pai, int c);
  void Folhas(const Estado& pai);

  const Catalogo& cat_;
  const rapida::Preparacao& pp_;
  const Medidas& m_;
  const int k_;
  const std::size_t primeiros_;
  const Mascara comVagas_;
  Limites limites_;
  std::vector<std::vector<Filho>> filhos_;  // per level, its children's room
  std::unique_ptr<rapida::MemoriaAgregados> memoria_;
  std::vector<Candidato> melhores_;  // a heap whose top is the worst kept
};

void Procura::Descer(const Estado& pai, int c) {
  const int l = c + 1;
  if (l == pp_.n) {
    Folhas(pai);
    return;
  }
  std::vector<Filho>& filhos = filhos_[l];
  std::array<int, MaxTurmas> ordem;
  int quantos = 0;
  (pai.possiveis & pp_.nivel[l]).ParaCada([&](int t) {
    Filho& f = filhos[static_cast<std::size_t>(quantos)];
    ++contas.nos;
    f.estado.no = rapida::Estender(pp_, pai.no, l, t, t - pp_.primeira[l] + 1);
    f.estado.possiveis = f.estado.no.compat & comVagas_;
    if (Morto(f.estado, l)) return;
    Juntar(m_, pai.parcial, t, &f.estado.parcial);
    Valores melhor;
    limites_.Calcular(f.estado.parcial, f.estado.possiveis, l, &melhor);
    Pontuar(melhor, &f.limite);
    if (!Pode(f.limite, f.estado, l)) return;
    f.t = t;
    ordem[static_cast<std::size_t>(quantos)] = quantos;
    ++quantos;
  });
  std::stable_sort(ordem.begin(), ordem.begin() + quantos, [&](int a, int b) {
    return Comparar(filhos[static_cast<std::size_t>(a)].limite, filhos[static_cast<std::size_t>(b)].limite) > 0;
  });
  for (int i = 0; i < quantos; ++i) {
    const Filho& f = filhos[static_cast<std::size_t>(ordem[static_cast<std::size_t>(i)])];
    // The rest are bounded no higher: once one falls behind, all do.
    if (Cheia() && Comparar(f.limite, Pior().pontos) < 0) break;
    if (!Pode(f.limite, f.estado, l)) continue;
    Descer(f.estado, l);
  }
}

void Procura::Folhas(const Estado& pai) {
  const int n = pp_.n;
  (pai.possiveis & pp_.nivel[n]).ParaCada([&](int t) {
    ++contas.folhas;
    Valores v, pontos;
    ValoresCom(m_, pai.parcial, t, &v);
    Pontuar(v, &pontos);
    Escolhas escolha = pai.no.escolha;
    escolha[n] = static_cast<int16_t>(t - pp_.primeira[n] + 1);
    int32_t limiar = 0;  // only a positive index is ranked
    if (Cheia()) {
      const Candidato& pior = Pior();
      const int c = Comparar(pontos, pior.pontos);
      if (c < 0) return;
      if (c == 0) limiar = escolha > pior.escolha ? pior.indice : pior.indice - 1;
    }
    int32_t indice;
    if (!rapida::IndiceFolha(pp_, pai.no, t, limiar, &indice)) {
      // Not reached when no evaluation can stop; Avaliar says what would.
      Horario h;
      h.Escolha = escolha;
      Avaliacao a;
      Avaliar(cat_, h, a);
      indice = h.Indice;
    }
    if (indice <= limiar) return;
    Oferecer({pontos, indice, escolha});
  });
}

}  // namespace

std::vector<Achado> ProcurarPreferidos(const Catalogo& cat, const rapida::Preparacao& pp, const Medidas& m,
                                       int64_t primeiros, ContasBusca* contas) {
  if (pp.n <= 0 || primeiros <= 0) return {};
  for (int l = 1; l <= pp.n; ++l) {
    if (pp.conta[l] == 0) return {};
  }
  auto procura = std::make_unique<Procura>(cat, pp, m, primeiros);
  procura->Procurar();
  if (contas != nullptr) *contas = procura->contas;
  return procura->Resultado();
}

}  // namespace horarios::ferramentas::preferir
