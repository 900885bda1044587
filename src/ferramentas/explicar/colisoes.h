// The clash graph of a catalogue and what is computed over it: how many
// clash-free choices of one turma per discipline there are (counted, never
// enumerated), whether one exists, and the minimal sets of disciplines that
// cannot be taken together.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ferramentas/explicar/memo.h"
#include "ferramentas/explicar/prazo.h"
#include "model/catalogo.h"
#include "model/mascara.h"

namespace horarios::ferramentas::explicar {

// A set of disciplines: bit d-1 for discipline d.
using Disciplinas = uint16_t;

// For every turma, the turmas of the other disciplines it can be taken with
// (no lesson of one overlaps a lesson of the other, by the search's own clash
// test). A discipline with a turma count of 0 or below has no turmas.
struct GrafoColisoes {
  int n = 0;                                         // disciplines (0 when the count is 0 or below)
  std::array<Mascara, MaxDisciplinas + 1> nivel{};   // the turmas of each discipline
  std::array<int, MaxTurmas + 1> disciplinaDe{};     // 0 for entries no discipline holds
  std::array<Mascara, MaxTurmas + 1> compativel{};   // never holds the turma's own discipline
  Mascara todas;                                     // every turma of every discipline

  Disciplinas TodasDisciplinas() const { return static_cast<Disciplinas>((1u << n) - 1); }
};

GrafoColisoes ConstruirGrafo(const Catalogo& cat);

// A count, or what it reached when its time ran out (then a lower bound).
struct Contagem {
  uint64_t valor = 0;
  bool exata = true;
};

// The clash-free choices of one turma of `usaveis` for each discipline of
// `ds`, and how many of them take only turmas of `restritas`. The empty set
// has one choice (the empty one). On running out of time both are what was
// counted so far, marked inexact.
struct Contagens {
  Contagem todas, restritas;
};
Contagens ContarEscolhas(const GrafoColisoes& g, Disciplinas ds, Mascara usaveis, Mascara restritas, Prazo& prazo);

inline Contagem ContarEscolhas(const GrafoColisoes& g, Disciplinas ds, Mascara usaveis, Prazo& prazo) {
  return ContarEscolhas(g, ds, usaveis, usaveis, prazo).todas;
}

// Whether sets of disciplines have a clash-free choice of one turma of
// `usaveis` each. Exact and without a time limit; what it learns about the
// turma sets it meets is kept for the next question.
class Existencia {
 public:
  Existencia(const GrafoColisoes& g, Mascara usaveis) : g_(g), usaveis_(usaveis) {}
  bool Existe(Disciplinas ds);

 private:
  bool Procurar(Mascara m);
  const GrafoColisoes& g_;
  Mascara usaveis_;
  TabelaMemo<Mascara, uint8_t> memo_;  // 1: a choice exists, 2: none
};

// Every minimal set of the disciplines in `ds` that cannot be taken together
// with turmas of `usaveis`: no clash-free choice exists for it, and one exists
// for each of its proper subsets. Smallest first, then in catalogue order
// (comparing the sets' disciplines in turn). A discipline without usable
// turmas is a set of one.
std::vector<Disciplinas> ConjuntosMinimos(const GrafoColisoes& g, Disciplinas ds, Mascara usaveis);

}  // namespace horarios::ferramentas::explicar
