// A student's preferences as criteria: what each one measures, how it is
// written, its canonical form, and the soft pin's names found in a catalogue.
//
// Every criterion looks only at the lessons the grid draws (days 1..7, within
// 00:00-24:00, of positive length); a lesson day is a day with one of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::preferir {

enum class TipoCriterio : uint8_t {
  DiasLivres,  // days of `dias` without lessons; more is better
  Entrada,     // minutes before `hora` at which lesson days begin, summed
  Saida,       // minutes after `hora` at which lesson days end, summed
  Buracos,     // free minutes between a lesson day's first start and last end, summed
  Almoco,      // lesson days whose [inicio, fim) holds no free stretch of `minimo` minutes
  Evitar,      // minutes of [inicio, fim) on `dias` taken by lessons (each minute once)
  Seguidas,    // minutes beyond `hora` of each stretch of lessons that touch or overlap
  Turma,       // 1 when the timetable holds one of `turmas`, else 0; more is better
};

struct Criterio {
  TipoCriterio tipo = TipoCriterio::Buracos;
  uint8_t dias = 0;         // DiasLivres, Evitar: bit d for day d (1..7)
  bool diasDados = false;   // DiasLivres: the days were written (else 2-6, Monday to Friday)
  bool comHoras = false;    // Evitar: a window was written (else the whole day)
  int32_t hora = 0;         // Entrada, Saida: a clock time; Seguidas: a duration (minutes)
  int32_t inicio = 0;       // Almoco, Evitar: the window [inicio, fim), minutes
  int32_t fim = 0;
  int32_t minimo = 0;       // Almoco: the free stretch wanted, minutes (1..fim-inicio)
  // Turma: the names as typed ("Cálculo=T1", UTF-8) and, once ResolverTurma
  // found them, the catalogue's names (its bytes, decoded as `nomes` says)
  // and the turmas that hold them (turma table indices).
  std::string pedido;
  bool resolvido = false;
  std::string disciplina, turma;
  NomesEm nomes = NomesEm::Latin1;
  std::vector<int> turmas;
};

// Whether a larger value is better (dias-livres, turma) or a smaller one.
bool MaisEMelhor(TipoCriterio tipo);

// The criterion written in `utf8` ("dias-livres", "entrada 9:00", "almoco
// 12:00-14:00 60", "evitar sex 8:00-10:00", "turma Cálculo=T1"...): its name
// in any letter case, with or without accents ("almoço", "saída"), then its
// values; days and times as horarios-filtrar reads them. Nothing, with a
// Portuguese message (UTF-8) naming the word at fault in *erro, when it is
// not a criterion. A Turma criterion comes back unresolved.
std::optional<Criterio> LerCriterio(std::string_view utf8, std::string* erro);

// The canonical form, for keys and for telling repeated criteria apart:
// "dias-livres" when no days were written, else "dias-livres 2-6"; times as
// "9:00"; "almoco 12:00-14:00 60"; "evitar 6", "evitar 2-6 8:00-10:00";
// "seguidas 4:00"; "turma Cálculo=T1" with the catalogue's names once
// resolved, as typed before. Days as numbers, runs as ranges ("1,3-5"). UTF-8.
std::string FormaCanonica(const Criterio& c);

// The criteria with each canonical form kept once, at its first place: a
// criterion repeated with the same words counts once. "The same words" means
// the same canonical form, so "entrada 9h", "entrada 09:00" and "Entrada
// 9:00" are one criterion; "dias-livres" and "dias-livres 2-6" stay two
// (their keys differ), though they always agree.
std::vector<Criterio> SemRepetidos(const std::vector<Criterio>& criterios);

// Finds the names of a Turma criterion in `cat` as horarios-filtrar finds
// those of --fixar: split at an '=' where both names are found, each equal
// byte for byte or else, when unique, ignoring letter case and blanks around
// it; every turma holding the name found counts. Nothing when found (the
// criterion is then resolved); else a Portuguese message (UTF-8) naming the
// name not found. The names typed are looked for as the catalogue's names
// are shown, as `nomes` says (FormasDoNome: UTF-8 in a catalogue saved as
// UTF-8, else as horarios shows them). Criteria of other kinds are left as
// they are.
std::optional<std::string> ResolverTurma(const Catalogo& cat, Criterio& c, NomesEm nomes = NomesEm::Latin1);

// A clock time or duration in minutes as the canonical form writes it:
// "9:00", "14:30", "24:00", "0:45".
std::string HoraCanonica(int32_t minutos);

// Days as the canonical form writes them: "2-6", "1,7", "2,4-6".
std::string DiasCanonicos(uint8_t dias);

}  // namespace horarios::ferramentas::preferir
