// The bytes of a spreadsheet's CSV export as UTF-8 text: the encoding
// decided from the bytes themselves, since exports rarely say.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horarios::ferramentas::importar {

enum class OrigemTexto {
  Ascii,   // no byte above 7F
  Utf8,    // valid UTF-8 throughout (with or without a byte-order mark)
  Latin1,  // one byte a character: Latin-1, with 80-9F read as Windows-1252
};

struct TextoTabela {
  // The text, without a byte-order mark: the file's own bytes when they are
  // UTF-8 already (so it lives as long as they do), else `convertido`.
  std::string_view utf8;
  std::string convertido;
  OrigemTexto origem = OrigemTexto::Ascii;
};

struct FalhaTexto {
  int64_t linha;
  std::string mensagem;  // UTF-8, for "TABELA:LINHA: erro: MENSAGEM"
};

// Decodes a CSV file. A UTF-8 byte-order mark at the start is dropped. A file
// that is valid UTF-8 is taken as UTF-8; one with no valid multi-byte UTF-8
// sequence as Latin-1 (bytes 80-9F, control codes there, are what Windows
// spreadsheets write for – “ ” … € and the like, so they are read as
// Windows-1252; its five unassigned bytes stay control codes). Fails, rather
// than guess, on a UTF-16 file, on a byte-order mark followed by bytes that
// are not UTF-8, and on a file that mixes UTF-8 with single-byte text.
std::optional<FalhaTexto> DecodificarTabela(std::string_view bytes, TextoTabela* texto);

}  // namespace horarios::ferramentas::importar
