#include "ferramentas/verificar/incoerencia.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <tuple>

#include "ferramentas/explicar/colisoes.h"
#include "ferramentas/explicar/memo.h"
#include "model/mascara.h"
#include "model/texto.h"
#include "search/procura.h"

namespace horarios::ferramentas::verificar {

namespace {

using explicar::GrafoColisoes;

// How often the count asks the clock: every this many states worked out.
constexpr uint32_t kPassosPorConsulta = 1024;
// The states kept: at most this many in all (each table is kept at most
// three quarters full, 16 or 24 bytes a slot) and this many counts (8 bytes
// each), about 100 MiB at worst; past them, states are worked out again each
// time they are met.
constexpr std::size_t kMaxEstados = std::size_t(3) << 19;
constexpr std::size_t kMaxContagens = std::size_t(1) << 22;
// A state whose turmas span at most this many table entries is keyed by them
// in one word (its top bit set, so no key is empty).
constexpr int kBitsCompactos = 63;

// Counts kept in blocks that never move, so that a value read stays where it
// is; the blocks grow from small ones, so a small catalogue takes little.
// Counts that fit 32 bits are kept so, in half the memory.
template <typename T>
class Guardados {
 public:
  std::size_t Tamanho() const { return tamanho_; }
  // Room for n counts; their offset.
  template <typename U>
  uint32_t Por(const U* v, std::size_t n) {
    if (blocos_.empty() || usados_ + n > tamanhoBloco_) {
      if (!blocos_.empty()) base_ += tamanhoBloco_;
      if (!blocos_.empty() && tamanhoBloco_ < kMaxBloco) tamanhoBloco_ *= 2;
      tamanhoBloco_ = std::max(tamanhoBloco_, n);  // a value never spans two blocks
      blocos_.push_back({std::make_unique<T[]>(tamanhoBloco_), base_});
      usados_ = 0;
    }
    std::copy(v, v + n, blocos_.back().contagens.get() + usados_);
    const std::size_t o = base_ + usados_;
    usados_ += n;
    tamanho_ += n;
    return static_cast<uint32_t>(o);
  }
  const T* Em(uint32_t o) const {
    // The last block whose first offset is at most o.
    auto b = std::upper_bound(blocos_.begin(), blocos_.end(), o, [](uint32_t x, const Bloco& y) { return x < y.inicio; });
    return (b - 1)->contagens.get() + (o - (b - 1)->inicio);
  }

 private:
  static constexpr std::size_t kMaxBloco = std::size_t(1) << 16;
  struct Bloco {
    std::unique_ptr<T[]> contagens;
    std::size_t inicio;
  };
  std::vector<Bloco> blocos_;
  std::size_t tamanhoBloco_ = 256, usados_ = 0, tamanho_ = 0, base_ = 0;
};

// A value per key of one word (never 0), open addressing with linear probes,
// at most three quarters full; a key's slot can be fetched ahead of the
// lookup, so that the misses of a node's children overlap.
class MemoCompacto {
 public:
  MemoCompacto() : slots_(1024) {}
  void Antecipar(uint64_t chave) const { __builtin_prefetch(&slots_[explicar::Dispersar(chave) & (slots_.size() - 1)]); }
  const uint32_t* Procurar(uint64_t chave) const {
    const std::size_t m = slots_.size() - 1;
    for (std::size_t i = explicar::Dispersar(chave) & m;; i = (i + 1) & m) {
      if (slots_[i].chave == chave) return &slots_[i].valor;
      if (slots_[i].chave == 0) return nullptr;
    }
  }
  // `chave` must not be held already.
  void Guardar(uint64_t chave, uint32_t valor) {
    if (4 * (usados_ + 1) > 3 * slots_.size()) {
      std::vector<Slot> velhos(slots_.size() * 2);
      velhos.swap(slots_);
      usados_ = 0;
      for (const Slot& s : velhos) {
        if (s.chave != 0) Inserir(s.chave, s.valor);
      }
    }
    Inserir(chave, valor);
  }

 private:
  struct Slot {
    uint64_t chave = 0;
    uint32_t valor = 0;
  };
  void Inserir(uint64_t chave, uint32_t valor) {
    const std::size_t m = slots_.size() - 1;
    std::size_t i = explicar::Dispersar(chave) & m;
    while (slots_[i].chave != 0) i = (i + 1) & m;
    slots_[i] = {chave, valor};
    ++usados_;
  }
  std::vector<Slot> slots_;
  std::size_t usados_ = 0;
};

// The bytes horarios writes for one line, counted as its own formatter writes it.
class Medida final : public SaidaTexto {
 public:
  uint64_t bytes = 0;
  void Escrever(std::string_view b) override { bytes += b.size(); }
  void FimOperacao() override {}
};

// The members of m from table index `inicio` on, moved down to bit 0 (those
// past 64 bits dropped).
uint64_t Deslocada(const Mascara& m, int inicio) {
  if (inicio >= 64) return m.p[1] >> (inicio - 64);
  if (inicio == 0) return m.p[0];
  return (m.p[0] >> inicio) | (m.p[1] << (64 - inicio));
}

// The count is a walk of the search's tree in its order, level by level,
// memoised on the state a node leaves: its level i and the set A of turmas of
// levels i and on still compatible with every choice above (the rest of the
// tree below depends on nothing else). A node's value is, for each depth k
// from its own on, how many clash-free nodes of depth k its subtree holds,
// and, for each kind of line, how many lines its subtree writes for the
// turmas of A. A line is owed to the choice where a turma dies: when turma c
// is chosen at level i, every turma t of A that clashes with c and has its
// name dies there with c as its first clash, so every node of depth
// level(t) - 1 below writes its line: as many as the new node's subtree
// holds at that depth. Turmas already dead above were owed by an ancestor.
// The walk goes only as deep as lines can come: down to the level before the
// last one holding a turma that can die so (n_ below), with the turmas of the
// levels down to that one.
class Contador {
 public:
  Contador(const Catalogo& cat, explicar::Prazo& prazo) : cat_(cat), prazo_(prazo), g_(explicar::ConstruirGrafo(cat)) {
    Preparar();
  }

  Incoerencias Tudo() {
    if (tipos_.empty()) return {};
    std::vector<uint64_t> linhas(tipos_.size(), 0);
    const uint64_t* v = Valor(1, todas_);
    for (std::size_t p = 0; p < tipos_.size(); ++p) linhas[p] = v[Comprimento(1) - tipos_.size() + p];
    return Resultado(linhas);
  }

  Incoerencias Antes(const Escolhas& paragem);

 private:
  struct Tipo {
    int outra, disciplina;  // the level where the turma dies, and its own
    std::string nome;
    int turma = 0, outraTurma = 0;
  };

  void Preparar();
  uint64_t Chave(int i, const Mascara& a) const {
    return Deslocada(a, primeira_[static_cast<std::size_t>(i)]) | (uint64_t{1} << 63);
  }
  int Comprimento(int i) const { return (n_ - i + 2) + numTipos_[static_cast<std::size_t>(i)]; }
  const uint64_t* Valor(int i, const Mascara& a);
  void Direto(int i, const Mascara& a, uint64_t* v) const;
  void Acumular(int i, const Mascara& a, uint64_t* v);
  int PrimeiroChoque(int t, const std::vector<int>& escolhidas) const;
  Incoerencias Resultado(const std::vector<uint64_t>& linhas) const;

  const Catalogo& cat_;
  explicar::Prazo& prazo_;
  GrafoColisoes g_;
  int n_ = 0;       // the deepest level walked: the last level that can hold a dying turma, less one
  Mascara todas_;   // the turmas of levels 1 to n_ + 1
  std::array<Mascara, MaxTurmas + 1> mata_{};  // later turmas of the same name that clash
  std::vector<std::array<int16_t, MaxTurmas + 1>> tipo_;  // the kind of line of (c, t)
  std::vector<Tipo> tipos_;  // those dying at later levels first
  std::array<int, MaxDisciplinas + 2> numTipos_{};  // kinds whose turma dies at level i or later
  std::array<std::vector<uint64_t>, MaxDisciplinas + 2> buf_{};
  uint64_t folha_ = 1;
  std::array<int, MaxDisciplinas + 2> primeira_{};  // the first table index of the turmas of level i and on
  std::array<bool, MaxDisciplinas + 2> compacto_{};
  // The states of each level apart, each level's values together: the last
  // levels' few states are met most often, and stay in the caches.
  struct Memoria {
    MemoCompacto compactos;
    explicar::TabelaMemo<Mascara, uint32_t> largos{std::size_t(1) << 22};
    Guardados<uint64_t> guardados;
    Guardados<uint32_t> estreitos;  // for a level whose counts all fit 32 bits
  };
  const uint64_t* Guardado(int i, uint32_t o, uint64_t* v) const;
  uint32_t Guardar(int i, const uint64_t* v, std::size_t n);
  std::array<bool, MaxDisciplinas + 2> estreito_{};
  std::array<std::unique_ptr<Memoria>, MaxDisciplinas + 2> memoria_{};
  std::size_t estados_ = 0, contagens_ = 0;
  uint32_t passos_ = 0;
  bool parado_ = false;
};

void Contador::Preparar() {
  tipo_.assign(MaxTurmas + 1, {});
  std::vector<std::tuple<int, int, std::string>> chaves;
  g_.todas.ParaCada([&](int c) {
    g_.todas.ParaCada([&](int t) {
      const int j = g_.disciplinaDe[c], l = g_.disciplinaDe[t];
      if (l <= j || g_.compativel[c].Tem(t) || !(cat_.Turmas[c].Nome == cat_.Turmas[t].Nome)) return;
      mata_[c].Por(t);
      chaves.emplace_back(-j, l, std::string(cat_.Turmas[t].Nome.Vista()));
    });
  });
  std::sort(chaves.begin(), chaves.end());
  chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
  for (const auto& [menosJ, l, nome] : chaves) {
    tipos_.push_back({-menosJ, l, nome});
    n_ = std::max(n_, l - 1);
  }
  for (int l = 1; l <= n_ + 1 && !tipos_.empty(); ++l) todas_ |= g_.nivel[l];
  g_.todas.ParaCada([&](int c) {
    mata_[c].ParaCada([&](int t) {
      const std::tuple<int, int, std::string> k{-g_.disciplinaDe[c], g_.disciplinaDe[t],
                                                std::string(cat_.Turmas[t].Nome.Vista())};
      const int id = static_cast<int>(std::lower_bound(chaves.begin(), chaves.end(), k) - chaves.begin());
      tipo_[static_cast<std::size_t>(c)][static_cast<std::size_t>(t)] = static_cast<int16_t>(id);
      Tipo& tp = tipos_[static_cast<std::size_t>(id)];
      if (tp.turma == 0 || t < tp.turma) tp.turma = t, tp.outraTurma = c;
    });
  });
  for (int i = n_ + 1; i >= 1; --i) {
    int k = 0;
    for (const Tipo& tp : tipos_) k += tp.outra >= i;
    numTipos_[static_cast<std::size_t>(i)] = k;
  }
  for (int i = 1; i <= n_; ++i) {
    buf_[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(Comprimento(i)), 0);
    // A discipline's turmas are one block of the table, after the earlier
    // disciplines' ones: the turmas of levels i and on are one span.
    primeira_[static_cast<std::size_t>(i)] = cat_.Disciplinas[i].PrimeiraTurma;
    const int ultima = cat_.Disciplinas[n_ + 1].PrimeiraTurma + cat_.TurmasDe(n_ + 1) - 1;
    compacto_[static_cast<std::size_t>(i)] = ultima - cat_.Disciplinas[i].PrimeiraTurma + 1 <= kBitsCompactos;
    memoria_[static_cast<std::size_t>(i)] = std::make_unique<Memoria>();
  }
  // Below level i a subtree holds at most the product P of the turma counts
  // of levels i to n_ + 1 nodes at each depth, and at most (n_ - i + 2) P lines.
  long double produto = n_ >= 1 ? std::max(1, cat_.TurmasDe(n_ + 1)) : 1;
  for (int i = n_; i >= 1; --i) {
    produto *= std::max(1, cat_.TurmasDe(i));
    estreito_[static_cast<std::size_t>(i)] =
        (n_ - i + 3) * produto < 4294967296.0L && Comprimento(i) <= MaxDisciplinas + 2 + 1024;
  }
}

// The last two levels walked, worked out on the spot: a node of level n_
// has only turmas of level n_ to choose, each a node with no child walked,
// and the turmas of level n_ + 1 it kills die there; a node of level n_ - 1
// has those nodes as its children.
void Contador::Direto(int i, const Mascara& a, uint64_t* v) const {
  std::fill(v, v + Comprimento(i), 0);
  v[0] = 1;
  const Mascara& ultimo = g_.nivel[n_];
  const int base = n_ - i + 2;
  auto tipo = [&](int c, int t) { return tipo_[static_cast<std::size_t>(c)][static_cast<std::size_t>(t)]; };
  if (i == n_) {
    (a & ultimo).ParaCada([&](int c) {
      v[1] += 1;
      (a & mata_[c]).ParaCada([&](int t) { v[base + tipo(c, t)] += 1; });
    });
    return;
  }
  (a & g_.nivel[i]).ParaCada([&](int c) {
    const Mascara f = a & g_.compativel[c];
    const Mascara netos = f & ultimo;
    const uint64_t n = static_cast<uint64_t>(netos.Conta());
    v[1] += 1;
    v[2] += n;
    // Dying at c: at level n_ a line at c's node, at level n_ + 1 one at each of its children.
    (a & mata_[c]).ParaCada([&](int t) { v[base + tipo(c, t)] += g_.disciplinaDe[t] == n_ ? 1 : n; });
    netos.ParaCada([&](int c2) { (f & mata_[c2]).ParaCada([&](int t) { v[base + tipo(c2, t)] += 1; }); });
  });
}

// The value of a node of level i (1..n + 1: its choices are those of the
// levels before it) whose compatible turmas are `a`. The pointer is good
// until the next call.
const uint64_t* Contador::Valor(int i, const Mascara& a) {
  if (i > n_) return &folha_;
  uint64_t* v = buf_[static_cast<std::size_t>(i)].data();
  if (i == n_) {
    Direto(i, a, v);
    return v;
  }
  Memoria& m = *memoria_[static_cast<std::size_t>(i)];
  uint64_t compacta = 0;
  Mascara larga;
  const bool ehCompacta = compacto_[static_cast<std::size_t>(i)];
  if (ehCompacta) {
    compacta = Chave(i, a);
    if (const uint32_t* o = m.compactos.Procurar(compacta)) return Guardado(i, *o, v);
  } else {
    larga = a;
    larga.p[1] |= uint64_t{1} << 63;  // turma bits end at MaxTurmas
    if (const uint32_t* o = m.largos.Procurar(larga)) return Guardado(i, *o, v);
  }
  if (++passos_ % kPassosPorConsulta == 0 && prazo_.Esgotado()) parado_ = true;
  if (parado_) {
    std::fill(v, v + Comprimento(i), 0);
    return v;  // nothing counted here: what is above stays a lower bound
  }
  if (i == n_ - 1) {
    Direto(i, a, v);
  } else {
    std::fill(v, v + Comprimento(i), 0);
    v[0] = 1;
    Acumular(i, a, v);
  }
  const std::size_t tamanho = static_cast<std::size_t>(Comprimento(i));
  if (parado_ || estados_ >= kMaxEstados || contagens_ + tamanho > kMaxContagens) return v;
  ++estados_;
  contagens_ += tamanho;
  if (ehCompacta) {
    m.compactos.Guardar(compacta, Guardar(i, v, tamanho));
  } else {
    m.largos.Guardar(larga, Guardar(i, v, tamanho));
  }
  return v;
}

// A level's value kept, read into v when kept in 32 bits.
const uint64_t* Contador::Guardado(int i, uint32_t o, uint64_t* v) const {
  const Memoria& m = *memoria_[static_cast<std::size_t>(i)];
  if (!estreito_[static_cast<std::size_t>(i)]) return m.guardados.Em(o);
  const uint32_t* e = m.estreitos.Em(o);
  std::copy(e, e + Comprimento(i), v);
  return v;
}

uint32_t Contador::Guardar(int i, const uint64_t* v, std::size_t n) {
  Memoria& m = *memoria_[static_cast<std::size_t>(i)];
  if (!estreito_[static_cast<std::size_t>(i)]) return m.guardados.Por(v, n);
  uint32_t e[MaxDisciplinas + 2 + 1024];
  if (n > std::size(e)) return m.guardados.Por(v, n);  // never: such a level is not kept narrow
  std::copy(v, v + n, e);
  return m.estreitos.Por(e, n);
}

// A node's value from its children's: each child's counts, and the lines of
// the turmas that die at the child's choice.
void Contador::Acumular(int i, const Mascara& a, uint64_t* v) {
  const int base = n_ - i + 2, baseFilho = n_ - i + 1;
  const int deFilhos = numTipos_[static_cast<std::size_t>(i + 1)];
  std::array<Mascara, MaxTurmas> filhos;
  std::array<int, MaxTurmas> escolhas;
  int nf = 0;
  const bool antecipar = i + 1 < n_ && compacto_[static_cast<std::size_t>(i + 1)];
  (a & g_.nivel[i]).ParaCada([&](int c) {
    filhos[static_cast<std::size_t>(nf)] = a & g_.compativel[c];
    escolhas[static_cast<std::size_t>(nf++)] = c;
    if (antecipar) memoria_[static_cast<std::size_t>(i + 1)]->compactos.Antecipar(Chave(i + 1, filhos[static_cast<std::size_t>(nf - 1)]));
  });
  for (int k = 0; k < nf; ++k) {
    const int c = escolhas[static_cast<std::size_t>(k)];
    const uint64_t* f = Valor(i + 1, filhos[static_cast<std::size_t>(k)]);
    for (int d = 0; d < baseFilho; ++d) v[1 + d] += f[d];
    for (int p = 0; p < deFilhos; ++p) v[base + p] += f[baseFilho + p];
    (a & mata_[c]).ParaCada([&](int t) {
      v[base + tipo_[static_cast<std::size_t>(c)][static_cast<std::size_t>(t)]] += f[g_.disciplinaDe[t] - 1 - i];
    });
  }
}

// The level of the first of `escolhidas` (turmas by level, from level 1)
// that clashes with t; 0 when none does.
int Contador::PrimeiroChoque(int t, const std::vector<int>& escolhidas) const {
  for (std::size_t j = 0; j < escolhidas.size(); ++j) {
    if (!g_.compativel[escolhidas[j]].Tem(t)) return static_cast<int>(j) + 1;
  }
  return 0;
}

// The lines before the search reaches timetable `w`: along its path, every
// turma tried before the one it takes at each level, with the whole subtree
// of each that is clash-free, and the lines of the turmas dead in them.
Incoerencias Contador::Antes(const Escolhas& w) {
  std::vector<uint64_t> linhas(tipos_.size(), 0);
  if (tipos_.empty()) return Resultado(linhas);
  std::vector<int> escolhidas;
  Mascara a = todas_;
  auto tipo = [&](int u, int t) { return static_cast<std::size_t>(tipo_[static_cast<std::size_t>(u)][static_cast<std::size_t>(t)]); };
  for (int j = 1; j <= n_ + 1; ++j) {
    for (int o = 1; o < w[static_cast<std::size_t>(j)]; ++o) {
      const int c = cat_.TurmaEscolhida(j, o);
      if (!a.Tem(c)) {
        const int k = PrimeiroChoque(c, escolhidas);
        const int u = escolhidas[static_cast<std::size_t>(k - 1)];
        if (cat_.Turmas[u].Nome == cat_.Turmas[c].Nome) linhas[tipo(u, c)] += 1;
        continue;
      }
      if (j > n_) continue;  // no line can come below
      const Mascara f = a & g_.compativel[c];
      const uint64_t* v = Valor(j + 1, f);
      const int base = n_ - j + 1;
      for (int p = 0; p < numTipos_[static_cast<std::size_t>(j + 1)]; ++p) linhas[static_cast<std::size_t>(p)] += v[base + p];
      std::vector<int> com = escolhidas;
      com.push_back(c);
      std::vector<uint64_t> profundidade(v, v + base);
      for (int l = j + 1; l <= n_ + 1; ++l) {
        (g_.nivel[l] & ~f).ParaCada([&](int t) {
          const int k = PrimeiroChoque(t, com);
          const int u = com[static_cast<std::size_t>(k - 1)];
          if (cat_.Turmas[u].Nome == cat_.Turmas[t].Nome) linhas[tipo(u, t)] += profundidade[static_cast<std::size_t>(l - 1 - j)];
        });
      }
    }
    const int c = cat_.TurmaEscolhida(j, w[static_cast<std::size_t>(j)]);
    escolhidas.push_back(c);
    a &= g_.compativel[c];
  }
  return Resultado(linhas);
}

Incoerencias Contador::Resultado(const std::vector<uint64_t>& linhas) const {
  Incoerencias r;
  r.exata = !parado_;
  for (std::size_t p = 0; p < tipos_.size(); ++p) {
    if (linhas[p] == 0) continue;
    const Tipo& tp = tipos_[p];
    Medida m;
    AvisoIncoerencia(cat_, m, tp.turma, tp.disciplina, tp.outra);
    r.pares.push_back({tp.disciplina, tp.outra, tp.nome, tp.turma, tp.outraTurma, linhas[p], linhas[p] * m.bytes});
    r.linhas += linhas[p];
    r.bytes += linhas[p] * m.bytes;
  }
  std::stable_sort(r.pares.begin(), r.pares.end(), [](const ParIncoerente& a, const ParIncoerente& b) {
    if (a.linhas != b.linhas) return a.linhas > b.linhas;
    return std::tie(a.disciplina, a.outra, a.turma) < std::tie(b.disciplina, b.outra, b.turma);
  });
  return r;
}

}  // namespace

Incoerencias ContarIncoerencias(const Catalogo& cat, const std::optional<Escolhas>& paragem, explicar::Prazo& prazo) {
  auto contador = std::make_unique<Contador>(cat, prazo);
  return paragem ? contador->Antes(*paragem) : contador->Tudo();
}

}  // namespace horarios::ferramentas::verificar
