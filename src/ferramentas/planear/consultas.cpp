#include "ferramentas/planear/consultas.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "ferramentas/calendario/calendario.h"
#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/achados.h"
#include "ferramentas/explicar/escrita.h"
#include "ferramentas/filtrar/filtrar.h"
#include "ferramentas/filtrar/reescrita.h"
#include "ferramentas/planear/classificacao.h"
#include "ferramentas/planear/correspondencia.h"
#include "ferramentas/planear/json.h"

namespace horarios::ferramentas::planear {

namespace {

// What the counts may take, as in horarios-explicar.
constexpr auto kPrazoContagens = std::chrono::milliseconds(500);

Resposta Erro(int estado, std::string_view mensagem) {
  Resposta r;
  r.estado = estado;
  r.corpo = JsonDeErro(mensagem);
  return r;
}

// The request's body as a JSON object, or the 400 answer.
std::optional<Json> LerPedido(std::string_view corpo, Resposta* falha) {
  std::string erro;
  std::optional<Json> j = LerJson(corpo, &erro);
  if (j && !j->is_object()) {
    erro = "o corpo do pedido tem de ser um objeto JSON";
    j.reset();
  }
  if (!j) *falha = Erro(400, erro);
  return j;
}

// Member `nome` as a string ("" when absent), or the 400 answer.
std::optional<std::string> MembroTexto(const Json& pedido, const char* nome, Resposta* falha) {
  auto i = pedido.find(nome);
  if (i == pedido.end()) return std::string();
  if (!i->is_string()) {
    *falha = Erro(400, fmt::format("\"{}\" tem de ser um texto", nome));
    return std::nullopt;
  }
  return i->get<std::string>();
}

// Member `nome` as a whole number in [minimo, maximo] (`omissao` when
// absent), or the 400 answer.
std::optional<int64_t> MembroNumero(const Json& pedido, const char* nome, int64_t minimo, int64_t maximo,
                                    std::optional<int64_t> omissao, Resposta* falha) {
  auto i = pedido.find(nome);
  if (i == pedido.end() && omissao) return omissao;
  if (i != pedido.end() && i->is_number_integer()) {
    const int64_t v = i->is_number_unsigned() && i->get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : i->get<int64_t>();
    if (v >= minimo && v <= maximo) return v;
  }
  *falha = Erro(400, fmt::format("\"{}\" tem de ser um número inteiro de {} a {}", nome, minimo, maximo));
  return std::nullopt;
}

// A companion's message lines for the page, each without the program's name.
std::vector<std::string> LinhasDoPrograma(std::string_view mensagens, std::string_view programa) {
  const std::string prefixo = fmt::format("{}: ", programa);
  std::vector<std::string> r;
  while (!mensagens.empty()) {
    std::size_t fim = mensagens.find('\n');
    std::string_view linha = mensagens.substr(0, fim);
    mensagens.remove_prefix(fim == std::string_view::npos ? mensagens.size() : fim + 1);
    if (linha.substr(0, prefixo.size()) == prefixo) linha.remove_prefix(prefixo.size());
    r.emplace_back(linha);
  }
  return r;
}

// The same lines as one text, a line end between them.
std::string MensagensDoPrograma(std::string_view mensagens, std::string_view programa) {
  Texto t;
  for (const std::string& linha : LinhasDoPrograma(mensagens, programa)) {
    if (!t.Vazio()) t << "\n";
    t << linha;
  }
  return t.Tirar();
}

std::string MensagensDasRegras(const Resultado& r) { return MensagensDoPrograma(r.mensagens, kProgramaFiltrar); }

// The catalogue as the hard rules of `regras` leave it.
struct Filtrado {
  Resultado filtrar;
  std::vector<LinhaPreferir> preferencias;
};

Filtrado AplicarRegras(const Base& base, std::string_view regras, bool forcar) {
  Filtrado f;
  RegrasSeparadas separadas = SepararPreferencias(regras);
  f.preferencias = std::move(separadas.preferencias);
  PedidoFiltrar pedido;
  pedido.forcar = forcar;
  pedido.nomeCatalogo = base.nomeCatalogo;
  pedido.cod = Codificacao::Utf8;  // the rules file is UTF-8
  LerFicheiroRegras(separadas.duras, base.nomeRegras, pedido.cod, &pedido.regras, &pedido.errosRegras);
  f.filtrar = Filtrar(base.bytes, pedido);
  return f;
}

Json TurmasJson(const Catalogo& cat, const Correspondencia& corr, const Horario& h) {
  Json turmas = Json::array();
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const int t = cat.TurmaEscolhida(i, h.Escolha[i]);
    Json turma;
    turma["disciplina"] = NomeJson(cat.Disciplinas[i].Nome.Vista());
    turma["turma"] = NomeJson(cat.Turmas[t].Nome.Vista());
    turma["numero"] = corr.numero[t];
    turma["vagas"] = cat.Turmas[t].Vagas;
    turmas.push_back(std::move(turma));
  }
  return turmas;
}

// No timetable: horarios-explicar's object for the filtered catalogue, as it
// writes it, inside the answer.
std::string SemHorarios(const Catalogo& cat, explicar::Prazo& prazo) {
  auto vazia = std::make_unique<ListaHorarios>();
  const explicar::Achados achados = explicar::Apurar(cat, *vazia, 0, prazo);
  std::string explicacao = explicar::JsonDosAchados(cat, achados, false);
  while (!explicacao.empty() && explicacao.back() == '\n') explicacao.pop_back();
  return fmt::format("{{\"horarios\": [], \"considerados\": 0, \"explicacao\": {}}}", explicacao);
}

std::string ComHorarios(const Catalogo& cat, const Correspondencia& corr, const Classificacao& c) {
  Json j;
  j["horarios"] = Json::array();
  int64_t posicao = 0;
  for (const HorarioClassificado& h : c.horarios) {
    Json item;
    item["posicao"] = ++posicao;
    item["indice"] = h.horario.Indice;
    item["criterios"] = Json::object();
    for (const auto& [chave, valor] : h.criterios) item["criterios"][chave] = valor;
    item["turmas"] = TurmasJson(cat, corr, h.horario);
    j["horarios"].push_back(std::move(item));
  }
  if (c.considerados.exata) {
    j["considerados"] = c.considerados.valor;
  } else {
    j["considerados"] = nullptr;
    j["considerados_pelo_menos"] = c.considerados.valor;
  }
  return CorpoJson(j);
}

// The filtered catalogue read back, or the answer that says why not.
std::unique_ptr<Catalogo> LerFiltrado(const Filtrado& f, Resposta* falha) {
  auto cat = std::make_unique<Catalogo>();
  if (f.filtrar.estado == kEstadoEntrada || !f.filtrar.saida) {
    *falha = Erro(422, MensagensDasRegras(f.filtrar));
    return nullptr;
  }
  if (std::optional<Parada> p = LerCatalogoSilencioso(*f.filtrar.saida, *cat)) {
    // Only a catalogue horarios reads to the end is filtered.
    *falha = Erro(500, "o catálogo filtrado não se lê de novo");
    return nullptr;
  }
  return cat;
}

// The catalogue `bytes` with only the turmas of timetable `h`: its one
// timetable is `h` (ranked, so of positive index), whose calendar
// horarios-calendario makes as it makes any timetable's.
std::string SoUmHorario(const std::string& bytes, const Horario& h) {
  CatalogoReescrito lido;
  if (LerParaReescrever(bytes, &lido)) return bytes;  // never: it was read before
  const Catalogo& cat = *lido.cat;
  Selecao s;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    for (int c = 1; c <= cat.TurmasDe(i); ++c) {
      if (c != h.Escolha[i]) s.retiradas.Por(cat.TurmaEscolhida(i, c));
    }
  }
  return EscreverCatalogo(lido, s);
}

// The events' DESCRIPTION, "Horário 1 (Índice: N)" in the calendar of a
// catalogue of one timetable, given that timetable's place K in the ranking,
// as horarios-calendario names timetable K. The line stays short of the
// 75 bytes at which iCalendar folds it.
void NumerarDescricoes(std::string* ics, int64_t k) {
  static constexpr std::string_view kUm = "\r\nDESCRIPTION:Horário 1 (Índice: ";
  const std::string outro = fmt::format("\r\nDESCRIPTION:Horário {} (Índice: ", k);
  for (std::size_t i = ics->find(kUm); i != std::string::npos; i = ics->find(kUm, i + outro.size())) {
    ics->replace(i, kUm.size(), outro);
  }
}

Resposta Parou(const Base& base, const Parada& parada) {
  std::string m = ExplicarParada(kPrograma, base.nomeCatalogo, parada);
  while (!m.empty() && m.back() == '\n') m.pop_back();
  return Erro(422, m);
}

// What POST /api/calendario asks for.
struct PedidoCalendario {
  std::string regras;
  int64_t horario = 1;
  calendario::OpcoesCalendario opcoes;  // the term, the days without lessons and the zone
};

// The body's members, or the 400 answer (of the last member that is wrong).
std::optional<PedidoCalendario> LerPedidoCalendario(std::string_view corpo, Resposta* falha) {
  std::optional<Json> pedido = LerPedido(corpo, falha);
  if (!pedido) return std::nullopt;
  std::optional<std::string> regras = MembroTexto(*pedido, "regras", falha);
  std::optional<int64_t> k = MembroNumero(*pedido, "horario", 1, kMaxPrimeiros, 1, falha);
  std::optional<std::string> inicio = MembroTexto(*pedido, "inicio", falha);
  std::optional<std::string> fim = MembroTexto(*pedido, "fim", falha);
  std::optional<std::string> fuso = MembroTexto(*pedido, "fuso", falha);
  if (!regras || !k || !inicio || !fim || !fuso) return std::nullopt;
  PedidoCalendario p{*regras, *k, {}};
  if (auto sem = pedido->find("sem"); sem != pedido->end()) {
    const bool lista = sem->is_array() && std::all_of(sem->begin(), sem->end(), [](const Json& d) { return d.is_string(); });
    if (!lista) {
      *falha = Erro(400, "\"sem\" tem de ser uma lista de datas");
      return std::nullopt;
    }
    for (const Json& d : *sem) {
      if (!d.get_ref<const std::string&>().empty()) p.opcoes.sem.push_back(d.get<std::string>());
    }
  }
  p.opcoes.inicio = *inicio;
  p.opcoes.fim = *fim;
  if (!fuso->empty()) p.opcoes.fuso = *fuso;
  return p;
}

// The catalogue whose timetable o->horario is timetable k by the rules of
// `f` (`cat`, its catalogue, read). Without preferences, that is horarios's
// K-th on the filtered catalogue, which horarios-calendario finds itself;
// with them, the ranking's K-th, the only timetable of a catalogue of its
// turmas. Nothing, with the answer, when there is no such timetable.
std::optional<std::string> CatalogoDoHorario(const Base& base, const Filtrado& f, const Catalogo& cat, int64_t k,
                                             calendario::OpcoesCalendario* o, Resposta* falha) {
  o->horario = k;
  if (f.preferencias.empty()) return *f.filtrar.saida;
  explicar::PrazoRelogio prazo(kPrazoContagens);
  const Classificacao c = Classificar(cat, *base.cat, base.nomeRegras, f.preferencias, k, prazo);
  if (!c.erro.empty()) {
    *falha = Erro(422, c.erro);
  } else if (c.parada) {
    *falha = Parou(base, *c.parada);
  } else if (static_cast<int64_t>(c.horarios.size()) < k) {
    *falha = Erro(422, fmt::format("{}: {}", base.nomeCatalogo, HorarioInexistente(k, static_cast<int>(c.horarios.size()))));
  } else {
    o->horario = 1;
    return SoUmHorario(*f.filtrar.saida, c.horarios[static_cast<std::size_t>(k - 1)].horario);
  }
  return std::nullopt;
}

// horarios-calendario's run as the answer: the file, named for timetable K,
// with its warnings (ASCII JSON, for a header); or 422 with its messages.
Resposta RespostaDoCalendario(Resultado c, int64_t k) {
  if (c.estado != kEstadoOk || !c.saida) return Erro(422, MensagensDoPrograma(c.mensagens, calendario::kPrograma));
  const std::vector<std::string> linhas = LinhasDoPrograma(c.mensagens, calendario::kPrograma);
  Resposta r;
  r.corpo = std::move(*c.saida);
  r.tipo = "text/calendar; charset=utf-8";
  r.ficheiro = fmt::format("horario-{}.ics", k);
  if (!linhas.empty()) r.avisos = EscreverJson(Json(linhas), true);
  return r;
}

}  // namespace

Resposta ResponderHorarios(const Base& base, std::string_view corpo) {
  Resposta falha;
  std::optional<Json> pedido = LerPedido(corpo, &falha);
  if (!pedido) return falha;
  std::optional<std::string> regras = MembroTexto(*pedido, "regras", &falha);
  if (!regras) return falha;
  std::optional<int64_t> primeiros = MembroNumero(*pedido, "primeiros", 1, kMaxPrimeiros, 10, &falha);
  if (!primeiros) return falha;

  const Filtrado f = AplicarRegras(base, *regras, true);
  std::unique_ptr<Catalogo> cat = LerFiltrado(f, &falha);
  if (!cat) return falha;
  std::optional<Correspondencia> corr = Corresponder(*base.cat, *cat);
  if (!corr) return Erro(500, "o catálogo filtrado não corresponde ao original");
  explicar::PrazoRelogio prazo(kPrazoContagens);
  const Classificacao c = Classificar(*cat, *base.cat, base.nomeRegras, f.preferencias, *primeiros, prazo);
  if (!c.erro.empty()) return Erro(422, c.erro);
  if (c.parada) return Parou(base, *c.parada);
  Resposta r;
  r.corpo = c.horarios.empty() ? SemHorarios(*cat, prazo) : ComHorarios(*cat, *corr, c);
  return r;
}

Resposta ResponderCalendario(const Base& base, std::string_view corpo, int64_t agora) {
  Resposta falha;
  std::optional<PedidoCalendario> pedido = LerPedidoCalendario(corpo, &falha);
  if (!pedido) return falha;
  const Filtrado f = AplicarRegras(base, pedido->regras, true);
  std::unique_ptr<Catalogo> cat = LerFiltrado(f, &falha);
  if (!cat) return falha;
  calendario::OpcoesCalendario& o = pedido->opcoes;
  const std::optional<std::string> catalogo = CatalogoDoHorario(base, f, *cat, pedido->horario, &o, &falha);
  if (!catalogo) return falha;
  o.catalogo = base.nomeCatalogo;
  o.sourceDateEpoch = base.sourceDateEpoch;
  o.agora = agora;
  o.codificacao = Codificacao::Utf8;
  Resultado c;
  {
    // libical keeps the zones it loads in tables of its own, shared by
    // every thread.
    static std::mutex libical;
    std::lock_guard<std::mutex> so(libical);
    c = calendario::GerarCalendario(*catalogo, o);
  }
  if (o.horario != pedido->horario && c.saida) NumerarDescricoes(&*c.saida, pedido->horario);
  return RespostaDoCalendario(std::move(c), pedido->horario);
}

Resposta ResponderCatalogoFiltrado(const Base& base, std::string_view corpo) {
  Resposta falha;
  std::optional<Json> pedido = LerPedido(corpo, &falha);
  if (!pedido) return falha;
  std::optional<std::string> regras = MembroTexto(*pedido, "regras", &falha);
  if (!regras) return falha;
  // What the hard rules leave; preferences choose among timetables and
  // take nothing out.
  Filtrado f = AplicarRegras(base, *regras, false);
  if (!f.filtrar.saida) return Erro(422, MensagensDasRegras(f.filtrar));
  Resposta r;
  r.corpo = std::move(*f.filtrar.saida);
  r.tipo = "text/plain; charset=iso-8859-1";
  r.ficheiro = "catalogo-filtrado.txt";
  return r;
}

}  // namespace horarios::ferramentas::planear
