#include "ferramentas/planear/consultas.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "ferramentas/calendario/calendario.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/preferencias.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/achados.h"
#include "ferramentas/explicar/escrita.h"
#include "ferramentas/filtrar/filtrar.h"
#include "ferramentas/planear/json.h"
#include "ferramentas/preferir/escrita.h"
#include "ferramentas/preferir/programa.h"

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

// The rules text as the rules file the planner keeps: horarios-filtrar's
// reader, with the file's name in "FICHEIRO:LINHA".
PedidoPreferencias PedidoDasRegras(const Base& base, std::string_view regras) {
  PedidoPreferencias p;
  LerRegrasEPreferencias(regras, base.regras, base.cod, &p);
  return p;
}

// No timetable: horarios-explicar --json's object for the catalogue the
// rules leave, with counts of their own half second, as it has them.
Json Explicacao(const CatalogoEscolhido& e) {
  explicar::PrazoRelogio prazo(kPrazoContagens);
  auto vazia = std::make_unique<ListaHorarios>();
  return explicar::ObjetoDosAchados(e.Cat(), explicar::Apurar(e.Cat(), *vazia, 0, prazo), e.nomes);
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

// horarios-calendario's run as the answer: the file, named for timetable K,
// with its warnings (ASCII JSON, for a header); or 422 with its messages.
// What the rules did and the encoding warning the page has already are no
// warnings about the calendar.
Resposta RespostaDoCalendario(const Base& base, Resultado c, int64_t k) {
  if (c.estado != kEstadoOk || !c.saida) return Erro(422, MensagensDoPrograma(c.mensagens, calendario::kPrograma));
  std::vector<std::string> linhas;
  for (std::string& l : LinhasDoPrograma(c.mensagens, calendario::kPrograma)) {
    if (l.rfind("aviso: ", 0) == 0 && l != base.aviso) linhas.push_back(std::move(l));
  }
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

  preferir::OpcoesPrograma o;
  o.pedido = PedidoDasRegras(base, *regras);
  o.primeiros = *primeiros;
  o.json = true;
  o.catalogo = base.catalogo;
  o.cod = base.cod;
  explicar::PrazoRelogio prazo(kPrazoContagens);
  preferir::Ranking k;
  if (std::optional<Resultado> f = preferir::Classificar(base.bytes, o, &prazo, &k)) {
    return Erro(422, MensagensDoPrograma(f->mensagens, preferir::kPrograma));
  }
  Json j = preferir::ObjetoDoRanking(k.escolhido, k.preferencia);
  if (k.preferencia.horarios.empty()) j["explicacao"] = Explicacao(k.escolhido);
  Resposta r;
  r.corpo = CorpoJson(j);
  return r;
}

Resposta ResponderCalendario(const Base& base, std::string_view corpo, int64_t agora) {
  Resposta falha;
  std::optional<PedidoCalendario> pedido = LerPedidoCalendario(corpo, &falha);
  if (!pedido) return falha;
  calendario::OpcoesCalendario& o = pedido->opcoes;
  o.preferencias = PedidoDasRegras(base, pedido->regras);
  o.horario = pedido->horario;
  o.catalogo = base.catalogo;
  o.codificacao = base.cod;
  o.sourceDateEpoch = base.sourceDateEpoch;
  o.agora = agora;
  Resultado c;
  {
    // libical keeps the zones it loads in tables of its own, shared by
    // every thread.
    static std::mutex libical;
    std::lock_guard<std::mutex> so(libical);
    c = calendario::GerarCalendario(base.bytes, o);
  }
  return RespostaDoCalendario(base, std::move(c), pedido->horario);
}

Resposta ResponderCatalogoFiltrado(const Base& base, std::string_view corpo) {
  Resposta falha;
  std::optional<Json> pedido = LerPedido(corpo, &falha);
  if (!pedido) return falha;
  std::optional<std::string> regras = MembroTexto(*pedido, "regras", &falha);
  if (!regras) return falha;
  // As horarios-filtrar --regras reads the file: its preferences checked,
  // taking nothing out.
  FicheiroRegras lidas = LerFicheiroRegras(*regras, base.regras, base.cod);
  PedidoFiltrar p;
  p.regras = std::move(lidas.regras);
  p.preferencias = std::move(lidas.preferencias);
  p.errosRegras = std::move(lidas.erros);
  p.nomeCatalogo = base.catalogo;
  p.cod = base.cod;
  Resultado f = Filtrar(base.bytes, p);
  if (!f.saida) return Erro(422, MensagensDoPrograma(f.mensagens, kProgramaFiltrar));
  Resposta r;
  r.corpo = std::move(*f.saida);
  // The filtered catalogue keeps the encoding of the one read.
  r.tipo = PareceUtf8(r.corpo) ? "text/plain; charset=utf-8" : "text/plain; charset=iso-8859-1";
  r.ficheiro = "catalogo-filtrado.txt";
  return r;
}

}  // namespace horarios::ferramentas::planear
