// A time zone of the system's tz database, through libical: converting wall
// clock to UTC and writing its VTIMEZONE for a stretch of time.
#pragma once

#include <libical/ical.h>

#include <memory>
#include <string>
#include <string_view>

namespace horarios::ferramentas::calendario {

// Whether `nome` looks like a tz database name (Europe/Lisbon, UTC,
// America/Argentina/Buenos_Aires): letters, digits and "_+-." in parts joined
// by "/", none empty, "." or "..". A name that fails can only be a path, never
// a zone, so it is never looked up.
bool NomeDeFusoAceitavel(std::string_view nome);

class Fuso {
 public:
  // The zone `nome` read from the system's tz database, its TZID the plain name
  // (not libical's prefixed one). Nothing when the name is not acceptable or the
  // database has no such zone (names are case-sensitive there).
  static std::unique_ptr<Fuso> Carregar(const std::string& nome);
  ~Fuso();
  Fuso(const Fuso&) = delete;
  Fuso& operator=(const Fuso&) = delete;

  const std::string& Nome() const { return nome_; }

  // The UTC time of the wall-clock time `local` (a floating time) in this zone.
  icaltimetype ParaUtc(icaltimetype local) const;

  // A new VTIMEZONE of this zone (the caller owns it) with only the
  // observances in force from `inicio` to `fim` (both UTC), as
  // icaltimezone_truncate_vtimezone keeps them in its Outlook-compatible form:
  // each current rule kept whole as one RRULE, the history before it dropped.
  icalcomponent* VTimezone(icaltimetype inicio, icaltimetype fim) const;

 private:
  Fuso(std::string nome, icaltimezone* zona) : nome_(std::move(nome)), zona_(zona) {}

  std::string nome_;
  icaltimezone* zona_;  // owned
};

}  // namespace horarios::ferramentas::calendario
