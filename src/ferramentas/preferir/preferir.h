// The ranking by preferences: the first N timetables of a catalogue read to
// the end, by the student's criteria and then by horarios's own order, with
// the number of timetables ranked, or the stop horarios would end with.
//
// The timetables ranked are those horarios ranks: the clash-free
// combinations of positive index. With no criterion the result is
// horarios's own ranking, the first N of its report (and beyond its 1000).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferramentas/explicar/colisoes.h"
#include "ferramentas/explicar/prazo.h"
#include "ferramentas/preferir/busca.h"
#include "ferramentas/preferir/criterios.h"
#include "model/catalogo.h"
#include "model/erro.h"

namespace horarios::ferramentas::preferir {

struct OpcoesPreferir {
  int64_t primeiros = 10;  // N, from 1
  // When the count of the timetables ranked must give up and say what it
  // reached (a lower bound). Null: kPrazoContagem after the count starts.
  explicar::Prazo* prazo = nullptr;
  OpcoesBusca busca;  // the search's threads
};

// How long the count may take by default: it runs beside the search, and on
// catalogues at the limits it takes tens of milliseconds.
inline constexpr int kPrazoContagemMs = 500;

struct HorarioPreferido {
  Horario horario;               // the choices (ordinals within each discipline of the catalogue) and the index
  std::vector<int32_t> valores;  // each criterion's value, in the criteria's order
};

struct Preferencia {
  std::string erro;                // not empty: the criteria cannot be ranked (UTF-8, why)
  std::optional<Parada> parada;    // horarios stops on this catalogue (201, 215): nothing else is set
  std::vector<HorarioPreferido> horarios;  // the first N, best first (fewer when there are fewer)
  // The clash-free combinations of positive index, all of them; inexact (a
  // lower bound) only when the count ran out of time.
  explicar::Contagem considerados;
  ContasBusca contas;              // what the search did
};

// Why `a` ranks ahead of `b` (both ranked by the same criteria, `a` first):
// the position of the first criterion whose values differ, or -1 when every
// criterion ties and horarios's own order decides (the index, then the order
// of the choices).
int CriterioQueDecide(const HorarioPreferido& a, const HorarioPreferido& b);

// Ranks the timetables of `cat` by `criterios` (in their order, each counted
// as given: SemRepetidos drops repeats; a Turma criterion must be resolved in
// `cat`, else it holds for no timetable). At most kMaxCriterios criteria,
// else only `erro` is set. When horarios would stop with 201 or 215 during
// its search (judged as horarios's own search judges it), only `parada` is set.
Preferencia Preferir(const Catalogo& cat, const std::vector<Criterio>& criterios, const OpcoesPreferir& opcoes = {});

}  // namespace horarios::ferramentas::preferir
