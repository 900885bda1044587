// Turma names made independent across disciplines: each discipline gets a
// short code from its name, and each turma name starts with its
// discipline's code, so that no two turmas of different disciplines share a
// name (to horarios, equal turma names in two disciplines are one class
// group: they raise the index and, when they clash, are warned about).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"

namespace horarios::ferramentas {

// The longest code: a code, its mark and at least a short turma name fit
// in the 8 bytes horarios keeps of a turma name.
inline constexpr std::size_t kMaxCodigo = 3;

// The code a discipline named `nome` asks for, before it is made unique:
// up to kMaxCodigo upper-case ASCII letters and digits. The words of the
// name (runs of letters and digits, accents dropped), less the small ones
// that join them ("de", "e", "da", "à"...): their initials when there are
// two or more ("Cálculo Diferencial e Integral" → CDI, "Física Geral" → FG),
// the first letters of the only one ("Química" → QUI); a last word that is
// a number, in digits or Roman (I to X), ends the code as digits ("Física
// II" → FI2, "Cálculo I" → CA1). Empty when the name has no letter or digit.
// A name read as UTF-8 (`em`) asks for the code of its Latin-1 copy, as
// horarios-verificar --converter writes it (ParaTerminal), so that a
// catalogue gets the same codes before and after it is converted.
std::string CodigoPedido(std::string_view nome, NomesEm em = NomesEm::Latin1);

// The codes of the disciplines of `cat` (index from 1; the rest empty), in
// catalogue order: each the code it asks for, unless an earlier one took it,
// then that code with a number at its end, from 2, in place of its last
// characters ("QUI", "QU2", "QU3"); a discipline with no letter or digit in
// its name asks for "D". No two codes are equal; each is 1 to kMaxCodigo
// characters of A-Z and 0-9, so it is the same text in Latin-1 and UTF-8.
// `em`: how the names of `cat` are read (CodigoPedido).
std::array<std::string, MaxDisciplinas + 1> CodigosDisciplinas(const Catalogo& cat, NomesEm em = NomesEm::Latin1);

// The name turma `t` (table index) of the discipline with code `codigo`
// gets: the code, a hyphen and its own name ("CDI-T1") when that fits in the
// 8 bytes horarios keeps and does not end in a blank; else the code, "#"
// and `numero`, the position within its discipline of the first turma of
// that discipline with the same name ("CDI#3"). Since a code holds only
// letters and digits, the first character after it tells the code; so turmas
// of different disciplines never share a name, and turmas of one discipline
// keep theirs apart (equal names stay equal). A name read as UTF-8 (`em`)
// that ends inside a character (horarios cut it) takes the number too, so
// that the new name is UTF-8 throughout.
std::string NomeDistinto(std::string_view codigo, std::string_view nome, int numero, NomesEm em = NomesEm::Latin1);

// The new name of every turma of `cat`, whose names are read as `em` says,
// by turma table index (the rest empty).
std::array<std::string, MaxTurmas + 1> NomesDistintos(const Catalogo& cat,
                                                      const std::array<std::string, MaxDisciplinas + 1>& codigos,
                                                      NomesEm em = NomesEm::Latin1);

}  // namespace horarios::ferramentas
