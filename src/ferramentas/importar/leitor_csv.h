// Rows of a CSV text, read with libcsv, each with the lines it stands on.
#pragma once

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

struct FalhaCsv {
  enum class Tipo {
    Aspas,         // a quote out of place: inside an unquoted field, or not doubled inside a quoted one
    AspasAbertas,  // the text ends inside a quoted field
    Memoria,       // libcsv could not grow its field buffer
  };
  Tipo tipo;
  int64_t linha;  // where it was found (for AspasAbertas, where the row began)
};

// The line (from 1) that byte `posicao` of `texto` stands on. Lines end at
// LF, at CR LF, or at a CR alone, as libcsv ends its rows.
int64_t LinhaDoByte(std::string_view texto, std::size_t posicao);

// Reads `texto` as CSV with `separador` between fields and RFC 4180 quoting
// (strict: a quote out of place is a failure, not guessed around). Calls
// `porRegisto` for each row that holds at least one field, in order; blank
// lines are skipped. It returns false to stop the reading there.
// Returns nothing when the text was read to its end or the caller stopped;
// otherwise the failure, after the rows before it were given.
std::optional<FalhaCsv> LerCsv(std::string_view texto, char separador,
                               const std::function<bool(Registo&)>& porRegisto);

}  // namespace horarios::ferramentas::importar
