// Option counts and the message for a timetable beyond the list.
#include "ferramentas/comum/escolha.h"

#include <gtest/gtest.h>

#include <limits>

namespace horarios::ferramentas {
namespace {

TEST(Escolha, NumerosDeOpcao) {
  struct Caso {
    const char* texto;
    int64_t minimo, maximo;
    std::optional<int64_t> esperado;
  } casos[] = {
      {"1", 1, 1000, 1},
      {"1000", 1, 1000, 1000},
      {"0010", 1, 1000, 10},  // leading zeros are still the number
      {"0", 1, 1000, std::nullopt},
      {"1001", 1, 1000, std::nullopt},
      {"", 1, 1000, std::nullopt},
      {"-1", 1, 1000, std::nullopt},
      {"+5", 1, 1000, std::nullopt},
      {" 5", 1, 1000, std::nullopt},
      {"5x", 1, 1000, std::nullopt},
      {"1e3", 1, 1000, std::nullopt},
      // far beyond 64 bits: refused, never wrapped round into range
      {"99999999999999999999999999", 1, std::numeric_limits<int64_t>::max(), std::nullopt},
      {"9223372036854775807", 1, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()},
      {"18446744073709551617", 1, 1000, std::nullopt},
      // a maximum under 10: one digit above it is refused too
      {"7", 0, 5, std::nullopt},
      {"0", 0, 0, 0},
  };
  for (const Caso& c : casos) EXPECT_EQ(LerNumeroOpcao(c.texto, c.minimo, c.maximo), c.esperado) << c.texto;
}

TEST(Escolha, HorarioInexistenteDizQuantosHa) {
  EXPECT_EQ(HorarioInexistente(7, 6), "o catálogo dá só 6 horários; não há o horário 7");
  EXPECT_EQ(HorarioInexistente(2, 1), "o catálogo dá só 1 horário; não há o horário 2");
  EXPECT_EQ(HorarioInexistente(1, 0), "o catálogo não dá nenhum horário; não há o horário 1");
  // A full list: the catalogue may well give more than the report keeps.
  EXPECT_EQ(HorarioInexistente(1001, 1000), "o relatório do horarios guarda no máximo 1000 horários; não há o horário 1001");
}

TEST(Escolha, HorarioInvalidoMostraOQueSeEscreveu) {
  EXPECT_EQ(HorarioInvalido("0", Codificacao::Utf8), "--horario pede o número de um horário (1, 2, ...), não '0'");
  EXPECT_EQ(HorarioInvalido("\x1B[2J", Codificacao::Utf8),
            "--horario pede o número de um horário (1, 2, ...), não '\\x1B[2J'");
}

}  // namespace
}  // namespace horarios::ferramentas
