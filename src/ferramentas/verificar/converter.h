// --converter: a Latin-1 copy of a catalogue saved as UTF-8 (or UTF-16 with
// its byte-order mark), each change listed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/erro.h"

namespace horarios::ferramentas::verificar {

struct Alteracao {
  PosicaoTexto pos;   // in the input: line, byte column
  std::string antes;  // UTF-8
  std::string depois;  // Latin-1 bytes
  bool semEquivalente = false;  // no Latin-1 form: written '?'
  bool marca = false;           // a byte-order mark, dropped
};

// A file that needs more changes than this is no catalogue of horarios's (its
// names and text together are a few thousand characters): only the first
// ones are listed, so that the listing stays a small part of the input.
inline constexpr int kMaxAlteracoesListadas = 10000;

struct Conversao {
  enum class Origem { Latin1, Utf8, Utf16 };
  Origem origem = Origem::Latin1;
  std::string bytes;  // the Latin-1 copy
  std::vector<Alteracao> alteracoes;  // the first kMaxAlteracoesListadas changes
  int64_t numAlteracoes = 0;          // every change, listed or not
  int64_t semEquivalente = 0;         // the changes to '?'
  int64_t recodificados = 0;  // characters of Latin-1 written as their one byte (not listed)
  // For a copy left unchanged that holds bytes above 7F: the first byte that is not UTF-8.
  bool naoUtf8 = false;
  PosicaoTexto primeiroInvalido;
};

// The copy: a UTF-8 byte-order mark dropped; then UTF-16 (after its mark) or
// valid UTF-8 converted character by character (Latin-1 ones as their byte,
// others transliterated, else '?'), line ends as they are; any other bytes
// (Latin-1, ASCII) copied unchanged.
Conversao ConverterParaLatin1(std::string_view entrada);

// The listing for the user, UTF-8: one line per change listed, "NOME:L:C:
// antes → depois", one line saying how many more there are when not all are,
// then a line saying what was written to `saida` (shown as given; "-" is
// standard output).
std::string TextoDaConversao(std::string_view nome, std::string_view saida, const Conversao& c);

}  // namespace horarios::ferramentas::verificar
