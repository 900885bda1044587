/*
 * Converts text between Latin-1, UTF-8 and the terminal's encoding, and makes control characters
 * visible as hex escapes. DecodificarUtf8 carries the UTF-8 side: it moves the caller's index only
 * when it succeeds, so each loop over it must step past a bad byte itself or give up. The visible
 * forms come out in UTF-8 whatever the input's encoding, and ParaTerminal can then turn them into
 * the terminal's bytes.
 */
#include "ferramentas/comum/terminal.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace horarios::ferramentas {

Codificacao CodificacaoDoLocal() {
  // Without this call the program stays in the "C" locale and nl_langinfo would not report the
  // user's encoding. Only LC_CTYPE changes, so number formatting is untouched.
  std::setlocale(LC_CTYPE, "");
  const char* cs = nl_langinfo(CODESET);
  if (cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 || strcasecmp(cs, "utf8") == 0)) return Codificacao::Utf8;
  return Codificacao::Latin1;
}

// The first byte carries the length mark and the top bits, each later byte six more: U+20AC gives
// E2 82 AC. The code is not checked here, so surrogates or values past 0x10FFFF must not be
// passed.
void AcrescentarUtf8(std::string& r, char32_t c) {
  if (c < 0x80) {
    r += static_cast<char>(c);
  } else if (c < 0x800) {
    r += static_cast<char>(0xC0 | (c >> 6));
    r += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    r += static_cast<char>(0xE0 | (c >> 12));
    r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    r += static_cast<char>(0xF0 | (c >> 18));
    r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AcrescentarHex(std::string& r, unsigned char b) {
  char hex[8];
  // The escape takes four characters and a NUL, so it fits the buffer; byte 0x1B becomes \x1B.
  std::snprintf(hex, sizeof hex, "\\x%02X", b);
  r += hex;
}

std::string Latin1ParaUtf8(std::string_view latin1) {
  std::string r;
  r.reserve(latin1.size() + latin1.size() / 4);
  // The loop variable must be unsigned: where char is signed, 0xE9 would widen to 0xFFFFFFE9
  // instead of U+00E9.
  for (unsigned char b : latin1) AcrescentarUtf8(r, b);
  return r;
}

namespace {

// A backslash is doubled where control bytes show as \xNN, so that the four
// characters "\x1B" typed in a name never look like an ESC byte.
constexpr std::string_view kBarraVisivel = "\\\\";

// Control bytes as \xNN; a backslash doubled when `dobrar` (see NomeVisivel).
std::string Visivel(std::string_view latin1, bool dobrar) {
  std::string r;
  r.reserve(latin1.size());
  for (unsigned char b : latin1) {
    if (Controlo(b)) {
      AcrescentarHex(r, b);
    } else if (b == '\\' && dobrar) {
      r += kBarraVisivel;
    } else {
      AcrescentarUtf8(r, b);
    }
  }
  return r;
}

std::string Digitado(std::string_view texto, Codificacao cod, bool dobrar) {
  if (cod == Codificacao::Latin1) return Visivel(texto, dobrar);
  std::string r;
  r.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t inicio = i;
    char32_t c;
    if (!DecodificarUtf8(texto, i, &c)) {
      // A failed decode leaves i in place, so the step here keeps the loop moving; decoding
      // resumes at the very next byte.
      AcrescentarHex(r, static_cast<unsigned char>(texto[i++]));
    } else if (Controlo(c)) {
      // The escapes show the encoded bytes rather than the code, so a control character encoded in
      // two bytes gives two escapes.
      for (std::size_t k = inicio; k < i; ++k) AcrescentarHex(r, static_cast<unsigned char>(texto[k]));
    } else if (c == '\\' && dobrar) {
      r += kBarraVisivel;
    } else {
      r.append(texto.substr(inicio, i - inicio));
    }
  }
  return r;
}

}  // namespace

// Only the backslash differs between this and NomeEmDocumento: a\b comes out as a\\b here and
// unchanged there.
std::string NomeVisivel(std::string_view latin1) { return Visivel(latin1, true); }

std::string NomeEmDocumento(std::string_view latin1) { return Visivel(latin1, false); }

std::string TextoDigitado(std::string_view texto, Codificacao cod) { return Digitado(texto, cod, true); }

std::string TextoDigitadoEmDocumento(std::string_view texto, Codificacao cod) { return Digitado(texto, cod, false); }

// Replacements are Latin-1 bytes, not UTF-8, as the middle dot shows. An empty string means the
// character is dropped, while nullopt means there is no replacement and ParaTerminal writes '?'.
std::optional<std::string_view> Transliterar(char32_t c) {
  switch (c) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
      return "-";
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032:
      return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
      return "\"";
    case 0x2026:
      return "...";
    case 0x2022: case 0x2027:
      return "\xB7";  // middle dot
    case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2007:
    case 0x2008: case 0x2009: case 0x200A: case 0x202F: case 0x205F:
      return " ";  // typographic spaces
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF:
      return "";  // zero-width characters and a stray byte-order mark
    case 0x20AC:
      return "EUR";
    case 0x2122:
      return "TM";
    case 0x2039:
      return "<";
    case 0x203A:
      return ">";
    case 0x2264:
      return "<=";
    case 0x2265:
      return ">=";
    case 0x2192:
      return "->";
    case 0x2190:
      return "<-";
    case 0x0152:
      return "OE";
    case 0x0153:
      return "oe";
    case 0x0160:
      return "S";
    case 0x0161:
      return "s";
    case 0x017D:
      return "Z";
    case 0x017E:
      return "z";
    case 0x0178:
      return "Y";
    case 0x02C6:
      return "^";
    case 0x02DC:
      return "~";
    default:
      return std::nullopt;
  }
}

// On failure both i and *codigo keep their values.
bool DecodificarUtf8(std::string_view s, std::size_t& i, char32_t* codigo) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  if (i >= s.size()) return false;
  unsigned char c0 = b(i);
  if (c0 < 0x80) {
    *codigo = c0;
    ++i;
    return true;
  }
  int n;
  char32_t c;
  char32_t minimo;
  // minimo is the smallest code that needs this length; it lets the final check refuse overlong
  // forms, such as C0 AF, which would decode to 0x2F.
  if ((c0 & 0xE0) == 0xC0) {
    n = 1, c = c0 & 0x1F, minimo = 0x80;
  } else if ((c0 & 0xF0) == 0xE0) {
    n = 2, c = c0 & 0x0F, minimo = 0x800;
  } else if ((c0 & 0xF8) == 0xF0) {
    n = 3, c = c0 & 0x07, minimo = 0x10000;
  } else {
    // A continuation byte (80 to BF) or F8 and above cannot start a character.
    return false;
  }
  // Needs n bytes after the first: with two bytes left and n = 2 it refuses. The subtraction
  // cannot wrap, since i is below the size here.
  if (s.size() - i <= static_cast<std::size_t>(n)) return false;  // truncated
  for (int k = 1; k <= n; ++k) {
    unsigned char ck = b(i + static_cast<std::size_t>(k));
    if ((ck & 0xC0) != 0x80) return false;
    c = (c << 6) | (ck & 0x3F);
  }
  // Besides overlong forms, this refuses surrogates and codes past the Unicode range: F4 90 80 80
  // would be 0x110000.
  if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  *codigo = c;
  i += static_cast<std::size_t>(n) + 1;
  return true;
}

bool PareceUtf8(std::string_view bytes) {
  bool alto = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c;
    if (!DecodificarUtf8(bytes, i, &c)) return false;
    alto = true;
  }
  // Pure ASCII and empty input give false: true needs at least one multi-byte character and no
  // invalid sequence.
  return alto;
}

std::string ParaTerminal(std::string_view utf8, Codificacao cod) {
  // Text for a UTF-8 terminal passes through unchecked, invalid bytes included.
  if (cod == Codificacao::Utf8) return std::string(utf8);
  std::string r;
  r.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!DecodificarUtf8(utf8, i, &c)) {
      r += '?';
      ++i;
      continue;
    }
    // Latin-1 bytes equal the first 256 code points, so these need no table; U+20AC goes on to
    // Transliterar and becomes "EUR".
    if (c <= 0xFF) {
      r += static_cast<char>(c);
    } else if (std::optional<std::string_view> t = Transliterar(c)) {
      r += *t;
    } else {
      r += '?';
    }
  }
  return r;
}

std::optional<std::string> DoTerminalParaLatin1(std::string_view texto, Codificacao cod) {
  if (cod == Codificacao::Latin1) return std::string(texto);
  std::string r;
  for (std::size_t i = 0; i < texto.size();) {
    char32_t c;
    // Unlike ParaTerminal, nothing is approximated: one invalid sequence or one character above
    // 0xFF refuses the whole text. C3 A7 becomes the single byte E7.
    if (!DecodificarUtf8(texto, i, &c) || c > 0xFF) return std::nullopt;
    r += static_cast<char>(c);
  }
  return r;
}

}  // namespace horarios::ferramentas
