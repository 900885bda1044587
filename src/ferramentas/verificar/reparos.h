// Going on past an erro: the catalogue read again with the bytes of each
// erro's token replaced by a number of the same length (so every later line
// and column stays where it is), as the user most likely meant it, or as a
// stand-in when that cannot be told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ferramentas/verificar/entrada.h"

namespace horarios::ferramentas::verificar {

struct Reparo {
  uint64_t byte = 0;   // where the bytes replaced start
  std::string bytes;   // what stands there instead, as many bytes
  // The value put there is a guess (a stand-in), not what the text meant:
  // what depends on it cannot be trusted.
  bool palpite = false;
  // Whether `byte` (of a token) lies inside the bytes replaced.
  bool Cobre(int64_t b) const {
    return b >= 0 && static_cast<uint64_t>(b) >= byte && static_cast<uint64_t>(b) < byte + bytes.size();
  }
};

// `base` with `reparos` laid over it (both must outlive it).
class EntradaReparada final : public Entrada {
 public:
  EntradaReparada(Entrada& base, const std::vector<Reparo>& reparos) : base_(base), reparos_(reparos) {}
  long LerEm(uint64_t deslocamento, char* destino, std::size_t n, int* erro) override;

 private:
  Entrada& base_;
  const std::vector<Reparo>& reparos_;
};

// `n` bytes of a token that reads as `valor` (0 or more): the digits with
// zeros before them, which change nothing ("007" for 7 in three bytes). Its
// shortest form when `n` is too short for it.
std::string NumeroComLargura(int64_t valor, std::size_t n);

}  // namespace horarios::ferramentas::verificar
