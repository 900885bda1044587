// The catalogue's bytes where the checker can read them again at any offset,
// so a file of any size is checked in a fixed amount of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "input/leitor.h"
#include "model/erro.h"

namespace horarios::ferramentas::verificar {

class Entrada {
 public:
  virtual ~Entrada() = default;
  // Up to n bytes from `deslocamento` into `destino`: the count, 0 at the end,
  // or -1 with *erro set to the system's error number.
  virtual long LerEm(uint64_t deslocamento, char* destino, std::size_t n, int* erro) = 0;
};

// Bytes in memory; they must outlive it.
class EntradaMemoria final : public Entrada {
 public:
  explicit EntradaMemoria(std::string_view bytes) : bytes_(bytes) {}
  long LerEm(uint64_t deslocamento, char* destino, std::size_t n, int* erro) override;

 private:
  std::string_view bytes_;
};

// Opens `caminho` for the checker ("-" is standard input, held in memory since
// it cannot be read twice; a regular file is read in place). Returns 0, or the
// error number of the open or read that failed (EISDIR for a directory).
int AbrirEntrada(const std::string& caminho, std::unique_ptr<Entrada>* entrada);

// Moves p past one character `c` of the file, `bytes` long: to the start of
// the next line after a LF, else that many columns on.
inline void Avancar(PosicaoTexto& p, char32_t c, int64_t bytes = 1) {
  if (c == '\n') {
    ++p.linha;
    p.coluna = 1;
  } else {
    p.coluna += bytes;
  }
  p.byte += bytes;
}

// The position `n` bytes after p on its line.
inline PosicaoTexto Adiante(PosicaoTexto p, int64_t n) {
  p.coluna += n;
  p.byte += n;
  return p;
}

// Up to n bytes at `deslocamento` (fewer at the end of the file, or on a read
// error, which sets *erro when given).
std::string Trecho(Entrada& entrada, uint64_t deslocamento, std::size_t n, int* erro = nullptr);
// The same into *destino, whose storage is reused from call to call.
void TrechoEm(Entrada& entrada, uint64_t deslocamento, std::size_t n, std::string* destino, int* erro = nullptr);

// The bytes in order from the start, for the catalogue reader.
class FonteDeEntrada final : public FonteBytes {
 public:
  explicit FonteDeEntrada(Entrada& entrada) : entrada_(entrada) {}
  long Ler(char* destino, std::size_t n, int* erro) override;

 private:
  Entrada& entrada_;
  uint64_t lidos_ = 0;
};

}  // namespace horarios::ferramentas::verificar
