/*
 * Builds the Portuguese phrases that messages use for a discipline, a turma or a field. Campo
 * picks the wording by field and leans on Turma and DeDisciplina, which look names up in the
 * catalogue and fall back to a number when Vazio rejects the name. Quoted names pass through Aspas
 * and Vis, while Texto is a separate path that adds no quotes. The catalogue is held by reference
 * and read at each call, so it must outlive the object.
 */
#include "ferramentas/verificar/nomes.h"

#include <fmt/format.h>

#include <algorithm>

#include "ferramentas/comum/terminal.h"
#include "model/texto.h"

namespace horarios::ferramentas::verificar {

using Campos = ObservadorLeitura::Campo;

std::string Nomes::Vis(std::string_view bytes) const {
  // The bytes in the file's own encoding, shown as typed text is.
  return TextoDigitado(bytes, utf8_ ? Codificacao::Utf8 : Codificacao::Latin1);
}

std::string Nomes::Texto(std::string_view bytes) const {
  // A UTF-8 file's name cut inside a character is not UTF-8 itself.
  for (std::size_t i = 0; utf8_ && i <= bytes.size(); ) {
    // Reached only once every character has decoded, or at once for an empty name.
    if (i == bytes.size()) return std::string(bytes);
    char32_t c;
    // The loop has no step of its own: this call moves i on. One failure sends the whole name, not
    // just its tail, to the Latin-1 conversion below.
    if (!DecodificarUtf8(bytes, i, &c)) break;
  }
  return Latin1ParaUtf8(bytes);
}

std::string Nomes::Aspas(std::string_view bytes) const { return fmt::format("'{}'", Vis(bytes)); }

// Two blanks still count as a name; only a single one does not.
bool Nomes::Vazio(std::string_view nome) { return nome.empty() || (nome.size() == 1 && Branco(nome[0])); }

std::string Nomes::DeDisciplina(int d) const {
  std::string_view nome = cat_.Disciplinas[d].Nome.Vista();
  if (Vazio(nome)) return fmt::format("da disciplina n.º {}", d);
  return fmt::format("de {}", Aspas(nome));
}

std::string Nomes::Disciplina(int d) const {
  std::string_view nome = cat_.Disciplinas[d].Nome.Vista();
  if (Vazio(nome)) return fmt::format("a disciplina n.º {}", d);
  return fmt::format("a disciplina {}", Aspas(nome));
}

// t indexes the whole catalogue's table, so the number shown is j, the place within the
// discipline.
std::string Nomes::Turma(int t, int j, int d) const {
  std::string_view nome = cat_.Turmas[t].Nome.Vista();
  if (Vazio(nome)) return fmt::format("turma n.º {} {}", j, DeDisciplina(d));
  return fmt::format("turma {} {}", Aspas(nome), DeDisciplina(d));
}

// A lesson's qual is clamped to stay inside kQual: 5 becomes 2, "a duração". Other fields ignore
// it.
std::string Nomes::Campo(const Lugar& l, int qual) const {
  switch (l.campo) {
    case Campos::NumDisciplinas:
      return "o número de disciplinas";
    case Campos::NomeDisciplina:
      return fmt::format("o nome da disciplina n.º {}", l.disciplina);
    case Campos::NumTurmas:
      return fmt::format("o número de turmas {}", DeDisciplina(l.disciplina));
    case Campos::NomeTurma:
      return fmt::format("o nome da turma n.º {} {}", l.ordemTurma, DeDisciplina(l.disciplina));
    case Campos::Vagas:
      return fmt::format("as vagas da {}", Turma(l.turma, l.ordemTurma, l.disciplina));
    case Campos::NumAulas:
      return fmt::format("o número de aulas da {}", Turma(l.turma, l.ordemTurma, l.disciplina));
    case Campos::Aula: {
      static constexpr std::string_view kQual[] = {"o dia", "a hora de início", "a duração"};
      return fmt::format("{} da aula n.º {} da {}", kQual[std::clamp(qual, 0, 2)], l.ordemAula,
                         Turma(l.turma, l.ordemTurma, l.disciplina));
    }
  }
  return {};
}

}  // namespace horarios::ferramentas::verificar
