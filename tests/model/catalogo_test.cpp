/*
 * Checks that HHMM clock values become minutes with their sign kept (-130 gives -90) and that day
 * numbers from 1, Sunday, give Latin-1 names.
 */
#include "model/catalogo.h"

#include <gtest/gtest.h>

namespace horarios {
namespace {

TEST(HoraParaMinutos, ConverteHHMM) {
  struct Caso {
    int32_t hhmm, minutos;
  } casos[] = {{930, 570}, {130, 90}, {845, 525}, {75, 75}, {-130, -90}, {0, 0}, {59, 59}, {99, 99}, {-45, -45}};
  for (const Caso& c : casos) EXPECT_EQ(HoraParaMinutos(c.hhmm), c.minutos) << c.hhmm;
}

TEST(DiasSemana, NomesLatin1) {
  EXPECT_EQ(DiasSemana(1), "Domingo");
  // The literal is split so the hex escape does not swallow the a, itself a hex digit.
  EXPECT_EQ(DiasSemana(3), "Ter\xE7" "a");
  EXPECT_EQ(DiasSemana(7), "S\xE1" "bado");
}

}  // namespace
}  // namespace horarios
