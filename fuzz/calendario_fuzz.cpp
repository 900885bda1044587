// horarios-calendario on any catalogue bytes, with the term, --sem dates,
// zone, K and SOURCE_DATE_EPOCH drawn from the input's hash (mostly valid,
// now and then not). The status is 0 or 2. On 2: no file and one line on
// standard error (for a catalogue horarios stops on, the line that explains
// the stop). On 0: every message line is a warning; the file is UTF-8 with
// CR LF line ends, no line over 75 octets, and libical parses it back with
// no error into one VCALENDAR with one VTIMEZONE (the zone asked for) and as
// many VEVENTs as the run says, each with a distinct UID, the DTSTAMP of
// SOURCE_DATE_EPOCH, a DTSTART in the zone and a SUMMARY naming a discipline
// and turma of timetable K; each lesson of K is an event or has a warning;
// and a second run gives the same bytes.
// The search is exponential in the worst case, so catalogues of more than
// HORARIOS_FUZZ_COMBINACOES combinations (product of turma counts, a
// discipline without turmas counted as one; 20000 by default) are only
// read, not exported. FUZZ_MOSTRAR=1 prints each run's options and status.
#include <libical/ical.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "comum.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/calendario/calendario.h"

namespace horarios::fuzz {
namespace {

namespace cal = ferramentas::calendario;

constexpr std::string_view kFusos[] = {"Europe/Lisbon", "UTC", "America/New_York", "Australia/Sydney",
                                       "Asia/Tokyo",    "Atlantic/Azores", "Pacific/Chatham", "America/St_Johns"};
constexpr std::string_view kNomes[] = {"cat.txt", "-", "x;y,z\\n\"\x01\xff.txt"};
constexpr std::string_view kEpoca = "1767225600";  // 2026-01-01T00:00:00Z

// Days since 1970-01-01 to a date as AAAA-MM-DD (proleptic Gregorian).
std::string Data(int64_t dias) {
  dias += 719468;
  const int64_t era = (dias >= 0 ? dias : dias - 146096) / 146097;
  const int64_t doe = dias - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char b[80];
  std::snprintf(b, sizeof b, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d));
  return b;
}

constexpr int64_t kDia1900 = -25567, kDia2500 = 193579;  // 1900-01-01 and 2500-01-01

// A day of the term: near today mostly, anywhere in 1900..2500 now and then.
int64_t Dia(Sorte& s) {
  switch (s.Ate(8)) {
    case 0: return kDia1900 + s.Ate(60);
    case 1: return kDia2500 + 300 + s.Ate(60);
    case 2: return kDia1900 + s.Ate(static_cast<uint64_t>(kDia2500 - kDia1900));
    default: return 20000 + s.Ate(3000);
  }
}

std::string Invalida(Sorte& s) {
  static constexpr std::string_view k[] = {"2026-02-30", "1899-12-31", "2501-01-01", "2026-9-14", "", "20260914", "2026-13-01"};
  return std::string(k[s.Ate(std::size(k))]);
}

struct LibertaComponente {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

void VerificaLinhas(std::string_view ics) {
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < ics.size(); ++i) {
    if (ics[i] == '\r') {
      if (i + 1 >= ics.size() || ics[i + 1] != '\n') Falha("a CR without its LF at byte %zu", i);
      if (i - inicio > 75) Falha("a line of %zu octets: %s", i - inicio, Escapado(ics.substr(inicio, i - inicio)).c_str());
      ++i;
      inicio = i + 1;
    } else if (ics[i] == '\n') {
      Falha("a LF without its CR at byte %zu", i);
    }
  }
  if (inicio != ics.size()) Falha("the file does not end with CR LF");
  for (std::size_t i = 0; i < ics.size();) {
    char32_t c;
    if (!ferramentas::DecodificarUtf8(ics, i, &c)) Falha("the file is not UTF-8 at byte %zu: %s", i, Escapado(ics.substr(i > 80 ? i - 80 : 0, 120)).c_str());
  }
}

// A line of the messages: "horarios-calendario: " and then something.
std::size_t Linhas(std::string_view m, std::string_view depois, std::size_t* avisosDeAula) {
  std::size_t n = 0;
  const std::string prefixo = Junta(cal::kPrograma, ": ", depois);
  for (std::size_t i = 0; i < m.size();) {
    std::size_t fim = m.find('\n', i);
    if (fim == std::string_view::npos) Falha("a message without its line end: %s", Escapado(m.substr(i)).c_str());
    std::string_view l = m.substr(i, fim - i);
    if (l.substr(0, prefixo.size()) != prefixo) Falha("a message line without '%s': %s", prefixo.c_str(), Escapado(l).c_str());
    if (avisosDeAula && Em(l, prefixo.size(), "a aula ")) ++*avisosDeAula;
    for (unsigned char b : l) {
      if (b < 0x20 || b == 0x7F) Falha("a raw control byte in a message: %s", Escapado(l).c_str());
    }
    ++n;
    i = fim + 1;
  }
  return n;
}

void VerificaCalendario(const ferramentas::Resultado& r, const cal::OpcoesCalendario& op, const Catalogo& cat,
                        const Horario& h) {
  if (!r.saida) Falha("status 0 without a file");
  const std::string& ics = *r.saida;
  VerificaLinhas(ics);
  std::size_t avisosDeAula = 0;
  Linhas(r.mensagens, "aviso: ", &avisosDeAula);
  int aulas = 0;
  std::set<std::string> sumarios;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    const int t = cat.TurmaEscolhida(d, h.Escolha[d]);
    aulas += cat.AulasDe(t);
    // "Disciplina (Turma)", or "(Turma)" for a discipline without a name.
    const std::string nome = ferramentas::NomeEmDocumento(cat.Disciplinas[d].Nome.Vista());
    sumarios.insert(Junta(nome, nome.empty() ? "(" : " (", ferramentas::NomeEmDocumento(cat.Turmas[t].Nome.Vista()), ")"));
  }
  std::unique_ptr<icalcomponent, LibertaComponente> c(icalparser_parse_string(ics.c_str()));
  if (!c) Falha("libical does not parse the file");
  if (icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT) Falha("the file is not one VCALENDAR");
  if (int erros = icalcomponent_count_errors(c.get()); erros != 0) {
    Falha("libical finds %d errors: %s", erros, Escapado(ics, 3000).c_str());
  }
  if (icalcomponent_count_components(c.get(), ICAL_VTIMEZONE_COMPONENT) != 1) Falha("not one VTIMEZONE");
  icalcomponent* vtz = icalcomponent_get_first_component(c.get(), ICAL_VTIMEZONE_COMPONENT);
  icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY);
  if (tzid == nullptr || op.fuso != icalproperty_get_tzid(tzid)) Falha("the VTIMEZONE is not %s", op.fuso.c_str());
  int eventos = 0;
  std::set<std::string> uids;
  for (icalcomponent* e = icalcomponent_get_first_component(c.get(), ICAL_VEVENT_COMPONENT); e != nullptr;
       e = icalcomponent_get_next_component(c.get(), ICAL_VEVENT_COMPONENT)) {
    ++eventos;
    const char* uid = icalcomponent_get_uid(e);
    if (uid == nullptr || !uids.insert(uid).second) Falha("event %d: no UID, or one already used", eventos);
    icalproperty* stamp = icalcomponent_get_first_property(e, ICAL_DTSTAMP_PROPERTY);
    if (stamp == nullptr || icaltime_as_timet(icalproperty_get_dtstamp(stamp)) != 1767225600) Falha("event %d: another DTSTAMP", eventos);
    icalproperty* inicio = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
    icalparameter* p = inicio ? icalproperty_get_first_parameter(inicio, ICAL_TZID_PARAMETER) : nullptr;
    if (p == nullptr || op.fuso != icalparameter_get_tzid(p)) Falha("event %d: DTSTART not in %s", eventos, op.fuso.c_str());
    const char* sumario = icalcomponent_get_summary(e);
    if (sumario == nullptr || sumarios.count(sumario) == 0) {
      Falha("event %d: SUMMARY '%s' names no discipline and turma of the timetable", eventos, sumario ? Escapado(sumario).c_str() : "");
    }
  }
  if (static_cast<std::size_t>(eventos) + avisosDeAula != static_cast<std::size_t>(aulas)) {
    Falha("%d events and %zu lessons warned about, of %d lessons", eventos, avisosDeAula, aulas);
  }
}

}  // namespace
}  // namespace horarios::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  using namespace horarios;
  using namespace horarios::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(dados), n);
  static const double limite = LimiteAmbiente("HORARIOS_FUZZ_COMBINACOES", 2e4);
  Sorte s(Hash(bytes));

  auto cat = std::make_unique<Catalogo>();
  auto lista = std::make_unique<ListaHorarios>();
  std::optional<Parada> parada = ferramentas::LerCatalogoSilencioso(bytes, *cat);
  if (!parada) {
    if (CombinacoesSemVazias(*cat) > limite) return 0;
    parada = ferramentas::ProcurarSilencioso(*cat, *lista);
  }

  cal::OpcoesCalendario op;
  op.catalogo = std::string(kNomes[s.Ate(std::size(kNomes))]);
  op.sourceDateEpoch = std::string(kEpoca);
  op.agora = 1;
  const bool valido = s.Ate(16) != 0;
  const int64_t inicio = Dia(s);
  const int64_t fim = s.Ate(20) == 0 ? inicio - 1 - s.Ate(30) : inicio + (s.Ate(4) == 0 ? s.Ate(3000) : s.Ate(150));
  op.inicio = Data(inicio);
  op.fim = Data(fim);
  auto noAlcance = [](int64_t d) { return d >= kDia1900 && d <= kDia2500 + 364; };
  bool opcoesValidas = fim >= inicio && noAlcance(inicio) && noAlcance(fim);
  for (int64_t k = s.Ate(3); k > 0; --k) {
    std::string sem;
    for (int64_t j = 1 + s.Ate(3); j > 0; --j) {
      if (!sem.empty()) sem += ",";
      const int64_t d = s.Ate(6) == 0 ? inicio - 7 + s.Ate(14) : inicio + s.Ate(static_cast<uint64_t>(fim > inicio ? fim - inicio + 1 : 1));
      opcoesValidas = opcoesValidas && noAlcance(d);
      sem += Data(d);
    }
    op.sem.push_back(sem);
  }
  op.fuso = std::string(kFusos[s.Ate(std::size(kFusos))]);
  op.horario = s.Ate(4) == 0 ? 1 + s.Ate(static_cast<uint64_t>(lista->NumHorarios) + 2) : 1;
  if (!valido) {
    switch (s.Ate(5)) {
      case 0: op.inicio = Invalida(s); break;
      case 1: op.fim = Invalida(s); break;
      case 2: op.sem.push_back(Junta(op.inicio, ",", Invalida(s))); break;
      case 3: op.fuso = s.Ate(2) == 0 ? "Europe/lisbon" : "../../etc/passwd"; break;
      default: op.sourceDateEpoch = s.Ate(2) == 0 ? "-1" : "99999999999"; break;
    }
    opcoesValidas = false;
  }

  ferramentas::Resultado r = cal::GerarCalendario(bytes, op);
  std::string opcoes = Junta("--inicio ", op.inicio, " --fim ", op.fim, " --fuso ", op.fuso, " --horario ", op.horario,
                             " SOURCE_DATE_EPOCH=", *op.sourceDateEpoch);
  for (const std::string& sem : op.sem) opcoes += Junta(" --sem ", sem);
  if (std::getenv("FUZZ_MOSTRAR") != nullptr) std::fprintf(stderr, "%s: status %d\n", opcoes.c_str(), r.estado);
  if (r.estado != 0 && r.estado != 2) Falha("status %d", r.estado);
  if (r.estado == 2) {
    if (r.saida) Falha("status 2 with a file");
    if (Linhas(r.mensagens, "", nullptr) != 1) Falha("status 2 without exactly one line: %s", Escapado(r.mensagens).c_str());
    if (opcoesValidas && parada) {
      Iguais("the stop's line", ferramentas::ExplicarParada(cal::kPrograma, ferramentas::TextoDigitado(op.catalogo, op.codificacao), *parada), r.mensagens);
    } else if (opcoesValidas && op.horario <= lista->NumHorarios) {
      Falha("valid options, a catalogue horarios reads and searches, timetable %lld of %d, and status 2: %s",
            static_cast<long long>(op.horario), lista->NumHorarios, r.mensagens.c_str());
    }
    return 0;
  }
  if (!opcoesValidas || parada || op.horario > lista->NumHorarios) {
    Falha("status 0 with %s: %s", !opcoesValidas ? "invalid options" : parada ? "a catalogue horarios stops on" : "no timetable K",
          opcoes.c_str());
  }
  VerificaCalendario(r, op, *cat, lista->Horarios[static_cast<std::size_t>(op.horario)]);
  ferramentas::Resultado outra = cal::GerarCalendario(bytes, op);
  Iguais("a second run's file", *r.saida, outra.saida.value_or(""));
  Iguais("a second run's messages", r.mensagens, outra.mensagens);
  return 0;
}
