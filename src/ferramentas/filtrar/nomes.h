// What a rule names in a catalogue, found from typed text as horarios-filtrar
// finds it (each name exact, else the one name equal but for letter case and
// blanks around it; ProcurarNome), and the messages when a name is not
// found, with the catalogue's names shown as the companions show them. The
// preference engine finds the names of its soft pins the same way.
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

// A catalogue name between quotes as messages show it ('Física'), its
// bytes read as `em` says (NomeVisivel).
std::string NomeCitado(std::string_view nome, NomesEm em);
// 'A', 'B', 'C': each different name once, in order.
std::string ListaNomes(const std::vector<std::string_view>& nomes, NomesEm em);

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

// One way a typed name may be held in a catalogue: its bytes there, and
// how they are read, which is how they are matched ignoring case
// (DobrarNome) and shown in messages.
struct FormaDoNome {
  std::string bytes;
  NomesEm em = NomesEm::Latin1;
};

// What to look for when the user types `texto` (in `cod`) for a name of a
// catalogue whose names are shown as `em` says: the name as the companions
// show it (DoTerminalParaCatalogo, read as `em`) and, for a catalogue shown
// as UTF-8, also as horarios itself shows it, each byte a Latin-1 character
// (DoTerminalParaLatin1, read as Latin-1), which is how names were typed
// before such catalogues were decoded. A lookup tries them in this order and
// tells the first one's fault. Empty when the text is neither.
std::vector<FormaDoNome> FormasDoNome(std::string_view texto, Codificacao cod, NomesEm em);

// In what follows, `cat` is the catalogue whose names are shown as `nomes`
// says (in the lists of the messages) and `procurado` is a form of the name
// typed (FormasDoNome), shown in the messages as its own `em` says.

// The discipline named by `procurado`. Nothing when found, with *achados
// set; else why not: not there ("não há nenhuma disciplina 'X' no
// catálogo", with the hint that only 32 bytes are kept when the name is
// longer) or more than one name matches ("'x' pode ser qualquer uma das
// disciplinas ...").
std::optional<NomeNaoAchado> ResolverDisciplina(const Catalogo& cat, NomesEm nomes, const FormaDoNome& procurado,
                                                Nomeados* achados);

// DISCIPLINA=TURMA from `procurado`, where either name may hold "=": the
// first split at which both names are found. Nothing when found, with
// *achados set; else what is wrong, a turma not found in a discipline that
// was before a discipline not found, or, with no "=" at all, how to write
// the pair.
std::optional<NomeNaoAchado> ResolverPar(const Catalogo& cat, NomesEm nomes, const FormaDoNome& procurado,
                                         Nomeados* achados);

// The names `falta` points to, as its message goes on: "; as disciplinas são
// 'A', 'B'", ", que não tem disciplinas", "; as turmas são 'T1', 'T2'", "; não
// tem turmas", or "" for none.
std::string ListaDoCatalogo(const Catalogo& cat, NomesEm nomes, const NomeNaoAchado& falta);

// The whole message: antes, the list, depois.
std::string MensagemCompleta(const Catalogo& cat, NomesEm nomes, const NomeNaoAchado& falta);

}  // namespace horarios::ferramentas
