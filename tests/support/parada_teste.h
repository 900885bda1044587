// Catching the stops that library code raises, for in-process tests.
#pragma once

#include <optional>
#include <string>

#include "model/erro.h"

namespace horarios::teste {

// What `horarios` writes on standard output for a stop: the fatal-error
// report, or nothing for a handled stop.
std::string TextoDaParada(const Parada& parada);

// Runs f and returns the stop it raised, or nothing when it returned.
template <typename F>
std::optional<Parada> ParadaDe(F&& f) {
  try {
    f();
  } catch (const Parada& parada) {
    return parada;
  }
  return std::nullopt;
}

}  // namespace horarios::teste
