// horarios-explicar: why a catalogue has no timetable, how many combinations
// it has, and what a timetable's index is made of. The whole run from the
// catalogue's bytes to what goes to standard output and standard error, so
// that tests drive it in-process; main.cpp only parses the command line and
// writes the results.
#pragma once

#include <string>
#include <string_view>

#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/prazo.h"

namespace horarios::ferramentas::explicar {

inline constexpr std::string_view kPrograma = "horarios-explicar";

struct OpcoesExplicar {
  std::string catalogo = "-";  // the file name as the user typed it, for messages
  bool json = false;
  long long horario = 1;       // the timetable to take apart, from 1
  Codificacao codificacao = Codificacao::Utf8;
};

struct ResultadoExplicar {
  std::string saida;  // for standard output, in the locale's encoding (JSON: see JsonDosAchados)
  std::string erros;  // for standard error, in the locale's encoding
  int estado = 0;     // 0: timetables exist; 1: none; 2: horarios stops on the catalogue, or K is not in the report
};

// Explains the catalogue held in `bytes`. The counts stop when `prazo` runs
// out (when null, half a second after the catalogue is read and searched)
// and then give lower bounds. On status 2 nothing goes to standard output.
ResultadoExplicar Explicar(std::string_view bytes, const OpcoesExplicar& opcoes, Prazo* prazo = nullptr);

// The --help text, UTF-8.
std::string TextoAjuda();

}  // namespace horarios::ferramentas::explicar
