// Everything horarios-explicar finds in a catalogue, as data: why no
// timetable exists, how many combinations there are, and how one timetable's
// index is made up. Written out as text or JSON by escrita.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferramentas/explicar/colisoes.h"
#include "ferramentas/explicar/prazo.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::explicar {

// A lesson of one turma that overlaps a lesson of a turma of another
// discipline (table indices; the first discipline comes earlier in the
// catalogue).
struct Colisao {
  int disciplina = 0, turma = 0, aula = 0;
  int outraDisciplina = 0, outraTurma = 0, outraAula = 0;
  int outras = 0;  // further pairs of lessons of these two turmas that overlap
};

// A minimal set of disciplines that cannot be taken together, with every
// clashing pair of (usable) turmas of two of its disciplines.
struct Impossivel {
  Disciplinas disciplinas = 0;
  std::vector<Colisao> colisoes;
};

// One criterion of the student's preferences, with one timetable's value.
struct ValorPreferencia {
  std::string chave;  // the criterion's canonical form ("entrada 9:00")
  int32_t valor = 0;
  std::string texto;  // the value as the text shows it ("30 min")
};

// The index of one timetable taken apart.
struct Decomposicao {
  int posicao = 0;  // in the report, from 1
  Horario horario;
  Avaliacao aval;
  int n = 0;
  int periodos = 0;  // Manhas + Tardes + Noites
  // Disciplines whose chosen turma repeats the name of an earlier one's.
  std::vector<int> repetem;
  // The four weighted terms in index points and their sum before rounding.
  long double parcelaPeriodos = 0, parcelaVagas = 0, parcelaComuns = 0, parcelaCarga = 0, soma = 0;
  std::vector<ValorPreferencia> preferencias;  // with preferences: each criterion, in the order they count
};

// The terms by weight, heaviest first, as the ranking weighs them.
enum class Criterio { Nenhum, Periodos, Vagas, Comuns, Carga };

Criterio PrimeiraDiferenca(const Decomposicao& a, const Decomposicao& b);

struct Remocao {
  int disciplina = 0;
  Contagem positivas;  // combinations of positive index without it
};

struct Achados {
  int n = 0;            // disciplines (0 when the count is 0 or below)
  int totalTurmas = 0;  // turmas of those disciplines
  std::vector<int> semVagas;                 // disciplines none of whose turmas has more than 0 vacancies
  std::vector<Impossivel> impossiveis;        // judged on clashes alone, over all turmas
  std::vector<Impossivel> impossiveisComVagas;  // over turmas with vacancies, the disciplines outside semVagas
  Contagem semColisao;  // clash-free combinations (0 when there is no discipline)
  Contagem positivas;   // of those, the ones of positive index
  int noRelatorio = 0;  // blocks of horarios's report
  std::optional<Decomposicao> horario, seguinte;  // timetable K and K + 1, when in the report
  // With preferences, K and K + 1 are the preference ranking's, and `decide`
  // the first criterion where they differ (-1: none, horarios's order decides).
  bool comPreferencias = false;
  int decide = -1;
  // Only when no timetable exists: each discipline whose removal alone leaves
  // combinations of positive index (or whose count ran out of time at 0).
  std::vector<Remocao> remocoes;
};

// The index of entry `posicao` of `lista`, taken apart.
Decomposicao Decompor(const Catalogo& cat, const ListaHorarios& lista, int posicao);
// The same of timetable `h` (one horarios ranks), at place `posicao`.
Decomposicao Decompor(const Catalogo& cat, const Horario& h, int posicao);

// Every clashing pair of turmas of `usaveis` between two disciplines of `ds`.
std::vector<Colisao> ColisoesEntre(const Catalogo& cat, const GrafoColisoes& g, Disciplinas ds, Mascara usaveis);

// The findings for a catalogue read to the end and horarios's list for it;
// `k` (from 1) chooses the timetable to take apart, when it is in the list.
// The counts share `prazo`.
Achados Apurar(const Catalogo& cat, const ListaHorarios& lista, int k, Prazo& prazo);

}  // namespace horarios::ferramentas::explicar
