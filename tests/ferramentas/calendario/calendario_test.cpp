// A timetable as an iCalendar file: the bytes, the lessons left out, the
// errors, the UIDs and the command line.
#include "ferramentas/calendario/calendario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ferramentas/comum/estado.h"

namespace horarios::ferramentas::calendario {
namespace {

// Redes, T1: Monday 08:00 for 2 h and Wednesday 14:00 for 1 h 30.
constexpr const char* kRedes = "1\nRedes\n1\nT1\n30\n2\n2 800 200\n4 1400 130\n";

// The defaults run from a Monday to a Friday and cross the end of summer time on 25 October 2026,
// so lessons fall on both sides of a clock change. The fixed epoch makes DTSTAMP, and with it the
// whole file, the same on each run; a test that wants the clock must reset it.
OpcoesCalendario Opcoes(std::string inicio = "2026-09-14", std::string fim = "2026-10-30") {
  OpcoesCalendario o;
  o.catalogo = "cat.txt";
  o.inicio = std::move(inicio);
  o.fim = std::move(fim);
  o.sourceDateEpoch = "1767225600";  // 2026-01-01T00:00:00Z
  return o;
}

// The VEVENT blocks of a file, each as its text.
std::vector<std::string> Eventos(const std::string& ics) {
  std::vector<std::string> r;
  // Searching again from p + 1 steps past the BEGIN just found, which would otherwise match
  // forever.
  for (std::size_t p = ics.find("BEGIN:VEVENT\r\n"); p != std::string::npos; p = ics.find("BEGIN:VEVENT\r\n", p + 1)) {
    // The block stops just before END:VEVENT, so it still ends in the CR LF of its last property.
    // Valores needs that line end to find where the last value stops.
    r.push_back(ics.substr(p, ics.find("END:VEVENT\r\n", p) - p));
  }
  return r;
}

// The file a run gives ("" when it gives none).
std::string Ics(const Resultado& r) { return r.saida.value_or(""); }

// The values of every line NAME...: of a text (after its first ':').
std::vector<std::string> Valores(const std::string& texto, const std::string& nome) {
  std::vector<std::string> r;
  std::size_t p = 0;
  // The match is a prefix anchored to a preceding CR LF: "DTSTART" also finds "DTSTART;TZID=...:",
  // and a text's very first line is not found. On a whole file it also finds the DTSTART lines of
  // the VTIMEZONE, so callers pass one event's block or the longer name with its TZID. A folded
  // line gives its first physical line alone.
  while ((p = texto.find("\r\n" + nome, p)) != std::string::npos) {
    std::size_t dois = texto.find(':', p);
    std::size_t fim = texto.find("\r\n", dois);
    r.push_back(texto.substr(dois + 1, fim - dois - 1));
    // p stays on the CR LF that ends this value, because the same two bytes begin the match for
    // the next line. Moving past them would miss a property of the same name directly below.
    p = fim;
  }
  return r;
}

TEST(Calendario, FicheiroCompleto) {
  OpcoesCalendario o = Opcoes();
  // 5 October 2026 is a Monday, so the exclusion touches the Monday lesson and must leave the
  // Wednesday event without an EXDATE.
  o.sem = {"2026-10-05"};
  Resultado r = GerarCalendario(kRedes, o);
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.mensagens, "");
  // Checked before the full text, so that a wrong number of events shows as a number and not just
  // as a long text difference.
  EXPECT_EQ(Eventos(Ics(r)).size(), 2u);
  // Times and lengths are read as hours and minutes: 1400 with 130 is 14:00 to 15:30. Each event
  // starts on the first matching weekday of the term, here the 14th and the 16th. UNTIL is the
  // last second of 30 October in Lisbon, given in UTC; winter time is in force by then, so the
  // hour stays 23. Any change to the layout, the property order or the UID computation shows up
  // here.
  EXPECT_EQ(Ics(r),
            "BEGIN:VCALENDAR\r\n"
            "VERSION:2.0\r\n"
            "PRODID:-//horarios//horarios-calendario 1.0.0//PT\r\n"
            "CALSCALE:GREGORIAN\r\n"
            "BEGIN:VTIMEZONE\r\n"
            "TZID:Europe/Lisbon\r\n"
            "X-LIC-LOCATION:Europe/Lisbon\r\n"
            "TZUNTIL:20261030T235959Z\r\n"
            "BEGIN:STANDARD\r\n"
            "TZNAME:WET\r\n"
            "TZOFFSETFROM:+0100\r\n"
            "TZOFFSETTO:+0000\r\n"
            "DTSTART:19961027T020000\r\n"
            "RRULE:FREQ=YEARLY;UNTIL=20261025T010000Z;BYDAY=-1SU;BYMONTH=10\r\n"
            "END:STANDARD\r\n"
            "BEGIN:DAYLIGHT\r\n"
            "TZNAME:WEST\r\n"
            "TZOFFSETFROM:+0000\r\n"
            "TZOFFSETTO:+0100\r\n"
            "DTSTART:19970330T010000\r\n"
            "RRULE:FREQ=YEARLY;UNTIL=20260329T010000Z;BYDAY=-1SU;BYMONTH=3\r\n"
            "END:DAYLIGHT\r\n"
            "END:VTIMEZONE\r\n"
            "BEGIN:VEVENT\r\n"
            "UID:cf48d6a679260c53@horarios-calendario\r\n"
            "DTSTAMP:20260101T000000Z\r\n"
            "DTSTART;TZID=Europe/Lisbon:20260914T080000\r\n"
            "DTEND;TZID=Europe/Lisbon:20260914T100000\r\n"
            "RRULE:FREQ=WEEKLY;UNTIL=20261030T235959Z\r\n"
            "EXDATE;TZID=Europe/Lisbon:20261005T080000\r\n"
            "SUMMARY:Redes (T1)\r\n"
            "DESCRIPTION:Horário 1 (Índice: 91452955)\r\n"
            "END:VEVENT\r\n"
            "BEGIN:VEVENT\r\n"
            "UID:2f21cf69f1dac29f@horarios-calendario\r\n"
            "DTSTAMP:20260101T000000Z\r\n"
            "DTSTART;TZID=Europe/Lisbon:20260916T140000\r\n"
            "DTEND;TZID=Europe/Lisbon:20260916T153000\r\n"
            "RRULE:FREQ=WEEKLY;UNTIL=20261030T235959Z\r\n"
            "SUMMARY:Redes (T1)\r\n"
            "DESCRIPTION:Horário 1 (Índice: 91452955)\r\n"
            "END:VEVENT\r\n"
            "END:VCALENDAR\r\n");
}

TEST(Calendario, NomesLatin1EscapadosPeloLibical) {
  // "Ação, já; \" and turma "T\x01;" (a control byte), in Latin-1.
  Resultado r = GerarCalendario("1\nA\xE7\xE3o, j\xE1; \\\n1\nT\x01;\n5\n1\n2 800 100\n", Opcoes());
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  // Two steps show in this value. Latin-1 becomes UTF-8 and the control byte becomes the four
  // characters \x01; then iCalendar escaping puts a backslash before each comma, semicolon and
  // backslash. So the turma ends up as T\\x01\; in the file, and the C++ literal doubles each of
  // those backslashes once more.
  EXPECT_EQ(Valores(Ics(r), "SUMMARY"), std::vector<std::string>{"Ação\\, já\\; \\\\ (T\\\\x01\\;)"});
}

TEST(Calendario, NomeVazioSemBrancoAntesDaTurma) {
  // horarios takes a blank line as an empty discipline name. A SUMMARY that
  // starts with a blank is read back without it by libical and with it by
  // other readers, so the title is then the turma alone.
  Resultado r = GerarCalendario("2\n\n1\nT1\n5\n1\n2 800 100\nB\n1\n\n5\n1\n3 800 100\n", Opcoes());
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  // The empty parts are treated differently: an empty discipline name takes its separating blank
  // with it, while an empty turma keeps its parentheses.
  EXPECT_EQ(Valores(Ics(r), "SUMMARY"), (std::vector<std::string>{"(T1)", "B ()"}));
}

TEST(Calendario, AulasQuePassamAMeiaNoite) {
  // Saturday 23:30 for 2 h; Thursday at 25:00 (Friday 01:00) for 1 h; a
  // Wednesday lesson of no length.
  Resultado r = GerarCalendario("1\nN\n1\nN1\n9\n3\n7 2330 200\n5 2500 100\n4 1200 0\n", Opcoes());
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  // Events keep the catalogue's order, not that of their dates: the first one here is on Saturday
  // the 19th and the second on Friday the 18th.
  std::vector<std::string> ev = Eventos(Ics(r));
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(Valores(ev[0], "DTSTART"), std::vector<std::string>{"20260919T233000"});
  // 23:30 plus 2 h is 25:30, which carries over to 01:30 on Sunday the 20th.
  EXPECT_EQ(Valores(ev[0], "DTEND"), std::vector<std::string>{"20260920T013000"});
  // Day 5 is Thursday the 17th. The 25 hours are counted from its midnight, so the event itself
  // starts on the 18th.
  EXPECT_EQ(Valores(ev[1], "DTSTART"), std::vector<std::string>{"20260918T010000"});
  EXPECT_EQ(Valores(ev[1], "DTEND"), std::vector<std::string>{"20260918T020000"});
  EXPECT_EQ(Valores(ev[2], "DTSTART"), std::vector<std::string>{"20260916T120000"});
  // A lesson of no length is written without DTEND, since iCalendar wants an end later than the
  // start.
  EXPECT_TRUE(Valores(ev[2], "DTEND").empty());
}

TEST(Calendario, AulasDeixadasDeForaComUmAvisoCada) {
  // Day 0, day 8, a start of -1:30, an end before the start, and one good lesson.
  Resultado r = GerarCalendario(
      "1\nF\xEDsica\n1\nT1\n9\n5\n0 800 100\n8 800 100\n3 -130 100\n3 800 -200\n2 900 100\n", Opcoes());
  // Lessons left out are warnings: the run still succeeds and still gives a file with what
  // remains.
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(Eventos(Ics(r)).size(), 1u);
  // Lessons are numbered from 1 by their place in the turma, counting those left out. The sign of
  // -130 covers the hours and the minutes alike: -(60 + 30) = -90 minutes.
  EXPECT_EQ(r.mensagens,
            "horarios-calendario: aviso: a aula 1 de Física (T1) fica fora do calendário: o dia 0 não está entre 1 "
            "(domingo) e 7 (sábado)\n"
            "horarios-calendario: aviso: a aula 2 de Física (T1) fica fora do calendário: o dia 8 não está entre 1 "
            "(domingo) e 7 (sábado)\n"
            "horarios-calendario: aviso: a aula 3 de Física (T1) fica fora do calendário: começa antes da meia-noite "
            "do seu dia (início -90 minutos)\n"
            "horarios-calendario: aviso: a aula 4 de Física (T1) fica fora do calendário: acaba antes de começar "
            "(duração negativa)\n");
  // The longer name skips the DTSTART lines of the VTIMEZONE, which have no TZID. What is left is
  // the fifth lesson, on the first Monday of the term.
  EXPECT_EQ(Valores(Ics(r), "DTSTART;TZID=Europe/Lisbon"), std::vector<std::string>{"20260914T090000"});
}

TEST(Calendario, AulasParaLaDoUltimoAno) {
  // A start some 2450 years on, and a duration of 1141 years: libical can
  // write neither, so neither is an event.
  OpcoesCalendario o = Opcoes("2500-12-01", "2500-12-31");
  // The last second of 2500 and the largest epoch accepted; one more is refused in
  // EntradasMasUmaLinhaEEstado2.
  o.sourceDateEpoch = "16756761599";
  Resultado r = GerarCalendario("1\nA\n1\nT\n1\n3\n2 2147483000 0\n3 800 1000000000\n4 800 100\n", o);
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  // The two huge values are caught by different checks. The start 2147483000 means 21474830 hours
  // after midnight, so the lesson has no occurrence in the term. The other starts within the term,
  // but its 10000000 hours carry its end past the last year.
  EXPECT_EQ(r.mensagens,
            "horarios-calendario: aviso: a aula 1 de A (T) fica fora do calendário: não tem nenhuma ocorrência de "
            "2500-12-01 a 2500-12-31\n"
            "horarios-calendario: aviso: a aula 2 de A (T) fica fora do calendário: acaba depois do ano 2500\n");
  std::vector<std::string> ev = Eventos(Ics(r));
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(Valores(ev[0], "DTSTART"), std::vector<std::string>{"25001201T080000"});
  EXPECT_EQ(Valores(ev[0], "DTSTAMP"), std::vector<std::string>{"25001231T235959Z"});
  EXPECT_EQ(Valores(ev[0], "RRULE"), std::vector<std::string>{"FREQ=WEEKLY;UNTIL=25001231T235959Z"});
}

TEST(Calendario, PeriodoCurtoEDatasExcluidas) {
  // Monday to Wednesday: Monday's lesson once, Wednesday's excluded, and
  // excluded dates outside the term only warned about.
  OpcoesCalendario o = Opcoes("2026-09-14", "2026-09-16");
  // This mixes a comma-separated list, a repeated option and a repeated date. The second
  // 2026-09-16 must add no warning, and the 15th, inside the term but on no lesson's day, is
  // passed over silently.
  o.sem = {"2026-09-16,2026-09-15", "2026-09-16", "2026-12-25"};
  Resultado r = GerarCalendario("1\nA\n1\nT\n9\n3\n2 800 100\n4 800 100\n6 800 100\n", o);
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(Eventos(Ics(r)).size(), 1u);
  // Warnings about the --sem dates come before those about lessons. The last two lessons are lost
  // for different reasons: Wednesday the 16th is in the term but excluded, while the first Friday,
  // the 18th, is already past its end.
  EXPECT_EQ(r.mensagens,
            "horarios-calendario: aviso: a data 2026-12-25 de --sem fica fora do período (2026-09-14 a 2026-09-16)\n"
            "horarios-calendario: aviso: a aula 2 de A (T) fica fora do calendário: todas as suas ocorrências caem "
            "em datas de --sem\n"
            "horarios-calendario: aviso: a aula 3 de A (T) fica fora do calendário: não tem nenhuma ocorrência de "
            "2026-09-14 a 2026-09-16\n");
  EXPECT_TRUE(Valores(Ics(r), "EXDATE").empty());  // 15 September is no lesson's day
  // 23:59:59 on 16 September in Lisbon is 22:59:59 UTC, as summer time is one hour ahead. In
  // FicheiroCompleto the term ends in winter and the hour is unchanged. The weekly rule is written
  // even though the lesson happens once.
  EXPECT_EQ(Valores(Eventos(Ics(r)).at(0), "RRULE"), std::vector<std::string>{"FREQ=WEEKLY;UNTIL=20260916T225959Z"});
}

TEST(Calendario, SemEventosAindaEUmCalendario) {
  // A lesson on day 9; and a turma whose lesson count is negative (none).
  for (const char* cat : {"1\nA\n1\nT\n9\n1\n9 800 100\n", "1\nA\n1\nT\n9\n-3\n"}) {
    Resultado r = GerarCalendario(cat, Opcoes());
    ASSERT_EQ(r.estado, kEstadoOk) << cat;
    EXPECT_TRUE(Eventos(Ics(r)).empty());
    // A search rather than an exact comparison, because the first catalogue also produces the
    // warning about day 9 while the second has no lesson to warn about.
    EXPECT_NE(r.mensagens.find("aviso: o calendário não tem nenhum evento\n"), std::string::npos);
    // An iCalendar object needs at least one component; with no events, the time zone is the one
    // that remains.
    EXPECT_NE(Ics(r).find("BEGIN:VTIMEZONE"), std::string::npos);
    EXPECT_EQ(Ics(r).find("BEGIN:VEVENT"), std::string::npos);
  }
}

TEST(Calendario, EntradasMasUmaLinhaEEstado2) {
  // An empty `mensagem` means the wording is left open; the loop below then asks for exactly one
  // line end in the messages.
  struct Caso {
    const char* nome;
    std::string catalogo;
    OpcoesCalendario opcoes;
    std::string mensagem;
  };
  // Each case starts from fresh valid options and changes one thing, so the error seen can come
  // from that change alone.
  auto com = [](auto f) {
    OpcoesCalendario o = Opcoes();
    f(o);
    return o;
  };
  // The cases follow the stages of a run: options, reading the catalogue, then the search for
  // timetables. UTF-8 text such as 'amanhã' is echoed as typed, while a byte that is not valid
  // UTF-8 is shown as \xE3. In "leitura" the position 7:4 is the colon of "2 8:00 200", the fourth
  // character of the seventh line.
  std::vector<Caso> casos = {
      {"inicio", kRedes, com([](auto& o) { o.inicio = "2026-02-30"; }),
       "horarios-calendario: --inicio: '2026-02-30' não é uma data válida (AAAA-MM-DD, anos de 1900 a 2500)\n"},
      {"fim", kRedes, com([](auto& o) { o.fim = "amanhã"; }),
       "horarios-calendario: --fim: 'amanhã' não é uma data válida (AAAA-MM-DD, anos de 1900 a 2500)\n"},
      {"fim latin-1", kRedes, com([](auto& o) { o.fim = "amanh\xE3\x1B"; }),
       "horarios-calendario: --fim: 'amanh\\xE3\\x1B' não é uma data válida (AAAA-MM-DD, anos de 1900 a 2500)\n"},
      {"fim antes", kRedes, com([](auto& o) { o.fim = "2026-09-13"; }),
       "horarios-calendario: --fim (2026-09-13) é anterior a --inicio (2026-09-14)\n"},
      {"sem", kRedes, com([](auto& o) { o.sem = {"2026-10-05", "2026-10-06,2026-1-7"}; }),
       "horarios-calendario: --sem: '2026-1-7' não é uma data válida (AAAA-MM-DD, anos de 1900 a 2500)\n"},
      {"fuso", kRedes, com([](auto& o) { o.fuso = "Europe/Lisboa"; }),
       "horarios-calendario: fuso horário desconhecido 'Europe/Lisboa': dê um nome da base de dados tz, com "
       "maiúsculas e minúsculas como lá estão (Europe/Lisbon, Atlantic/Azores, America/Sao_Paulo, UTC)\n"},
      {"fuso caminho", kRedes, com([](auto& o) { o.fuso = "../../../etc/passwd"; }), ""},
      {"epoca", kRedes, com([](auto& o) { o.sourceDateEpoch = "-1"; }),
       "horarios-calendario: SOURCE_DATE_EPOCH='-1' não é um número de segundos desde 1970-01-01 (de 0 a "
       "16756761599)\n"},
      {"epoca grande", kRedes, com([](auto& o) { o.sourceDateEpoch = "16756761600"; }), ""},
      {"depois de 2500", kRedes, com([](auto& o) { o.fim = "2501-01-01"; }),
       "horarios-calendario: --fim: '2501-01-01' não é uma data válida (AAAA-MM-DD, anos de 1900 a 2500)\n"},
      {"K", kRedes, com([](auto& o) { o.horario = 2; }),
       "horarios-calendario: cat.txt: o catálogo dá só 1 horário; não há o horário 2\n"},
      {"sem horarios", "1\nA\n1\nT\n0\n1\n2 800 100\n", Opcoes(),
       "horarios-calendario: cat.txt: o catálogo não dá nenhum horário; não há o horário 1\n"},
      {"leitura", "1\nA\n1\nT\n5\n1\n2 8:00 200\n", Opcoes(),
       "horarios-calendario: cat.txt:7:4: o horarios para ao ler o catálogo com o estado 106 (um número inválido "
       "ou em falta); veja horarios-verificar cat.txt\n"},
      {"procura", "2\nA\n1\nT\n5\n0\nB\n1\nU\n-5\n0\n", Opcoes(),
       "horarios-calendario: cat.txt: o horarios para durante a procura de horários com o estado 201 (um valor "
       "fora do intervalo permitido); veja horarios-verificar cat.txt\n"},
  };
  for (const Caso& c : casos) {
    Resultado r = GerarCalendario(c.catalogo, c.opcoes);
    EXPECT_EQ(r.estado, kEstadoEntrada) << c.nome;
    // On an error there is no file at all, not an empty or partial one. This looks at the optional
    // itself because Ics would turn a missing file into "".
    EXPECT_FALSE(r.saida) << c.nome;
    if (!c.mensagem.empty()) {
      EXPECT_EQ(r.mensagens, c.mensagem) << c.nome;
    } else {
      EXPECT_EQ(std::count(r.mensagens.begin(), r.mensagens.end(), '\n'), 1) << c.nome << ": " << r.mensagens;
    }
  }
}

TEST(Calendario, DtstampDoSourceDateEpochOuDoRelogio) {
  OpcoesCalendario o = Opcoes();
  // Zero is a valid epoch and must not be taken for "not set": both events are stamped 1970.
  o.sourceDateEpoch = "0";
  EXPECT_EQ(Valores(Ics(GerarCalendario(kRedes, o)), "DTSTAMP"),
            (std::vector<std::string>{"19700101T000000Z", "19700101T000000Z"}));
  o.sourceDateEpoch.reset();
  o.agora = 1800000000;
  // With no epoch given, `agora` is used: 1800000000 is 2027-01-15 08:00:00 UTC.
  EXPECT_EQ(Valores(Ics(GerarCalendario(kRedes, o)), "DTSTAMP")[0], "20270115T080000Z");
}

// EXPECT is used here because gtest's ASSERT macros return without a value and cannot stand in a
// function that returns one. After a failure the caller therefore still goes on with whatever list
// was found.
std::vector<std::string> Uids(const std::string& catalogo, const OpcoesCalendario& o) {
  Resultado r = GerarCalendario(catalogo, o);
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  return Valores(Ics(r), "UID");
}

TEST(Calendario, UidsEstaveis) {
  // Two disciplines; B's two turmas give two timetables that share A's lesson,
  // and A's turma lists one lesson twice.
  const char* cat = "2\nA\n1\nA1\n10\n2\n2 800 100\n2 800 100\nB\n2\nB1\n30\n1\n3 900 100\nB2\n20\n1\n4 900 100\n";
  OpcoesCalendario o = Opcoes();
  std::vector<std::string> base = Uids(cat, o);
  // Timetable 1 pairs A1, with its lesson listed twice, with B1: two events and one more.
  ASSERT_EQ(base.size(), 3u);
  EXPECT_EQ(std::set<std::string>(base.begin(), base.end()).size(), 3u) << "identical lessons are two events";
  EXPECT_EQ(Uids(cat, o), base);

  // The end of the term, holidays, the zone and the clock change no UID:
  // importing again updates the same events.
  OpcoesCalendario outras = o;
  // These four settings may differ between two exports of the same timetable. If one of them
  // entered the UID, a second import would add duplicates instead of updating the events.
  outras.fim = "2027-01-29";
  outras.sem = {"2026-10-05"};
  outras.fuso = "Atlantic/Azores";
  outras.sourceDateEpoch = "1800000000";
  EXPECT_EQ(Uids(cat, outras), base);

  // Another term, or another timetable, are other events.
  OpcoesCalendario termo = o;
  termo.inicio = "2026-09-21";
  std::vector<std::string> t = Uids(cat, termo);
  for (const std::string& u : t) EXPECT_EQ(std::count(base.begin(), base.end(), u), 0) << u;
  OpcoesCalendario segundo = o;
  segundo.horario = 2;
  // The lesson of A1 is in both timetables on the same day and hour, yet its UIDs must differ too,
  // so the UID depends on the timetable as a whole and not just on the lesson.
  std::vector<std::string> s = Uids(cat, segundo);
  for (const std::string& u : s) EXPECT_EQ(std::count(base.begin(), base.end(), u), 0) << u;

  // Names are bytes, NULs included: moving one from the discipline's name to
  // the turma's makes another timetable.
  using namespace std::string_literals;
  // The s suffix keeps the NULs, where a plain literal would end at the first one. Both name pairs
  // give the same bytes when joined, even with a NUL as separator: "A\0" with "T" and "A" with
  // "\0T" both become A, NUL, NUL, T. The UID must therefore mark where each name ends in some
  // other way.
  EXPECT_NE(Uids("1\nA\0\n1\nT\n9\n1\n2 800 100\n"s, o), Uids("1\nA\n1\n\0T\n9\n1\n2 800 100\n"s, o));
}

struct Corrida {
  int estado;
  std::string saida, erro;
};

// The program in-process: `entrada` on standard input, SOURCE_DATE_EPOCH set
// to `epoca` unless it is null, and the clock at `agora`.
Corrida Rodar(std::vector<std::string> args, std::string entrada = kRedes, const char* epoca = "1767225600",
              int64_t agora = 0) {
  // Standard input, the variables, the clock and both outputs live in this object, so a run
  // neither sees nor changes those of the test process. A file named with -o is still written to
  // disk.
  AmbienteEmMemoria a;
  a.entrada = std::move(entrada);
  // An empty string is still added as a variable, which lets a test tell "set but empty" from "not
  // set".
  if (epoca != nullptr) a.variaveis.emplace_back("SOURCE_DATE_EPOCH", epoca);
  a.agora = agora;
  const int estado = Correr(args, a);
  return {estado, a.saida, a.erro};
}

TEST(Calendario, LinhaDeComando) {
  // Two timetables; options in any order, before and after the catalogue.
  const char* cat = "2\nA\n1\nA1\n10\n1\n2 800 100\nB\n2\nB1\n30\n1\n3 900 100\nB2\n20\n1\n4 900 100\n";
  // The process number keeps test processes running at the same time from writing to the same
  // file.
  const std::string ficheiro = ::testing::TempDir() + "calendario-linha-" + std::to_string(getpid()) + ".ics";
  // The options are given both as "--name value" and as "--name=value", and the two --sem options
  // must add up rather than the last one replacing the first.
  Corrida c = Rodar({"-", "--fim", "2027-01-29", "--sem=2026-12-08", "--inicio=2026-09-14", "--sem",
                     "2026-12-01,2026-12-25", "--horario", "2", "--fuso", "UTC", "-o", ficheiro},
                    cat);
  ASSERT_EQ(c.estado, kEstadoOk) << c.erro;
  // With -o the calendar goes to the file, and standard output stays empty.
  EXPECT_EQ(c.saida, "");
  OpcoesCalendario o = Opcoes("2026-09-14", "2027-01-29");
  o.catalogo = "-";
  o.sem = {"2026-12-08", "2026-12-01,2026-12-25"};
  o.horario = 2;
  o.fuso = "UTC";
  std::ifstream f(ficheiro, std::ios::binary);
  std::ostringstream escrito;
  escrito << f.rdbuf();
  // The expected text comes from calling GerarCalendario directly with the same options and the
  // epoch that Rodar sets by default, so this checks how the command line is read and the file
  // written, not the calendar's contents.
  EXPECT_EQ(escrito.str(), Ics(GerarCalendario(cat, o)));
  std::remove(ficheiro.c_str());

  // The defaults: timetable 1, Europe/Lisbon, standard output.
  c = Rodar({"--inicio", "2026-09-14", "--fim", "2026-09-15", "-"});
  ASSERT_EQ(c.estado, kEstadoOk) << c.erro;
  EXPECT_EQ(c.saida, Ics(GerarCalendario(kRedes, Opcoes("2026-09-14", "2026-09-15"))));
  EXPECT_EQ(Valores(c.saida, "DTSTART;TZID=Europe/Lisbon"), std::vector<std::string>{"20260914T080000"});
  // SOURCE_DATE_EPOCH unset or empty: the clock.
  for (const char* epoca : {static_cast<const char*>(nullptr), ""}) {
    c = Rodar({"--inicio", "2026-09-14", "--fim", "2026-09-15", "-"}, kRedes, epoca, 1800000000);
    EXPECT_EQ(Valores(c.saida, "DTSTAMP"), std::vector<std::string>{"20270115T080000Z"});
  }
  // A value that is neither empty nor a number is an input error; it does not fall back to the
  // clock.
  c = Rodar({"--inicio", "2026-09-14", "--fim", "2026-09-15", "-"}, kRedes, "x");
  EXPECT_EQ(c.estado, kEstadoEntrada);
  EXPECT_EQ(c.saida, "");

  // Help and version succeed without a catalogue or dates, so they are handled before the checks
  // for missing arguments.
  c = Rodar({"--help"});
  EXPECT_EQ(c.estado, kEstadoOk);
  EXPECT_EQ(c.saida, TextoAjuda(DescricaoCalendario()));
  c = Rodar({"-V"});
  EXPECT_EQ(c.estado, kEstadoOk);
  EXPECT_EQ(c.saida, "horarios-calendario (horarios) 1.0.0\n");
}

TEST(Calendario, ErrosDeUsoComEstado3) {
  const std::vector<std::string> datas = {"--inicio", "2026-09-14", "--fim", "2026-10-30"};
  // Adds a valid term after the case's own arguments, so that the fault under test is the one
  // reported. Cases where an option lacks its argument spell out the whole line instead: anything
  // appended would be taken as that argument.
  auto mais = [&datas](std::vector<std::string> a) {
    a.insert(a.end(), datas.begin(), datas.end());
    return a;
  };
  // `mensagem` is the part that differs; ErroDeUso builds the full text around it. A timetable
  // number that is 0, not a number or too large to hold is a usage error, while a well-formed
  // number beyond what the catalogue gives is an input error, as in the case "K" above. Long
  // options may be shortened, so "--f" fails for matching two of them.
  struct Caso {
    std::vector<std::string> args;
    std::string mensagem;
  } casos[] = {
      {datas, "falta o catálogo"},
      {mais({"a.txt", "b.txt"}), "só se lê um catálogo; argumento a mais: 'b.txt'"},
      {{"--fim", "2026-10-30"}, "falta o catálogo"},  // the operands come first
      {{"cat.txt", "--fim", "2026-10-30"}, "falta --inicio AAAA-MM-DD (o primeiro dia do período)"},
      {{"cat.txt", "--inicio", "2026-09-14"}, "falta --fim AAAA-MM-DD (o último dia do período)"},
      {mais({"cat.txt", "--horario", "0"}), "--horario pede o número de um horário (1, 2, ...), não '0'"},
      {mais({"cat.txt", "--horario", "dois"}), "--horario pede o número de um horário (1, 2, ...), não 'dois'"},
      {mais({"cat.txt", "--horario", "99999999999"}),
       "--horario pede o número de um horário (1, 2, ...), não '99999999999'"},
      {mais({"cat.txt", "-o", ""}), "o nome do ficheiro de -o está vazio"},
      {mais({"cat.txt", "--desconhecida"}), "opção desconhecida '--desconhecida'"},
      {mais({"cat.txt", "-x"}), "opção desconhecida '-x'"},
      {mais({"cat.txt", "--f", "x"}), "a opção '--f' é ambígua (--fim, --fuso)"},
      {{"cat.txt", "--inicio", "2026-09-14", "--fim"}, "a opção '--fim' precisa de um argumento"},
      {{"cat.txt", "--inicio", "2026-09-14", "--fim", "2026-10-30", "-o"}, "a opção '-o' precisa de um argumento"},
  };
  for (const Caso& c : casos) {
    Corrida r = Rodar(c.args);
    EXPECT_EQ(r.estado, kEstadoUso) << c.mensagem;
    EXPECT_EQ(r.saida, "");
    EXPECT_EQ(r.erro, ErroDeUso(kPrograma, c.mensagem));
  }
}

TEST(Calendario, TextoDigitadoNuncaCruNoTerminal) {
  // The file name in a stop's line is shown with its control bytes as \xNN.
  OpcoesCalendario o = Opcoes();
  // ESC ]0; up to BEL is the sequence that sets a terminal's title; printed raw, the name would
  // act on the terminal instead of being shown.
  o.catalogo = "c\x1B]0;x\x07.txt";
  Resultado r = GerarCalendario("1\nA\n1\nT\n5\n1\n2 8:00 200\n", o);
  // Searches the whole message, since a stop's line repeats the catalogue's name in its closing
  // advice and both places must be escaped.
  EXPECT_EQ(r.mensagens.find('\x1B'), std::string::npos) << r.mensagens;
  EXPECT_NE(r.mensagens.find("c\\x1B]0;x\\x07.txt:7:4:"), std::string::npos) << r.mensagens;
}

}  // namespace
}  // namespace horarios::ferramentas::calendario
