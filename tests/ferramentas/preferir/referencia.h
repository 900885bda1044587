// For the ranking's tests: small random catalogues full of ties (equal
// lessons, equal vacancies, repeated names, lessons outside the day), random
// lists of criteria, and the ranking worked out the plain way: every
// combination tried, every criterion counted minute by minute.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/preferir/criterios.h"
#include "model/catalogo.h"
#include "model/erro.h"
#include "search/avaliar.h"
#include "search/procura.h"
#include "support/aleatorio.h"
#include "support/montador.h"

namespace horarios::ferramentas::preferir::teste {

using horarios::teste::Aleatorio;

// Builds random catalogues and criteria from a seeded generator and works out their ranking by
// brute force. Gerar makes the catalogue and CriterioAleatorio draws criteria that fit it.
// Classificar first runs the literal search to learn whether it stops, then takes each clash-free
// timetable from CadaCombinacao, its index from Avaliar and one value per criterion from
// ValoresSimples. A turma criterion needs its list of turmas filled beforehand, or its value stays
// 0. Combinations must arrive in walk order, because the stable sort leaves full ties in that
// order.
struct Forma {
  int disciplinas = 4;
  int maxTurmas = 4;
  int maxAulas = 3;
  int minTurmas = 1;
  bool estranhas = true;   // lessons outside the day, of no length, on days 0 and 8
  bool negativas = false;  // negative vacancies (some that may stop the run)
};

inline std::string Numerado(char letra, int n) {
  std::string r(1, letra);
  r.append(std::to_string(n));
  return r;
}

inline Catalogo Gerar(const Forma& f, uint64_t semente) {
  Aleatorio r(semente);
  horarios::teste::Montador m;
  // Minutes from midnight, so 480 is 8:00. The late starts can pass 24:00 even without estranhas:
  // 1380 + 60 ends at 1440 and still counts, 1380 + 90 ends at 1470 and is not drawn.
  static constexpr int kInicios[] = {0, 420, 480, 510, 540, 600, 660, 720, 780, 840, 900, 1080, 1320, 1380};
  static constexpr int kDuracoes[] = {30, 60, 60, 90, 120, 120, 180};
  const int ultimoDia = r.Vez(2) ? 6 : 7;  // weekdays only, or the whole week
  for (int d = 1; d <= f.disciplinas; ++d) {
    m.Disciplina(Numerado('D', d));
    const int nt = r.Entre(f.minTurmas, f.maxTurmas);
    std::vector<std::array<int, 3>> anteriores;
    for (int k = 0; k < nt; ++k) {
      // Few full turmas, many equal vacancies.
      int vagas = std::array<int, 8>{0, 5, 10, 10, 10, 30, 30, 40}[static_cast<std::size_t>(r.Entre(0, 7))];
      // The draws happen only when negativas is set, so the same seed gives a different catalogue
      // with and without it.
      if (f.negativas && r.Vez(4)) vagas = r.Vez(3) ? -3 : -8;
      // Repeated names across disciplines and within one.
      m.Turma(Numerado('T', r.Vez(3) ? 1 : r.Entre(1, 4)), vagas);
      std::vector<std::array<int, 3>> aulas;
      // The first turma of a discipline has nothing to copy. A copy can be copied again, and its
      // vacancies are drawn separately.
      if (!anteriores.empty() && r.Vez(3)) {
        aulas = anteriores;  // the same lessons as the turma before
      } else {
        const int na = r.Entre(0, f.maxAulas);
        for (int a = 0; a < na; ++a) {
          int dia = r.Entre(ultimoDia == 6 ? 2 : 1, ultimoDia), inicio = kInicios[r.Entre(0, 13)], fim = inicio + kDuracoes[r.Entre(0, 6)];
          // Each of the four changes makes Desenhada refuse the lesson. fim is already computed,
          // so moving inicio to -60 lengthens the lesson instead of shifting it.
          if (f.estranhas && r.Vez(8)) {
            switch (r.Entre(0, 3)) {
              case 0: dia = r.Vez(2) ? 0 : 8; break;
              case 1: inicio = -60; break;
              case 2: fim = inicio; break;
              default: fim = 1500; break;
            }
          }
          aulas.push_back({dia, inicio, fim});
        }
      }
      for (const auto& a : aulas) m.AulaMinutos(a[0], a[1], a[2]);
      anteriores = aulas;
    }
  }
  return m.Pronto();
}

// A random criterion, written as a student writes it, for `cat`.
inline std::string CriterioAleatorio(const Catalogo& cat, Aleatorio& r) {
  static const char* kDias[] = {"2-6", "seg-sex", "sex", "1,7", "sab-dom", "2,4", "qua", "1-7"};
  static const char* kHoras[] = {"0:00", "8:00", "9:00", "9:30", "12:00", "18:00", "24:00"};
  static const char* kJanelas[] = {"12:00-14:00", "11:00-15:00", "8:00-9:00", "0:00-24:00", "13:00-14:00"};
  switch (r.Entre(0, 8)) {
    case 0: return "dias-livres";
    case 1: return std::string("dias-livres ") + kDias[r.Entre(0, 7)];
    case 2: return std::string("entrada ") + kHoras[r.Entre(0, 6)];
    case 3: return std::string("saida ") + kHoras[r.Entre(0, 6)];
    case 4: return "buracos";
    case 5: {
      std::string j = kJanelas[r.Entre(0, 4)];
      // These two windows last 60 minutes, so they ask for 30: a minimum of 90 could not fit in
      // them.
      return "almoco " + j + (j == "8:00-9:00" || j == "13:00-14:00" ? " 30" : r.Vez(2) ? " 60" : " 90");
    }
    case 6: return std::string("evitar ") + kDias[r.Entre(0, 7)] + (r.Vez(2) ? "" : std::string(" ") + kJanelas[r.Entre(0, 4)]);
    case 7: return std::string("seguidas ") + std::array<const char*, 4>{"0:00", "1:00", "2:00", "3:30"}[static_cast<std::size_t>(r.Entre(0, 3))];
    default: {
      const int d = r.Entre(1, cat.NumDisciplinas);
      // Choices count from 1, and t is an index into cat.Turmas. The discipline needs at least one
      // turma, or the range to draw from is empty.
      const int t = cat.TurmaEscolhida(d, r.Entre(1, cat.TurmasDe(d)));
      std::string s = "turma ";
      s.append(cat.Disciplinas[d].Nome.Vista()).append("=").append(cat.Turmas[t].Nome.Vista());
      return s;
    }
  }
}

// One ranked timetable, the plain way.
struct Classificado {
  // One value per criterion, in the order of the list, which is also the order of comparison.
  std::vector<int32_t> valores;
  int32_t indice = 0;
  Horario horario;
};

struct Ranking {
  std::optional<int> parada;  // the status the literal walk stops with
  std::vector<Classificado> todos;  // every clash-free combination of positive index, in the ranking's order
};

// What the grid draws: days 1..7, within 00:00-24:00, of positive length.
inline bool Desenhada(const Aula& a) { return a.Dia >= 1 && a.Dia <= 7 && a.Inicio >= 0 && a.Fim <= 1440 && a.Fim > a.Inicio; }

inline std::vector<int32_t> ValoresSimples(const Catalogo& cat, const std::vector<Criterio>& cs, const Horario& h) {
  // Indexed by day and minute; row 0 stays unused so that days 1 to 7 index directly.
  std::array<std::array<bool, 1440>, 8> coberto{};
  std::vector<int> turmas;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const int t = cat.TurmaEscolhida(i, h.Escolha[i]);
    turmas.push_back(t);
    for (int k = 0; k < cat.AulasDe(t); ++k) {
      const Aula& a = cat.Aulas[cat.Turmas[t].PrimeiraAula + k];
      // Must come before the marking: day 8 or a start of -60 would index outside the table.
      if (!Desenhada(a)) continue;
      for (int m = a.Inicio; m < a.Fim; ++m) coberto[a.Dia][m] = true;
    }
  }
  struct Dia { bool usado = false; int primeiro = 0, fim = 0, cobertos = 0; };
  std::array<Dia, 8> dias{};
  for (int d = 1; d <= 7; ++d) {
    for (int m = 0; m < 1440; ++m) {
      if (!coberto[d][m]) continue;
      if (!dias[d].usado) dias[d].primeiro = m;
      dias[d].usado = true;
      // The end is exclusive: a lesson from 480 to 600 marks 480 to 599 and leaves fim at 600.
      dias[d].fim = m + 1;
      ++dias[d].cobertos;
    }
  }
  std::vector<int32_t> r;
  for (const Criterio& c : cs) {
    int32_t v = 0;
    for (int d = 1; d <= 7; ++d) {
      const Dia& x = dias[d];
      // Bit d of the mask stands for day d. Only DiasLivres and Evitar look at it.
      const bool nosDias = (c.dias >> d) & 1;
      switch (c.tipo) {
        case TipoCriterio::DiasLivres: v += nosDias && !x.usado; break;
        // A day without lessons must be skipped, since its primeiro of 0 would count as a very
        // early start. With hora 540 and a first lesson at 480, the day adds 60.
        case TipoCriterio::Entrada: if (x.usado) v += std::max(0, c.hora - x.primeiro); break;
        case TipoCriterio::Saida: if (x.usado) v += std::max(0, x.fim - c.hora); break;
        case TipoCriterio::Buracos: if (x.usado) v += x.fim - x.primeiro - x.cobertos; break;
        case TipoCriterio::Almoco: {
          if (!x.usado) break;
          // Longest free run inside the window. A lesson until 12:30 in a 12:00-14:00 window
          // leaves 90 minutes: a minimum of 90 adds 0, one of 91 adds 1.
          int maior = 0, corrida = 0;
          for (int m = c.inicio; m < c.fim; ++m) {
            corrida = coberto[d][m] ? 0 : corrida + 1;
            maior = std::max(maior, corrida);
          }
          v += maior < c.minimo;
          break;
        }
        case TipoCriterio::Evitar:
          if (nosDias) for (int m = c.inicio; m < c.fim; ++m) v += coberto[d][m];
          break;
        case TipoCriterio::Seguidas: {
          int corrida = 0;
          // Goes one step past the last minute so that a stretch reaching midnight is closed too.
          // A stretch of 240 minutes with a limit of 180 adds 60.
          for (int m = 0; m <= 1440; ++m) {
            if (m < 1440 && coberto[d][m]) {
              ++corrida;
            } else {
              v += std::max(0, corrida - c.hora);
              corrida = 0;
            }
          }
          break;
        }
        case TipoCriterio::Turma: break;
      }
    }
    // Judged once, outside the loop over days, and worth 0 or 1 however many turmas match.
    if (c.tipo == TipoCriterio::Turma) {
      for (int t : turmas) v = v || std::find(c.turmas.begin(), c.turmas.end(), t) != c.turmas.end();
    }
    r.push_back(v);
  }
  return r;
}

// Every clash-free combination, in the walk's order.
inline void CadaCombinacao(const Catalogo& cat, const std::function<void(const Horario&)>& f) {
  Horario h;
  std::function<void(int)> nivel = [&](int d) {
    if (d > cat.NumDisciplinas) {
      f(h);
      return;
    }
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      const int t = cat.TurmaEscolhida(d, c);
      bool colide = false;
      // Only earlier disciplines are compared, as their choices are already fixed; a clash drops
      // every combination below this one.
      for (int e = 1; e < d && !colide; ++e) colide = TurmasColidem(cat, t, cat.TurmaEscolhida(e, h.Escolha[e]));
      if (colide) continue;
      h.Escolha[d] = static_cast<int16_t>(c);
      nivel(d + 1);
      h.Escolha[d] = 0;
    }
  };
  // Without this test an empty catalogue would yield one empty timetable.
  if (cat.NumDisciplinas > 0) nivel(1);
}

inline Ranking Classificar(const Catalogo& cat, const std::vector<Criterio>& cs) {
  Ranking r;
  {
    Horario atual;
    Avaliacao aval;
    auto lista = std::make_unique<ListaHorarios>();
    SaidaNula nula;
    try {
      ProcurarHorariosLiteral(cat, atual, aval, *lista, nula);
    } catch (const Parada& p) {
      r.parada = p.estado;
      return r;
    }
  }
  CadaCombinacao(cat, [&](const Horario& h0) {
    // Avaliar writes the index into the timetable, so it needs a copy of the walk's own.
    Horario h = h0;
    Avaliacao a;
    Avaliar(cat, h, a);
    if (h.Indice <= 0) return;
    r.todos.push_back({ValoresSimples(cat, cs, h), h.Indice, h});
  });
  std::vector<int> sinal;
  // The sign turns both kinds of criterion into "larger first": for one where less is better, 30
  // beats 60 because -30 > -60.
  for (const Criterio& c : cs) sinal.push_back(MaisEMelhor(c.tipo) ? 1 : -1);
  std::stable_sort(r.todos.begin(), r.todos.end(), [&](const Classificado& a, const Classificado& b) {
    for (std::size_t i = 0; i < sinal.size(); ++i) {
      if (a.valores[i] != b.valores[i]) return sinal[i] * a.valores[i] > sinal[i] * b.valores[i];
    }
    // Reached when all values are equal, or when there are no criteria: the higher index goes
    // first.
    return a.indice > b.indice;
  });
  return r;
}

}  // namespace horarios::ferramentas::preferir::teste
