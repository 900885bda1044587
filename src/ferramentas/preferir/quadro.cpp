/*
 * Builds, for each turma of a catalogue, the minutes its lessons cover on each day and the figures
 * drawn from them. MontarQuadro has the grid lay out one turma at a time, marks the blocks in
 * MinutosDia bit sets, and only then counts them. The sets work word by word, 64 minutes to a
 * word, with Bits as the mask for a part of one.
 */
#include "ferramentas/preferir/quadro.h"

#include <algorithm>
#include <memory>

#include "ferramentas/grelha/semana.h"

namespace horarios::ferramentas::preferir {

namespace {

// The bits [a, b) of one word, 0 <= a < b <= 64.
uint64_t Bits(int a, int b) {
  // Shifting by 64 is undefined, hence the separate case. Bits(2, 5) is 31 without its low 3, that
  // is 28: bits 2, 3 and 4.
  const uint64_t alto = b == 64 ? ~uint64_t{0} : (uint64_t{1} << b) - 1;
  return alto & ~((uint64_t{1} << a) - 1);
}

}  // namespace

void MinutosDia::Cobrir(int32_t inicio, int32_t fim) {
  // Taking fim - 1 keeps an end on a word boundary out of the next word: 128 stops at word 1. For
  // [60, 130) the parts are 60 to 64, 0 to 64 and 0 to 2.
  for (int32_t w = inicio >> 6; w <= (fim - 1) >> 6; ++w) {
    const int a = std::max(inicio - w * 64, 0), b = std::min(fim - w * 64, 64);
    p[w] |= Bits(a, b);
  }
}

int MinutosDia::ContarEntre(int32_t inicio, int32_t fim) const {
  int n = 0;
  // An empty or reversed range counts 0.
  for (int32_t w = inicio >> 6; inicio < fim && w <= (fim - 1) >> 6; ++w) {
    const int a = std::max(inicio - w * 64, 0), b = std::min(fim - w * 64, 64);
    n += std::popcount(p[w] & Bits(a, b));
  }
  return n;
}

int32_t MinutosDia::Proximo(int32_t m, bool coberto) const {
  while (m < kMinutosDia) {
    const int w = m >> 6;
    uint64_t x = p[w];
    if (!coberto) x = ~x;
    x &= ~((uint64_t{1} << (m & 63)) - 1);
    // The last word has bits past minute 1439, which look free once inverted; the minimum keeps
    // them from being returned.
    if (x != 0) return std::min<int32_t>(w * 64 + std::countr_zero(x), kMinutosDia);
    m = (w + 1) * 64;
  }
  return kMinutosDia;
}

Quadro MontarQuadro(const Catalogo& cat) {
  Quadro q;
  q.minutos.resize(MaxTurmas + 1);
  // Each turma on its own, as the only discipline of a copy of the catalogue:
  // the grid's week of that copy holds exactly the turma's drawn lessons.
  auto so = std::make_unique<Catalogo>(cat);
  // With one discipline of one turma, pointing PrimeiraTurma at t is all it takes to switch
  // turmas, and choice 1 stays right.
  so->NumDisciplinas = 1;
  so->Disciplinas[1].NumTurmas = 1;
  Horario h;
  h.Escolha[1] = 1;
  for (int l = 1; l <= cat.NumDisciplinas; ++l) {
    for (int k = 1; k <= cat.TurmasDe(l); ++k) {
      const int t = cat.TurmaEscolhida(l, k);
      so->Disciplinas[1].PrimeiraTurma = static_cast<int16_t>(t);
      for (const grelha::Bloco& b : grelha::MontarSemana(*so, h).blocos) {
        q.minutos[t][b.dia].Cobrir(b.inicio, b.fim);
        Extremos& e = q.extremos[t][b.dia];
        e.primeira = static_cast<int16_t>(std::min<int32_t>(e.primeira, b.inicio));
        e.ultima = static_cast<int16_t>(std::max<int32_t>(e.ultima, b.fim));
        q.dias[t] = static_cast<uint8_t>(q.dias[t] | (1u << b.dia));
      }
      for (int d = 1; d <= NumDias; ++d) {
        // Counted from the finished set, so minutes shared by overlapping blocks count once.
        q.cobertoDia[t][d] = static_cast<int16_t>(q.minutos[t][d].Contar());
        q.coberto[t] += q.cobertoDia[t][d];
      }
    }
  }
  return q;
}

}  // namespace horarios::ferramentas::preferir
