// A seeded generator for tests that draw their cases: splitmix64, tiny and
// fully defined, so a seed gives the same cases on every platform and library
// (unlike the standard distributions).
#pragma once

#include <cstdint>

namespace horarios::teste {

class Aleatorio {
 public:
  explicit Aleatorio(uint64_t semente) : estado_(semente) {}
  uint64_t Proximo() {
    uint64_t z = (estado_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [lo, hi], uniform enough for drawing cases (lo <= hi).
  int Entre(int lo, int hi) { return lo + static_cast<int>(Proximo() % static_cast<uint64_t>(hi - lo + 1)); }
  // True once in `em` draws, on average.
  bool Vez(int em) { return Entre(1, em) == 1; }

 private:
  uint64_t estado_;
};

}  // namespace horarios::teste
