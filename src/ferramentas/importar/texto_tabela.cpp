/*
 * Decides a table's encoding in one scan and yields its text as UTF-8. The scan notes the first
 * valid multi-byte character and the first byte that does not decode, and those two positions with
 * the byte-order mark settle the outcome. Text that decodes throughout is returned as a view of
 * the input, without a copy. Otherwise each byte is converted on its own, unless a mark or a valid
 * multi-byte character contradicts a single-byte reading, which is an error with its line.
 */
#include "ferramentas/importar/texto_tabela.h"

#include <fmt/format.h>

#include <array>

#include "ferramentas/comum/terminal.h"
#include "ferramentas/importar/leitor_csv.h"

namespace horarios::ferramentas::importar {

namespace {

// Windows-1252 at 80..9F; 0 where it assigns nothing.
constexpr std::array<char16_t, 32> kWindows1252{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::optional<FalhaTexto> DecodificarTabela(std::string_view bytes, TextoTabela* texto) {
  // Clears what an earlier call left, so one TextoTabela can be used again.
  texto->utf8 = {};
  texto->convertido.clear();
  texto->origem = OrigemTexto::Ascii;
  // Comes before the scan, where FF and FE would count as bad UTF-8 and the file could pass for
  // Latin-1.
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
    return FalhaTexto{1, "o ficheiro está em UTF-16; exporte a folha como CSV em UTF-8 ou em Latin-1"};
  }
  bool marca = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  std::string_view corpo = marca ? bytes.substr(3) : bytes;

  // One pass: where the first byte that is not UTF-8 is, and whether any
  // multi-byte UTF-8 character stands before or after it.
  std::size_t primeiroMau = std::string_view::npos;
  std::size_t primeiroBom = std::string_view::npos;
  for (std::size_t i = 0; i < corpo.size();) {
    if (static_cast<unsigned char>(corpo[i]) < 0x80) {
      ++i;
      continue;
    }
    // The decoder is handed `i` itself, so the start of the character is kept for the line
    // numbers.
    std::size_t antes = i;
    char32_t c;
    if (DecodificarUtf8(corpo, i, &c)) {
      if (primeiroBom == std::string_view::npos) primeiroBom = antes;
    } else {
      if (primeiroMau == std::string_view::npos) primeiroMau = antes;
      ++i;
    }
    // With one of each found, the file fails whatever follows.
    if (primeiroBom != std::string_view::npos && primeiroMau != std::string_view::npos) break;
  }

  if (primeiroMau == std::string_view::npos) {
    texto->utf8 = corpo;
    // A mark followed by plain ASCII still counts as Utf8.
    texto->origem = primeiroBom == std::string_view::npos && !marca ? OrigemTexto::Ascii : OrigemTexto::Utf8;
    return std::nullopt;
  }
  const int64_t linhaMa = LinhaDoByte(corpo, primeiroMau);
  if (marca) {
    return FalhaTexto{linhaMa,
                      "o ficheiro começa pela marca de UTF-8, mas esta linha tem um byte que não é UTF-8; "
                      "guarde a folha de novo como CSV em UTF-8"};
  }
  if (primeiroBom != std::string_view::npos) {
    return FalhaTexto{linhaMa, fmt::format("esta linha tem um byte que não é UTF-8, mas a linha {} tem texto em UTF-8: o "
                                           "ficheiro mistura codificações; guarde a folha toda em UTF-8 ou toda em "
                                           "Latin-1",
                                           LinhaDoByte(corpo, primeiroBom))};
  }
  texto->origem = OrigemTexto::Latin1;
  // Sized exactly first: a byte may become three, and a string that grows by
  // doubling would hold up to twice that.
  auto caracter = [](unsigned char b) -> char32_t {
    return b >= 0x80 && b <= 0x9F && kWindows1252[b - 0x80] != 0 ? kWindows1252[b - 0x80] : b;
  };
  std::size_t tamanho = 0;
  // UTF-8 lengths: "A" takes 1 byte, E7 (ç) 2, and 80, read as U+20AC, 3, so those three input
  // bytes reserve 6.
  for (unsigned char b : corpo) tamanho += caracter(b) < 0x80 ? 1 : caracter(b) < 0x800 ? 2 : 3;
  texto->convertido.reserve(tamanho);
  for (unsigned char b : corpo) AcrescentarUtf8(texto->convertido, caracter(b));
  // The view points into the string beside it, so it holds only while `convertido` stays unchanged
  // and in place.
  texto->utf8 = texto->convertido;
  return std::nullopt;
}

}  // namespace horarios::ferramentas::importar
