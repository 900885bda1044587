/*
 * Lays replacement bytes over what another Entrada reads, and writes numbers to a given width to
 * fill them.
 */
#include "ferramentas/verificar/reparos.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace horarios::ferramentas::verificar {

long EntradaReparada::LerEm(uint64_t deslocamento, char* destino, std::size_t n, int* erro) {
  const long k = base_.LerEm(deslocamento, destino, n, erro);
  if (k <= 0) return k;
  const uint64_t fim = deslocamento + static_cast<uint64_t>(k);
  for (const Reparo& r : reparos_) {
    // The part of the repair inside this block: for a four-byte repair at 10 and a block from 12,
    // its last two bytes go to the block's start.
    const uint64_t de = std::max(r.byte, deslocamento), ate = std::min<uint64_t>(r.byte + r.bytes.size(), fim);
    if (de < ate) std::memcpy(destino + (de - deslocamento), r.bytes.data() + (de - r.byte), ate - de);
  }
  return k;
}

std::string NumeroComLargura(int64_t valor, std::size_t n) {
  const std::string digitos = fmt::format("{}", valor);
  if (digitos.size() >= n) return digitos;
  return fmt::format("{}{}", std::string(n - digitos.size(), '0'), digitos);
}

}  // namespace horarios::ferramentas::verificar
