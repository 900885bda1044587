// Days and clock times as people type them, and as the programs write them.
#include "ferramentas/comum/dias.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace horarios::ferramentas {
namespace {

// Days count from Sunday, 1, to Saturday, 7, and a digit outside that range is refused. Case,
// accents and outer spaces don't matter. A shortened name needs at least three letters, so "sext"
// is 6 but "se" is nothing. One dot may end a shortened name, yet after a digit it passes only
// with the ordinal mark: "3.ª" is 3 and "6." is refused.
TEST(Dias, FormasDoDia) {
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
      {"qua.", 4},
      {"S\xC3\xA1" "b.", 7},  // Sáb.
      {"Sab", 7},
      {"seg.", 2},
      {"SEX.", 6},
      {"sext", 6},
      {"Quint.", 5},
      {"ter\xC3\xA7", 3},  // terç
      {"s\xC3\xA1" "bado.", std::nullopt},  // a dot after the whole name: no abbreviation
      {"se.", std::nullopt},
      {".", std::nullopt},
      {"6.", std::nullopt},
      {"seg..", std::nullopt},
      {"7a", std::nullopt},  // Saturday has no ordinal name
      {"segundas", std::nullopt},
      {"se", std::nullopt},
      {"", std::nullopt},
  };
  // An empty optional never equals a day, so a refusal and a wrong day both fail here. The check
  // doesn't stop the loop, so one bad row doesn't hide the rest.
  for (const Caso& c : casos) EXPECT_EQ(LerDia(c.texto), c.dia) << c.texto;
}

// A range runs forward and wraps past Saturday: "6-2" gives 6, 7, 1, 2, and equal ends give one
// day. Overlapping pieces merge, so "1-7,3" is the whole week. One bad or empty piece refuses the
// entire list.
TEST(Dias, ListasEIntervalosDeDias) {
  // Day d sets bit d and bit 0 stays clear: days 2, 3 and 4 make 4 + 8 + 16 = 28. Day 7 is 128,
  // the top bit of the byte.
  auto bits = [](std::initializer_list<int> dias) {
    uint8_t r = 0;
    for (int d : dias) r = static_cast<uint8_t>(r | (1u << d));
    return std::optional<uint8_t>(r);
  };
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
      {"qua.-s\xC3\xA1" "b.", bits({4, 5, 6, 7})},  // qua.-sáb.
      {"seg.,qua.", bits({2, 4})},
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

// The word handed back is the first piece that fails, trimmed: "seg, qux ,6" gives "qux". A space
// separates nothing, so "seg qua" comes back whole, and the hyphen inside "segunda-feira" isn't
// taken for the range's.
TEST(Dias, APalavraQueNaoEDia) {
  struct Caso {
    std::string texto, errado;
  } casos[] = {
      {"xx", "xx"},
      {"seg, qux ,6", "qux"},
      {"seg-sxx", "sxx"},
      {"sxx-seg", "sxx"},
      {"segunda-feira-sxx", "sxx"},
      {"2-8", "8"},
      {"seg,", ""},
      {"2-", ""},
      {"seg qua", "seg qua"},
      {"", ""},
  };
  for (const Caso& c : casos) {
    // Starts as text no row expects, since an empty word is a real answer for "seg,"; a call that
    // left it unset would otherwise pass there.
    std::string_view errado = "(nada)";
    EXPECT_FALSE(LerDias(c.texto, &errado).has_value()) << c.texto;
    EXPECT_EQ(errado, c.errado) << c.texto;
  }
}

// Results are minutes from midnight, with 24:00 (1440) the last accepted. Without a separator the
// final two digits are the minutes: "930" is 9 * 60 + 30 = 570. Minutes may be left out after "h"
// but not after a colon.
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
      {"14h00", 840},
      {"14h", 840},
      {"14H00", 840},
      {"9h30", 570},
      {" 9H ", 540},
      {"08h05", 485},
      {"24h", 1440},
      {"0h", 0},
      {"24h01", std::nullopt},
      {"25h", std::nullopt},
      {"14h5", std::nullopt},
      {"14h60", std::nullopt},
      {"h30", std::nullopt},
      {"14:", std::nullopt},
      {"14hh", std::nullopt},
      {"14h:00", std::nullopt},
      {"14 h", std::nullopt},
      {"123h", std::nullopt},
      {"-8:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(LerHora(c.texto), c.minutos) << c.texto;
}

// The clock form writes one sign in front, while the duration signs each nonzero part: -90 is
// "-1:30" but "-1h -30min".
TEST(Dias, RelogioEDuracao) {
  struct {
    int64_t minutos;
    const char* hora;     // H:MM
    const char* relogio;  // HH:MM
    const char* duracao;
  } casos[] = {
      {0, "0:00", "00:00", "0h"},
      {45, "0:45", "00:45", "0h 45min"},
      {480, "8:00", "08:00", "8h"},
      {485, "8:05", "08:05", "8h 5min"},
      {545, "9:05", "09:05", "9h 5min"},
      {1440, "24:00", "24:00", "24h"},
      {1500, "25:00", "25:00", "25h"},
      {1530, "25:30", "25:30", "25h 30min"},
      {-30, "-0:30", "-00:30", "0h -30min"},
      {-90, "-1:30", "-01:30", "-1h -30min"},
      {INT32_MIN, "-35791394:08", "-35791394:08", "-35791394h -8min"},
      {INT32_MAX, "35791394:07", "35791394:07", "35791394h 7min"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Relogio(c.minutos), c.hora);
    // The 2 is the least number of hour digits, the sign not counted: -30 gives "-00:30", and
    // longer hours aren't cut.
    EXPECT_EQ(Relogio(c.minutos, 2), c.relogio);
    // The cast loses nothing: the table's extremes are the 32-bit limits themselves.
    EXPECT_EQ(Duracao(static_cast<int32_t>(c.minutos)), c.duracao);
  }
  // Any 64-bit count, the least one included.
  EXPECT_EQ(Relogio(std::numeric_limits<int64_t>::min()), "-153722867280912930:08");
}

// A number that is no day is printed as "dia N", negative ones included.
TEST(Dias, Nomes) {
  EXPECT_EQ(NomeDia(1), "Domingo");
  EXPECT_EQ(NomeDia(3), "Terça");
  EXPECT_EQ(NomeDia(7), "Sábado");
  EXPECT_EQ(NomeDia(0), "dia 0");
  EXPECT_EQ(NomeDia(-32768), "dia -32768");
  EXPECT_EQ(NomeDiaMinusculo(2), "segunda");
  EXPECT_EQ(NomeDiaMinusculo(3), "terça");
  EXPECT_EQ(NomeDiaMinusculo(7), "sábado");
  EXPECT_EQ(NomeDiaMinusculo(9), "dia 9");
  // Read back as written, in full and in their short forms.
  const char* curtos[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sab"};
  for (int d = 1; d <= 7; ++d) {
    EXPECT_EQ(LerDia(NomeDia(d)), d);
    EXPECT_EQ(LerDia(NomeDiaMinusculo(d)), d);
    // The short names are indexed from 0 and days from 1, hence d - 1.
    EXPECT_EQ(LerDia(curtos[d - 1]), d);
  }
}

}  // namespace
}  // namespace horarios::ferramentas
