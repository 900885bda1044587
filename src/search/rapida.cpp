// The fast exact search. It visits the combinations in the literal walk's
// order, so warnings, the capacity warning and any stop come out exactly as
// there, but it skips what cannot change the outcome:
// - clashes are precomputed once as bit sets, and each level keeps the set of
//   later turmas still compatible with the prefix, so dead prefixes are seen
//   at once;
// - a subtree is skipped when an upper bound of every index in it cannot beat
//   1000 candidates already ranked ahead of it (branch and bound), or when it
//   holds no combination; in both cases it is still walked, without
//   evaluation, when an incoherence warning could arise inside it, and the
//   leaves whose evaluation would stop the run (201, 215) are evaluated there
//   in their place;
// - a first look in bound order finds good candidates before the walk, so
//   pruning starts at once;
// - once the list is full, subtrees that can write nothing and cannot stop
//   are searched by worker threads, each keeping its own best 1000, merged at
//   the end in index and offer order.
// The preparation and every judgement on a subtree (bound, warnings, stops,
// a leaf's index) are pure functions of search/preparacao.h; this file holds
// the walk, the first look, the workers and the merge.
#include "search/rapida.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "search/avaliar.h"
#include "search/estatisticas.h"
#include "search/lista.h"
#include "search/preparacao.h"
#include "search/procura.h"

namespace horarios {

namespace rapida {
namespace {

// The counters of one search (the main one, the first look or a worker),
// kept only when the caller asked for them: with kContar false every count is
// compiled out.
template <bool kContar>
struct Contagem {
  EstatisticasBusca e;
  void Mais(uint64_t EstatisticasBusca::*campo) {
    if constexpr (kContar) ++(e.*campo);
  }
  // Where the judgements should say which test settled them: nowhere when
  // nothing is counted.
  Etapa* Onde() {
    if constexpr (kContar) return &etapa;
    return nullptr;
  }
  // Counts into `campo` when the last judgement was settled by integers, into
  // `dupla` when in double precision.
  void SeInteira(uint64_t EstatisticasBusca::*campo, uint64_t EstatisticasBusca::*dupla) {
    if constexpr (kContar) {
      if (etapa == Etapa::Inteira) ++(e.*campo);
      if (etapa == Etapa::Periodos) ++e.limitesPeriodos;
      if (etapa == Etapa::Vagas) ++e.limitesVagas;
      if (etapa == Etapa::Dupla) ++(e.*dupla);
    }
  }
  Etapa etapa = Etapa::Exata;
};

// A kept candidate, ranked by index and then by offer order, which is the
// lexicographic order of the choices.
struct Candidato {
  int32_t indice;
  Escolhas escolha;
};

bool Melhor(const Candidato& a, const Candidato& b) {
  if (a.indice != b.indice) return a.indice > b.indice;
  return a.escolha < b.escolha;
}

// The best MaxHorarios candidates seen, as a heap whose top is the worst.
class Melhores {
 public:
  void Iniciar(const ListaHorarios& lista) {
    v_.clear();
    v_.reserve(MaxHorarios);
    for (int i = 1; i <= lista.NumHorarios; ++i) v_.push_back({lista.Horarios[i].Indice, lista.Horarios[i].Escolha});
    std::make_heap(v_.begin(), v_.end(), Melhor);
  }
  int32_t Pior() const { return v_.front().indice; }
  // Puts c in the place of the worst, which leaves; c must beat the worst and
  // come after every candidate held, in offer order.
  void Oferecer(int32_t indice, const Escolhas& escolha) {
    std::pop_heap(v_.begin(), v_.end(), Melhor);
    v_.back() = {indice, escolha};
    std::push_heap(v_.begin(), v_.end(), Melhor);
  }
  const std::vector<Candidato>& Todos() const { return v_; }

 private:
  std::vector<Candidato> v_;
};

// A subtree handed to a worker: the node and its level.
struct Tarefa {
  No no;
  int nivel;
};

// Subtrees are handed to workers only near the root, where they are large
// enough to pay for the hand-over.
constexpr int kNivelDelegar = 3;

// What the main search and its workers share.
struct Partilha {
  std::mutex m;
  std::condition_variable cv;
  std::deque<Tarefa> fila;
  bool fim = false;
  std::atomic<bool> cancelar{false};
  std::exception_ptr falha;  // the first exception a worker raised
  // The worst index of the fullest list any search holds: candidates above it
  // rank ahead of every subtree, wherever it lies.
  std::atomic<int32_t> limiarGlobal{std::numeric_limits<int32_t>::min()};
  static constexpr std::size_t kMaxFila = 64;
};

// The walk over the combinations below a node, in one of two roles fixed at
// construction:
// - the main search writes the warnings on the console, fills the caller's
//   list in offer order until it is full and then keeps the best in its own
//   heap; through its caller's links it may start workers and hand them
//   subtrees;
// - a worker starts from a copy of the main search's best once the list is
//   full, takes only subtrees that can write nothing and cannot stop, and
//   keeps its own best.
template <bool kContar>
class Busca {
 public:
  // The main search's links to its caller.
  struct Ligacoes {
    ListaHorarios& lista;
    SaidaTexto& consola;
    bool avisos;  // the incoherence warnings are written (else nobody wants them)
    // Called once, when the list has just filled, with the main search's
    // best, which stay at that address and go on changing. May be empty.
    std::function<void(const Melhores&)> aoEncher;
    // Offers a subtree that can write nothing and cannot stop to a worker;
    // false when none takes it, and the main search then walks it itself.
    // Empty: nothing is handed over.
    std::function<bool(const Tarefa&)> entregar;
  };

  // The main search.
  Busca(const Catalogo& cat, const Preparacao& pp, Partilha& partilha, Ligacoes ligacoes)
      : cat_(cat), pp_(pp), partilha_(partilha), principal_(std::move(ligacoes)), avisos_(principal_->avisos) {}

  // A worker, from the main search's best as they were when it started.
  Busca(const Catalogo& cat, const Preparacao& pp, Partilha& partilha, const Melhores& inicio)
      : cat_(cat), pp_(pp), partilha_(partilha), cheia_(true), melhores_(inicio) {}

  // Walks the subtree below `no` (levels 1..c chosen) in the literal order.
  // A reduced walk evaluates nothing that cannot stop the run: it writes the
  // warnings and makes the first stop the full walk would make.
  void Caminhar(const No& no, int c, bool reduzido);
  bool Cheia() const { return cheia_; }
  const Melhores& Resultado() const { return melhores_; }
  const EstatisticasBusca& Contadores() const { return conta_.e; }

 private:
  bool Principal() const { return principal_.has_value(); }
  void Decidir(const No& f, int l);
  void Folha(const No& no, int t, int k);
  void Oferecer(const No& no, int k, int32_t indice);
  int32_t LimiarPoda() const;
  // Counts one use of the per-level period bound, and turns it off for the
  // rest of this walk when its first uses settled nothing.
  void ProvarPeriodos(bool podou) {
    podasPeriodos_ += podou ? 1 : 0;
    if (++provasPeriodos_ == kProvasPeriodos && podasPeriodos_ == 0) periodosFortes_ = false;
  }
  // The same for the bound on the vacancies of the turmas that fit the
  // periods, judged on all its uses so far at every 4096th: under one prune
  // in 10 it costs more than the subtrees it saves.
  void ProvarVagas(bool podou) {
    podasVagas_ += podou ? 1 : 0;
    if (++provasVagas_ % kProvasPeriodos == 0 && podasVagas_ * 10 < provasVagas_) vagasFortes_ = false;
  }
  void Aviso(const No& no, int t, int l);

  const Catalogo& cat_;
  const Preparacao& pp_;
  Partilha& partilha_;
  std::optional<Ligacoes> principal_;  // the main search's only
  // Whether this search writes the incoherence warnings: only the main one,
  // and only when they are wanted.
  bool avisos_ = false;
  bool cheia_ = false;
  Melhores melhores_;
  Contagem<kContar> conta_;
  // On catalogues whose levels keep to the same days the per-level period
  // bound never prunes more than the aggregates do, and only costs.
  static constexpr int kProvasPeriodos = 4096;
  bool periodosFortes_ = true;
  int provasPeriodos_ = 0;
  int podasPeriodos_ = 0;
  // Where later levels' fullest turmas all lie beyond the periods that can
  // still enter the list, only this bound sees it; elsewhere it only costs.
  bool vagasFortes_ = true;
  int64_t provasVagas_ = 0;
  int64_t podasVagas_ = 0;
  std::unique_ptr<MemoriaAgregados> memoria_ = std::make_unique<MemoriaAgregados>();
};

template <bool kContar>
void Busca<kContar>::Aviso(const No& no, int t, int l) {
  if (!avisos_) return;
  for (int j = 1; j < l; ++j) {
    if (pp_.colide[t].Tem(no.turma[j])) {
      AvisoIncoerencia(cat_, principal_->consola, t, l, j);
      return;
    }
  }
}

template <bool kContar>
int32_t Busca<kContar>::LimiarPoda() const {
  if (!cheia_) return 0;
  int32_t g = partilha_.limiarGlobal.load(std::memory_order_relaxed);
  // Candidates above g in any list rank ahead of every subtree, whatever its place.
  return std::max(melhores_.Pior(), g == std::numeric_limits<int32_t>::min() ? g : g - 1);
}

template <bool kContar>
void Busca<kContar>::Oferecer(const No& no, int k, int32_t indice) {
  Escolhas escolha = no.escolha;
  escolha[pp_.n] = static_cast<int16_t>(k);
  if (!cheia_) {
    Horario h;
    h.Escolha = escolha;
    h.Indice = indice;
    ListaHorarios& lista = principal_->lista;
    InserirHorario(lista, h, principal_->consola);
    if (lista.NumHorarios == MaxHorarios) {
      cheia_ = true;
      melhores_.Iniciar(lista);
      if (principal_->aoEncher) principal_->aoEncher(melhores_);
    }
    return;
  }
  melhores_.Oferecer(indice, escolha);
  int32_t pior = melhores_.Pior();
  int32_t atual = partilha_.limiarGlobal.load(std::memory_order_relaxed);
  while (pior > atual && !partilha_.limiarGlobal.compare_exchange_weak(atual, pior)) {
  }
}

template <bool kContar>
void Busca<kContar>::Folha(const No& no, int t, int k) {
  int32_t indice;
  const int32_t limiar = LimiarPoda();
  conta_.Mais(&EstatisticasBusca::folhas);
  const bool cabe = IndiceFolha(pp_, no, t, limiar, &indice, conta_.Onde());
  conta_.SeInteira(&EstatisticasBusca::folhasInteiras, &EstatisticasBusca::folhasDuplas);
  if (!cabe) {
    // This evaluation stops the run: make it exactly as the literal walk does.
    Horario h;
    h.Escolha = no.escolha;
    h.Escolha[pp_.n] = static_cast<int16_t>(k);
    Avaliacao a;
    Avaliar(cat_, h, a);
    indice = h.Indice;
  }
  if (indice <= limiar) return;
  Oferecer(no, k, indice);
}

template <bool kContar>
void Busca<kContar>::Decidir(const No& f, int l) {
  // Workers only take subtrees without warnings, and a search that writes
  // none walks nothing for them.
  bool avisa = avisos_ && PodeAvisar(pp_, f, l);
  if (Morto(pp_, f, l)) {
    if (avisa) {
      conta_.Mais(&EstatisticasBusca::reduzidas);
      Caminhar(f, l, true);
    }
    return;
  }
  bool arriscado = Arriscado(pp_, f, l);
  conta_.Mais(&EstatisticasBusca::limites);
  const int32_t corte = LimiarPoda();
  // The per-level period bound is tried only once the list is full, where a
  // real threshold can make it prune.
  const bool fortes = periodosFortes_ && cheia_;
  const bool vagas = vagasFortes_ && cheia_ && !pp_.risco201;
  Etapa etapa = Etapa::Exata;
  const int32_t limite = Limite(pp_, f, l, corte, fortes, &etapa, memoria_.get(), vagas);
  conta_.etapa = etapa;
  conta_.SeInteira(&EstatisticasBusca::limitesInteiros, &EstatisticasBusca::limitesDuplos);
  if (fortes) ProvarPeriodos(etapa == Etapa::Periodos);
  // Counted only where it ran: a bound settled before it is no use of it.
  if (vagas && (etapa == Etapa::Vagas || (etapa == Etapa::Exata && limite > corte))) {
    ProvarVagas(etapa == Etapa::Vagas);
  }
  if (limite <= corte) {
    // Nothing here can enter the list, but its warnings and its first stop
    // must still come out in their place.
    conta_.Mais(&EstatisticasBusca::podas);
    if (avisa || arriscado) {
      conta_.Mais(&EstatisticasBusca::reduzidas);
      Caminhar(f, l, true);
    }
    return;
  }
  if (Principal() && principal_->entregar && cheia_ && !avisa && !arriscado && l <= kNivelDelegar &&
      l + 2 <= pp_.n && principal_->entregar(Tarefa{f, l})) {
    return;
  }
  Caminhar(f, l, false);
}

template <bool kContar>
void Busca<kContar>::Caminhar(const No& no, int c, bool reduzido) {
  if (partilha_.cancelar.load(std::memory_order_relaxed)) return;
  const int l = c + 1;
  const int primeira = pp_.primeira[l];
  for (int k = 1; k <= pp_.conta[l]; ++k) {
    const int t = primeira + k - 1;
    if (!no.compat.Tem(t)) {
      if (avisos_ && no.aviso1.Tem(t)) Aviso(no, t, l);
      continue;
    }
    if (l == pp_.n) {
      if (!reduzido) {
        Folha(no, t, k);
      } else if (pp_.risco201 || pp_.risco215) {
        int32_t indice;
        conta_.Mais(&EstatisticasBusca::folhas);
        if (!IndiceFolha(pp_, no, t, std::numeric_limits<int32_t>::max(), &indice)) Folha(no, t, k);
      }
      continue;
    }
    conta_.Mais(&EstatisticasBusca::nos);
    No f = Estender(pp_, no, l, t, k);
    if (!reduzido) {
      Decidir(f, l);
    } else if ((avisos_ && PodeAvisar(pp_, f, l)) || (Arriscado(pp_, f, l) && !Morto(pp_, f, l))) {
      Caminhar(f, l, true);
    }
  }
}

// The first look: good combinations in bound order, ignoring the walk order
// and writing nothing, within a budget of visited nodes.
template <bool kContar>
class Sonda {
 public:
  Sonda(const Preparacao& pp, int orcamento) : pp_(pp), orcamento_(orcamento) { indices_.reserve(MaxHorarios); }
  const EstatisticasBusca& Contadores() const { return conta_.e; }

  // The 1000th best index found, or the least int32 when fewer than 1000 were
  // found: every subtree whose bound is below it has 1000 real candidates
  // ahead of it.
  int32_t Limiar() {
    Explorar(Raiz(pp_), 0);
    if (indices_.size() < MaxHorarios) return std::numeric_limits<int32_t>::min();
    return indices_.front();
  }

 private:
  int32_t Atual() const { return indices_.size() < MaxHorarios ? 0 : indices_.front(); }
  // Keeps the best MaxHorarios indices, as a min-heap.
  void Oferecer(int32_t indice) {
    if (indices_.size() == MaxHorarios) {
      std::pop_heap(indices_.begin(), indices_.end(), std::greater<>());
      indices_.back() = indice;
    } else {
      indices_.push_back(indice);
    }
    std::push_heap(indices_.begin(), indices_.end(), std::greater<>());
  }
  void Explorar(const No& no, int c);

  const Preparacao& pp_;
  int orcamento_;
  std::vector<int32_t> indices_;
  Contagem<kContar> conta_;
  std::unique_ptr<MemoriaAgregados> memoria_ = std::make_unique<MemoriaAgregados>();
};

template <bool kContar>
void Sonda<kContar>::Explorar(const No& no, int c) {
  if (--orcamento_ < 0) return;
  conta_.Mais(&EstatisticasBusca::sondaNos);
  const int l = c + 1;
  Mascara turmas = no.compat & pp_.nivel[l];
  if (l == pp_.n) {
    turmas.ParaCada([&](int t) {
      int32_t indice;
      conta_.Mais(&EstatisticasBusca::folhas);
      // A leaf whose evaluation would stop is left to the ordered walk.
      const bool cabe = IndiceFolha(pp_, no, t, Atual(), &indice, conta_.Onde());
      conta_.SeInteira(&EstatisticasBusca::folhasInteiras, &EstatisticasBusca::folhasDuplas);
      if (cabe && indice > Atual()) Oferecer(indice);
    });
    return;
  }
  struct Filho {
    int32_t limite;
    int t;
  };
  std::array<Filho, MaxTurmas> filhos;
  int quantos = 0;
  turmas.ParaCada([&](int t) {
    conta_.Mais(&EstatisticasBusca::nos);
    No f = Estender(pp_, no, l, t, t - pp_.primeira[l] + 1);
    if (Morto(pp_, f, l)) return;
    conta_.Mais(&EstatisticasBusca::limites);
    // The look only orders and chooses what to visit: an estimate will do.
    int32_t b = LimiteEstimado(pp_, f, l, Atual(), conta_.Onde(), memoria_.get());
    conta_.SeInteira(&EstatisticasBusca::limitesInteiros, &EstatisticasBusca::limitesDuplos);
    if (b > Atual()) {
      filhos[static_cast<std::size_t>(quantos++)] = {b, t};
    } else {
      conta_.Mais(&EstatisticasBusca::podas);
    }
  });
  std::sort(filhos.begin(), filhos.begin() + quantos, [](const Filho& a, const Filho& b) { return a.limite > b.limite; });
  for (int i = 0; i < quantos && orcamento_ >= 0; ++i) {
    const Filho& filho = filhos[static_cast<std::size_t>(i)];
    if (filho.limite <= Atual()) break;
    conta_.Mais(&EstatisticasBusca::nos);
    Explorar(Estender(pp_, no, l, filho.t, filho.t - pp_.primeira[l] + 1), l);
  }
}

// Worker threads that take silent subtrees in walk order.
template <bool kContar>
class Trabalhadores {
 public:
  Trabalhadores(const Catalogo& cat, const Preparacao& pp, Partilha& partilha, Fios& fios)
      : cat_(cat), pp_(pp), partilha_(partilha), fios_(fios) {}
  ~Trabalhadores() {
    partilha_.cancelar = true;
    Terminar();
  }

  // Starts up to `quantos` workers from the full list `inicio`. When the host
  // gives fewer threads, the ones started (or the main search alone) do the work.
  void Iniciar(int quantos, const Melhores& inicio) {
    buscas_.reserve(static_cast<std::size_t>(quantos));  // the threads hold references into it
    for (int i = 0; i < quantos; ++i) {
      Busca<kContar>& busca = buscas_.emplace_back(cat_, pp_, partilha_, inicio);
      std::thread fio = fios_.Iniciar([this, &busca] { Laco(busca); });
      if (!fio.joinable()) {
        buscas_.pop_back();
        return;
      }
      threads_.push_back(std::move(fio));
    }
  }

  // Queues a subtree when a worker may be idle; false when the caller should walk it.
  bool Entregar(const Tarefa& tarefa) {
    std::unique_lock<std::mutex> trava(partilha_.m);
    if (partilha_.fila.size() >= std::min(Partilha::kMaxFila, threads_.size())) return false;
    partilha_.fila.push_back(tarefa);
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
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

  const std::vector<Busca<kContar>>& Buscas() const { return buscas_; }

 private:
  void Laco(Busca<kContar>& busca) {
    for (;;) {
      Tarefa tarefa;
      {
        std::unique_lock<std::mutex> trava(partilha_.m);
        partilha_.cv.wait(trava, [this] { return partilha_.fim || !partilha_.fila.empty(); });
        if (partilha_.fila.empty()) return;
        tarefa = std::move(partilha_.fila.front());
        partilha_.fila.pop_front();
      }
      try {
        fios_.AntesDeCadaTarefa();
        busca.Caminhar(tarefa.no, tarefa.nivel, false);
      } catch (...) {
        // Workers only get subtrees that cannot stop, so this is a fault of
        // the search: hand it to the main thread rather than end the process.
        std::lock_guard<std::mutex> trava(partilha_.m);
        if (!partilha_.falha) partilha_.falha = std::current_exception();
        partilha_.cancelar = true;
        return;
      }
    }
  }

  const Catalogo& cat_;
  const Preparacao& pp_;
  Partilha& partilha_;
  Fios& fios_;
  std::vector<Busca<kContar>> buscas_;
  std::vector<std::thread> threads_;
};

// Nodes the first look for good combinations may visit: enough to find the
// 1000th best index on most catalogues, little next to a full search. Where
// some levels clash, the look meets dead ends in bound order and finds the
// final threshold within a few thousand nodes, so more only costs; where none
// do, its tree is the best part of the whole search and it needs the budget.
constexpr int kOrcamentoSonda = 20000;
constexpr int kOrcamentoSondaColisoes = 2000;

int OrcamentoSonda(const Preparacao& pp) {
  for (int l = 1; l <= pp.n; ++l) {
    for (int k = 0; k < pp.conta[l]; ++k) {
      if (!pp.colide[static_cast<std::size_t>(pp.primeira[l] + k)].Vazia()) return kOrcamentoSondaColisoes;
    }
  }
  return kOrcamentoSonda;
}

// The best MaxHorarios of all candidates kept anywhere, each once, into `lista`.
template <bool kContar>
void Juntar(const Busca<kContar>& principal, const Trabalhadores<kContar>& trabalhadores, ListaHorarios& lista) {
  std::vector<Candidato> todos(principal.Resultado().Todos());
  for (const Busca<kContar>& b : trabalhadores.Buscas()) {
    todos.insert(todos.end(), b.Resultado().Todos().begin(), b.Resultado().Todos().end());
  }
  std::sort(todos.begin(), todos.end(), Melhor);
  auto mesmo = [](const Candidato& a, const Candidato& b) { return a.escolha == b.escolha; };
  todos.erase(std::unique(todos.begin(), todos.end(), mesmo), todos.end());
  for (int i = 1; i <= MaxHorarios; ++i) {
    lista.Horarios[i].Escolha = todos[static_cast<std::size_t>(i - 1)].escolha;
    lista.Horarios[i].Indice = todos[static_cast<std::size_t>(i - 1)].indice;
  }
}

// The whole search, with its counters added into *estatisticas when kContar
// (also when it stops: the counters then cover what it did until the stop).
template <bool kContar>
void Procurar(const Catalogo& cat, const Preparacao& pp, ListaHorarios& lista, SaidaTexto& consola, int quantos,
              Fios& fios, EstatisticasBusca* estatisticas, Avisos avisos) {
  Partilha partilha;
  Trabalhadores<kContar> equipa(cat, pp, partilha, fios);
  typename Busca<kContar>::Ligacoes ligacoes{lista, consola, avisos == Avisos::Escrever, nullptr, nullptr};
  // The workers start only when there is a subtree to hand over, from the
  // main search's best as they are then: a search whose subtrees near the
  // root are all pruned starts no thread at all.
  const Melhores* melhores = nullptr;
  bool iniciada = false;
  if (quantos > 1) {
    ligacoes.aoEncher = [&](const Melhores& inicio) { melhores = &inicio; };
    ligacoes.entregar = [&](const Tarefa& tarefa) {
      if (!iniciada) {
        iniciada = true;
        equipa.Iniciar(quantos - 1, *melhores);
      }
      return equipa.Entregar(tarefa);
    };
  }
  Busca<kContar> principal(cat, pp, partilha, std::move(ligacoes));
  Sonda<kContar> sonda(pp, OrcamentoSonda(pp));
  auto contar = [&] {
    if constexpr (kContar) {
      EstatisticasBusca e = sonda.Contadores();
      e += principal.Contadores();
      for (const Busca<kContar>& b : equipa.Buscas()) e += b.Contadores();
      e.trabalhadores = 1 + equipa.Buscas().size();
      *estatisticas += e;
    }
  };
  try {
    partilha.limiarGlobal = sonda.Limiar();
    principal.Caminhar(Raiz(pp), 0, false);
    equipa.Terminar();
  } catch (...) {
    if constexpr (kContar) {
      partilha.cancelar = true;
      equipa.Terminar();
      contar();
    }
    throw;
  }
  contar();
  if (partilha.falha) std::rethrow_exception(partilha.falha);
  if (principal.Cheia()) Juntar(principal, equipa, lista);
}

}  // namespace
}  // namespace rapida

void ProcurarHorarios(const Catalogo& cat, ListaHorarios& lista, SaidaTexto& consola, int trabalhadores, Fios& fios,
                      EstatisticasBusca* estatisticas, Avisos avisos) {
  using namespace rapida;
  if (cat.NumDisciplinas <= 0) return;
  auto pp = std::make_unique<Preparacao>();
  Preparar(cat, *pp);
  // More threads than processors only take turns on them: a count above the
  // processors the process may run on is reduced to that number.
  const int processadores = std::max(1, fios.Processadores());
  const int quantos = trabalhadores > 0 ? std::min(trabalhadores, processadores) : processadores;
  if (estatisticas != nullptr) {
    Procurar<true>(cat, *pp, lista, consola, quantos, fios, estatisticas, avisos);
  } else {
    Procurar<false>(cat, *pp, lista, consola, quantos, fios, nullptr, avisos);
  }
}

}  // namespace horarios
