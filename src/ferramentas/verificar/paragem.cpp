#include "ferramentas/verificar/paragem.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "model/erro.h"
#include "search/avaliar.h"
#include "search/procura.h"

namespace horarios::ferramentas::verificar {

namespace {

using Dias = std::array<int64_t, NumDias + 1>;

// Whether the weekly load, accumulated day by day as (Saida + load) - Entrada,
// can overflow when each day's Entrada is at least e[d] and its Saida at most
// s[d]: every partial value of a real evaluation is at most the one formed
// from these extremes, since every span added is positive.
bool CargaPode(const Dias& e, const Dias& s) {
  int64_t carga = 0;
  for (int d = 1; d <= NumDias; ++d) {
    if (s[d] <= e[d]) continue;
    int64_t soma = s[d] + carga;
    carga = soma - e[d];
    if (soma > std::numeric_limits<int32_t>::max() || carga > std::numeric_limits<int32_t>::max()) return true;
  }
  return false;
}

void Estender(const Catalogo& cat, int t, Dias& e, Dias& s) {
  for (int k = 0; k < cat.AulasDe(t); ++k) {
    const Aula& a = cat.Aulas[cat.Turmas[t].PrimeiraAula + k];
    if (a.Dia < 1 || a.Dia > NumDias) continue;
    e[a.Dia] = std::min<int64_t>(e[a.Dia], a.Inicio);
    s[a.Dia] = std::max<int64_t>(s[a.Dia], a.Fim);
  }
}

// Whether vacancies of both signs could make the running sum nearly 0, so
// that MediaVagas does not fit (201). Not when every non-zero vacancy is a
// power of two in magnitude: the reciprocals and all their sums are then
// exact in double precision, so the sum is 0 exactly or at least 2^-15 away.
bool Diadica(int v) {
  const int m = v < 0 ? -v : v;
  return (m & (m - 1)) == 0;
}

bool Risco201(const Catalogo& cat) {
  bool positivas = false, negativas = false, outras = false;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    for (int c = 1; c <= cat.TurmasDe(i); ++c) {
      const int v = cat.Turmas[cat.TurmaEscolhida(i, c)].Vagas;
      positivas = positivas || v > 0;
      negativas = negativas || v < 0;
      outras = outras || !Diadica(v);
    }
  }
  return positivas && negativas && outras;
}

Dias EntradaInicial() {
  Dias e;
  e.fill(1440);
  return e;
}

class Caminho {
 public:
  Caminho(const Catalogo& cat, uint64_t orcamento, std::size_t maxSufixos)
      : cat_(cat), orcamento_(orcamento), maxSufixos_(maxSufixos) {
    n_ = cat.NumDisciplinas;
    for (int t = 1; t <= cat.TotalTurmas; ++t) {
      for (int u = 1; u <= cat.TotalTurmas; ++u) colide_[t][u] = t != u && TurmasColidem(cat, t, u);
    }
    // Per level, over its turmas: the reach of their lessons and the range of
    // the non-zero vacancies' reciprocals.
    for (int l = n_; l >= 1; --l) {
      Nivel& nv = niveis_[l];
      nv.e = l < n_ ? niveis_[l + 1].e : EntradaInicial();
      nv.s = l < n_ ? niveis_[l + 1].s : Dias{};
      nv.lo = l < n_ ? niveis_[l + 1].lo : 0;
      nv.hi = l < n_ ? niveis_[l + 1].hi : 0;
      long double lo = 2, hi = -2;
      for (int c = 1; c <= cat.TurmasDe(l); ++c) {
        int t = cat.TurmaEscolhida(l, c);
        Estender(cat, t, nv.e, nv.s);
        if (cat.Turmas[t].Vagas == 0) continue;
        long double inv = Inverso(cat.Turmas[t].Vagas);
        lo = std::min(lo, inv);
        hi = std::max(hi, inv);
      }
      if (lo > hi) {
        nv.soZeros = true;
      } else {
        nv.lo += lo;
        nv.hi += hi;
      }
      nv.algumSoZeros = nv.soZeros || (l < n_ && niveis_[l + 1].algumSoZeros);
      nv.diadicas = l == n_ || niveis_[l + 1].diadicas;
      for (int c = 1; c <= cat.TurmasDe(l); ++c) nv.diadicas = nv.diadicas && Diadica(cat.Turmas[cat.TurmaEscolhida(l, c)].Vagas);
    }
    PrepararSufixos();
  }

  std::optional<Testemunha> Procurar() {
    if (n_ < 1) return std::nullopt;
    for (int l = 1; l <= n_; ++l) {
      if (cat_.TurmasDe(l) == 0) return std::nullopt;
    }
    Estado raiz;
    raiz.e = EntradaInicial();
    if (!Risco(raiz, 0)) return std::nullopt;
    if (Descer(raiz, 1)) return achado_;
    return std::nullopt;
  }

 private:
  struct Nivel {
    Dias e, s;             // reach of the lessons of this level and the later ones
    long double lo, hi;    // sum over this level and the later ones of the least and greatest reciprocal
    bool soZeros = false;  // every turma of this level has 0 vacancies
    bool algumSoZeros = false;
    bool diadicas = true;  // every vacancy of this level and the later ones is a power of two (or 0)
  };
  struct Estado {
    Dias e, s{};
    double sv = 0;
    bool zerado = false;  // a chosen turma has 0 vacancies: the sum is 0 below
    bool exato = true;    // every vacancy chosen is a power of two: the sum is exact
  };

  // The sums of the reciprocals over the last levels (from corte_ + 1 on),
  // one for each choice there without a full turma (a full turma makes the
  // whole sum 0, which never stops), sorted; as many last levels as keep
  // them at most maxSufixos_. Clashes are ignored: it is a superset. Beside
  // them, the sums of the choices with a vacancy that is not a power of two:
  // after an exact prefix, only those can leave a tiny residue.
  void PrepararSufixos() {
    risco201_ = n_ >= 1 && Risco201(cat_);
    if (!risco201_) return;
    std::size_t produto = 1;
    int corte = n_;
    while (corte >= 1) {
      std::size_t naoZero = 0;
      for (int c = 1; c <= cat_.TurmasDe(corte); ++c) naoZero += cat_.Turmas[cat_.TurmaEscolhida(corte, c)].Vagas != 0;
      if (naoZero == 0 || produto * naoZero > maxSufixos_) break;
      produto *= naoZero;
      --corte;
    }
    if (corte == n_) return;
    struct Soma {
      long double x;
      bool exata;
    };
    std::vector<Soma> somas{{0, true}};
    for (int l = corte + 1; l <= n_; ++l) {
      std::vector<Soma> novas;
      novas.reserve(somas.size() * static_cast<std::size_t>(cat_.TurmasDe(l)));
      for (int c = 1; c <= cat_.TurmasDe(l); ++c) {
        int v = cat_.Turmas[cat_.TurmaEscolhida(l, c)].Vagas;
        if (v == 0) continue;
        for (const Soma& x : somas) novas.push_back({x.x + Inverso(v), x.exata && Diadica(v)});
      }
      somas.swap(novas);
    }
    for (const Soma& x : somas) {
      sufixos_.push_back(x.x);
      if (!x.exata) sufixosInexatos_.push_back(x.x);
    }
    std::sort(sufixos_.begin(), sufixos_.end());
    std::sort(sufixosInexatos_.begin(), sufixosInexatos_.end());
    corte_ = corte;
  }

  // Whether a stop can come in a timetable that extends the prefix of `l` levels.
  bool Risco(const Estado& st, int l) const {
    Dias e = st.e, s = st.s;
    if (l < n_) {
      for (int d = 1; d <= NumDias; ++d) {
        e[d] = std::min(e[d], niveis_[l + 1].e[d]);
        s[d] = std::max(s[d], niveis_[l + 1].s[d]);
      }
    }
    if (CargaPode(e, s)) return true;
    if (!risco201_ || st.zerado) return false;
    if (l < n_ && niveis_[l + 1].algumSoZeros) return false;
    if (st.exato && (l == n_ || niveis_[l + 1].diadicas)) return false;  // an exact sum: 0 or far from it
    // MediaVagas overflows only when the running sum ends within `perigo` of
    // 0; the sum of doubles stays within far less than 1e-12 of the exact one.
    const long double perigo = static_cast<long double>(n_) / 2147483647.0L * 1.001L + 1e-12L;
    if (l == corte_ && corte_ >= 0) {
      const std::vector<long double>& conj = st.exato ? sufixosInexatos_ : sufixos_;
      auto it = std::lower_bound(conj.begin(), conj.end(), -static_cast<long double>(st.sv) - perigo);
      return it != conj.end() && *it < -static_cast<long double>(st.sv) + perigo;
    }
    long double lo = st.sv, hi = st.sv;
    if (l < n_) {
      lo += niveis_[l + 1].lo;
      hi += niveis_[l + 1].hi;
    }
    return !(lo > perigo || hi < -perigo);
  }

  // True when a stop was found below (or the budget ran out, with nothing found).
  bool Descer(const Estado& st, int l) {
    for (int c = 1; c <= cat_.TurmasDe(l); ++c) {
      if (++nos_ > orcamento_) {
        esgotado_ = true;
        return true;
      }
      const int t = cat_.TurmaEscolhida(l, c);
      bool livre = true;
      for (int j = 1; j < l && livre; ++j) livre = !colide_[escolha_[j]][t];
      if (!livre) continue;
      escolha_[l] = t;
      ordem_[l] = c;
      Estado f = st;
      Estender(cat_, t, f.e, f.s);
      if (!f.zerado) {
        if (cat_.Turmas[t].Vagas == 0) {
          f.zerado = true;
        } else {
          f.sv = SomaVagas(f.sv, cat_.Turmas[t].Vagas);
          f.exato = f.exato && Diadica(cat_.Turmas[t].Vagas);
        }
      }
      if (l == n_) {
        Horario h;
        for (int i = 1; i <= n_; ++i) h.Escolha[i] = static_cast<int16_t>(ordem_[i]);
        Avaliacao aval;
        try {
          Avaliar(cat_, h, aval);
        } catch (const Parada& p) {
          achado_.estado = p.estado;
          for (int i = 1; i <= n_; ++i) achado_.turma[i] = escolha_[i];
          return true;
        }
        continue;
      }
      if (!Risco(f, l)) continue;
      if (Descer(f, l + 1)) return true;
    }
    return false;
  }

 public:
  bool esgotado_ = false;
  Testemunha achado_;

 private:
  const Catalogo& cat_;
  uint64_t orcamento_;
  std::size_t maxSufixos_;
  uint64_t nos_ = 0;
  int n_ = 0;
  std::array<Nivel, MaxDisciplinas + 2> niveis_{};
  std::array<std::array<bool, MaxTurmas + 1>, MaxTurmas + 1> colide_{};
  std::array<int, MaxDisciplinas + 1> escolha_{};
  std::array<int, MaxDisciplinas + 1> ordem_{};
  std::vector<long double> sufixos_, sufixosInexatos_;
  int corte_ = -1;  // the level after which sufixos_ holds the sums; -1 without them
  bool risco201_ = false;
};

}  // namespace

bool ProcuraPodeParar(const Catalogo& cat) {
  if (cat.NumDisciplinas < 1) return false;
  Dias e = EntradaInicial(), s{};
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    if (cat.TurmasDe(i) == 0) return false;  // no timetable at all
    for (int c = 1; c <= cat.TurmasDe(i); ++c) Estender(cat, cat.TurmaEscolhida(i, c), e, s);
  }
  return Risco201(cat) || CargaPode(e, s);
}

std::optional<Testemunha> PrimeiraParagem(const Catalogo& cat, uint64_t orcamento, bool* decidido,
                                          std::size_t maxSufixos) {
  auto caminho = std::make_unique<Caminho>(cat, orcamento, maxSufixos);
  std::optional<Testemunha> r = caminho->Procurar();
  if (decidido != nullptr) *decidido = !caminho->esgotado_;
  if (caminho->esgotado_) return std::nullopt;
  return r;
}

}  // namespace horarios::ferramentas::verificar
