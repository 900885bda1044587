// --converter's copy and listing.
#include "ferramentas/verificar/converter.h"

#include <gtest/gtest.h>

#include <string>

namespace horarios::ferramentas::verificar {
namespace {

TEST(Converter, Utf8ParaLatin1) {
  // A byte-order mark, accented letters, typographic dashes, quotes and dots,
  // a character with no Latin-1 form, CR LF and LF line ends.
  const std::string entrada =
      "\xEF\xBB\xBF" "1\r\nC\xC3\xA1lculo \xE2\x80\x93 \xE2\x80\x9CI\xE2\x80\x9D\xE2\x80\xA6\r\n1\nT1 \xE2\x9C\x93\n5\n0\n";
  Conversao c = ConverterParaLatin1(entrada);
  EXPECT_EQ(c.origem, Conversao::Origem::Utf8);
  // CR LF and LF each survive as they were; only the characters are converted.
  EXPECT_EQ(c.bytes, "1\r\nC\xE1lculo - \"I\"...\r\n1\nT1 ?\n5\n0\n");
  // Columns count bytes of the source: á fills columns 2 and 3, so the dash stands at 10. The 6
  // alterações are the mark, the dash, two quotes, the dots and the tick, which is counted again
  // as having no equivalent.
  EXPECT_EQ(TextoDaConversao("cat.txt", "novo.txt", c),
            "cat.txt:1:1: marca de ordem de bytes (BOM) removida\n"
            "cat.txt:2:10: '–' → '-'\n"
            "cat.txt:2:14: '“' → '\"'\n"
            "cat.txt:2:18: '”' → '\"'\n"
            "cat.txt:2:21: '…' → '...'\n"
            "cat.txt:4:4: '✓' (U+2713) não existe em Latin-1 → '?'\n"
            "cat.txt: convertido de UTF-8 para Latin-1 em novo.txt (1 carácter passa a um byte, 6 alterações, 1 "
            "carácter sem equivalente "
            "escrito '?')\n");
}

TEST(Converter, Latin1CopiadoSemAlteracoes) {
  // In the first case E1 would open a longer UTF-8 sequence, but the l after it cannot continue
  // one, so the bytes are kept as Latin-1.
  const struct {
    std::string entrada, esperado, texto;
  } casos[] = {
      {"1\nC\xE1lculo\n", "1\nC\xE1lculo\n",
       "c: não é UTF-8 (byte inválido na linha 2, coluna 2): copiado como Latin-1 sem alterações para s\n"},
      {"1\nCalculo\r\n", "1\nCalculo\r\n", "c: já está em Latin-1: copiado sem alterações para s\n"},
      {"\xEF\xBB\xBF" "0\n", "0\n",
       "c:1:1: marca de ordem de bytes (BOM) removida\nc: já está em Latin-1: copiado sem a marca de ordem de bytes para s\n"},
      {"", "", "c: já está em Latin-1: copiado sem alterações para s\n"},
  };
  for (const auto& caso : casos) {
    Conversao c = ConverterParaLatin1(caso.entrada);
    EXPECT_EQ(c.bytes, caso.esperado);
    EXPECT_EQ(TextoDaConversao("c", "s", c), caso.texto);
  }
}

// "-" is standard output, said in words.
TEST(Converter, CopiaNaSaidaPadrao) {
  // An á shrinking from two bytes to one is no alteração, hence the 0.
  EXPECT_EQ(TextoDaConversao("c", "-", ConverterParaLatin1("1\nC\xC3\xA1lculo\n")),
            "c: convertido de UTF-8 para Latin-1 na saída padrão (1 carácter passa a um byte, 0 alterações)\n");
  EXPECT_EQ(TextoDaConversao("c", "-", ConverterParaLatin1("0\n")),
            "c: já está em Latin-1: copiado sem alterações para a saída padrão\n");
}

TEST(Converter, Utf16ComMarca) {
  // "1\r\nÁ€\n" in UTF-16LE and UTF-16BE, a character outside the BMP, half a pair.
  const std::string le("\xFF\xFE" "1\0\r\0\n\0\xC1\0\xAC\x20\n\0\x3D\xD8\x00\xDE\x00\xD8", 20);
  Conversao c = ConverterParaLatin1(le);
  EXPECT_EQ(c.origem, Conversao::Origem::Utf16);
  // The surrogate pair gives one question mark and the lone half another.
  EXPECT_EQ(c.bytes, "1\r\n\xC1" "EUR\n??");
  // The octal escape takes three digits, so \0001 is a zero byte followed by the digit 1.
  const std::string be("\xFE\xFF\0001\0\n\0\xE9", 8);
  EXPECT_EQ(ConverterParaLatin1(be).bytes, "1\n\xE9");
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
