// Catalogues drawn for the checker's tests: floods of turma-incoherence
// warnings (every discipline's turmas named T1..TM, their lessons at random
// hours, so equally named turmas clash here and there) and small catalogues
// of any shape, written out as catalogue text.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "support/aleatorio.h"

namespace horarios::ferramentas::verificar::teste {

struct AulaT {
  int dia, inicio, duracao;  // HHMM as written
};
struct TurmaT {
  std::string nome;
  int vagas = 10;
  std::vector<AulaT> aulas;
};
struct DisciplinaT {
  std::string nome;
  std::vector<TurmaT> turmas;
};
using CatalogoT = std::vector<DisciplinaT>;

inline std::string Texto(const CatalogoT& cat) {
  std::string s;
  auto sai = std::back_inserter(s);
  fmt::format_to(sai, "{}\n", cat.size());
  for (const DisciplinaT& d : cat) {
    fmt::format_to(sai, "{}\n{}\n", d.nome, d.turmas.size());
    for (const TurmaT& t : d.turmas) {
      fmt::format_to(sai, "{}\n{}\n{}\n", t.nome, t.vagas, t.aulas.size());
      for (const AulaT& a : t.aulas) fmt::format_to(sai, "{} {} {}\n", a.dia, a.inicio, a.duracao);
    }
  }
  return s;
}

// n disciplines of m turmas T1..Tm, each with `aulas` lessons of `duracao`
// (HHMM) starting on the hour on weekdays between 8:00 and 20:00.
inline CatalogoT Inundacao(int n, int m, uint64_t semente, int aulas = 2, int duracao = 100) {
  horarios::teste::Aleatorio a(semente);
  CatalogoT cat;
  for (int i = 0; i < n; ++i) {
    DisciplinaT d{fmt::format("Disciplina {}", i + 1), {}};
    for (int j = 0; j < m; ++j) {
      TurmaT t{fmt::format("T{}", j + 1), a.Entre(10, 60), {}};
      for (int k = 0; k < aulas; ++k) t.aulas.push_back({a.Entre(2, 6), 100 * a.Entre(8, 20), duracao});
      d.turmas.push_back(std::move(t));
    }
    cat.push_back(std::move(d));
  }
  return cat;
}

// A small catalogue of any shape: names from a few, so that equal names are
// common; lessons of 30 to 150 minutes on a few days; with `sinais`,
// vacancies of both signs and lessons far outside the day (a search may
// stop with 201 or 215), and with `vazias`, some
// disciplines without turmas.
inline CatalogoT Pequeno(horarios::teste::Aleatorio& a, bool sinais, bool vazias) {
  static const char* const kNomes[] = {"T1", "T2", "T3", "PL1", "t1"};
  CatalogoT cat;
  const int n = a.Entre(1, 6);
  for (int i = 0; i < n; ++i) {
    DisciplinaT d{a.Vez(6) ? std::string("Igual") : fmt::format("D{}", i + 1), {}};
    const int m = vazias && a.Vez(8) ? 0 : a.Entre(1, 5);
    for (int j = 0; j < m; ++j) {
      TurmaT t{kNomes[a.Entre(0, 4)], a.Vez(10) ? 0 : a.Entre(1, 40), {}};
      // Vacancies 5 and -5 (or 3 and -3) cancel but for a rounding residue.
      if (sinais) t.vagas = (a.Vez(2) ? 1 : -1) * (a.Vez(2) ? 5 : 3);
      const int na = a.Entre(0, 3);
      for (int k = 0; k < na; ++k) t.aulas.push_back({a.Entre(2, 4), 800 + 100 * a.Entre(0, 5), 30 + 30 * a.Entre(0, 4)});
      // A lesson far before midnight: two of them on different days
      // overflow a weekly load.
      if (sinais && a.Vez(5)) t.aulas.push_back({a.Entre(1, 7), -2000000000, 2000000000});
      d.turmas.push_back(std::move(t));
    }
    cat.push_back(std::move(d));
  }
  return cat;
}

}  // namespace horarios::ferramentas::verificar::teste
