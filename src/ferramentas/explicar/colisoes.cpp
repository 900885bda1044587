#include "ferramentas/explicar/colisoes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "search/procura.h"

namespace horarios::ferramentas::explicar {

GrafoColisoes ConstruirGrafo(const Catalogo& cat) {
  GrafoColisoes g;
  g.n = cat.NumDisciplinas > 0 ? cat.NumDisciplinas : 0;
  for (int l = 1; l <= g.n; ++l) {
    for (int k = 1; k <= cat.TurmasDe(l); ++k) {
      int t = cat.TurmaEscolhida(l, k);
      g.nivel[l].Por(t);
      g.disciplinaDe[t] = l;
    }
    g.todas |= g.nivel[l];
  }
  g.todas.ParaCada([&](int t) {
    g.todas.ParaCada([&](int u) {
      if (g.disciplinaDe[u] != g.disciplinaDe[t] && !TurmasColidem(cat, t, u)) g.compativel[t].Por(u);
    });
  });
  return g;
}

namespace {

// How often the counts ask the clock: every this many states worked out.
constexpr uint32_t kPassosPorConsulta = 1024;

// The order in which the count takes the disciplines. After a prefix of them
// is chosen, what is left to count depends only on the turmas of the other
// disciplines still compatible with the choices, so the distinct states there
// are at most the product, over the chosen disciplines, of how many
// different sets of later turmas their turmas leave. The order that keeps the
// sum of that bound over the prefixes smallest is found over all subsets
// (there are at most 2^10): disciplines that clash with nothing come where
// they cost nothing, and groups of disciplines that clash only among
// themselves are taken one group after the other.
std::vector<int> OrdemDeContagem(const GrafoColisoes& g, const std::vector<int>& ds,
                                 const std::vector<Mascara>& turmas) {
  const int k = static_cast<int>(ds.size());
  const unsigned total = 1u << k;
  std::vector<Mascara> restantes(total);  // turmas of the disciplines outside each subset
  for (unsigned s = 0; s < total; ++s) {
    for (int j = 0; j < k; ++j) {
      if (!(s & (1u << j))) restantes[s] |= turmas[j];
    }
  }
  // classes[j][s]: how many different sets of the turmas outside s the
  // turmas of discipline j leave compatible.
  std::vector<std::vector<double>> classes(k, std::vector<double>(total, 1.0));
  std::vector<Mascara> vistas;
  for (int j = 0; j < k; ++j) {
    for (unsigned s = 0; s < total; ++s) {
      if (!(s & (1u << j))) continue;
      vistas.clear();
      turmas[j].ParaCada([&](int t) { vistas.push_back(g.compativel[t] & restantes[s]); });
      std::sort(vistas.begin(), vistas.end());
      classes[j][s] = static_cast<double>(std::unique(vistas.begin(), vistas.end()) - vistas.begin());
    }
  }
  std::vector<double> custo(total, 0.0);
  std::vector<int> ultima(total, -1);
  for (unsigned s = 1; s < total; ++s) {
    double estados = 1.0;
    for (int j = 0; j < k; ++j) {
      if (s & (1u << j)) estados *= classes[j][s];
    }
    double melhor = std::numeric_limits<double>::infinity();
    for (int j = 0; j < k; ++j) {
      if (!(s & (1u << j))) continue;
      double c = custo[s & ~(1u << j)];
      if (c < melhor) melhor = c, ultima[s] = j;
    }
    custo[s] = melhor + estados;
  }
  std::vector<int> ordem(k);
  unsigned s = total - 1;
  for (int p = k - 1; p >= 0; --p) {
    ordem[p] = ultima[s];
    s &= ~(1u << ultima[s]);
  }
  return ordem;
}

// A turma set's bits of one discipline's block (its turmas are consecutive
// in the table), moved down to bit 0.
uint64_t Bloco(Mascara m, int inicio, int tamanho) {
  uint64_t v;
  if (inicio >= 64) {
    v = m.p[1] >> (inicio - 64);
  } else {
    v = m.p[0] >> inicio;
    if (inicio > 0) v |= m.p[1] << (64 - inicio);
  }
  return tamanho >= 64 ? v : v & ((uint64_t{1} << tamanho) - 1);
}

// Where the turmas left to choose fit in this many bits, the counts are kept
// in a plain table indexed by those bits (4 MiB at most per position)
// instead of the table of sets. Both counts of an entry fit 16 bits: the
// turmas of the disciplines there number at most 20, so the choices at most
// 3^6 x 2 = 1458.
constexpr int kBitsDiretos = 20;
constexpr uint32_t kDesconhecido = UINT32_MAX;

// Counts of the choices within a set of turmas: all of them, and those whose
// turmas all lie in the restricted set.
struct Par {
  uint64_t todas = 0, restritas = 0;
};

// Where the turmas left fit this many bits, a state is kept under those bits
// packed into one word, tagged with its position, and its counts in 32 bits
// each: with at most 10 disciplines holding at most 60 turmas, the choices
// number at most 6^10. Half the memory of a full set and its 64-bit counts.
constexpr int kBitsCompactos = 60;
struct Par32 {
  uint32_t todas = 0, restritas = 0;
};

class Contador {
 public:
  struct Nivel {
    Mascara turmas;       // its usable turmas
    int inicio, tamanho;  // its block in the turma table
  };

  Contador(const GrafoColisoes& g, Prazo& prazo, std::vector<Nivel> niveis, Mascara restritas)
      : g_(g), prazo_(prazo), niveis_(std::move(niveis)), k_(static_cast<int>(niveis_.size())), restritas_(restritas) {
    tabelas_.resize(k_);
    bits_.assign(k_ + 1, 0);
    for (int i = k_ - 1; i >= 0; --i) bits_[i] = bits_[i + 1] + niveis_[i].tamanho;
  }

  // The choices for the disciplines from position i on, within m, which holds
  // turmas of those disciplines only and, where the table of sets is used,
  // at least one of each.
  Par Contar(int i, Mascara m) {
    const Mascara candidatas = m & niveis_[i].turmas;
    if (i == k_ - 1) return {Conta(candidatas), Conta(candidatas & restritas_)};
    if (bits_[i] <= kBitsDiretos) return Direto(i, m);
    if (i == k_ - 2) {
      Par s;
      const Mascara ultimas = m & niveis_[k_ - 1].turmas;
      candidatas.ParaCada([&](int t) {
        Mascara x = ultimas & g_.compativel[t];
        s.todas += Conta(x);
        if (restritas_.Tem(t)) s.restritas += Conta(x & restritas_);
      });
      return s;
    }
    const bool compacto = bits_[i] <= kBitsCompactos;
    const uint64_t chave = compacto ? Compacta(i, m) | (static_cast<uint64_t>(i + 1) << kBitsCompactos) : 0;
    if (compacto) {
      if (const Par32* v = compactos_.Procurar(chave)) return {v->todas, v->restritas};
    } else if (const Par* v = memo_.Procurar(m)) {
      return *v;
    }
    if (++passos_ % kPassosPorConsulta == 0 && prazo_.Esgotado()) parado_ = true;
    if (parado_) return {};
    const bool filhosDiretos = bits_[i + 1] <= kBitsDiretos;
    Par s;
    for (int w = 0; w < 2 && !parado_; ++w) {
      for (uint64_t r = candidatas.p[w]; r != 0 && !parado_; r &= r - 1) {
        int t = w * 64 + __builtin_ctzll(r);
        Mascara f = m & g_.compativel[t];
        bool viavel = true;
        for (int j = i + 1; j < k_ && viavel && !filhosDiretos; ++j) viavel = !(f & niveis_[j].turmas).Vazia();
        if (!viavel) continue;
        Par c = Contar(i + 1, f);
        s.todas += c.todas;
        if (restritas_.Tem(t)) s.restritas += c.restritas;
      }
    }
    if (!parado_) {
      if (compacto) {
        compactos_.Guardar(chave, {static_cast<uint32_t>(s.todas), static_cast<uint32_t>(s.restritas)});
      } else {
        memo_.Guardar(m, s);
      }
    }
    return s;
  }

  bool Parado() const { return parado_; }

 private:
  static uint64_t Conta(Mascara m) { return static_cast<uint64_t>(m.Conta()); }

  // The turmas of m from position i on, each discipline's block after the
  // next one's; at most kBitsCompactos bits.
  uint64_t Compacta(int i, Mascara m) const {
    uint64_t chave = 0;
    for (int j = k_ - 1; j >= i; --j) {
      chave = (chave << niveis_[j].tamanho) | Bloco(m, niveis_[j].inicio, niveis_[j].tamanho);
    }
    return chave;
  }

  // Positions whose remaining turmas fit kBitsDiretos bits. Working an entry
  // out takes a bounded time, so it needs no look at the clock.
  Par Direto(int i, Mascara m) {
    std::vector<uint32_t>& tabela = tabelas_[i];
    if (tabela.empty()) tabela.assign(std::size_t(1) << bits_[i], kDesconhecido);
    uint32_t& e = tabela[Compacta(i, m)];
    if (e != kDesconhecido) return {e >> 16, e & 0xFFFFu};
    Par s;
    (m & niveis_[i].turmas).ParaCada([&](int t) {
      Par c = Contar(i + 1, m & g_.compativel[t]);
      s.todas += c.todas;
      if (restritas_.Tem(t)) s.restritas += c.restritas;
    });
    e = static_cast<uint32_t>((s.todas << 16) | s.restritas);
    return s;
  }

  const GrafoColisoes& g_;
  Prazo& prazo_;
  std::vector<Nivel> niveis_;  // in counting order
  int k_;
  Mascara restritas_;
  std::vector<int> bits_;  // bits_[i]: the turmas of the positions from i on
  std::vector<std::vector<uint32_t>> tabelas_;
  TabelaMemo<uint64_t, Par32> compactos_{std::size_t(1) << 21};
  TabelaMemo<Mascara, Par> memo_{std::size_t(1) << 18};
  uint32_t passos_ = 0;
  bool parado_ = false;
};

}  // namespace

Contagens ContarEscolhas(const GrafoColisoes& g, Disciplinas ds, Mascara usaveis, Mascara restritas, Prazo& prazo) {
  restritas &= usaveis;
  std::vector<int> lista;
  std::vector<Mascara> turmas;
  bool semRestritas = false;  // a discipline has no restricted turma: none of those choices exists
  for (int d = 1; d <= g.n; ++d) {
    if (!(ds & (1u << (d - 1)))) continue;
    Mascara m = g.nivel[d] & usaveis;
    if (m.Vazia()) return {};
    if ((m & restritas).Vazia()) semRestritas = true;
    lista.push_back(d);
    turmas.push_back(m);
  }
  if (lista.empty()) return {{1, true}, {1, true}};
  std::vector<int> ordem = OrdemDeContagem(g, lista, turmas);
  std::vector<Contador::Nivel> niveis;
  Mascara inicio;
  for (int j : ordem) {
    const Mascara& bloco = g.nivel[lista[j]];
    int primeira = bloco.p[0] != 0 ? __builtin_ctzll(bloco.p[0]) : 64 + __builtin_ctzll(bloco.p[1]);
    niveis.push_back({turmas[j], primeira, bloco.Conta()});
    inicio |= turmas[j];
  }
  Contador contador(g, prazo, std::move(niveis), semRestritas ? Mascara{} : restritas);
  Par p = contador.Contar(0, inicio);
  bool exata = !contador.Parado();
  return {{p.todas, exata}, {p.restritas, exata || semRestritas}};
}

bool Existencia::Existe(Disciplinas ds) {
  Mascara m;
  for (int d = 1; d <= g_.n; ++d) {
    if (!(ds & (1u << (d - 1)))) continue;
    Mascara x = g_.nivel[d] & usaveis_;
    if (x.Vazia()) return false;
    m |= x;
  }
  return m.Vazia() || Procurar(m);
}

// m holds turmas of the disciplines still to choose, at least one of each.
// The discipline with the fewest turmas left is tried first; whether a
// choice exists depends only on m, so the answer is kept per m.
bool Existencia::Procurar(Mascara m) {
  int presentes[MaxDisciplinas];
  int np = 0, escolhida = 0, menor = MaxTurmas + 1;
  for (int d = 1; d <= g_.n; ++d) {
    int c = (m & g_.nivel[d]).Conta();
    if (c == 0) continue;
    presentes[np++] = d;
    if (c < menor) menor = c, escolhida = d;
  }
  if (np <= 1) return true;
  if (const uint8_t* v = memo_.Procurar(m)) return *v == 1;
  bool existe = false;
  (m & g_.nivel[escolhida]).ParaCada([&](int t) {
    if (existe) return;
    Mascara f = m & g_.compativel[t];
    for (int j = 0; j < np; ++j) {
      if (presentes[j] != escolhida && (f & g_.nivel[presentes[j]]).Vazia()) return;
    }
    existe = Procurar(f);
  });
  memo_.Guardar(m, existe ? 1 : 2);
  return existe;
}

std::vector<Disciplinas> ConjuntosMinimos(const GrafoColisoes& g, Disciplinas ds, Mascara usaveis) {
  ds &= g.TodasDisciplinas();
  std::vector<Disciplinas> subconjuntos;
  for (unsigned s = ds;; s = (s - 1) & ds) {  // every subset of ds
    subconjuntos.push_back(static_cast<Disciplinas>(s));
    if (s == 0) break;
  }
  // Smallest first; among sets of one size, by their disciplines in turn,
  // which is the order of the sets' bits read from the lowest.
  auto antes = [](Disciplinas a, Disciplinas b) {
    int ca = __builtin_popcount(a), cb = __builtin_popcount(b);
    if (ca != cb) return ca < cb;
    while (a != 0 && b != 0) {
      int ia = __builtin_ctz(a), ib = __builtin_ctz(b);
      if (ia != ib) return ia < ib;
      a &= a - 1;
      b &= b - 1;
    }
    return false;
  };
  std::sort(subconjuntos.begin(), subconjuntos.end(), antes);
  Existencia existencia(g, usaveis);
  if (existencia.Existe(ds)) return {};  // then so does every subset
  std::vector<int8_t> possivel(std::size_t(1) << MaxDisciplinas, 1);
  std::vector<Disciplinas> minimos;
  for (Disciplinas s : subconjuntos) {
    if (s == 0) continue;
    bool contem = false;  // a proper subset already cannot be taken together
    for (unsigned r = s; r != 0 && !contem; r &= r - 1) contem = !possivel[s & ~(r & -r)];
    if (contem || !existencia.Existe(s)) {
      possivel[s] = 0;
      if (!contem) minimos.push_back(s);
    }
  }
  return minimos;
}

}  // namespace horarios::ferramentas::explicar
