// The encoding of a CSV export, decided from its bytes.
#include "ferramentas/importar/texto_tabela.h"

#include <gtest/gtest.h>

#include <string>

namespace horarios::ferramentas::importar {
namespace {

// The expected origin shows how the bytes decide. A mark alone makes the text Utf8 even when the
// rest is ASCII, and without a mark or any UTF-8 sequence a single high byte such as E1 makes it
// Latin1. The text handed on is UTF-8 in each case.
TEST(TextoTabela, CodificacoesAceites) {
  struct Caso {
    std::string bytes;
    std::string utf8;
    OrigemTexto origem;
  } casos[] = {
      {"a;b\n", "a;b\n", OrigemTexto::Ascii},
      {"\xEF\xBB\xBF" "a;b\n", "a;b\n", OrigemTexto::Utf8},  // the mark is dropped
      {"C\xC3\xA1lculo\n", "C\xC3\xA1lculo\n", OrigemTexto::Utf8},
      {"\xEF\xBB\xBF" "C\xC3\xA1lculo\n", "C\xC3\xA1lculo\n", OrigemTexto::Utf8},
      {"C\xE1lculo\n", "C\xC3\xA1lculo\n", OrigemTexto::Latin1},
      // Windows-1252 where Latin-1 has control codes: – “ ” € ; 81 is unassigned.
      {"A\x96" "B\x93" "c\x94\x80\x81\n", "A\xE2\x80\x93" "B\xE2\x80\x9C" "c\xE2\x80\x9D\xE2\x82\xAC\xC2\x81\n",
       OrigemTexto::Latin1},
  };
  for (const Caso& c : casos) {
    TextoTabela t;
    EXPECT_FALSE(DecodificarTabela(c.bytes, &t).has_value()) << c.bytes;
    EXPECT_EQ(t.utf8, c.utf8) << c.bytes;
    EXPECT_EQ(t.origem, c.origem) << c.bytes;
  }
}

// A byte that is not UTF-8 is only taken as Latin-1 when nothing else in the file speaks for
// UTF-8; here a mark or a real UTF-8 sequence does, so the file is refused.
TEST(TextoTabela, RecusaEmVezDeAdivinhar) {
  struct Caso {
    std::string bytes;
    int64_t linha;
    std::string mensagem;
  } casos[] = {
      {std::string("\xFF\xFE" "a\0;\0", 6), 1,
       "o ficheiro está em UTF-16; exporte a folha como CSV em UTF-8 ou em Latin-1"},
      {"\xEF\xBB\xBF" "a\nb\r\nF\xEDsica\n", 3,
       "o ficheiro começa pela marca de UTF-8, mas esta linha tem um byte que não é UTF-8; "
       "guarde a folha de novo como CSV em UTF-8"},
      {"C\xC3\xA1lculo\nx\nF\xEDsica\n", 3,
       "esta linha tem um byte que não é UTF-8, mas a linha 1 tem texto em UTF-8: o ficheiro mistura "
       "codificações; guarde a folha toda em UTF-8 ou toda em Latin-1"},
      {"F\xEDsica\nC\xC3\xA1lculo\n", 1,
       "esta linha tem um byte que não é UTF-8, mas a linha 2 tem texto em UTF-8: o ficheiro mistura "
       "codificações; guarde a folha toda em UTF-8 ou toda em Latin-1"},
  };
  for (const Caso& c : casos) {
    TextoTabela t;
    std::optional<FalhaTexto> f = DecodificarTabela(c.bytes, &t);
    // An ASSERT, since the next checks dereference the failure.
    ASSERT_TRUE(f.has_value()) << c.bytes;
    EXPECT_EQ(f->linha, c.linha) << c.bytes;
    EXPECT_EQ(f->mensagem, c.mensagem) << c.bytes;
  }
}

}  // namespace
}  // namespace horarios::ferramentas::importar
