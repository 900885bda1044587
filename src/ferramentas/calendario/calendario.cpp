#include "ferramentas/calendario/calendario.h"

#include <fmt/format.h>
#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <variant>

#include "ferramentas/calendario/datas.h"
#include "ferramentas/calendario/fuso.h"
#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/numeros.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::calendario {

namespace {

// The latest SOURCE_DATE_EPOCH: the last second of kUltimoAno, in UTC.
constexpr int64_t kUltimoSegundo =
    (Data(std::chrono::year(kUltimoAno + 1) / 1 / 1) - Data(std::chrono::year(1970) / 1 / 1)).count() * 86400 - 1;

// Frees a libical component together with what was added to it. A component handed to a parent
// must first be released from its pointer, or it would be freed twice.
struct LibertaComponente {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Componente = std::unique_ptr<icalcomponent, LibertaComponente>;

std::string Linha(std::string_view texto) { return fmt::format("{}: {}\n", kPrograma, texto); }

Resultado Falha(std::string_view texto) { return {.estado = kEstadoEntrada, .saida = std::nullopt, .mensagens = Linha(texto)}; }

std::string DataInvalida(std::string_view opcao, std::string_view texto, Codificacao cod) {
  return fmt::format("{}: '{}' não é uma data válida (AAAA-MM-DD, anos de {} a {})", opcao, TextoDigitado(texto, cod),
                     kPrimeiroAno, kUltimoAno);
}

std::string SemInvalida(const FalhaDatas& falha, Codificacao cod) {
  if (falha.tipo == FalhaDatas::Tipo::AoContrario) {
    return fmt::format("--sem: o intervalo '{}' acaba antes de começar", TextoDigitado(falha.texto, cod));
  }
  return fmt::format("--sem: '{}' não é uma data válida (AAAA-MM-DD, anos de {} a {}, ou um intervalo "
                     "AAAA-MM-DD..AAAA-MM-DD)",
                     TextoDigitado(falha.texto, cod), kPrimeiroAno, kUltimoAno);
}

// Gives a wall-clock time with no zone: the zone comes later, as a TZID from NoFuso or through
// ParaUtc. The minutes count from midnight, so 545 becomes 09:05.
icaltimetype Local(const Momento& m) {
  std::chrono::year_month_day ymd(m.data);
  icaltimetype t = icaltime_null_time();
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = m.minutos / 60;
  t.minute = m.minutos % 60;
  t.second = 0;
  t.is_date = 0;
  t.zone = nullptr;
  return t;
}

// UNTIL in a recurrence is inclusive, so the last second of the day keeps a lesson that starts at
// any hour of it.
icaltimetype FimDoDia(Data d) {
  icaltimetype t = Local({d, 0});
  t.hour = 23;
  t.minute = 59;
  t.second = 59;
  return t;
}

// A date-time property in the zone: the wall-clock value with TZID=zone.
icalproperty* NoFuso(icalproperty* p, const Fuso& fuso) {
  icalproperty_add_parameter(p, icalparameter_new_tzid(fuso.Nome().c_str()));
  return p;
}

// SOURCE_DATE_EPOCH: decimal seconds since 1970, up to kUltimoSegundo, in
// at most 12 digits.
std::optional<int64_t> LerEpoca(std::string_view s) {
  if (s.size() > 12) return std::nullopt;
  return LerNatural(s, kUltimoSegundo);
}

// FNV-1a, 64 bits: a stable digest of a lesson's identity for its UID. Not a
// secret; it only has to stay the same from run to run and differ between lessons.
class Resumo {
 public:
  // Each piece goes in after its length, so ("ab", "c") and ("a", "bc")
  // differ whatever bytes (NULs included) the names hold.
  void Juntar(std::string_view bytes) {
    Bytes(std::to_string(bytes.size()));
    Bytes(":");
    Bytes(bytes);
  }
  void Juntar(int64_t v) { Juntar(std::to_string(v)); }
  std::string Hex() const { return fmt::format("{:016x}", h_); }

 private:
  void Bytes(std::string_view bytes) {
    // Read as unsigned char, so that a byte above 127 is not sign-extended and does not disturb
    // the high bits of the digest.
    for (unsigned char b : bytes) {
      h_ ^= b;
      h_ *= 0x100000001b3ULL;
    }
  }

  uint64_t h_ = 0xcbf29ce484222325ULL;
};

// One lesson of the timetable, with where it comes from.
struct AulaDoHorario {
  int disciplina;  // 1..NumDisciplinas
  int turma;       // the turma table index
  int ordem;       // the lesson's place in its turma, from 1
  Aula aula;
};

// Every lesson of every turma h takes, discipline by discipline, each turma's
// in catalogue order.
std::vector<AulaDoHorario> AulasDoHorario(const Catalogo& cat, const Horario& h) {
  std::vector<AulaDoHorario> r;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    // The timetable holds a choice within the discipline, which is turned here into an index of
    // the turma table. A turma's lessons lie together in Aulas: with PrimeiraAula 5, lesson k = 3
    // is Aulas[7].
    int t = cat.TurmaEscolhida(i, h.Escolha[i]);
    for (int k = 1; k <= cat.AulasDe(t); ++k) r.push_back({i, t, k, cat.Aulas[cat.Turmas[t].PrimeiraAula + k - 1]});
  }
  return r;
}

// The catalogue as the calendar uses it: its tables, how its names are
// shown, and the names that identify its lessons in the UIDs.
struct Nomes {
  const Catalogo& cat;
  NomesEm em;
  // The names horarios holds once the file is converted to Latin-1
  // (CatalogoDaCopiaLatin1), so that converting the catalogue changes no
  // UID; for a Latin-1 catalogue, its own.
  const Catalogo& identidade;
};

std::string Aviso(const Nomes& n, const AulaDoHorario& a, std::string_view razao) {
  return Linha(fmt::format("aviso: a aula {} de {} ({}) fica fora do calendário: {}", a.ordem,
                           NomeVisivel(n.cat.Disciplinas[a.disciplina].Nome.Vista(), n.em),
                           NomeVisivel(n.cat.Turmas[a.turma].Nome.Vista(), n.em), razao));
}


// The term and what else the options give, checked before the catalogue is read.
struct Periodo {
  Data inicio, fim;
  std::vector<Intervalo> itensSem;  // each item of every --sem, in the order given
  std::vector<Data> sem;            // their dates within the term, sorted, each once
  std::unique_ptr<Fuso> fuso;
  int64_t carimbo = 0;  // DTSTAMP, seconds since 1970
  icaltimetype ate;     // where the recurrences end: the last second of --fim in the zone, in UTC
};

// The options' values as *p, or the line saying which one is wrong.
std::optional<std::string> LerPeriodo(const OpcoesCalendario& o, Periodo* p) {
  std::optional<Data> inicio = LerData(o.inicio);
  if (!inicio) return DataInvalida("--inicio", o.inicio, o.codificacao);
  std::optional<Data> fim = LerData(o.fim);
  if (!fim) return DataInvalida("--fim", o.fim, o.codificacao);
  if (*fim < *inicio) return fmt::format("--fim ({}) é anterior a --inicio ({})", EscreverData(*fim), EscreverData(*inicio));
  p->inicio = *inicio;
  p->fim = *fim;
  for (const std::string& s : o.sem) {
    FalhaDatas falha;
    std::optional<std::vector<Intervalo>> itens = LerDatas(s, &falha);
    if (!itens) return SemInvalida(falha, o.codificacao);
    p->itensSem.insert(p->itensSem.end(), itens->begin(), itens->end());
  }
  p->sem = DatasEntre(p->itensSem, p->inicio, p->fim);
  p->fuso = Fuso::Carregar(o.fuso);
  if (!p->fuso) {
    return fmt::format(
        "fuso horário desconhecido '{}': dê um nome da base de dados tz, com maiúsculas e minúsculas como lá estão "
        "(Europe/Lisbon, Atlantic/Azores, America/Sao_Paulo, UTC)",
        TextoDigitado(o.fuso, o.codificacao));
  }
  p->carimbo = o.agora;
  if (o.sourceDateEpoch) {
    std::optional<int64_t> e = LerEpoca(*o.sourceDateEpoch);
    if (!e) {
      return fmt::format("SOURCE_DATE_EPOCH='{}' não é um número de segundos desde 1970-01-01 (de 0 a {})",
                         TextoDigitado(*o.sourceDateEpoch, o.codificacao), kUltimoSegundo);
    }
    p->carimbo = *e;
  }
  p->carimbo = std::clamp<int64_t>(p->carimbo, 0, kUltimoSegundo);
  p->ate = p->fuso->ParaUtc(FimDoDia(p->fim));
  return std::nullopt;
}

// "a data 2027-04-04 (domingo)" or "o intervalo 2027-04-01..2027-04-09".
std::string ItemSem(const Intervalo& i) {
  if (i.de == i.ate) return fmt::format("a data {} ({})", EscreverData(i.de), NomeDiaMinusculo(DiaDaSemana(i.de)));
  return fmt::format("o intervalo {}..{}", EscreverData(i.de), EscreverData(i.ate));
}

// A warning for each --sem item that leaves out nothing: one outside the
// term, or one on which no event of the calendar falls. `tirou` marks, from
// the term's first day, the dates that left out an occurrence.
std::string AvisosDeSem(const Periodo& p, const std::vector<bool>& tirou) {
  // How many marked dates come before each day of the term, so that each
  // item is judged at once however long it is.
  std::vector<int64_t> antes(tirou.size() + 1);
  for (std::size_t d = 0; d < tirou.size(); ++d) antes[d + 1] = antes[d] + (tirou[d] ? 1 : 0);
  std::string r;
  for (const Intervalo& i : p.itensSem) {
    const Data de = std::max(i.de, p.inicio), ate = std::min(i.ate, p.fim);
    if (ate < de) {
      r += Linha(fmt::format("aviso: {} de --sem fica fora do período ({} a {})", ItemSem(i), EscreverData(p.inicio),
                             EscreverData(p.fim)));
    } else if (antes[static_cast<std::size_t>((ate - p.inicio).count()) + 1] ==
               antes[static_cast<std::size_t>((de - p.inicio).count())]) {
      r += Linha(fmt::format("aviso: {} de --sem não tira nenhuma aula do calendário", ItemSem(i)));
    }
  }
  return r;
}

// What makes this timetable this timetable, for the UIDs: each discipline's
// name and the name of the turma it takes, and the term's first day.
Resumo Identidade(const Catalogo& nomes, const Horario& h, Data inicio) {
  Resumo r;
  r.Juntar("horarios-calendario 1");
  r.Juntar(EscreverData(inicio));
  for (int i = 1; i <= nomes.NumDisciplinas; ++i) {
    r.Juntar(nomes.Disciplinas[i].Nome.Vista());
    r.Juntar(nomes.Turmas[nomes.TurmaEscolhida(i, h.Escolha[i])].Nome.Vista());
  }
  return r;
}

// Where a lesson falls in the term: its first occurrence, the first end and
// the last, and the weeks --sem leaves out.
struct Ocorrencias {
  Momento comeco, termino, ultimoTermino;
  std::vector<Data> excluidas;
};

// Lesson `aula` placed in the term, or why it cannot be an event. The dates
// of --sem that leave out one of its occurrences are marked in *tirou (from
// the term's first day), also when they leave out all of them.
std::variant<Ocorrencias, std::string> Situar(const Aula& aula, const Periodo& p, std::vector<bool>* tirou) {
  if (aula.Dia < 1 || aula.Dia > 7) return fmt::format("o dia {} não está entre 1 (domingo) e 7 (sábado)", aula.Dia);
  if (aula.Inicio < 0) return fmt::format("começa antes da meia-noite do seu dia (início {} minutos)", aula.Inicio);
  if (aula.Fim < aula.Inicio) return std::string("acaba antes de começar (duração negativa)");
  // The first occurrence: the first day of the lesson's weekday on or after
  // --inicio, at its start (which may fall on a later day); then every week
  // whose start day is not after --fim.
  const Data base = PrimeiroDia(p.inicio, aula.Dia);
  Ocorrencias oc;
  oc.comeco = Somar(base, aula.Inicio);
  if (oc.comeco.data > p.fim) {
    return fmt::format("não tem nenhuma ocorrência de {} a {}", EscreverData(p.inicio), EscreverData(p.fim));
  }
  const int64_t semanas = (p.fim - oc.comeco.data).count() / 7 + 1;
  oc.termino = Somar(base, aula.Fim);
  oc.ultimoTermino = Somar(base + std::chrono::days(7 * (semanas - 1)), aula.Fim);
  if (oc.ultimoTermino.Ano() > kUltimoAno) return fmt::format("acaba depois do ano {}", kUltimoAno);
  for (auto d = std::lower_bound(p.sem.begin(), p.sem.end(), oc.comeco.data); d != p.sem.end(); ++d) {
    if ((*d - oc.comeco.data).count() % 7 != 0) continue;
    oc.excluidas.push_back(*d);
    (*tirou)[static_cast<std::size_t>((*d - p.inicio).count())] = true;
  }
  if (static_cast<int64_t>(oc.excluidas.size()) == semanas) return std::string("todas as suas ocorrências caem em datas de --sem");
  return oc;
}

// Lesson j's UID: the timetable's identity and the lesson's own (its
// discipline, turma, day and times), with a count that tells apart identical
// lessons; never one of `dados`, to which it is added.
std::string Uid(const Resumo& identidade, const Catalogo& nomes, const std::vector<AulaDoHorario>& aulas,
                std::size_t j, std::set<std::string>& dados) {
  const AulaDoHorario& a = aulas[j];
  Resumo resumo = identidade;
  resumo.Juntar(nomes.Disciplinas[a.disciplina].Nome.Vista());
  resumo.Juntar(nomes.Turmas[a.turma].Nome.Vista());
  resumo.Juntar(a.aula.Dia);
  resumo.Juntar(a.aula.Inicio);
  resumo.Juntar(a.aula.Fim);
  int64_t repeticao = 1;
  for (std::size_t k = 0; k < j; ++k) {
    const Aula& b = aulas[k].aula;
    if (aulas[k].disciplina == a.disciplina && b.Dia == a.aula.Dia && b.Inicio == a.aula.Inicio && b.Fim == a.aula.Fim) {
      ++repeticao;
    }
  }
  resumo.Juntar(repeticao);
  std::string uid = resumo.Hex() + "@horarios-calendario";
  // Two lessons with one digest would be one event to a calendar: should it
  // ever happen, the later one takes a digest of its own, the same every run.
  for (int64_t n = 2; dados.count(uid) != 0; ++n) {
    Resumo outro = resumo;
    outro.Juntar(n);
    uid = outro.Hex() + "@horarios-calendario";
  }
  dados.insert(uid);
  return uid;
}

// What every event of the calendar shares.
struct Comum {
  const Periodo& periodo;
  std::string descricao;  // "Horário K (Índice: N)"
  icaltimetype dtstamp;
};

Componente Evento(const Nomes& n, const AulaDoHorario& a, const Ocorrencias& oc, const std::string& uid,
                  const Comum& c) {
  const Fuso& fuso = *c.periodo.fuso;
  // No blank before the turma when the discipline's name is empty: readers
  // disagree on a value's leading blanks (libical drops them).
  std::string sumario = NomeEmDocumento(n.cat.Disciplinas[a.disciplina].Nome.Vista(), n.em);
  if (!sumario.empty()) sumario += ' ';
  sumario += fmt::format("({})", NomeEmDocumento(n.cat.Turmas[a.turma].Nome.Vista(), n.em));

  Componente ev(icalcomponent_new(ICAL_VEVENT_COMPONENT));
  icalcomponent_add_property(ev.get(), icalproperty_new_uid(uid.c_str()));
  icalcomponent_add_property(ev.get(), icalproperty_new_dtstamp(c.dtstamp));
  icalcomponent_add_property(ev.get(), NoFuso(icalproperty_new_dtstart(Local(oc.comeco)), fuso));
  // A lesson of no length is an event with no end (it ends as it starts).
  if (a.aula.Fim > a.aula.Inicio) {
    icalcomponent_add_property(ev.get(), NoFuso(icalproperty_new_dtend(Local(oc.termino)), fuso));
  }
  struct icalrecurrencetype regra;
  icalrecurrencetype_clear(&regra);
  regra.freq = ICAL_WEEKLY_RECURRENCE;
  regra.until = c.periodo.ate;
  icalcomponent_add_property(ev.get(), icalproperty_new_rrule(regra));
  for (Data d : oc.excluidas) {
    icalcomponent_add_property(ev.get(), NoFuso(icalproperty_new_exdate(Local({d, oc.comeco.minutos})), fuso));
  }
  icalcomponent_add_property(ev.get(), icalproperty_new_summary(sumario.c_str()));
  icalcomponent_add_property(ev.get(), icalproperty_new_description(c.descricao.c_str()));
  return ev;
}

// The calendar around the events, with the zone over the whole term and up
// to `cobertoAte` (UTC), into *ics. Nothing, or what libical could not write.
std::optional<std::string_view> Montar(const Periodo& p, icaltimetype cobertoAte, std::vector<Componente>& eventos,
                                       std::string* ics) {
  Componente calendario(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendario.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendario.get(),
                             icalproperty_new_prodid("-//horarios//horarios-calendario " HORARIOS_VERSAO "//PT"));
  icalcomponent_add_property(calendario.get(), icalproperty_new_calscale("GREGORIAN"));
  icalcomponent* vtz = p.fuso->VTimezone(p.fuso->ParaUtc(Local({p.inicio, 0})), cobertoAte);
  if (vtz == nullptr) return "o libical não conseguiu escrever o fuso horário";
  icalcomponent_add_component(calendario.get(), vtz);
  for (Componente& ev : eventos) icalcomponent_add_component(calendario.get(), ev.release());
  char* texto = icalcomponent_as_ical_string_r(calendario.get());
  if (texto == nullptr) return "o libical não conseguiu escrever o calendário";
  *ics = texto;
  icalmemory_free_buffer(texto);
  return std::nullopt;
}

}  // namespace

Resultado GerarCalendario(std::string_view bytes, const OpcoesCalendario& o) {
  // The values of the options first: they need no catalogue.
  Periodo p;
  if (std::optional<std::string> erro = LerPeriodo(o, &p)) return Falha(*erro);

  // The catalogue and its timetables, as horarios has them.
  const std::string nome = TextoDigitado(o.catalogo, o.codificacao);
  CatalogoEscolhido escolhido;
  auto lista = std::make_unique<ListaHorarios>();
  if (std::optional<Resultado> f = EscolherHorarios(bytes, o.preferencias, {kPrograma, o.catalogo, o.codificacao},
                                                    o.horario, &escolhido, lista.get())) {
    return std::move(*f);
  }
  const Catalogo& cat = escolhido.Cat();
  if (o.horario < 1 || o.horario > lista->NumHorarios) {
    Resultado f = Falha(fmt::format("{}: {}", nome, HorarioInexistente(o.horario, lista->NumHorarios)));
    f.mensagens.insert(0, escolhido.mensagens);  // what the rules took out says why
    return f;
  }
  const Horario& h = lista->Horarios[static_cast<std::size_t>(o.horario)];
  const std::unique_ptr<Catalogo> copia = CopiaLatin1(bytes, escolhido);
  const Nomes nomes{cat, escolhido.nomes, copia ? *copia : cat};

  Resultado r;
  r.mensagens = escolhido.mensagens;
  const Resumo identidade = Identidade(nomes.identidade, h, p.inicio);
  const Comum comum{p, fmt::format("Horário {} (Índice: {})", o.horario, h.Indice),
                    icaltime_from_timet_with_zone(static_cast<time_t>(p.carimbo), 0, icaltimezone_get_utc_timezone())};
  icaltimetype cobertoAte = p.ate;  // the VTIMEZONE covers every event's last end too
  std::vector<Componente> eventos;
  std::set<std::string> uids;
  std::vector<bool> tirou(static_cast<std::size_t>((p.fim - p.inicio).count()) + 1);
  const std::vector<AulaDoHorario> aulas = AulasDoHorario(cat, h);
  for (std::size_t j = 0; j < aulas.size(); ++j) {
    std::variant<Ocorrencias, std::string> situada = Situar(aulas[j].aula, p, &tirou);
    if (const std::string* razao = std::get_if<std::string>(&situada)) {
      r.mensagens += Aviso(nomes, aulas[j], *razao);
      continue;
    }
    const Ocorrencias& oc = std::get<Ocorrencias>(situada);
    icaltimetype ultimoUtc = p.fuso->ParaUtc(Local(oc.ultimoTermino));
    if (icaltime_compare(ultimoUtc, cobertoAte) > 0) cobertoAte = ultimoUtc;
    eventos.push_back(Evento(nomes, aulas[j], oc, Uid(identidade, nomes.identidade, aulas, j, uids), comum));
  }
  r.mensagens += AvisosDeSem(p, tirou);
  if (eventos.empty()) r.mensagens += Linha("aviso: o calendário não tem nenhum evento");
  std::string ics;
  if (std::optional<std::string_view> erro = Montar(p, cobertoAte, eventos, &ics)) return Falha(*erro);
  r.saida = std::move(ics);
  return r;
}

}  // namespace horarios::ferramentas::calendario
