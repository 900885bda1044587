// Days and clock times as people type them.
#include "ferramentas/comum/dias.h"

#include <gtest/gtest.h>

#include <string>

namespace horarios::ferramentas {
namespace {

// Checks the readers of typed days, day lists and clock times against tables of text and expected
// value, where nullopt means refused. Days run from 1 for Sunday to 7 for Saturday, a set of days
// is a bit mask, and a time is minutes since midnight.
TEST(Dias, FormasDoDia) {
  // A hex escape takes in every hex digit that follows, so literals such as TERÇA and sábado are
  // split before the letter A or b.
  struct Caso {
    std::string texto;
    std::optional<int> dia;
  } casos[] = {
      {"1", 1},
      {" 7 ", 7},
      {"0", std::nullopt},
      {"8", std::nullopt},
      {"domingo", 1},
      {"Segunda", 2},
      {"segunda-feira", 2},
      {"TER\xC3\x87" "A", 3},  // TERÇA
      {"terca", 3},
      {"qua", 4},
      {"Qui", 5},
      {"sexta feira", 6},
      {"s\xC3\xA1" "bado", 7},  // sábado
      {"sab", 7},
      {"2\xC2\xAA", 2},  // 2ª
      {"6a", 6},
      {"3.\xC2\xAA", 3},
      {"7a", std::nullopt},  // Saturday has no ordinal name
      {"segundas", std::nullopt},
      {"se", std::nullopt},
      {"", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(LerDia(c.texto), c.dia) << c.texto;
}

TEST(Dias, ListasEIntervalosDeDias) {
  // Day d sets bit d and bit 0 stays clear: Monday to Friday gives 4 + 8 + 16 + 32 + 64 = 124. The
  // cast is there because | works on int.
  auto bits = [](std::initializer_list<int> dias) {
    uint8_t r = 0;
    for (int d : dias) r = static_cast<uint8_t>(r | (1u << d));
    return std::optional<uint8_t>(r);
  };
  // The hyphen both joins a name and marks a range, as segunda-feira-sexta-feira shows. A range
  // may wrap past Saturday, so 6-2 is days 6, 7, 1 and 2, and overlapping items merge.
  struct Caso {
    std::string texto;
    std::optional<uint8_t> dias;
  } casos[] = {
      {"6", bits({6})},
      {"2-6", bits({2, 3, 4, 5, 6})},
      {"seg-sex", bits({2, 3, 4, 5, 6})},
      {"segunda-feira-sexta-feira", bits({2, 3, 4, 5, 6})},
      {"2\xC2\xAA-4\xC2\xAA", bits({2, 3, 4})},  // 2ª-4ª
      {"sexta", bits({6})},
      {"seg, qua ,6", bits({2, 4, 6})},
      {"sab-dom", bits({7, 1})},
      {"6-2", bits({6, 7, 1, 2})},
      {"3-3", bits({3})},
      {"seg - qua", bits({2, 3, 4})},
      {"1-7,3", bits({1, 2, 3, 4, 5, 6, 7})},
      {"", std::nullopt},
      {"seg,", std::nullopt},
      {",seg", std::nullopt},
      {"2-8", std::nullopt},
      {"2-", std::nullopt},
      {"seg qua", std::nullopt},
      {"2-4-6", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(LerDias(c.texto), c.dias) << c.texto;
}

// Without a colon the last two digits are the minutes: 930 is 9 * 60 + 30 = 570. 24:00 is accepted
// as the end of the day, 1440, but nothing later.
TEST(Dias, FormasDaHora) {
  struct Caso {
    std::string texto;
    std::optional<int32_t> minutos;
  } casos[] = {
      {"8:00", 480},
      {"08:30", 510},
      {"0800", 480},
      {"930", 570},
      {"24:00", 1440},
      {"24:01", std::nullopt},
      {"8:60", std::nullopt},
      {"8:5", std::nullopt},
      {"8", std::nullopt},
      {"12345", std::nullopt},
      {"8h00", std::nullopt},
      {"-8:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(LerHora(c.texto), c.minutos) << c.texto;
}

}  // namespace
}  // namespace horarios::ferramentas
