// The one stop path of the run. Every failed bound, overflow and I/O check
// (a fatal error, reported as "Runtime error") and every handled catalogue
// error (its message already written) raises a Parada. The library never ends
// the process itself: `horarios`'s entry point catches the Parada, writes the
// fatal-error report when one is due and ends with its status (app/fatal.h);
// other programs catch it to explain the stop.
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
inline constexpr int kEstadoTratado = 1;     // a handled error: usage line or catalogue limit/file

// A line and a byte column in a text, both counted from 1, and the number of
// bytes before it (the catalogue reader fills it; elsewhere it may stay 0).
struct PosicaoTexto {
  int64_t linha = 1;
  int64_t coluna = 1;
  int64_t byte = 0;
};

// A stop of the run, thrown by ErroFatal and Parar. Catch it by reference.
struct Parada {
  int estado;      // the exit status the run ends with
  bool fatal;      // a "Runtime error" report is due; false for a handled error
  Local onde;      // where the stop was raised
  // Set by the catalogue reader: where in the catalogue it stopped (the token
  // that failed or was out of range, or the first line not yet read for the
  // turma and lesson limits). Without it, the stop came from elsewhere.
  bool temPosicao = false;
  PosicaoTexto posicao;
};

// Raises a fatal stop with `codigo` (1..255). Never returns.
[[noreturn]] void ErroFatal(int codigo, Local onde = Local::Aqui());
// The same, at a catalogue position.
[[noreturn]] void ErroFatal(int codigo, PosicaoTexto posicao, Local onde = Local::Aqui());
// Raises a handled stop with `estado`: its message is already on the console.
[[noreturn]] void Parar(int estado, PosicaoTexto posicao, Local onde = Local::Aqui());
[[noreturn]] void Parar(int estado, Local onde = Local::Aqui());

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
