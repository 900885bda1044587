// The JSON the programs write: layout, escapes and reals with six decimals.
#include "ferramentas/comum/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace horarios::ferramentas {
namespace {

TEST(Json, NumaLinhaPelaOrdem) {
  Json d = Json::object();
  d["z"] = 1;
  d["a"] = Json::array({1, -2, Json(nullptr), true, false});
  d["vazio"] = Json::array();
  d["obj"] = Json::object();
  d["obj"]["x"] = Real6(0.5L);
  d["grande"] = uint64_t{18446744073709551615u};
  d["neg"] = int64_t{-9223372036854775807 - 1};
  EXPECT_EQ(EscreverJson(d, false),
            "{\"z\": 1, \"a\": [1, -2, null, true, false], \"vazio\": [], \"obj\": {\"x\": 0.500000}, "
            "\"grande\": 18446744073709551615, \"neg\": -9223372036854775808}");
}

TEST(Json, Escapes) {
  struct {
    std::string latin1;
    const char* utf8;   // as written in a UTF-8 locale
    const char* ascii;  // as written with soAscii
  } casos[] = {
      {"a\"b\\c", "\"a\\\"b\\\\c\"", "\"a\\\"b\\\\c\""},
      {"\n\r\t", "\"\\n\\r\\t\"", "\"\\n\\r\\t\""},
      {std::string("\0\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001F\\u007F\"", "\"\\u0000\\u0001\\u001F\\u007F\""},
      {"\x80\x9B\x9F", "\"\\u0080\\u009B\\u009F\"", "\"\\u0080\\u009B\\u009F\""},
      {"F\xEDsica \xA0\xFF/", "\"F\xC3\xADsica \xC2\xA0\xC3\xBF/\"", "\"F\\u00EDsica \\u00A0\\u00FF/\""},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(EscreverJson(NomeJson(c.latin1), false), c.utf8) << c.ascii;
    EXPECT_EQ(EscreverJson(NomeJson(c.latin1), true), c.ascii) << c.ascii;
  }
  // Beyond U+FFFF, a surrogate pair when only ASCII is wanted.
  EXPECT_EQ(EscreverJson(Json("\xF0\x9F\x98\x80"), true), "\"\\uD83D\\uDE00\"");
  EXPECT_EQ(EscreverJson(Json("\xF0\x9F\x98\x80"), false), "\"\xF0\x9F\x98\x80\"");
  // Names too.
  Json o = Json::object();
  o["n\xC3\xA3o\n"] = 0;
  EXPECT_EQ(EscreverJson(o, true), "{\"n\\u00E3o\\n\": 0}");
}

// Reals come out as "%.6Lf" writes the long double they came from, ties and
// all, over the range the programs' terms take.
TEST(Json, ReaisComSeisDecimais) {
  const long double especiais[] = {0.0L, -0.0L, 0.0000005L, 0.0000015L, 0.0000025L, 96.875L, 0.1234565L,
                                   -2.5e-7L, 1e8L, 100000000.0L / 3.0L, 71428571.428571428L, -21299999.999999L,
                                   999999999.9999995L, -999999999.999999L, 4761904.761904762L};
  auto confere = [](long double v) {
    char esperado[128];
    std::snprintf(esperado, sizeof esperado, "%.6Lf", v);
    EXPECT_EQ(EscreverJson(Json(Real6(v)), false), esperado) << esperado;
  };
  for (long double v : especiais) confere(v);
  // Many more, spread over magnitudes 10^-7 to 10^9, with both signs.
  uint64_t x = 88172645463325252u;
  for (int i = 0; i < 200000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const long double fracao = static_cast<long double>(x >> 11) / static_cast<long double>(1ull << 53);
    const long double v = std::pow(10.0L, -7.0L + 16.0L * fracao) * ((x & 1) ? -1 : 1);
    confere(v);
  }
}

}  // namespace
}  // namespace horarios::ferramentas
