// Whether horarios writes its list-capacity warning ("Aviso: Número máximo de
// horários (1000) atingido"): exactly when at least 1000 timetables of
// positive index reach its ranked list, before its search ends or stops.
#pragma once

#include <optional>

#include "ferramentas/explicar/prazo.h"
#include "ferramentas/verificar/incoerencia.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::verificar {

// On `cat`, read to the end; `paragem` is the timetable where the search
// stops, when it stops (nothing from it on reaches the list). Nothing when
// that cannot be settled within `prazo`.
std::optional<bool> AvisoDeCapacidade(const Catalogo& cat, const std::optional<Escolhas>& paragem,
                                      explicar::Prazo& prazo);

}  // namespace horarios::ferramentas::verificar
