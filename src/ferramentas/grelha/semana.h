// One timetable's week as a grid: which lessons sit where, and which cannot.
//
// The grid spans only lessons wholly inside 00:00-24:00 of days 1..7 and of
// positive length, rounded out to the half hour, so a lesson far outside the
// day cannot stretch it; every other lesson is kept aside with its reasons.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/catalogo.h"

namespace horarios::ferramentas::grelha {

inline constexpr int32_t kPasso = 30;  // minutes a grid row spans
inline constexpr int kCasasHora = 2;   // clock times as "08:05"

// A lesson drawn in the grid. Lessons that overlap on a day (only lessons of
// one turma can: the search rejects clashes between turmas) share the
// column side by side, in `faixas` lanes.
struct Bloco {
  int disciplina = 0;  // 1..NumDisciplinas
  int turma = 0;       // index in the turma table
  int dia = 0;         // 1..7
  int32_t inicio = 0;  // minutes since midnight
  int32_t fim = 0;
  int faixa = 0;   // 0..faixas-1
  int faixas = 1;
};

// Why a lesson is not in the grid; a lesson may have several.
enum Motivo : unsigned {
  kDiaFora = 1,          // its day is not 1..7
  kAntesDoDia = 2,       // it starts before 00:00
  kDepoisDoDia = 4,      // it ends after 24:00
  kSemDuracao = 8,       // it ends when it starts
  kFimAntesDoInicio = 16,
};

struct AulaFora {
  int disciplina = 0;
  int turma = 0;
  int dia = 0;
  int32_t inicio = 0;
  int32_t fim = 0;
  unsigned motivos = 0;
};

struct Semana {
  std::vector<Bloco> blocos;    // by day, then start, then catalogue order
  std::vector<AulaFora> fora;   // in catalogue order
  std::array<bool, NumDias + 1> diaUsado{};  // days with a block
  int32_t inicio = 0;           // the grid's first minute (a multiple of 30)
  int32_t fim = 0;              // its end (a multiple of 30); == inicio when no block

  int Linhas() const { return (fim - inicio) / kPasso; }
  std::vector<int> Dias() const;
};

// The week of timetable `h` (its Escolha must name a turma for every
// discipline, as every listed timetable does). Cannot fail.
Semana MontarSemana(const Catalogo& cat, const Horario& h);

// The reasons as Portuguese words joined by ", " ("dia fora de 1 a 7, começa
// antes das 00:00"). UTF-8.
std::string TextoMotivos(unsigned motivos);

}  // namespace horarios::ferramentas::grelha
