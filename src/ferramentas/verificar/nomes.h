// How the checker's messages name the parts of a catalogue: its names as the
// file's own encoding shows them, and the field that was due.
#pragma once

#include <string>
#include <string_view>

#include "input/leitor.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::verificar {

class Nomes {
 public:
  using Lugar = ObservadorLeitura::Lugar;

  // `utf8`: the file is UTF-8 throughout, so its names are shown decoded as UTF-8.
  Nomes(const Catalogo& cat, bool utf8) : cat_(cat), utf8_(utf8) {}

  // Catalogue text for the messages: UTF-8 as it is when the file is UTF-8,
  // Latin-1 otherwise; control and stray bytes as \xNN.
  std::string Vis(std::string_view bytes) const;
  // A name as plain UTF-8 for a document with escaping of its own (JSON):
  // decoded as the file's encoding, nothing escaped.
  std::string Texto(std::string_view bytes) const;
  // The same between apostrophes.
  std::string Aspas(std::string_view bytes) const;
  // A name that says nothing: empty, or the one blank an all-blank line leaves.
  static bool Vazio(std::string_view nome);

  // "de 'Cálculo'", or "da disciplina n.º 2" when its name says nothing.
  std::string DeDisciplina(int d) const;
  // "a disciplina 'Cálculo'", or "a disciplina n.º 2".
  std::string Disciplina(int d) const;
  // "turma 'T1' de 'Cálculo'", or "turma n.º 3 de 'Cálculo'": turma t, the
  // j-th of discipline d.
  std::string Turma(int t, int j, int d) const;
  // The field of `l` ("as vagas da turma 'T1' de 'A'"); for a lesson, its
  // number `qual` (0 the day, 1 the start, 2 the duration).
  std::string Campo(const Lugar& l, int qual) const;

  const Catalogo& cat() const { return cat_; }

 private:
  const Catalogo& cat_;
  bool utf8_;
};

}  // namespace horarios::ferramentas::verificar
