// A catalogue from a spreadsheet: one CSV row per lesson, under a header row
// naming the columns, turned into the catalogue file horarios reads.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/programa.h"

namespace horarios::ferramentas::importar {

inline constexpr std::string_view kPrograma = "horarios-importar";

struct OpcoesImportar {
  // Cut names longer than horarios keeps (32 bytes for a discipline, 8 for a
  // turma) as horarios would, instead of refusing them.
  bool cortar = false;
};

// Reads the CSV file's bytes (`tabela` is its name as the messages show it,
// UTF-8) and builds the catalogue (Latin-1, LF line ends) as the output:
// disciplines and, within each, turmas in the order they first appear; each
// turma's lessons in row order. Every problem found is one line of
// `mensagens` ("TABELA:LINHA: erro: ...", UTF-8), at the line of the file
// where its row begins, and then the status is kEstadoEntrada with no
// catalogue at all. Never fails otherwise.
Resultado Importar(std::string_view bytes, std::string_view tabela, const OpcoesImportar& opcoes = {});

// The command line's options and --help.
const Descricao& DescricaoImportar();

// horarios-importar on its arguments (argument 0 left out). Its exit status.
int Correr(std::span<const std::string> argumentos, Ambiente& ambiente);

}  // namespace horarios::ferramentas::importar
