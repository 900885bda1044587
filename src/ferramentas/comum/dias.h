// Days and clock times: as people type them, for the programs that read them
// from a spreadsheet or a rule, and as the programs write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horarios::ferramentas {

// A day of the week, 1 = Sunday to 7 = Saturday, from UTF-8 text: a number
// 1..7, a Portuguese name in full or shortened to its first three letters or
// more, with or without its accent and "-feira", in any case, a short form
// with or without the dot of an abbreviation ("segunda", "Segunda-feira",
// "seg", "seg.", "sábado", "Sáb.", "Sab", "sext"), or the ordinal forms
// "2ª", "2a", "2.ª" (2 to 6). Blanks around it are ignored. Nothing when it
// is none of these.
std::optional<int> LerDia(std::string_view texto);

// A set of days from UTF-8 text: a list with commas ("seg,qua,6") of days as
// LerDia takes them and ranges of two of them with a hyphen ("2-6", "seg-sex",
// "qua.-sáb.", "segunda-feira-sexta-feira"); a range whose end comes before
// its start runs on through the end of the week ("sab-dom" is Saturday and
// Sunday). Bit d of the result is day d (1..7). Nothing when any part is none
// of these; then, when `errado` is given, *errado is the first word that is
// not a day, blanks stripped, as a piece of `texto`: an item of the list, or
// the side of a range that is not a day ("sxx" in "seg-sxx"); empty where a
// day is missing ("seg," or "2-").
std::optional<uint8_t> LerDias(std::string_view texto, std::string_view* errado = nullptr);

// A clock time as minutes since midnight, from "H:MM", "HH:MM", "HHMM",
// "HMM" or the Portuguese "14h00", "14H00", "9h30", "14h" ("8:00", "08:00",
// "0800", "800", "8h"), with minutes below 60 and at most 24:00. Blanks
// around it are ignored. Nothing when it is none of these.
std::optional<int32_t> LerHora(std::string_view texto);

// A day's Portuguese name in UTF-8, as horarios's report writes it ("Terça"),
// for 1..7; "dia N" for any other day number.
std::string NomeDia(int dia);
// The same in lower case, as a sentence has it ("terça", "dia 9").
std::string NomeDiaMinusculo(int dia);

// Minutes as a clock time, H:MM ("8:05", "25:30"), the hours padded with
// zeros to `casasHora` digits ("08:05" with 2), "-" before a negative time
// ("-0:30").
std::string Relogio(int64_t minutos, int casasHora = 1);

// Minutes as hours and minutes the way horarios's report writes a time,
// truncating toward zero, but unpadded: "26h", "3h 30min", "0h 45min",
// "-1h -30min".
std::string Duracao(int32_t minutos);

}  // namespace horarios::ferramentas
