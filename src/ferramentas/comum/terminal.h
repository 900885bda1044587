// Text between the catalogue's Latin-1 bytes, the programs' own UTF-8
// messages and the user's terminal, whose encoding follows the locale.
//
// Every message a program builds is UTF-8 inside: catalogue names go in
// through NomeVisivel, and the whole text goes out through ParaTerminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horarios::ferramentas {

enum class Codificacao {
  Utf8,    // a UTF-8 locale
  Latin1,  // any other: names as their Latin-1 bytes, other characters replaced
};

// The encoding of the user's locale (nl_langinfo(CODESET) after setting the
// character-type locale from the environment), whether or not the output is a
// terminal.
Codificacao CodificacaoDoLocal();

// Latin-1 bytes as UTF-8.
std::string Latin1ParaUtf8(std::string_view latin1);

// Whether a character (or a Latin-1 byte) is a control character: 00-1F, 7F
// and 80-9F, never shown raw.
constexpr bool Controlo(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// Appends the four characters \xNN that show the byte b.
void AcrescentarHex(std::string& destino, unsigned char b);

// A catalogue name (Latin-1 bytes) as UTF-8 for the terminal and messages:
// control bytes (00-1F, 7F, 80-9F) become the four characters \xNN, never
// raw, and a backslash becomes two (\\), so that what is shown reads back one
// way only: the name "\x1B" shows as \\x1B, an ESC byte as \x1B.
std::string NomeVisivel(std::string_view latin1);

// A catalogue name as UTF-8 for a document that has escaping of its own (the
// page's HTML, the calendar's iCalendar titles): control bytes, which these
// cannot carry, as \xNN, and every other character as the name has it, a
// backslash included, so that the page shows what the name says (as the
// JSON outputs carry it). The document's own escaping is still to be applied.
std::string NomeEmDocumento(std::string_view latin1);

// Text the user typed (a file name, an option's value), in `cod`, as UTF-8 to
// show back in a message: in a UTF-8 locale, valid UTF-8 is kept and
// every byte that is not is shown as \xNN; in any other, the bytes are read as
// Latin-1. Control characters (00-1F, 7F, 80-9F) are shown as \xNN of their
// bytes, so nothing typed reaches the terminal raw, and a backslash as \\.
std::string TextoDigitado(std::string_view texto, Codificacao cod);

// Typed text for a document with escaping of its own, as NomeEmDocumento
// shows a name: as TextoDigitado, but a backslash stays one.
std::string TextoDigitadoEmDocumento(std::string_view texto, Codificacao cod);

// Appends the UTF-8 form of the character `codigo` (at most U+10FFFF).
void AcrescentarUtf8(std::string& destino, char32_t codigo);

// The Latin-1 stand-in for a character outside Latin-1 (– → -, “ → ", … →
// ...), or nothing when there is none.
std::optional<std::string_view> Transliterar(char32_t codigo);

// Decodes one UTF-8 character at s[i]; advances i. False (i unchanged) when
// the bytes there are not valid UTF-8 (overlong, surrogate, beyond U+10FFFF,
// truncated).
bool DecodificarUtf8(std::string_view s, std::size_t& i, char32_t* codigo);

// Whether the bytes hold a byte above 7F and are valid UTF-8 throughout: a
// file that was almost surely saved as UTF-8.
bool PareceUtf8(std::string_view bytes);

// A UTF-8 text for output in `cod`: unchanged for UTF-8; for Latin-1, each
// character as its byte, transliterated when outside Latin-1, else "?".
std::string ParaTerminal(std::string_view utf8, Codificacao cod);

// Text typed by the user (an argument, a line of a rules file) in `cod`,
// as Latin-1 bytes. Nothing when it is not valid in `cod` or holds a
// character with no Latin-1 byte.
std::optional<std::string> DoTerminalParaLatin1(std::string_view texto, Codificacao cod);

}  // namespace horarios::ferramentas
