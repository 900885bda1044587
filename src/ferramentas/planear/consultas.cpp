#include "ferramentas/planear/consultas.h"

#include <chrono>
#include <mutex>
#include <vector>

#include "ferramentas/calendario/calendario.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/achados.h"
#include "ferramentas/explicar/escrita.h"
#include "ferramentas/comum/escolha.h"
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
std::optional<std::string> Texto(const Json& pedido, const char* nome, Resposta* falha) {
  auto i = pedido.find(nome);
  if (i == pedido.end()) return std::string();
  if (!i->is_string()) {
    *falha = Erro(400, std::string("\"") + nome + "\" tem de ser um texto");
    return std::nullopt;
  }
  return i->get<std::string>();
}

// Member `nome` as a whole number in [minimo, maximo] (`omissao` when
// absent), or the 400 answer.
std::optional<int64_t> Numero(const Json& pedido, const char* nome, int64_t minimo, int64_t maximo,
                              std::optional<int64_t> omissao, Resposta* falha) {
  auto i = pedido.find(nome);
  if (i == pedido.end() && omissao) return omissao;
  if (i != pedido.end() && i->is_number_integer()) {
    const int64_t v = i->is_number_unsigned() && i->get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : i->get<int64_t>();
    if (v >= minimo && v <= maximo) return v;
  }
  *falha = Erro(400, std::string("\"") + nome + "\" tem de ser um número inteiro de " + std::to_string(minimo) +
                         " a " + std::to_string(maximo));
  return std::nullopt;
}

// A companion's messages for the page: its lines without its name.
std::string MensagensDoPrograma(std::string_view mensagens, std::string_view programa) {
  const std::string kPrefixo = std::string(programa) + ": ";
  std::string r;
  while (!mensagens.empty()) {
    std::size_t fim = mensagens.find('\n');
    std::string_view linha = mensagens.substr(0, fim);
    mensagens.remove_prefix(fim == std::string_view::npos ? mensagens.size() : fim + 1);
    if (linha.substr(0, kPrefixo.size()) == kPrefixo) linha.remove_prefix(kPrefixo.size());
    if (!r.empty()) r += '\n';
    r.append(linha);
  }
  return r;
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
  std::string r = "{\"horarios\": [], \"considerados\": 0, \"explicacao\": ";
  r.append(explicacao).append("}");
  return r;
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
  return EscreverJson(j);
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
  CatalogoLido lido;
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
  const std::string outro = "\r\nDESCRIPTION:Horário " + std::to_string(k) + " (Índice: ";
  for (std::size_t i = ics->find(kUm); i != std::string::npos; i = ics->find(kUm, i + outro.size())) {
    ics->replace(i, kUm.size(), outro);
  }
}

Resposta Parou(const Base& base, const Parada& parada) {
  std::string m = ExplicarParada(kPrograma, base.nomeCatalogo, parada);
  while (!m.empty() && m.back() == '\n') m.pop_back();
  return Erro(422, m);
}

}  // namespace

Resposta ResponderHorarios(const Base& base, std::string_view corpo) {
  Resposta falha;
  std::optional<Json> pedido = LerPedido(corpo, &falha);
  if (!pedido) return falha;
  std::optional<std::string> regras = Texto(*pedido, "regras", &falha);
  if (!regras) return falha;
  std::optional<int64_t> primeiros = Numero(*pedido, "primeiros", 1, kMaxPrimeiros, 10, &falha);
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
  std::optional<Json> pedido = LerPedido(corpo, &falha);
  if (!pedido) return falha;
  calendario::OpcoesCalendario o;
  std::optional<std::string> regras = Texto(*pedido, "regras", &falha);
  std::optional<int64_t> k = Numero(*pedido, "horario", 1, kMaxPrimeiros, 1, &falha);
  std::optional<std::string> inicio = Texto(*pedido, "inicio", &falha);
  std::optional<std::string> fim = Texto(*pedido, "fim", &falha);
  std::optional<std::string> fuso = Texto(*pedido, "fuso", &falha);
  if (!regras || !k || !inicio || !fim || !fuso) return falha;
  if (auto sem = pedido->find("sem"); sem != pedido->end()) {
    if (!sem->is_array()) return Erro(400, "\"sem\" tem de ser uma lista de datas");
    for (const Json& d : *sem) {
      if (!d.is_string()) return Erro(400, "\"sem\" tem de ser uma lista de datas");
      if (!d.get<std::string>().empty()) o.sem.push_back(d.get<std::string>());
    }
  }
  const Filtrado f = AplicarRegras(base, *regras, true);
  std::unique_ptr<Catalogo> cat = LerFiltrado(f, &falha);
  if (!cat) return falha;
  // Without preferences, timetable K is horarios's K-th on the filtered
  // catalogue, which horarios-calendario finds itself; with them, the
  // ranking's K-th, the only timetable of a catalogue of its turmas.
  std::string catalogo = *f.filtrar.saida;
  o.horario = *k;
  if (!f.preferencias.empty()) {
    explicar::PrazoRelogio prazo(kPrazoContagens);
    const Classificacao c = Classificar(*cat, *base.cat, base.nomeRegras, f.preferencias, *k, prazo);
    if (!c.erro.empty()) return Erro(422, c.erro);
    if (c.parada) return Parou(base, *c.parada);
    if (static_cast<int64_t>(c.horarios.size()) < *k) {
      return Erro(422, base.nomeCatalogo + ": " + HorarioInexistente(*k, static_cast<int>(c.horarios.size())));
    }
    catalogo = SoUmHorario(catalogo, c.horarios[static_cast<std::size_t>(*k - 1)].horario);
    o.horario = 1;
  }
  o.catalogo = base.nomeCatalogo;
  o.inicio = *inicio;
  o.fim = *fim;
  if (!fuso->empty()) o.fuso = *fuso;
  o.sourceDateEpoch = base.sourceDateEpoch;
  o.agora = agora;
  o.codificacao = Codificacao::Utf8;
  Resultado c;
  {
    // libical keeps the zones it loads in tables of its own, shared by
    // every thread.
    static std::mutex libical;
    std::lock_guard<std::mutex> so(libical);
    c = calendario::GerarCalendario(catalogo, o);
  }
  if (o.horario != *k && c.saida) NumerarDescricoes(&*c.saida, *k);
  const std::string mensagens = MensagensDoPrograma(c.mensagens, calendario::kPrograma);
  if (c.estado != kEstadoOk) return Erro(422, mensagens);
  Resposta r;
  r.corpo = std::move(*c.saida);
  r.tipo = "text/calendar; charset=utf-8";
  r.ficheiro = "horario-" + std::to_string(*k) + ".ics";
  if (!mensagens.empty()) {
    Json avisos = Json::array();
    for (std::size_t i = 0, j; i < mensagens.size(); i = j + 1) {
      j = mensagens.find('\n', i);
      if (j == std::string::npos) j = mensagens.size();
      avisos.push_back(mensagens.substr(i, j - i));
    }
    r.avisos = avisos.dump(-1, ' ', true, Json::error_handler_t::replace);
  }
  return r;
}

Resposta ResponderCatalogoFiltrado(const Base& base, std::string_view corpo) {
  Resposta falha;
  std::optional<Json> pedido = LerPedido(corpo, &falha);
  if (!pedido) return falha;
  std::optional<std::string> regras = Texto(*pedido, "regras", &falha);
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
