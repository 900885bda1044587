/*
 * Turns a typed discipline or pair into the indices of a catalogue, and builds the Portuguese
 * messages for when that fails. The two resolvers gather candidates from the catalogue tables, let
 * ProcurarNome choose among them, and either fill *achados or return a NomeNaoAchado. That failure
 * records which list of names belongs in its message and not the list itself; ListaDoCatalogo
 * expands it later, so it must be given the same catalogue.
 */
#include "ferramentas/filtrar/nomes.h"

#include <fmt/format.h>

#include <algorithm>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas {

std::string NomeCitado(std::string_view nome, NomesEm em) { return fmt::format("'{}'", NomeVisivel(nome, em)); }

// Repeats are judged on the raw bytes, not on the text shown, and the first occurrence fixes the
// place: T1, T2, T1 gives 'T1', 'T2'. An empty vector gives an empty string.
std::string ListaNomes(const std::vector<std::string_view>& nomes, NomesEm em) {
  std::vector<std::string_view> vistos;
  Texto t;
  for (std::string_view n : nomes) {
    bool repetido = false;
    for (std::string_view v : vistos) repetido = repetido || v == n;
    if (repetido) continue;
    if (!vistos.empty()) t << ", ";
    vistos.push_back(n);
    t << NomeCitado(n, em);
  }
  return t.Tirar();
}

std::vector<Candidato> DisciplinasDe(const Catalogo& cat) {
  std::vector<Candidato> r;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) r.push_back({d, cat.Disciplinas[d].Nome.Vista()});
  return r;
}

// Here `c` is a place within the discipline, counted from 1, while the candidate carries the index
// in the whole turma table that TurmaEscolhida gives for it. Turmas of several disciplines come
// out as one run, in the order of `disciplinas`.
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

// The competing names are already in the text, so `lista` stays Nenhuma and ListaDoCatalogo adds
// nothing after it. The typed name is shown by its own encoding, the catalogue's names by `em`.
NomeNaoAchado Ambiguo(const FormaDoNome& procurado, std::string_view oque, const std::vector<std::string_view>& nomes,
                      NomesEm em, std::string_view depois) {
  return NomeNaoAchado(fmt::format("{} pode ser qualquer uma das {} {}{}; escreva o nome exato",
                                   NomeCitado(procurado.bytes, procurado.em), oque, ListaNomes(nomes, em), depois));
}

NomeNaoAchado DisciplinaDesconhecida(const FormaDoNome& procurado) {
  NomeNaoAchado f(fmt::format("não há nenhuma disciplina {} no catálogo", NomeCitado(procurado.bytes, procurado.em)));
  f.lista = NomeNaoAchado::Lista::Disciplinas;
  // Measured without the blanks around the name, as those do not count in a match: 32 bytes plus a
  // trailing space gets no hint, 33 bytes do.
  if (SemBrancos(procurado.bytes).size() > 32) {
    f.depois = " (de cada nome de disciplina o horarios guarda só os primeiros 32 bytes)";
  }
  return f;
}

// `disciplinas` must not be empty. Its members share one name, so the first stands for all of them
// in the message, while `de` keeps the whole set for the list of turmas.
NomeNaoAchado TurmaDesconhecida(const Catalogo& cat, NomesEm em, const std::vector<int>& disciplinas,
                                const FormaDoNome& procurado) {
  NomeNaoAchado f(fmt::format("a disciplina {} não tem nenhuma turma {}",
                              NomeCitado(cat.Disciplinas[disciplinas.front()].Nome.Vista(), em),
                              NomeCitado(procurado.bytes, procurado.em)));
  f.lista = NomeNaoAchado::Lista::Turmas;
  f.de = disciplinas;
  if (SemBrancos(procurado.bytes).size() > 8) f.depois = " (de cada nome de turma o horarios guarda só os primeiros 8 bytes)";
  return f;
}

}  // namespace

std::optional<NomeNaoAchado> ResolverDisciplina(const Catalogo& cat, NomesEm nomes, const FormaDoNome& procurado,
                                                Nomeados* achados) {
  Procura p = ProcurarNome(DisciplinasDe(cat), procurado.bytes, procurado.em);
  if (p.resultado == Procura::Resultado::Achado) {
    achados->disciplinas = std::move(p.indices);
    // Clears turmas left by an earlier lookup, so that a discipline alone is not taken for a pair.
    // On failure *achados is left untouched.
    achados->turmas.clear();
    return std::nullopt;
  }
  if (p.resultado == Procura::Resultado::Ambiguo) return Ambiguo(procurado, "disciplinas", p.nomes, nomes, "");
  return DisciplinaDesconhecida(procurado);
}

std::optional<NomeNaoAchado> ResolverPar(const Catalogo& cat, NomesEm nomes, const FormaDoNome& procurado,
                                         Nomeados* achados) {
  const std::string_view par = procurado.bytes;
  std::optional<NomeNaoAchado> erroDisciplina, erroTurma;
  // Tries each '=' from the left, since a name may hold one: 'A=B=T1' is tried as 'A' with 'B=T1',
  // then as 'A=B' with 'T1'. A split that fails leaves its fault behind, the first of each kind
  // being kept, and the search goes on.
  for (std::size_t igual = par.find('='); igual != std::string_view::npos; igual = par.find('=', igual + 1)) {
    const FormaDoNome nomeD{std::string(par.substr(0, igual)), procurado.em};
    const FormaDoNome nomeT{std::string(par.substr(igual + 1)), procurado.em};
    Nomeados d;
    if (std::optional<NomeNaoAchado> f = ResolverDisciplina(cat, nomes, nomeD, &d)) {
      if (!erroDisciplina) erroDisciplina = std::move(f);
      continue;
    }
    // Searches the turmas of every discipline found under that name together, so the indices may
    // belong to more than one discipline.
    Procura pt = ProcurarNome(TurmasDe(cat, d.disciplinas), nomeT.bytes, nomeT.em);
    if (pt.resultado == Procura::Resultado::Achado) {
      achados->disciplinas = std::move(d.disciplinas);
      achados->turmas = std::move(pt.indices);
      return std::nullopt;
    }
    if (erroTurma) continue;
    if (pt.resultado == Procura::Resultado::Ambiguo) {
      erroTurma = Ambiguo(nomeT, "turmas", pt.nomes, nomes,
                          " da disciplina " + NomeCitado(cat.Disciplinas[d.disciplinas.front()].Nome.Vista(), nomes));
    } else {
      erroTurma = TurmaDesconhecida(cat, nomes, d.disciplinas, nomeT);
    }
  }
  // A turma fault comes first because its split did find a discipline, which makes it the likelier
  // reading. Each split either returns or sets one of the two faults, so the last return is
  // reached just when there is no '='.
  if (erroTurma) return erroTurma;
  if (erroDisciplina) return erroDisciplina;
  return NomeNaoAchado("escreva a disciplina e a turma separadas por '=' (por exemplo 'Cálculo=T1')");
}

std::string ListaDoCatalogo(const Catalogo& cat, NomesEm nomes, const NomeNaoAchado& falta) {
  std::vector<std::string_view> lista;
  switch (falta.lista) {
    case NomeNaoAchado::Lista::Nenhuma:
      return "";
    case NomeNaoAchado::Lista::Disciplinas:
      // The vector of candidates is gone once the loop ends, so `lista` relies on the names being
      // views into `cat`.
      for (const Candidato& c : DisciplinasDe(cat)) lista.push_back(c.nome);
      return lista.empty() ? ", que não tem disciplinas" : "; as disciplinas são " + ListaNomes(lista, nomes);
    case NomeNaoAchado::Lista::Turmas:
      for (const Candidato& c : TurmasDe(cat, falta.de)) lista.push_back(c.nome);
      return lista.empty() ? "; não tem turmas" : "; as turmas são " + ListaNomes(lista, nomes);
  }
  return "";
}

std::vector<FormaDoNome> FormasDoNome(std::string_view texto, Codificacao cod, NomesEm em) {
  std::vector<FormaDoNome> r;
  for (NomesEm forma : {em, NomesEm::Latin1}) {
    std::optional<std::string> bytes = DoTerminalParaCatalogo(texto, cod, forma);
    if (!bytes) continue;
    // Compares bytes alone, so the first form wins. When `em` is already Latin1, or the text is
    // plain ASCII, both turns give the same bytes and one form remains.
    if (std::none_of(r.begin(), r.end(), [&](const FormaDoNome& f) { return f.bytes == *bytes; })) {
      r.push_back({std::move(*bytes), forma});
    }
  }
  return r;
}

std::string MensagemCompleta(const Catalogo& cat, NomesEm nomes, const NomeNaoAchado& falta) {
  return falta.antes + ListaDoCatalogo(cat, nomes, falta) + falta.depois;
}

}  // namespace horarios::ferramentas
