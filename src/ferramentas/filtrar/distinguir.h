// Turma names made independent across disciplines: each discipline gets a
// short code from its name, and each turma name starts with its
// discipline's code, so that no two turmas of different disciplines share a
// name (to horarios, equal turma names in two disciplines are one class
// group: they raise the index and, when they clash, are warned about).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/catalogo.h"

namespace horarios::ferramentas {

// The longest code: a code, its mark and at least a short turma name fit
// in the 8 bytes horarios keeps of a turma name.
inline constexpr std::size_t kMaxCodigo = 3;

// The code a discipline named `latin1` asks for, before it is made unique:
// up to kMaxCodigo upper-case ASCII letters and digits. The words of the
// name (runs of letters and digits, accents dropped), less the small ones
// that join them ("de", "e", "da", "à"...): their initials when there are
// two or more ("Cálculo Diferencial e Integral" → CDI, "Física Geral" → FG),
// the first letters of the only one ("Química" → QUI); a last word that is
// a number, in digits or Roman (I to X), ends the code as digits ("Física
// II" → FI2, "Cálculo I" → CA1). Empty when the name has no letter or digit.
std::string CodigoPedido(std::string_view latin1);

// The codes of the disciplines of `cat` (index from 1; the rest empty), in
// catalogue order: each the code it asks for, unless an earlier one took it,
// then that code with a number at its end, from 2, in place of its last
// characters ("QUI", "QU2", "QU3"); a discipline with no letter or digit in
// its name asks for "D". No two codes are equal; each is 1 to kMaxCodigo
// characters of A-Z and 0-9.
std::array<std::string, MaxDisciplinas + 1> CodigosDisciplinas(const Catalogo& cat);

// The name turma `t` (table index) of the discipline with code `codigo`
// gets: the code, a hyphen and its own name ("CDI-T1") when that fits in the
// 8 bytes horarios keeps and does not end in a blank; else the code, "#"
// and `numero`, the position within its discipline of the first turma of
// that discipline with the same name ("CDI#3"). Since a code holds only
// letters and digits, the first character after it tells the code; so turmas
// of different disciplines never share a name, and turmas of one discipline
// keep theirs apart (equal names stay equal).
std::string NomeDistinto(std::string_view codigo, std::string_view nome, int numero);

// The new name of every turma of `cat`, by turma table index (the rest
// empty).
std::array<std::string, MaxTurmas + 1> NomesDistintos(const Catalogo& cat,
                                                      const std::array<std::string, MaxDisciplinas + 1>& codigos);

}  // namespace horarios::ferramentas
