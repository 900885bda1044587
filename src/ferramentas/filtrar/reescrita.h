// A catalogue as horarios reads it, kept so that it can be written again:
// the tables, plus every lesson's start and duration exactly as written (the
// tables hold them only as minutes, which do not give back the HHMM numbers).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/catalogo.h"
#include "model/erro.h"
#include "model/mascara.h"

namespace horarios::ferramentas {

struct CatalogoReescrito {
  std::unique_ptr<Catalogo> cat = std::make_unique<Catalogo>();
  // By lesson table index (from 1): the start and duration tokens' values.
  std::array<int32_t, MaxAulas + 1> inicio{};
  std::array<int32_t, MaxAulas + 1> duracao{};
  // "\r\n" when every line the reader went through ended in CR LF, else "\n".
  std::string fimLinha = "\n";
  // In a file saved as UTF-8 (PareceUtf8), each name whose field horarios
  // cut inside a character: the field as it stands in the file, then the
  // bytes of the file that end that character. By discipline index and by
  // turma table index; empty for every other name.
  std::array<std::string, MaxDisciplinas + 1> campoDisciplina;
  std::array<std::string, MaxTurmas + 1> campoTurma;
};

// Reads `bytes` with horarios's own reader (no echo) into *lido, which must be
// fresh. Nothing when it was read to the end; otherwise the stop where
// horarios would end while reading.
std::optional<Parada> LerParaReescrever(std::string_view bytes, CatalogoReescrito* lido);

// What of a catalogue is kept: by discipline index, and every turma but the
// ones taken out (by turma table index); and, when given, the name each
// turma is written with instead of its own (by turma table index, at most
// the 8 bytes horarios keeps, not ending in a blank).
struct Selecao {
  std::array<bool, MaxDisciplinas + 1> disciplina;
  Mascara retiradas;
  std::optional<std::array<std::string, MaxTurmas + 1>> nomes;
  bool Fica(int turma) const { return !retiradas.Tem(turma); }
  Selecao() { disciplina.fill(true); }
};

// The catalogue text that horarios reads back as the kept part of `lido`:
// counts as read (negative ones included) wherever nothing was taken out,
// the number kept where something was, names as stored, lesson numbers as
// written, all in canonical decimal. A name that horarios cut inside a
// character of a file saved as UTF-8 is written as its field, then the rest
// of that character (campoDisciplina, campoTurma): horarios keeps the same
// bytes of it, and the file stays UTF-8 throughout. With nothing taken out
// and no names given, horarios reads it to the same tables, lesson numbers
// and warnings, so its whole output is the same. Never fails.
std::string EscreverCatalogo(const CatalogoReescrito& lido, const Selecao& selecao = Selecao());

// The name line that reads back as the stored name `nome` (at most its
// field's maximum of bytes, already stripped as the reader strips).
std::string LinhaNome(std::string_view nome, std::string_view fimLinha);

}  // namespace horarios::ferramentas
