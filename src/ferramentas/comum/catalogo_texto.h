// How every companion program reads a catalogue: horarios's own reader on
// the file's bytes, unchanged, so the catalogue is the one horarios has (its
// names Latin-1 bytes, cut where horarios cuts them), and, once per
// catalogue, how its names are decoded for people.
//
// The rule. A file that is valid UTF-8 throughout and holds a byte above 7F
// was saved as UTF-8 (an editor's default): its names are shown decoded as
// UTF-8, as the student typed them, with one warning that horarios itself
// shows them garbled ("Análise" as "AnÃ¡lise") and how to convert the file
// (horarios-verificar --converter). Any other file is Latin-1, as horarios
// reads it; when a name in it holds a piece that is valid UTF-8 (a name
// pasted from a UTF-8 text into a Latin-1 file), one warning names it and
// its line, since horarios and these programs both show it garbled, and the
// file cannot be decoded as UTF-8 without garbling its Latin-1 names instead
// (nor name by name, which would show a name otherwise than horarios does
// with no sign of it).
//
//   CatalogoLido lido = LerCatalogoParaMostrar(bytes, kPrograma, nome);
//   if (lido.parada) ... ExplicarParada ...
//   r.mensagens = lido.aviso;
//   ... NomeVisivel(lido.cat->Disciplinas[i].Nome.Vista(), lido.nomes) ...
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"
#include "model/erro.h"

namespace horarios::ferramentas {

// How a catalogue's names are to be shown, and what to tell about it.
struct CodigoDosNomes {
  NomesEm em = NomesEm::Latin1;  // for NomeVisivel, NomeEmDocumento, NomeJson...
  // The one warning about the names' encoding: a line for standard error
  // ("PROGRAMA: aviso: ...", UTF-8, ended by LF), or empty when there is
  // nothing to tell (every name ASCII, or Latin-1 with no UTF-8 piece).
  std::string aviso;
};

// The rule above, for the catalogue held in `bytes` and read into `cat`
// (for a program that reads the catalogue its own way, as filtrar does with
// its observer; the others call LerCatalogoParaMostrar). `programa` starts
// the warning's line; `catalogo` is the file's name as messages show it
// (TextoDigitado). Never fails.
CodigoDosNomes DecidirNomes(std::string_view bytes, const Catalogo& cat, std::string_view programa,
                            std::string_view catalogo);

// A catalogue as a companion program has it.
struct CatalogoLido {
  std::unique_ptr<Catalogo> cat;  // as horarios reads it; never null
  std::optional<Parada> parada;   // where horarios stops while reading; nothing when it reads to the end
  NomesEm nomes = NomesEm::Latin1;
  std::string aviso;  // CodigoDosNomes::aviso; empty when horarios stops while reading (the stop is the news)
};

// Reads the catalogue held in `bytes` with horarios's own reader, without its
// echo (LerCatalogoSilencioso), and decides how its names are shown
// (DecidirNomes). Never throws: a stop is returned in `parada`.
CatalogoLido LerCatalogoParaMostrar(std::string_view bytes, std::string_view programa, std::string_view catalogo);

// The catalogue horarios reads from the Latin-1 copy of this one that
// `horarios-verificar --converter` writes (each UTF-8 character as its
// Latin-1 byte, else its stand-in, else "?"; ParaTerminal to Latin-1), for
// what must not change across the conversion, such as the calendar's UIDs:
// its names are the ones horarios will hold once the file is converted, cut
// at the same byte limits. Null when the names are Latin-1 already (they are
// their own copy), and when the copy is not this catalogue but for its names:
// it stops, or a number differs (a zero-width character between two digits
// vanishes in the copy, joining them). `lido` must have been read to the end.
std::unique_ptr<Catalogo> CatalogoDaCopiaLatin1(std::string_view bytes, const CatalogoLido& lido);
// The same, for the catalogue `cat` read to the end from `bytes`, whose
// names are shown as `nomes` says.
std::unique_ptr<Catalogo> CatalogoDaCopiaLatin1(std::string_view bytes, const Catalogo& cat, NomesEm nomes);

}  // namespace horarios::ferramentas
