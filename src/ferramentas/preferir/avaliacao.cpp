/*
 * Measures how a timetable, whole or partly chosen, fares on each criterion. Medidas works out
 * beforehand what each turma adds to the Evitar and Turma criteria; Juntar extends a Parcial by
 * one turma, and ValoresDe reads the values from it. ValoresCom gives what Juntar followed by
 * ValoresDe would, without building the child, so a change to one of the three must be matched in
 * the others. Almoco and Seguidas need the covered minutes, scanned as runs of bits in 64-bit
 * words; the remaining kinds need just the days' ends and totals.
 */
#include "ferramentas/preferir/avaliacao.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace horarios::ferramentas::preferir {

namespace {

// The criteria formed from the days' first starts and last ends alone.
int32_t DosExtremos(const Criterio& c, uint8_t usados, const std::array<Extremos, NumDias + 1>& e,
                    int32_t coberto) {
  int32_t v = 0;
  switch (c.tipo) {
    case TipoCriterio::DiasLivres:
      // The mask keeps bits 1 to 7, as bit 0 is no day. With days 1 to 5 wanted (0x3E) and lessons
      // on 1 and 3 (0x0A), 0x34 is left: 3 free days.
      return std::popcount(static_cast<unsigned>(c.dias & ~usados & 0xFE));
    case TipoCriterio::Entrada:
      for (int d = 1; d <= NumDias; ++d) {
        // Minutes before the wanted hour; a later start does not make up for an early one. With
        // hora 540, starts at 480 and 600 add 60 and 0.
        if (usados & (1u << d)) v += std::max(0, c.hora - e[d].primeira);
      }
      return v;
    case TipoCriterio::Saida:
      for (int d = 1; d <= NumDias; ++d) {
        if (usados & (1u << d)) v += std::max(0, e[d].ultima - c.hora);
      }
      return v;
    case TipoCriterio::Buracos:
      for (int d = 1; d <= NumDias; ++d) {
        if (usados & (1u << d)) v += e[d].ultima - e[d].primeira;
      }
      // Gaps are the days' spans less the minutes covered. Lessons at 480-600 and 660-720 span 240
      // and cover 180, which leaves 60. This holds because chosen turmas do not overlap; otherwise
      // shared minutes would be subtracted twice.
      return v - coberto;
    default:
      return 0;
  }
}

bool Somado(TipoCriterio tipo) { return tipo == TipoCriterio::Evitar || tipo == TipoCriterio::Turma; }
bool PorMinutos(TipoCriterio tipo) { return tipo == TipoCriterio::Almoco || tipo == TipoCriterio::Seguidas; }

// Calls f(inicio, fim) for every run of set bits of words primeira..ultima
// of bits(w) (bit m of word m / 64 for minute m), in order; runs that cross
// words come whole.
template <typename B, typename F>
void CadaCorrida(int primeira, int ultima, B bits, F f) {
  // The start of the open run, or -1; it lives across words, so bits 60 to 69 open at 60 in the
  // first word and close in the second as f(60, 70).
  int32_t inicio = -1;
  for (int w = primeira; w <= ultima; ++w) {
    const uint64_t x = bits(w);
    // Words all clear or all set hold no edge inside, so they can just close or open a run at
    // their start.
    if (x == 0 || x == ~uint64_t{0}) {
      if (x == 0 && inicio >= 0) {
        f(inicio, w * 64);
        inicio = -1;
      } else if (x != 0 && inicio < 0) {
        inicio = w * 64;
      }
      continue;
    }
    int pos = 0;
    while (pos < 64) {
      // The shift brings zeros in at the top, so a run of ones counted in y cannot take pos past
      // 64.
      const uint64_t y = x >> pos;
      if (y & 1) {
        if (inicio < 0) inicio = w * 64 + pos;
        pos += std::countr_one(y);
      } else {
        if (inicio >= 0) {
          f(inicio, w * 64 + pos);
          inicio = -1;
        }
        if (y == 0) break;
        pos += std::countr_zero(y);
      }
    }
  }
  // A run still open reaches the end of the last word.
  if (inicio >= 0) f(inicio, (ultima + 1) * 64);
}

// MaiorLivre of a | b (b may be null).
int32_t MaiorLivreDe(const MinutosDia& a, const MinutosDia* b, int32_t inicio, int32_t fim) {
  // `fim` is exclusive, hence the - 1: a window that ends on a word's edge does not touch the next
  // word. 720 to 840 takes words 11 to 13.
  const int primeira = inicio >> 6, ultima = (fim - 1) >> 6;
  auto livres = [&](int w) {
    // The window's part of this word, as bits [x, y). For 720 to 840, word 11 (from 704) gives
    // [16, 64) and word 13 (from 832) gives [0, 8).
    const int x = std::max(inicio - w * 64, 0), y = std::min(fim - w * 64, 64);
    // y == 64 is set apart because shifting a 64-bit value by 64 is undefined.
    const uint64_t janela = (y == 64 ? ~uint64_t{0} : (uint64_t{1} << y) - 1) & ~((uint64_t{1} << x) - 1);
    return ~(a.p[w] | (b != nullptr ? b->p[w] : 0)) & janela;
  };
  int32_t maior = 0;
  CadaCorrida(primeira, ultima, livres, [&](int32_t x, int32_t y) { maior = std::max(maior, y - x); });
  return maior;
}

// AlemDe of a | b (b may be null).
int32_t AlemDeDe(const MinutosDia& a, const MinutosDia* b, int32_t limite) {
  int32_t soma = 0;
  // Lessons that touch form one run, and each run has its own allowance: with limite 120, 480-600
  // with 600-660 gives 60 over, while a separate run of 100 adds nothing.
  CadaCorrida(0, kPalavrasDia - 1, [&](int w) { return a.p[w] | (b != nullptr ? b->p[w] : 0); },
              [&](int32_t x, int32_t y) { soma += std::max(0, y - x - limite); });
  return soma;
}

}  // namespace

int32_t MaiorLivre(const MinutosDia& minutos, int32_t inicio, int32_t fim) {
  return MaiorLivreDe(minutos, nullptr, inicio, fim);
}

int32_t AlemDe(const MinutosDia& minutos, int32_t limite) { return AlemDeDe(minutos, nullptr, limite); }

// The table's size comes from criterios_, not from the argument, so criterios_ must stay declared
// before aditivo_ in the class.
Medidas::Medidas(const std::vector<Criterio>& criterios, const Quadro& quadro)
    : criterios_(criterios.begin(), criterios.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min<std::size_t>(criterios.size(), kMaxCriterios))),
      quadro_(quadro),
      aditivo_(criterios_.size()) {
  for (int c = 0; c < Quantos(); ++c) {
    const Criterio& k = criterios_[c];
    if (PorMinutos(k.tipo)) comMinutos_ = true;
    // Filled for each turma number up front, so that Aditivo is a plain lookup during the search;
    // kinds other than Evitar and Turma keep 0.
    for (int t = 1; t <= MaxTurmas; ++t) {
      int32_t v = 0;
      if (k.tipo == TipoCriterio::Evitar) {
        for (int d = 1; d <= NumDias; ++d) {
          if (k.dias & (1u << d)) v += quadro.minutos[t][d].ContarEntre(k.inicio, k.fim);
        }
      } else if (k.tipo == TipoCriterio::Turma) {
        v = std::find(k.turmas.begin(), k.turmas.end(), t) != k.turmas.end() ? 1 : 0;
      }
      aditivo_[c][t] = v;
    }
  }
}

int32_t Medidas::NoDia(int c, const MinutosDia& minutos, const MinutosDia* mais) const {
  const Criterio& k = criterios_[c];
  if (k.tipo == TipoCriterio::Seguidas) return AlemDeDe(minutos, mais, k.hora);
  // Almoco: a day without lessons leaves the whole window free, which is at
  // least the stretch wanted, so it never counts.
  return MaiorLivreDe(minutos, mais, k.inicio, k.fim) < k.minimo ? 1 : 0;
}

// Overwrites what *filho held, so one object can be used again and again. The exception is
// `minutos`, left stale when no criterion looks at it.
void Juntar(const Medidas& m, const Parcial& pai, int t, Parcial* filho) {
  const Quadro& q = m.quadro();
  const uint8_t dias = q.dias[t];
  filho->usados = static_cast<uint8_t>(pai.usados | dias);
  filho->extremos = pai.extremos;
  filho->cobertoDia = pai.cobertoDia;
  filho->coberto = pai.coberto + q.coberto[t];
  filho->soma = pai.soma;
  for (int d = 1; d <= NumDias; ++d) {
    if ((dias & (1u << d)) == 0) continue;
    filho->cobertoDia[d] = static_cast<int16_t>(pai.cobertoDia[d] + q.cobertoDia[t][d]);
    Extremos& e = filho->extremos[d];
    e.primeira = std::min(e.primeira, q.extremos[t][d].primeira);
    e.ultima = std::max(e.ultima, q.extremos[t][d].ultima);
  }
  if (m.ComMinutos()) {
    filho->minutos = pai.minutos;
    for (int d = 1; d <= NumDias; ++d) {
      if (dias & (1u << d)) filho->minutos[d] |= q.minutos[t][d];
    }
  }
  for (int c = 0; c < m.Quantos(); ++c) {
    const TipoCriterio tipo = m[c].tipo;
    if (tipo == TipoCriterio::Turma) {
      // The larger, not the sum: choosing two of the named turmas still gives 1.
      filho->soma[c] = std::max(pai.soma[c], m.Aditivo(c, t));
    } else if (Somado(tipo)) {
      filho->soma[c] = pai.soma[c] + m.Aditivo(c, t);
    }
  }
}

void ValoresDe(const Medidas& m, const Parcial& p, Valores* valores) {
  for (int c = 0; c < m.Quantos(); ++c) {
    const TipoCriterio tipo = m[c].tipo;
    int32_t& v = (*valores)[c];
    if (Somado(tipo)) {
      v = p.soma[c];
    } else if (PorMinutos(tipo)) {
      v = 0;
      for (int d = 1; d <= NumDias; ++d) {
        // Days without lessons are skipped, so they add nothing to either kind.
        if (p.usados & (1u << d)) v += m.NoDia(c, p.minutos[d]);
      }
    } else {
      v = DosExtremos(m[c], p.usados, p.extremos, p.coberto);
    }
  }
}

void ValoresCom(const Medidas& m, const Parcial& pai, int t, Valores* valores) {
  const Quadro& q = m.quadro();
  const uint8_t dias = q.dias[t];
  const uint8_t usados = static_cast<uint8_t>(pai.usados | dias);
  // A copy, since `pai` must stay as it is for the next turma tried.
  std::array<Extremos, NumDias + 1> e = pai.extremos;
  for (int d = 1; d <= NumDias; ++d) {
    if ((dias & (1u << d)) == 0) continue;
    e[d].primeira = std::min(e[d].primeira, q.extremos[t][d].primeira);
    e[d].ultima = std::max(e[d].ultima, q.extremos[t][d].ultima);
  }
  const int32_t coberto = pai.coberto + q.coberto[t];
  for (int c = 0; c < m.Quantos(); ++c) {
    const TipoCriterio tipo = m[c].tipo;
    int32_t& v = (*valores)[c];
    if (tipo == TipoCriterio::Turma) {
      v = std::max(pai.soma[c], m.Aditivo(c, t));
    } else if (Somado(tipo)) {
      v = pai.soma[c] + m.Aditivo(c, t);
    } else if (PorMinutos(tipo)) {
      v = 0;
      for (int d = 1; d <= NumDias; ++d) {
        if ((usados & (1u << d)) == 0) continue;
        if ((dias & (1u << d)) == 0) {
          v += m.NoDia(c, pai.minutos[d]);
        } else {
          // The union with t's minutes is formed word by word inside NoDia, which spares copying
          // the whole week for each candidate.
          v += m.NoDia(c, pai.minutos[d], &q.minutos[t][d]);
        }
      }
    } else {
      v = DosExtremos(m[c], usados, e, coberto);
    }
  }
}

std::vector<int32_t> ValoresDoHorario(const Catalogo& cat, const std::vector<Criterio>& criterios, const Horario& h) {
  // Made once for all the groups; each Medidas keeps a reference to it, so it has to outlive them.
  auto q = std::make_unique<Quadro>(MontarQuadro(cat));
  std::vector<int32_t> r;
  // The criteria kMaxCriterios at a time, however many they are.
  for (std::size_t i = 0; i < criterios.size(); i += kMaxCriterios) {
    // 20 criteria go as [0, 16) and [16, 20); the timetable is walked again for each group.
    const std::vector<Criterio> grupo(criterios.begin() + static_cast<std::ptrdiff_t>(i),
                                      criterios.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(criterios.size(), i + kMaxCriterios)));
    const Medidas m(grupo, *q);
    // `a` starts as the empty timetable and, after each swap, holds the turmas added so far; `b`
    // is scratch space for the next step.
    auto a = std::make_unique<Parcial>(), b = std::make_unique<Parcial>();
    for (int d = 1; d <= cat.NumDisciplinas; ++d) {
      Juntar(m, *a, cat.TurmaEscolhida(d, h.Escolha[d]), b.get());
      std::swap(a, b);
    }
    Valores v{};
    ValoresDe(m, *a, &v);
    // Just the first Quantos() places belong to criteria; the rest of the array is padding.
    r.insert(r.end(), v.begin(), v.begin() + m.Quantos());
  }
  return r;
}

}  // namespace horarios::ferramentas::preferir
