// horarios-verificar's check: the catalogue read by horarios's own reader,
// every point where horarios would stop (erros) and what it accepts but is
// almost always a mistake (avisos), one line each, "NOME:LINHA:COLUNA: erro: ..."
// or "... aviso: ...", in file order, then one summary line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ferramentas/verificar/entrada.h"

namespace horarios::ferramentas::verificar {

struct Opcoes {
  // Whether a catalogue read to the end is also checked for the stops of
  // horarios's search (201, 215), when they cannot be ruled out beforehand.
  bool procura = true;
  // Nodes walked at most to find the first timetable where the search stops;
  // past it, horarios's own search decides (and the timetable is not named).
  uint64_t orcamentoTestemunha = 2'000'000;
};

struct Verificacao {
  std::string texto;  // the findings and the summary, UTF-8, each line ended by LF
  int estado = 0;     // 0 nothing found, 1 avisos only, 2 an erro, 3 the file could not be read
  int erroLeitura = 0;  // with status 3: the system's error number; texto is then empty
  int erros = 0;
  int avisos = 0;
};

// Checks the catalogue in `entrada`; `nome` is how findings name it (UTF-8).
// Never throws a Parada: every stop of the reader becomes a finding.
Verificacao Verificar(std::string_view nome, Entrada& entrada, const Opcoes& opcoes = {});

// The same on bytes in memory.
Verificacao VerificarBytes(std::string_view nome, std::string_view bytes, const Opcoes& opcoes = {});

}  // namespace horarios::ferramentas::verificar
