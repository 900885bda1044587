// The open nodes of the best-first look: a priority queue whose top is the
// first under a strict order `Antes` (Antes(a, b): a comes after b) that
// agrees with each node's integer bound `limite` (a lower bound always comes
// after), kept in two tiers split by that bound. The hot ones, at or above
// the line, are a four-way heap (half the depth of a binary one); the cold
// ones, below it, wait unordered. Every cold one comes after every hot one,
// so the heap's top is the first of all. Most open nodes of the look wait far
// below the top and many never come up: the heap stays small, and when it
// empties the best cold ones come up into it. Since Antes orders every two
// nodes, the order of takes is that of any priority queue under it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace horarios::rapida {

template <class T, bool (*Antes)(const T&, const T&)>
class Abertos {
 public:
  // The heap splits past `maxQuentes` hot ones, keeping the best `aquecer`
  // (and their ties); that many come up when it empties (1 <= aquecer <= maxQuentes).
  explicit Abertos(std::size_t maxQuentes = 4096, std::size_t aquecer = 1024)
      : kMaxQuentes(maxQuentes), kAquecer(aquecer), maxQuentes_(maxQuentes) {}

  bool Vazio() const { return quentes_.empty(); }  // never a cold one without a hot one
  std::size_t Tamanho() const { return quentes_.size() + frios_.size(); }
  const T& Topo() const { return quentes_.front(); }  // when not Vazio()

  void Por(const T& a) {
    if (a.limite < fronteira_) {
      frios_.push_back(a);
      return;
    }
    quentes_.push_back(a);
    Subir();
    if (quentes_.size() > maxQuentes_) Arrefecer();
  }

  void TirarTopo() {
    const T x = quentes_.back();
    quentes_.pop_back();
    if (!quentes_.empty()) Descer(0, x);
    if (quentes_.empty() && !frios_.empty()) Aquecer();
  }

 private:
  void Subir() {
    std::size_t i = quentes_.size() - 1;
    const T x = quentes_[i];
    while (i > 0) {
      const std::size_t pai = (i - 1) / 4;
      if (!Antes(quentes_[pai], x)) break;
      quentes_[i] = quentes_[pai];
      i = pai;
    }
    quentes_[i] = x;
  }
  // Puts x in place i of the heap and down to where it belongs.
  void Descer(std::size_t i, const T x) {
    const std::size_t n = quentes_.size();
    for (;;) {
      const std::size_t primeiro = 4 * i + 1;
      if (primeiro >= n) break;
      std::size_t m = primeiro;
      const std::size_t fim = std::min(primeiro + 4, n);
      for (std::size_t j = primeiro + 1; j < fim; ++j) {
        if (Antes(quentes_[m], quentes_[j])) m = j;
      }
      if (!Antes(x, quentes_[m])) break;
      quentes_[i] = quentes_[m];
      i = m;
    }
    quentes_[i] = x;
  }
  void Arrumar() {
    for (std::size_t i = quentes_.size() / 4 + 1; i-- > 0;) {
      if (i < quentes_.size()) Descer(i, quentes_[i]);
    }
  }
  // The bound of the k-th best of v (1 <= k <= v.size()); reorders v.
  static int32_t Kesimo(std::vector<T>& v, std::size_t k) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k - 1), v.end(),
                     [](const T& a, const T& b) { return a.limite > b.limite; });
    return v[k - 1].limite;
  }
  // Moves the nodes of `de` at or above the line to the heap, leaving the
  // others in `de` (in place: the cold tier may be most of the look's memory).
  void Repartir(std::vector<T>& de) {
    const auto meio = std::partition(de.begin(), de.end(), [this](const T& a) { return a.limite < fronteira_; });
    quentes_.insert(quentes_.end(), meio, de.end());
    de.erase(meio, de.end());
    Arrumar();
  }
  // Too many hot ones: the bound of the kAquecer-th best becomes the line
  // (where they all tie down to the line, the heap may grow twice as large first).
  void Arrefecer() {
    const int32_t linha = Kesimo(quentes_, kAquecer);
    if (linha > fronteira_) {
      fronteira_ = linha;
      std::vector<T> todos;
      todos.swap(quentes_);
      Repartir(todos);
      frios_.insert(frios_.end(), todos.begin(), todos.end());
    } else {
      Arrumar();
    }
    maxQuentes_ = std::max(kMaxQuentes, 2 * quentes_.size());
  }
  // No hot one left: the best kAquecer cold ones (and their ties) come up.
  void Aquecer() {
    fronteira_ = Kesimo(frios_, std::min(kAquecer, frios_.size()));
    Repartir(frios_);
  }

  const std::size_t kMaxQuentes, kAquecer;
  std::size_t maxQuentes_;
  int32_t fronteira_ = std::numeric_limits<int32_t>::min();
  std::vector<T> quentes_;
  std::vector<T> frios_;
};

}  // namespace horarios::rapida
