// The messages every companion program writes the same way: a refused
// option, and a file that cannot be read or written. The frame
// (programa.h) writes them.
#pragma once

#include <getopt.h>

#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas {

// What is wrong when getopt_long (with an option string starting with ':')
// returned `codigo` ':' or '?', read from optopt and optind as it left them:
// "a opção '-o' precisa de um argumento", "a opção '--texto' não leva
// argumento", "a opção '--f' é ambígua (--fim, --fuso)" or "opção
// desconhecida '--xyz'". UTF-8, without the program's name, for ErroDeUso.
// `longas` is the table given to getopt_long.
std::string OpcaoRecusada(int codigo, const option* longas, char* const argv[], Codificacao cod);

// Typed text between single quotes, as messages show it back: 'TEXTO',
// shown as TextoDigitado shows it in `cod`. UTF-8.
std::string Citado(std::string_view texto, Codificacao cod);

// Items joined as Portuguese lists them: "A", "A e B", "A, B e C".
std::string Enumeracao(const std::vector<std::string>& itens);

enum class Acesso { Ler, Escrever };

// "PROGRAMA: não foi possível ler 'NOME': RAZÃO" (or "escrever"), with "-" as
// "a entrada padrão" or "na saída padrão", ended by a line end. UTF-8; the
// name shown as TextoDigitado shows it.
std::string FalhaDeFicheiro(std::string_view programa, std::string_view nome, Acesso acesso, int erro,
                            Codificacao cod);

// The line for a failed EscreverFicheiroSeguro of `nome`, saying which step
// failed and on which file: "PROGRAMA: não foi possível escrever 'NOME' (ao
// sincronizar com o disco o ficheiro temporário 'PASTA/.NOME.XXXXXX'):
// RAZÃO"; as the form above when the target itself failed; its own words for
// a refused link and for a folder not synced after the rename. UTF-8, ended
// by a line end.
std::string FalhaDeFicheiro(std::string_view programa, std::string_view nome, const Escrita& escrita,
                            Codificacao cod);

}  // namespace horarios::ferramentas
