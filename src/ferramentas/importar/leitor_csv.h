// Rows of a CSV text, read with libcsv, each with the lines it stands on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horarios::ferramentas::importar {

// One row: its fields as libcsv gives them (quotes removed, doubled quotes
// made single, blanks around an unquoted field dropped), and the lines of the
// text it begins and ends on (they differ only when a quoted field holds a
// line break).
struct Registo {
  int64_t linha = 0;
  int64_t linhaFim = 0;
  std::vector<std::string> campos;
};

// Bounds no spreadsheet export comes near, so that a hostile text cannot
// make the reading hold much more than the text itself (an empty field costs
// a few dozen bytes, a byte of a field two or three): the bytes of one row,
// over all its lines and with their line ends, and its fields (a spreadsheet
// has at most 16384 columns).
inline constexpr std::size_t kMaxBytesRegisto = 64 * 1024;
inline constexpr std::size_t kMaxCamposRegisto = 16384;

struct FalhaCsv {
  enum class Tipo {
    Aspas,         // a quote out of place: inside an unquoted field, or not doubled inside a quoted one
    AspasAbertas,  // the text ends inside a quoted field
    Memoria,       // libcsv could not grow its field buffer
    RegistoLongo,  // a row of more than kMaxBytesRegisto bytes
    CamposDemais,  // a row of more than kMaxCamposRegisto fields
  };
  Tipo tipo;
  int64_t linha;  // where it was found (for AspasAbertas and the bounds, where the row began)
};

// The line (from 1) that byte `posicao` of `texto` stands on. Lines end at
// LF, at CR LF, or at a CR alone, as libcsv ends its rows.
int64_t LinhaDoByte(std::string_view texto, std::size_t posicao);

// Reads `texto` as CSV with `separador` between fields and RFC 4180 quoting
// (strict: a quote out of place is a failure, not guessed around). Calls
// `porRegisto` for each row that holds at least one field, in order; blank
// lines are skipped. It returns false to stop the reading there. A row past
// either bound above fails as soon as it is seen, before it is given.
// Returns nothing when the text was read to its end or the caller stopped;
// otherwise the failure, after the rows before it were given.
std::optional<FalhaCsv> LerCsv(std::string_view texto, char separador,
                               const std::function<bool(Registo&)>& porRegisto);

}  // namespace horarios::ferramentas::importar
