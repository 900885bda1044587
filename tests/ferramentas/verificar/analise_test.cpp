// The pass over a catalogue's bytes, read in buffers of 64 KiB, against the
// same judgements made at once over the whole text: characters and line ends
// that straddle a buffer's end must come out as anywhere else.
#include "ferramentas/verificar/analise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::verificar {
namespace {

// Compares Analisar, which reads through an input in blocks, with DeUmaVez, which judges the same
// bytes from one string. DeUmaVez makes two separate passes, one over characters and one over line
// ends, because the first stops at invalid UTF-8 while line ends are judged to the end. The first
// test slides short pieces across the edge of the first buffer; the second takes very short texts,
// where the start and the end matter.
constexpr std::size_t kBuffer = 65536;

// The judgements of Analisar, over the whole text at once.
Analise DeUmaVez(const std::string& s) {
  Analise a;
  a.tamanho = s.size();
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) a.marca = Marca::Utf8;
  else if (s.rfind("\xFF\xFE", 0) == 0) a.marca = Marca::Utf16le;
  else if (s.rfind("\xFE\xFF", 0) == 0) a.marca = Marca::Utf16be;
  PosicaoTexto p;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      Avancar(p, c);
      ++i;
      continue;
    }
    // Recorded before decoding, so an invalid byte also counts as the first high one. A byte order
    // mark counts too, as its bytes are above 0x7F.
    if (!a.temAlto) {
      a.temAlto = true;
      a.primeiroAlto = p;
    }
    std::size_t j = i;
    char32_t codigo;
    if (!DecodificarUtf8(s, j, &codigo)) {
      a.utf8Valido = false;
      a.primeiroInvalido = p;
      break;
    }
    // True only at the first high character, and only if it decoded; when that one is invalid the
    // field stays empty.
    if (a.caracterAlto.empty() && a.primeiroAlto.byte == p.byte) a.caracterAlto = s.substr(i, j - i);
    Avancar(p, codigo, static_cast<int64_t>(j - i));
    i = j;
  }
  PosicaoTexto q;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool cr = s[i] == '\r', lf = s[i] == '\n';
    // A CR counts as alone only when another byte follows it, so the one ending "a\r" does not. In
    // "\r\r\n" the first CR is alone and the second belongs to the line end.
    if (cr && i + 1 < s.size() && s[i + 1] != '\n' && !a.crSozinho) {
      a.crSozinho = true;
      a.primeiroCrSozinho = q;
    }
    const bool crlf = cr && i + 1 < s.size() && s[i + 1] == '\n';
    if (lf || crlf) {
      // The first line end sets the style, and the first one that differs is recorded once. q
      // still points at the start of the line end, the CR of a CRLF.
      if (!a.temFimLinha) {
        a.temFimLinha = true;
        a.primeiroCrLf = crlf;
        a.primeiroFim = q;
      } else if (crlf != a.primeiroCrLf && !a.misturado) {
        a.misturado = true;
        a.primeiroDiferente = q;
      }
    }
    // Takes the LF together with its CR; otherwise it would be met again as a second line end of
    // the other style.
    if (crlf) {
      ++i;
      ++q.byte;
    }
    if (lf || crlf) {
      ++q.linha;
      q.coluna = 1;
      ++q.byte;
    } else {
      // One column per byte: a two-byte character moves q two columns. A lone CR also lands here
      // and starts no line.
      ++q.coluna;
      ++q.byte;
    }
  }
  if (a.marca == Marca::Utf16le || a.marca == Marca::Utf16be) a.utf8Valido = false;
  return a;
}

void Iguais(const PosicaoTexto& a, const PosicaoTexto& b, const char* o_que) {
  EXPECT_EQ(a.linha, b.linha) << o_que;
  EXPECT_EQ(a.coluna, b.coluna) << o_que;
  EXPECT_EQ(a.byte, b.byte) << o_que;
}

TEST(Analisar, NaFronteiraDosBuffersComoNoResto) {
  // Each piece placed so that it ends just before, across, and just after
  // the end of the first buffer, after lines of plain text.
  const std::vector<std::string> pedacos = {
      "\xC3\xA1",          "\xE2\x80\x93",    "\xF0\x9F\x98\x80", "\r\n",      "\r\r\n",   "\rx",
      "\n\r\n",            "\xC3",            "\xE2\x80x",        "\xED\xA0\x80", "\xFF",  "\xC3\xA1\r",
      "\r\n\xE2\x80\x93\n", "\xEF\xBB\xBF",
  };
  for (const std::string& pedaco : pedacos) {
    // Number of bytes between the start of the piece and the buffer's end. For a three-byte
    // character, 1 leaves one byte in the first buffer and two in the next, 3 ends it exactly at
    // the edge, and 0 starts it in the second buffer.
    for (std::size_t fimAntes = 0; fimAntes <= pedaco.size() + 1; ++fimAntes) {
      std::string s;
      while (s.size() < kBuffer - 200) s += "linha de texto simples\n";
      // The 23-byte lines stop at 65343 bytes, so 193 remain and the subtraction cannot go below
      // zero.
      s.append(kBuffer - s.size() - fimAntes, 'x');
      s += pedaco;
      // Gives every piece a successor: a final CR becomes a lone one, and a cut character is
      // followed by a plain letter.
      s += "fim\n";
      SCOPED_TRACE(::testing::PrintToString(pedaco) + " at " + std::to_string(kBuffer - fimAntes));
      EntradaMemoria entrada(s);
      Analise a;
      ASSERT_EQ(Analisar(entrada, &a), 0);
      const Analise e = DeUmaVez(s);
      EXPECT_EQ(a.tamanho, e.tamanho);
      EXPECT_EQ(a.marca, e.marca);
      EXPECT_EQ(a.temAlto, e.temAlto);
      Iguais(a.primeiroAlto, e.primeiroAlto, "primeiroAlto");
      EXPECT_EQ(a.caracterAlto, e.caracterAlto);
      EXPECT_EQ(a.utf8Valido, e.utf8Valido);
      Iguais(a.primeiroInvalido, e.primeiroInvalido, "primeiroInvalido");
      EXPECT_EQ(a.temFimLinha, e.temFimLinha);
      EXPECT_EQ(a.primeiroCrLf, e.primeiroCrLf);
      Iguais(a.primeiroFim, e.primeiroFim, "primeiroFim");
      EXPECT_EQ(a.misturado, e.misturado);
      Iguais(a.primeiroDiferente, e.primeiroDiferente, "primeiroDiferente");
      EXPECT_EQ(a.crSozinho, e.crSozinho);
      Iguais(a.primeiroCrSozinho, e.primeiroCrSozinho, "primeiroCrSozinho");
    }
  }
}

TEST(Analisar, InicioEFimDoFicheiro) {
  // The explicit length 4 keeps the zero byte, which would otherwise end the string. The last text
  // ends in the middle of a character, after a valid one.
  for (const std::string& s : {std::string(""), std::string("\xEF\xBB\xBF" "1\r\n"), std::string("\xFF\xFE" "1\0", 4),
                              std::string("\xFE\xFF"), std::string("a\r"), std::string("\r\n\n\r\n"),
                              std::string("C\xE1lculo\n"), std::string("\xC3\xA1\xE2")}) {
    SCOPED_TRACE(::testing::PrintToString(s));
    EntradaMemoria entrada(s);
    Analise a;
    ASSERT_EQ(Analisar(entrada, &a), 0);
    const Analise e = DeUmaVez(s);
    EXPECT_EQ(a.marca, e.marca);
    EXPECT_EQ(a.EUtf8(), e.EUtf8());
    EXPECT_EQ(a.utf8Valido, e.utf8Valido);
    Iguais(a.primeiroInvalido, e.primeiroInvalido, "primeiroInvalido");
    EXPECT_EQ(a.crSozinho, e.crSozinho);
    EXPECT_EQ(a.misturado, e.misturado);
    Iguais(a.primeiroDiferente, e.primeiroDiferente, "primeiroDiferente");
  }
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
