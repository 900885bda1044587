// Catalogue records, limits, timetable records, day names and time encoding.
// Every table is indexed from 1, as the catalogue file counts; entry 0 is unused.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace horarios {

// Named constants are kCamelCase throughout the code. The table limits and the
// day count are the one exception: they belong to the catalogue's vocabulary
// and are named like the fields they bound (NumDisciplinas, NumTurmas...).
inline constexpr int MaxDisciplinas = 10;
inline constexpr int MaxTurmas = 100;
inline constexpr int MaxAulas = 200;
inline constexpr int MaxHorarios = 1000;
inline constexpr int NumDias = 7;

// A byte string of at most `Max` bytes, compared by length and bytes.
template <int Max>
struct NomeFixo {
  std::array<char, Max> bytes{};
  uint8_t tamanho = 0;

  std::string_view Vista() const { return {bytes.data(), tamanho}; }
  // The bytes past the name stay 0, so two names compare as whole arrays.
  void Atribuir(std::string_view s) {
    tamanho = static_cast<uint8_t>(s.size() < Max ? s.size() : Max);
    for (int i = 0; i < tamanho; ++i) bytes[i] = s[i];
    for (int i = tamanho; i < Max; ++i) bytes[i] = '\0';
  }
  friend bool operator==(const NomeFixo& a, const NomeFixo& b) {
    return a.tamanho == b.tamanho && a.bytes == b.bytes;
  }
};

struct Disciplina {
  NomeFixo<32> Nome;
  int16_t NumTurmas = 0;
  int16_t PrimeiraTurma = 0;
};

struct Turma {
  NomeFixo<8> Nome;
  int16_t NumAulas = 0;
  int16_t PrimeiraAula = 0;
  int16_t Vagas = 0;
};

struct Aula {
  int16_t Dia = 0;
  int32_t Inicio = 0;
  int32_t Fim = 0;
};

struct Catalogo {
  std::array<Disciplina, MaxDisciplinas + 1> Disciplinas{};
  std::array<Turma, MaxTurmas + 1> Turmas{};
  std::array<Aula, MaxAulas + 1> Aulas{};
  int16_t NumDisciplinas = 0;
  int16_t TotalTurmas = 0;
  int16_t TotalAulas = 0;

  // The turma table index of discipline i's c-th turma (both from 1).
  int TurmaEscolhida(int i, int c) const { return Disciplinas[i].PrimeiraTurma + c - 1; }
  // Turmas of discipline i as a count the search can walk: negative counts hold none.
  int TurmasDe(int i) const { return Disciplinas[i].NumTurmas > 0 ? Disciplinas[i].NumTurmas : 0; }
  int AulasDe(int t) const { return Turmas[t].NumAulas > 0 ? Turmas[t].NumAulas : 0; }
};

struct Horario {
  std::array<int16_t, MaxDisciplinas + 1> Escolha{};
  int32_t Indice = 0;
};

struct Avaliacao {
  std::array<int32_t, NumDias + 1> Entrada{};
  std::array<int32_t, NumDias + 1> Saida{};
  int16_t Manhas = 0;
  int16_t Tardes = 0;
  int16_t Noites = 0;
  int32_t CargaSemanal = 0;
  int16_t TurmasComuns = 0;
  int32_t MediaVagas = 0;
};

// The ranked list of kept timetables, best first.
struct ListaHorarios {
  std::array<Horario, MaxHorarios + 1> Horarios{};
  int16_t NumHorarios = 0;
};

// Minutes in a day: a lesson time of 1440 is 24:00.
inline constexpr int32_t kMinutosDia = 1440;

// Latin-1 day names, 1 = Sunday to 7 = Saturday.
std::string_view DiasSemana(int dia);

// HHMM to minutes: (v div 100) * 60 + (v mod 100), truncating toward zero.
// Cannot overflow for any 32-bit input.
constexpr int32_t HoraParaMinutos(int32_t v) { return (v / 100) * 60 + (v % 100); }

}  // namespace horarios
