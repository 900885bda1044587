// The text builder and the plural rule.
#include "ferramentas/comum/frases.h"

#include <gtest/gtest.h>

namespace horarios::ferramentas {
namespace {

// Only exactly 1 takes the singular; 0 and -1 take the plural. The last count doesn't fit in 32
// bits.
TEST(Frases, Plural) {
  EXPECT_EQ(Plural(1, "turma", "turmas"), "1 turma");
  EXPECT_EQ(Plural(0, "turma", "turmas"), "0 turmas");
  EXPECT_EQ(Plural(2, "horário", "horários"), "2 horários");
  EXPECT_EQ(Plural(-1, "vaga", "vagas"), "-1 vagas");
  EXPECT_EQ(Plural(10000000000, "colisão", "colisões"), "10000000000 colisões");
}

TEST(Frases, Texto) {
  Texto t;
  EXPECT_TRUE(t.Vazio());
  // The explicit length 3 keeps the NUL, where a plain literal would end.
  t("{}: {}", "a", 3) << " e " << std::string_view("b\0c", 3);
  // 0.125 is exact in binary, so this tie rounds to even: 0.12.
  t("{:.2f}", 0.125);
  EXPECT_EQ(t.Ver(), std::string("a: 3 e b\0c0.12", 14));
  EXPECT_EQ(t.Tirar(), std::string("a: 3 e b\0c0.12", 14));
  EXPECT_TRUE(t.Vazio());
}

}  // namespace
}  // namespace horarios::ferramentas
