// The one fatal-stop path that every failed bound, overflow and I/O check ends in.
#pragma once

#include <cstdint>

namespace horarios {

// Where a check failed: the caller's file and line, taken by default arguments
// at the call site (the compiler builtins work with every compiler we build with).
struct Local {
  const char* ficheiro;
  unsigned linha;
  static constexpr Local Aqui(const char* ficheiro = __builtin_FILE(), unsigned linha = __builtin_LINE()) {
    return {ficheiro, linha};
  }
};

inline constexpr int kErroEscrita = 101;     // the host took fewer bytes than given
inline constexpr int kErroNumero = 106;      // invalid or missing number in the catalogue
inline constexpr int kErroIntervalo = 201;   // index or 16-bit value out of range
inline constexpr int kErroTransbordo = 215;  // signed 32-bit overflow

// Writes the "Runtime error" report on standard output (ignoring any failure of
// that write) and ends the process with `codigo` as exit status. Never returns.
[[noreturn]] void ErroFatal(int codigo, Local onde = Local::Aqui());

// Checked arithmetic: each stops through ErroFatal on signed 32-bit overflow (215)
// or, for Para16, on a value outside -32768..32767 (201).
inline int32_t Soma32(int32_t a, int32_t b, Local onde = Local::Aqui()) {
  int32_t r;
  if (__builtin_add_overflow(a, b, &r)) ErroFatal(kErroTransbordo, onde);
  return r;
}
inline int32_t Subtrai32(int32_t a, int32_t b, Local onde = Local::Aqui()) {
  int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) ErroFatal(kErroTransbordo, onde);
  return r;
}
inline int16_t Para16(int64_t v, Local onde = Local::Aqui()) {
  if (v < -32768 || v > 32767) ErroFatal(kErroIntervalo, onde);
  return static_cast<int16_t>(v);
}

}  // namespace horarios

namespace horarios {

// Ends the process with a handled-error status (its message is already on the
// console). Never returns.
[[noreturn]] void Parar(int estado);

}  // namespace horarios
