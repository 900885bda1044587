// Text between catalogue bytes, the programs' messages and the terminal.
#include "ferramentas/comum/terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace horarios::ferramentas {
namespace {

TEST(Terminal, NomesVisiveis) {
  struct Caso {
    std::string latin1, visivel;
  } casos[] = {
      {"C\xE1lculo", "C\xC3\xA1lculo"},   // á as UTF-8
      {"T\x01", "T\\x01"},                // control bytes never raw
      {"a\x1B[31m", "a\\x1B[31m"},        // so no terminal escape gets through
      {"\x7F\x80\x9F", "\\x7F\\x80\\x9F"},  // DEL and the C1 controls too
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},    // the rest of Latin-1 is text
      {"a\\x1B", "a\\\\x1B"},             // the text \x1B is not an ESC byte
      {"C\\C++", "C\\\\C++"},
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(NomeVisivel(c.latin1), c.visivel) << c.latin1;
}

// A page or a calendar has escaping of its own: the name as it is, but for
// the control bytes a document cannot hold.
TEST(Terminal, NomesEmDocumentos) {
  EXPECT_EQ(NomeEmDocumento("C\\C++ \xE1\x1B"), "C\\C++ \xC3\xA1\\x1B");
  EXPECT_EQ(TextoDigitadoEmDocumento("a\\b\x1B.txt", Codificacao::Utf8), "a\\b\\x1B.txt");
  EXPECT_EQ(TextoDigitadoEmDocumento("a\\b\xE3.txt", Codificacao::Latin1), "a\\b\xC3\xA3.txt");
}

TEST(Terminal, TextoDigitadoNuncaCruNoTerminal) {
  struct Caso {
    std::string digitado;
    Codificacao cod;
    std::string mostrado;
  } casos[] = {
      {"Europe/Lisbon", Codificacao::Utf8, "Europe/Lisbon"},
      {"a\xC3\xA7\xC3\xA3o.txt", Codificacao::Utf8, "a\xC3\xA7\xC3\xA3o.txt"},  // UTF-8 kept
      {"a\xE3o", Codificacao::Utf8, "a\\xE3o"},                  // a byte that is not UTF-8
      {"a\x1B[31mb", Codificacao::Utf8, "a\\x1B[31mb"},          // an escape sequence
      {"a\nb", Codificacao::Utf8, "a\\x0Ab"},
      {"\xC2\x85|\x7F", Codificacao::Utf8, "\\xC2\\x85|\\x7F"},  // a C1 control (its bytes) and DEL
      {"\xE2\x80", Codificacao::Utf8, "\\xE2\\x80"},            // cut short
      {"a\xE3o", Codificacao::Latin1, "a\xC3\xA3o"},              // typed in Latin-1
      {"a\x1B\x85", Codificacao::Latin1, "a\\x1B\\x85"},
      {"a\\x1B", Codificacao::Utf8, "a\\\\x1B"},   // a backslash doubled, so never mistaken
      {"C:\\x", Codificacao::Latin1, "C:\\\\x"},
      {"", Codificacao::Utf8, ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(TextoDigitado(c.digitado, c.cod), c.mostrado) << c.digitado;
}

TEST(Terminal, AcrescentarUtf8) {
  std::string r;
  for (char32_t c : {U'a', U'\u00E1', U'\u2013', U'\U0001F600'}) AcrescentarUtf8(r, c);
  EXPECT_EQ(r, "a\xC3\xA1\xE2\x80\x93\xF0\x9F\x98\x80");
}

TEST(Terminal, ParaLatin1TranslitereOuMarca) {
  // "Cálculo – “A” … € ✓" : á kept, dash, quotes and ellipsis transliterated,
  // the euro sign spelt out, the check mark unknown.
  std::string utf8 = "C\xC3\xA1lculo \xE2\x80\x93 \xE2\x80\x9C" "A\xE2\x80\x9D \xE2\x80\xA6 \xE2\x82\xAC \xE2\x9C\x93";
  EXPECT_EQ(ParaTerminal(utf8, Codificacao::Latin1), "C\xE1lculo - \"A\" ... EUR ?");
  EXPECT_EQ(ParaTerminal(utf8, Codificacao::Utf8), utf8);
  // A byte that is not UTF-8 cannot come from the programs' own texts, but it
  // still comes out as one "?", not as garbage.
  EXPECT_EQ(ParaTerminal("a\xFFz", Codificacao::Latin1), "a?z");
}

TEST(Terminal, DoTerminalParaLatin1) {
  EXPECT_EQ(DoTerminalParaLatin1("Mec\xC3\xA2nica", Codificacao::Utf8), "Mec\xE2nica");
  EXPECT_EQ(DoTerminalParaLatin1("Mec\xE2nica", Codificacao::Latin1), "Mec\xE2nica");
  EXPECT_EQ(DoTerminalParaLatin1("\xE2\x80\x93", Codificacao::Utf8), std::nullopt);  // no Latin-1 byte
  EXPECT_EQ(DoTerminalParaLatin1("Mec\xE2nica", Codificacao::Utf8), std::nullopt);  // not UTF-8
}

TEST(Terminal, PareceUtf8) {
  struct Caso {
    const char* nome;
    std::string bytes;
    bool utf8;
  } casos[] = {
      {"so ASCII", "1\nCalculo\n", false},
      {"UTF-8 valido", "1\nC\xC3\xA1lculo\n", true},
      {"Latin-1", "1\nC\xE1lculo\n", false},
      {"sobrelongo", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"acima de U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cortado no fim", "ok \xC3", false},
      {"quatro bytes", "\xF0\x9F\x98\x80", true},
  };
  for (const Caso& c : casos) EXPECT_EQ(PareceUtf8(c.bytes), c.utf8) << c.nome;
}

}  // namespace
}  // namespace horarios::ferramentas
