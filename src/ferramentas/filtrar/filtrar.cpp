#include "ferramentas/filtrar/filtrar.h"

#include <optional>
#include <utility>

#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/filtrar/reescrita.h"

namespace horarios::ferramentas {

namespace {

// A rule understood against the catalogue.
struct Regra {
  TipoRegra tipo;
  std::string rotulo;
  Bloqueio bloqueio;
  std::vector<int> disciplinas;  // fixar, excluir, retirar: the disciplines named
  std::vector<int> turmas;       // fixar, excluir: the turmas named (table indices)
};

std::string Aspas(std::string_view latin1) {
  std::string r = "'";
  r.append(NomeVisivel(latin1));
  r += '\'';
  return r;
}

// 'A', 'B', 'C': each different name once, in order.
std::string ListaNomes(const std::vector<std::string_view>& nomes) {
  std::vector<std::string_view> vistos;
  std::string r;
  for (std::string_view n : nomes) {
    bool repetido = false;
    for (std::string_view v : vistos) repetido = repetido || v == n;
    if (repetido) continue;
    vistos.push_back(n);
    if (!r.empty()) r.append(", ");
    r.append(Aspas(n));
  }
  return r;
}

// A name in the summary's lists: bare, unless it is empty or has blanks at
// an end, which would not show.
std::string NomeNoResumo(std::string_view latin1) {
  std::string visivel = NomeVisivel(latin1);
  if (!visivel.empty() && visivel.front() != ' ' && visivel.back() != ' ') return visivel;
  return Aspas(latin1);
}

// A bad rule's message, told as `antes`, then the catalogue's names it points
// to (those of its disciplines, or of the turmas of `de`, the disciplines of
// one name) the first time a message needs them, then `depois`.
struct Falha {
  enum class Lista { Nenhuma, Disciplinas, Turmas };
  Falha() = default;
  explicit Falha(std::string texto) : antes(std::move(texto)) {}

  std::string antes;
  Lista lista = Lista::Nenhuma;
  std::vector<int> de;
  std::string depois;
};

class Filtragem {
 public:
  Filtragem(std::string_view bytes, const PedidoFiltrar& pedido) : bytes_(bytes), pedido_(pedido) {}
  Resultado Executar();

 private:
  void Linha(std::string_view s) {
    r_.mensagens.append(kProgramaFiltrar);
    r_.mensagens.append(": ");
    r_.mensagens.append(s);
    r_.mensagens += '\n';
  }
  // Tells a bad rule, or past kMaxErrosRegras of them, once, that there are more.
  void Erro(const Falha& falha);
  bool ErrosDemais() const { return errosDitos_ > kMaxErrosRegras; }
  // What Erro tells in place of the list the message points to.
  std::string Lista(const Falha& falha);
  Resultado Parar(int estado) {
    r_.estado = estado;
    return std::move(r_);
  }

  std::optional<Regra> Entender(const TextoRegra& texto, std::string* erro);
  std::optional<Falha> Resolver(Regra& regra, const TextoRegra& texto);
  std::optional<Falha> ResolverPar(Regra& regra, std::string_view latin1);
  // What is wrong with a name ProcurarNome did not find (`p`, ambiguous or
  // matching nothing), of a discipline or of a turma of `disciplinas`.
  Falha DisciplinaNaoAchada(const Procura& p, std::string_view procurado) const;
  Falha TurmaNaoAchada(const Procura& p, const std::vector<int>& disciplinas, std::string_view procurado) const;
  std::vector<Candidato> Disciplinas() const;
  std::vector<Candidato> TurmasDe(const std::vector<int>& disciplinas) const;
  // Tells a bad rule, with a hint when a remark was taken for its value.
  void Dizer(const TextoRegra& texto, Falha falha);
  // Finds the names of every rule understood and tells every bad rule;
  // false when there was any.
  bool Resolvidas(std::vector<std::optional<Regra>>& regras, const std::vector<std::string>& erros);
  void Aplicar(const Regra& regra, int numero);
  void AplicarRetirar(const Regra& regra);
  std::string DescreverRetiradas(const Regra& regra, const std::vector<int>& retiradas) const;
  void Retirar(int t, int numero, std::vector<int>* retiradas);
  // The disciplines the rules emptied, what is kept, and the catalogue to write.
  Resultado Concluir(const std::vector<std::optional<Regra>>& regras);

  std::string_view bytes_;
  const PedidoFiltrar& pedido_;
  Resultado r_;
  CatalogoLido lido_;
  Selecao selecao_;
  std::array<int, MaxDisciplinas + 1> ultimaRegra_{};  // the last rule that took a turma of d (from 1)
  std::size_t errosDitos_ = 0;
  bool disciplinasListadas_ = false;
  std::array<bool, MaxDisciplinas + 1> turmasListadas_{};  // by the first discipline of a name
};

void Filtragem::Erro(const Falha& falha) {
  if (ErrosDemais()) return;
  if (errosDitos_++ == kMaxErrosRegras) {
    Texto t;
    t("demasiados erros (mais de {}); as regras não foram verificadas até ao fim", kMaxErrosRegras);
    Linha(t.Tirar());
    return;
  }
  std::string m = falha.antes;
  m.append(Lista(falha));
  m.append(falha.depois);
  Linha(m);
}

std::string Filtragem::Lista(const Falha& falha) {
  std::vector<std::string_view> nomes;
  switch (falha.lista) {
    case Falha::Lista::Nenhuma:
      return "";
    case Falha::Lista::Disciplinas:
      for (const Candidato& c : Disciplinas()) nomes.push_back(c.nome);
      if (nomes.empty()) return ", que não tem disciplinas";
      if (std::exchange(disciplinasListadas_, true)) return "";
      return "; as disciplinas são " + ListaNomes(nomes);
    case Falha::Lista::Turmas:
      for (const Candidato& c : TurmasDe(falha.de)) nomes.push_back(c.nome);
      if (nomes.empty()) return "; não tem turmas";
      if (std::exchange(turmasListadas_[static_cast<std::size_t>(falha.de.front())], true)) return "";
      return "; as turmas são " + ListaNomes(nomes);
  }
  return "";
}

std::vector<Candidato> Filtragem::Disciplinas() const {
  std::vector<Candidato> r;
  const Catalogo& cat = *lido_.cat;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) r.push_back({d, cat.Disciplinas[d].Nome.Vista()});
  return r;
}

std::vector<Candidato> Filtragem::TurmasDe(const std::vector<int>& disciplinas) const {
  std::vector<Candidato> r;
  const Catalogo& cat = *lido_.cat;
  for (int d : disciplinas) {
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      int t = cat.TurmaEscolhida(d, c);
      r.push_back({t, cat.Turmas[t].Nome.Vista()});
    }
  }
  return r;
}

Falha Filtragem::DisciplinaNaoAchada(const Procura& p, std::string_view procurado) const {
  Texto t;
  if (p.resultado == Procura::Resultado::Ambiguo) {
    t << Aspas(procurado) << " pode ser qualquer uma das disciplinas " << ListaNomes(p.nomes)
      << "; escreva o nome exato";
    return Falha(t.Tirar());
  }
  Falha f;
  t << "não há nenhuma disciplina " << Aspas(procurado) << " no catálogo";
  f.antes = t.Tirar();
  f.lista = Falha::Lista::Disciplinas;
  if (std::string_view(DobrarLatin1(procurado)).size() > 32) {
    f.depois = " (de cada nome de disciplina o horarios guarda só os primeiros 32 bytes)";
  }
  return f;
}

Falha Filtragem::TurmaNaoAchada(const Procura& p, const std::vector<int>& disciplinas,
                                std::string_view procurado) const {
  const std::string disciplina = Aspas(lido_.cat->Disciplinas[disciplinas.front()].Nome.Vista());
  Texto t;
  if (p.resultado == Procura::Resultado::Ambiguo) {
    t << Aspas(procurado) << " pode ser qualquer uma das turmas " << ListaNomes(p.nomes) << " da disciplina "
      << disciplina << "; escreva o nome exato";
    return Falha(t.Tirar());
  }
  Falha f;
  t << "a disciplina " << disciplina << " não tem nenhuma turma " << Aspas(procurado);
  f.antes = t.Tirar();
  f.lista = Falha::Lista::Turmas;
  f.de = disciplinas;
  if (std::string_view(DobrarLatin1(procurado)).size() > 8) {
    f.depois = " (de cada nome de turma o horarios guarda só os primeiros 8 bytes)";
  }
  return f;
}

// Disciplina=Turma, where either name may hold "=": the first split at which
// both names are found. Nothing when found; else what is wrong, preferring a
// turma not found in a discipline that was.
std::optional<Falha> Filtragem::ResolverPar(Regra& regra, std::string_view latin1) {
  std::optional<Falha> erroDisciplina, erroTurma;
  for (std::size_t igual = latin1.find('='); igual != std::string_view::npos; igual = latin1.find('=', igual + 1)) {
    std::string_view nomeD = latin1.substr(0, igual), nomeT = latin1.substr(igual + 1);
    Procura pd = ProcurarNome(Disciplinas(), nomeD);
    if (pd.resultado != Procura::Resultado::Achado) {
      if (!erroDisciplina) erroDisciplina = DisciplinaNaoAchada(pd, nomeD);
      continue;
    }
    Procura pt = ProcurarNome(TurmasDe(pd.indices), nomeT);
    if (pt.resultado == Procura::Resultado::Achado) {
      regra.disciplinas = pd.indices;
      regra.turmas = pt.indices;
      return std::nullopt;
    }
    if (!erroTurma) erroTurma = TurmaNaoAchada(pt, pd.indices, nomeT);
  }
  if (erroTurma) return erroTurma;
  if (erroDisciplina) return erroDisciplina;
  return Falha("escreva a disciplina e a turma separadas por '=' (por exemplo 'Cálculo=T1')");
}

// The rule's own text: its days and times, or its names in Latin-1. Nothing,
// with the message in *erro, when it is bad whatever the catalogue.
std::optional<Regra> Filtragem::Entender(const TextoRegra& texto, std::string* erro) {
  Texto t;
  if (RegraTemValor(texto.tipo) && texto.valor.size() > kMaxBytesRegra) {
    // Said without the value, which would make the message as long.
    t << (texto.origem.empty() ? "--" : TextoDigitado(texto.origem, pedido_.cod) + ": ") << NomeRegra(texto.tipo)
      << ": ";
    t("o valor tem mais de {} bytes, e nenhuma regra é tão longa", kMaxBytesRegra);
    *erro = t.Tirar();
    return std::nullopt;
  }
  Regra regra;
  regra.tipo = texto.tipo;
  regra.rotulo = RotuloRegra(texto, pedido_.cod);
  t << regra.rotulo << ": ";
  if (texto.tipo == TipoRegra::Bloquear) {
    std::string utf8 = pedido_.cod == Codificacao::Utf8 ? texto.valor : Latin1ParaUtf8(texto.valor);
    std::string porque;
    std::optional<Bloqueio> b = LerBloqueio(utf8, &porque);
    if (!b) {
      *erro = (t << porque).Tirar();
      return std::nullopt;
    }
    regra.bloqueio = *b;
  } else if (RegraTemValor(texto.tipo) && !DoTerminalParaLatin1(texto.valor, pedido_.cod)) {
    t << "o nome não é texto válido no código do terminal (" << (pedido_.cod == Codificacao::Utf8 ? "UTF-8" : "Latin-1")
      << ") ou tem caracteres que o Latin-1 dos catálogos não tem";
    *erro = t.Tirar();
    return std::nullopt;
  } else if ((texto.tipo == TipoRegra::Fixar || texto.tipo == TipoRegra::Excluir) &&
             texto.valor.find('=') == std::string::npos) {
    t << "escreva a disciplina e a turma separadas por '=' (por exemplo 'Cálculo=T1')";
    *erro = t.Tirar();
    return std::nullopt;
  }
  return regra;
}

// The names of the rule, found in the catalogue; nothing when found, else the
// message.
std::optional<Falha> Filtragem::Resolver(Regra& regra, const TextoRegra& texto) {
  if (regra.tipo == TipoRegra::Bloquear || regra.tipo == TipoRegra::ComVagas) return std::nullopt;
  const std::string latin1 = *DoTerminalParaLatin1(texto.valor, pedido_.cod);
  std::optional<Falha> erro;
  if (regra.tipo == TipoRegra::Retirar) {
    Procura p = ProcurarNome(Disciplinas(), latin1);
    if (p.resultado == Procura::Resultado::Achado) {
      regra.disciplinas = p.indices;
    } else {
      erro = DisciplinaNaoAchada(p, latin1);
    }
  } else {
    erro = ResolverPar(regra, latin1);
  }
  if (erro) erro->antes.insert(0, regra.rotulo + ": ");
  return erro;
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
  if (regra.tipo == TipoRegra::Retirar) {
    AplicarRetirar(regra);
    return;
  }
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
  auto contem = [](const std::vector<int>& v, int x) {
    for (int y : v) {
      if (y == x) return true;
    }
    return false;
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
      emCada([&](int d, int turma) { return contem(regra.disciplinas, d) && !contem(regra.turmas, turma); });
      break;
    case TipoRegra::Excluir:
      emCada([&](int, int turma) { return contem(regra.turmas, turma); });
      break;
    case TipoRegra::Retirar:
      break;
  }
  Linha(DescreverRetiradas(regra, retiradas));
}

void Filtragem::AplicarRetirar(const Regra& regra) {
  const Catalogo& cat = *lido_.cat;
  std::vector<std::string_view> retiradasD, jaRetiradas;
  int turmas = 0;
  for (int d : regra.disciplinas) {
    if (!selecao_.disciplina[d]) {
      jaRetiradas.push_back(cat.Disciplinas[d].Nome.Vista());
      continue;
    }
    selecao_.disciplina[d] = false;
    retiradasD.push_back(cat.Disciplinas[d].Nome.Vista());
    for (int c = 1; c <= cat.TurmasDe(d); ++c) turmas += selecao_.Fica(cat.TurmaEscolhida(d, c)) ? 1 : 0;
  }
  Texto t;
  t << regra.rotulo << ": ";
  if (retiradasD.empty()) {
    t << "a disciplina " << ListaNomes(jaRetiradas) << " já tinha sido retirada";
  } else {
    t << (retiradasD.size() == 1 ? "retirou a disciplina " : "retirou as disciplinas ") << ListaNomes(retiradasD)
      << " (" << Plural(turmas, "turma", "turmas") << ")";
  }
  Linha(t.Tirar());
}

std::string Filtragem::DescreverRetiradas(const Regra& regra, const std::vector<int>& retiradas) const {
  const Catalogo& cat = *lido_.cat;
  Texto t;
  t << regra.rotulo << ": ";
  if (retiradas.empty()) {
    t << "não retirou nenhuma turma";
    return t.Tirar();
  }
  t << "retirou " << Plural(static_cast<int64_t>(retiradas.size()), "turma", "turmas") << ":";
  // Grouped by discipline: Cálculo (T2, T3), Física (PL1).
  int anterior = 0;
  for (int turma : retiradas) {
    int d = 1;
    while (d < cat.NumDisciplinas &&
           !(turma >= cat.Disciplinas[d].PrimeiraTurma && turma < cat.Disciplinas[d].PrimeiraTurma + cat.TurmasDe(d))) {
      ++d;
    }
    if (d != anterior) {
      t << (anterior == 0 ? " " : "), ") << NomeNoResumo(cat.Disciplinas[d].Nome.Vista()) << " (";
      anterior = d;
    } else {
      t << ", ";
    }
    t << NomeNoResumo(cat.Turmas[turma].Nome.Vista());
  }
  t << ")";
  return t.Tirar();
}

void Filtragem::Dizer(const TextoRegra& texto, Falha falha) {
  // "bloquear sexta  # sem aulas" reads the remark as part of the value.
  if (!texto.origem.empty() &&
      (texto.valor.find(" #") != std::string::npos || texto.valor.find("\t#") != std::string::npos)) {
    falha.depois.append("; num ficheiro de regras, só não contam as linhas inteiras que começam por #");
  }
  Erro(falha);
}

bool Filtragem::Resolvidas(std::vector<std::optional<Regra>>& regras, const std::vector<std::string>& erros) {
  bool todas = true;
  for (std::size_t i = 0; i < regras.size() && !ErrosDemais(); ++i) {
    if (!regras[i]) {
      Dizer(pedido_.regras[i], Falha(erros[i]));
      todas = false;
    } else if (std::optional<Falha> f = Resolver(*regras[i], pedido_.regras[i])) {
      Dizer(pedido_.regras[i], std::move(*f));
      todas = false;
    }
  }
  return todas;
}

Resultado Filtragem::Executar() {
  if (pedido_.regras.size() > kMaxRegras) {
    Texto t;
    t("mais de {} regras, e nenhum catálogo precisa de tantas (tem no máximo {} turmas); nada foi escrito", kMaxRegras,
      MaxTurmas);
    Linha(t.Tirar());
    return Parar(kEstadoEntrada);
  }
  // Every bad rule is told, in the order given: first what is wrong with its
  // own text, then (when the catalogue is read) the names not found.
  std::vector<std::optional<Regra>> regras;
  std::vector<std::string> erros(pedido_.regras.size());
  for (std::size_t i = 0; i < pedido_.regras.size(); ++i) regras.push_back(Entender(pedido_.regras[i], &erros[i]));
  for (const std::string& e : pedido_.errosRegras) Erro(Falha(e));
  if (std::optional<Parada> parada = LerParaReescrever(bytes_, &lido_)) {
    for (std::size_t i = 0; i < erros.size(); ++i) {
      if (!regras[i]) Dizer(pedido_.regras[i], Falha(erros[i]));
    }
    r_.mensagens.append(ExplicarParada(kProgramaFiltrar, TextoDigitado(pedido_.nomeCatalogo, pedido_.cod), *parada));
    return Parar(kEstadoEntrada);
  }
  // Before the names are looked for: it explains why a name typed right is
  // not found.
  if (PareceUtf8(bytes_)) {
    Texto t;
    t << "aviso: " << TextoDigitado(pedido_.nomeCatalogo, pedido_.cod)
      << " parece estar em UTF-8, mas o horarios lê os nomes como Latin-1; converta-o com horarios-verificar --converter";
    Linha(t.Tirar());
  }
  if (!Resolvidas(regras, erros) || !pedido_.errosRegras.empty()) return Parar(kEstadoEntrada);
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
    Texto t;
    t << regras[static_cast<std::size_t>(ultimaRegra_[d] - 1)]->rotulo << " deixou a disciplina "
      << Aspas(cat.Disciplinas[d].Nome.Vista()) << " sem turmas";
    Linha(t.Tirar());
  }
  if (esvaziada && !pedido_.forcar) {
    Linha("nada foi escrito; com --forcar o catálogo é escrito na mesma, com a disciplina sem turmas");
    return Parar(kEstadoAchados);
  }
  if (esvaziada) {
    Linha("escrito na mesma (--forcar): com uma disciplina sem turmas, o horarios não encontra nenhum horário");
  }
  if (!regras.empty()) {
    Texto t;
    t("ficam {} e {}, de {} e {}", Plural(disciplinas, "disciplina", "disciplinas"), Plural(turmas, "turma", "turmas"),
      cat.NumDisciplinas > 0 ? cat.NumDisciplinas : 0, cat.TotalTurmas);
    Linha(t.Tirar());
  }
  r_.saida = EscreverCatalogo(lido_, selecao_);
  return Parar(kEstadoOk);
}

}  // namespace

Resultado Filtrar(std::string_view bytes, const PedidoFiltrar& pedido) {
  Filtragem f(bytes, pedido);
  return f.Executar();
}

}  // namespace horarios::ferramentas
