#include "ferramentas/comum/preferencias.h"

#include <algorithm>
#include <iterator>

#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/filtrar/distinguir.h"
#include "ferramentas/filtrar/filtrar.h"

namespace horarios::ferramentas {

using preferir::Criterio;
using preferir::TipoCriterio;

// ---------------------------------------------------------------------------
// The options.

Opcao OpcaoRegras(int secao) {
  return {kIdRegras, '\0', "regras", "FICHEIRO",
          "as regras e preferências de FICHEIRO, uma por linha,\n"
          "como no horarios-filtrar (bloquear sexta, fixar\n"
          "Cálculo=T1, preferir buracos...); '-' é a entrada\n"
          "padrão",
          secao};
}

Opcao OpcaoPreferir(int secao) {
  return {kIdPreferir, '\0', "preferir", "CRITERIO",
          "ordena os horários por CRITERIO (dias-livres,\n"
          "entrada 9:00, buracos...: veja horarios-preferir(1));\n"
          "pode repetir-se, e os critérios contam pela ordem\n"
          "dada; o Horário K é então o K-ésimo nessa ordem",
          secao};
}

std::vector<Opcao> OpcoesDeRegras(int secao) {
  // horarios-filtrar's own rows, so that both programs say the same.
  const struct {
    std::string_view longa;
    int id;
  } regras[] = {{"bloquear", kIdBloquear}, {"fixar", kIdFixar},         {"excluir", kIdExcluir},
                {"retirar", kIdRetirar},   {"com-vagas", kIdComVagas}, {"distinguir-turmas", kIdDistinguirTurmas}};
  std::vector<Opcao> r;
  for (const auto& q : regras) {
    for (const Opcao& o : DescricaoFiltrar().opcoes) {
      if (o.longa != q.longa) continue;
      Opcao copia = o;
      copia.id = q.id;
      copia.secao = secao;
      r.push_back(copia);
    }
  }
  return r;
}

namespace {

// A rule typed on the command line, in the terminal's encoding `cod`.
void AcrescentarRegra(PedidoPreferencias* p, TipoRegra tipo, const std::string& valor, Codificacao cod) {
  p->regras.push_back({tipo, valor, "", cod, 0});
  p->opcoesRegras.emplace_back(std::string("--").append(NomeRegra(tipo)), valor);
}

}  // namespace

int LerOpcaoDePreferencias(int id, const std::string& valor, Sessao& s, PedidoPreferencias* p) {
  switch (id) {
    case kIdBloquear:
      AcrescentarRegra(p, TipoRegra::Bloquear, valor, s.Cod());
      break;
    case kIdFixar:
      AcrescentarRegra(p, TipoRegra::Fixar, valor, s.Cod());
      break;
    case kIdExcluir:
      AcrescentarRegra(p, TipoRegra::Excluir, valor, s.Cod());
      break;
    case kIdRetirar:
      AcrescentarRegra(p, TipoRegra::Retirar, valor, s.Cod());
      break;
    case kIdComVagas:
      AcrescentarRegra(p, TipoRegra::ComVagas, "", s.Cod());
      break;
    case kIdDistinguirTurmas:
      AcrescentarRegra(p, TipoRegra::DistinguirTurmas, "", s.Cod());
      break;
    case kIdRegras: {
      // Read where it stands, so that its rules and preferences keep their place.
      p->regrasDaEntrada = p->regrasDaEntrada || valor == "-";
      std::string conteudo;
      if (int e = s.Ler(valor, &conteudo); e != kEstadoOk) return e;
      LerRegrasEPreferencias(conteudo, valor, s.Cod(), p);
      p->opcoesRegras.emplace_back("--regras", valor);
      break;
    }
    case kIdPreferir:
      p->preferencias.push_back({valor, "", s.Cod()});
      break;
  }
  return kSeguir;
}

std::optional<std::string> EntradaRepetida(const PedidoPreferencias& pedido, const std::string& catalogo) {
  if (!pedido.regrasDaEntrada || catalogo != "-") return std::nullopt;
  return "o catálogo e as regras não podem vir ambos da entrada padrão";
}

void LerRegrasEPreferencias(std::string_view conteudo, std::string_view nome, Codificacao cod,
                            PedidoPreferencias* pedido) {
  FicheiroRegras f = LerFicheiroRegras(conteudo, nome, cod);
  std::move(f.regras.begin(), f.regras.end(), std::back_inserter(pedido->regras));
  std::move(f.erros.begin(), f.erros.end(), std::back_inserter(pedido->errosRegras));
  for (TextoPreferencia& p : f.preferencias) {
    pedido->preferencias.push_back({std::move(p.criterio), std::move(p.origem), Codificacao::Utf8});
  }
}

// ---------------------------------------------------------------------------
// The catalogue under the rules.

namespace {

// How a message names a preference: "--preferir 'buracos'" from the command
// line, "regras.txt:3: preferir 'buracos'" from a file (UTF-8).
std::string RotuloPreferencia(const PreferenciaDada& p, Codificacao cod) {
  Texto t;
  if (p.origem.empty()) {
    t << "--";
  } else {
    t << TextoDigitado(p.origem, cod) << ": ";
  }
  t << "preferir '" << TextoDigitado(p.valor, p.cod) << "'";
  return t.Tirar();
}

// One line of a run's messages: "PROGRAMA: TEXTO".
void Linha(std::string* mensagens, std::string_view programa, std::string_view texto) {
  mensagens->append(programa).append(": ").append(texto) += '\n';
}

// A preference read, with the place of its text in the request.
struct Lido {
  Criterio criterio;
  std::size_t texto;  // in pedido.preferencias
};

// The faults of the preferences, each with the place of its text, told in
// that order whatever step found them.
using Faltas = std::vector<std::pair<std::size_t, std::string>>;

std::string Dizer(Faltas faltas, std::string_view programa) {
  std::stable_sort(faltas.begin(), faltas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string r;
  for (const auto& [i, texto] : faltas) Linha(&r, programa, texto);
  return r;
}

std::vector<Lido> LerCriterios(const PedidoPreferencias& pedido, const Contexto& c, Faltas* faltas) {
  std::vector<Lido> r;
  if (pedido.preferencias.size() > kMaxRegras) {
    faltas->emplace_back(0, fmt::format("mais de {} preferências, e nenhum catálogo precisa de tantas", kMaxRegras));
    return r;
  }
  for (std::size_t i = 0; i < pedido.preferencias.size(); ++i) {
    const PreferenciaDada& p = pedido.preferencias[i];
    std::string erro;
    const std::string utf8 = p.cod == Codificacao::Utf8 ? p.valor : Latin1ParaUtf8(p.valor);
    std::optional<Criterio> lido = preferir::LerCriterio(utf8, &erro);
    if (lido) {
      r.push_back({std::move(*lido), i});
      continue;
    }
    std::string texto = RotuloPreferencia(p, c.cod).append(": ").append(erro);
    // "preferir buracos  # poucos" reads the remark as part of the criterion.
    if (!p.origem.empty() && (p.valor.find(" #") != std::string::npos || p.valor.find("\t#") != std::string::npos)) {
      texto.append("; num ficheiro de regras, só não contam as linhas inteiras que começam por #");
    }
    faltas->emplace_back(i, std::move(texto));
  }
  return r;
}

// horarios-filtrar's messages as this program's: its name at the head of
// each line. On success only what the rules did is kept: its warnings about
// the catalogue are each program's own to give, and its word on the
// discipline left without turmas is about writing a catalogue, not about the
// timetables.
std::string MensagensDoFiltro(std::string_view mensagens, std::string_view programa, bool sucesso) {
  const std::string prefixo = std::string(kProgramaFiltrar).append(": ");
  constexpr std::string_view kForcado =
      "escrito na mesma (--forcar): com uma disciplina sem turmas, o horarios não encontra nenhum horário";
  std::string r;
  while (!mensagens.empty()) {
    const std::size_t lf = mensagens.find('\n');
    std::string_view linha = mensagens.substr(0, lf);
    mensagens.remove_prefix(lf == std::string_view::npos ? mensagens.size() : lf + 1);
    if (linha.substr(0, prefixo.size()) == prefixo) {
      linha.remove_prefix(prefixo.size());
      if (sucesso && (linha.substr(0, 6) == "aviso:" || linha == kForcado)) continue;
      r.append(programa).append(": ");
    }
    r.append(linha) += '\n';
  }
  return r;
}

// Where each discipline and turma of the filtered catalogue was in the one
// given: horarios-filtrar writes what it keeps in order, so the k-th kept is
// the k-th written, whatever name the rules gave it.
void Mapear(const Catalogo& original, const Selecao& mantido, const Catalogo& filtrado, CatalogoEscolhido* e) {
  int d = 0;
  for (int d0 = 1; d0 <= original.NumDisciplinas && d < filtrado.NumDisciplinas; ++d0) {
    if (!mantido.disciplina[static_cast<std::size_t>(d0)]) continue;
    e->disciplinaOriginal[static_cast<std::size_t>(++d)] = d0;
    int k = 0;
    for (int k0 = 1; k0 <= original.TurmasDe(d0) && k < filtrado.TurmasDe(d); ++k0) {
      if (mantido.Fica(original.TurmaEscolhida(d0, k0))) e->numeroOriginal[filtrado.TurmaEscolhida(d, ++k)] = k0;
    }
  }
  e->nomesDistintos = mantido.nomes.has_value();
}

void MapearIdentidade(const Catalogo& cat, CatalogoEscolhido* e) {
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    e->disciplinaOriginal[d] = d;
    for (int c = 1; c <= cat.TurmasDe(d); ++c) e->numeroOriginal[cat.TurmaEscolhida(d, c)] = c;
  }
}

// The hard rules applied: e->filtrado and its bytes, the summary, and in
// *mantido what of the catalogue given it keeps. Nothing, or the faults
// horarios-filtrar found (status 2).
std::optional<std::string> Filtrar(std::string_view bytes, const PedidoPreferencias& pedido, const Contexto& c,
                                   Selecao* mantido, CatalogoEscolhido* e) {
  // The preferences stay out: horarios-filtrar would check them a second
  // time and tell them set aside, which here they are not.
  PedidoFiltrar pf;
  pf.regras = pedido.regras;
  pf.errosRegras = pedido.errosRegras;
  pf.forcar = true;
  pf.nomeCatalogo = c.catalogo;
  pf.cod = c.cod;
  Resultado f = ferramentas::Filtrar(bytes, pf, mantido);
  if (f.estado != kEstadoOk || !f.saida) return MensagensDoFiltro(f.mensagens, c.programa, false);
  e->mensagens = MensagensDoFiltro(f.mensagens, c.programa, true);
  e->bytesFiltrados = std::move(*f.saida);
  e->filtrado = std::make_unique<Catalogo>();
  // horarios reads back what horarios-filtrar writes; a stop here would be a
  // fault of the filter, told as a stop all the same.
  if (std::optional<Parada> p = LerCatalogoSilencioso(e->bytesFiltrados, *e->filtrado)) {
    return ExplicarParada(c.programa, TextoDigitado(c.catalogo, c.cod), *p);
  }
  return std::nullopt;
}

// The Turma criteria found in the catalogue given, then pointed at the turmas
// of e->Cat() that are those (none when the rules took them out). Their
// faults into *erros.
void ResolverTurmas(const PedidoPreferencias& pedido, const Contexto& c, std::vector<Lido>& criterios,
                    CatalogoEscolhido* e, Faltas* faltas) {
  std::array<int, MaxTurmas + 1> filtrada{};  // original turma index -> index in Cat(), 0: taken out
  const Catalogo& cat = e->Cat();
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    for (int k = 1; k <= cat.TurmasDe(d); ++k) {
      const int t = cat.TurmaEscolhida(d, k);
      filtrada[static_cast<std::size_t>(e->original->TurmaEscolhida(e->disciplinaOriginal[d], e->numeroOriginal[t]))] = t;
    }
  }
  for (Lido& l : criterios) {
    Criterio& k = l.criterio;
    if (k.tipo != TipoCriterio::Turma) continue;
    if (std::optional<std::string> erro = preferir::ResolverTurma(*e->original, k, e->nomes)) {
      faltas->emplace_back(l.texto, RotuloPreferencia(pedido.preferencias[l.texto], c.cod).append(": ").append(*erro));
      continue;
    }
    std::vector<int> turmas;
    for (int t : k.turmas) {
      if (filtrada[static_cast<std::size_t>(t)] != 0) turmas.push_back(filtrada[static_cast<std::size_t>(t)]);
    }
    k.turmas = std::move(turmas);
  }
}

}  // namespace

std::optional<Resultado> PrepararEscolha(std::string_view bytes, const PedidoPreferencias& pedido, const Contexto& c,
                                         CatalogoEscolhido* e) {
  Resultado falha{.estado = kEstadoEntrada, .saida = std::nullopt, .mensagens = ""};
  Faltas faltas;
  std::vector<Lido> lidos = LerCriterios(pedido, c, &faltas);
  // The rules' faults first (horarios-filtrar tells them all), then the
  // preferences' in their order; a stop while reading comes last.
  Selecao mantido;
  if (!pedido.SemRegras()) {
    if (std::optional<std::string> erro = Filtrar(bytes, pedido, c, &mantido, e)) {
      falha.mensagens = *erro + Dizer(std::move(faltas), c.programa);
      return falha;
    }
  }
  // The catalogue given (read a second time under rules, where
  // horarios-filtrar has told any stop already), its names decided once.
  const std::string nome = TextoDigitado(c.catalogo, c.cod);
  CatalogoLido lido = LerCatalogoParaMostrar(bytes, c.programa, nome);
  if (lido.parada) {
    falha.mensagens = Dizer(std::move(faltas), c.programa) + ExplicarParada(c.programa, nome, *lido.parada);
    return falha;
  }
  e->original = std::move(lido.cat);
  e->nomes = lido.nomes;
  e->mensagens.insert(0, lido.aviso);
  if (e->filtrado) {
    Mapear(*e->original, mantido, *e->filtrado, e);
  } else {
    MapearIdentidade(*e->original, e);
  }
  ResolverTurmas(pedido, c, lidos, e, &faltas);
  if (!faltas.empty()) {
    falha.mensagens = Dizer(std::move(faltas), c.programa);
    return falha;
  }
  std::vector<Criterio> criterios;
  for (Lido& l : lidos) criterios.push_back(std::move(l.criterio));
  e->criterios = preferir::SemRepetidos(criterios);
  if (e->criterios.size() > static_cast<std::size_t>(preferir::kMaxCriterios)) {
    Linha(&falha.mensagens, c.programa,
          fmt::format("há {} critérios diferentes, e só se ordena por {} de cada vez", e->criterios.size(),
                      preferir::kMaxCriterios));
    return falha;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The timetables.

namespace {

// A deadline already over: the programs that only show timetables do not
// wait for the count of all of them.
class SemContagem final : public explicar::Prazo {
 public:
  bool Esgotado() override { return true; }
};

}  // namespace

Ordenados Ordenar(const CatalogoEscolhido& e, int64_t ate) {
  Ordenados r;
  if (e.criterios.empty()) {
    auto lista = std::make_unique<ListaHorarios>();
    r.parada = ProcurarSilencioso(e.Cat(), *lista);
    for (int k = 1; !r.parada && k <= lista->NumHorarios && k <= ate; ++k) r.horarios.push_back({lista->Horarios[k], {}});
    return r;
  }
  SemContagem semContagem;
  preferir::OpcoesPreferir op;
  op.primeiros = ate;
  op.prazo = &semContagem;
  preferir::Preferencia p = preferir::Preferir(e.Cat(), e.criterios, op);
  r.parada = p.parada;
  r.horarios = std::move(p.horarios);
  return r;
}

std::unique_ptr<Catalogo> CopiaLatin1(std::string_view bytes, const CatalogoEscolhido& e) {
  std::unique_ptr<Catalogo> copia = CatalogoDaCopiaLatin1(bytes, *e.original, e.nomes);
  if (!copia || !e.filtrado) return copia;
  // The copy under the same rules keeps the same disciplines and turmas in
  // the same places; horarios-filtrar's names for the kept turmas depend on
  // the whole catalogue, so they are the copy's own.
  std::array<std::string, MaxTurmas + 1> distintos;
  if (e.nomesDistintos) distintos = NomesDistintos(*copia, CodigosDisciplinas(*copia));
  auto r = std::make_unique<Catalogo>(*e.filtrado);
  for (int d = 1; d <= r->NumDisciplinas; ++d) {
    const int d0 = e.disciplinaOriginal[static_cast<std::size_t>(d)];
    r->Disciplinas[d].Nome = copia->Disciplinas[d0].Nome;
    for (int k = 1; k <= r->TurmasDe(d); ++k) {
      const int t = r->TurmaEscolhida(d, k);
      const int t0 = copia->TurmaEscolhida(d0, e.numeroOriginal[static_cast<std::size_t>(t)]);
      if (e.nomesDistintos) {
        r->Turmas[t].Nome.Atribuir(distintos[static_cast<std::size_t>(t0)]);
      } else {
        r->Turmas[t].Nome = copia->Turmas[t0].Nome;
      }
    }
  }
  return r;
}

std::optional<Resultado> EscolherHorarios(std::string_view bytes, const PedidoPreferencias& pedido, const Contexto& c,
                                          int64_t ate, CatalogoEscolhido* e, ListaHorarios* lista,
                                          std::vector<std::vector<int32_t>>* valores) {
  if (std::optional<Resultado> f = PrepararEscolha(bytes, pedido, c, e)) return f;
  // Without criteria, horarios's whole report, as the programs always had it.
  Ordenados o = Ordenar(*e, e->criterios.empty() ? MaxHorarios : std::min<int64_t>(ate, MaxHorarios));
  if (o.parada) {
    return Resultado{.estado = kEstadoEntrada,
                     .saida = std::nullopt,
                     .mensagens = ExplicarParada(c.programa, TextoDigitado(c.catalogo, c.cod), *o.parada)};
  }
  lista->NumHorarios = static_cast<int16_t>(o.horarios.size());
  for (std::size_t k = 0; k < o.horarios.size(); ++k) lista->Horarios[k + 1] = o.horarios[k].horario;
  if (valores != nullptr) {
    valores->clear();
    for (preferir::HorarioPreferido& h : o.horarios) valores->push_back(std::move(h.valores));
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Showing criteria.

std::vector<std::string> Chaves(const std::vector<Criterio>& criterios) {
  std::vector<std::string> r;
  for (const Criterio& c : criterios) r.push_back(preferir::FormaCanonica(c));
  return r;
}

std::string ValorEmTexto(const Criterio& c, int32_t valor) {
  switch (c.tipo) {
    case TipoCriterio::DiasLivres:
    case TipoCriterio::Almoco:
      return Plural(valor, "dia", "dias");
    case TipoCriterio::Turma:
      return valor != 0 ? "sim" : "não";
    case TipoCriterio::Entrada:
    case TipoCriterio::Saida:
    case TipoCriterio::Buracos:
    case TipoCriterio::Evitar:
    case TipoCriterio::Seguidas:
      break;
  }
  return fmt::format("{} min", valor);
}

Convite ConviteExplicar(const PedidoPreferencias& pedido, std::string_view catalogo, Codificacao cod) {
  Convite r = ConviteExplicar(catalogo, cod);
  if (pedido.opcoesRegras.empty()) return r;
  if (pedido.regrasDaEntrada) r.antes = "Para ver porquê, com as mesmas regras na entrada padrão:";
  bool soFicheiros = true;
  for (const auto& [opcao, valor] : pedido.opcoesRegras) soFicheiros = soFicheiros && opcao == "--regras";
  // A catalogue's name that starts with "-" comes after "--".
  const std::string_view fim = catalogo.size() > 1 && catalogo[0] == '-' ? "-- " : "";
  Texto t;
  if (soFicheiros) {
    t << "horarios-explicar";
    for (const auto& [opcao, valor] : pedido.opcoesRegras) t << " --regras " << ArgumentoDeShell(valor, cod);
    t << " " << fim << ArgumentoDeShell(catalogo, cod);
  } else {
    // horarios-explicar takes rules files only: the others go through the filter.
    t << "horarios-filtrar --forcar";
    for (const auto& [opcao, valor] : pedido.opcoesRegras) {
      t << " " << opcao;
      const std::optional<TipoRegra> tipo = TipoDeNome(opcao);
      if (!tipo || RegraTemValor(*tipo)) t << " " << ArgumentoDeShell(valor, cod);
    }
    t << " " << fim << ArgumentoDeShell(catalogo, cod) << " | horarios-explicar -";
  }
  r.comando = t.Tirar();
  return r;
}

}  // namespace horarios::ferramentas
