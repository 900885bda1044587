// Dates as typed and the wall-clock arithmetic that places a lesson.
#include "ferramentas/calendario/datas.h"

#include <gtest/gtest.h>

namespace horarios::ferramentas::calendario {
namespace {

using std::chrono::days;

// Shorthand for the expected dates. year_month_day does not check that a day exists, so pass real
// dates only: a slip such as 30 February would not be refused here.
Data D(int a, unsigned m, unsigned d) {
  return Data(std::chrono::year_month_day{std::chrono::year(a), std::chrono::month(m), std::chrono::day(d)});
}

// The accepted range runs from 1900-01-01 to 2500-12-31, both included, and the form must match
// exactly: two-digit month and day, hyphens, no blanks or sign. 29 February passes in 2024, a leap
// year, and fails in 2026.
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
  // An empty optional equals only another empty one, so this single comparison checks refusals as
  // well as values.
  for (const Caso& c : casos) EXPECT_EQ(LerData(c.texto), c.data) << c.texto;
}

// A single date becomes an interval with equal ends. Typed order and repeats are kept here;
// sorting and merging belong to DatasEntre.
TEST(Datas, ListaDeDatasEIntervalos) {
  using I = Intervalo;
  struct Caso {
    const char* texto;
    std::vector<Intervalo> itens;
  } casos[] = {
      {"2026-12-08,2026-12-01,2026-12-08", {I{D(2026, 12, 8), D(2026, 12, 8)}, I{D(2026, 12, 1), D(2026, 12, 1)},
                                            I{D(2026, 12, 8), D(2026, 12, 8)}}},
      {"2027-04-01..2027-04-09", {I{D(2027, 4, 1), D(2027, 4, 9)}}},
      {"2027-04-01..2027-04-01", {I{D(2027, 4, 1), D(2027, 4, 1)}}},
      // Across a year, beside a single date, with blanks as a shell quote keeps them.
      {"2026-12-21..2027-01-03, 2027-02-16", {I{D(2026, 12, 21), D(2027, 1, 3)}, I{D(2027, 2, 16), D(2027, 2, 16)}}},
      {" 2027-04-01 .. 2027-04-09 ", {I{D(2027, 4, 1), D(2027, 4, 9)}}},
  };
  for (const Caso& c : casos) {
    FalhaDatas falha;
    std::optional<std::vector<Intervalo>> r = LerDatas(c.texto, &falha);
    // Must be an ASSERT, since the next line dereferences r.
    ASSERT_TRUE(r.has_value()) << c.texto << ": " << falha.texto;
    EXPECT_EQ(*r, c.itens) << c.texto;
  }
}

// The report names the first bad piece only: in "2026-12-08,2026-02-30,x" the x is never
// mentioned. A range splits at its first "..", so three dots leave ".2027-04-09" as the second
// end. Reversed ends report the whole range, with outer blanks trimmed and inner ones kept.
TEST(Datas, ListaErradaDizQualPedaco) {
  using T = FalhaDatas::Tipo;
  struct Caso {
    const char* texto;
    T tipo;
    const char* pedaco;
  } casos[] = {
      {"2026-12-08,", T::NaoEData, ""},
      {",2026-12-08", T::NaoEData, ""},
      {"2026-12-08,,2026-12-09", T::NaoEData, ""},
      {"2026-12-08;2026-12-09", T::NaoEData, "2026-12-08;2026-12-09"},
      {"2026-12-08,2026-02-30,x", T::NaoEData, "2026-02-30"},
      {"2027-04-01..2027-04-31", T::NaoEData, "2027-04-31"},  // the wrong end, not the range
      {"..2027-04-09", T::NaoEData, ""},
      {"2027-04-01..", T::NaoEData, ""},
      {"2027-04-01...2027-04-09", T::NaoEData, ".2027-04-09"},
      {"2027-04-01..2027-04-09..2027-04-20", T::NaoEData, "2027-04-09..2027-04-20"},
      {"2027-04-09..2027-04-01", T::AoContrario, "2027-04-09..2027-04-01"},
      {"2027-01-01, 2026-12-31 .. 2026-12-01", T::AoContrario, "2026-12-31 .. 2026-12-01"},
  };
  for (const Caso& c : casos) {
    // A fresh one for each case, so a piece left by the previous case cannot satisfy the checks.
    FalhaDatas falha;
    EXPECT_FALSE(LerDatas(c.texto, &falha).has_value()) << c.texto;
    EXPECT_EQ(falha.tipo, c.tipo) << c.texto;
    EXPECT_EQ(falha.texto, c.pedaco) << c.texto;
  }
}

TEST(Datas, DatasEntreJuntaOsItensNoPeriodo) {
  using I = Intervalo;
  const Data a = D(2027, 4, 1);
  // Overlapping, repeated, nested and out-of-term items, in any order.
  std::vector<Intervalo> itens = {I{a + days(3), a + days(5)}, I{a - days(10), a + days(1)}, I{a + days(4), a + days(4)},
                                  I{a + days(2), a + days(3)}, I{a + days(20), a + days(30)}, I{a + days(8), a + days(12)}};
  // Both ends of the period count. The item from a-10 is clipped to a and a+1, the one from a+8 to
  // a+8 and a+9; no item covers a+6 or a+7, so they are absent.
  EXPECT_EQ(DatasEntre(itens, a, a + days(9)),
            (std::vector<Data>{a, a + days(1), a + days(2), a + days(3), a + days(4), a + days(5), a + days(8), a + days(9)}));
  EXPECT_TRUE(DatasEntre({}, a, a + days(9)).empty());
  EXPECT_TRUE(DatasEntre({I{a + days(10), a + days(11)}}, a, a + days(9)).empty());
  // Thousands of items over six centuries: each day once.
  std::vector<Intervalo> muitos(5000, I{D(1900, 1, 1), D(2500, 12, 31)});
  // The + 1 counts the last day too, 219511 in all. Walking each of the 5000 copies day by day
  // would take over a billion steps.
  EXPECT_EQ(DatasEntre(muitos, D(1900, 1, 1), D(2500, 12, 31)).size(),
            static_cast<std::size_t>((D(2500, 12, 31) - D(1900, 1, 1)).count() + 1));
}

// Days count from 1 for Sunday to 7 for Saturday.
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
  // Sunday has just passed on a Monday, so the search wraps to the end of that week, never
  // backwards.
  EXPECT_EQ(PrimeiroDia(segunda, 1), segunda + days(6));
  // Across a month and a year.
  EXPECT_EQ(PrimeiroDia(D(2026, 12, 31), 2), D(2027, 1, 4));
}

// Minutes count from midnight of the given date, and the result keeps them within 0 to 1439. For
// 23:30 plus two hours, 1530 = 1440 + 90, which is 1:30 the next day.
TEST(Datas, SomarPassaAMeiaNoiteEmDiasInteiros) {
  Data d = D(2026, 9, 19);
  EXPECT_EQ(Somar(d, 0), (Momento{d, 0}));
  EXPECT_EQ(Somar(d, 1439), (Momento{d, 1439}));
  EXPECT_EQ(Somar(d, 1440), (Momento{d + days(1), 0}));
  EXPECT_EQ(Somar(d, 1410 + 120), (Momento{d + days(1), 90}));  // 23:30 for two hours
  EXPECT_EQ(Somar(d, 10 * 1440 + 5), (Momento{d + days(10), 5}));
  // The largest lesson end the catalogue can hold lands some 4000 years on.
  Momento longe = Somar(d, 2147483647);
  // The largest 32-bit int gives 1491308 whole days and 127 minutes, so the sum must not overflow
  // on the way.
  EXPECT_EQ(longe.data, d + days(2147483647 / 1440));
  EXPECT_EQ(longe.minutos, 2147483647 % 1440);
  EXPECT_GT(longe.Ano(), 6000);
}

}  // namespace
}  // namespace horarios::ferramentas::calendario
