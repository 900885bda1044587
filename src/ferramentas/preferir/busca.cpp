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
  int32_t indice;  // a bound of the index (or, only for ordering, an estimate)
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
    for (int c = 0; c < k_; ++c) {
      if (limites_.Apertavel(c)) apertaveis_ |= 1u << c;
    }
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
  // `limite`, may hold a timetable ahead of the worst one kept. *indice, when
  // given, gets a bound of the subtree's index where one was formed, else
  // the core's estimate of it, to order the subtrees that tie.
  bool Pode(const Valores& limite, const Estado& e, int l, int32_t* indice = nullptr) {
    const int c = Cheia() ? Comparar(limite, Pior().pontos) : 1;
    if (c < 0) ++contas.podas;
    if (c != 0) {
      if (c > 0 && indice != nullptr) *indice = rapida::LimiteEstimado(pp_, e.no, l, 0, nullptr, memoria_.get());
      return c > 0;
    }
    return PodeIndice(e, l, indice);
  }

  // The same for a child whose bounds the last Calcular formed: where the
  // bounds alone cannot leave it out, the criteria that can be tightened
  // are, one after another, while they tie with the worst kept.
  bool PodeApertando(Filho& f, int l) {
    if (!Cheia()) return Pode(f.limite, f.estado, l, &f.indice);
    const Candidato& pior = Pior();
    for (int c = 0; c < k_; ++c) {
      if (f.limite[c] < pior.pontos[c]) {
        ++contas.podas;
        return false;
      }
      if (limites_.Apertavel(c)) {
        // Less is better here: the scores are the values negated.
        const int32_t alvo = -pior.pontos[c];
        const int32_t valor = limites_.Apertar(c, -f.limite[c], alvo + 1);
        f.limite[c] = -valor;
        if (valor > alvo) {
          ++contas.podasApertadas;
          return false;
        }
      }
      if (f.limite[c] > pior.pontos[c]) {
        f.indice = rapida::LimiteEstimado(pp_, f.estado.no, l, 0, nullptr, memoria_.get());
        return true;
      }
    }
    return PodeIndice(f.estado, l, &f.indice);
  }

  // Whether a child of turma t at level l may rank ahead of the worst kept,
  // judged from its parent's bounds `doPai` (of the last Calcular) and what
  // t adds to them.
  bool PodeFilho(const Valores& doPai, int l, int t) {
    const Candidato& pior = Pior();
    for (int c = 0; c < k_; ++c) {
      int32_t p = doPai[c];
      if (apertaveis_ & (1u << c)) p = -limites_.ComTurma(c, -p, l, t);
      if (p != pior.pontos[c]) {
        if (p < pior.pontos[c]) ++contas.podasPrevias;
        return p > pior.pontos[c];
      }
    }
    return true;
  }

  // Tied on every criterion at best: only a higher index, or the same one
  // met earlier, ranks ahead of the worst kept.
  bool PodeIndice(const Estado& e, int l, int32_t* indice) {
    const Candidato& pior = Pior();
    bool depois = false;
    for (int i = 1; i <= l; ++i) {
      if (e.no.escolha[i] != pior.escolha[i]) {
        depois = e.no.escolha[i] > pior.escolha[i];
        break;
      }
    }
    const int32_t corte = depois ? pior.indice : pior.indice - 1;
    const int32_t limiteIndice = rapida::Limite(pp_, e.no, l, corte, true, nullptr, memoria_.get(), !pp_.risco201);
    if (indice != nullptr) *indice = limiteIndice;
    if (limiteIndice > corte) return true;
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
  uint32_t apertaveis_ = 0;  // bit c: criterion c's bound can be tightened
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
  // The parent's bounds, to leave out at once the children whose turma adds
  // too much to them.
  const bool previa = Cheia() && apertaveis_ != 0;
  Valores doPai{};
  if (previa) {
    Valores melhor;
    limites_.Calcular(pai.parcial, pai.possiveis, c, &melhor);
    Pontuar(melhor, &doPai);
  }
  Mascara turmas = pai.possiveis & pp_.nivel[l];
  if (previa) {
    // Before any child's Calcular replaces the parent's.
    (pai.possiveis & pp_.nivel[l]).ParaCada([&](int t) {
      if (!PodeFilho(doPai, l, t)) turmas.p[t >> 6] &= ~(uint64_t{1} << (t & 63));
    });
  }
  turmas.ParaCada([&](int t) {
    Filho& f = filhos[static_cast<std::size_t>(quantos)];
    ++contas.nos;
    f.estado.no = rapida::Estender(pp_, pai.no, l, t, t - pp_.primeira[l] + 1);
    f.estado.possiveis = f.estado.no.compat & comVagas_;
    if (Morto(f.estado, l)) return;
    Juntar(m_, pai.parcial, t, &f.estado.parcial);
    Valores melhor;
    limites_.Calcular(f.estado.parcial, f.estado.possiveis, l, &melhor);
    Pontuar(melhor, &f.limite);
    if (!PodeApertando(f, l)) return;
    f.t = t;
    ordem[static_cast<std::size_t>(quantos)] = quantos;
    ++quantos;
  });
  std::stable_sort(ordem.begin(), ordem.begin() + quantos, [&](int a, int b) {
    const Filho& fa = filhos[static_cast<std::size_t>(a)];
    const Filho& fb = filhos[static_cast<std::size_t>(b)];
    if (int c = Comparar(fa.limite, fb.limite); c != 0) return c > 0;
    return fa.indice > fb.indice;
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
