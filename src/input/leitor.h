// The catalogue reader: integer, text-field and line-end reads over one
// forward-only position, and the whole catalogue read with its echo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/catalogo.h"
#include "model/erro.h"
#include "model/texto.h"

namespace horarios {

// Where the catalogue bytes come from.
class FonteBytes {
 public:
  virtual ~FonteBytes() = default;
  // Bytes read (0 at end), or -1 with *erro set; interrupted reads are retried
  // by the source itself.
  virtual long Ler(char* destino, std::size_t n, int* erro) = 0;
};

// What a program that checks or rewrites catalogues sees of a reading, in
// reading order; horarios itself reads without one. Every position is where
// the reader stood (line and byte column from 1, and its byte offset).
class ObservadorLeitura {
 public:
  virtual ~ObservadorLeitura() = default;

  enum class Campo { NumDisciplinas, NomeDisciplina, NumTurmas, NomeTurma, Vagas, NumAulas, Aula };
  // Which field is due next. Indices count from 1: the discipline, the turma
  // (table index and ordinal within its discipline), the lesson (table index
  // and ordinal within its turma); 0 where the field has none.
  struct Lugar {
    Campo campo;
    int disciplina = 0;
    int turma = 0;
    int ordemTurma = 0;
    int aula = 0;
    int ordemAula = 0;
  };

  // A field is due: called before its first read, after any limit check.
  virtual void Devido(const Lugar&, PosicaoTexto) {}
  // A valid integer token: its value, where it began, and the position right
  // after it (the byte that ended it is the first not taken).
  virtual void Inteiro(int32_t, PosicaoTexto, PosicaoTexto) {}
  // A name field as taken from its line, before the blanks are stripped.
  virtual void Nome(std::string_view, PosicaoTexto) {}
  // The rest of a line that a line end skips: its first bytes (at most
  // kAmostraResto), its whole length, where it began, and whether it ended at
  // a line feed (false: at the end of the file).
  static constexpr std::size_t kAmostraResto = 256;
  virtual void Resto(std::string_view, uint64_t, PosicaoTexto, bool) {}
  // The reading ended normally; the position after the last line read.
  virtual void Fim(PosicaoTexto) {}
  // A limit stops the reading (status 1), right before the stop: what would
  // have been due, past the limit (the discipline count itself; the name of
  // the 101st turma, with its table index 101; the 201st lesson), and the
  // position of the stop.
  virtual void Limite(const Lugar&, PosicaoTexto) {}
};

// Reads tokens and fields. The first failure of a step (an invalid number, 106,
// or the host's read error) is kept pending: later reads of the step do nothing,
// and FimPasso raises it. It keeps the line and byte column of its position, so
// a stop can say where in the catalogue it came.
class Leitor {
 public:
  explicit Leitor(FonteBytes& fonte, ObservadorLeitura* observador = nullptr)
      : fonte_(fonte), observador_(observador) {}

  // A free-form integer token after any blanks; false (and 106 pending) when
  // it is missing or invalid.
  bool LerInteiro(int32_t* valor);
  // Up to `max` bytes of the current line, without a CR right before its LF.
  std::string_view LerLinha(int max);
  // Discards the rest of the line including its LF.
  void SaltarLinha();
  // Raises the pending failure, if any, through ErroFatal, at the position of
  // the token that failed (or of the read position when the host failed).
  void FimPasso();
  int Pendente() const { return pendente_; }

  // The read position: the first byte not yet taken.
  PosicaoTexto Posicao() const { return Aqui(); }
  // Where the last LerInteiro found its token, after the blanks it skipped
  // (the end of the file when there was none).
  PosicaoTexto InicioToken() const { return inicioToken_; }

 private:
  int Espiar();  // the next byte, or -1 at end of file or after a read error
  // The read position with its byte offset, formed only where a position is
  // handed out, so reading a byte costs nothing more.
  PosicaoTexto Aqui() const {
    PosicaoTexto p = posicao_;
    p.byte = static_cast<int64_t>(base_ + pos_);
    return p;
  }
  void Avancar() {
    if (buffer_[pos_] == '\n') {
      ++posicao_.linha;
      posicao_.coluna = 1;
    } else {
      ++posicao_.coluna;
    }
    ++pos_;
  }
  bool Encher();

  FonteBytes& fonte_;
  ObservadorLeitura* observador_;
  int pendente_ = 0;
  PosicaoTexto posicao_;
  PosicaoTexto inicioToken_;
  PosicaoTexto posicaoPendente_;
  bool fim_ = false;
  uint64_t base_ = 0;  // bytes of the buffers before the current one
  std::size_t pos_ = 0;
  std::size_t fimBuffer_ = 0;
  char buffer_[65536];
  char campo_[32];
};

// TiraBrancos: s without TABs and spaces at both ends; an all-blank s becomes
// its last byte.
std::string_view TiraBrancos(std::string_view s);

// Reads the whole catalogue into `cat` (whose counters must be 0), echoing every
// value on `consola` and warning about turmas of unequal weekly lesson time,
// then writes the final empty line. Raises a Parada on the handled errors
// (status 1: the message is written first) and on 106, 201, 215 and read
// errors, always with the catalogue position where it stopped: the token that
// failed or was out of range (a lesson's duration for a 215), the discipline
// count for the discipline limit, the first line not yet read for the turma and
// lesson limits. A failed console write raises 101 at the read position.
void LerCatalogo(FonteBytes& fonte, Catalogo& cat, SaidaTexto& consola, ObservadorLeitura* observador = nullptr);

}  // namespace horarios
