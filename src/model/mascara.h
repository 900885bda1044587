// A set of turmas as bits, by turma table index (1..MaxTurmas): what the
// fast search and the programs that reason over choices of turmas (clashes,
// compatible turmas, what a rule keeps) hold them in.
#pragma once

#include <cstdint>

#include "model/catalogo.h"

namespace horarios {

static_assert(MaxTurmas < 128, "a turma set is two 64-bit words");

struct Mascara {
  uint64_t p[2] = {0, 0};

  void Por(int b) { p[b >> 6] |= uint64_t{1} << (b & 63); }
  bool Tem(int b) const { return ((p[b >> 6] >> (b & 63)) & 1) != 0; }
  bool Vazia() const { return (p[0] | p[1]) == 0; }
  int Conta() const { return __builtin_popcountll(p[0]) + __builtin_popcountll(p[1]); }
  friend Mascara operator&(Mascara a, Mascara b) { return {{a.p[0] & b.p[0], a.p[1] & b.p[1]}}; }
  friend Mascara operator|(Mascara a, Mascara b) { return {{a.p[0] | b.p[0], a.p[1] | b.p[1]}}; }
  Mascara operator~() const { return {{~p[0], ~p[1]}}; }
  Mascara& operator&=(Mascara b) { return *this = *this & b; }
  Mascara& operator|=(Mascara b) { return *this = *this | b; }
  friend bool operator==(Mascara a, Mascara b) { return a.p[0] == b.p[0] && a.p[1] == b.p[1]; }
  friend bool operator<(Mascara a, Mascara b) { return a.p[1] != b.p[1] ? a.p[1] < b.p[1] : a.p[0] < b.p[0]; }

  // Calls f(b) for every member, in increasing order.
  template <typename F>
  void ParaCada(F f) const {
    for (int w = 0; w < 2; ++w) {
      for (uint64_t r = p[w]; r != 0; r &= r - 1) f(w * 64 + __builtin_ctzll(r));
    }
  }
};

}  // namespace horarios
