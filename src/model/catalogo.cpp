/*
 * Maps a day number to its Latin-1 name. Numbers outside 1 to 7 give an empty view, which matters
 * because the reader holds a lesson's day only to the 16-bit range.
 */
#include "model/catalogo.h"

#include "model/latin1.h"

namespace horarios {

namespace {
constexpr TextoLatin1 kDomingo{"Domingo"};
constexpr TextoLatin1 kSegunda{"Segunda"};
constexpr TextoLatin1 kTerca{"Terça"};
constexpr TextoLatin1 kQuarta{"Quarta"};
constexpr TextoLatin1 kQuinta{"Quinta"};
constexpr TextoLatin1 kSexta{"Sexta"};
constexpr TextoLatin1 kSabado{"Sábado"};
}  // namespace

std::string_view DiasSemana(int dia) {
  static constexpr std::string_view kNomes[NumDias + 1] = {
      "", kDomingo, kSegunda, kTerca, kQuarta, kQuinta, kSexta, kSabado};
  return (dia >= 1 && dia <= NumDias) ? kNomes[dia] : std::string_view{};
}

}  // namespace horarios
