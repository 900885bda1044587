// A table that remembers a value per set of turmas (or per set packed into
// one word), for the counting and the existence search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/mascara.h"

namespace horarios::ferramentas::explicar {

// Keys of the memo tables: a turma set, or a set packed into one word.
inline bool ChaveVazia(Mascara c) { return c.Vazia(); }
inline bool ChaveVazia(uint64_t c) { return c == 0; }
inline std::size_t Dispersar(Mascara c) {
  uint64_t h = c.p[0] * 0x9E3779B97F4A7C15ull ^ (c.p[1] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 29));
}
inline std::size_t Dispersar(uint64_t c) {
  uint64_t h = c * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// A value per non-empty key, open addressing with linear probes, at most
// three quarters full. It grows up to `maximo` slots (16 MiB for 16-byte
// slots) and then stops taking new keys (lookups still work), so memory
// stays bounded whatever the catalogue: a key not kept is only worked out
// again.
template <typename Chave, typename Valor>
class TabelaMemo {
 public:
  explicit TabelaMemo(std::size_t maximo = std::size_t(1) << 20) : maximo_(maximo) { slots_.resize(1024); }

  const Valor* Procurar(Chave chave) const {
    std::size_t m = slots_.size() - 1;
    for (std::size_t i = Dispersar(chave) & m;; i = (i + 1) & m) {
      const Slot& s = slots_[i];
      if (ChaveVazia(s.chave)) return nullptr;
      if (s.chave == chave) return &s.valor;
    }
  }

  // `chave` must not be empty nor already held.
  void Guardar(Chave chave, Valor valor) {
    if (4 * (usados_ + 1) > 3 * slots_.size()) {
      if (2 * slots_.size() > maximo_) return;
      Crescer();
    }
    Inserir(chave, valor);
  }

  std::size_t Tamanho() const { return usados_; }

 private:
  struct Slot {
    Chave chave{};
    Valor valor{};
  };

  void Inserir(Chave chave, Valor valor) {
    std::size_t m = slots_.size() - 1;
    std::size_t i = Dispersar(chave) & m;
    while (!ChaveVazia(slots_[i].chave)) i = (i + 1) & m;
    slots_[i] = {chave, valor};
    ++usados_;
  }

  void Crescer() {
    std::vector<Slot> velhos(slots_.size() * 2);
    velhos.swap(slots_);
    usados_ = 0;
    for (const Slot& s : velhos) {
      if (!ChaveVazia(s.chave)) Inserir(s.chave, s.valor);
    }
  }

  std::vector<Slot> slots_;
  std::size_t usados_ = 0;
  std::size_t maximo_;
};

}  // namespace horarios::ferramentas::explicar
