// Dates as typed and the wall-clock arithmetic that places a lesson.
#include "ferramentas/calendario/datas.h"

#include <gtest/gtest.h>

namespace horarios::ferramentas::calendario {
namespace {

using std::chrono::days;

// Checks the reading of dates, single and in comma lists, the numbering of weekdays, and the sum
// of a date and a count of minutes. D builds the expected dates from year, month and day through
// std::chrono, so they do not lean on the parser under test. The tests share no state, and each
// can run alone.
Data D(int a, unsigned m, unsigned d) {
  return Data(std::chrono::year_month_day{std::chrono::year(a), std::chrono::month(m), std::chrono::day(d)});
}

// The accepted shape is four digits, two and two, joined by hyphens, from 1900-01-01 to
// 2500-12-31. 2024-02-29 passes as a leap day, while 2026-02-29 is refused rather than rolled over
// into March.
TEST(Datas, LerDataSoAceitaDatasQueExistem) {
  struct Caso {
    const char* texto;
    std::optional<Data> data;
  } casos[] = {
      {"2026-09-14", D(2026, 9, 14)}, {"2024-02-29", D(2024, 2, 29)}, {"1900-01-01", D(1900, 1, 1)},
      {"2500-12-31", D(2500, 12, 31)}, {"2501-01-01", std::nullopt}, {"9999-12-31", std::nullopt}, {"2026-02-29", std::nullopt}, {"2026-04-31", std::nullopt},
      {"2026-13-01", std::nullopt}, {"2026-00-10", std::nullopt}, {"2026-01-00", std::nullopt},
      {"1899-12-31", std::nullopt}, {"0000-01-01", std::nullopt}, {"2026-9-14", std::nullopt},
      {"2026/09/14", std::nullopt}, {" 2026-09-14", std::nullopt}, {"2026-09-14 ", std::nullopt},
      {"+026-09-14", std::nullopt}, {"20260914", std::nullopt}, {"", std::nullopt}, {"14-09-2026", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(LerData(c.texto), c.data) << c.texto;
}

TEST(Datas, ListaSeparadaPorVirgulas) {
  std::string errada;
  auto r = LerDatas("2026-12-08,2026-12-01,2026-12-08", &errada);
  ASSERT_TRUE(r.has_value());
  // Typed order and duplicates both survive: the list is neither sorted nor made unique.
  EXPECT_EQ(*r, (std::vector<Data>{D(2026, 12, 8), D(2026, 12, 1), D(2026, 12, 8)}));
  for (const char* mal : {"2026-12-08,", ",2026-12-08", "2026-12-08,,2026-12-09", "2026-12-08;2026-12-09"}) {
    EXPECT_FALSE(LerDatas(mal, &errada).has_value()) << mal;
  }
  EXPECT_FALSE(LerDatas("2026-12-08,2026-02-30,x", &errada).has_value());
  EXPECT_EQ(errada, "2026-02-30");
  // errada still holds 2026-02-30 here, so the empty result proves it is overwritten, this time
  // with the empty item after the comma.
  EXPECT_FALSE(LerDatas("2026-12-08,", &errada).has_value());
  EXPECT_EQ(errada, "");
}

TEST(Datas, DiaDaSemanaComoOCatalogoConta) {
  EXPECT_EQ(DiaDaSemana(D(2026, 9, 13)), 1);  // a Sunday
  EXPECT_EQ(DiaDaSemana(D(2026, 9, 14)), 2);
  EXPECT_EQ(DiaDaSemana(D(2026, 9, 19)), 7);
  EXPECT_EQ(DiaDaSemana(D(1900, 1, 1)), 2);
  EXPECT_EQ(EscreverData(D(1900, 1, 1)), "1900-01-01");
  EXPECT_EQ(EscreverData(D(2026, 12, 8)), "2026-12-08");
}

TEST(Datas, PrimeiroDiaNoOuDepois) {
  Data segunda = D(2026, 9, 14);
  EXPECT_EQ(PrimeiroDia(segunda, 2), segunda);
  EXPECT_EQ(PrimeiroDia(segunda, 3), segunda + days(1));
  EXPECT_EQ(PrimeiroDia(segunda, 7), segunda + days(5));
  // The step is 0 to 6 days and never backwards: from Monday (2) to Sunday (1) it is (1 - 2 + 7) %
  // 7 = 6.
  EXPECT_EQ(PrimeiroDia(segunda, 1), segunda + days(6));
  // Across a month and a year.
  EXPECT_EQ(PrimeiroDia(D(2026, 12, 31), 2), D(2027, 1, 4));
}

TEST(Datas, SomarPassaAMeiaNoiteEmDiasInteiros) {
  Data d = D(2026, 9, 19);
  EXPECT_EQ(Somar(d, 0), (Momento{d, 0}));
  EXPECT_EQ(Somar(d, 1439), (Momento{d, 1439}));
  EXPECT_EQ(Somar(d, 1440), (Momento{d + days(1), 0}));
  EXPECT_EQ(Somar(d, 1410 + 120), (Momento{d + days(1), 90}));  // 23:30 for two hours
  EXPECT_EQ(Somar(d, 10 * 1440 + 5), (Momento{d + days(10), 5}));
  // The largest lesson end the catalogue can hold lands some 4000 years on.
  Momento longe = Somar(d, 2147483647);
  // 2147483647 minutes are 1491308 whole days and 127 minutes, so the time of day is 02:07.
  EXPECT_EQ(longe.data, d + days(2147483647 / 1440));
  EXPECT_EQ(longe.minutos, 2147483647 % 1440);
  EXPECT_GT(longe.Ano(), 6000);
}

}  // namespace
}  // namespace horarios::ferramentas::calendario
