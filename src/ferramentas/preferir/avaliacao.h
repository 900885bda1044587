// The criteria's values: of a timetable, and of the part of one chosen so
// far, kept up to date turma by turma for the search.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ferramentas/preferir/criterios.h"
#include "ferramentas/preferir/quadro.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::preferir {

// Criteria ranked at once, at most: far more than any list of preferences
// needs, and few enough that the search keeps them in place.
inline constexpr int kMaxCriterios = 16;

// One value per criterion, in the criteria's order.
using Valores = std::array<int32_t, kMaxCriterios>;

// The criteria of one ranking, made ready for a catalogue's turmas.
class Medidas {
 public:
  // `criterios` holds at most kMaxCriterios (more is a fault of the caller,
  // and only the first kMaxCriterios are taken), every Turma one resolved in
  // the catalogue `quadro` was made from.
  Medidas(const std::vector<Criterio>& criterios, const Quadro& quadro);

  int Quantos() const { return static_cast<int>(criterios_.size()); }
  const Criterio& operator[](int c) const { return criterios_[c]; }
  const Quadro& quadro() const { return quadro_; }
  // Whether some criterion looks at the minutes themselves (almoco, seguidas).
  bool ComMinutos() const { return comMinutos_; }
  // Evitar: the minutes turma t takes of the window; Turma: 1 when t is one of
  // the turmas named; 0 for the other kinds. Each is a sum over the chosen
  // turmas: chosen turmas never overlap (that would be a clash).
  int32_t Aditivo(int c, int t) const { return aditivo_[c][t]; }
  // Almoco and Seguidas: what one lesson day covered by `minutos` (and
  // `mais`, when given) adds.
  int32_t NoDia(int c, const MinutosDia& minutos, const MinutosDia* mais = nullptr) const;

 private:
  std::vector<Criterio> criterios_;
  const Quadro& quadro_;
  bool comMinutos_ = false;
  std::vector<std::array<int32_t, MaxTurmas + 1>> aditivo_;
};

// The turmas chosen so far, as the criteria see them.
struct Parcial {
  uint8_t usados = 0;  // bit d: a lesson day
  std::array<Extremos, NumDias + 1> extremos{};
  int32_t coberto = 0;  // minutes covered in all
  std::array<int16_t, NumDias + 1> cobertoDia{};  // ... each day
  // Evitar, Turma: the value so far; the other kinds are formed from the
  // days when asked.
  Valores soma{};
  // The covered minutes, only when the criteria look at them.
  std::array<MinutosDia, NumDias + 1> minutos{};
};

// `pai` with turma t added, into *filho.
void Juntar(const Medidas& m, const Parcial& pai, int t, Parcial* filho);

// The criteria's values of the turmas chosen in `p` (for a whole timetable,
// its values).
void ValoresDe(const Medidas& m, const Parcial& p, Valores* valores);

// The same of `pai` with turma t added, without forming it.
void ValoresCom(const Medidas& m, const Parcial& pai, int t, Valores* valores);

// The largest free stretch of [inicio, fim) in `minutos`.
int32_t MaiorLivre(const MinutosDia& minutos, int32_t inicio, int32_t fim);

// The minutes beyond `limite` of each stretch of covered minutes, summed.
int32_t AlemDe(const MinutosDia& minutos, int32_t limite);

// The values of timetable `h` of `cat` for `criterios` (each Turma one
// resolved in `cat`; any number of them), in their order: for programs that
// show or compare them.
std::vector<int32_t> ValoresDoHorario(const Catalogo& cat, const std::vector<Criterio>& criterios, const Horario& h);

}  // namespace horarios::ferramentas::preferir
