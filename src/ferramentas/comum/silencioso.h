// The reader and the search run as `horarios` runs them, without the echo
// and warnings, for programs that need the catalogue or its timetables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ferramentas/comum/estado.h"
#include "model/catalogo.h"
#include "model/erro.h"
#include "model/texto.h"

namespace horarios::ferramentas {

// A console that keeps nothing: the echo and warnings nobody reads.
class SaidaNula final : public SaidaTexto {
 public:
  void Escrever(std::string_view) override {}
  void FimOperacao() override {}
};

// Reads the catalogue held in `bytes` into `cat` (which must be fresh) with
// horarios's own reader. Nothing when it was read to the end; otherwise the
// stop where horarios would end while reading, with its catalogue position.
std::optional<Parada> LerCatalogoSilencioso(std::string_view bytes, Catalogo& cat);

// The search horarios runs, on a catalogue read to the end: `lista` then holds
// the timetables of horarios's report, in its order ("Horário K" is entry K).
// Nothing, or the stop (201, 215) where horarios would end during the search.
// The incoherence warnings are not written, nor walked for: a catalogue that
// floods horarios's console with them is searched as fast as one without.
std::optional<Parada> ProcurarSilencioso(const Catalogo& cat, ListaHorarios& lista);

// A short Portuguese description of what a stop status means ("um número
// inválido ou em falta" for 106, ...).
std::string SentidoDoEstado(int estado);

// One line for standard error, ended by a line end, saying that horarios stops
// on this catalogue (while reading, at which line and column, or during the
// search), with which status and why, and pointing to horarios-verificar.
// `catalogo` is the file name as the user gave it (shown as given).
std::string ExplicarParada(std::string_view programa, std::string_view catalogo, const Parada& parada);

// What a program gives where horarios stops on its catalogue: status 2
// (kEstadoEntrada), no output, and ExplicarParada's line alone (no word on
// the names' encoding: the stop is the news).
Resultado ResultadoDaParada(std::string_view programa, std::string_view catalogo, const Parada& parada);

}  // namespace horarios::ferramentas
