#include "ferramentas/calendario/fuso.h"

namespace horarios::ferramentas::calendario {

bool NomeDeFusoAceitavel(std::string_view nome) {
  if (nome.empty() || nome.size() > 200) return false;
  std::size_t inicio = 0;
  for (;;) {
    std::size_t barra = nome.find('/', inicio);
    std::string_view parte = nome.substr(inicio, barra == std::string_view::npos ? std::string_view::npos : barra - inicio);
    if (parte.empty() || parte == "." || parte == "..") return false;
    for (char c : parte) {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
                c == '-' || c == '.';
      if (!ok) return false;
    }
    if (barra == std::string_view::npos) return true;
    inicio = barra + 1;
  }
}

std::unique_ptr<Fuso> Fuso::Carregar(const std::string& nome) {
  if (!NomeDeFusoAceitavel(nome)) return nullptr;
  // Read from the tz database file itself: libical's list of zones knows only
  // the main names, and this takes every name the system has, links included.
  icalcomponent* vtz = icaltzutil_fetch_timezone(nome.c_str());
  if (vtz == nullptr) return nullptr;
  // libical names the zone "/freeassociation.sourceforge.net/NAME"; other
  // programs look the TZID up as the plain tz name, so it is the plain name.
  icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY);
  if (tzid == nullptr) {
    icalcomponent_free(vtz);
    return nullptr;
  }
  icalproperty_set_tzid(tzid, nome.c_str());
  icaltimezone* zona = icaltimezone_new();
  if (zona == nullptr) {
    icalcomponent_free(vtz);
    return nullptr;
  }
  if (!icaltimezone_set_component(zona, vtz)) {  // takes vtz
    icaltimezone_free(zona, 1);
    return nullptr;
  }
  return std::unique_ptr<Fuso>(new Fuso(nome, zona));
}

Fuso::~Fuso() { icaltimezone_free(zona_, 1); }

icaltimetype Fuso::ParaUtc(icaltimetype local) const {
  local.zone = zona_;
  return icaltime_convert_to_zone(local, icaltimezone_get_utc_timezone());
}

icalcomponent* Fuso::VTimezone(icaltimetype inicio, icaltimetype fim) const {
  icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(zona_));
  if (vtz == nullptr) return nullptr;
  // The other form (ms_compatible 0) restarts each rule inside the window and
  // writes its later onsets as UTC RDATEs, where a VTIMEZONE's onsets are
  // local times.
  icaltimezone_truncate_vtimezone(vtz, inicio, fim, 1);
  return vtz;
}

}  // namespace horarios::ferramentas::calendario
