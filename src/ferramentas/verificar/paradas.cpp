// The erro for the point where the reader stops: a limit, a value out of
// range, an overflow, or a number missing or invalid.
#include <fmt/format.h>

#include <algorithm>

#include "ferramentas/verificar/verificador.h"
#include "model/texto.h"

namespace horarios::ferramentas::verificar {

bool Verificador::ErroDaParada(const Parada& parada) {
  switch (parada.estado) {
    case kEstadoTratado:
      ErroDeLimite();
      return true;
    case kErroIntervalo:
      ErroDeIntervalo(parada.posicao);
      return true;
    case kErroTransbordo:
      ErroDeTransbordo(parada.posicao);
      return true;
    case kErroNumero:
      ErroDeNumero(parada.posicao);
      return true;
    default:
      return false;  // the host failed to read
  }
}

void Verificador::ErroDeLimite() {
  // The reader names the field past the limit right before each of its stops
  // with status 1, and it has no other (the file's own absence is found
  // before any reading).
  const Lugar& l = limite_;
  std::string r;
  if (l.campo == Campo::NumDisciplinas) {
    r = fmt::format("o número de disciplinas é {}, acima do máximo de 10", numDisciplinas_);
  } else if (l.campo == Campo::NomeTurma) {
    r = fmt::format("aqui começaria a turma n.º {} {}, a 101.ª do catálogo, acima do máximo de 100 turmas",
                    l.ordemTurma, nomes_.DeDisciplina(l.disciplina));
  } else {
    r = fmt::format("aqui começaria a aula n.º {} da {}, a 201.ª do catálogo, acima do máximo de 200 aulas",
                    l.ordemAula, Turma(l));
  }
  Erro(posLimite_, r, kEstadoTratado);
}

void Verificador::ErroDeIntervalo(PosicaoTexto p) {
  // Only the 16-bit fields stop with 201, each at its first integer (a
  // lesson's day is its first).
  const Token& t = tok_[static_cast<std::size_t>(std::max(inteiros_, 1) - 1)];
  Erro(p, fmt::format("{}: {} está fora de -32768..32767", nomes_.Campo(atual_, 0), t.v), kErroIntervalo);
  // A count out of range leaves the shape unknown; vacancies or a day, not.
  const bool dia = atual_.campo == Campo::Aula && LinhaDeAula(p);
  const bool vagas = atual_.campo == Campo::Vagas && LinhaDeVagas(p);
  if (dia || vagas) {
    reparo_ = Reparo{static_cast<uint64_t>(t.inicio.byte),
                     NumeroComLargura(1, static_cast<std::size_t>(t.fim.byte - t.inicio.byte)), true};
  }
}

void Verificador::ErroDeTransbordo(PosicaoTexto p) {
  const Lugar& l = atual_;
  const int32_t inicio = HoraParaMinutos(tok_[1].v), duracao = HoraParaMinutos(tok_[2].v);
  int32_t fim;
  std::string r;
  if (__builtin_add_overflow(inicio, duracao, &fim)) {
    r = fmt::format("{}: o fim da aula, em minutos ({} + {}), passa de 32 bits", nomes_.Campo(l, 2), inicio, duracao);
  } else {
    r = fmt::format("{}: com ela os minutos semanais da {} passam de 32 bits", nomes_.Campo(l, 2), Turma(l));
  }
  Erro(p, r, kErroTransbordo);
  // Read on with the lesson lasting no time.
  reparo_ = Reparo{static_cast<uint64_t>(tok_[2].inicio.byte),
                   NumeroComLargura(0, static_cast<std::size_t>(tok_[2].fim.byte - tok_[2].inicio.byte)), true};
}

void Verificador::ErroDeNumero(PosicaoTexto p) {
  if (ErroDeMarca(p)) return;
  const int qual = atual_.campo == Campo::Aula ? std::min(inteiros_, 2) : 0;
  if (NoFim(p)) {
    Erro(p, FaltaNoFim(qual), kErroNumero);
    return;
  }
  Pista pista = SimboloInvalido(p, qual);
  Erro(p, pista.texto, kErroNumero);
  reparo_ = std::move(pista.reparo);
}

// A byte-order mark the reader took for the first number.
bool Verificador::ErroDeMarca(PosicaoTexto p) {
  if (p.byte != 0) return false;
  if (analise_.marca == Marca::Utf8) {
    Erro(p,
         "o ficheiro começa com uma marca de ordem de bytes (BOM) de UTF-8, que o horarios não sabe ler, "
         "e por isso não lê o número de disciplinas; converta o ficheiro com --converter SAIDA",
         kErroNumero);
    reparo_ = Reparo{0, "   ", false};  // read on as if it were blanks
    return true;
  }
  if (analise_.marca == Marca::Utf16le || analise_.marca == Marca::Utf16be) {
    Erro(p,
         "o ficheiro está em UTF-16 (começa com uma marca de ordem de bytes), que o horarios não sabe ler; "
         "converta o ficheiro com --converter SAIDA",
         kErroNumero);
    return true;
  }
  return false;
}

// The file ends where a number is due: which block was being read, and where
// it began or which count called for it.
std::string Verificador::FaltaNoFim(int qual) const {
  const Lugar& l = atual_;
  const std::string campo = nomes_.Campo(l, qual);
  switch (l.campo) {
    case Campo::NumDisciplinas:
      return analise_.tamanho == 0 ? "o ficheiro está vazio: falta o número de disciplinas"
                                   : "o ficheiro só tem linhas em branco: falta o número de disciplinas";
    case Campo::NumTurmas:
      if (NoFim(posNomeDisc_[l.disciplina])) {
        return fmt::format("{}: o ficheiro acaba antes deste número; o número de disciplinas é {} (linha {}), mas o "
                           "ficheiro acaba antes da disciplina n.º {}",
                           campo, numDisciplinas_, posNumDisciplinas_.linha, l.disciplina);
      }
      return fmt::format("{}: o ficheiro acaba antes deste número; {} começa na linha {}", campo,
                         nomes_.Disciplina(l.disciplina), posNomeDisc_[l.disciplina].linha);
    case Campo::Vagas:
    case Campo::NumAulas:
      if (NoFim(posNomeTurma_[l.turma])) {
        return fmt::format("{}: o ficheiro acaba antes deste número; {} tem {} turmas (linha {}), mas o ficheiro "
                           "acaba antes da turma n.º {}",
                           campo, nomes_.Disciplina(l.disciplina), numTurmas_[l.disciplina],
                           posNumTurmas_[l.disciplina].linha, l.ordemTurma);
      }
      return fmt::format("{}: o ficheiro acaba antes deste número; a {} começa na linha {}", campo, Turma(l),
                         posNomeTurma_[l.turma].linha);
    default:
      if (inteiros_ == 0) {
        return fmt::format("{}: o ficheiro acaba antes deste número; a {} tem {} aulas (linha {}), mas o ficheiro "
                           "acaba antes da aula n.º {}",
                           campo, Turma(l), numAulas_[l.turma], posNumAulas_[l.turma].linha, l.ordemAula);
      }
      return fmt::format("{}: o ficheiro acaba antes deste número; o ficheiro acaba a meio da aula, que começa na "
                         "linha {}",
                         campo, tok_[0].inicio.linha);
  }
}

}  // namespace horarios::ferramentas::verificar
