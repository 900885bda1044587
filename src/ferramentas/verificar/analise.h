// What a whole pass over the catalogue's bytes tells, beside the reading: the
// byte-order mark, whether it is UTF-8, and its line ends.
#pragma once

#include <cstdint>
#include <string>

#include "ferramentas/verificar/entrada.h"
#include "model/erro.h"

namespace horarios::ferramentas::verificar {

enum class Marca { Nenhuma, Utf8, Utf16le, Utf16be };

struct Analise {
  uint64_t tamanho = 0;
  Marca marca = Marca::Nenhuma;
  // Some byte above 7F, the first one, and the character it starts (its bytes,
  // at most 4), and whether the whole file is valid UTF-8.
  bool temAlto = false;
  PosicaoTexto primeiroAlto;
  std::string caracterAlto;
  bool utf8Valido = true;
  PosicaoTexto primeiroInvalido;  // the first byte that is not valid UTF-8
  // Line ends: the first one (CR LF or LF alone), and the first of the other kind.
  bool temFimLinha = false;
  bool primeiroCrLf = false;
  PosicaoTexto primeiroFim;
  bool misturado = false;
  PosicaoTexto primeiroDiferente;
  // A CR followed by a byte other than LF (an old Mac line end, or a stray
  // byte); not one that ends the file.
  bool crSozinho = false;
  PosicaoTexto primeiroCrSozinho;

  // A file that holds a byte above 7F and is UTF-8 throughout (a BOM aside).
  bool EUtf8() const { return temAlto && utf8Valido && marca != Marca::Utf16le && marca != Marca::Utf16be; }
};

// One pass over every byte. Returns 0, or the error number of a failed read.
int Analisar(Entrada& entrada, Analise* analise);

}  // namespace horarios::ferramentas::verificar
