// The findings of each field of the catalogue, as the reader reaches it and
// as its integers come.
#include <fmt/format.h>

#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/verificar/verificador.h"

namespace horarios::ferramentas::verificar {

void Verificador::Erro(PosicaoTexto p, std::string_view texto, int estado) {
  achados.push_back({p, true, std::string(texto), 1 << 30, false, estado});
}

// Warns when no turma of the discipline can be chosen for lack of places. Devido calls it with the
// discipline before the one that begins, so it gets 0 at the first, which the range check drops.
void Verificador::FecharDisciplina(int d) {
  if (d < 1 || d > MaxDisciplinas) return;
  // Claims this only when the places of every turma were read within 16 bits and all were 0. With
  // 3 turmas of 0 places, the count reaches 3 and the warning comes; if one value was out of range
  // it stays at 2 and nothing is said. A discipline with no turmas has its own warning in
  // NumeroDeTurmas.
  if (numTurmas_[d] > 0 && turmasComVagas_[d] == numTurmas_[d] && !algumaComVagas_[d]) {
    Aviso(posNomeDisc_[d],
          fmt::format("todas as turmas {} têm 0 vagas: não há nenhum horário possível", nomes_.DeDisciplina(d)));
  }
}

void Verificador::NomeRepetidoDeDisciplina(int d) {
  // The discipline's name is stored by now.
  std::string_view nome = cat_.Disciplinas[d].Nome.Vista();
  if (Nomes::Vazio(nome)) return;
  // Looks only at earlier disciplines and stops at the first match, so a third one with the same
  // name is also referred to the line of the first.
  for (int e = 1; e < d; ++e) {
    if (cat_.Disciplinas[e].Nome.Vista() != nome) continue;
    Aviso(posNomeDisc_[d], fmt::format("a disciplina {} tem o mesmo nome que a disciplina da linha {}: no relatório "
                                       "não se distinguem",
                                       Aspas(nome), posNomeDisc_[e].linha));
    return;
  }
}

// Compares only with earlier turmas of the same discipline; the same name in another discipline is
// no finding. Called when the places come due, since the name is stored by then.
void Verificador::NomeRepetidoDeTurma(const Lugar& l) {
  const int t = l.turma;
  std::string_view nome = cat_.Turmas[t].Nome.Vista();
  if (Nomes::Vazio(nome)) return;
  for (int u = cat_.Disciplinas[l.disciplina].PrimeiraTurma; u < t; ++u) {
    if (cat_.Turmas[u].Nome.Vista() != nome) continue;
    Aviso(posNomeTurma_[t], fmt::format("a {} tem o mesmo nome que a turma da linha {}: no relatório não se distinguem",
                                        Turma(l), posNomeTurma_[u].linha));
    return;
  }
}

// Marks the start of a field. It must run before the field's integers reach Inteiro, which depends
// on atual_ to know the field and on inteiros_ starting from 0.
void Verificador::Devido(const Lugar& l, PosicaoTexto p) {
  atual_ = l;
  inteiros_ = 0;
  linhasDesdeCampo_ = 0;
  switch (l.campo) {
    case Campo::NumDisciplinas:
      posNumDisciplinas_ = p;
      break;
    case Campo::NomeDisciplina:
      // A new discipline's name means that the turmas of the one before have been read, so its
      // totals can be judged.
      FecharDisciplina(l.disciplina - 1);
      posNomeDisc_[l.disciplina] = p;
      break;
    case Campo::NumTurmas:
      NomeRepetidoDeDisciplina(l.disciplina);
      break;
    case Campo::NomeTurma:
      posNomeTurma_[l.turma] = p;
      break;
    case Campo::Vagas:
      NomeRepetidoDeTurma(l);
      break;
    case Campo::NumAulas:
    case Campo::Aula:
      break;
  }
}

// Takes each integer as it is read and passes it to the check for the current field. The token is
// stored and counted first, because the lesson checks read it back from tok_ and work out from
// inteiros_ which number it is.
void Verificador::Inteiro(int32_t v, PosicaoTexto inicio, PosicaoTexto fim) {
  if (inteiros_ < 3) tok_[static_cast<std::size_t>(inteiros_)] = {v, inicio, fim};
  ++inteiros_;
  lidoAte_ = fim.byte;
  const bool em16 = v >= -32768 && v <= 32767;  // outside, the reader stops with 201 here
  switch (atual_.campo) {
    case Campo::NumDisciplinas:
      NumeroDeDisciplinas(v, inicio, em16);
      break;
    case Campo::NumTurmas:
      NumeroDeTurmas(v, inicio, em16);
      break;
    case Campo::Vagas:
      Vagas(v, inicio, em16);
      break;
    case Campo::NumAulas:
      NumeroDeAulas(v, inicio, em16);
      break;
    case Campo::Aula:
      // The count already includes this integer: 1 is the day, 2 the start and 3 the duration.
      if (inteiros_ == 1) {
        DiaDaAula(v, inicio, em16);
      } else {
        HoraDaAula(v, inicio);
      }
      break;
    case Campo::NomeDisciplina:
    case Campo::NomeTurma:
      break;  // names are read as text, never as integers
  }
}

void Verificador::NumeroDeDisciplinas(int32_t v, PosicaoTexto inicio, bool em16) {
  // Kept even when it does not fit 16 bits; only the warnings depend on the range.
  numDisciplinas_ = v;
  if (em16 && v == 0) Aviso(inicio, "o número de disciplinas é 0: o catálogo está vazio");
  if (em16 && v < 0) Aviso(inicio, fmt::format("o número de disciplinas é {}: o horarios não lê disciplina nenhuma", v));
}

void Verificador::NumeroDeTurmas(int32_t v, PosicaoTexto inicio, bool em16) {
  const int d = atual_.disciplina;
  numTurmas_[d] = v;
  posNumTurmas_[d] = inicio;
  if (em16 && v <= 0) {
    Aviso(inicio, fmt::format("{} tem {} turmas: {}não há nenhum horário possível", nomes_.Disciplina(d), v,
                              v < 0 ? "o horarios não lê turmas para ela, e " : ""));
  }
}

void Verificador::Vagas(int32_t v, PosicaoTexto inicio, bool em16) {
  const int d = atual_.disciplina;
  posVagas_[atual_.turma] = inicio;
  // Leaving here keeps turmasComVagas_ below the number of turmas, so FecharDisciplina does not
  // judge a discipline with an unusable value.
  if (!em16) return;
  ++turmasComVagas_[d];
  // Negative places count as places, since horarios accepts them.
  if (v != 0) algumaComVagas_[d] = true;
  if (v == 0) {
    Aviso(inicio, fmt::format("a {} tem 0 vagas: está cheia e nunca entra num horário", Turma(atual_)));
  } else if (v < 0) {
    Aviso(inicio, fmt::format("a {} tem vagas negativas ({}): o horarios aceita-as, mas põe-nas à frente de todas as "
                              "positivas, e vagas de sinais opostos podem parar a procura com o estado 201",
                              Turma(atual_), v));
  }
}

void Verificador::NumeroDeAulas(int32_t v, PosicaoTexto inicio, bool em16) {
  const Lugar& l = atual_;
  numAulas_[l.turma] = v;
  posNumAulas_[l.turma] = inicio;
  ultimaTurma_ = l.turma;
  ultimaOrdemTurma_ = l.ordemTurma;
  // The lessons and the sum of durations start afresh with each turma: ValoresDaAula adds to them,
  // and its overlap check must see this turma's lessons only.
  aulasDaTurma_.clear();
  duracaoDaTurma_[static_cast<std::size_t>(l.ordemTurma)] = 0;
  duracaoIncerta_[static_cast<std::size_t>(l.ordemTurma)] = false;
  if (em16 && v <= 0) {
    Aviso(inicio, fmt::format("a {} tem {} aulas{}", Turma(l), v, v < 0 ? ": o horarios não lê aulas para ela" : ""));
  }
}

void Verificador::DiaDaAula(int32_t v, PosicaoTexto inicio, bool em16) {
  posAula_[atual_.aula] = inicio;
  if (em16 && (v < 1 || v > 7)) {
    Aviso(inicio, fmt::format("{}: {} está fora de 1 (domingo) a 7 (sábado): o horarios aceita-o, mas a aula não conta "
                              "em nenhum dia",
                              nomes_.Campo(atual_, 0), v));
  }
}

void Verificador::HoraDaAula(int32_t v, PosicaoTexto inicio) {
  const Lugar& l = atual_;
  const int qual = inteiros_ - 1;  // 1 the start, 2 the duration
  const std::string_view nomeQual = qual == 1 ? "a hora de início" : "a duração";
  if (inicio.linha != tok_[0].inicio.linha &&
      tok_[static_cast<std::size_t>(qual - 1)].inicio.linha == tok_[0].inicio.linha) {
    Aviso(inicio, fmt::format("a aula n.º {} da {} começa na linha {} e continua nesta: o horarios lê aqui {} ({}); os "
                              "três números de uma aula devem estar na mesma linha",
                              l.ordemAula, Turma(l), tok_[0].inicio.linha, nomeQual, v));
  }
  // Widened to 64 bits before the sign changes, since the lowest 32-bit value has no positive
  // counterpart. Both 975 and -975 leave 75, which is over 59 and is reported.
  const int64_t resto = (v < 0 ? -static_cast<int64_t>(v) : v) % 100;
  if (resto >= 60) {
    const std::string lido = qual == 1 ? Relogio(HoraParaMinutos(v)) : Plural(HoraParaMinutos(v), "minuto", "minutos");
    Aviso(inicio, fmt::format("{}: {} tem {} na parte dos minutos (HHMM): o horarios lê {}", nomes_.Campo(l, qual), v,
                              resto, lido));
  }
  if (v < 0) {
    Aviso(inicio, fmt::format("{}: valor negativo ({}){}", nomes_.Campo(l, qual), v,
                              qual == 2 ? ": a aula acaba antes de começar" : ""));
  }
  // Only at the duration are all three numbers in tok_.
  if (qual == 2) ValoresDaAula();
}

// Judges the lesson as a whole: adds its duration to the turma's sum, then looks for an end past
// midnight and for an overlap with the turma's earlier lessons.
void Verificador::ValoresDaAula() {
  const Lugar& l = atual_;
  duracaoDaTurma_[static_cast<std::size_t>(l.ordemTurma)] += HoraParaMinutos(tok_[2].v);
  // The sum takes in a repaired duration too, so the mark is what tells that the total cannot be
  // relied on.
  if (Reparado(tok_[2].inicio)) duracaoIncerta_[static_cast<std::size_t>(l.ordemTurma)] = true;
  int32_t inicio = HoraParaMinutos(tok_[1].v), fim;
  if (__builtin_add_overflow(inicio, HoraParaMinutos(tok_[2].v), &fim)) return;  // the reader stops with 215
  // A lesson with a value put there to read on says nothing of its times.
  if (Reparado(tok_[0].inicio) || Reparado(tok_[1].inicio) || Reparado(tok_[2].inicio)) {
    // The placeholder keeps the positions in step with the lesson numbers, since the overlap
    // warning names an earlier lesson as k + 1.
    aulasDaTurma_.push_back({0, 0, 0, tok_[0].inicio, true});
    return;
  }
  // An end at exactly 24:00 is accepted. The second test leaves out negative durations, which
  // HoraDaAula has already reported.
  if (fim > kMinutosDia && fim >= inicio) {
    Aviso(tok_[2].inicio, fmt::format("a aula n.º {} da {} acaba às {}, depois da meia-noite: o horarios não a passa "
                                      "para o dia seguinte",
                                      l.ordemAula, Turma(l), Relogio(fim)));
  }
  const int32_t dia = tok_[0].v;
  for (std::size_t k = 0; k < aulasDaTurma_.size(); ++k) {
    const AulaLida& a = aulasDaTurma_[k];
    // Ends are exclusive: a lesson over minutes 600 to 660 does not overlap one over 660 to 720,
    // because 660 > 660 is false.
    if (!a.ignorada && a.dia == dia && a.inicio < fim && a.fim > inicio) {
      Aviso(tok_[0].inicio, fmt::format("a aula n.º {} da {} sobrepõe-se à aula n.º {} (linha {}) da mesma turma",
                                        l.ordemAula, Turma(l), k + 1, a.pos.linha));
      // One warning per lesson is enough, so only the earliest overlap is named.
      break;
    }
  }
  // Added after the loop, so that a lesson is not compared with itself.
  aulasDaTurma_.push_back({dia, inicio, fim, tok_[0].inicio, false});
}

}  // namespace horarios::ferramentas::verificar
