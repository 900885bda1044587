#include "ferramentas/filtrar/nomes.h"

#include <fmt/format.h>

#include <algorithm>

#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas {

std::string NomeCitado(std::string_view latin1) { return fmt::format("'{}'", NomeVisivel(latin1)); }

std::string ListaNomes(const std::vector<std::string_view>& nomes) {
  std::vector<std::string_view> vistos;
  Texto t;
  for (std::string_view n : nomes) {
    bool repetido = false;
    for (std::string_view v : vistos) repetido = repetido || v == n;
    if (repetido) continue;
    if (!vistos.empty()) t << ", ";
    vistos.push_back(n);
    t << NomeCitado(n);
  }
  return t.Tirar();
}

std::vector<Candidato> DisciplinasDe(const Catalogo& cat) {
  std::vector<Candidato> r;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) r.push_back({d, cat.Disciplinas[d].Nome.Vista()});
  return r;
}

std::vector<Candidato> TurmasDe(const Catalogo& cat, const std::vector<int>& disciplinas) {
  std::vector<Candidato> r;
  for (int d : disciplinas) {
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      const int t = cat.TurmaEscolhida(d, c);
      r.push_back({t, cat.Turmas[t].Nome.Vista()});
    }
  }
  return r;
}

namespace {

NomeNaoAchado Ambiguo(std::string_view procurado, std::string_view oque, const std::vector<std::string_view>& nomes,
                      std::string_view depois) {
  return NomeNaoAchado(fmt::format("{} pode ser qualquer uma das {} {}{}; escreva o nome exato", NomeCitado(procurado),
                                   oque, ListaNomes(nomes), depois));
}

NomeNaoAchado DisciplinaDesconhecida(std::string_view procurado) {
  NomeNaoAchado f(fmt::format("não há nenhuma disciplina {} no catálogo", NomeCitado(procurado)));
  f.lista = NomeNaoAchado::Lista::Disciplinas;
  if (DobrarLatin1(procurado).size() > 32) {
    f.depois = " (de cada nome de disciplina o horarios guarda só os primeiros 32 bytes)";
  }
  return f;
}

NomeNaoAchado TurmaDesconhecida(const Catalogo& cat, const std::vector<int>& disciplinas, std::string_view procurado) {
  NomeNaoAchado f(fmt::format("a disciplina {} não tem nenhuma turma {}",
                              NomeCitado(cat.Disciplinas[disciplinas.front()].Nome.Vista()), NomeCitado(procurado)));
  f.lista = NomeNaoAchado::Lista::Turmas;
  f.de = disciplinas;
  if (DobrarLatin1(procurado).size() > 8) f.depois = " (de cada nome de turma o horarios guarda só os primeiros 8 bytes)";
  return f;
}

}  // namespace

std::optional<NomeNaoAchado> ResolverDisciplina(const Catalogo& cat, std::string_view latin1, Nomeados* achados) {
  Procura p = ProcurarNome(DisciplinasDe(cat), latin1);
  if (p.resultado == Procura::Resultado::Achado) {
    achados->disciplinas = std::move(p.indices);
    achados->turmas.clear();
    return std::nullopt;
  }
  if (p.resultado == Procura::Resultado::Ambiguo) return Ambiguo(latin1, "disciplinas", p.nomes, "");
  return DisciplinaDesconhecida(latin1);
}

std::optional<NomeNaoAchado> ResolverPar(const Catalogo& cat, std::string_view latin1, Nomeados* achados) {
  std::optional<NomeNaoAchado> erroDisciplina, erroTurma;
  for (std::size_t igual = latin1.find('='); igual != std::string_view::npos; igual = latin1.find('=', igual + 1)) {
    const std::string_view nomeD = latin1.substr(0, igual), nomeT = latin1.substr(igual + 1);
    Nomeados d;
    if (std::optional<NomeNaoAchado> f = ResolverDisciplina(cat, nomeD, &d)) {
      if (!erroDisciplina) erroDisciplina = std::move(f);
      continue;
    }
    Procura pt = ProcurarNome(TurmasDe(cat, d.disciplinas), nomeT);
    if (pt.resultado == Procura::Resultado::Achado) {
      achados->disciplinas = std::move(d.disciplinas);
      achados->turmas = std::move(pt.indices);
      return std::nullopt;
    }
    if (erroTurma) continue;
    if (pt.resultado == Procura::Resultado::Ambiguo) {
      erroTurma = Ambiguo(nomeT, "turmas", pt.nomes,
                          " da disciplina " + NomeCitado(cat.Disciplinas[d.disciplinas.front()].Nome.Vista()));
    } else {
      erroTurma = TurmaDesconhecida(cat, d.disciplinas, nomeT);
    }
  }
  if (erroTurma) return erroTurma;
  if (erroDisciplina) return erroDisciplina;
  return NomeNaoAchado("escreva a disciplina e a turma separadas por '=' (por exemplo 'Cálculo=T1')");
}

std::string ListaDoCatalogo(const Catalogo& cat, const NomeNaoAchado& falta) {
  std::vector<std::string_view> nomes;
  switch (falta.lista) {
    case NomeNaoAchado::Lista::Nenhuma:
      return "";
    case NomeNaoAchado::Lista::Disciplinas:
      for (const Candidato& c : DisciplinasDe(cat)) nomes.push_back(c.nome);
      return nomes.empty() ? ", que não tem disciplinas" : "; as disciplinas são " + ListaNomes(nomes);
    case NomeNaoAchado::Lista::Turmas:
      for (const Candidato& c : TurmasDe(cat, falta.de)) nomes.push_back(c.nome);
      return nomes.empty() ? "; não tem turmas" : "; as turmas são " + ListaNomes(nomes);
  }
  return "";
}

std::vector<std::string> FormasDoNome(std::string_view texto, Codificacao cod, NomesEm em) {
  std::vector<std::string> r;
  for (NomesEm forma : {em, NomesEm::Latin1}) {
    std::optional<std::string> bytes = DoTerminalParaCatalogo(texto, cod, forma);
    if (bytes && std::find(r.begin(), r.end(), *bytes) == r.end()) r.push_back(std::move(*bytes));
  }
  return r;
}

std::string MensagemCompleta(const Catalogo& cat, const NomeNaoAchado& falta) {
  return falta.antes + ListaDoCatalogo(cat, falta) + falta.depois;
}

}  // namespace horarios::ferramentas
