// The day rules of the evaluation, in one place: Avaliar applies them to one
// timetable, and the fast search's bounds and leaves count with the same
// functions, so the two cannot drift apart.
#pragma once

#include <cstdint>

#include "model/catalogo.h"

namespace horarios {

// A day without lessons keeps these: its entry at the end of the day (24:00)
// and its exit at midnight. Every lesson can only lower the one and raise the
// other, so a day's entry never passes 1440 and its exit never drops below 0.
inline constexpr int32_t kEntradaVazia = kMinutosDia;
inline constexpr int32_t kSaidaVazia = 0;

// The three windows of a day, in minutes: morning 08:00-14:00, afternoon
// 14:00-21:00, night 21:00-24:00.
inline constexpr int32_t kInicioManha = 480;
inline constexpr int32_t kInicioTarde = 840;
inline constexpr int32_t kInicioNoite = 1260;
inline constexpr int32_t kFimNoite = kMinutosDia;

// A day is used when its first entry comes before its last exit.
constexpr bool DiaUsado(int32_t entrada, int32_t saida) { return entrada < saida; }

// Whether a used day's span [entrada, saida] reaches each window. The tests are
// strict at the window edges: a span that only touches a window does not count
// in it. The night's test on the entry is inclusive (entrada <= kFimNoite), and
// always holds, as an entry never passes kEntradaVazia: it comes down to the
// exit being past 21:00, which is all it tests.
constexpr bool NaManha(int32_t entrada, int32_t saida) { return entrada < kInicioTarde && saida > kInicioManha; }
constexpr bool NaTarde(int32_t entrada, int32_t saida) { return entrada < kInicioNoite && saida > kInicioTarde; }
constexpr bool NaNoite(int32_t /*entrada*/, int32_t saida) {
  static_assert(kEntradaVazia <= kFimNoite, "an entry that never passes kEntradaVazia is within the night's top");
  return saida > kInicioNoite;
}

// How many of the three windows a used day's span reaches.
constexpr int PeriodosDoDia(int32_t entrada, int32_t saida) {
  return static_cast<int>(NaManha(entrada, saida)) + static_cast<int>(NaTarde(entrada, saida)) +
         static_cast<int>(NaNoite(entrada, saida));
}

// The same count through the first window an entry can reach and the last an
// exit reaches (0 morning, 1 afternoon, 2 night; -1 none): a used day's
// periods are those from the one to the other, max(0, last - first + 1). Both
// are monotone, so the span of two spans reaches from the lesser first window
// to the greater last one.
constexpr int PrimeiraJanela(int32_t entrada) {
  return entrada < kInicioTarde ? 0 : entrada < kInicioNoite ? 1 : 2;
}
constexpr int UltimaJanela(int32_t saida) {
  return saida > kInicioNoite ? 2 : saida > kInicioTarde ? 1 : saida > kInicioManha ? 0 : -1;
}
constexpr int PeriodosDasJanelas(int primeira, int ultima) { return ultima >= primeira ? ultima - primeira + 1 : 0; }

// TurmasComuns when `repetidas` disciplines chose a turma named as the turma of
// some earlier discipline. The name test runs inside every one of the day
// passes, so each such discipline counts once per day: 1 + 7 * repetidas.
constexpr int TurmasComunsDe(int repetidas) { return 1 + NumDias * repetidas; }

// The inverse: the number of repeating disciplines behind a TurmasComuns
// value, or -1 when the value is not of that form.
constexpr int RepetidasDe(int turmasComuns) {
  if (turmasComuns < 1) return -1;
  int m = (turmasComuns - 1) / NumDias;
  return TurmasComunsDe(m) == turmasComuns ? m : -1;
}

}  // namespace horarios
