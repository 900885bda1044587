#include "ferramentas/preferir/busca.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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
// index and the clashes: its compatible turmas are those still possible),
// the later turmas still possible, and what the criteria see of the choices.
struct Estado {
  rapida::No no;
  Mascara possiveis;
  Parcial parcial;
};

struct Filho {
  Valores limite;  // the scores' bounds
  int32_t indice;  // a bound of the index (or, only for ordering, an estimate)
  Estado estado;
};

// A subtree handed to a worker: levels 1..nivel chosen.
struct Tarefa {
  Estado estado;
  int nivel = 0;
};

// Subtrees are handed over only near the root, where they are large enough
// to pay for it, and only as many as there are workers to take them.
constexpr int kNivelDelegar = 3;

// What the searches of one ranking share: the subtrees waiting for a
// worker, and the best of the N-th timetables any of them keeps (N real
// timetables rank at or ahead of it, wherever they were found).
struct Partilha {
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::unique_ptr<Tarefa>> fila;
  std::size_t trabalhadores = 0;
  bool fim = false;
  std::atomic<bool> cancelar{false};
  std::exception_ptr falha;  // the first a worker raised
  std::mutex mLimiar;
  Candidato limiar{};
  bool temLimiar = false;
  std::atomic<uint64_t> versao{0};  // changes with limiar
};

class Procura {
 public:
  Procura(const Catalogo& cat, const rapida::Preparacao& pp, const Medidas& m, int64_t primeiros, Partilha* partilha)
      : cat_(cat), pp_(pp), m_(m), k_(m.Quantos()), primeiros_(static_cast<std::size_t>(primeiros)),
        partilha_(partilha), comVagas_(ComVagas(pp)), limites_(pp, m, comVagas_), filhos_(MaxDisciplinas + 2),
        reduzidos_(MaxDisciplinas + 2), memoria_(std::make_unique<rapida::MemoriaAgregados>()) {
    for (int l = 1; l <= pp.n; ++l) filhos_[l].resize(static_cast<std::size_t>(pp.conta[l]));
    for (int c = 0; c < k_; ++c) {
      if (limites_.Apertavel(c)) apertaveis_ |= 1u << c;
      if (limites_.PorTurma(c)) porTurma_ |= 1u << c;
    }
    melhores_.reserve(std::min<std::size_t>(primeiros_, std::size_t{1} << 16));
  }

  // The whole search from the root, handing subtrees to `entregar` where it
  // takes them (when set).
  void Procurar(std::function<bool(const Estado&, int)> entregar) {
    entregar_ = std::move(entregar);
    auto raiz = std::make_unique<Estado>();
    raiz->no = rapida::Raiz(pp_);
    raiz->possiveis = raiz->no.compat & comVagas_;
    if (Morto(*raiz, 0)) return;
    Descer(*raiz, 0);
  }

  // A subtree handed over.
  void Procurar(const Tarefa& tarefa) { Descer(tarefa.estado, tarefa.nivel); }

  const std::vector<Candidato>& Melhores() const { return melhores_; }
  bool Melhor(const Candidato& a, const Candidato& b) const {
    if (int c = Comparar(a.pontos, b.pontos); c != 0) return c > 0;
    if (a.indice != b.indice) return a.indice > b.indice;
    return a.escolha < b.escolha;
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
  void Pontuar(const Valores& v, Valores* p) const {
    for (int c = 0; c < k_; ++c) (*p)[c] = MaisEMelhor(m_[c].tipo) ? v[c] : -v[c];
  }
  // Criterion c's bound of the last Combinar, as a score.
  int32_t Ponto(int c) { return MaisEMelhor(m_[c].tipo) ? limites_.Limite(c) : -limites_.Limite(c); }
  // The best score criterion c can have at all: a bound of every timetable.
  int32_t Maximo(int c) const {
    switch (m_[c].tipo) {
      case TipoCriterio::DiasLivres:
        return __builtin_popcount(m_[c].dias & 0xFEu);
      case TipoCriterio::Turma:
        return 1;
      default:
        return 0;
    }
  }

  // The timetable N real ones rank at or ahead of: the worst this search
  // keeps once it keeps N, or a better one another search keeps. Null
  // before any search keeps N.
  const Candidato* Limiar() {
    const Candidato* local = melhores_.size() == primeiros_ ? &melhores_.front() : nullptr;
    if (partilha_ != nullptr) {
      const uint64_t v = partilha_->versao.load(std::memory_order_acquire);
      if (v != versaoVista_) {
        std::lock_guard<std::mutex> trava(partilha_->mLimiar);
        global_ = partilha_->limiar;
        temGlobal_ = partilha_->temLimiar;
        versaoVista_ = v;
      }
      if (temGlobal_ && (local == nullptr || Melhor(global_, *local))) return &global_;
    }
    return local;
  }

  // Some later level has no turma left: no combination below.
  bool Morto(const Estado& e, int l) const {
    for (int l2 = l + 1; l2 <= pp_.n; ++l2) {
      if ((e.possiveis & pp_.nivel[l2]).Vazia()) return true;
    }
    return false;
  }

  bool Pode(const Valores& limite, const Estado& e, int l, int32_t* indice);
  bool PodeApertando(Filho& f, int l);
  bool PodeComTurma(const Candidato& limiar, int l2, int t);
  bool PodeIndice(const Estado& e, int l, const Candidato& limiar, int32_t* indice);
  void Oferecer(const Candidato& c);
  const Estado* Reduzir(const Estado& pai, int c);
  void Descer(const Estado& pai, int c);
  void Folhas(const Estado& pai);

  const Catalogo& cat_;
  const rapida::Preparacao& pp_;
  const Medidas& m_;
  const int k_;
  const std::size_t primeiros_;
  Partilha* partilha_;
  const Mascara comVagas_;
  Limites limites_;
  uint32_t apertaveis_ = 0;  // bit c: criterion c's bound can be tightened
  uint32_t porTurma_ = 0;    // bit c: criterion c's bound can be taken with one turma more
  std::vector<std::vector<Filho>> filhos_;  // per level, its children's room
  std::vector<Estado> reduzidos_;           // per level, a node with turmas left out
  std::unique_ptr<rapida::MemoriaAgregados> memoria_;
  std::vector<Candidato> melhores_;  // a heap whose top is the worst kept
  std::function<bool(const Estado&, int)> entregar_;
  Candidato global_{};
  bool temGlobal_ = false;
  uint64_t versaoVista_ = 0;
};

// Whether the subtree of `e` (levels 1..l chosen), whose scores are at most
// `limite`, may hold a timetable ahead of the threshold. *indice gets a bound
// of the subtree's index where one was formed, else the core's estimate of
// it, to order the subtrees that tie.
bool Procura::Pode(const Valores& limite, const Estado& e, int l, int32_t* indice) {
  const Candidato* limiar = Limiar();
  const int c = limiar != nullptr ? Comparar(limite, limiar->pontos) : 1;
  if (c < 0) ++contas.podas;
  if (c != 0) {
    if (c > 0 && indice != nullptr) *indice = rapida::LimiteEstimado(pp_, e.no, l, 0, nullptr, memoria_.get());
    return c > 0;
  }
  return PodeIndice(e, l, *limiar, indice);
}

// The same for a child whose bounds the last Combinar gathered: its scores'
// bounds are formed into f.limite one criterion after another while they
// tie with the threshold, each tightened where it can be; those the
// decision does not reach keep their best possible score.
bool Procura::PodeApertando(Filho& f, int l) {
  const Candidato* limiar = Limiar();
  if (limiar == nullptr) {
    for (int c = 0; c < k_; ++c) f.limite[c] = Ponto(c);
    return Pode(f.limite, f.estado, l, &f.indice);
  }
  for (int c = 0; c < k_; ++c) f.limite[c] = Maximo(c);
  for (int c = 0; c < k_; ++c) {
    f.limite[c] = Ponto(c);
    if (f.limite[c] < limiar->pontos[c]) {
      ++contas.podas;
      return false;
    }
    if (apertaveis_ & (1u << c)) {
      // Less is better here: the scores are the values negated.
      const int32_t alvo = -limiar->pontos[c];
      const int32_t valor = limites_.Apertar(c, -f.limite[c], alvo + 1);
      f.limite[c] = -valor;
      if (valor > alvo) {
        ++contas.podasApertadas;
        return false;
      }
    }
    if (f.limite[c] > limiar->pontos[c]) {
      f.indice = rapida::LimiteEstimado(pp_, f.estado.no, l, 0, nullptr, memoria_.get());
      return true;
    }
  }
  return PodeIndice(f.estado, l, *limiar, &f.indice);
}

// Whether a completion of the last Combinar's node that holds turma t of
// level l2 may rank ahead of `limiar`, judged from that node's bounds and
// what holding t costs them.
bool Procura::PodeComTurma(const Candidato& limiar, int l2, int t) {
  for (int c = 0; c < k_; ++c) {
    int32_t p = Ponto(c);
    if (porTurma_ & (1u << c)) {
      p = MaisEMelhor(m_[c].tipo) ? limites_.ComTurma(c, p, l2, t) : -limites_.ComTurma(c, -p, l2, t);
    }
    if (p != limiar.pontos[c]) return p > limiar.pontos[c];
  }
  return true;
}

// Tied on every criterion at best: only a higher index, or the same one met
// earlier, ranks ahead of `limiar`.
bool Procura::PodeIndice(const Estado& e, int l, const Candidato& limiar, int32_t* indice) {
  bool depois = false;
  for (int i = 1; i <= l; ++i) {
    if (e.no.escolha[i] != limiar.escolha[i]) {
      depois = e.no.escolha[i] > limiar.escolha[i];
      break;
    }
  }
  const int32_t corte = depois ? limiar.indice : limiar.indice - 1;
  const int32_t limiteIndice = rapida::Limite(
      pp_, e.no, l, {.corte = corte, .fortes = true, .celulas = !pp_.risco201, .memoria = memoria_.get()});
  if (indice != nullptr) *indice = limiteIndice;
  if (limiteIndice > corte) return true;
  ++contas.podasIndice;
  return false;
}

void Procura::Oferecer(const Candidato& c) {
  auto pior = [this](const Candidato& a, const Candidato& b) { return Melhor(a, b); };
  if (melhores_.size() < primeiros_) {
    melhores_.push_back(c);
    std::push_heap(melhores_.begin(), melhores_.end(), pior);
  } else {
    std::pop_heap(melhores_.begin(), melhores_.end(), pior);
    melhores_.back() = c;
    std::push_heap(melhores_.begin(), melhores_.end(), pior);
  }
  if (partilha_ == nullptr || melhores_.size() < primeiros_) return;
  const Candidato& meu = melhores_.front();
  if (temGlobal_ && !Melhor(meu, global_)) return;
  std::lock_guard<std::mutex> trava(partilha_->mLimiar);
  if (!partilha_->temLimiar || Melhor(meu, partilha_->limiar)) {
    partilha_->limiar = meu;
    partilha_->temLimiar = true;
    partilha_->versao.fetch_add(1, std::memory_order_release);
  }
}

// `pai` (levels 1..c chosen) without every later turma that cannot be in a
// timetable ranked ahead of the threshold, judged from pai's bounds with
// each turma held: null when that leaves pai's subtree nothing. The turmas
// stay out of the whole subtree, as the threshold only gets better.
const Estado* Procura::Reduzir(const Estado& pai, int c) {
  const Candidato* limiar = Limiar();
  if (limiar == nullptr || porTurma_ == 0) return &pai;
  limites_.Combinar(pai.parcial, pai.possiveis, c);
  for (int k = 0; k < k_; ++k) {  // the threshold may have got better since
    const int32_t p = Ponto(k);
    if (p != limiar->pontos[k]) {
      if (p < limiar->pontos[k]) return nullptr;
      break;
    }
  }
  Mascara fora;
  pai.possiveis.ParaCada([&](int t) {
    if (!PodeComTurma(*limiar, pp_.nivelDe[t], t)) fora.Por(t);
  });
  if (fora.Vazia()) return &pai;
  contas.podasPrevias += static_cast<uint64_t>(__builtin_popcountll(fora.p[0]) + __builtin_popcountll(fora.p[1]));
  Estado& reduzido = reduzidos_[c];
  reduzido = pai;
  reduzido.possiveis = pai.possiveis & ~fora;
  reduzido.no.compat = reduzido.no.compat & ~fora;
  return Morto(reduzido, c) ? nullptr : &reduzido;
}

void Procura::Descer(const Estado& pai, int c) {
  if (partilha_ != nullptr && partilha_->cancelar.load(std::memory_order_relaxed)) return;
  const Estado* base = Reduzir(pai, c);
  if (base == nullptr) return;
  const int l = c + 1;
  if (l == pp_.n) {
    Folhas(*base);
    return;
  }
  std::vector<Filho>& filhos = filhos_[l];
  std::array<int, MaxTurmas> ordem;
  int quantos = 0;
  (base->possiveis & pp_.nivel[l]).ParaCada([&](int t) {
    Filho& f = filhos[static_cast<std::size_t>(quantos)];
    ++contas.nos;
    f.estado.no = rapida::Estender(pp_, base->no, l, t, t - pp_.primeira[l] + 1);
    f.estado.possiveis = f.estado.no.compat & comVagas_;
    if (Morto(f.estado, l)) return;
    Juntar(m_, base->parcial, t, &f.estado.parcial);
    limites_.Combinar(f.estado.parcial, f.estado.possiveis, l);
    if (!PodeApertando(f, l)) return;
    ordem[static_cast<std::size_t>(quantos)] = quantos;
    ++quantos;
  });
  std::stable_sort(ordem.begin(), ordem.begin() + quantos, [&](int a, int b) {
    const Filho& fa = filhos[static_cast<std::size_t>(a)];
    const Filho& fb = filhos[static_cast<std::size_t>(b)];
    if (int x = Comparar(fa.limite, fb.limite); x != 0) return x > 0;
    return fa.indice > fb.indice;
  });
  for (int i = 0; i < quantos; ++i) {
    const Filho& f = filhos[static_cast<std::size_t>(ordem[static_cast<std::size_t>(i)])];
    // The rest are bounded no higher: once one falls behind, all do.
    const Candidato* limiar = Limiar();
    if (limiar != nullptr && Comparar(f.limite, limiar->pontos) < 0) break;
    if (!Pode(f.limite, f.estado, l, nullptr)) continue;
    if (entregar_ && limiar != nullptr && l <= kNivelDelegar && l + 2 <= pp_.n && entregar_(f.estado, l)) continue;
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
    if (const Candidato* pior = Limiar()) {
      const int c = Comparar(pontos, pior->pontos);
      if (c < 0) return;
      if (c == 0) limiar = escolha > pior->escolha ? pior->indice : pior->indice - 1;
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

// Worker threads that take the subtrees handed over, each with a search of
// its own.
class Equipa {
 public:
  Equipa(const Catalogo& cat, const rapida::Preparacao& pp, const Medidas& m, int64_t primeiros, Partilha& partilha,
         Fios& fios, int quantos)
      : cat_(cat), pp_(pp), m_(m), primeiros_(primeiros), partilha_(partilha), fios_(fios), quantos_(quantos) {}
  ~Equipa() {
    partilha_.cancelar = true;
    Terminar();
  }

  // Queues a subtree when a worker may be idle, starting the workers the
  // first time; false when the caller should walk it itself.
  bool Entregar(const Estado& estado, int nivel) {
    if (!iniciada_) Iniciar();
    std::unique_lock<std::mutex> trava(partilha_.m);
    if (partilha_.fila.size() >= partilha_.trabalhadores) return false;
    partilha_.fila.push_back(std::make_unique<Tarefa>(Tarefa{estado, nivel}));
    partilha_.cv.notify_one();
    return true;
  }

  // Lets the workers finish the queue and waits for them.
  void Terminar() {
    {
      std::lock_guard<std::mutex> trava(partilha_.m);
      partilha_.fim = true;
    }
    partilha_.cv.notify_all();
    for (std::thread& t : fios_ativos_) {
      if (t.joinable()) t.join();
    }
  }

  const std::vector<std::unique_ptr<Procura>>& Procuras() const { return procuras_; }

 private:
  void Iniciar() {
    iniciada_ = true;
    for (int i = 0; i < quantos_; ++i) {
      procuras_.push_back(std::make_unique<Procura>(cat_, pp_, m_, primeiros_, &partilha_));
      Procura* p = procuras_.back().get();
      std::thread fio = fios_.Iniciar([this, p] { Laco(*p); });
      if (!fio.joinable()) {
        procuras_.pop_back();
        break;
      }
      fios_ativos_.push_back(std::move(fio));
    }
    std::lock_guard<std::mutex> trava(partilha_.m);
    partilha_.trabalhadores = fios_ativos_.size();
  }

  void Laco(Procura& procura) {
    for (;;) {
      std::unique_ptr<Tarefa> tarefa;
      {
        std::unique_lock<std::mutex> trava(partilha_.m);
        partilha_.cv.wait(trava, [this] { return partilha_.fim || !partilha_.fila.empty(); });
        if (partilha_.fila.empty()) return;
        tarefa = std::move(partilha_.fila.front());
        partilha_.fila.pop_front();
      }
      try {
        fios_.AntesDeCadaTarefa();
        procura.Procurar(*tarefa);
      } catch (...) {
        std::lock_guard<std::mutex> trava(partilha_.m);
        if (!partilha_.falha) partilha_.falha = std::current_exception();
        partilha_.cancelar = true;
        return;
      }
    }
  }

  const Catalogo& cat_;
  const rapida::Preparacao& pp_;
  const Medidas& m_;
  const int64_t primeiros_;
  Partilha& partilha_;
  Fios& fios_;
  const int quantos_;
  bool iniciada_ = false;
  std::vector<std::unique_ptr<Procura>> procuras_;
  std::vector<std::thread> fios_ativos_;
};

void Somar(ContasBusca& a, const ContasBusca& b) {
  a.nos += b.nos;
  a.folhas += b.folhas;
  a.podas += b.podas;
  a.podasApertadas += b.podasApertadas;
  a.podasPrevias += b.podasPrevias;
  a.podasIndice += b.podasIndice;
}

}  // namespace

std::vector<Achado> ProcurarPreferidos(const Catalogo& cat, const rapida::Preparacao& pp, const Medidas& m,
                                       int64_t primeiros, const OpcoesBusca& opcoes, ContasBusca* contas) {
  if (pp.n <= 0 || primeiros <= 0) return {};
  for (int l = 1; l <= pp.n; ++l) {
    if (pp.conta[l] == 0) return {};
  }
  Fios& fios = opcoes.fios != nullptr ? *opcoes.fios : FiosDoSistema();
  const int quantos = opcoes.trabalhadores > 0 ? opcoes.trabalhadores : std::max(1, fios.Processadores());
  Partilha partilha;
  auto principal = std::make_unique<Procura>(cat, pp, m, primeiros, quantos > 1 ? &partilha : nullptr);
  Equipa equipa(cat, pp, m, primeiros, partilha, fios, quantos - 1);
  std::function<bool(const Estado&, int)> entregar;
  if (quantos > 1) entregar = [&equipa](const Estado& e, int nivel) { return equipa.Entregar(e, nivel); };
  principal->Procurar(std::move(entregar));
  equipa.Terminar();
  if (partilha.falha) std::rethrow_exception(partilha.falha);
  std::vector<Candidato> todos = principal->Melhores();
  ContasBusca soma = principal->contas;
  for (const auto& p : equipa.Procuras()) {
    todos.insert(todos.end(), p->Melhores().begin(), p->Melhores().end());
    Somar(soma, p->contas);
  }
  const Procura& ordem = *principal;
  std::sort(todos.begin(), todos.end(), [&ordem](const Candidato& a, const Candidato& b) { return ordem.Melhor(a, b); });
  if (todos.size() > static_cast<std::size_t>(primeiros)) todos.resize(static_cast<std::size_t>(primeiros));
  std::vector<Achado> r;
  for (const Candidato& c : todos) {
    Achado a;
    for (int i = 0; i < m.Quantos(); ++i) a.valores[i] = MaisEMelhor(m[i].tipo) ? c.pontos[i] : -c.pontos[i];
    a.indice = c.indice;
    a.escolha = c.escolha;
    r.push_back(a);
  }
  if (contas != nullptr) *contas = soma;
  return r;
}

}  // namespace horarios::ferramentas::preferir
