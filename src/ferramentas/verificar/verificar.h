// horarios-verificar's check: the catalogue read by horarios's own reader,
// every point where horarios would stop (erros) and what it accepts but is
// almost always a mistake (avisos), one line each, "NOME:LINHA:COLUNA: erro: ..."
// or "... aviso: ...", in file order; what horarios will write on its console
// beyond the echo (its duration warnings, its turma-incoherence warnings,
// counted, its list-capacity warning) and the status it will end with; then
// one summary line. Past an erro the reading goes on where the catalogue's
// shape still allows, as if the erro were mended.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/explicar/prazo.h"
#include "ferramentas/verificar/entrada.h"

namespace horarios::ferramentas::verificar {

struct Opcoes {
  // Whether a catalogue read to the end is also looked at as horarios's
  // search will see it: where it stops (201, 215), its turma-incoherence
  // lines and its list-capacity warning.
  bool procura = true;
  // Nodes walked at most to find the first timetable where the search stops;
  // past it, horarios's own search decides (and the timetable is not named).
  uint64_t orcamentoTestemunha = 2'000'000;
  // The time each count of what the search writes may take; past it the
  // count is a lower bound. With `prazo`, that deadline instead, for every
  // count (for tests).
  std::chrono::milliseconds tempoDasContagens{500};
  explicar::Prazo* prazo = nullptr;
  // Erros past which the reading does not go on.
  int maxErros = 50;
};

// One finding as --json gives it.
struct Constatacao {
  int64_t linha = 1, coluna = 1;
  bool erro = false;
  std::string mensagem;  // UTF-8
};

// One kind of turma-incoherence line: a turma of `disciplina` whose first
// clash is with the turma of the same name `turma` of `outra`, an earlier
// discipline. Names as the messages show them, UTF-8.
struct ParDeIncoerencia {
  std::string disciplina, outra, turma;
  uint64_t linhas = 0, bytes = 0;
};

struct Verificacao {
  std::string texto;  // the findings and the summary, UTF-8, each line ended by LF
  int estado = 0;     // 0 nothing found, 1 avisos only, 2 an erro, 3 the file could not be read
  int erroLeitura = 0;  // with status 3: the system's error number; texto is then empty
  int erros = 0;
  int avisos = 0;
  std::vector<Constatacao> constatacoes;  // in file order

  // What horarios will write on its console beyond the echo, and how it ends.
  int avisosDuracao = 0;  // duration-warning lines
  // Turma-incoherence lines: exact, or (exata false) a lower bound when
  // counting ran out of time; 0 when horarios stops while reading.
  uint64_t linhasIncoerencia = 0;
  bool incoerenciaExata = true;
  uint64_t bytesIncoerencia = 0;
  std::vector<ParDeIncoerencia> paresIncoerencia;  // most lines first
  // Its list-capacity warning; nothing when that could not be settled.
  std::optional<bool> avisoMaximo = false;
  int estadoHorarios = 0;
};

// Checks the catalogue in `entrada`; `nome` is how findings name it (UTF-8).
// Never throws a Parada: every stop of the reader becomes a finding.
Verificacao Verificar(std::string_view nome, Entrada& entrada, const Opcoes& opcoes = {});

// The same on bytes in memory.
Verificacao VerificarBytes(std::string_view nome, std::string_view bytes, const Opcoes& opcoes = {});

// The check as one JSON object, on one line ended by LF: "erros" and
// "avisos" (objects with "linha", "coluna", "mensagem"), "avisos_duracao",
// "avisos_incoerencia" ({"linhas", "pelo_menos", "bytes", "pares"}),
// "aviso_maximo_horarios" and "estado_horarios". `soAscii`: every character
// past ASCII escaped.
std::string JsonDaVerificacao(const Verificacao& v, bool soAscii);

}  // namespace horarios::ferramentas::verificar
