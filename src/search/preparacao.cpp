#include "search/preparacao.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "search/procura.h"

namespace horarios::rapida {

// The term falls as the sum grows, on both sides of 0 (a negative sum gives a
// term above 1, a positive one below 1), so sv's own term bounds them all;
// where that cannot be formed, 2 does, since |MediaVagas| >= 1.
long double TermoVagasMaximo(double sv, int n) {
  int32_t mv;
  if (sv == 0.0 || !MediaVagasSe(sv, n, &mv)) return 2.0L;
  return TermoVagas(mv);
}

// Every partial value of a real evaluation is at most the one formed from the
// extremes (spans are positive, and an exit never below kSaidaVazia and an
// entry never above kEntradaVazia keep every value above -1440), so when these
// fit, every real one does.
bool CargaPodeTransbordar(const Dias& menorEntrada, const Dias& maiorSaida) {
  int64_t carga = 0;
  for (int d = 1; d <= NumDias; ++d) {
    if (!DiaUsado(menorEntrada[d], maiorSaida[d])) continue;  // the day cannot be used
    int64_t soma = maiorSaida[d] + carga;
    carga = soma - menorEntrada[d];
    if (soma > std::numeric_limits<int32_t>::max() || carga > std::numeric_limits<int32_t>::max()) return true;
  }
  return false;
}

Preparacao::Agregado Agregar(const Preparacao& pp, Mascara turmas) {
  Preparacao::Agregado a;
  a.maxEntrada.fill(std::numeric_limits<int32_t>::min());
  a.minSaida.fill(std::numeric_limits<int32_t>::max());
  turmas.ParaCada([&](int t) {
    for (int d = 1; d <= NumDias; ++d) {
      a.maxEntrada[d] = std::max(a.maxEntrada[d], pp.entrada[t][d]);
      a.minSaida[d] = std::min(a.minSaida[d], pp.saida[t][d]);
    }
    int v = pp.vagas[t];
    if (v != 0) {
      long double inverso = pp.inverso[t];
      if (a.vagasMenorInverso == 0 || inverso < a.menorInverso) a.vagasMenorInverso = v;
      a.menorInverso = std::min(a.menorInverso, inverso);
      a.maiorInverso = std::max(a.maiorInverso, inverso);
    }
    a.nomes.Por(pp.nomeId[t]);
  });
  return a;
}

namespace {

// pp.alcance from the last level back: each level's sums are the next one's
// shifted by each of its distinct non-zero reciprocals, merged where they
// overlap and, past kIntervalos, across the narrowest gaps (still holding
// every sum). Ends are widened by 2^-60 of their size for the rounding of
// the extended additions (each far under that).
void FormarAlcance(Preparacao& pp) {
  using Intervalo = Preparacao::Intervalo;
  pp.alcance[static_cast<std::size_t>(pp.n)].n = 1;
  pp.alcance[static_cast<std::size_t>(pp.n)].v[0] = {0.0L, 0.0L};
  std::vector<Intervalo> todos;
  std::vector<long double> inversos;
  for (int l = pp.n; l >= 1; --l) {
    const Preparacao::Somas& depois = pp.alcance[static_cast<std::size_t>(l)];
    Preparacao::Somas& aqui = pp.alcance[static_cast<std::size_t>(l - 1)];
    inversos.clear();
    for (int k = 0; k < pp.conta[l]; ++k) {
      const int t = pp.primeira[l] + k;
      if (pp.vagas[t] != 0) inversos.push_back(pp.inverso[t]);
    }
    std::sort(inversos.begin(), inversos.end());
    inversos.erase(std::unique(inversos.begin(), inversos.end()), inversos.end());
    todos.clear();
    for (int i = 0; i < depois.n; ++i) {
      for (long double x : inversos) {
        const Intervalo& iv = depois.v[static_cast<std::size_t>(i)];
        const long double lo = iv.lo + x, hi = iv.hi + x;
        const long double folga = (std::fabs(lo) + std::fabs(hi) + 1.0L) * 0x1p-60L;
        todos.push_back({lo - folga, hi + folga});
      }
    }
    std::sort(todos.begin(), todos.end(), [](const Intervalo& a, const Intervalo& b) { return a.lo < b.lo; });
    std::vector<Intervalo> juntos;
    for (const Intervalo& iv : todos) {
      if (!juntos.empty() && iv.lo <= juntos.back().hi) {
        juntos.back().hi = std::max(juntos.back().hi, iv.hi);
      } else {
        juntos.push_back(iv);
      }
    }
    if (juntos.size() > static_cast<std::size_t>(Preparacao::kIntervalos)) {
      // Close every gap up to the one that leaves at most kIntervalos.
      std::vector<long double> vaos;
      for (std::size_t i = 1; i < juntos.size(); ++i) vaos.push_back(juntos[i].lo - juntos[i - 1].hi);
      const std::size_t fechar = juntos.size() - static_cast<std::size_t>(Preparacao::kIntervalos);
      std::nth_element(vaos.begin(), vaos.begin() + static_cast<std::ptrdiff_t>(fechar - 1), vaos.end());
      const long double limite = vaos[fechar - 1];
      std::vector<Intervalo> menos;
      for (const Intervalo& iv : juntos) {
        if (!menos.empty() && iv.lo - menos.back().hi <= limite) {
          menos.back().hi = iv.hi;
        } else {
          menos.push_back(iv);
        }
      }
      juntos.swap(menos);
    }
    aqui.n = static_cast<int>(juntos.size());
    std::copy(juntos.begin(), juntos.end(), aqui.v.begin());
  }
}

}  // namespace

bool PodeChegarAZero(const Preparacao& pp, int l, double sv) {
  const Preparacao::Somas& a = pp.alcance[static_cast<std::size_t>(l)];
  const long double lo = -pp.perigo201 - sv, hi = pp.perigo201 - sv;
  // The first interval that ends at or after lo, then whether it starts by hi.
  const auto fim = a.v.begin() + a.n;
  const auto it = std::lower_bound(a.v.begin(), fim, lo,
                                   [](const Preparacao::Intervalo& iv, long double x) { return iv.hi < x; });
  return it != fim && it->lo <= hi;
}

void Preparar(const Catalogo& cat, Preparacao& pp) {
  pp.n = cat.NumDisciplinas;
  for (int l = pp.n; l >= 1; --l) {
    pp.primeira[l] = cat.Disciplinas[l].PrimeiraTurma;
    pp.conta[l] = cat.TurmasDe(l);
    for (int k = 0; k < pp.conta[l]; ++k) {
      int t = pp.primeira[l] + k;
      pp.nivel[l].Por(t);
      pp.nivelDe[t] = l;
    }
    pp.posteriores[l - 1] = pp.posteriores[l] | pp.nivel[l];
  }
  Dias menorEntrada, maiorSaida;
  menorEntrada.fill(kEntradaVazia);
  maiorSaida.fill(kSaidaVazia);
  bool negativas = false, naoDiadicas = false;
  for (int l = 1; l <= pp.n; ++l) {
    for (int k = 0; k < pp.conta[l]; ++k) {
      int t = pp.primeira[l] + k;
      const Turma& turma = cat.Turmas[t];
      pp.vagas[t] = turma.Vagas;
      if (turma.Vagas != 0) pp.inverso[t] = Inverso(turma.Vagas);
      if (turma.Vagas < 0) negativas = true;
      if (!InversoExato(turma.Vagas)) naoDiadicas = true;
      pp.nomeId[t] = t;
      for (int u = 1; u < t; ++u) {
        if (pp.nivelDe[u] != 0 && cat.Turmas[u].Nome == turma.Nome) {
          pp.nomeId[t] = pp.nomeId[u];
          break;
        }
      }
      for (int d = 1; d <= NumDias; ++d) {
        pp.entrada[t][d] = kEntradaVazia;
        pp.saida[t][d] = kSaidaVazia;
      }
      for (int a = 0; a < cat.AulasDe(t); ++a) {
        const Aula& aula = cat.Aulas[turma.PrimeiraAula + a];
        if (aula.Dia < 1 || aula.Dia > NumDias) continue;
        pp.entrada[t][aula.Dia] = std::min(pp.entrada[t][aula.Dia], aula.Inicio);
        pp.saida[t][aula.Dia] = std::max(pp.saida[t][aula.Dia], aula.Fim);
        menorEntrada[aula.Dia] = std::min(menorEntrada[aula.Dia], aula.Inicio);
        maiorSaida[aula.Dia] = std::max(maiorSaida[aula.Dia], aula.Fim);
      }
      // Every day a lesson is on, also one whose own span is not a used day:
      // with other lessons' spans it can still widen that day.
      pp.diasUsados[t] = true;
      for (int d = 1; d <= NumDias; ++d) {
        if (pp.entrada[t][d] != kEntradaVazia || pp.saida[t][d] != kSaidaVazia) {
          const auto k = static_cast<std::size_t>(pp.numDias[t]++);
          pp.diasDe[t][k] = static_cast<int8_t>(d);
          pp.primeiraJanela[t][k] = static_cast<int8_t>(PrimeiraJanela(pp.entrada[t][d]));
          pp.ultimaJanela[t][k] = static_cast<int8_t>(UltimaJanela(pp.saida[t][d]));
          if (!DiaUsado(pp.entrada[t][d], pp.saida[t][d])) {
            pp.diasUsados[t] = false;
            pp.diasNaoUsados.Por(t);
          } else {
            pp.celulas[t] |= CelulasDoDia(d, PrimeiraJanela(pp.entrada[t][d]), UltimaJanela(pp.saida[t][d]));
          }
        }
      }
    }
  }
  pp.risco215 = CargaPodeTransbordar(menorEntrada, maiorSaida);
  pp.somasInexatas = negativas && naoDiadicas;
  for (int l = 1; l <= pp.n; ++l) {
    for (int k = 0; k < pp.conta[l]; ++k) {
      int t = pp.primeira[l] + k;
      for (int l2 = 1; l2 <= pp.n; ++l2) {
        if (l2 == l) continue;
        for (int k2 = 0; k2 < pp.conta[l2]; ++k2) {
          int u = pp.primeira[l2] + k2;
          if (TurmasColidem(cat, t, u)) pp.colide[t].Por(u);
          if (cat.Turmas[u].Nome == cat.Turmas[t].Nome) pp.mesmoNome[t].Por(u);
        }
      }
      pp.avisoInterno[t] = pp.colide[t] & pp.mesmoNome[t] & ~pp.posteriores[l - 1];
      if (!pp.avisoInterno[t].Vazia()) pp.comAvisoInterno.Por(t);
    }
  }
  for (int l = 1; l <= pp.n; ++l) {
    const int primeira = pp.primeira[l];
    int conta = 0;
    for (int k = 0; k < pp.conta[l]; ++k) {
      if (pp.vagas[primeira + k] != 0) pp.porInverso[static_cast<std::size_t>(primeira + conta++)] =
          static_cast<int16_t>(primeira + k);
    }
    pp.contaInverso[l] = conta;
    std::stable_sort(pp.porInverso.begin() + primeira, pp.porInverso.begin() + primeira + conta,
                     [&](int16_t a, int16_t b) { return pp.inverso[a] < pp.inverso[b]; });
  }
  if (pp.somasInexatas) {
    FormarAlcance(pp);
    pp.perigo201 = Perigo201(pp.n);
    pp.risco201 = PodeChegarAZero(pp, 0, 0.0);
  }
  bool soZeros = false;
  double sv = 0.0;
  for (int l = 1; l <= pp.n; ++l) {
    pp.agregado[l] = Agregar(pp, pp.nivel[l]);
    if (pp.agregado[l].SoZeros()) soZeros = true;
    if (!soZeros) sv = SomaInverso(sv, pp.agregado[l].menorInverso);
  }
  pp.sufixoEntrada[pp.n].fill(std::numeric_limits<int32_t>::max());
  pp.sufixoSaida[pp.n].fill(std::numeric_limits<int32_t>::min());
  for (int l = pp.n - 1; l >= 0; --l) {
    const Preparacao::Agregado& ag = pp.agregado[l + 1];
    for (int d = 0; d <= NumDias; ++d) {
      pp.sufixoEntrada[l][d] = std::min(pp.sufixoEntrada[l + 1][d], ag.maxEntrada[d]);
      pp.sufixoSaida[l][d] = std::max(pp.sufixoSaida[l + 1][d], ag.minSaida[d]);
    }
    pp.sufixoZeros[l] = pp.sufixoZeros[l + 1] || ag.SoZeros();
  }
  if (!soZeros) {  // else every index is 0 and the table stays 0
    long double a = TermoVagasMaximo(sv, pp.n);
    for (int p = 0; p <= 3 * NumDias; ++p) {
      for (int m = 0; m < pp.n; ++m) pp.melhorIndice[p][m] = IndiceDeTermos(a, 0, p, TurmasComunsDe(m), pp.n);
    }
  }
}

No Raiz(const Preparacao& pp) {
  No r;
  r.compat = pp.posteriores[0];
  r.entrada.fill(kEntradaVazia);
  r.saida.fill(kSaidaVazia);
  return r;
}

No Estender(const Preparacao& pp, const No& pai, int l, int t, int k) {
  No f;
  f.compat = pai.compat & ~pp.colide[t] & pp.posteriores[l];
  f.aviso1 = (pai.aviso1 | (pai.compat & pp.colide[t] & pp.mesmoNome[t])) & pp.posteriores[l];
  f.nomes = pai.nomes;
  f.repetidas = pai.repetidas + (pai.nomes.Tem(pp.nomeId[t]) ? 1 : 0);
  f.nomes.Por(pp.nomeId[t]);
  for (int d = 1; d <= NumDias; ++d) {
    f.entrada[d] = std::min(pai.entrada[d], pp.entrada[t][d]);
    f.saida[d] = std::max(pai.saida[d], pp.saida[t][d]);
  }
  int v = pp.vagas[t];
  f.zerado = pai.zerado || v == 0;
  f.sv = f.zerado ? 0.0 : SomaInverso(pai.sv, pp.inverso[t]);
  f.escolha = pai.escolha;
  f.escolha[l] = static_cast<int16_t>(k);
  f.turma = pai.turma;
  f.turma[l] = static_cast<int16_t>(t);
  return f;
}

bool PodeAvisar(const Preparacao& pp, const No& no, int l) {
  if (!no.aviso1.Vazia()) return true;
  bool pode = false;
  Mascara candidatos = no.compat & pp.comAvisoInterno;
  candidatos.ParaCada([&](int t) {
    if (!pode && !(pp.avisoInterno[t] & no.compat & pp.Entre(l, pp.nivelDe[t])).Vazia()) pode = true;
  });
  return pode;
}

bool Arriscado215(const Preparacao& pp, const No& no) {
  Dias menorEntrada = no.entrada, maiorSaida = no.saida;
  no.compat.ParaCada([&](int t) {
    for (int d = 1; d <= NumDias; ++d) {
      menorEntrada[d] = std::min(menorEntrada[d], pp.entrada[t][d]);
      maiorSaida[d] = std::max(maiorSaida[d], pp.saida[t][d]);
    }
  });
  return CargaPodeTransbordar(menorEntrada, maiorSaida);
}

bool Arriscado201(const Preparacao& pp, const No& no, int l) {
  if (no.zerado) return false;  // every index below is 0, formed before MediaVagas
  // No sum the later levels can add brings this one near 0.
  if (!PodeChegarAZero(pp, l, no.sv)) return false;
  // The running sum of every combination below lies in [lo, hi], up to the
  // rounding of the evaluation's double sum (pp.perigo201 covers it).
  long double lo = no.sv, hi = no.sv;
  for (int l2 = l + 1; l2 <= pp.n; ++l2) {
    Preparacao::Agregado parcial;
    const Preparacao::Agregado& ag = AgregadoCompativel(pp, no, l2, parcial);
    if (ag.SoZeros()) return false;  // every combination below has a full turma
    lo += ag.menorInverso;
    hi += ag.maiorInverso;
  }
  return !(lo > pp.perigo201 || hi < -pp.perigo201);
}

namespace {
inline void Marcar(Etapa* etapa, Etapa e) {
  if (etapa != nullptr) *etapa = e;
}
}  // namespace

namespace {

// The periods turma t adds to the spans [e, s] (pd: their periods per day;
// primeira, ultima: their first and last windows per day).
inline int Acrescimo(const Preparacao& pp, int t, const Dias& e, const Dias& s,
                     const std::array<int, NumDias + 1>& primeira, const std::array<int, NumDias + 1>& ultima,
                     const std::array<int, NumDias + 1>& pd) {
  int m = 0;
  if (pp.diasUsados[t]) {
    // Each of t's days is used, and so is its span with [e, s].
    for (int k = 0; k < pp.numDias[t]; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const int d = pp.diasDe[t][i];
      m += PeriodosDasJanelas(std::min<int>(primeira[d], pp.primeiraJanela[t][i]),
                              std::max<int>(ultima[d], pp.ultimaJanela[t][i])) -
           pd[d];
    }
  } else {
    for (int k = 0; k < pp.numDias[t]; ++k) {
      const int d = pp.diasDe[t][static_cast<std::size_t>(k)];
      const int32_t e2 = std::min(e[d], pp.entrada[t][d]), s2 = std::max(s[d], pp.saida[t][d]);
      if (DiaUsado(e2, s2)) m += PeriodosDoDia(e2, s2) - pd[d];
    }
  }
  return m;
}

// The least periods of any combination below whose days contain the spans
// [e, s] (pd: their periods per day, `periodos` in all): each one holds a
// compatible turma of every later level, and its days contain [e, s] widened
// by that turma's spans, so the least over a level's turmas of the periods so
// widened is a lower bound, and so is the largest of these over the levels.
// Widening a span only adds windows, so no day counts less than in pd.
// Returns as soon as the bound reaches `bastam`, where the caller's decision
// is made: a lower bound still, perhaps not the largest.
int PeriodosGarantidos(const Preparacao& pp, const No& no, int l, const Dias& e, const Dias& s,
                       const std::array<int, NumDias + 1>& pd, int periodos, int bastam,
                       MemoriaAgregados::Pistas* pistas) {
  int acrescimo = 0;  // the largest least increase so far
  std::array<int, NumDias + 1> primeira, ultima;
  for (int d = 1; d <= NumDias; ++d) {
    primeira[d] = PrimeiraJanela(e[d]);
    ultima[d] = UltimaJanela(s[d]);
  }
  auto mais = [&](int t) { return Acrescimo(pp, t, e, s, primeira, ultima, pd); };
  // The least increase of level l2, or any value at most `acrescimo` once
  // one turma shows the level cannot raise it.
  auto menorDe = [&](int l2) {
    const Mascara turmas = no.compat & pp.nivel[l2];
    int menor = std::numeric_limits<int>::max();
    int16_t* pista = pistas != nullptr ? &pistas->turma[static_cast<std::size_t>(l2)] : nullptr;
    // The turma that added least here last time mostly does again.
    if (pista != nullptr && *pista != 0 && turmas.Tem(*pista)) {
      menor = mais(*pista);
      if (menor <= acrescimo) return menor;
    }
    for (int w = 0; w < 2 && menor > acrescimo; ++w) {
      for (uint64_t r = turmas.p[w]; r != 0 && menor > acrescimo; r &= r - 1) {
        const int t = w * 64 + __builtin_ctzll(r);
        const int m = mais(t);
        if (m < menor) {
          menor = m;
          if (pista != nullptr) *pista = static_cast<int16_t>(t);
        }
      }
    }
    return menor;
  };
  // Every level's least increase bounds the periods, in any order: the level
  // that raised the bound most last time goes first, so that the others can
  // stop at their first turma under it.
  int primeiro = pistas != nullptr ? pistas->nivel : 0;
  if (primeiro > l && primeiro <= pp.n) {
    const int menor = menorDe(primeiro);
    if (menor != std::numeric_limits<int>::max()) acrescimo = menor;
    if (periodos + acrescimo >= bastam) return periodos + acrescimo;
  } else {
    primeiro = 0;
  }
  for (int l2 = l + 1; l2 <= pp.n; ++l2) {
    if (l2 == primeiro) continue;
    const int menor = menorDe(l2);
    // A level that cannot raise the largest increase stops its loop early.
    if (menor != std::numeric_limits<int>::max() && menor > acrescimo) {
      acrescimo = menor;
      if (pistas != nullptr) pistas->nivel = l2;
    }
    if (periodos + acrescimo >= bastam) break;
  }
  return periodos + acrescimo;
}

// The same bound in full (no early stop), where every compatible later turma
// is used on each of its days: then it depends only on each day's windows
// and whether the day is used (and the compatible turmas), which nodes far
// apart share, and is kept in `memoria` under them.
int PeriodosDasJanelasGarantidos(const Preparacao& pp, const No& no, int l, const Dias& e, const Dias& s,
                                 const std::array<int, NumDias + 1>& pd, int periodos, MemoriaAgregados& memoria) {
  std::array<int, NumDias + 1> primeira, ultima;
  uint64_t janelas = 0;
  for (int d = 1; d <= NumDias; ++d) {
    primeira[d] = PrimeiraJanela(e[d]);
    ultima[d] = UltimaJanela(s[d]);
    const uint64_t codigo = static_cast<uint64_t>(primeira[d] * 4 + ultima[d] + 1) * 2 + (pd[d] > 0 ? 1 : 0);
    janelas |= codigo << (5 * (d - 1));
  }
  const Mascara depois = no.compat & pp.posteriores[l];
  MemoriaAgregados::EntradaAcrescimo& en = memoria.Acrescimo(depois, l, janelas);
  if (en.nivel != l || en.janelas != janelas || !(en.compat == depois)) {
    int acrescimo = 0;
    for (int l2 = l + 1; l2 <= pp.n; ++l2) {
      int menor = std::numeric_limits<int>::max();
      const Mascara turmas = depois & pp.nivel[l2];
      for (int w = 0; w < 2 && menor > acrescimo; ++w) {
        for (uint64_t r = turmas.p[w]; r != 0 && menor > acrescimo; r &= r - 1) {
          menor = std::min(menor, Acrescimo(pp, w * 64 + __builtin_ctzll(r), e, s, primeira, ultima, pd));
        }
      }
      if (menor != std::numeric_limits<int>::max()) acrescimo = std::max(acrescimo, menor);
    }
    en.compat = depois;
    en.janelas = janelas;
    en.nivel = l;
    en.valor = acrescimo;
  }
  return periodos + en.valor;
}

// The index formula in double precision, unrounded, with the same order of
// operations: within 1e-5 of the extended one on the same statistics (each
// double step errs by 2^-53 of values under 3e8, the weights by 8 extended
// units in the last place).
double IndiceDuplo(double mv, int64_t carga, int periodos, int repetidas, int n) {
  const double a = 1.0 - 1.0 / mv;
  return ((a * 1e6 + (1.0 - static_cast<double>(carga) / 10080.0) * 100.0) + (1.0 - periodos / 21.0) * 1e8) +
         static_cast<double>(TurmasComunsDe(repetidas)) / n * 1e4;
}

// An upper bound of MediaVagas from a positive double sum `svd` of
// reciprocals that cannot cancel (positive, or powers of two and exact):
// r = n / svd is within 1e-15 of the extended n / sv, relatively, and the
// mean, rounded to nearest with ties to even, at most floor(r (1 + 1e-12) + 0.5).
double MediaAlta(double svd, int n) { return std::floor(n / svd * (1 + 1e-12) + 0.5); }

// The same rounded, for a vacancy mean mv >= 1 rounded as MediaVagas is:
// within a few units of IndiceDeTermos (the mean may differ by one at a tie),
// and far cheaper than its extended arithmetic.
int32_t IndiceAproximado(double mv, int64_t carga, int periodos, int repetidas, int n) {
  return static_cast<int32_t>(std::clamp(IndiceDuplo(mv, carga, periodos, repetidas, n) + 0.5, -2147483648.0,
                                         2147483647.0));
}

// The shares of the bound by cells (LimitePorCelulas) that one cell is worth.
constexpr int kShares = 2520;  // divisible by every level count 1..10

}  // namespace

void FormarCelulas(const Preparacao& pp, Mascara compat, int l, uint32_t base, CelulasAbaixo& c) {
  // Each level's compatible turmas with vacancies, in increasing reciprocal,
  // with the cells each adds; and the cells each level can add.
  std::array<uint32_t, MaxTurmas> novasDe;
  // How many levels can add each cell, counted in binary across four masks.
  uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
  int total = 0;
  c.semVagas = false;
  for (int l2 = l + 1; l2 <= pp.n; ++l2) {
    c.inicio[static_cast<std::size_t>(l2)] = static_cast<uint8_t>(total);
    uint32_t ou = 0;
    const int16_t* t = &pp.porInverso[static_cast<std::size_t>(pp.primeira[l2])];
    for (const int16_t* fim = t + pp.contaInverso[l2]; t != fim; ++t) {
      if (!compat.Tem(*t)) continue;
      const uint32_t novas = Preencher(base | pp.celulas[static_cast<std::size_t>(*t)]) & ~base;
      novasDe[static_cast<std::size_t>(total)] = novas;
      c.cand[static_cast<std::size_t>(total++)] = {*t, 0};
      ou |= novas;
    }
    if (total == c.inicio[static_cast<std::size_t>(l2)]) {
      c.semVagas = true;  // every combination below has a turma without vacancies
      return;
    }
    uint32_t vai = c0 & ou;
    c0 ^= ou;
    uint32_t v2 = c1 & vai;
    c1 ^= vai;
    uint32_t v3 = c2 & v2;
    c2 ^= v2;
    c3 |= v3;
  }
  c.inicio[static_cast<std::size_t>(pp.n + 1)] = static_cast<uint8_t>(total);
  // Each cell's share: kShares / the number of levels that can add it.
  std::array<int, 3 * NumDias> parte;
  for (uint32_t r = c0 | c1 | c2 | c3; r != 0; r &= r - 1) {
    const int b = __builtin_ctz(r);
    const int k = static_cast<int>(((c0 >> b) & 1) | (((c1 >> b) & 1) << 1) | (((c2 >> b) & 1) << 2) |
                                   (((c3 >> b) & 1) << 3));
    parte[static_cast<std::size_t>(b)] = kShares / k;
  }
  c.somaMenores = 0;
  for (int l2 = l + 1; l2 <= pp.n; ++l2) {
    int m = std::numeric_limits<int>::max();
    for (int i = c.inicio[static_cast<std::size_t>(l2)]; i < c.inicio[static_cast<std::size_t>(l2 + 1)]; ++i) {
      int p = 0;
      for (uint32_t r = novasDe[static_cast<std::size_t>(i)]; r != 0; r &= r - 1) {
        p += parte[static_cast<std::size_t>(__builtin_ctz(r))];
      }
      c.cand[static_cast<std::size_t>(i)].partes = static_cast<uint16_t>(p);
      m = std::min(m, p);
    }
    c.menor[static_cast<std::size_t>(l2)] = static_cast<uint16_t>(m);
    c.somaMenores += m;
  }
  c.naBase = Quantos(base);
}

namespace {

// The bound by the day-periods ("cells") every combination below must add to
// [e, s]: the cells of [e, s] (`base`) are in every one, and so are, for
// each later level's turma t, the cells `novas` that t's own spans add to
// them. Where several levels can add a cell it counts once, so each cell is
// shared out among the k levels that can add it, kShares / k to each: the
// sum over the levels of the least shares a turma adds is a lower bound of
// kShares times the cells added, and rounded up gives the fewest periods P
// any combination below can have (checked against `corte` at once). Every
// index with more periods is below every index with P (a period weighs more
// than the vacancy term can move), so the bound is the best index with P
// periods; a combination with P adds at most kShares (P - |base|) shares, so
// in each level only the turmas within that allowance over the level's least
// can be in it, and the vacancy sum is at least that of each level's least
// reciprocal among those (formed as the evaluation forms it: rounding is
// monotone). Turmas without vacancies are left out: their combinations have
// index 0, at or under `corte` (>= 0).
int32_t LimitePorCelulas(const Preparacao& pp, const No& no, int l, int32_t corte, const Dias& e, const Dias& s,
                         int periodos, int64_t carga, int repetidas, Etapa* etapa, MemoriaAgregados* memoria) {
  uint32_t base = 0;
  for (int d = 1; d <= NumDias; ++d) {
    if (DiaUsado(e[d], s[d])) base |= CelulasDoDia(d, PrimeiraJanela(e[d]), UltimaJanela(s[d]));
  }
  CelulasAbaixo proprias;
  const CelulasAbaixo* formadas = &proprias;
  if (memoria != nullptr) {
    formadas = &memoria->Celulas(pp, no.compat, l, base);
  } else {
    FormarCelulas(pp, no.compat, l, base, proprias);
  }
  const CelulasAbaixo& cel = *formadas;
  if (cel.semVagas) {
    Marcar(etapa, Etapa::Celulas);
    return 0;  // every combination below has a turma without vacancies
  }
  const auto& inicio = cel.inicio;
  const auto& menor = cel.menor;
  const auto& cand = cel.cand;
  const int somaMenores = cel.somaMenores;
  const int naBase = cel.naBase;
  const int minimo = std::max(periodos, naBase + (somaMenores + kShares - 1) / kShares);
  if (minimo > 3 * NumDias) {
    Marcar(etapa, Etapa::Celulas);
    return 0;  // cannot happen with real spans; 0 is below any positive cut
  }
  const int32_t melhor = pp.melhorIndice[static_cast<std::size_t>(minimo)][static_cast<std::size_t>(repetidas)];
  if (melhor <= corte) {
    Marcar(etapa, Etapa::Celulas);
    return melhor;
  }
  // The shares a combination with `minimo` periods may add beyond the least.
  const int folga = kShares * (minimo - naBase) - somaMenores;
  // Names and vacancies together: a level repeats an earlier choice's name
  // only with a turma named as one chosen or as one an earlier level may
  // still take. So each level gives its least reciprocal among the turmas
  // that fit, and its least among those of them that may repeat: in reals, a
  // combination with r repeats among these levels has a vacancy sum of at
  // least sv + the levels' least + the r least increases to a turma that
  // repeats, and its bound is the largest over r.
  Mascara nomes = no.nomes;
  long double soma = no.sv, absoluta = std::fabs(static_cast<long double>(no.sv));
  std::array<long double, MaxDisciplinas + 1> subidas;
  int numSubidas = 0;
  for (int l2 = l + 1; l2 <= pp.n; ++l2) {
    const int limite = menor[static_cast<std::size_t>(l2)] + folga;
    long double qualquer = 0, repete = 0;
    bool temQualquer = false, temRepete = false;
    Mascara nomesNivel;
    for (int i = inicio[static_cast<std::size_t>(l2)]; i < inicio[static_cast<std::size_t>(l2 + 1)]; ++i) {
      const CelulasAbaixo::Candidata& c = cand[static_cast<std::size_t>(i)];
      if (c.partes > limite) continue;
      const int nome = pp.nomeId[static_cast<std::size_t>(c.t)];
      nomesNivel.Por(nome);
      if (!temQualquer) {
        qualquer = pp.inverso[static_cast<std::size_t>(c.t)];
        temQualquer = true;
      }
      if (!temRepete && nomes.Tem(nome)) {
        repete = pp.inverso[static_cast<std::size_t>(c.t)];
        temRepete = true;
      }
    }
    nomes = nomes | nomesNivel;
    soma += qualquer;
    absoluta += std::fabs(repete) + std::fabs(qualquer);
    if (temRepete) subidas[static_cast<std::size_t>(numSubidas++)] = repete - qualquer;
  }
  std::sort(subidas.begin(), subidas.begin() + numSubidas);
  // The evaluation's double sum is within n steps of 2^-53 of the partial
  // sums' size of the real one: 1e-12 of that size is far more.
  const long double margem = 1e-12L * (1.0L + absoluta);
  int32_t b = std::numeric_limits<int32_t>::min();
  for (int r = 0; r <= numSubidas; ++r) {
    if (r > 0) soma += subidas[static_cast<std::size_t>(r - 1)];
    const double sv = static_cast<double>(soma - margem);
    const int m = no.repetidas + r;
    // Mostly settled in double precision, as the exact bound is.
    if (!pp.somasInexatas && sv > 0 && corte >= 0) {
      const double mvAlto = MediaAlta(sv, pp.n);
      const double alto = IndiceDuplo(mvAlto, carga, minimo, m, pp.n) + 1;
      if (alto <= corte) {
        b = std::max(b, static_cast<int32_t>(alto));
        continue;
      }
    }
    b = std::max(b, IndiceDeTermos(TermoVagasMaximo(sv, pp.n), static_cast<int32_t>(carga), minimo,
                                   TurmasComunsDe(m), pp.n));
  }
  if (b <= corte) Marcar(etapa, Etapa::Celulas);
  return b;
}

// Limite and LimiteEstimado. The request comes by value: a copy of its own,
// which no store through `memoria` or `etapa` can change, so its fields may
// stay in registers.
template <bool kEstimar>
int32_t LimiteDe(const Preparacao& pp, const No& no, int l, const PedidoLimite pedido) {
  Marcar(pedido.etapa, Etapa::Inteira);
  if (no.zerado) return 0;
  // Each day's span below contains [e, s]: every level adds a turma whose
  // span reaches at least as far as its least-reaching compatible turma.
  Dias e = no.entrada, s = no.saida;
  Mascara nomesAntes = no.nomes;
  int repetidas = no.repetidas;
  std::array<long double, MaxDisciplinas + 2> menores;
  if (no.compat == pp.posteriores[l]) {
    // Every later turma is still compatible: the levels' own aggregates, with
    // their days combined once in the preparation.
    if (pp.sufixoZeros[l]) return 0;
    for (int d = 1; d <= NumDias; ++d) {
      e[d] = std::min(e[d], pp.sufixoEntrada[l][d]);
      s[d] = std::max(s[d], pp.sufixoSaida[l][d]);
    }
    for (int l2 = l + 1; l2 <= pp.n; ++l2) {
      const Preparacao::Agregado& ag = pp.agregado[l2];
      menores[l2] = ag.menorInverso;
      if (!(ag.nomes & nomesAntes).Vazia()) ++repetidas;
      nomesAntes = nomesAntes | ag.nomes;
    }
  } else {
    for (int l2 = l + 1; l2 <= pp.n; ++l2) {
      Preparacao::Agregado parcial;
      const Preparacao::Agregado& ag = AgregadoCompativel(pp, no, l2, parcial, pedido.memoria);
      if (ag.SoZeros()) return 0;  // every combination below has a full turma
      for (int d = 1; d <= NumDias; ++d) {
        e[d] = std::min(e[d], ag.maxEntrada[d]);
        s[d] = std::max(s[d], ag.minSaida[d]);
      }
      menores[l2] = ag.menorInverso;
      if (!(ag.nomes & nomesAntes).Vazia()) ++repetidas;
      nomesAntes = nomesAntes | ag.nomes;
    }
  }
  int periodos = 0;
  int64_t carga = 0;
  std::array<int, NumDias + 1> pd{};
  for (int d = 1; d <= NumDias; ++d) {
    if (!DiaUsado(e[d], s[d])) continue;
    pd[d] = PeriodosDoDia(e[d], s[d]);
    periodos += pd[d];
    carga += static_cast<int64_t>(s[d]) - e[d];
  }
  // The best index of these periods and names with no load and the levels'
  // least reciprocals bounds every index below too (each term is monotone and
  // the sums below are no smaller): when it cannot beat the cut, it settles.
  int32_t melhor = pp.melhorIndice[periodos][repetidas];
  if (melhor <= pedido.corte) return melhor;
  if (pedido.fortes) {
    // The fewest periods whose best index no longer beats the cut, if any:
    // the per-level bound need not go further.
    int bastam = periodos + 1;
    while (bastam <= 3 * NumDias && pp.melhorIndice[bastam][repetidas] > pedido.corte) ++bastam;
    // Kept only where every later turma is still compatible: where clashes
    // change the compatible turmas from node to node, few come back, and the
    // full bound costs more than the early stop saves.
    const Mascara depois = no.compat & pp.posteriores[l];
    const int mais = pedido.memoria != nullptr && depois == pp.posteriores[l] && (depois & pp.diasNaoUsados).Vazia()
                         ? PeriodosDasJanelasGarantidos(pp, no, l, e, s, pd, periodos, *pedido.memoria)
                         : PeriodosGarantidos(pp, no, l, e, s, pd, periodos, bastam,
                                              pedido.memoria != nullptr ? &pedido.memoria->pistas : nullptr);
    if (mais > periodos) {
      periodos = mais;
      melhor = pp.melhorIndice[periodos][repetidas];
      if (melhor <= pedido.corte) {
        Marcar(pedido.etapa, Etapa::Periodos);
        return melhor;
      }
    }
  }
  carga = std::min<int64_t>(carga, std::numeric_limits<int32_t>::max());
  if constexpr (!kEstimar) {
    // As at the leaf: with sums that cannot cancel, the double sum of the
    // least reciprocals is within 1e-15 of the extended one, relatively, so
    // the rounded mean is at most floor(r (1 + 1e-12) + 0.5) and the bound at
    // most that index + 1e-5 + 0.5, which settles it a unit under the cut.
    if (!pp.somasInexatas && pedido.corte >= 0) {
      double svd = no.sv;
      for (int l2 = l + 1; l2 <= pp.n; ++l2) svd += static_cast<double>(menores[l2]);
      if (svd > 0) {
        const double mvAlto = MediaAlta(svd, pp.n);
        const double alto = IndiceDuplo(mvAlto, carga, periodos, repetidas, pp.n) + 1;
        if (alto <= pedido.corte) {
          Marcar(pedido.etapa, Etapa::Dupla);
          return static_cast<int32_t>(alto);
        }
      }
    }
  }
  Marcar(pedido.etapa, Etapa::Exata);
  if constexpr (kEstimar) {
    double svd = no.sv;
    for (int l2 = l + 1; l2 <= pp.n; ++l2) svd += static_cast<double>(menores[l2]);
    // Adding and taking away 2^52 rounds to nearest, ties to even, as the mean
    // is; near 0 or below, where its sign and range matter, the exact one.
    const double r = pp.n / svd;
    if (svd > 0 && r >= 1 && r < 2147483647.0) {
      return IndiceAproximado((r + 0x1p52) - 0x1p52, carga, periodos, repetidas, pp.n);
    }
  }
  double sv = no.sv;
  for (int l2 = l + 1; l2 <= pp.n; ++l2) sv = SomaInverso(sv, menores[l2]);
  const int32_t exato = IndiceDeTermos(TermoVagasMaximo(sv, pp.n), static_cast<int32_t>(carga), periodos,
                                       TurmasComunsDe(repetidas), pp.n);
  if constexpr (!kEstimar) {
    if (pedido.celulas && exato > pedido.corte && pedido.corte >= 0) {
      return std::min(exato, LimitePorCelulas(pp, no, l, pedido.corte, e, s, periodos, carga, repetidas, pedido.etapa,
                                                  pedido.memoria));
    }
  }
  return exato;
}

}  // namespace

int32_t Limite(const Preparacao& pp, const No& no, int l, const PedidoLimite& pedido) {
  return LimiteDe<false>(pp, no, l, pedido);
}

int32_t LimiteEstimado(const Preparacao& pp, const No& no, int l, int32_t corte, Etapa* etapa,
                       MemoriaAgregados* memoria) {
  return LimiteDe<true>(pp, no, l, {.corte = corte, .memoria = memoria, .etapa = etapa});
}

bool IndiceFolha(const Preparacao& pp, const No& no, int t, int32_t limiar, int32_t* indice, Etapa* etapa) {
  Marcar(etapa, Etapa::Inteira);
  int periodos = 0;
  int32_t carga = 0;
  for (int d = 1; d <= NumDias; ++d) {
    int32_t e = std::min(no.entrada[d], pp.entrada[t][d]);
    int32_t s = std::max(no.saida[d], pp.saida[t][d]);
    if (!DiaUsado(e, s)) continue;
    periodos += PeriodosDoDia(e, s);
    if (pp.risco215) {
      int32_t soma;
      if (__builtin_add_overflow(s, carga, &soma) || __builtin_sub_overflow(soma, e, &carga)) return false;
    } else {
      carga = (s + carga) - e;
    }
  }
  int v = pp.vagas[t];
  if (no.zerado || v == 0) {
    *indice = 0;
    return true;
  }
  int repetidas = no.repetidas + (no.nomes.Tem(pp.nomeId[t]) ? 1 : 0);
  // Without a possible 201 the vacancy mean always fits, so the best index of
  // these periods and names may settle the leaf before any real arithmetic.
  const bool semRisco = !pp.risco201;
  if (semRisco && pp.melhorIndice[periodos][repetidas] <= limiar) {
    *indice = 0;
    return true;
  }
  // The same in double precision where the sums cannot cancel, from an upper
  // bound of the mean (MediaAlta), as the vacancy term rises with the mean.
  // The index then rounds to at most that value + 1e-5 + 0.5, so when it is a
  // unit under `limiar` the leaf cannot beat it (limiar >= 0 keeps 0 under it).
  if (semRisco && !pp.somasInexatas && limiar >= 0) {
    const double svd = no.sv + static_cast<double>(pp.inverso[t]);
    if (svd > 0) {
      const double mvAlto = MediaAlta(svd, pp.n);
      if (IndiceDuplo(mvAlto, carga, periodos, repetidas, pp.n) + 1 <= limiar) {
        Marcar(etapa, Etapa::Dupla);
        *indice = 0;
        return true;
      }
    }
  }
  Marcar(etapa, Etapa::Exata);
  double sv = SomaInverso(no.sv, pp.inverso[t]);
  if (sv == 0.0) {
    *indice = 0;
    return true;
  }
  int32_t mediaVagas;
  if (!MediaVagasSe(sv, pp.n, &mediaVagas)) return false;
  if (!semRisco && pp.melhorIndice[periodos][repetidas] <= limiar) {
    *indice = 0;
    return true;
  }
  *indice = IndiceDe(mediaVagas, carga, periodos, TurmasComunsDe(repetidas), pp.n);
  return true;
}

}  // namespace horarios::rapida
