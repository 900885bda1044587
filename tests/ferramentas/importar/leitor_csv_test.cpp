// Rows of a CSV text through libcsv, with the lines each stands on.
#include "ferramentas/importar/leitor_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horarios::ferramentas::importar {
namespace {

struct Lido {
  std::vector<Registo> registos;
  std::optional<FalhaCsv> falha;
};

Lido Ler(std::string_view texto, char separador = ';', std::size_t parar = SIZE_MAX) {
  Lido l;
  l.falha = LerCsv(texto, separador, [&](Registo& r) {
    l.registos.push_back(r);
    return l.registos.size() < parar;
  });
  return l;
}

using Campos = std::vector<std::string>;

TEST(LeitorCsv, CadaRegistoSabeAsSuasLinhas) {
  // CR LF, blank lines (also of blanks), a quoted field across a line end, a
  // lone CR as a line end, doubled quotes, and a last row without a line end.
  Lido l = Ler("a;b\r\n\r\n  \n\"x\ny\";\"z\"\"w\"\rultima; 1 ");
  ASSERT_FALSE(l.falha.has_value());
  ASSERT_EQ(l.registos.size(), 3u);
  EXPECT_EQ(l.registos[0].linha, 1);
  EXPECT_EQ(l.registos[0].linhaFim, 1);
  EXPECT_EQ(l.registos[0].campos, (Campos{"a", "b"}));
  EXPECT_EQ(l.registos[1].linha, 4);
  EXPECT_EQ(l.registos[1].linhaFim, 5);
  EXPECT_EQ(l.registos[1].campos, (Campos{"x\ny", "z\"w"}));
  EXPECT_EQ(l.registos[2].linha, 6);
  EXPECT_EQ(l.registos[2].linhaFim, 6);
  EXPECT_EQ(l.registos[2].campos, (Campos{"ultima", "1"}));
}

TEST(LeitorCsv, SeparadorEscolhido) {
  Lido l = Ler("a,b;c,\"d,e\"\n", ',');
  ASSERT_EQ(l.registos.size(), 1u);
  EXPECT_EQ(l.registos[0].campos, (Campos{"a", "b;c", "d,e"}));
}

TEST(LeitorCsv, AspasForaDoLugarFalhamNaSuaLinha) {
  struct Caso {
    std::string texto;
    FalhaCsv::Tipo tipo;
    int64_t linha;
    std::size_t antes;  // rows given before the failure
  } casos[] = {
      {"a;b\nc;d\"e\n", FalhaCsv::Tipo::Aspas, 2, 1},       // a quote inside an unquoted field
      {"a;\"b\"c\n", FalhaCsv::Tipo::Aspas, 1, 0},          // a quote not doubled inside a quoted one
      {"a\n\"b;c\n\nd", FalhaCsv::Tipo::AspasAbertas, 2, 1},  // open to the end: where its row began
      {"a\n\"", FalhaCsv::Tipo::AspasAbertas, 2, 1},
  };
  for (const Caso& c : casos) {
    Lido l = Ler(c.texto);
    ASSERT_TRUE(l.falha.has_value()) << c.texto;
    EXPECT_EQ(l.falha->tipo, c.tipo) << c.texto;
    EXPECT_EQ(l.falha->linha, c.linha) << c.texto;
    EXPECT_EQ(l.registos.size(), c.antes) << c.texto;
  }
}

TEST(LeitorCsv, ParaQuandoOChamadorPede) {
  Lido l = Ler("a\nb\n\"c\n", ';', 1);  // the open quote further on is never reached
  EXPECT_FALSE(l.falha.has_value());
  ASSERT_EQ(l.registos.size(), 1u);
  EXPECT_EQ(l.registos[0].campos, (Campos{"a"}));
}

TEST(LeitorCsv, LinhaDoByteContaComoOLeitor) {
  std::string_view t = "a\r\nb\rc\nd";
  EXPECT_EQ(LinhaDoByte(t, 0), 1);
  EXPECT_EQ(LinhaDoByte(t, 3), 2);
  EXPECT_EQ(LinhaDoByte(t, 5), 3);
  EXPECT_EQ(LinhaDoByte(t, 7), 4);
}

}  // namespace
}  // namespace horarios::ferramentas::importar
