// Random small catalogues for the explanation's tests, and the brute force
// the counts and the minimal sets are checked against: every combination
// tried, every subset of disciplines tried.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/catalogo.h"
#include "search/procura.h"
#include "support/aleatorio.h"
#include "support/montador.h"

namespace horarios::ferramentas::explicar::teste {

using horarios::teste::Aleatorio;

struct Forma {
  int disciplinas;
  int minTurmas, maxTurmas;
  int aulas;      // per turma, at most
  int dias;       // lessons fall on days 2..dias+1
  int horas;      // start hours in 8..8+horas-1
  std::vector<int> vagas = {5, 10, 30};  // drawn from these
  bool vazias = false;                   // some disciplines get no turma (count 0 or negative)
  bool horasLongas = false;              // some lessons far outside the day
};

// "T" and the number, appended (GCC 12 warns falsely on string + chains).
inline std::string Numerado(char letra, int n) {
  std::string r(1, letra);
  r.append(std::to_string(n));
  return r;
}

inline Catalogo Gerar(const Forma& f, uint64_t semente) {
  Aleatorio r(semente);
  horarios::teste::Montador m;
  for (int d = 1; d <= f.disciplinas; ++d) {
    m.Disciplina(Numerado('D', d));
    if (f.vazias && r.Entre(0, 5) == 0) {
      m.SemTurmas(r.Entre(-2, 0));
      continue;
    }
    int nt = r.Entre(f.minTurmas, f.maxTurmas);
    for (int t = 0; t < nt; ++t) {
      m.Turma(Numerado('T', r.Entre(0, 2) == 0 ? 1 : t + 2),
              f.vagas[static_cast<std::size_t>(r.Entre(0, static_cast<int>(f.vagas.size()) - 1))]);
      int na = r.Entre(0, f.aulas);
      for (int a = 0; a < na; ++a) {
        int inicio = (8 + r.Entre(0, f.horas - 1)) * 60;
        int duracao = r.Entre(1, 3) * 60;
        if (f.horasLongas && r.Entre(0, 9) == 0) duracao = 30000;
        m.AulaMinutos(r.Entre(2, 1 + f.dias), inicio, inicio + duracao);
      }
    }
  }
  return m.Pronto();
}

// Calls f(escolha) for every choice of one turma (ordinal from 1) for each
// discipline of `ds` (bit d-1) whose turmas pass `usavel`, and no lesson of
// one overlaps a lesson of another; other disciplines' entries stay 0.
inline void CadaEscolha(const Catalogo& cat, unsigned ds, const std::function<bool(int)>& usavel,
                        const std::function<void(const Horario&)>& f) {
  Horario h;
  std::function<void(int)> nivel = [&](int d) {
    if (d > cat.NumDisciplinas) {
      f(h);
      return;
    }
    if (!(ds & (1u << (d - 1)))) {
      nivel(d + 1);
      return;
    }
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      int t = cat.TurmaEscolhida(d, c);
      if (!usavel(t)) continue;
      bool colide = false;
      for (int e = 1; e < d && !colide; ++e) {
        if (h.Escolha[e] == 0) continue;
        int u = cat.TurmaEscolhida(e, h.Escolha[e]);
        for (int k = 0; k < cat.AulasDe(t) && !colide; ++k) {
          for (int l = 0; l < cat.AulasDe(u) && !colide; ++l) {
            colide = AulasColidem(cat.Aulas[cat.Turmas[t].PrimeiraAula + k], cat.Aulas[cat.Turmas[u].PrimeiraAula + l]);
          }
        }
      }
      if (colide) continue;
      h.Escolha[d] = static_cast<int16_t>(c);
      nivel(d + 1);
      h.Escolha[d] = 0;
    }
  };
  nivel(1);
}

inline uint64_t ContarForcaBruta(const Catalogo& cat, unsigned ds, const std::function<bool(int)>& usavel) {
  uint64_t n = 0;
  CadaEscolha(cat, ds, usavel, [&](const Horario&) { ++n; });
  return n;
}

// The minimal sets by trying every subset, smallest first, then by their
// disciplines in turn.
inline std::vector<unsigned> MinimosForcaBruta(const Catalogo& cat, unsigned ds,
                                               const std::function<bool(int)>& usavel) {
  const int n = cat.NumDisciplinas > 0 ? cat.NumDisciplinas : 0;
  std::vector<bool> possivel(1u << n);
  for (unsigned s = 0; s < (1u << n); ++s) possivel[s] = (s & ~ds) == 0 && ContarForcaBruta(cat, s, usavel) > 0;
  std::vector<unsigned> r;
  for (int tamanho = 1; tamanho <= n; ++tamanho) {
    std::vector<std::vector<int>> deste;
    for (unsigned s = 1; s < (1u << n); ++s) {
      if ((s & ~ds) != 0 || __builtin_popcount(s) != tamanho || possivel[s]) continue;
      bool minimo = true;
      for (int d = 0; d < n; ++d) {
        if ((s & (1u << d)) && !possivel[s & ~(1u << d)]) minimo = false;
      }
      if (!minimo) continue;
      std::vector<int> membros;
      for (int d = 0; d < n; ++d) {
        if (s & (1u << d)) membros.push_back(d);
      }
      deste.push_back(membros);
    }
    std::sort(deste.begin(), deste.end());
    for (const auto& membros : deste) {
      unsigned s = 0;
      for (int d : membros) s |= 1u << d;
      r.push_back(s);
    }
  }
  return r;
}

}  // namespace horarios::ferramentas::explicar::teste
