// horarios-explicar: why a catalogue has no timetable, how many combinations
// it has, and what a timetable's index is made of. The whole run from the
// catalogue's bytes to its output and messages, and the program itself, so
// that tests drive both in-process.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/preferencias.h"
#include "ferramentas/comum/programa.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/prazo.h"

namespace horarios::ferramentas::explicar {

inline constexpr std::string_view kPrograma = "horarios-explicar";

struct OpcoesExplicar {
  std::string catalogo = "-";  // the file name as the user typed it, for messages
  bool json = false;
  long long horario = 1;       // the timetable to take apart, from 1
  Codificacao codificacao = Codificacao::Utf8;
  PedidoPreferencias preferencias;  // timetable K under these rules and preferences
};

// Explains the catalogue held in `bytes`: the output in the locale's encoding
// (JSON: see JsonDosAchados) and the warnings; status 0 when timetables
// exist, 1 when none does (the output is the explanation); 2 with no output
// and one line when horarios stops on the catalogue or K is not in the
// report. The counts stop when `prazo` runs out (when null, half a second
// after the catalogue is read and searched) and then give lower bounds.
Resultado Explicar(std::string_view bytes, const OpcoesExplicar& opcoes, Prazo* prazo = nullptr);

// The command line's options and --help.
const Descricao& DescricaoExplicar();

// horarios-explicar on its arguments (argument 0 left out). Its exit status.
int Correr(std::span<const std::string> argumentos, Ambiente& ambiente);

}  // namespace horarios::ferramentas::explicar
