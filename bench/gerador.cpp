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

// Vacancies spread over two orders of magnitude (4 to 320), so that the
// vacancy term tells timetables apart.
int VagasEspalhadas(Aleatorio& rng) { return rng.Entre(4, 40) << rng.Entre(0, 3); }

// The whole day, 08:00 to 24:00, in six windows of 160 minutes on each of the
// seven days: 08:00-10:40, 10:40-13:20, 13:20-16:00, 16:00-18:40, 18:40-21:20,
// 21:20-24:00. Windows only touch, so lessons kept inside different windows
// never clash; the third and fifth straddle 14:00 and 21:00, so a lesson there
// may count in two day-periods.
constexpr int kJanelasPorDia = 6;
constexpr int kJanelaCurta = 160;
constexpr int kDiasSemana = 7;
constexpr int kJanelasSemana = kJanelasPorDia * kDiasSemana;

int DiaDaJanela(int w) { return 1 + w / kJanelasPorDia; }
int InicioDaJanela(int w) { return kManha + (w % kJanelasPorDia) * kJanelaCurta; }

// A lesson of `duracao` minutes (at most 160) at a random ten-minute offset
// inside window w.
AulaG AulaNaJanela(int w, int duracao, Aleatorio& rng) {
  int folga = (kJanelaCurta - duracao) / 10;
  return {DiaDaJanela(w), InicioDaJanela(w) + 10 * rng.Entre(0, folga), duracao};
}

// N disciplines of 10 turmas with no clash between disciplines: each owns four
// of the week's 42 windows, and each of its turmas has two lessons in two of
// them, drawn at random, of 50 to 150 minutes (the same weekly time in all
// the discipline's turmas, so the reader writes no duration warning). The
// days and day-periods a turma uses differ from its neighbours', and lessons
// reach from 08:00 to midnight on every day, so many timetables share a
// period count. `vagasEspalhadas` draws vacancies from 4 to 320 instead of 10
// to 60.
CatalogoG Espalhadas(int n, bool vagasEspalhadas, Aleatorio& rng, const char* tipo) {
  ExigirTamanho(n, 1, 10, tipo);
  CatalogoG cat;
  std::vector<int> janelas(kJanelasSemana);
  for (int w = 0; w < kJanelasSemana; ++w) janelas[w] = w;
  Baralhar(janelas, rng);
  std::vector<std::string> nomes = NomesBaralhados(rng);
  for (int i = 0; i < n; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    std::vector<int> minhas(janelas.begin() + 4 * i, janelas.begin() + 4 * i + 4);
    const int semanal = 10 * rng.Entre(12, 24);  // weekly minutes, 2 to 4 hours
    for (int j = 0; j < 10; ++j) {
      TurmaG t;
      t.nome = NomeNumerado("T", j + 1);
      t.vagas = vagasEspalhadas ? VagasEspalhadas(rng) : rng.Entre(10, 60);
      std::vector<int> duas = minhas;
      Baralhar(duas, rng);
      duas.resize(2);
      std::sort(duas.begin(), duas.end());  // lessons in week order
      int primeira = 10 * rng.Entre(std::max(5, semanal / 10 - 15), std::min(15, semanal / 10 - 5));
      t.aulas.push_back(AulaNaJanela(duas[0], primeira, rng));
      t.aulas.push_back(AulaNaJanela(duas[1], semanal - primeira, rng));
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }
  return cat;
}

// `livre N` with vacancies from 4 to 320: the slots keep periods and load
// nearly alike, so the vacancy term does most of the ranking.
CatalogoG Vagas(int n, Aleatorio& rng) {
  CatalogoG cat = Livre(n, rng);
  for (DisciplinaG& d : cat.disciplinas) {
    for (TurmaG& t : d.turmas) t.vagas = VagasEspalhadas(rng);
  }
  return cat;
}

// `livre N` with vacancies of both signs: in each discipline eight turmas, at
// random places, have -20000 vacancies, the other two 10 to 60. A negative
// running sum ranks above every positive one, and sums of both signs make the
// search judge where the vacancy mean could come near 0 (it never does here:
// the least positive reciprocal, 1/60, outweighs ten of -1/20000).
CatalogoG Sinais(int n, Aleatorio& rng) {
  ExigirTamanho(n, 1, 10, "sinais");
  CatalogoG cat = Livre(n, rng);
  for (DisciplinaG& d : cat.disciplinas) {
    std::vector<int> ordem(d.turmas.size());
    for (std::size_t j = 0; j < ordem.size(); ++j) ordem[j] = static_cast<int>(j);
    Baralhar(ordem, rng);
    for (std::size_t j = 0; j < 8 && j < ordem.size(); ++j) d.turmas[static_cast<std::size_t>(ordem[j])].vagas = -20000;
  }
  return cat;
}

// N disciplines of 10 turmas, each discipline on two weekdays (each weekday
// carries about 2N/5 disciplines), its turmas at ten different
// times of those days, from 08:00 to 22:00: a turma's two lessons are at the
// same hour on both days. Disciplines that share a day clash where their hours
// overlap; names are unique, so no warning is written.
CatalogoG MesmoDia(int n, Aleatorio& rng) {
  ExigirTamanho(n, 1, 10, "mesmodia");
  CatalogoG cat;
  std::vector<std::string> nomes = NomesBaralhados(rng);
  std::vector<int> dias;  // 2n day slots, each weekday about equally often
  while (static_cast<int>(dias.size()) < 2 * n) {
    std::vector<int> semana = {2, 3, 4, 5, 6};
    Baralhar(semana, rng);
    dias.insert(dias.end(), semana.begin(), semana.end());
  }
  for (int i = 0; i < n; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    int d1 = dias[2 * i], d2 = dias[2 * i + 1];
    if (d1 == d2) d2 = d1 == 6 ? 2 : d1 + 1;
    if (d1 > d2) std::swap(d1, d2);
    int duracao = 30 * rng.Entre(2, 4);
    std::vector<int> horas(29);  // half-hour starts from 08:00 to 22:00
    for (int h = 0; h < 29; ++h) horas[h] = kManha + 30 * h;
    Baralhar(horas, rng);
    horas.resize(10);
    for (int j = 0; j < 10; ++j) {
      TurmaG t;
      t.nome = NomeNumerado(std::string(1, static_cast<char>('A' + i)), j + 1);
      t.vagas = VagasEspalhadas(rng);
      t.aulas.push_back({d1, horas[j], duracao});
      t.aulas.push_back({d2, horas[j], duracao});
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }
  return cat;
}

// N disciplines of 10 turmas that differ only in their (unique) names and
// vacancies: in each discipline one turma, at a random place, has 60
// vacancies and the other nine 20. The index then depends only on how many
// 60s a timetable holds, so for N = 10 the best 1000 are the one with ten, the
// 90 with nine and the first 909, in walk order, of the 3645 tied with eight.
CatalogoG Empates(int n, Aleatorio& rng) {
  ExigirTamanho(n, 4, 10, "empates");
  CatalogoG cat;
  std::vector<int> slots = SlotsBaralhados(rng);
  std::vector<std::string> nomes = NomesBaralhados(rng);
  for (int i = 0; i < n; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    AulaG aula = AulaNoSlot(slots[i], 30 * rng.Entre(2, 6), rng);
    int grande = rng.Entre(0, 9);
    for (int j = 0; j < 10; ++j) {
      TurmaG t;
      t.nome = NomeNumerado(std::string(1, static_cast<char>('A' + i)), j);
      t.vagas = j == grande ? 60 : 20;
      t.aulas.push_back(aula);
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }
  return cat;
}

// Warning floods, as universities name their turmas: N disciplines of M
// turmas named T1 ... TM in every discipline, each with two lessons of 90
// minutes on two weekdays at half-hour starts from 08:00 to 18:30, drawn at
// random, so turmas of different disciplines clash often and equally named
// ones among them write a warning at every clash-free prefix that meets them.
CatalogoG Inundacao(int n, int m, Aleatorio& rng) {
  ExigirTamanho(n, 2, 10, "inundacao");
  ExigirTamanho(m, 1, 100 / n, "inundacao (turmas per discipline)");
  CatalogoG cat;
  std::vector<std::string> nomes = NomesBaralhados(rng);
  for (int i = 0; i < n; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    for (int j = 0; j < m; ++j) {
      TurmaG t;
      t.nome = NomeNumerado("T", j + 1);
      t.vagas = rng.Entre(10, 60);
      std::vector<int> dias = {2, 3, 4, 5, 6};
      Baralhar(dias, rng);
      if (dias[0] > dias[1]) std::swap(dias[0], dias[1]);
      for (int k = 0; k < 2; ++k) t.aulas.push_back({dias[k], kManha + 60 * rng.Entre(0, 12), 60});
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }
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

// Turma-incoherence warnings of the walk: for every clash-free choice of the
// levels before l and every turma t of level l, one when t's first clash (with
// the earliest level) is with an equally named turma. Each prefix keeps, per
// later level, the turmas still compatible and those whose first clash was
// with an equal name, so a prefix costs a few mask operations per level.
struct ContagemAvisos {
  // colide[a][t][b], igual[a][t][b]: the level-b turmas (b > a) that clash
  // with turma t of level a, and those of them with its name.
  std::vector<std::vector<std::vector<uint64_t>>> colide, igual;
  std::vector<bool> avisavel;   // [l]: some level from l on can warn at all
  int niveis = 0;
  uint64_t total = 0;

  static constexpr int kMaxNiveis = 16;
  using Mascaras = std::array<uint64_t, kMaxNiveis>;

  void Andar(int c, const Mascaras& compat, const Mascaras& aviso) {
    if (c == niveis || !avisavel[c]) return;
    total += static_cast<uint64_t>(std::popcount(aviso[c]));
    if (c + 1 == niveis) return;
    Mascaras compat2 = compat, aviso2 = aviso;
    for (uint64_t m = compat[c]; m != 0; m &= m - 1) {
      int t = std::countr_zero(m);
      for (int b = c + 1; b < niveis; ++b) {
        uint64_t novas = compat[b] & colide[c][t][b];
        compat2[b] = compat[b] & ~novas;
        aviso2[b] = aviso[b] | (novas & igual[c][t][b]);
      }
      Andar(c + 1, compat2, aviso2);
    }
  }
};

// One draw of the university model: 10 disciplines of 7 to 11 turmas (at
// most 100 in all); each turma has two lessons of one to two hours on two
// different weekdays, starting on the half hour from 08:00 to 19:00, and 15
// to 60 vacancies; lines end with CR LF. Names are given by Nomear.
CatalogoG UniversidadeUma(Aleatorio& rng) {
  CatalogoG cat;
  cat.crlf = true;
  std::vector<std::string> nomes = NomesBaralhados(rng);
  std::vector<int> contas(10);
  int total = 0;
  for (int& c : contas) total += (c = rng.Entre(7, 11));
  for (int i = 0; total > 100; i = (i + 1) % 10) {
    if (contas[i] > 7) {
      --contas[i];
      --total;
    }
  }
  for (int i = 0; i < 10; ++i) {
    DisciplinaG d;
    d.nome = nomes[i];
    const char* prefixo = "T";
    int du1 = 30 * rng.Entre(2, 4), du2 = 30 * rng.Entre(2, 4);
    for (int j = 0; j < contas[i]; ++j) {
      TurmaG t;
      t.nome = NomeNumerado(prefixo, j + 1);
      t.vagas = rng.Entre(15, 60);
      std::vector<int> dias = {2, 3, 4, 5, 6};
      Baralhar(dias, rng);
      if (dias[0] > dias[1]) std::swap(dias[0], dias[1]);
      t.aulas.push_back({dias[0], kManha + 30 * rng.Entre(0, 22), du1});
      t.aulas.push_back({dias[1], kManha + 30 * rng.Entre(0, 22), du2});
      d.turmas.push_back(std::move(t));
    }
    cat.disciplinas.push_back(std::move(d));
  }
  return cat;
}

// Names a drawn university catalogue: five disciplines number their turmas
// T1, T2, ..., three PL1, PL2, ... and two TP1, TP2, ..., each in an order of
// its own, so equal names meet across disciplines as in real catalogues. Names
// change the warnings but not the clashes.
void Nomear(CatalogoG& cat, Aleatorio& rng) {
  std::vector<std::string> prefixos = {"T", "T", "T", "T", "T", "PL", "PL", "PL", "TP", "TP"};
  Baralhar(prefixos, rng);
  for (std::size_t i = 0; i < cat.disciplinas.size(); ++i) {
    std::vector<TurmaG>& ts = cat.disciplinas[i].turmas;
    std::vector<int> ordem(ts.size());
    for (std::size_t j = 0; j < ts.size(); ++j) ordem[j] = static_cast<int>(j) + 1;
    Baralhar(ordem, rng);
    for (std::size_t j = 0; j < ts.size(); ++j) ts[j].nome = NomeNumerado(prefixos[i], ordem[j]);
  }
}

// The realistic university catalogue: about 2.6·10^5 complete combinations
// and 5·10^4 incoherence warnings, whatever the seed. Draws of the model are
// taken until one has 2.2·10^5 to 3.0·10^5 combinations, then namings of it
// until one gives 4.5·10^4 to 5.5·10^4 warnings (within a few hundred tries;
// the closest otherwise).
CatalogoG Universidade(Aleatorio& rng) {
  auto distancia = [](uint64_t v, double lo, double hi) {
    double x = static_cast<double>(v);
    return x < lo ? lo / x : (x > hi ? x / hi : 1.0);
  };
  CatalogoG melhor;
  double dMelhor = 0;
  for (int tentativa = 0; tentativa < 400; ++tentativa) {
    CatalogoG c = UniversidadeUma(rng);
    double d = distancia(ContarCombinacoes(c), 2.2e5, 3.0e5);
    if (tentativa == 0 || d < dMelhor) {
      melhor = std::move(c);
      dMelhor = d;
    }
    if (dMelhor == 1.0) break;
  }
  CatalogoG nomeado = melhor;
  dMelhor = 0;
  for (int tentativa = 0; tentativa < 400; ++tentativa) {
    Nomear(melhor, rng);
    double d = distancia(ContarAvisos(melhor), 4.5e4, 5.5e4);
    if (tentativa == 0 || d < dMelhor) {
      nomeado = melhor;
      dMelhor = d;
    }
    if (dMelhor == 1.0) break;
  }
  return nomeado;
}

}  // namespace

CatalogoG Gerar(const std::string& tipo, int tamanho, uint64_t semente, int tamanho2) {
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
  } else if (tipo == "vagas") {
    cat = Vagas(tamanho == 0 ? 10 : tamanho, rng);
  } else if (tipo == "espalhadas") {
    cat = Espalhadas(tamanho == 0 ? 10 : tamanho, false, rng, "espalhadas");
  } else if (tipo == "variado") {
    cat = Espalhadas(tamanho == 0 ? 10 : tamanho, true, rng, "variado");
  } else if (tipo == "mesmodia") {
    cat = MesmoDia(tamanho == 0 ? 10 : tamanho, rng);
  } else if (tipo == "empates") {
    cat = Empates(tamanho == 0 ? 10 : tamanho, rng);
  } else if (tipo == "universidade") {
    cat = Universidade(rng);
  } else if (tipo == "sinais") {
    cat = Sinais(tamanho == 0 ? 10 : tamanho, rng);
  } else if (tipo == "inundacao") {
    const int n = tamanho == 0 ? 10 : tamanho;
    cat = Inundacao(n, tamanho2 == 0 ? n : tamanho2, rng);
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

uint64_t ContarAvisos(const CatalogoG& cat) {
  const auto& ds = cat.disciplinas;
  ContagemAvisos c;
  const std::size_t n = ds.size();
  c.niveis = static_cast<int>(n);
  c.colide.resize(n);
  c.igual.resize(n);
  if (n > ContagemAvisos::kMaxNiveis) throw std::logic_error("counting warnings needs at most 16 disciplines");
  ContagemAvisos::Mascaras todas{}, nenhuma{};
  c.avisavel.assign(n + 1, false);
  for (std::size_t a = 0; a < n; ++a) {
    if (ds[a].turmas.size() > 64) throw std::logic_error("counting needs at most 64 turmas per discipline");
    todas[a] = ds[a].turmas.size() == 64 ? ~0ull : (1ull << ds[a].turmas.size()) - 1;
    c.colide[a].assign(ds[a].turmas.size(), std::vector<uint64_t>(n, 0));
    c.igual[a].assign(ds[a].turmas.size(), std::vector<uint64_t>(n, 0));
    for (std::size_t t = 0; t < ds[a].turmas.size(); ++t) {
      for (std::size_t b = a + 1; b < n; ++b) {
        for (std::size_t u = 0; u < ds[b].turmas.size(); ++u) {
          bool colidem = TurmasColidem(ds[a].turmas[t], ds[b].turmas[u]);
          bool iguais = ds[a].turmas[t].nome == ds[b].turmas[u].nome;
          if (colidem) c.colide[a][t][b] |= 1ull << u;
          if (iguais) c.igual[a][t][b] |= 1ull << u;
          if (colidem && iguais) c.avisavel[b] = true;
        }
      }
    }
  }
  for (std::size_t l = n; l-- > 0;) c.avisavel[l] = c.avisavel[l] || c.avisavel[l + 1];
  c.Andar(0, todas, nenhuma);
  return c.total;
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
