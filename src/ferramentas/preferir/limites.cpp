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
    a.possiveis |= q.dias[t];
    for (int d = 1; d <= NumDias; ++d) a.maiorCoberto[d] = std::max(a.maiorCoberto[d], q.cobertoDia[t][d]);
    a.maiorCobertoTotal = std::max(a.maiorCobertoTotal, q.coberto[t]);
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
int32_t Limites::DiasLivres(const Criterio& c, uint8_t usados, uint8_t forcados, int l) {
  const unsigned candidatos = static_cast<unsigned>(c.dias & ~usados & ~forcados & 0xFE) >> 1;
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

void Limites::Combinar(const Parcial& p, Mascara possiveis, int l) {
  base_.extremos = p.extremos;
  uint8_t forcados = 0;
  for (int d = 1; d <= NumDias; ++d) base_.coberto[d] = p.cobertoDia[d];
  base_.cobertoSemana = p.coberto;
  base_.aditivo = Valores{};
  base_.niveisTurma = {};
  base_.minutos = &p.minutos;
  base_.certosFeitos = false;
  for (int l2 = l + 1; l2 <= pp_.n; ++l2) {
    const Agregado& a = De(l2, possiveis & nivel_[l2]);
    vistos_[l2] = &a;
    for (int d = 1; d <= NumDias; ++d) {
      base_.extremos[d].primeira = std::min(base_.extremos[d].primeira, a.extremos[d].primeira);
      base_.extremos[d].ultima = std::max(base_.extremos[d].ultima, a.extremos[d].ultima);
      base_.coberto[d] += a.maiorCoberto[d];
    }
    forcados |= a.forcados;
    base_.cobertoSemana += a.maiorCobertoTotal;
    for (int c = 0; c < m_.Quantos(); ++c) {
      if (m_[c].tipo == TipoCriterio::Turma) {
        base_.aditivo[c] = std::max(base_.aditivo[c], a.aditivo[c]);
        base_.niveisTurma[c] += a.aditivo[c];
      } else {
        base_.aditivo[c] += a.aditivo[c];
      }
    }
  }
  base_.usadosEscolhidos = p.usados;
  base_.forcados = forcados;
  base_.usados = static_cast<uint8_t>(p.usados | forcados);
  base_.soma = p.soma;
  base_.feitos = 0;
  base_.formados = 0;
  base_.possiveis = possiveis;
  base_.l = l;
}

int32_t Limites::Limite(int c) {
  if (base_.formados & (1u << c)) return base_.limite[c];
  const Criterio& k = m_[c];
  const std::array<Extremos, NumDias + 1>& e = base_.extremos;
  int32_t v = 0;
  switch (k.tipo) {
    case TipoCriterio::DiasLivres:
      v = DiasLivres(k, base_.usadosEscolhidos, base_.forcados, base_.l);
      break;
    case TipoCriterio::Entrada:
      // A day whose first start is bounded below 24:00 is a lesson day for sure.
      for (int d = 1; d <= NumDias; ++d) v += std::max(0, k.hora - e[d].primeira);
      break;
    case TipoCriterio::Saida:
      for (int d = 1; d <= NumDias; ++d) v += std::max(0, e[d].ultima - k.hora);
      break;
    case TipoCriterio::Buracos: {
      int32_t spans = 0;
      for (int d = 1; d <= NumDias; ++d) {
        const int32_t span = std::max(0, e[d].ultima - e[d].primeira);
        spans += span;
        base_.buracos[d] = std::max(0, span - base_.coberto[d]);
        v += base_.buracos[d];
      }
      base_.buracosPorDias = v;
      base_.buracosSemana = spans - base_.cobertoSemana;
      v = std::max(v, base_.buracosSemana);
      break;
    }
    case TipoCriterio::Almoco:
    case TipoCriterio::Seguidas:
      PorDia(c);
      for (int d = 1; d <= NumDias; ++d) v += base_.noDia[c][d];
      break;
    case TipoCriterio::Evitar:
      v = base_.soma[c] + base_.aditivo[c];
      break;
    case TipoCriterio::Turma:
      v = std::max(base_.soma[c], base_.aditivo[c]);
      break;
  }
  base_.limite[c] = v;
  base_.formados |= 1u << c;
  return v;
}

void Limites::Calcular(const Parcial& p, Mascara possiveis, int l, Valores* melhor) {
  Combinar(p, possiveis, l);
  for (int c = 0; c < m_.Quantos(); ++c) (*melhor)[c] = Limite(c);
}

bool Limites::Apertavel(int c) const {
  switch (m_[c].tipo) {
    case TipoCriterio::Entrada:
    case TipoCriterio::Saida:
    case TipoCriterio::Buracos:
    case TipoCriterio::Almoco:
    case TipoCriterio::Seguidas:
      return true;
    default:
      return false;
  }
}

// What turma t of level l2 adds to criterion c's bound of the last Calcular:
// the bound with t's lessons among those fixed, less the bound. The extremes
// and the minutes fixed already hold what all of l2's turmas share, which
// t's own lessons contain, so that adding t is adding only what it has more.
void Limites::Certos() {
  if (base_.certosFeitos) return;
  base_.certos = *base_.minutos;
  for (int l2 = base_.l + 1; l2 <= pp_.n; ++l2) {
    const Agregado& a = *vistos_[l2];
    for (int d = 1; d <= NumDias; ++d) {
      if (a.forcados & (1u << d)) base_.certos[d] |= a.certos[d];
    }
  }
  base_.certosFeitos = true;
}

void Limites::PorDia(int c) {
  if (base_.feitos & (1u << c)) return;
  Certos();
  for (int d = 1; d <= NumDias; ++d) {
    base_.noDia[c][d] = (base_.usados & (1u << d)) ? m_.NoDia(c, base_.certos[d]) : 0;
  }
  base_.feitos |= 1u << c;
}

int32_t Limites::Acrescimo(int c, int t) {
  const Quadro& q = m_.quadro();
  const Criterio& k = m_[c];
  if (k.tipo == TipoCriterio::Almoco || k.tipo == TipoCriterio::Seguidas) PorDia(c);
  const uint8_t dias = q.dias[t];
  int32_t v = 0;
  for (int d = 1; d <= NumDias; ++d) {
    if ((dias & (1u << d)) == 0) continue;
    const Extremos& e = base_.extremos[d];
    const Extremos& x = q.extremos[t][d];
    const int32_t primeira = std::min(e.primeira, x.primeira), ultima = std::max(e.ultima, x.ultima);
    switch (k.tipo) {
      case TipoCriterio::Entrada:
        v += std::max(0, k.hora - primeira) - std::max(0, k.hora - e.primeira);
        break;
      case TipoCriterio::Saida:
        v += std::max(0, ultima - k.hora) - std::max(0, e.ultima - k.hora);
        break;
      case TipoCriterio::Buracos:
        break;  // by BuracosCom
      case TipoCriterio::Almoco:
      case TipoCriterio::Seguidas: {
        // A day not used for sure counted nothing (its minutes fixed are none).
        v += m_.NoDia(c, base_.certos[d], &q.minutos[t][d]) - base_.noDia[c][d];
        break;
      }
      default:
        break;
    }
  }
  return v;
}

// Both buracos bounds with turma t of level l2 among the choices: its
// lessons widen the days' spans, and the level's minutes are t's.
int32_t Limites::BuracosCom(int l2, int t) {
  const Quadro& q = m_.quadro();
  const Agregado& a = *vistos_[l2];
  int32_t porDias = base_.buracosPorDias, semana = base_.buracosSemana;
  semana += a.maiorCobertoTotal - q.coberto[t];
  const uint8_t dias = q.dias[t];
  const uint8_t tocados = static_cast<uint8_t>(dias | a.possiveis);
  for (int d = 1; d <= NumDias; ++d) {
    if ((tocados & (1u << d)) == 0) continue;
    const Extremos& e = base_.extremos[d];
    int32_t span = std::max(0, e.ultima - e.primeira);
    if (dias & (1u << d)) {
      const Extremos& x = q.extremos[t][d];
      const int32_t novo = std::max(0, std::max(e.ultima, x.ultima) - std::min(e.primeira, x.primeira));
      semana += novo - span;
      span = novo;
    }
    const int32_t coberto = base_.coberto[d] - a.maiorCoberto[d] + q.cobertoDia[t][d];
    porDias += std::max(0, span - coberto) - base_.buracos[d];
  }
  return std::max(porDias, semana);
}

int32_t Limites::ComTurma(int c, int32_t limite, int l2, int t) {
  switch (m_[c].tipo) {
    case TipoCriterio::Buracos:
      Limite(c);  // forms the parts BuracosCom starts from
      return std::max(limite, BuracosCom(l2, t));
    case TipoCriterio::Evitar:
      // The level's part was its least.
      return limite + m_.Aditivo(c, t) - vistos_[l2]->aditivo[c];
    case TipoCriterio::Turma:
      // 1 when t is one, or the choices or another level may hold one.
      if (m_.Aditivo(c, t) != 0 || base_.soma[c] != 0) return limite;
      return base_.niveisTurma[c] - vistos_[l2]->aditivo[c] > 0 ? limite : 0;
    default:
      return limite + Acrescimo(c, t);
  }
}

int32_t Limites::Apertar(int c, int32_t limite, int32_t bastam) {
  int32_t maior = 0;  // the largest least increase so far
  auto nivel = [&](int l2) {
    int32_t menor = std::numeric_limits<int32_t>::max();
    const Mascara turmas = base_.possiveis & nivel_[l2];
    // A level that cannot raise the largest increase stops at its first turma under it.
    for (int w = 0; w < 2 && menor > maior; ++w) {
      for (uint64_t r = turmas.p[w]; r != 0 && menor > maior; r &= r - 1) {
        menor = std::min(menor, ComTurma(c, limite, l2, w * 64 + std::countr_zero(r)) - limite);
      }
    }
    if (menor > maior) {
      maior = menor;
      return true;
    }
    return false;
  };
  auto valor = [&] { return limite + maior; };
  // The level that raised it most last time mostly does again: first.
  const int primeiro = pistaNivel_[c];
  if (primeiro > base_.l && primeiro <= pp_.n) nivel(primeiro);
  for (int l2 = base_.l + 1; l2 <= pp_.n && valor() < bastam; ++l2) {
    if (l2 != primeiro && nivel(l2)) pistaNivel_[c] = l2;
  }
  return std::max(limite, valor());
}

}  // namespace horarios::ferramentas::preferir
