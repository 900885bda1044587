// Which turma of the original catalogue each turma of a filtered one is.
//
// horarios-filtrar writes the disciplines and turmas that its rules keep, in
// their order, each as it was. The rules decide a turma's fate by its
// discipline's name, its own name, its vacancies and its lessons, so two
// turmas alike in all of these are kept or taken out together, as are two
// disciplines of one name. Matching each filtered item to the first equal one
// not yet matched therefore finds the very item it was written from.
#pragma once

#include <array>
#include <optional>

#include "model/catalogo.h"

namespace horarios::ferramentas::planear {

struct Correspondencia {
  // By discipline of the filtered catalogue (from 1): its index in the original.
  std::array<int, MaxDisciplinas + 1> disciplina{};
  // By turma table index of the filtered catalogue: the turma's position
  // within its discipline in the original (from 1), the API's "numero".
  std::array<int, MaxTurmas + 1> numero{};
};

// The correspondence of `filtrado` (read from what horarios-filtrar wrote
// for `original`) to `original`. Nothing when `filtrado` is not such a
// catalogue (an item with no equal left to match).
std::optional<Correspondencia> Corresponder(const Catalogo& original, const Catalogo& filtrado);

}  // namespace horarios::ferramentas::planear
