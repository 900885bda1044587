// A catalogue from a spreadsheet: one CSV row per lesson, under a header row
// naming the columns, turned into the catalogue file horarios reads.
#pragma once

#include <string>
#include <string_view>

namespace horarios::ferramentas::importar {

struct OpcoesImportar {
  // Cut names longer than horarios keeps (32 bytes for a discipline, 8 for a
  // turma) as horarios would, instead of refusing them.
  bool cortar = false;
};

struct ResultadoImportar {
  int estado = 0;         // kEstadoOk, or kEstadoEntrada when the table has errors
  std::string catalogo;   // the catalogue, Latin-1, LF line ends; empty on error
  std::string erros;      // UTF-8 lines "TABELA:LINHA: erro: ...", each ended by LF
};

// Reads the CSV file's bytes (`tabela` is its name as the messages show it,
// UTF-8) and builds the catalogue: disciplines and, within each, turmas
// in the order they first appear; each turma's lessons in row order. Every
// problem found is one line of `erros`, at the line of the file where its row
// begins, and then no catalogue is given at all. Never fails otherwise.
ResultadoImportar Importar(std::string_view bytes, std::string_view tabela, const OpcoesImportar& opcoes = {});

}  // namespace horarios::ferramentas::importar
