// The ranking behind POST /api/horarios: the first N timetables of a
// catalogue (already filtered by the hard rules) in the order the student's
// preferences give, and how many timetables were ranked.
//
// This is the one place where preferences enter the planner: the criteria
// of a rules file's "preferir" lines, read, resolved and ranked by the
// preference engine (ferramentas/preferir), as horarios-preferir ranks them.
// Without any, the ranking is horarios's own: the first N of its report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ferramentas/explicar/colisoes.h"
#include "ferramentas/explicar/prazo.h"
#include "model/catalogo.h"
#include "model/erro.h"

namespace horarios::ferramentas::planear {

// A "preferir" line of a rules file.
struct LinhaPreferir {
  int64_t linha = 0;   // its number in the file, from 1
  std::string criterio;  // what follows the word, blanks around it removed (UTF-8)
};

// A rules file's text split in two: the hard rules, for horarios-filtrar's
// reader, with every "preferir" line (the word in any letter case) left
// blank, so that line numbers stay those of the file; and those lines.
struct RegrasSeparadas {
  std::string duras;
  std::vector<LinhaPreferir> preferencias;
};
RegrasSeparadas SepararPreferencias(std::string_view texto);

struct HorarioClassificado {
  Horario horario;  // choices by discipline of the catalogue ranked, and its index there
  // Each criterion's canonical form and value, in the order they count.
  std::vector<std::pair<std::string, int32_t>> criterios;
};

struct Classificacao {
  std::string erro;              // not empty: a preference is bad (UTF-8, "FICHEIRO:LINHA: ..." and why)
  std::optional<Parada> parada;  // horarios stops on this catalogue (201, 215): nothing else is set
  std::vector<HorarioClassificado> horarios;  // the first N, best first (fewer when there are fewer)
  // The clash-free combinations of positive index, all of them; a lower
  // bound (exata false) when counting them ran out of `prazo`.
  explicar::Contagem considerados;
};

// The largest N the ranking gives: horarios's report keeps 1000.
inline constexpr int64_t kMaxPrimeiros = MaxHorarios;

// The first `primeiros` (1..kMaxPrimeiros) timetables of `cat`, a catalogue
// read to the end (the one the hard rules leave of `original`), by
// `preferencias` in their order, each counted once, and then by horarios's
// own order. The count of those ranked stops when `prazo` runs out.
//
// A criterion that does not read, or a "turma" one whose names are in
// neither catalogue, is an error naming `nomeRegras` and its line. A turma
// the hard rules took out is still a preference, one no timetable meets (0
// for all), named as `original` names it.
Classificacao Classificar(const Catalogo& cat, const Catalogo& original, std::string_view nomeRegras,
                          const std::vector<LinhaPreferir>& preferencias, int64_t primeiros, explicar::Prazo& prazo);

}  // namespace horarios::ferramentas::planear
