// Time zones from the system's tz database, named by their plain name.
#include "ferramentas/calendario/fuso.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace horarios::ferramentas::calendario {
namespace {

// Checks which zone names are accepted, which of them load, the VTIMEZONE cut to a span of time,
// and the conversion of local times to UTC. Hora turns iCalendar text into libical times for the
// inputs, and Texto turns a component back into text to search. The expected results rest on the
// tz database of the machine that runs the tests.
icaltimetype Hora(const char* texto) { return icaltime_from_string(texto); }

// The _r call hands its buffer to the caller, so the text is copied before the buffer is freed.
// The component itself stays the caller's to free.
std::string Texto(icalcomponent* c) {
  char* s = icalcomponent_as_ical_string_r(c);
  std::string r = s;
  icalmemory_free_buffer(s);
  return r;
}

TEST(Fuso, NomesAceitaveis) {
  for (const char* bom : {"Europe/Lisbon", "UTC", "America/Argentina/Buenos_Aires", "Etc/GMT+3", "Etc/GMT-14",
                          "America/Port-au-Prince", "EST5EDT"}) {
    EXPECT_TRUE(NomeDeFusoAceitavel(bom)) << bom;
  }
  // Refused on form alone: empty, absolute, with dot or empty path segments, or holding a space,
  // backslash, newline or non-ASCII byte.
  for (const char* mau : {"", "/etc/passwd", "../zoneinfo/Europe/Lisbon", "Europe/../Europe/Lisbon", "Europe//Lisbon",
                          "Europe/Lisbon/", "./UTC", "Europe/Lisbon ", "Europe\\Lisbon", "Europe/Lisb\xC3\xA3o",
                          "UTC\n"}) {
    EXPECT_FALSE(NomeDeFusoAceitavel(mau)) << mau;
  }
}

TEST(Fuso, CarregaPeloNomeSimplesETiraOPrefixoDoLibical) {
  std::unique_ptr<Fuso> f = Fuso::Carregar("Europe/Lisbon");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Nome(), "Europe/Lisbon");
  // The span opens at midnight of 14 September in Lisbon, which is 23:00Z the day before under
  // summer time, and closes in winter time. It therefore needs both rules.
  icalcomponent* vtz = f->VTimezone(Hora("20260913T230000Z"), Hora("20261218T235959Z"));
  ASSERT_NE(vtz, nullptr);
  std::string t = Texto(vtz);
  icalcomponent_free(vtz);
  EXPECT_NE(t.find("TZID:Europe/Lisbon\r\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("freeassociation"), std::string::npos) << t;
  // Cut to the term: the rules now in force, not the history since 1884.
  EXPECT_EQ(t.find("LMT"), std::string::npos) << t;
  EXPECT_EQ(t.find("DTSTART:18"), std::string::npos) << t;
  int observancias = 0;
  // Restarting at p + 1 steps past the match just counted, so the loop ends.
  for (std::size_t p = t.find("BEGIN:"); p != std::string::npos; p = t.find("BEGIN:", p + 1)) ++observancias;
  EXPECT_EQ(observancias, 3) << t;  // the VTIMEZONE, its summer and its winter rule
}

TEST(Fuso, NomesDaBaseDeDadosIncluindoLigacoes) {
  // UTC and old names kept as links are zones too; case matters, as in the database.
  for (const char* nome : {"UTC", "Etc/UTC", "Atlantic/Azores", "Asia/Calcutta", "America/Sao_Paulo"}) {
    EXPECT_NE(Fuso::Carregar(nome), nullptr) << nome;
  }
  // Europe is a directory of the database and zone.tab a table in it, so neither is a zone.
  for (const char* nome : {"europe/lisbon", "Europe/Lisboa", "Europe", "zone.tab", "", "../../etc/passwd",
                           "/usr/share/zoneinfo/Europe/Lisbon"}) {
    EXPECT_EQ(Fuso::Carregar(nome), nullptr) << nome;
  }
}

TEST(Fuso, HoraLocalParaUtc) {
  std::unique_ptr<Fuso> lisboa = Fuso::Carregar("Europe/Lisbon");
  ASSERT_NE(lisboa, nullptr);
  EXPECT_STREQ(icaltime_as_ical_string(lisboa->ParaUtc(Hora("20260914T080000"))), "20260914T070000Z");
  EXPECT_STREQ(icaltime_as_ical_string(lisboa->ParaUtc(Hora("20261218T235959"))), "20261218T235959Z");
  std::unique_ptr<Fuso> sp = Fuso::Carregar("America/Sao_Paulo");
  ASSERT_NE(sp, nullptr);
  // São Paulo is three hours behind UTC, so the last second of 2026 falls in the next year.
  EXPECT_STREQ(icaltime_as_ical_string(sp->ParaUtc(Hora("20261231T235959"))), "20270101T025959Z");
}

}  // namespace
}  // namespace horarios::ferramentas::calendario
