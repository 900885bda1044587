// Calendar dates as the command line gives them (AAAA-MM-DD) and the
// wall-clock arithmetic that places a weekly lesson on them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horarios::ferramentas::calendario {

using Data = std::chrono::sys_days;

// The years a calendar can span. libical writes no date-time after the year
// 3000 and applies no zone's rules after 2582; 2500 leaves room for lessons
// that end a few days later and for any zone's offset.
inline constexpr int kPrimeiroAno = 1900;
inline constexpr int kUltimoAno = 2500;

// "AAAA-MM-DD" with exactly those digits, a date that exists, years
// kPrimeiroAno..kUltimoAno. Nothing otherwise.
std::optional<Data> LerData(std::string_view texto);

// The dates from `de` to `ate`, both included: one date when they are equal.
struct Intervalo {
  Data de, ate;
  friend bool operator==(const Intervalo&, const Intervalo&) = default;
};

// What is wrong with a list of dates: a piece that is no date, or a range
// whose end comes before its start.
struct FalhaDatas {
  enum class Tipo { NaoEData, AoContrario } tipo;
  std::string texto;  // the piece as written: the date, or the whole range
};

// The items of "I1,I2,...", each a date as LerData reads it ("2027-04-01")
// or a range of two joined by ".." ("2027-04-01..2027-04-09"), with blanks
// around an item or a range's dates ignored. When one is none of these,
// nothing, and *falha says which piece and why.
std::optional<std::vector<Intervalo>> LerDatas(std::string_view texto, FalhaDatas* falha);

// The dates of `itens` from `inicio` to `fim`, sorted, each once: in time
// linear in the days of that stretch, however many items overlap.
std::vector<Data> DatasEntre(std::vector<Intervalo> itens, Data inicio, Data fim);

// "AAAA-MM-DD".
std::string EscreverData(Data d);

// The day of the week as the catalogue numbers it: 1 = Sunday .. 7 = Saturday.
int DiaDaSemana(Data d);

// The first date on or after `d` that falls on `dia` (1..7).
Data PrimeiroDia(Data d, int dia);

// A wall-clock moment: a date and the minutes since its midnight (0..1439).
struct Momento {
  Data data;
  int minutos;

  int Ano() const { return static_cast<int>(std::chrono::year_month_day(data).year()); }
  friend bool operator==(const Momento&, const Momento&) = default;
};

// Midnight of `d` plus `minutos` (which may pass midnight, by whole days).
// Wall-clock arithmetic: a lesson's times are clock times whatever the zone does.
Momento Somar(Data d, int64_t minutos);

}  // namespace horarios::ferramentas::calendario
