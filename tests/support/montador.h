// Builds a catalogue in code the way the reader fills it: blocks in reading
// order, first indices taken from the running totals.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/catalogo.h"

namespace horarios::teste {

class Montador {
 public:
  Montador& Disciplina(std::string_view nome) {
    auto& d = cat_.Disciplinas[++cat_.NumDisciplinas];
    d.Nome.Atribuir(nome);
    d.PrimeiraTurma = static_cast<int16_t>(cat_.TotalTurmas + 1);
    return *this;
  }
  // Stores a count of 0 or below for the last discipline, which then has no block.
  Montador& SemTurmas(int contagem) {
    cat_.Disciplinas[cat_.NumDisciplinas].NumTurmas = static_cast<int16_t>(contagem);
    return *this;
  }
  Montador& Turma(std::string_view nome, int vagas = 10) {
    ++cat_.Disciplinas[cat_.NumDisciplinas].NumTurmas;
    auto& t = cat_.Turmas[++cat_.TotalTurmas];
    t.Nome.Atribuir(nome);
    t.Vagas = static_cast<int16_t>(vagas);
    t.PrimeiraAula = static_cast<int16_t>(cat_.TotalAulas + 1);
    return *this;
  }
  // A lesson of the last turma from clock times written HHMM (2500 is 25:00).
  Montador& Aula(int dia, int32_t inicio, int32_t fim) {
    return AulaMinutos(dia, HoraParaMinutos(inicio), HoraParaMinutos(fim));
  }
  Montador& AulaMinutos(int dia, int32_t inicio, int32_t fim) {
    ++cat_.Turmas[cat_.TotalTurmas].NumAulas;
    auto& a = cat_.Aulas[++cat_.TotalAulas];
    a.Dia = static_cast<int16_t>(dia);
    a.Inicio = inicio;
    a.Fim = fim;
    return *this;
  }
  // Overwrites the discipline count, as a catalogue with a count of 0 or below has.
  Montador& Contagem(int numDisciplinas) {
    cat_.NumDisciplinas = static_cast<int16_t>(numDisciplinas);
    return *this;
  }
  const Catalogo& Pronto() const { return cat_; }

 private:
  Catalogo cat_;
};

}  // namespace horarios::teste
