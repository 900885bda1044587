// The shape of the catalogue's lines around an erro: whether the erro sits in
// a line that is what the reader wanted there (a bad value: the reading can
// go on past it) or the reading is out of step with the file (a count too low
// or too high, or a line missing: it cannot).
#include <fmt/format.h>

#include "ferramentas/verificar/pistas.h"
#include "ferramentas/verificar/verificador.h"
#include "model/texto.h"

namespace horarios::ferramentas::verificar {

namespace {

// The words of a line (up to its LF), at most four.
std::vector<std::string_view> Palavras(std::string_view linha) {
  std::vector<std::string_view> r;
  for (std::size_t i = 0; i < linha.size() && linha[i] != '\n' && r.size() < 4;) {
    if (Branco(linha[i]) || linha[i] == '\r') {
      ++i;
      continue;
    }
    std::string_view w = Palavra(linha.substr(i), linha.size());
    r.push_back(w);
    i += w.size();
  }
  return r;
}

}  // namespace

Verificador::Forma Verificador::FormaDaLinha(uint64_t byte) const {
  const std::string linha = Trecho(byte, 256);
  const std::vector<std::string_view> w = Palavras(linha);
  if (w.empty()) return Forma::Vazia;
  if (!PareceNumero(w[0])) return Forma::Nome;
  if (w.size() >= 3 && PareceNumero(w[1]) && PareceNumero(w[2])) return Forma::Aula;
  return Forma::Numero;
}

uint64_t Verificador::LinhaSeguinte(uint64_t byte) const {
  std::string bloco;
  for (;;) {
    TrechoEm(entrada_, byte, 4096, &bloco);
    if (bloco.empty()) return byte;
    if (std::size_t f = bloco.find('\n'); f != std::string::npos) return byte + f + 1;
    byte += bloco.size();
  }
}

// The lesson's line holds the token at p and two more words: a lesson line
// with a bad value, not another line read as a lesson.
bool Verificador::LinhaDeAula(PosicaoTexto p) const {
  const int64_t inicioLinha = p.byte - (p.coluna - 1);
  if (inteiros_ > 0 && tok_[0].inicio.linha != p.linha) return false;
  const std::vector<std::string_view> w = Palavras(Trecho(static_cast<uint64_t>(inicioLinha), 256));
  return w.size() >= 3;
}

// The vacancies' line starts with the token at p, the turma's name above it
// is a name, and the line after it holds the lesson count.
bool Verificador::LinhaDeVagas(PosicaoTexto p) const {
  const PosicaoTexto nome = posNomeTurma_[atual_.turma];
  if (p.coluna != 1 || p.linha != nome.linha + 1) return false;
  if (Nomes::Vazio(cat_.Turmas[atual_.turma].Nome.Vista()) || FormaDaLinha(static_cast<uint64_t>(nome.byte)) != Forma::Nome) {
    return false;
  }
  return FormaDaLinha(LinhaSeguinte(static_cast<uint64_t>(p.byte))) == Forma::Numero;
}

// The first name the reader took from a line with the shape of something
// else: where the reading went out of step, and the count that is likely too
// low.
std::optional<std::string> Verificador::ContagemBaixa() const {
  std::optional<std::pair<int64_t, std::string>> r;
  auto candidato = [&](PosicaoTexto p, std::string texto) {
    if (!r || p.byte < r->first) r.emplace(p.byte, std::move(texto));
  };
  for (int d = 2; d <= atual_.disciplina && d <= MaxDisciplinas; ++d) {
    const PosicaoTexto p = posNomeDisc_[d];
    const Forma forma = FormaDaLinha(static_cast<uint64_t>(p.byte));
    const int ultima = cat_.Disciplinas[d - 1].PrimeiraTurma + cat_.TurmasDe(d - 1) - 1;
    if (forma == Forma::Aula && cat_.TurmasDe(d - 1) > 0) {
      candidato(p, fmt::format("o nome da disciplina n.º {} foi lido da linha {}, que parece uma aula: talvez o número de "
                               "aulas da {} (linha {}) esteja baixo",
                               d, p.linha, Turma(ultima, cat_.TurmasDe(d - 1), d - 1), posNumAulas_[ultima].linha));
    } else if (forma == Forma::Nome) {
      const uint64_t a = LinhaSeguinte(static_cast<uint64_t>(p.byte)), b = LinhaSeguinte(a);
      if (FormaDaLinha(a) == Forma::Numero && FormaDaLinha(b) == Forma::Numero) {
        candidato(p, fmt::format("a linha {} parece mais uma turma: talvez o número de turmas {} (linha {}) esteja baixo",
                                 p.linha, nomes_.DeDisciplina(d - 1), posNumTurmas_[d - 1].linha));
      }
    }
  }
  for (int d = 1; d <= atual_.disciplina && d <= MaxDisciplinas; ++d) {
    for (int j = 2; j <= cat_.TurmasDe(d) && cat_.TurmaEscolhida(d, j) <= cat_.TotalTurmas; ++j) {
      const int t = cat_.TurmaEscolhida(d, j);
      const PosicaoTexto p = posNomeTurma_[t];
      if (FormaDaLinha(static_cast<uint64_t>(p.byte)) != Forma::Aula) continue;
      candidato(p, fmt::format("o nome da turma n.º {} {} foi lido da linha {}, que parece uma aula: talvez o número de "
                               "aulas da {} (linha {}) esteja baixo",
                               j, nomes_.DeDisciplina(d), p.linha, Turma(t - 1, j - 1, d), posNumAulas_[t - 1].linha));
    }
  }
  if (!r) return std::nullopt;
  return r->second;
}

// The count above the field due that may call for more than the file holds.
std::string Verificador::ContagemAlta() const {
  const Lugar& l = atual_;
  switch (l.campo) {
    case Campo::Aula:
      return fmt::format("talvez o número de aulas da {} (linha {}) esteja alto, ou falte uma linha", Turma(l),
                         posNumAulas_[l.turma].linha);
    case Campo::Vagas:
    case Campo::NumAulas:
      return fmt::format("talvez o número de turmas {} (linha {}) esteja alto, ou falte uma linha",
                         nomes_.DeDisciplina(l.disciplina), posNumTurmas_[l.disciplina].linha);
    case Campo::NumTurmas:
      return fmt::format("talvez o número de disciplinas (linha {}) esteja alto, ou falte uma linha",
                         posNumDisciplinas_.linha);
    default:
      return "talvez uma contagem acima esteja alta, ou falte uma linha";
  }
}

// Why the reading is out of step here: a blank line taken as a name, a name
// read from a line of another shape (a count too low), or a count too high.
std::string Verificador::ContagemErrada() const {
  const Lugar& l = atual_;
  if ((l.campo == Campo::Vagas || l.campo == Campo::NumAulas) && Nomes::Vazio(cat_.Turmas[l.turma].Nome.Vista())) {
    return fmt::format("a linha em branco {} foi lida como o nome da turma, e tudo o que se segue vem uma linha mais "
                       "tarde",
                       posNomeTurma_[l.turma].linha);
  }
  if (l.campo == Campo::NumTurmas && Nomes::Vazio(cat_.Disciplinas[l.disciplina].Nome.Vista())) {
    return fmt::format("a linha em branco {} foi lida como o nome da disciplina, e tudo o que se segue vem uma linha "
                       "mais tarde",
                       posNomeDisc_[l.disciplina].linha);
  }
  if (std::optional<std::string> baixa = ContagemBaixa()) return *baixa;
  return ContagemAlta();
}

}  // namespace horarios::ferramentas::verificar
