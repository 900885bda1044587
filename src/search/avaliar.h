// Timetable evaluation: day spans, window counts, weekly load, common-turma
// count, rounded harmonic mean of vacancies and the composite index.
#pragma once

#include <cstdint>

#include "model/catalogo.h"

static_assert(__LDBL_MANT_DIG__ == 64, "the evaluation needs an 80-bit long double");

namespace horarios {

// The four weights, 100^k raised by 8 units in the last place (k = 4..1).
struct Pesos {
  long double W4, W3, W2, W1;
};
const Pesos& PesosIndice();

// The vacancy term A := 1 - 1/MediaVagas.
inline long double TermoVagas(int32_t mediaVagas) {
  return 1.0L - (1.0L / static_cast<long double>(mediaVagas));
}

// The index from the vacancy term and the other statistics, with the exact
// operation order and precision the ranking depends on. Every operation is
// monotone in its inputs, so larger A and TurmasComuns and smaller load and
// period count never give a smaller index. Stops with 201 when it does not fit.
int32_t IndiceDeTermos(long double a, int32_t carga, int periodos, int turmasComuns, int n);

inline int32_t IndiceDe(int32_t mediaVagas, int32_t carga, int periodos, int turmasComuns, int n) {
  return IndiceDeTermos(TermoVagas(mediaVagas), carga, periodos, turmasComuns, n);
}

// MediaVagas from the running vacancy sum into *mediaVagas; false, storing
// nothing, when it does not fit 32 bits.
bool MediaVagasSe(double sv, int n, int32_t* mediaVagas);

// Whether MediaVagasDe(sv, n) fits 32 bits, so that it would not stop.
inline bool MediaVagasCabe(double sv, int n) {
  int32_t mv;
  return MediaVagasSe(sv, n, &mv);
}

// MediaVagas from the running vacancy sum; stops with 201 when it does not fit.
int32_t MediaVagasDe(double sv, int n);

// The reciprocal of a vacancy count, in extended precision.
inline long double Inverso(int vagas) { return 1.0L / static_cast<long double>(vagas); }

// Whether a vacancy count is a power of two in magnitude (or 0, which adds no
// reciprocal): such reciprocals, and every running sum of them, are exact in
// double precision, so such a sum is 0 exactly or at least 2^-15 away from it.
constexpr bool InversoExato(int vagas) {
  const int magnitude = vagas < 0 ? -vagas : vagas;
  return (magnitude & (magnitude - 1)) == 0;
}

// One step of the running vacancy sum: the reciprocal and addition in extended
// precision, the sum stored back in double precision.
inline double SomaInverso(double sv, long double inverso) {
  return static_cast<double>(static_cast<long double>(sv) + inverso);
}
inline double SomaVagas(double sv, int vagas) { return SomaInverso(sv, Inverso(vagas)); }

// Avaliar: fills `a` and sets h.Indice. Stops with 215 when the weekly load
// overflows and with 201 when MediaVagas or the index does not fit 32 bits.
void Avaliar(const Catalogo& cat, Horario& h, Avaliacao& a);

}  // namespace horarios
