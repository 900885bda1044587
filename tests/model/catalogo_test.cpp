#include "model/catalogo.h"

#include <gtest/gtest.h>

#include <string_view>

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

// Names are equal by length and bytes only: upper and lower case differ, a
// prefix is not equal, a name written over a longer one leaves nothing of it,
// and a zero byte inside a name counts like any other.
TEST(NomeFixo, IgualdadePorTamanhoEBytes) {
  auto nome = [](std::string_view s) {
    NomeFixo<8> n;
    n.Atribuir(s);
    return n;
  };
  EXPECT_TRUE(nome("T1") == nome("T1"));
  EXPECT_FALSE(nome("T1") == nome("t1"));
  EXPECT_FALSE(nome("T1") == nome("T12"));
  EXPECT_TRUE(nome("") == nome(""));
  EXPECT_FALSE(nome("") == nome(std::string_view("\0", 1)));
  EXPECT_FALSE(nome("T") == nome(std::string_view("T\0", 2)));
  EXPECT_TRUE(nome("ABCDEFGH") == nome("ABCDEFGHIJ"));  // cut at 8 bytes
  NomeFixo<8> reescrito = nome("ABCDEFGH");
  reescrito.Atribuir("AB");
  EXPECT_TRUE(reescrito == nome("AB"));
  EXPECT_EQ(reescrito.Vista(), "AB");
}

}  // namespace
}  // namespace horarios
