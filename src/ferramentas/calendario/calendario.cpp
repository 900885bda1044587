#include "ferramentas/calendario/calendario.h"

#include <getopt.h>
#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>

#include "ferramentas/calendario/datas.h"
#include "ferramentas/calendario/fuso.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::calendario {

namespace {

// The latest SOURCE_DATE_EPOCH: the last second of kUltimoAno, in UTC.
constexpr int64_t kUltimoSegundo =
    (Data(std::chrono::year(kUltimoAno + 1) / 1 / 1) - Data(std::chrono::year(1970) / 1 / 1)).count() * 86400 - 1;

struct LibertaComponente {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Componente = std::unique_ptr<icalcomponent, LibertaComponente>;

std::string Linha(std::string_view texto) {
  std::string r(kPrograma);
  r.append(": ").append(texto).append("\n");
  return r;
}

ResultadoCalendario Falha(std::string_view texto) {
  ResultadoCalendario r;
  r.estado = kEstadoEntrada;
  r.mensagens = Linha(texto);
  return r;
}

std::string DataInvalida(std::string_view opcao, std::string_view texto, Codificacao cod) {
  std::string m(opcao);
  m.append(": '").append(TextoDigitado(texto, cod)).append("' não é uma data válida (AAAA-MM-DD, anos de ");
  m.append(std::to_string(kPrimeiroAno)).append(" a ").append(std::to_string(kUltimoAno)).append(")");
  return m;
}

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

// SOURCE_DATE_EPOCH: decimal seconds since 1970, up to kUltimoSegundo.
std::optional<int64_t> LerEpoca(std::string_view s) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > kUltimoSegundo) return std::nullopt;
  return v;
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
  std::string Hex() const {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
  }

 private:
  void Bytes(std::string_view bytes) {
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
    int t = cat.TurmaEscolhida(i, h.Escolha[i]);
    for (int k = 1; k <= cat.AulasDe(t); ++k) r.push_back({i, t, k, cat.Aulas[cat.Turmas[t].PrimeiraAula + k - 1]});
  }
  return r;
}

std::string DescreverAula(const Catalogo& cat, const AulaDoHorario& a) {
  std::string m = "a aula ";
  m.append(std::to_string(a.ordem)).append(" de ");
  m.append(NomeVisivel(cat.Disciplinas[a.disciplina].Nome.Vista()));
  m.append(" (").append(NomeVisivel(cat.Turmas[a.turma].Nome.Vista())).append(")");
  return m;
}

std::string Aviso(const Catalogo& cat, const AulaDoHorario& a, std::string_view razao) {
  std::string m = "aviso: ";
  m.append(DescreverAula(cat, a)).append(" fica fora do calendário: ").append(razao);
  return Linha(m);
}

}  // namespace

ResultadoCalendario GerarCalendario(std::string_view bytes, const OpcoesCalendario& o) {
  // The values of the options first: they need no catalogue.
  std::optional<Data> inicio = LerData(o.inicio);
  if (!inicio) return Falha(DataInvalida("--inicio", o.inicio, o.codificacao));
  std::optional<Data> fim = LerData(o.fim);
  if (!fim) return Falha(DataInvalida("--fim", o.fim, o.codificacao));
  if (*fim < *inicio) {
    std::string m = "--fim (";
    m.append(EscreverData(*fim)).append(") é anterior a --inicio (").append(EscreverData(*inicio)).append(")");
    return Falha(m);
  }
  std::set<Data> sem;
  for (const std::string& s : o.sem) {
    std::string errada;
    std::optional<std::vector<Data>> datas = LerDatas(s, &errada);
    if (!datas) return Falha(DataInvalida("--sem", errada, o.codificacao));
    sem.insert(datas->begin(), datas->end());
  }
  std::unique_ptr<Fuso> fuso = Fuso::Carregar(o.fuso);
  if (!fuso) {
    std::string m = "fuso horário desconhecido '";
    m.append(TextoDigitado(o.fuso, o.codificacao));
    m.append("': dê um nome da base de dados tz, com maiúsculas e minúsculas como lá estão (Europe/Lisbon, "
             "Atlantic/Azores, America/Sao_Paulo, UTC)");
    return Falha(m);
  }
  int64_t carimbo = o.agora;
  if (o.sourceDateEpoch) {
    std::optional<int64_t> e = LerEpoca(*o.sourceDateEpoch);
    if (!e) {
      std::string m = "SOURCE_DATE_EPOCH='";
      m.append(TextoDigitado(*o.sourceDateEpoch, o.codificacao));
      m.append("' não é um número de segundos desde 1970-01-01 (de 0 a ").append(std::to_string(kUltimoSegundo));
      m.append(")");
      return Falha(m);
    }
    carimbo = *e;
  }
  carimbo = std::clamp<int64_t>(carimbo, 0, kUltimoSegundo);
  // The recurrences end with the last second of --fim in the zone.
  icaltimetype ate = fuso->ParaUtc(FimDoDia(*fim));

  // The catalogue and its timetables, as horarios has them.
  auto cat = std::make_unique<Catalogo>();
  if (std::optional<Parada> p = LerCatalogoSilencioso(bytes, *cat)) {
    ResultadoCalendario r;
    r.estado = kEstadoEntrada;
    r.mensagens = ExplicarParada(kPrograma, TextoDigitado(o.catalogo, o.codificacao), *p);
    return r;
  }
  auto lista = std::make_unique<ListaHorarios>();
  if (std::optional<Parada> p = ProcurarSilencioso(*cat, *lista)) {
    ResultadoCalendario r;
    r.estado = kEstadoEntrada;
    r.mensagens = ExplicarParada(kPrograma, TextoDigitado(o.catalogo, o.codificacao), *p);
    return r;
  }
  if (o.horario < 1 || o.horario > lista->NumHorarios) {
    std::string m = TextoDigitado(o.catalogo, o.codificacao);
    m.append(": ").append(HorarioInexistente(o.horario, lista->NumHorarios));
    return Falha(m);
  }
  const Horario& h = lista->Horarios[static_cast<std::size_t>(o.horario)];

  ResultadoCalendario r;
  for (Data d : sem) {
    if (d < *inicio || d > *fim) {
      std::string m = "aviso: a data ";
      m.append(EscreverData(d)).append(" de --sem fica fora do período (").append(EscreverData(*inicio));
      m.append(" a ").append(EscreverData(*fim)).append(")");
      r.mensagens += Linha(m);
    }
  }

  // What makes this timetable this timetable, for the UIDs: each discipline's
  // name and the name of the turma it takes, and the term's first day.
  Resumo identidade;
  identidade.Juntar("horarios-calendario 1");
  identidade.Juntar(EscreverData(*inicio));
  for (int i = 1; i <= cat->NumDisciplinas; ++i) {
    identidade.Juntar(cat->Disciplinas[i].Nome.Vista());
    identidade.Juntar(cat->Turmas[cat->TurmaEscolhida(i, h.Escolha[i])].Nome.Vista());
  }

  std::string descricao = "Horário ";
  descricao.append(std::to_string(o.horario)).append(" (Índice: ").append(std::to_string(h.Indice)).append(")");
  icaltimetype dtstamp = icaltime_from_timet_with_zone(static_cast<time_t>(carimbo), 0, icaltimezone_get_utc_timezone());
  icaltimetype cobertoAte = ate;  // the VTIMEZONE covers every event's last end too

  std::vector<Componente> eventos;
  std::set<std::string> uids;
  std::vector<AulaDoHorario> aulas = AulasDoHorario(*cat, h);
  for (std::size_t j = 0; j < aulas.size(); ++j) {
    const AulaDoHorario& a = aulas[j];
    const Aula& aula = a.aula;
    if (aula.Dia < 1 || aula.Dia > 7) {
      std::string m = "o dia ";
      m.append(std::to_string(aula.Dia)).append(" não está entre 1 (domingo) e 7 (sábado)");
      r.mensagens += Aviso(*cat, a, m);
      continue;
    }
    if (aula.Inicio < 0) {
      std::string m = "começa antes da meia-noite do seu dia (início ";
      m.append(std::to_string(aula.Inicio)).append(" minutos)");
      r.mensagens += Aviso(*cat, a, m);
      continue;
    }
    if (aula.Fim < aula.Inicio) {
      r.mensagens += Aviso(*cat, a, "acaba antes de começar (duração negativa)");
      continue;
    }
    // The first occurrence: the first day of the lesson's weekday on or after
    // --inicio, at its start (which may fall on a later day); then every week
    // whose start day is not after --fim.
    Data base = PrimeiroDia(*inicio, aula.Dia);
    Momento comeco = Somar(base, aula.Inicio);
    if (comeco.data > *fim) {
      std::string m = "não tem nenhuma ocorrência de ";
      m.append(EscreverData(*inicio)).append(" a ").append(EscreverData(*fim));
      r.mensagens += Aviso(*cat, a, m);
      continue;
    }
    int64_t semanas = (*fim - comeco.data).count() / 7 + 1;
    std::vector<Data> excluidas;
    for (Data d : sem) {
      if (d >= comeco.data && d <= *fim && (d - comeco.data).count() % 7 == 0) excluidas.push_back(d);
    }
    if (static_cast<int64_t>(excluidas.size()) == semanas) {
      r.mensagens += Aviso(*cat, a, "todas as suas ocorrências caem em datas de --sem");
      continue;
    }
    Momento termino = Somar(base, aula.Fim);
    Momento ultimoTermino = Somar(base + std::chrono::days(7 * (semanas - 1)), aula.Fim);
    if (ultimoTermino.Ano() > kUltimoAno) {
      std::string m = "acaba depois do ano ";
      m.append(std::to_string(kUltimoAno));
      r.mensagens += Aviso(*cat, a, m);
      continue;
    }
    icaltimetype ultimoUtc = fuso->ParaUtc(Local(ultimoTermino));
    if (icaltime_compare(ultimoUtc, cobertoAte) > 0) cobertoAte = ultimoUtc;

    // The UID: the timetable's identity and the lesson's own (its discipline,
    // turma, day and times), with a count that tells apart identical lessons.
    Resumo resumo = identidade;
    std::string_view disciplina = cat->Disciplinas[a.disciplina].Nome.Vista();
    std::string_view turma = cat->Turmas[a.turma].Nome.Vista();
    resumo.Juntar(disciplina);
    resumo.Juntar(turma);
    resumo.Juntar(aula.Dia);
    resumo.Juntar(aula.Inicio);
    resumo.Juntar(aula.Fim);
    int64_t repeticao = 1;
    for (std::size_t k = 0; k < j; ++k) {
      const AulaDoHorario& b = aulas[k];
      if (b.disciplina == a.disciplina && b.aula.Dia == aula.Dia && b.aula.Inicio == aula.Inicio &&
          b.aula.Fim == aula.Fim)
        ++repeticao;
    }
    resumo.Juntar(repeticao);
    std::string uid = resumo.Hex() + "@horarios-calendario";
    // Two lessons with one digest would be one event to a calendar: should it
    // ever happen, the later one takes a digest of its own, the same every run.
    for (int64_t n = 2; uids.count(uid) != 0; ++n) {
      Resumo outro = resumo;
      outro.Juntar(n);
      uid = outro.Hex() + "@horarios-calendario";
    }
    uids.insert(uid);

    // No blank before the turma when the discipline's name is empty: readers
    // disagree on a value's leading blanks (libical drops them).
    std::string sumario = NomeEmDocumento(disciplina);
    if (!sumario.empty()) sumario += ' ';
    sumario.append("(").append(NomeEmDocumento(turma)).append(")");

    Componente ev(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent_add_property(ev.get(), icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(ev.get(), icalproperty_new_dtstamp(dtstamp));
    icalcomponent_add_property(ev.get(), NoFuso(icalproperty_new_dtstart(Local(comeco)), *fuso));
    // A lesson of no length is an event with no end (it ends as it starts).
    if (aula.Fim > aula.Inicio) {
      icalcomponent_add_property(ev.get(), NoFuso(icalproperty_new_dtend(Local(termino)), *fuso));
    }
    struct icalrecurrencetype regra;
    icalrecurrencetype_clear(&regra);
    regra.freq = ICAL_WEEKLY_RECURRENCE;
    regra.until = ate;
    icalcomponent_add_property(ev.get(), icalproperty_new_rrule(regra));
    for (Data d : excluidas) {
      icalcomponent_add_property(ev.get(), NoFuso(icalproperty_new_exdate(Local({d, comeco.minutos})), *fuso));
    }
    icalcomponent_add_property(ev.get(), icalproperty_new_summary(sumario.c_str()));
    icalcomponent_add_property(ev.get(), icalproperty_new_description(descricao.c_str()));
    eventos.push_back(std::move(ev));
  }

  Componente calendario(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendario.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendario.get(), icalproperty_new_prodid("-//horarios//horarios-calendario " HORARIOS_VERSAO "//PT"));
  icalcomponent_add_property(calendario.get(), icalproperty_new_calscale("GREGORIAN"));
  icalcomponent* vtz = fuso->VTimezone(fuso->ParaUtc(Local({*inicio, 0})), cobertoAte);
  if (vtz == nullptr) return Falha("o libical não conseguiu escrever o fuso horário");
  icalcomponent_add_component(calendario.get(), vtz);
  for (Componente& ev : eventos) icalcomponent_add_component(calendario.get(), ev.release());
  r.eventos = static_cast<int>(eventos.size());
  if (r.eventos == 0) r.mensagens += Linha("aviso: o calendário não tem nenhum evento");

  char* texto = icalcomponent_as_ical_string_r(calendario.get());
  if (texto == nullptr) return Falha("o libical não conseguiu escrever o calendário");
  r.ics = texto;
  icalmemory_free_buffer(texto);
  return r;
}

std::string Ajuda() {
  return "Uso: horarios-calendario [opções] CATALOGO --inicio AAAA-MM-DD --fim AAAA-MM-DD\n"
         "Escreve um ficheiro iCalendar (.ics) com as aulas do Horário K do catálogo,\n"
         "o mesmo horário, com o mesmo número, que o relatório do horarios dá: um\n"
         "evento semanal por aula, da primeira ocorrência a partir de --inicio até ao\n"
         "fim de --fim, para importar num calendário. CATALOGO '-' é a entrada padrão.\n"
         "\n"
         "Opções:\n"
         "      --inicio=DATA     o primeiro dia do período (AAAA-MM-DD, anos de 1900 a\n"
         "                        2500); obrigatória\n"
         "      --fim=DATA        o último dia do período (AAAA-MM-DD); obrigatória\n"
         "      --horario=K       o Horário K do relatório (por omissão, 1)\n"
         "      --sem=DATA[,DATA...]  dias sem aulas (feriados, férias); pode repetir-se\n"
         "      --fuso=ZONA       o fuso horário das aulas, um nome da base de dados tz\n"
         "                        (por omissão, Europe/Lisbon)\n"
         "  -o, --saida=FICHEIRO  escreve o calendário em FICHEIRO (substituído só depois\n"
         "                        de escrito por inteiro); '-' é a saída padrão\n"
         "  -h, --help            mostra esta ajuda e termina\n"
         "  -V, --version         mostra a versão e termina\n"
         "\n"
         "Com SOURCE_DATE_EPOCH definida, o DTSTAMP dos eventos é esse instante e o\n"
         "ficheiro sai igual, byte a byte, em cada execução.\n"
         "\n"
         "Estado de saída: 0 calendário escrito (as aulas que não cabem num calendário\n"
         "ficam de fora, com um aviso cada); 2 catálogo em que o horarios para, data ou\n"
         "fuso inválido, ou Horário K que não existe; 3 erro de uso, ou ficheiro que não\n"
         "se pode ler ou escrever.\n";
}

LinhaDeComando LerLinhaDeComando(int argc, char** argv, Codificacao cod) {
  enum { kInicio = 1000, kFim, kHorario, kSem, kFuso };
  static const option kOpcoes[] = {
      {"inicio", required_argument, nullptr, kInicio},
      {"fim", required_argument, nullptr, kFim},
      {"horario", required_argument, nullptr, kHorario},
      {"sem", required_argument, nullptr, kSem},
      {"fuso", required_argument, nullptr, kFuso},
      {"saida", required_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  LinhaDeComando l;
  l.opcoes.codificacao = cod;
  auto mostrar = [cod](std::string_view texto) { return TextoDigitado(texto, cod); };
  auto uso = [&l](std::string_view mensagem) {
    l.estado = kEstadoUso;
    l.erro = ErroDeUso(kPrograma, mensagem);
    return l;
  };
  bool temInicio = false, temFim = false;
  optind = 0;  // a fresh scan each call (glibc), so tests can call it again
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, ":o:hV", kOpcoes, nullptr);
    if (c == -1) break;
    switch (c) {
      case kInicio:
        l.opcoes.inicio = optarg;
        temInicio = true;
        break;
      case kFim:
        l.opcoes.fim = optarg;
        temFim = true;
        break;
      case kHorario: {
        std::optional<int64_t> k = LerNumeroOpcao(optarg, 1, INT32_MAX);
        if (!k) return uso(HorarioInvalido(optarg, cod));
        l.opcoes.horario = *k;
        break;
      }
      case kSem:
        l.opcoes.sem.emplace_back(optarg);
        break;
      case kFuso:
        l.opcoes.fuso = optarg;
        break;
      case 'o':
        l.destino = optarg;
        if (l.destino.empty()) return uso("o nome do ficheiro de -o está vazio");
        break;
      case 'h':
        l.estado = kEstadoOk;
        l.saida = Ajuda();
        return l;
      case 'V':
        l.estado = kEstadoOk;
        l.saida = LinhaVersao(kPrograma);
        return l;
      default:
        return uso(OpcaoRecusada(c, kOpcoes, argv, cod));
    }
  }
  if (optind >= argc) return uso("falta o catálogo");
  if (argc - optind > 1) {
    std::string m = "só se lê um catálogo; argumento a mais: '";
    m.append(mostrar(argv[optind + 1])).append("'");
    return uso(m);
  }
  l.opcoes.catalogo = argv[optind];
  if (!temInicio) return uso("falta --inicio AAAA-MM-DD (o primeiro dia do período)");
  if (!temFim) return uso("falta --fim AAAA-MM-DD (o último dia do período)");
  return l;
}

}  // namespace horarios::ferramentas::calendario
