#include "ferramentas/preferir/limites.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace horarios::ferramentas::preferir {

// The aggregates of partial sets of a level's turmas formed lately, per level
// and keyed by the set: sibling nodes mostly leave a level the same turmas.
struct Limites::Memoria {
  static constexpr int kBits = 6;
  struct Entrada {
    Mascara turmas;
    bool cheia = false;
    Agregado ag;
  };
  std::vector<std::array<Entrada, 1u << kBits>> niveis;
};

Limites::Limites(const rapida::Preparacao& pp, const Medidas& m, Mascara comVagas)
    : pp_(pp), m_(m), inteiros_(MaxDisciplinas + 2), memoria_(std::make_unique<Memoria>()) {
  memoria_->niveis.resize(MaxDisciplinas + 2);
  for (int l = 1; l <= pp.n; ++l) {
    nivel_[l] = pp.nivel[l] & comVagas;
    if (!nivel_[l].Vazia()) inteiros_[l] = Agregar(nivel_[l]);
  }
}

Limites::~Limites() = default;

Agregado Limites::Agregar(Mascara turmas) const {
  const Quadro& q = m_.quadro();
  Agregado a;
  for (int d = 1; d <= NumDias; ++d) a.extremos[d] = {0, kMinutosDia};
  a.forcados = 0xFE;
  for (int c = 0; c < m_.Quantos(); ++c) {
    a.aditivo[c] = m_[c].tipo == TipoCriterio::Evitar ? std::numeric_limits<int32_t>::max() : 0;
  }
  if (m_.ComMinutos()) {
    for (int d = 1; d <= NumDias; ++d) a.certos[d].p.fill(~uint64_t{0});
  }
  turmas.ParaCada([&](int t) {
    for (int d = 1; d <= NumDias; ++d) {
      a.extremos[d].primeira = std::max(a.extremos[d].primeira, q.extremos[t][d].primeira);
      a.extremos[d].ultima = std::min(a.extremos[d].ultima, q.extremos[t][d].ultima);
    }
    a.forcados &= q.dias[t];
    const int padrao = q.dias[t] >> 1;
    a.padroes[padrao >> 6] |= uint64_t{1} << (padrao & 63);
    a.maiorCoberto = std::max(a.maiorCoberto, q.coberto[t]);
    for (int c = 0; c < m_.Quantos(); ++c) {
      const int32_t v = m_.Aditivo(c, t);
      a.aditivo[c] = m_[c].tipo == TipoCriterio::Evitar ? std::min(a.aditivo[c], v) : std::max(a.aditivo[c], v);
    }
    if (m_.ComMinutos()) {
      for (int d = 1; d <= NumDias; ++d) a.certos[d] &= q.minutos[t][d];
    }
  });
  return a;
}

const Agregado& Limites::De(int nivel, Mascara turmas) {
  if (turmas == nivel_[nivel]) return inteiros_[nivel];
  const uint64_t h = (turmas.p[0] ^ (turmas.p[1] * 0x9E3779B97F4A7C15ULL)) * 0xD6E8FEB86659FD93ULL;
  Memoria::Entrada& e = memoria_->niveis[nivel][h >> (64 - Memoria::kBits)];
  if (!e.cheia || !(e.turmas == turmas)) {
    e.ag = Agregar(turmas);
    e.turmas = turmas;
    e.cheia = true;
  }
  return e.ag;
}

// The most days of c.dias left free: those neither chosen nor forced, less
// the fewest of them any choice of one day set per later level covers (found
// exactly over the sets of those days reachable level after level).
int32_t Limites::DiasLivres(const Criterio& c, const Parcial& p, uint8_t forcados, Mascara possiveis, int l) {
  (void)possiveis;
  const unsigned candidatos = static_cast<unsigned>(c.dias & ~p.usados & ~forcados & 0xFE) >> 1;
  if (candidatos == 0) return 0;
  // Reachable unions of the candidates' days, as a set of 7-bit masks.
  std::array<uint64_t, 2> alcance{1, 0};
  for (int l2 = l + 1; l2 <= pp_.n; ++l2) {
    const Agregado& a = *vistos_[l2];
    std::array<uint64_t, 2> deste{0, 0};
    bool algumLivre = false;
    unsigned mascaras[128];
    int quantas = 0;
    for (int w = 0; w < 2 && !algumLivre; ++w) {
      for (uint64_t r = a.padroes[w]; r != 0; r &= r - 1) {
        const unsigned m = static_cast<unsigned>(w * 64 + std::countr_zero(r)) & candidatos;
        if (m == 0) {
          algumLivre = true;
          break;
        }
        if ((deste[m >> 6] >> (m & 63) & 1) == 0) {
          deste[m >> 6] |= uint64_t{1} << (m & 63);
          mascaras[quantas++] = m;
        }
      }
    }
    if (algumLivre) continue;  // this level can keep off every candidate day
    std::array<uint64_t, 2> novo{0, 0};
    for (int w = 0; w < 2; ++w) {
      for (uint64_t r = alcance[w]; r != 0; r &= r - 1) {
        const unsigned u = static_cast<unsigned>(w * 64 + std::countr_zero(r));
        for (int i = 0; i < quantas; ++i) {
          const unsigned v = u | mascaras[i];
          novo[v >> 6] |= uint64_t{1} << (v & 63);
        }
      }
    }
    alcance = novo;
  }
  int menor = NumDias;
  for (int w = 0; w < 2; ++w) {
    for (uint64_t r = alcance[w]; r != 0; r &= r - 1) {
      menor = std::min(menor, std::popcount(static_cast<unsigned>(w * 64 + std::countr_zero(r))));
    }
  }
  return std::popcount(candidatos) - menor;
}

void Limites::Calcular(const Parcial& p, Mascara possiveis, int l, Valores* melhor) {
  std::array<Extremos, NumDias + 1> e = p.extremos;
  uint8_t forcados = 0;
  int32_t coberto = p.coberto;
  Valores aditivo{};
  std::array<MinutosDia, NumDias + 1> certos;
  if (m_.ComMinutos()) certos = p.minutos;
  for (int l2 = l + 1; l2 <= pp_.n; ++l2) {
    const Agregado& a = De(l2, possiveis & nivel_[l2]);
    vistos_[l2] = &a;
    for (int d = 1; d <= NumDias; ++d) {
      e[d].primeira = std::min(e[d].primeira, a.extremos[d].primeira);
      e[d].ultima = std::max(e[d].ultima, a.extremos[d].ultima);
    }
    forcados |= a.forcados;
    coberto += a.maiorCoberto;
    for (int c = 0; c < m_.Quantos(); ++c) {
      aditivo[c] = m_[c].tipo == TipoCriterio::Turma ? std::max(aditivo[c], a.aditivo[c]) : aditivo[c] + a.aditivo[c];
    }
    if (m_.ComMinutos()) {
      for (int d = 1; d <= NumDias; ++d) {
        if (a.forcados & (1u << d)) certos[d] |= a.certos[d];
      }
    }
  }
  const uint8_t usados = static_cast<uint8_t>(p.usados | forcados);
  for (int c = 0; c < m_.Quantos(); ++c) {
    const Criterio& k = m_[c];
    int32_t v = 0;
    switch (k.tipo) {
      case TipoCriterio::DiasLivres:
        v = DiasLivres(k, p, forcados, possiveis, l);
        break;
      case TipoCriterio::Entrada:
        // A day whose first start is bounded below 24:00 is a lesson day for sure.
        for (int d = 1; d <= NumDias; ++d) v += std::max(0, k.hora - e[d].primeira);
        break;
      case TipoCriterio::Saida:
        for (int d = 1; d <= NumDias; ++d) v += std::max(0, e[d].ultima - k.hora);
        break;
      case TipoCriterio::Buracos:
        for (int d = 1; d <= NumDias; ++d) v += std::max(0, e[d].ultima - e[d].primeira);
        v = std::max(0, v - coberto);
        break;
      case TipoCriterio::Almoco:
        for (int d = 1; d <= NumDias; ++d) {
          if (usados & (1u << d)) v += m_.NoDia(c, certos[d]);
        }
        break;
      case TipoCriterio::Seguidas:
        for (int d = 1; d <= NumDias; ++d) {
          if (usados & (1u << d)) v += m_.NoDia(c, certos[d]);
        }
        break;
      case TipoCriterio::Evitar:
        v = p.soma[c] + aditivo[c];
        break;
      case TipoCriterio::Turma:
        v = std::max(p.soma[c], aditivo[c]);
        break;
    }
    (*melhor)[c] = v;
  }
}

}  // namespace horarios::ferramentas::preferir
