// Deterministic catalogue generator for the benchmarks: the same kind, size
// and seed always give the same bytes, on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/aleatorio.h"

namespace horarios::bancada {

// The tests' splitmix64: a seed gives the same catalogue on every platform
// and library (comparar.sh and gerador_test rely on the bytes).
using Aleatorio = teste::Aleatorio;

// A catalogue as the file writes it: times in minutes, written back as HHMM.
struct AulaG {
  int dia = 0;
  int inicio = 0;   // minutes since midnight
  int duracao = 0;  // minutes
};

struct TurmaG {
  std::string nome;  // at most 8 bytes, Latin-1
  int vagas = 0;
  std::vector<AulaG> aulas;
};

struct DisciplinaG {
  std::string nome;  // at most 32 bytes, Latin-1
  std::vector<TurmaG> turmas;
};

struct CatalogoG {
  std::vector<DisciplinaG> disciplinas;
  bool crlf = false;  // line ends written as CR LF instead of LF
};

// The kinds and their size parameter (0 takes the default):
//   realista        a university-like catalogue (size unused)
//   livre N         N x 10 turmas, no clash between disciplines: 10^N combinations (default 8)
//   livre8, livre10 the same with N fixed
//   colisoes L      10 x 10, L lessons per turma (default 2), heavy clashes, unique names
//   iguais N        N x 10 turmas that all give one index: 10^N equal indices (default 10)
//   avisos E        10^E turma-incoherence warnings, E from 2 to 9 (default 6)
//   vagas N         livre N with vacancies from 4 to 320 (default 10)
//   espalhadas N    N x 10, no clash between disciplines, lessons anywhere from
//                   08:00 to 24:00 on all seven days (default 10)
//   variado N       espalhadas N with vacancies from 4 to 320 (default 10)
//   mesmodia N      N x 10, each discipline's turmas at ten hours of the same
//                   two days, clashing where disciplines share a day (default 10)
//   empates N       N x 10, N from 4, the 1000th index tied with thousands (default 10)
//   universidade    about 2.6·10^5 combinations and 5·10^4 warnings (size unused)
//   sinais N        livre N with eight turmas of each discipline at -20000
//                   vacancies (default 10)
//   inundacao N M   N x M turmas named T1 ... TM in every discipline, clashing
//                   across disciplines: a flood of warnings (N default 10, M
//                   from `tamanho2`, default N)
// Throws std::invalid_argument for an unknown kind or a size out of range.
CatalogoG Gerar(const std::string& tipo, int tamanho, uint64_t semente, int tamanho2 = 0);

// The catalogue file's bytes.
std::string Texto(const CatalogoG& cat);

// Complete clash-free combinations, with the exact lesson clash test
// (levels that clash with no other level are counted as a factor).
uint64_t ContarCombinacoes(const CatalogoG& cat);

// Turma-incoherence warnings the walk writes, counted by walking every
// clash-free prefix after which a warning can still arise (so it takes time
// in proportion to those prefixes). At most 64 turmas per discipline.
uint64_t ContarAvisos(const CatalogoG& cat);

// Throws std::logic_error when the catalogue breaks the program's limits
// (10 disciplines, 100 turmas, 200 lessons, 16-bit vacancies, name lengths).
void VerificarLimites(const CatalogoG& cat);

}  // namespace horarios::bancada
