/*
 * Runs one table of 64-bit integers through two writers: the text Decimal gives with a caller's
 * buffer, and the same value right-aligned on a recording stream.
 */
#include "model/texto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/gravador.h"

namespace horarios {
namespace {

// Plain decimal: "-" before negatives, no leading zeros, every digit count
// and both ends of the range.
TEST(Decimal, TodosOsTamanhos) {
  struct Caso {
    int64_t v;
    const char* texto;
  } casos[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {-32768, "-32768"},
      {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"},
      {1000000000000LL, "1000000000000"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const Caso& c : casos) {
    // The longest text, that of the least int64_t, is 20 characters with its sign.
    char buf[24];
    EXPECT_EQ(Decimal(c.v, buf), c.texto) << c.v;
    teste::Gravador g;
    g.InteiroAlinhado(c.v, 4);
    std::string esperado = c.texto;
    // Width 4 is a minimum: 7 gains three blanks, while -32768 keeps all six characters.
    if (esperado.size() < 4) esperado.insert(0, 4 - esperado.size(), ' ');
    EXPECT_EQ(g.texto, esperado) << c.v;
  }
}

}  // namespace
}  // namespace horarios
