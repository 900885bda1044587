#include "gerador.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

namespace horarios::bancada {

namespace {

// Latin-1 discipline names (the escapes are single Latin-1 bytes).
const std::array<const char*, 12> kNomesDisciplinas = {
    "C\xE1lculo I",         "\xC1lgebra Linear", "F\xEDsica Geral",  "Qu\xEDmica",
    "Programa\xE7\xE3o",    "An\xE1lise Num\xE9rica", "Eletr\xF3nica", "Estat\xEDstica",
    "Mec\xE2nica",          "Sistemas Digitais", "Bases de Dados", "Redes de Computadores",
};

constexpr int kManha = 8 * 60;    // 08:00, first minute a generated lesson may start
constexpr int kNoite = 23 * 60;   // 23:00, last minute a generated lesson may end
constexpr int kJanela = 180;      // a slot is three hours long
constexpr int kDiasUteis = 5;     // Monday (2) to Friday (6)
constexpr int kSlots = kDiasUteis * 5;  // five three-hour slots per weekday, 08:00 to 23:00

// Slot s: its weekday and first minute. Slots only touch, so lessons kept
// inside different slots never clash.
int DiaDoSlot(int s) { return 2 + s / 5; }
int InicioDoSlot(int s) { return kManha + (s % 5) * kJanela; }

template <typename T>
void Baralhar(std::vector<T>& v, Aleatorio& rng) {
  for (std::size_t i = v.size(); i > 1; --i) {
    std::size_t j = static_cast<std::size_t>(rng.Proximo() % i);
    std::swap(v[i - 1], v[j]);
  }
}

std::vector<int> SlotsBaralhados(Aleatorio& rng) {
  std::vector<int> s(kSlots);
  for (int i = 0; i < kSlots; ++i) s[i] = i;
  Baralhar(s, rng);
  return s;
}

std::vector<std::string> NomesBaralhados(Aleatorio& rng) {
  std::vector<std::string> nomes(kNomesDisciplinas.begin(), kNomesDisciplinas.end());
  Baralhar(nomes, rng);
  return nomes;
}

// A lesson of `duracao` minutes at a random half-hour offset inside slot s.
AulaG AulaNoSlot(int s, int duracao, Aleatorio& rng) {
  int folga = (kJanela - duracao) / 30;
  return {DiaDoSlot(s), InicioDoSlot(s) + 30 * rng.Entre(0, folga), duracao};
}

// prefix + number, appended (GCC 12 misreports "literal" + std::string under -Werror).
std::string NomeNumerado(std::string prefixo, int numero) {
  prefixo += std::to_string(numero);
  return prefixo;
}

void ExigirTamanho(int n, int lo, int hi, const char* tipo) {
  if (n < lo || n > hi) {
    throw std::invalid_argument(std::string("size of ") + tipo + " must be " + std::to_string(lo) + ".." +
                                std::to_string(hi));
  }
}

CatalogoG Realista(Aleatorio& rng) {
  CatalogoG cat;
  cat.crlf = true;  // files written on the students' own machines
  int nd = rng.Entre(6, 8);
  std::vector<std::string> nomes = NomesBaralhados(rng);
  std::vector<int> numTurmas(nd), numAulas(nd);
  for (int i = 0; i < nd; ++i) {
    numTurmas[i] = rng.Entre(3, 12);
    numAulas[i] = rng.Entre(1, 3);
  }
  // Trim lessons per turma, biggest consumer first, until the catalogue fits.
  for (;;) {
    int total = 0, maior = 0;
    for (int i = 0; i < nd; ++i) {
      total += numTurmas[i] * numAulas[i];
      if (numTurmas[i] * numAulas[i] > numTurmas[maior] * numAulas[maior]) maior = i;
    }
    if (total <= 200) break;
    --numAulas[maior];
  }
  // Naming schemes; the first two disciplines share T1, T2, ... so equal names
  // occur across disciplines, as in real catalogues.
  static const std::array<const char*, 4> kPrefixos = {"T", "TP", "PL", "P"};
  for (int i = 0; i < nd; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    const char* prefixo = i < 2 ? "T" : kPrefixos[rng.Entre(0, 3)];
    // One lesson pattern per discipline, so every turma has the same weekly time.
    std::vector<int> duracoes(numAulas[i]);
    for (int& du : duracoes) du = 30 * rng.Entre(2, 6);
    for (int j = 0; j < numTurmas[i]; ++j) {
      TurmaG t;
      t.nome = NomeNumerado(prefixo, j + 1);
      t.vagas = rng.Entre(10, 60);
      std::vector<int> dias = {2, 3, 4, 5, 6};
      Baralhar(dias, rng);
      for (int k = 0; k < numAulas[i]; ++k) {
        int du = duracoes[k];
        int inicio = kManha + 30 * rng.Entre(0, (kNoite - kManha - du) / 30);
        t.aulas.push_back({dias[k], inicio, du});
      }
      std::sort(t.aulas.begin(), t.aulas.end(), [](const AulaG& a, const AulaG& b) { return a.dia < b.dia; });
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }
  return cat;
}

// N disciplines of 10 turmas, each discipline confined to two slots of its own.
CatalogoG Livre(int n, Aleatorio& rng) {
  ExigirTamanho(n, 1, 10, "livre");
  CatalogoG cat;
  std::vector<int> slots = SlotsBaralhados(rng);
  std::vector<std::string> nomes = NomesBaralhados(rng);
  for (int i = 0; i < n; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    int du1 = 30 * rng.Entre(2, 4), du2 = 30 * rng.Entre(2, 4);
    for (int j = 0; j < 10; ++j) {
      TurmaG t;
      t.nome = NomeNumerado("T", j + 1);
      t.vagas = rng.Entre(10, 60);
      t.aulas.push_back(AulaNoSlot(slots[2 * i], du1, rng));
      t.aulas.push_back(AulaNoSlot(slots[2 * i + 1], du2, rng));
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }
  return cat;
}

// 10 x 10 turmas of `aulas` random lessons each between 08:00 and 23:00 on
// weekdays; every name is unique, so no clash ever writes a warning.
CatalogoG Colisoes(int aulas, Aleatorio& rng) {
  ExigirTamanho(aulas, 1, 2, "colisoes");
  CatalogoG cat;
  std::vector<std::string> nomes = NomesBaralhados(rng);
  for (int i = 0; i < 10; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    std::vector<int> duracoes(aulas);
    for (int& du : duracoes) du = 30 * rng.Entre(2, 4);
    for (int j = 0; j < 10; ++j) {
      TurmaG t;
      t.nome = NomeNumerado(std::string(1, static_cast<char>('A' + i)), j + 1);
      t.vagas = rng.Entre(10, 60);
      for (int k = 0; k < aulas; ++k) {
        int du = duracoes[k];
        t.aulas.push_back({rng.Entre(2, 6), kManha + 30 * rng.Entre(0, (kNoite - kManha - du) / 30), du});
      }
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }
  return cat;
}

// N disciplines whose 10 turmas are identical but for their (unique) names:
// every one of the 10^N combinations has the same index.
CatalogoG Iguais(int n, Aleatorio& rng) {
  ExigirTamanho(n, 1, 10, "iguais");
  CatalogoG cat;
  std::vector<int> slots = SlotsBaralhados(rng);
  std::vector<std::string> nomes = NomesBaralhados(rng);
  for (int i = 0; i < n; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    AulaG aula = AulaNoSlot(slots[i], 30 * rng.Entre(2, 6), rng);
    int vagas = rng.Entre(10, 60);
    for (int j = 0; j < 10; ++j) {
      TurmaG t;
      t.nome = NomeNumerado(std::string(1, static_cast<char>('A' + i)), j);
      t.vagas = vagas;
      t.aulas.push_back(aula);
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }
  return cat;
}

// 10^E warnings: the first discipline's 10 turmas, all named T1, sit in the
// Monday morning slot; E - 2 more disciplines of 10 turmas keep to slots of
// their own; the last discipline has 10 turmas named T1 covering that Monday
// slot (each clashes first with the first discipline, equal names: a warning)
// and one turma, sixth, that clashes with nothing (10^(E-1) timetables).
CatalogoG Avisos(int e, Aleatorio& rng) {
  ExigirTamanho(e, 2, 9, "avisos");
  CatalogoG cat;
  std::vector<std::string> nomes = NomesBaralhados(rng);
  const int slotAvisos = 0;  // Monday 08:00-11:00
  std::vector<int> slots;
  for (int s = 0; s < kSlots; ++s) {
    if (s != slotAvisos) slots.push_back(s);
  }
  Baralhar(slots, rng);
  const int livres = e - 1;  // disciplines before the last one

  DisciplinaG primeira;
  primeira.nome = nomes[0];
  for (int j = 0; j < 10; ++j) {
    TurmaG t;
    t.nome = "T1";
    t.vagas = rng.Entre(10, 60);
    t.aulas.push_back({DiaDoSlot(slotAvisos), InicioDoSlot(slotAvisos) + 30 * rng.Entre(0, 2), 60});
    primeira.turmas.push_back(std::move(t));
  }
  cat.disciplinas.push_back(std::move(primeira));

  for (int i = 1; i < livres; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    int du = 30 * rng.Entre(2, 6);
    for (int j = 0; j < 10; ++j) {
      TurmaG t;
      t.nome = NomeNumerado(std::string(1, static_cast<char>('A' + i)), j + 1);
      t.vagas = rng.Entre(10, 60);
      t.aulas.push_back(AulaNoSlot(slots[i], du, rng));
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }

  DisciplinaG ultima;
  ultima.nome = nomes[livres];
  for (int j = 0; j < 11; ++j) {
    TurmaG t;
    t.vagas = rng.Entre(10, 60);
    if (j == 5) {
      t.nome = "Z1";
      t.aulas.push_back({DiaDoSlot(slots[0]), InicioDoSlot(slots[0]), kJanela});
    } else {
      t.nome = "T1";
      t.aulas.push_back({DiaDoSlot(slotAvisos), InicioDoSlot(slotAvisos), kJanela});
    }
    ultima.turmas.push_back(std::move(t));
  }
  cat.disciplinas.push_back(std::move(ultima));
  return cat;
}

int Hhmm(int minutos) { return (minutos / 60) * 100 + minutos % 60; }

bool AulasColidem(const AulaG& a, const AulaG& b) {
  return a.dia == b.dia && a.inicio < b.inicio + b.duracao && a.inicio + a.duracao > b.inicio;
}

bool TurmasColidem(const TurmaG& a, const TurmaG& b) {
  for (const AulaG& x : a.aulas) {
    for (const AulaG& y : b.aulas) {
      if (AulasColidem(x, y)) return true;
    }
  }
  return false;
}

struct Contagem {
  // compat[a][t][b]: the turmas of level b compatible with turma t of level a.
  std::vector<std::vector<std::vector<uint64_t>>> compat;
  int niveis = 0;

  uint64_t Contar(int nivel, const std::vector<uint64_t>& livres) const {
    if (nivel == niveis - 1) return static_cast<uint64_t>(std::popcount(livres[nivel]));
    uint64_t total = 0;
    std::vector<uint64_t> proximo(livres.size());
    for (uint64_t m = livres[nivel]; m != 0; m &= m - 1) {
      int t = std::countr_zero(m);
      bool morto = false;
      for (int b = nivel + 1; b < niveis && !morto; ++b) {
        proximo[b] = livres[b] & compat[nivel][t][b];
        morto = proximo[b] == 0;
      }
      if (!morto) total += Contar(nivel + 1, proximo);
    }
    return total;
  }
};

}  // namespace

CatalogoG Gerar(const std::string& tipo, int tamanho, uint64_t semente) {
  Aleatorio rng(semente);
  CatalogoG cat;
  if (tipo == "realista") {
    cat = Realista(rng);
  } else if (tipo == "livre") {
    cat = Livre(tamanho == 0 ? 8 : tamanho, rng);
  } else if (tipo == "livre8") {
    cat = Livre(8, rng);
  } else if (tipo == "livre10") {
    cat = Livre(10, rng);
  } else if (tipo == "colisoes") {
    cat = Colisoes(tamanho == 0 ? 2 : tamanho, rng);
  } else if (tipo == "iguais") {
    cat = Iguais(tamanho == 0 ? 10 : tamanho, rng);
  } else if (tipo == "avisos") {
    cat = Avisos(tamanho == 0 ? 6 : tamanho, rng);
  } else {
    throw std::invalid_argument("unknown catalogue kind: " + tipo);
  }
  VerificarLimites(cat);
  return cat;
}

std::string Texto(const CatalogoG& cat) {
  const char* fim = cat.crlf ? "\r\n" : "\n";
  std::string s;
  auto linha = [&](const std::string& l) {
    s += l;
    s += fim;
  };
  linha(std::to_string(cat.disciplinas.size()));
  for (const DisciplinaG& d : cat.disciplinas) {
    linha(d.nome);
    linha(std::to_string(d.turmas.size()));
    for (const TurmaG& t : d.turmas) {
      linha(t.nome);
      linha(std::to_string(t.vagas));
      linha(std::to_string(t.aulas.size()));
      for (const AulaG& a : t.aulas) {
        linha(std::to_string(a.dia) + " " + std::to_string(Hhmm(a.inicio)) + " " + std::to_string(Hhmm(a.duracao)));
      }
    }
  }
  return s;
}

uint64_t ContarCombinacoes(const CatalogoG& cat) {
  const auto& ds = cat.disciplinas;
  const int n = static_cast<int>(ds.size());
  if (n == 0) return 0;
  auto colidem = [&](int a, int t, int b, int u) { return TurmasColidem(ds[a].turmas[t], ds[b].turmas[u]); };
  // A level none of whose turmas clashes with any other level's is a plain factor.
  uint64_t fator = 1;
  std::vector<int> presos;
  for (int a = 0; a < n; ++a) {
    if (ds[a].turmas.empty()) return 0;
    if (ds[a].turmas.size() > 64) throw std::logic_error("counting needs at most 64 turmas per discipline");
    bool livre = true;
    for (int b = 0; b < n && livre; ++b) {
      if (b == a) continue;
      for (std::size_t t = 0; t < ds[a].turmas.size() && livre; ++t) {
        for (std::size_t u = 0; u < ds[b].turmas.size() && livre; ++u) {
          livre = !colidem(a, static_cast<int>(t), b, static_cast<int>(u));
        }
      }
    }
    if (livre) {
      fator *= ds[a].turmas.size();
    } else {
      presos.push_back(a);
    }
  }
  if (presos.empty()) return fator;
  Contagem c;
  c.niveis = static_cast<int>(presos.size());
  c.compat.resize(presos.size());
  std::vector<uint64_t> todos(presos.size());
  for (std::size_t a = 0; a < presos.size(); ++a) {
    const auto& ta = ds[presos[a]].turmas;
    todos[a] = ta.size() == 64 ? ~0ull : (1ull << ta.size()) - 1;
    c.compat[a].assign(ta.size(), std::vector<uint64_t>(presos.size(), 0));
    for (std::size_t t = 0; t < ta.size(); ++t) {
      for (std::size_t b = a + 1; b < presos.size(); ++b) {
        const auto& tb = ds[presos[b]].turmas;
        for (std::size_t u = 0; u < tb.size(); ++u) {
          if (!TurmasColidem(ta[t], tb[u])) c.compat[a][t][b] |= 1ull << u;
        }
      }
    }
  }
  return fator * c.Contar(0, todos);
}

void VerificarLimites(const CatalogoG& cat) {
  auto falha = [](const std::string& m) { throw std::logic_error("generated catalogue out of limits: " + m); };
  if (cat.disciplinas.size() > 10) falha("more than 10 disciplines");
  std::size_t turmas = 0, aulas = 0;
  for (const DisciplinaG& d : cat.disciplinas) {
    if (d.nome.empty() || d.nome.size() > 32) falha("discipline name length");
    turmas += d.turmas.size();
    for (const TurmaG& t : d.turmas) {
      if (t.nome.empty() || t.nome.size() > 8) falha("turma name length");
      if (t.vagas < -32768 || t.vagas > 32767) falha("vacancies outside 16 bits");
      aulas += t.aulas.size();
    }
  }
  if (turmas > 100) falha("more than 100 turmas");
  if (aulas > 200) falha("more than 200 lessons");
}

}  // namespace horarios::bancada
