// The fast exact search. It visits the combinations in the literal walk's
// order, so warnings, the capacity warning and any stop come out exactly as
// there, but it skips what cannot change the outcome:
// - clashes are precomputed once as bit sets, and each level keeps the set of
//   later turmas still compatible with the prefix, so dead prefixes are seen
//   at once;
// - a subtree is skipped when an upper bound of every index in it cannot beat
//   1000 candidates already ranked ahead of it (branch and bound), or when it
//   holds no combination; in both cases it is still walked, without
//   evaluation, when an incoherence warning could arise inside it, and the
//   leaves whose evaluation would stop the run (201, 215) are evaluated there
//   in their place;
// - a first look in bound order finds good candidates before the walk, so
//   pruning starts at once;
// - once the list is full, subtrees that can write nothing and cannot stop
//   are searched by worker threads, each keeping its own best 1000, merged at
//   the end in index and offer order.
#include "search/rapida.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "search/avaliar.h"
#include "search/dia.h"
#include "search/lista.h"
#include "search/procura.h"

namespace horarios {

namespace {

// A set of turma table indices (1..MaxTurmas) or of name numbers.
struct Mascara {
  uint64_t p[2] = {0, 0};

  void Por(int b) { p[b >> 6] |= uint64_t{1} << (b & 63); }
  bool Tem(int b) const { return ((p[b >> 6] >> (b & 63)) & 1) != 0; }
  bool Vazia() const { return (p[0] | p[1]) == 0; }
  friend Mascara operator&(Mascara a, Mascara b) { return {{a.p[0] & b.p[0], a.p[1] & b.p[1]}}; }
  friend Mascara operator|(Mascara a, Mascara b) { return {{a.p[0] | b.p[0], a.p[1] | b.p[1]}}; }
  Mascara operator~() const { return {{~p[0], ~p[1]}}; }
  friend bool operator==(Mascara a, Mascara b) { return a.p[0] == b.p[0] && a.p[1] == b.p[1]; }

  // Calls f(b) for every member, in increasing order.
  template <typename F>
  void ParaCada(F f) const {
    for (int w = 0; w < 2; ++w) {
      for (uint64_t r = p[w]; r != 0; r &= r - 1) f(w * 64 + __builtin_ctzll(r));
    }
  }
};

using Escolhas = std::array<int16_t, MaxDisciplinas + 1>;

// What the search needs of the catalogue, computed once.
struct Preparacao {
  int n = 0;
  std::array<int, MaxDisciplinas + 2> primeira{};  // first turma of each level
  std::array<int, MaxDisciplinas + 2> conta{};     // turmas of each level
  std::array<Mascara, MaxDisciplinas + 2> nivel{};       // turmas of each level
  std::array<Mascara, MaxDisciplinas + 2> posteriores{};  // turmas of the levels after each
  std::array<int, MaxTurmas + 1> nivelDe{};
  std::array<Mascara, MaxTurmas + 1> colide{};
  std::array<Mascara, MaxTurmas + 1> mesmoNome{};
  // Earlier-level turmas that clash with t and share its name.
  std::array<Mascara, MaxTurmas + 1> avisoInterno{};
  Mascara comAvisoInterno;  // turmas whose avisoInterno is not empty
  std::array<int, MaxTurmas + 1> nomeId{};
  std::array<int, MaxTurmas + 1> vagas{};
  std::array<long double, MaxTurmas + 1> inverso{};  // 1/vagas, for the non-zero ones
  // Per turma and day: the earliest start and the latest end, starting from a
  // day without lessons (kEntradaVazia, kSaidaVazia).
  std::array<std::array<int32_t, NumDias + 1>, MaxTurmas + 1> entrada{};
  std::array<std::array<int32_t, NumDias + 1>, MaxTurmas + 1> saida{};
  // Per level, over all its turmas: the latest earliest start and the earliest
  // latest end of each day, the vacancy with the least reciprocal, the least and
  // greatest reciprocal (of non-zero vacancies; none when all are 0), the names.
  struct Agregado {
    std::array<int32_t, NumDias + 1> maxEntrada, minSaida;
    int vagasMenorInverso = 0;
    long double menorInverso = 2, maiorInverso = -2;
    bool SoZeros() const { return vagasMenorInverso == 0; }
    Mascara nomes;
  };
  std::array<Agregado, MaxDisciplinas + 2> agregado{};
  // The best index any combination with p periods and m repeated names can
  // reach (load 0, every level's vacancy the one with the least reciprocal).
  std::array<std::array<int32_t, MaxDisciplinas>, 3 * NumDias + 1> melhorIndice{};
  // Vacancies of both signs can make the running sum nearly 0, and MediaVagas
  // then does not fit (201). Not when every vacancy is a power of two in
  // magnitude: the reciprocals and all their sums are then exact in double
  // precision, so the sum is 0 exactly (index 0) or at least 2^-15 away.
  bool risco201 = false;
  bool risco215 = false;  // lesson times wide enough for the weekly load to overflow

  // Turmas of the levels strictly between a and b.
  Mascara Entre(int a, int b) const { return posteriores[a] & ~posteriores[b - 1]; }
};

// The largest vacancy term of any combination whose running vacancy sum is sv
// or more. The term falls as the sum grows, on both sides of 0 (a negative sum
// gives a term above 1, a positive one below 1), so sv's own term bounds them
// all; where that cannot be formed, 2 does, since |MediaVagas| >= 1.
long double TermoVagasMaximo(double sv, int n) {
  int32_t mv;
  if (sv == 0.0 || !MediaVagasSe(sv, n, &mv)) return 2.0L;
  return TermoVagas(mv);
}

using Dias = std::array<int32_t, NumDias + 1>;

// Whether the weekly load, accumulated as (Saida + load) - Entrada day by day,
// can overflow when each day's Entrada is at least menorEntrada and its Saida
// at most maiorSaida: every partial value of a real evaluation is at most the
// one formed from these extremes (spans are positive, and an exit never below
// kSaidaVazia and an entry never above kEntradaVazia keep every value above
// -1440).
bool CargaPodeTransbordar(const Dias& menorEntrada, const Dias& maiorSaida) {
  int64_t carga = 0;
  for (int d = 1; d <= NumDias; ++d) {
    if (maiorSaida[d] <= menorEntrada[d]) continue;  // the day cannot be used
    int64_t soma = maiorSaida[d] + carga;
    carga = soma - menorEntrada[d];
    if (soma > std::numeric_limits<int32_t>::max() || carga > std::numeric_limits<int32_t>::max()) return true;
  }
  return false;
}

// Aggregates the turmas of `turmas` as Preparacao::Agregado describes.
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
      int magnitude = turma.Vagas < 0 ? -turma.Vagas : turma.Vagas;
      if ((magnitude & (magnitude - 1)) != 0) naoDiadicas = true;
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
    }
  }
  pp.risco215 = CargaPodeTransbordar(menorEntrada, maiorSaida);
  pp.risco201 = negativas && naoDiadicas;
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
  bool soZeros = false;
  double sv = 0.0;
  for (int l = 1; l <= pp.n; ++l) {
    pp.agregado[l] = Agregar(pp, pp.nivel[l]);
    if (pp.agregado[l].SoZeros()) soZeros = true;
    if (!soZeros) sv = SomaInverso(sv, pp.agregado[l].menorInverso);
  }
  if (!soZeros) {  // else every index is 0 and the table stays 0
    long double a = TermoVagasMaximo(sv, pp.n);
    for (int p = 0; p <= 3 * NumDias; ++p) {
      for (int m = 0; m < pp.n; ++m) pp.melhorIndice[p][m] = IndiceDeTermos(a, 0, p, TurmasComunsDe(m), pp.n);
    }
  }
}

// The state after choosing turmas for levels 1..c.
struct No {
  Mascara compat;  // later turmas compatible with every choice
  Mascara aviso1;  // later turmas whose first clash is with an equally named choice
  Mascara nomes;   // names chosen
  std::array<int32_t, NumDias + 1> entrada;
  std::array<int32_t, NumDias + 1> saida;
  int repetidas = 0;  // choices whose name repeats an earlier choice's
  double sv = 0.0;    // running vacancy sum, in the evaluation's order
  bool zerado = false;  // a chosen turma has no vacancies: every index below is 0
  Escolhas escolha{};
  std::array<int16_t, MaxDisciplinas + 1> turma{};
};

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

// A kept candidate, ranked by index and then by offer order, which is the
// lexicographic order of the choices.
struct Candidato {
  int32_t indice;
  Escolhas escolha;
};

bool Melhor(const Candidato& a, const Candidato& b) {
  if (a.indice != b.indice) return a.indice > b.indice;
  return a.escolha < b.escolha;
}

// The best MaxHorarios candidates seen, as a heap whose top is the worst.
class Melhores {
 public:
  void Iniciar(const ListaHorarios& lista) {
    v_.clear();
    v_.reserve(MaxHorarios);
    for (int i = 1; i <= lista.NumHorarios; ++i) v_.push_back({lista.Horarios[i].Indice, lista.Horarios[i].Escolha});
    std::make_heap(v_.begin(), v_.end(), Melhor);
  }
  int32_t Pior() const { return v_.front().indice; }
  // Admits c when it beats the worst (which then leaves); c must come after
  // every candidate held, in offer order.
  void Oferecer(int32_t indice, const Escolhas& escolha) {
    std::pop_heap(v_.begin(), v_.end(), Melhor);
    v_.back() = {indice, escolha};
    std::push_heap(v_.begin(), v_.end(), Melhor);
  }
  const std::vector<Candidato>& Todos() const { return v_; }

 private:
  std::vector<Candidato> v_;
};

struct Tarefa {
  No no;
  int nivel;
};

// Subtrees are handed to workers only near the root, where they are large
// enough to pay for the hand-over.
constexpr int kNivelDelegar = 3;


// What the main search and its workers share.
struct Partilha {
  std::mutex m;
  std::condition_variable cv;
  std::deque<Tarefa> fila;
  bool fim = false;
  std::atomic<bool> cancelar{false};
  std::exception_ptr falha;  // the first exception a worker raised
  std::atomic<int32_t> limiarGlobal{std::numeric_limits<int32_t>::min()};
  static constexpr std::size_t kMaxFila = 64;
};

class Busca {
 public:
  // The main search: writes on consola, fills lista in order until it is full.
  Busca(const Catalogo& cat, const Preparacao& pp, ListaHorarios* lista, SaidaTexto* consola, Partilha* partilha)
      : cat_(cat), pp_(pp), lista_(lista), consola_(consola), partilha_(partilha) {}

  // A worker: searches silent subtrees against its own copy of the full list.
  Busca(const Catalogo& cat, const Preparacao& pp, const Melhores& inicio, Partilha* partilha)
      : cat_(cat), pp_(pp), partilha_(partilha), cheia_(true), melhores_(inicio) {}

  // Walks the subtree below `no` (levels 1..c chosen) in the literal order.
  // A reduced walk evaluates nothing that cannot stop the run: it writes the
  // warnings and makes the first stop the full walk would make.
  void Caminhar(const No& no, int c, bool reduzido);
  // Looks for good combinations in bound order, ignoring the walk order and
  // writing nothing, within a budget of visited nodes. Returns the 1000th best
  // index found, or the least int32 when fewer than 1000 were found: every
  // subtree whose bound is below it has 1000 real candidates ahead of it.
  int32_t Sondar(int orcamento);
  bool Cheia() const { return cheia_; }
  const Melhores& Resultado() const { return melhores_; }
  void PermitirDelegar(bool sim) { delegar_ = sim; }
  // Called when the list first fills, so the caller can start the workers.
  std::function<void(const Melhores&)> aoEncher;
  std::function<void(const Tarefa&)> entregar;

 private:
  void Decidir(const No& f, int l);
  void Folha(const No& no, int t, int k);
  bool IndiceFolha(const No& no, int t, int32_t limiar, int32_t* indice) const;
  void Oferecer(const No& no, int k, int32_t indice);
  bool Morto(const No& no, int l) const;
  bool PodeAvisar(const No& no, int l) const;
  bool Arriscado(const No& no, int l) const;
  int32_t Limite(const No& no, int l) const;
  // The aggregate of level l2's turmas compatible with `no`: the level's own
  // when all are, else one formed into `parcial`.
  const Preparacao::Agregado& AgregadoCompativel(const No& no, int l2, Preparacao::Agregado& parcial) const {
    Mascara turmas = no.compat & pp_.nivel[l2];
    if (turmas == pp_.nivel[l2]) return pp_.agregado[l2];
    parcial = Agregar(pp_, turmas);
    return parcial;
  }
  int32_t LimiarPoda() const;
  void Aviso(const No& no, int t, int l);
  struct Sonda;
  void Explorar(const No& no, int c, Sonda& sonda) const;

  const Catalogo& cat_;
  const Preparacao& pp_;
  ListaHorarios* lista_ = nullptr;
  SaidaTexto* consola_ = nullptr;
  Partilha* partilha_ = nullptr;
  bool cheia_ = false;
  bool delegar_ = false;
  Melhores melhores_;
};

void Busca::Aviso(const No& no, int t, int l) {
  if (consola_ == nullptr) return;  // workers only get subtrees without warnings
  for (int j = 1; j < l; ++j) {
    if (pp_.colide[t].Tem(no.turma[j])) {
      AvisoIncoerencia(cat_, *consola_, t, l, j);
      return;
    }
  }
}

bool Busca::Morto(const No& no, int l) const {
  for (int l2 = l + 1; l2 <= pp_.n; ++l2) {
    if ((no.compat & pp_.nivel[l2]).Vazia()) return true;
  }
  return false;
}

bool Busca::PodeAvisar(const No& no, int l) const {
  if (consola_ == nullptr) return false;
  if (!no.aviso1.Vazia()) return true;
  bool pode = false;
  Mascara candidatos = no.compat & pp_.comAvisoInterno;
  candidatos.ParaCada([&](int t) {
    if (!pode && !(pp_.avisoInterno[t] & no.compat & pp_.Entre(l, pp_.nivelDe[t])).Vazia()) pode = true;
  });
  return pode;
}

bool Busca::Arriscado(const No& no, int l) const {
  if (pp_.risco215) {
    Dias menorEntrada = no.entrada, maiorSaida = no.saida;
    no.compat.ParaCada([&](int t) {
      for (int d = 1; d <= NumDias; ++d) {
        menorEntrada[d] = std::min(menorEntrada[d], pp_.entrada[t][d]);
        maiorSaida[d] = std::max(maiorSaida[d], pp_.saida[t][d]);
      }
    });
    if (CargaPodeTransbordar(menorEntrada, maiorSaida)) return true;
  }
  if (!pp_.risco201 || no.zerado) return false;
  // The running sum of every combination below lies in [lo, hi], up to
  // rounding far below the margin; MediaVagas overflows only near 0.
  long double lo = no.sv, hi = no.sv;
  for (int l2 = l + 1; l2 <= pp_.n; ++l2) {
    Preparacao::Agregado parcial;
    const Preparacao::Agregado& ag = AgregadoCompativel(no, l2, parcial);
    if (ag.SoZeros()) return false;  // every combination below has a full turma
    lo += ag.menorInverso;
    hi += ag.maiorInverso;
  }
  long double perigo = static_cast<long double>(pp_.n) / 2147483647.0L * 1.001L + 1e-12L;
  return !(lo > perigo || hi < -perigo);
}

int32_t Busca::Limite(const No& no, int l) const {
  if (no.zerado) return 0;
  // Each day's span below contains [e, s]: every level adds a turma whose
  // span reaches at least as far as its least-reaching compatible turma.
  std::array<int32_t, NumDias + 1> e = no.entrada, s = no.saida;
  double sv = no.sv;
  Mascara nomesAntes = no.nomes;
  int repetidas = no.repetidas;
  for (int l2 = l + 1; l2 <= pp_.n; ++l2) {
    Preparacao::Agregado parcial;
    const Preparacao::Agregado& ag = AgregadoCompativel(no, l2, parcial);
    if (ag.SoZeros()) return 0;  // every combination below has a full turma
    for (int d = 1; d <= NumDias; ++d) {
      e[d] = std::min(e[d], ag.maxEntrada[d]);
      s[d] = std::max(s[d], ag.minSaida[d]);
    }
    sv = SomaInverso(sv, ag.menorInverso);
    if (!(ag.nomes & nomesAntes).Vazia()) ++repetidas;
    nomesAntes = nomesAntes | ag.nomes;
  }
  int periodos = 0;
  int64_t carga = 0;
  for (int d = 1; d <= NumDias; ++d) {
    if (!DiaUsado(e[d], s[d])) continue;
    periodos += PeriodosDoDia(e[d], s[d]);
    carga += static_cast<int64_t>(s[d]) - e[d];
  }
  carga = std::min<int64_t>(carga, std::numeric_limits<int32_t>::max());
  return IndiceDeTermos(TermoVagasMaximo(sv, pp_.n), static_cast<int32_t>(carga), periodos, TurmasComunsDe(repetidas), pp_.n);
}

int32_t Busca::LimiarPoda() const {
  if (!cheia_) return 0;
  int32_t g = partilha_ != nullptr ? partilha_->limiarGlobal.load(std::memory_order_relaxed)
                                   : std::numeric_limits<int32_t>::min();
  // Candidates above g in any list rank ahead of every subtree, whatever its place.
  return std::max(melhores_.Pior(), g == std::numeric_limits<int32_t>::min() ? g : g - 1);
}

// The leaf's index, or 0 when it cannot exceed `limiar`; false when its
// evaluation would stop the run.
bool Busca::IndiceFolha(const No& no, int t, int32_t limiar, int32_t* indice) const {
  int periodos = 0;
  int32_t carga = 0;
  for (int d = 1; d <= NumDias; ++d) {
    int32_t e = std::min(no.entrada[d], pp_.entrada[t][d]);
    int32_t s = std::max(no.saida[d], pp_.saida[t][d]);
    if (!DiaUsado(e, s)) continue;
    periodos += PeriodosDoDia(e, s);
    if (pp_.risco215) {
      int32_t soma;
      if (__builtin_add_overflow(s, carga, &soma) || __builtin_sub_overflow(soma, e, &carga)) return false;
    } else {
      carga = (s + carga) - e;
    }
  }
  int v = pp_.vagas[t];
  if (no.zerado || v == 0) {
    *indice = 0;
    return true;
  }
  double sv = SomaInverso(no.sv, pp_.inverso[t]);
  if (sv == 0.0) {
    *indice = 0;
    return true;
  }
  int32_t mediaVagas;
  if (!MediaVagasSe(sv, pp_.n, &mediaVagas)) return false;
  int repetidas = no.repetidas + (no.nomes.Tem(pp_.nomeId[t]) ? 1 : 0);
  if (pp_.melhorIndice[periodos][repetidas] <= limiar) {
    *indice = 0;
    return true;
  }
  *indice = IndiceDe(mediaVagas, carga, periodos, TurmasComunsDe(repetidas), pp_.n);
  return true;
}

void Busca::Oferecer(const No& no, int k, int32_t indice) {
  Escolhas escolha = no.escolha;
  escolha[pp_.n] = static_cast<int16_t>(k);
  if (!cheia_) {
    Horario h;
    h.Escolha = escolha;
    h.Indice = indice;
    InserirHorario(*lista_, h, *consola_);
    if (lista_->NumHorarios == MaxHorarios) {
      cheia_ = true;
      melhores_.Iniciar(*lista_);
      if (aoEncher) aoEncher(melhores_);
    }
    return;
  }
  melhores_.Oferecer(indice, escolha);
  if (partilha_ != nullptr) {
    int32_t pior = melhores_.Pior();
    int32_t atual = partilha_->limiarGlobal.load(std::memory_order_relaxed);
    while (pior > atual && !partilha_->limiarGlobal.compare_exchange_weak(atual, pior)) {
    }
  }
}

void Busca::Folha(const No& no, int t, int k) {
  int32_t indice;
  const int32_t limiar = LimiarPoda();
  if (!IndiceFolha(no, t, limiar, &indice)) {
    // This evaluation stops the run: make it exactly as the literal walk does.
    Horario h;
    h.Escolha = no.escolha;
    h.Escolha[pp_.n] = static_cast<int16_t>(k);
    Avaliacao a;
    Avaliar(cat_, h, a);
    indice = h.Indice;
  }
  if (indice <= limiar) return;
  Oferecer(no, k, indice);
}

void Busca::Decidir(const No& f, int l) {
  bool avisa = PodeAvisar(f, l);
  if (Morto(f, l)) {
    if (avisa) Caminhar(f, l, true);
    return;
  }
  bool arriscado = Arriscado(f, l);
  if (Limite(f, l) <= LimiarPoda()) {
    // Nothing here can enter the list, but its warnings and its first stop
    // must still come out in their place.
    if (avisa || arriscado) Caminhar(f, l, true);
    return;
  }
  if (delegar_ && cheia_ && !avisa && !arriscado && l <= kNivelDelegar && l + 2 <= pp_.n && entregar) {
    entregar(Tarefa{f, l});
    return;
  }
  Caminhar(f, l, false);
}

// The best indices found by Sondar, as a min-heap of at most MaxHorarios.
struct Busca::Sonda {
  std::vector<int32_t> indices;
  int orcamento;

  int32_t Limiar() const { return indices.size() < MaxHorarios ? 0 : indices.front(); }
  void Oferecer(int32_t indice) {
    if (indices.size() == MaxHorarios) {
      std::pop_heap(indices.begin(), indices.end(), std::greater<>());
      indices.back() = indice;
    } else {
      indices.push_back(indice);
    }
    std::push_heap(indices.begin(), indices.end(), std::greater<>());
  }
};

void Busca::Explorar(const No& no, int c, Sonda& sonda) const {
  if (--sonda.orcamento < 0) return;
  const int l = c + 1;
  Mascara turmas = no.compat & pp_.nivel[l];
  if (l == pp_.n) {
    turmas.ParaCada([&](int t) {
      int32_t indice;
      // A leaf whose evaluation would stop is left to the ordered walk.
      if (IndiceFolha(no, t, sonda.Limiar(), &indice) && indice > sonda.Limiar()) sonda.Oferecer(indice);
    });
    return;
  }
  struct Filho {
    int32_t limite;
    int t;
  };
  std::array<Filho, MaxTurmas> filhos;
  int quantos = 0;
  turmas.ParaCada([&](int t) {
    No f = Estender(pp_, no, l, t, t - pp_.primeira[l] + 1);
    if (Morto(f, l)) return;
    int32_t b = Limite(f, l);
    if (b > sonda.Limiar()) filhos[static_cast<std::size_t>(quantos++)] = {b, t};
  });
  std::sort(filhos.begin(), filhos.begin() + quantos, [](const Filho& a, const Filho& b) { return a.limite > b.limite; });
  for (int i = 0; i < quantos && sonda.orcamento >= 0; ++i) {
    const Filho& filho = filhos[static_cast<std::size_t>(i)];
    if (filho.limite <= sonda.Limiar()) break;
    Explorar(Estender(pp_, no, l, filho.t, filho.t - pp_.primeira[l] + 1), l, sonda);
  }
}

int32_t Busca::Sondar(int orcamento) {
  Sonda sonda;
  sonda.indices.reserve(MaxHorarios);
  sonda.orcamento = orcamento;
  Explorar(Raiz(pp_), 0, sonda);
  if (sonda.indices.size() < MaxHorarios) return std::numeric_limits<int32_t>::min();
  return sonda.indices.front();
}

void Busca::Caminhar(const No& no, int c, bool reduzido) {
  if (partilha_ != nullptr && partilha_->cancelar.load(std::memory_order_relaxed)) return;
  const int l = c + 1;
  const int primeira = pp_.primeira[l];
  for (int k = 1; k <= pp_.conta[l]; ++k) {
    const int t = primeira + k - 1;
    if (!no.compat.Tem(t)) {
      if (no.aviso1.Tem(t)) Aviso(no, t, l);
      continue;
    }
    if (l == pp_.n) {
      if (!reduzido) {
        Folha(no, t, k);
      } else if (pp_.risco201 || pp_.risco215) {
        int32_t indice;
        if (!IndiceFolha(no, t, std::numeric_limits<int32_t>::max(), &indice)) Folha(no, t, k);
      }
      continue;
    }
    No f = Estender(pp_, no, l, t, k);
    if (!reduzido) {
      Decidir(f, l);
    } else if (PodeAvisar(f, l) || (Arriscado(f, l) && !Morto(f, l))) {
      Caminhar(f, l, true);
    }
  }
}

// Worker threads that take silent subtrees in walk order.
class Trabalhadores {
 public:
  Trabalhadores(const Catalogo& cat, const Preparacao& pp, Partilha& partilha)
      : cat_(cat), pp_(pp), partilha_(partilha) {}
  ~Trabalhadores() {
    partilha_.cancelar = true;
    Terminar();
  }

  void Iniciar(int linhas, const Melhores& inicio) {
    buscas_.reserve(static_cast<std::size_t>(linhas));
    for (int i = 0; i < linhas; ++i) buscas_.emplace_back(cat_, pp_, inicio, &partilha_);
    try {
      for (int i = 0; i < linhas; ++i) threads_.emplace_back([this, i] { Laco(buscas_[static_cast<std::size_t>(i)]); });
    } catch (const std::system_error&) {
      // The host gave fewer threads: the ones started, or the caller alone, do the work.
    }
  }

  // Queues a subtree when a worker may be idle; otherwise the caller walks it.
  bool Entregar(const Tarefa& tarefa) {
    std::unique_lock<std::mutex> trava(partilha_.m);
    if (partilha_.fila.size() >= std::min(Partilha::kMaxFila, threads_.size())) return false;
    partilha_.fila.push_back(tarefa);
    partilha_.cv.notify_one();
    return true;
  }

  void Terminar() {
    {
      std::lock_guard<std::mutex> trava(partilha_.m);
      partilha_.fim = true;
    }
    partilha_.cv.notify_all();
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

  const std::vector<Busca>& Buscas() const { return buscas_; }

 private:
  void Laco(Busca& busca) {
    for (;;) {
      Tarefa tarefa;
      {
        std::unique_lock<std::mutex> trava(partilha_.m);
        partilha_.cv.wait(trava, [this] { return partilha_.fim || !partilha_.fila.empty(); });
        if (partilha_.fila.empty()) return;
        tarefa = std::move(partilha_.fila.front());
        partilha_.fila.pop_front();
      }
      try {
        busca.Caminhar(tarefa.no, tarefa.nivel, false);
      } catch (...) {
        // Workers only get subtrees that cannot stop, so this is a fault of
        // the search: hand it to the main thread rather than end the process.
        std::lock_guard<std::mutex> trava(partilha_.m);
        if (!partilha_.falha) partilha_.falha = std::current_exception();
        partilha_.cancelar = true;
        return;
      }
    }
  }

  const Catalogo& cat_;
  const Preparacao& pp_;
  Partilha& partilha_;
  std::vector<Busca> buscas_;
  std::vector<std::thread> threads_;
};

// Nodes the first look for good combinations may visit: enough to find the
// 1000th best index on most catalogues, little next to a full search.
constexpr int kOrcamentoSonda = 20000;

}  // namespace

void ProcurarHorarios(const Catalogo& cat, ListaHorarios& lista, SaidaTexto& consola, int linhas) {
  if (cat.NumDisciplinas <= 0) return;
  auto pp = std::make_unique<Preparacao>();
  Preparar(cat, *pp);
  if (linhas <= 0) linhas = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  Partilha partilha;
  Busca principal(cat, *pp, &lista, &consola, &partilha);
  Trabalhadores trabalhadores(cat, *pp, partilha);
  if (linhas > 1) {
    principal.PermitirDelegar(true);
    principal.aoEncher = [&](const Melhores& inicio) { trabalhadores.Iniciar(linhas - 1, inicio); };
    principal.entregar = [&](const Tarefa& tarefa) {
      if (!trabalhadores.Entregar(tarefa)) principal.Caminhar(tarefa.no, tarefa.nivel, false);
    };
  }
  partilha.limiarGlobal = principal.Sondar(kOrcamentoSonda);
  principal.Caminhar(Raiz(*pp), 0, false);
  trabalhadores.Terminar();
  if (partilha.falha) std::rethrow_exception(partilha.falha);
  if (!principal.Cheia()) return;
  // Merge: the best MaxHorarios of all candidates kept anywhere, each once.
  std::vector<Candidato> todos(principal.Resultado().Todos());
  for (const Busca& b : trabalhadores.Buscas()) {
    todos.insert(todos.end(), b.Resultado().Todos().begin(), b.Resultado().Todos().end());
  }
  std::sort(todos.begin(), todos.end(), Melhor);
  auto mesmo = [](const Candidato& a, const Candidato& b) { return a.escolha == b.escolha; };
  todos.erase(std::unique(todos.begin(), todos.end(), mesmo), todos.end());
  for (int i = 1; i <= MaxHorarios; ++i) {
    lista.Horarios[i].Escolha = todos[static_cast<std::size_t>(i - 1)].escolha;
    lista.Horarios[i].Indice = todos[static_cast<std::size_t>(i - 1)].indice;
  }
}

}  // namespace horarios
