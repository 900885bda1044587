// What the criteria see of each turma: the lessons the grid draws (days
// 1..7, within 00:00-24:00, of positive length), day by day, as minute sets
// and as the few numbers the criteria and their bounds are made of.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "model/catalogo.h"

namespace horarios::ferramentas::preferir {

inline constexpr int kPalavrasDia = (kMinutosDia + 63) / 64;  // 23

// The minutes of one day covered by lessons: bit m for the minute [m, m+1).
struct MinutosDia {
  std::array<uint64_t, kPalavrasDia> p{};

  // Covers [inicio, fim), 0 <= inicio < fim <= 1440.
  void Cobrir(int32_t inicio, int32_t fim);
  bool Tem(int32_t m) const { return ((p[m >> 6] >> (m & 63)) & 1) != 0; }
  int Contar() const {
    int n = 0;
    for (uint64_t w : p) n += std::popcount(w);
    return n;
  }
  // The covered minutes of [inicio, fim).
  int ContarEntre(int32_t inicio, int32_t fim) const;
  MinutosDia& operator|=(const MinutosDia& o) {
    for (int i = 0; i < kPalavrasDia; ++i) p[i] |= o.p[i];
    return *this;
  }
  MinutosDia& operator&=(const MinutosDia& o) {
    for (int i = 0; i < kPalavrasDia; ++i) p[i] &= o.p[i];
    return *this;
  }
  friend bool operator==(const MinutosDia&, const MinutosDia&) = default;

  // The next covered (or, with `coberto` false, free) minute from m on, or
  // 1440 when there is none.
  int32_t Proximo(int32_t m, bool coberto) const;
};

// A lesson day's figures: first start, last end (kMinutosDia and 0 on a day
// without lessons, so that a minimum and a maximum form a union's).
struct Extremos {
  int16_t primeira = kMinutosDia;
  int16_t ultima = 0;
};

struct Quadro {
  std::array<uint8_t, MaxTurmas + 1> dias{};  // bit d: the turma draws a lesson on day d
  std::array<std::array<Extremos, NumDias + 1>, MaxTurmas + 1> extremos{};
  std::array<std::array<int16_t, NumDias + 1>, MaxTurmas + 1> cobertoDia{};  // minutes covered each day
  std::array<int32_t, MaxTurmas + 1> coberto{};  // minutes covered, every day together
  std::vector<std::array<MinutosDia, NumDias + 1>> minutos;  // per turma (MaxTurmas + 1) and day
};

// The table for every turma of every discipline of `cat`, the lessons chosen
// by the grid's own rule. Cannot fail.
Quadro MontarQuadro(const Catalogo& cat);

}  // namespace horarios::ferramentas::preferir
