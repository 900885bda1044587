// The tests' seeded generator (support/aleatorio.h): splitmix64 itself, so the
// seeds the tests use keep drawing the cases they were written with.
#include "support/aleatorio.h"

#include <gtest/gtest.h>

namespace horarios::teste {
namespace {

TEST(AleatorioDosTestes, EOSplitmix64) {
  Aleatorio r(0);
  EXPECT_EQ(r.Proximo(), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(r.Proximo(), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(r.Proximo(), 0x06C45D188009454Full);
}

TEST(AleatorioDosTestes, EntreFicaNosLimites) {
  Aleatorio r(20261222);
  bool viuLo = false, viuHi = false;
  for (int i = 0; i < 1000; ++i) {
    int v = r.Entre(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 3);
    viuLo = viuLo || v == -2;
    viuHi = viuHi || v == 3;
  }
  EXPECT_TRUE(viuLo && viuHi);
  EXPECT_EQ(r.Entre(7, 7), 7);
}

}  // namespace
}  // namespace horarios::teste
