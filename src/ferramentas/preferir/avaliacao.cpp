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
      return std::popcount(static_cast<unsigned>(c.dias & ~usados & 0xFE));
    case TipoCriterio::Entrada:
      for (int d = 1; d <= NumDias; ++d) {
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
      return v - coberto;
    default:
      return 0;
  }
}

bool Somado(TipoCriterio tipo) { return tipo == TipoCriterio::Evitar || tipo == TipoCriterio::Turma; }
bool PorMinutos(TipoCriterio tipo) { return tipo == TipoCriterio::Almoco || tipo == TipoCriterio::Seguidas; }

}  // namespace

int32_t MaiorLivre(const MinutosDia& minutos, int32_t inicio, int32_t fim) {
  int32_t maior = 0;
  for (int32_t m = inicio; m < fim;) {
    const int32_t livre = minutos.Proximo(m, false);
    if (livre >= fim) break;
    const int32_t ocupado = std::min(minutos.Proximo(livre, true), fim);
    maior = std::max(maior, ocupado - livre);
    m = ocupado;
  }
  return maior;
}

int32_t AlemDe(const MinutosDia& minutos, int32_t limite) {
  int32_t soma = 0;
  for (int32_t m = 0; m < kMinutosDia;) {
    const int32_t inicio = minutos.Proximo(m, true);
    if (inicio >= kMinutosDia) break;
    const int32_t fim = minutos.Proximo(inicio, false);
    soma += std::max(0, fim - inicio - limite);
    m = fim;
  }
  return soma;
}

Medidas::Medidas(const std::vector<Criterio>& criterios, const Quadro& quadro)
    : criterios_(criterios), quadro_(quadro), aditivo_(criterios.size()) {
  for (int c = 0; c < Quantos(); ++c) {
    const Criterio& k = criterios_[c];
    if (PorMinutos(k.tipo)) comMinutos_ = true;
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

int32_t Medidas::NoDia(int c, const MinutosDia& minutos) const {
  const Criterio& k = criterios_[c];
  if (k.tipo == TipoCriterio::Seguidas) return AlemDe(minutos, k.hora);
  // Almoco: a day without lessons leaves the whole window free, which is at
  // least the stretch wanted, so it never counts.
  return MaiorLivre(minutos, k.inicio, k.fim) < k.minimo ? 1 : 0;
}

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
      filho->soma[c] = std::max(pai.soma[c], m.Aditivo(c, t));
    } else if (Somado(tipo)) {
      filho->soma[c] = pai.soma[c] + m.Aditivo(c, t);
    } else if (PorMinutos(tipo)) {
      for (int d = 1; d <= NumDias; ++d) {
        if (dias & (1u << d)) filho->soma[c] += m.NoDia(c, filho->minutos[d]) - m.NoDia(c, pai.minutos[d]);
      }
    }
  }
}

void ValoresDe(const Medidas& m, const Parcial& p, Valores* valores) {
  for (int c = 0; c < m.Quantos(); ++c) {
    const TipoCriterio tipo = m[c].tipo;
    (*valores)[c] = Somado(tipo) || PorMinutos(tipo) ? p.soma[c] : DosExtremos(m[c], p.usados, p.extremos, p.coberto);
  }
}

void ValoresCom(const Medidas& m, const Parcial& pai, int t, Valores* valores) {
  const Quadro& q = m.quadro();
  const uint8_t dias = q.dias[t];
  const uint8_t usados = static_cast<uint8_t>(pai.usados | dias);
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
      v = pai.soma[c];
      for (int d = 1; d <= NumDias; ++d) {
        if ((dias & (1u << d)) == 0) continue;
        MinutosDia junto = pai.minutos[d];
        junto |= q.minutos[t][d];
        v += m.NoDia(c, junto) - m.NoDia(c, pai.minutos[d]);
      }
    } else {
      v = DosExtremos(m[c], usados, e, coberto);
    }
  }
}

std::vector<int32_t> ValoresDoHorario(const Catalogo& cat, const std::vector<Criterio>& criterios, const Horario& h) {
  auto q = std::make_unique<Quadro>(MontarQuadro(cat));
  const Medidas m(criterios, *q);
  auto a = std::make_unique<Parcial>(), b = std::make_unique<Parcial>();
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    Juntar(m, *a, cat.TurmaEscolhida(i, h.Escolha[i]), b.get());
    std::swap(a, b);
  }
  Valores v{};
  ValoresDe(m, *a, &v);
  return std::vector<int32_t>(v.begin(), v.begin() + m.Quantos());
}

}  // namespace horarios::ferramentas::preferir
