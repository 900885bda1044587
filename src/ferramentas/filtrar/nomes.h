// What a rule names in a catalogue, found from typed text as horarios-filtrar
// finds it (each name exact, else the one name equal but for letter case and
// blanks around it; ProcurarNome), and the messages when a name is not
// found. The preference engine finds the names of its soft pins the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ferramentas/comum/terminal.h"
#include "ferramentas/filtrar/regras.h"
#include "model/catalogo.h"

namespace horarios::ferramentas {

// A catalogue name (Latin-1) between quotes as messages show it ('Física').
std::string NomeCitado(std::string_view latin1);
// 'A', 'B', 'C': each different name once, in order.
std::string ListaNomes(const std::vector<std::string_view>& nomes);

// The disciplines of `cat` as candidates (index from 1), and the turmas of
// `disciplinas` (turma table indices), in catalogue order.
std::vector<Candidato> DisciplinasDe(const Catalogo& cat);
std::vector<Candidato> TurmasDe(const Catalogo& cat, const std::vector<int>& disciplinas);

// What a name or pair names: every discipline holding the name found and,
// for a pair, every turma of those holding the turma name found.
struct Nomeados {
  std::vector<int> disciplinas;  // indices from 1, in order
  std::vector<int> turmas;       // turma table indices, in order
};

// Why a name was not found, told as `antes`, then (for the caller to add
// once, or every time: ListaDoCatalogo) the names of the catalogue it
// points to, then `depois`. UTF-8.
struct NomeNaoAchado {
  enum class Lista { Nenhuma, Disciplinas, Turmas };
  NomeNaoAchado() = default;
  explicit NomeNaoAchado(std::string texto) : antes(std::move(texto)) {}

  std::string antes;
  Lista lista = Lista::Nenhuma;
  std::vector<int> de;  // Turmas: the disciplines whose turmas to list (all of one name)
  std::string depois;
};

// What to look for when the user types `texto` (in `cod`) for a name of a
// catalogue whose names are shown as `em` says: the bytes of the name as
// the companions show it (DoTerminalParaCatalogo) and, for a catalogue
// shown as UTF-8, also as horarios itself shows it, each byte a Latin-1
// character (DoTerminalParaLatin1), which is how names were typed before
// such catalogues were decoded. A lookup tries them in this order and tells
// the first one's fault. Empty when the text is neither.
std::vector<std::string> FormasDoNome(std::string_view texto, Codificacao cod, NomesEm em);

// The discipline named by `latin1` (Latin-1, as typed). Nothing when found,
// with *achados set; else why not: not there ("não há nenhuma disciplina 'X'
// no catálogo", with the hint that only 32 bytes are kept when the name is
// longer) or more than one name matches ("'x' pode ser qualquer uma das
// disciplinas ...").
std::optional<NomeNaoAchado> ResolverDisciplina(const Catalogo& cat, std::string_view latin1, Nomeados* achados);

// DISCIPLINA=TURMA from `latin1` (Latin-1, as typed), where either name may
// hold "=": the first split at which both names are found. Nothing when
// found, with *achados set; else what is wrong, a turma not found in a
// discipline that was before a discipline not found, or, with no "=" at
// all, how to write the pair.
std::optional<NomeNaoAchado> ResolverPar(const Catalogo& cat, std::string_view latin1, Nomeados* achados);

// The names `falta` points to, as its message goes on: "; as disciplinas são
// 'A', 'B'", ", que não tem disciplinas", "; as turmas são 'T1', 'T2'", "; não
// tem turmas", or "" for none.
std::string ListaDoCatalogo(const Catalogo& cat, const NomeNaoAchado& falta);

// The whole message: antes, the list, depois.
std::string MensagemCompleta(const Catalogo& cat, const NomeNaoAchado& falta);

}  // namespace horarios::ferramentas
