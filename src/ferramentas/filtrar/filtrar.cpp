#include "ferramentas/filtrar/filtrar.h"

#include <fmt/format.h>

#include <iterator>
#include <optional>
#include <utility>

#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/filtrar/distinguir.h"
#include "ferramentas/filtrar/nomes.h"
#include "ferramentas/filtrar/reescrita.h"
#include "ferramentas/preferir/criterios.h"

namespace horarios::ferramentas {

namespace {

// A rule understood against the catalogue.
struct Regra {
  TipoRegra tipo;
  std::string rotulo;
  Bloqueio bloqueio;
  Nomeados nomes;  // fixar, excluir: the disciplines and turmas named; retirar: the disciplines
};

// A preference checked as the preference engine reads it.
struct Preferencia {
  std::string rotulo;
  std::optional<preferir::Criterio> criterio;  // nothing when its text is bad
  std::string erro;
};

// A bad rule's message, with the names of the catalogue it points to.
using Falha = NomeNaoAchado;

// A name in the summary's lists, shown as `em` says: bare, unless it is
// empty or has blanks at an end, which would not show.
std::string NomeNoResumo(std::string_view nome, NomesEm em) {
  std::string visivel = NomeVisivel(nome, em);
  if (!visivel.empty() && visivel.front() != ' ' && visivel.back() != ' ') return visivel;
  return NomeCitado(nome, em);
}

bool Contem(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

class Filtragem {
 public:
  Filtragem(std::string_view bytes, const PedidoFiltrar& pedido, Selecao* mantido)
      : bytes_(bytes), pedido_(pedido), mantido_(mantido) {}
  Resultado Executar();

 private:
  void Linha(std::string_view s) { fmt::format_to(std::back_inserter(r_.mensagens), "{}: {}\n", kProgramaFiltrar, s); }
  // Tells a bad rule, or past kMaxErrosRegras of them, once, that there are more.
  void Erro(const Falha& falha);
  bool ErrosDemais() const { return errosDitos_ > kMaxErrosRegras; }
  // What Erro tells in place of the list the message points to: the list
  // the first time a message needs it.
  std::string Lista(const Falha& falha);
  Resultado Parar(int estado) {
    r_.estado = estado;
    return std::move(r_);
  }

  std::optional<Regra> Entender(const TextoRegra& texto, std::string* erro);
  Preferencia EntenderPreferencia(const TextoPreferencia& texto) const;
  std::optional<Falha> Resolver(Regra& regra, const TextoRegra& texto);
  // Tells a bad rule or preference, with a hint when a remark was taken for
  // its value.
  void Dizer(std::string_view valor, bool deFicheiro, Falha falha);
  // Tells what is wrong with each rule and preference by its own text alone.
  void DizerTextosMaus(const std::vector<std::optional<Regra>>& regras, const std::vector<std::string>& erros,
                       const std::vector<Preferencia>& preferencias);
  // Finds the names of every rule and preference understood and tells every
  // bad one; false when there was any.
  bool Resolvidas(std::vector<std::optional<Regra>>& regras, const std::vector<std::string>& erros,
                  std::vector<Preferencia>& preferencias);
  void Aplicar(const Regra& regra, int numero);
  void AplicarRetirar(const Regra& regra);
  void AplicarDistinguir(const Regra& regra);
  std::string DescreverRetiradas(const Regra& regra, const std::vector<int>& retiradas) const;
  void Retirar(int t, int numero, std::vector<int>* retiradas);
  // The disciplines the rules emptied, what is kept, and the catalogue to write.
  Resultado Concluir(const std::vector<std::optional<Regra>>& regras);
  void Resumir(const std::vector<std::optional<Regra>>& regras, int disciplinas, int turmas);

  std::string_view bytes_;
  const PedidoFiltrar& pedido_;
  Selecao* mantido_;
  Resultado r_;
  CatalogoReescrito lido_;
  Selecao selecao_;
  // How the catalogue's names are shown, as every companion decides it
  // (DecidirNomes): in a catalogue saved as UTF-8, as written, and typed
  // names are looked for in UTF-8 first.
  NomesEm nomes_ = NomesEm::Latin1;
  std::array<std::string, MaxDisciplinas + 1> codigos_;  // distinguir-turmas: each discipline's code
  bool distinguir_ = false;
  std::array<int, MaxDisciplinas + 1> ultimaRegra_{};  // the last rule that took a turma of d (from 1)
  std::size_t errosDitos_ = 0;
  bool disciplinasListadas_ = false;
  std::array<bool, MaxDisciplinas + 1> turmasListadas_{};  // by the first discipline of a name
};

void Filtragem::Erro(const Falha& falha) {
  if (ErrosDemais()) return;
  if (errosDitos_++ == kMaxErrosRegras) {
    Linha(fmt::format("demasiados erros (mais de {}); as regras não foram verificadas até ao fim", kMaxErrosRegras));
    return;
  }
  Linha(fmt::format("{}{}{}", falha.antes, Lista(falha), falha.depois));
}

std::string Filtragem::Lista(const Falha& falha) {
  const Catalogo& cat = *lido_.cat;
  switch (falha.lista) {
    case Falha::Lista::Nenhuma:
      return "";
    case Falha::Lista::Disciplinas:
      if (!DisciplinasDe(cat).empty() && std::exchange(disciplinasListadas_, true)) return "";
      break;
    case Falha::Lista::Turmas:
      if (!TurmasDe(cat, falha.de).empty() &&
          std::exchange(turmasListadas_[static_cast<std::size_t>(falha.de.front())], true)) {
        return "";
      }
      break;
  }
  return ListaDoCatalogo(cat, nomes_, falha);
}

// The rule's own text: its days and times, or whether its names can be
// held in the catalogue's encoding. Nothing, with the message in *erro,
// when it is bad whatever the catalogue's names.
std::optional<Regra> Filtragem::Entender(const TextoRegra& texto, std::string* erro) {
  if (RegraTemValor(texto.tipo) && texto.valor.size() > kMaxBytesRegra) {
    // Said without the value, which would make the message as long.
    const std::string origem = texto.origem.empty() ? "--" : fmt::format("{}: ", TextoDigitado(texto.origem, pedido_.cod));
    *erro = fmt::format("{}{}: o valor tem mais de {} bytes, e nenhuma regra é tão longa", origem, NomeRegra(texto.tipo),
                        kMaxBytesRegra);
    return std::nullopt;
  }
  Regra regra;
  regra.tipo = texto.tipo;
  regra.rotulo = RotuloRegra(texto, pedido_.cod);
  if (texto.tipo == TipoRegra::Bloquear) {
    std::string utf8 = texto.cod == Codificacao::Utf8 ? texto.valor : Latin1ParaUtf8(texto.valor);
    std::string porque;
    std::optional<Bloqueio> b = LerBloqueio(utf8, &porque);
    if (!b) {
      *erro = fmt::format("{}: {}", regra.rotulo, porque);
      return std::nullopt;
    }
    regra.bloqueio = *b;
  } else if (RegraTemValor(texto.tipo) && FormasDoNome(texto.valor, texto.cod, nomes_).empty()) {
    *erro = fmt::format("{}: o nome não é texto válido no código do terminal ({}) ou tem caracteres que o Latin-1 "
                        "dos catálogos não tem",
                        regra.rotulo, texto.cod == Codificacao::Utf8 ? "UTF-8" : "Latin-1");
    return std::nullopt;
  } else if ((texto.tipo == TipoRegra::Fixar || texto.tipo == TipoRegra::Excluir) &&
             texto.valor.find('=') == std::string::npos) {
    *erro = fmt::format("{}: escreva a disciplina e a turma separadas por '=' (por exemplo 'Cálculo=T1')", regra.rotulo);
    return std::nullopt;
  }
  return regra;
}

Preferencia Filtragem::EntenderPreferencia(const TextoPreferencia& texto) const {
  Preferencia p;
  p.rotulo = fmt::format("{}: preferir '{}'", TextoDigitado(texto.origem, pedido_.cod),
                         TextoDigitado(texto.criterio, Codificacao::Utf8));
  std::string porque;
  p.criterio = preferir::LerCriterio(texto.criterio, &porque);
  if (!p.criterio) p.erro = fmt::format("{}: {}", p.rotulo, porque);
  return p;
}

// The names of the rule, found in the catalogue; nothing when found, else the
// message.
std::optional<Falha> Filtragem::Resolver(Regra& regra, const TextoRegra& texto) {
  if (!RegraTemValor(regra.tipo) || regra.tipo == TipoRegra::Bloquear) return std::nullopt;
  std::optional<Falha> primeira;
  for (const FormaDoNome& nome : FormasDoNome(texto.valor, texto.cod, nomes_)) {
    Nomeados achados;
    std::optional<Falha> erro = regra.tipo == TipoRegra::Retirar
                                    ? ResolverDisciplina(*lido_.cat, nomes_, nome, &achados)
                                    : ResolverPar(*lido_.cat, nomes_, nome, &achados);
    if (!erro) {
      regra.nomes = std::move(achados);
      return std::nullopt;
    }
    if (!primeira) primeira = std::move(erro);
  }
  primeira->antes = fmt::format("{}: {}", regra.rotulo, primeira->antes);
  return primeira;
}

void Filtragem::Dizer(std::string_view valor, bool deFicheiro, Falha falha) {
  // "bloquear sexta  # sem aulas" reads the remark as part of the value.
  if (deFicheiro && (valor.find(" #") != std::string::npos || valor.find("\t#") != std::string::npos)) {
    falha.depois.append("; num ficheiro de regras, só não contam as linhas inteiras que começam por #");
  }
  Erro(falha);
}

void Filtragem::DizerTextosMaus(const std::vector<std::optional<Regra>>& regras, const std::vector<std::string>& erros,
                                const std::vector<Preferencia>& preferencias) {
  for (std::size_t i = 0; i < regras.size(); ++i) {
    const TextoRegra& texto = pedido_.regras[i];
    if (!regras[i]) Dizer(texto.valor, !texto.origem.empty(), Falha(erros[i]));
  }
  for (std::size_t i = 0; i < preferencias.size(); ++i) {
    if (!preferencias[i].criterio) Dizer(pedido_.preferencias[i].criterio, true, Falha(preferencias[i].erro));
  }
}

bool Filtragem::Resolvidas(std::vector<std::optional<Regra>>& regras, const std::vector<std::string>& erros,
                           std::vector<Preferencia>& preferencias) {
  bool todas = true;
  for (std::size_t i = 0; i < regras.size() && !ErrosDemais(); ++i) {
    const TextoRegra& texto = pedido_.regras[i];
    if (!regras[i]) {
      Dizer(texto.valor, !texto.origem.empty(), Falha(erros[i]));
      todas = false;
    } else if (std::optional<Falha> f = Resolver(*regras[i], texto)) {
      Dizer(texto.valor, !texto.origem.empty(), std::move(*f));
      todas = false;
    }
  }
  for (std::size_t i = 0; i < preferencias.size() && !ErrosDemais(); ++i) {
    Preferencia& p = preferencias[i];
    std::optional<std::string> porque;
    if (p.criterio) porque = preferir::ResolverTurma(*lido_.cat, *p.criterio, nomes_);
    if (!p.criterio || porque) {
      Dizer(pedido_.preferencias[i].criterio, true, Falha(p.criterio ? fmt::format("{}: {}", p.rotulo, *porque) : p.erro));
      todas = false;
    }
  }
  return todas;
}

void Filtragem::Retirar(int t, int numero, std::vector<int>* retiradas) {
  selecao_.retiradas.Por(t);
  retiradas->push_back(t);
  const Catalogo& cat = *lido_.cat;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    if (t >= cat.Disciplinas[d].PrimeiraTurma && t < cat.Disciplinas[d].PrimeiraTurma + cat.TurmasDe(d)) {
      ultimaRegra_[d] = numero;
    }
  }
}

void Filtragem::Aplicar(const Regra& regra, int numero) {
  if (regra.tipo == TipoRegra::Retirar) return AplicarRetirar(regra);
  if (regra.tipo == TipoRegra::DistinguirTurmas) return AplicarDistinguir(regra);
  const Catalogo& cat = *lido_.cat;
  std::vector<int> retiradas;
  auto emCada = [&](auto&& retira) {
    for (int d = 1; d <= cat.NumDisciplinas; ++d) {
      if (!selecao_.disciplina[d]) continue;
      for (int c = 1; c <= cat.TurmasDe(d); ++c) {
        int t = cat.TurmaEscolhida(d, c);
        if (selecao_.Fica(t) && retira(d, t)) Retirar(t, numero, &retiradas);
      }
    }
  };
  switch (regra.tipo) {
    case TipoRegra::Bloquear:
      emCada([&](int, int turma) {
        for (int a = cat.Turmas[turma].PrimeiraAula; a < cat.Turmas[turma].PrimeiraAula + cat.AulasDe(turma); ++a) {
          if (Bloqueia(regra.bloqueio, cat.Aulas[a])) return true;
        }
        return false;
      });
      break;
    case TipoRegra::ComVagas:
      emCada([&](int, int turma) { return cat.Turmas[turma].Vagas <= 0; });
      break;
    case TipoRegra::Fixar:
      emCada([&](int d, int turma) { return Contem(regra.nomes.disciplinas, d) && !Contem(regra.nomes.turmas, turma); });
      break;
    case TipoRegra::Excluir:
      emCada([&](int, int turma) { return Contem(regra.nomes.turmas, turma); });
      break;
    case TipoRegra::Retirar:
    case TipoRegra::DistinguirTurmas:
      break;
  }
  Linha(DescreverRetiradas(regra, retiradas));
}

void Filtragem::AplicarRetirar(const Regra& regra) {
  const Catalogo& cat = *lido_.cat;
  std::vector<std::string_view> retiradasD, jaRetiradas;
  int turmas = 0;
  for (int d : regra.nomes.disciplinas) {
    if (!selecao_.disciplina[d]) {
      jaRetiradas.push_back(cat.Disciplinas[d].Nome.Vista());
      continue;
    }
    selecao_.disciplina[d] = false;
    retiradasD.push_back(cat.Disciplinas[d].Nome.Vista());
    for (int c = 1; c <= cat.TurmasDe(d); ++c) turmas += selecao_.Fica(cat.TurmaEscolhida(d, c)) ? 1 : 0;
  }
  if (retiradasD.empty()) {
    Linha(fmt::format("{}: a disciplina {} já tinha sido retirada", regra.rotulo, ListaNomes(jaRetiradas, nomes_)));
  } else {
    Linha(fmt::format("{}: {} {} ({})", regra.rotulo,
                      retiradasD.size() == 1 ? "retirou a disciplina" : "retirou as disciplinas", ListaNomes(retiradasD, nomes_),
                      Plural(turmas, "turma", "turmas")));
  }
}

void Filtragem::AplicarDistinguir(const Regra& regra) {
  const Catalogo& cat = *lido_.cat;
  if (!distinguir_) codigos_ = CodigosDisciplinas(cat, nomes_);
  distinguir_ = true;
  const std::array<std::string, MaxTurmas + 1> nomes = NomesDistintos(cat, codigos_, nomes_);
  Texto codigos, numeros;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    if (!selecao_.disciplina[d]) continue;
    codigos << (codigos.Vazio() ? "" : ", ");
    codigos("{} ({})", codigos_[static_cast<std::size_t>(d)], NomeNoResumo(cat.Disciplinas[d].Nome.Vista(), nomes_));
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      const int t = cat.TurmaEscolhida(d, c);
      const std::string& novo = nomes[static_cast<std::size_t>(t)];
      if (!selecao_.Fica(t) || novo.find('#') == std::string::npos) continue;
      numeros << (numeros.Vazio() ? "" : ", ");
      numeros("{} ({})", novo, NomeNoResumo(cat.Turmas[t].Nome.Vista(), nomes_));
    }
  }
  if (codigos.Vazio()) return Linha(fmt::format("{}: não há turmas a que mudar o nome", regra.rotulo));
  Texto t;
  t("{}: cada turma passa a começar pelo código da sua disciplina e um hífen: {}", regra.rotulo, codigos.Ver());
  if (!numeros.Vazio()) t("; com o nome que não cabe nos 8 bytes, o número da turma: {}", numeros.Ver());
  Linha(t.Ver());
}

std::string Filtragem::DescreverRetiradas(const Regra& regra, const std::vector<int>& retiradas) const {
  const Catalogo& cat = *lido_.cat;
  Texto t;
  t("{}: ", regra.rotulo);
  if (retiradas.empty()) return (t << "não retirou nenhuma turma").Tirar();
  t("retirou {}:", Plural(static_cast<int64_t>(retiradas.size()), "turma", "turmas"));
  // Grouped by discipline: Cálculo (T2, T3), Física (PL1).
  int anterior = 0;
  for (int turma : retiradas) {
    int d = 1;
    while (d < cat.NumDisciplinas &&
           !(turma >= cat.Disciplinas[d].PrimeiraTurma && turma < cat.Disciplinas[d].PrimeiraTurma + cat.TurmasDe(d))) {
      ++d;
    }
    if (d != anterior) {
      t("{}{} (", anterior == 0 ? " " : "), ", NomeNoResumo(cat.Disciplinas[d].Nome.Vista(), nomes_));
      anterior = d;
    } else {
      t << ", ";
    }
    t << NomeNoResumo(cat.Turmas[turma].Nome.Vista(), nomes_);
  }
  return (t << ")").Tirar();
}

Resultado Filtragem::Executar() {
  if (pedido_.regras.size() + pedido_.preferencias.size() > kMaxRegras) {
    Linha(fmt::format("mais de {} regras, e nenhum catálogo precisa de tantas (tem no máximo {} turmas); nada foi "
                      "escrito",
                      kMaxRegras, MaxTurmas));
    return Parar(kEstadoEntrada);
  }
  // The catalogue first: how it shows its names decides how the rules' names
  // are read, and its warning comes before everything else.
  const std::string nomeCatalogo = TextoDigitado(pedido_.nomeCatalogo, pedido_.cod);
  const std::optional<Parada> parada = LerParaReescrever(bytes_, &lido_);
  if (parada) {
    // No name is shown or looked for; the names typed are still checked
    // against the encoding the file's bytes have.
    nomes_ = PareceUtf8(bytes_) ? NomesEm::Utf8 : NomesEm::Latin1;
  } else {
    CodigoDosNomes codigo = DecidirNomes(bytes_, *lido_.cat, kProgramaFiltrar, nomeCatalogo);
    nomes_ = codigo.em;
    r_.mensagens.append(codigo.aviso);
  }
  // Every bad rule or preference is told, in the order given: first what is
  // wrong with its own text, then (when the catalogue is read) the names not
  // found.
  std::vector<std::optional<Regra>> regras;
  std::vector<std::string> erros(pedido_.regras.size());
  for (std::size_t i = 0; i < pedido_.regras.size(); ++i) regras.push_back(Entender(pedido_.regras[i], &erros[i]));
  std::vector<Preferencia> preferencias;
  for (const TextoPreferencia& p : pedido_.preferencias) preferencias.push_back(EntenderPreferencia(p));
  for (const std::string& e : pedido_.errosRegras) Erro(Falha(e));
  if (parada) {
    DizerTextosMaus(regras, erros, preferencias);
    r_.mensagens.append(ExplicarParada(kProgramaFiltrar, nomeCatalogo, *parada));
    return Parar(kEstadoEntrada);
  }
  if (!Resolvidas(regras, erros, preferencias) || !pedido_.errosRegras.empty()) return Parar(kEstadoEntrada);
  for (std::size_t i = 0; i < regras.size(); ++i) Aplicar(*regras[i], static_cast<int>(i) + 1);
  return Concluir(regras);
}

Resultado Filtragem::Concluir(const std::vector<std::optional<Regra>>& regras) {
  const Catalogo& cat = *lido_.cat;
  bool esvaziada = false;
  int disciplinas = 0, turmas = 0;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    if (!selecao_.disciplina[d]) continue;
    ++disciplinas;
    int ficam = 0;
    for (int c = 1; c <= cat.TurmasDe(d); ++c) ficam += selecao_.Fica(cat.TurmaEscolhida(d, c)) ? 1 : 0;
    turmas += ficam;
    if (ficam > 0 || cat.TurmasDe(d) == 0) continue;
    esvaziada = true;
    Linha(fmt::format("{} deixou a disciplina {} sem turmas", regras[static_cast<std::size_t>(ultimaRegra_[d] - 1)]->rotulo,
                      NomeCitado(cat.Disciplinas[d].Nome.Vista(), nomes_)));
  }
  if (esvaziada && !pedido_.forcar) {
    Linha("nada foi escrito; com --forcar o catálogo é escrito na mesma, com a disciplina sem turmas");
    return Parar(kEstadoAchados);
  }
  if (esvaziada) {
    Linha("escrito na mesma (--forcar): com uma disciplina sem turmas, o horarios não encontra nenhum horário");
  }
  Resumir(regras, disciplinas, turmas);
  if (distinguir_) selecao_.nomes = NomesDistintos(cat, codigos_, nomes_);
  r_.saida = EscreverCatalogo(lido_, selecao_);
  if (mantido_ != nullptr) *mantido_ = selecao_;
  return Parar(kEstadoOk);
}

void Filtragem::Resumir(const std::vector<std::optional<Regra>>& regras, int disciplinas, int turmas) {
  const Catalogo& cat = *lido_.cat;
  if (const std::size_t n = pedido_.preferencias.size(); n > 0) {
    Linha(n == 1 ? std::string("1 preferência (linha preferir) não retira turmas: só ordena os horários "
                               "(horarios-preferir)")
                 : fmt::format("{} preferências (linhas preferir) não retiram turmas: só ordenam os horários "
                               "(horarios-preferir)",
                               n));
  }
  if (regras.empty()) return;
  Linha(fmt::format("ficam {} e {}, de {} e {}", Plural(disciplinas, "disciplina", "disciplinas"),
                    Plural(turmas, "turma", "turmas"), cat.NumDisciplinas > 0 ? cat.NumDisciplinas : 0,
                    cat.TotalTurmas));
}

}  // namespace

Resultado Filtrar(std::string_view bytes, const PedidoFiltrar& pedido, Selecao* mantido) {
  Filtragem f(bytes, pedido, mantido);
  return f.Executar();
}

}  // namespace horarios::ferramentas
