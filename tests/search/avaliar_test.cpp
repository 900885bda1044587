// Evaluation: day spans, window counts, load, common-turma count, vacancy mean
// and the composite index, on small catalogues built in code.
#include "search/avaliar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/montador.h"
#include "support/parada_teste.h"

namespace horarios {
namespace {

using teste::Montador;

// Statistics left over from some earlier evaluation, so a missing reset shows.
Avaliacao Sujo() {
  Avaliacao a;
  a.Entrada.fill(-7);
  a.Saida.fill(9999);
  a.Manhas = a.Tardes = a.Noites = 5;
  a.CargaSemanal = 4321;
  a.TurmasComuns = 50;
  a.MediaVagas = 777;
  return a;
}

struct Resultado {
  int32_t indice;
  Avaliacao aval;
};

Resultado Avaliado(const Catalogo& cat, std::vector<int> escolhas) {
  Horario h;
  for (std::size_t i = 0; i < escolhas.size(); ++i) h.Escolha[i + 1] = static_cast<int16_t>(escolhas[i]);
  h.Indice = -12345;
  Horario antes = h;
  Avaliacao a = Sujo();
  Avaliar(cat, h, a);
  EXPECT_EQ(h.Escolha, antes.Escolha) << "the choices must not change";
  return {h.Indice, a};
}

std::string Numerado(char letra, std::size_t i) {
  std::string s(1, letra);
  s.append(std::to_string(i));
  return s;
}

// One turma per discipline with these vacancies and no lessons; names all differ.
Catalogo SoVagas(std::vector<int> vagas) {
  Montador m;
  for (std::size_t i = 0; i < vagas.size(); ++i) {
    m.Disciplina(Numerado('D', i + 1)).Turma(Numerado('T', i + 1), vagas[i]);
  }
  return m.Pronto();
}

void EsperaDiaVazio(const Avaliacao& a, int d) {
  EXPECT_EQ(a.Entrada[d], 1440) << "day " << d;
  EXPECT_EQ(a.Saida[d], 0) << "day " << d;
}

// Three disciplines; the third offers T2 and T1, so the choice decides whether
// the name T1 repeats a third time.
Catalogo ExemploTres() {
  return Montador()
      .Disciplina("Um")
      .Turma("T1", 30)
      .Aula(2, 800, 1000)
      .Aula(4, 800, 1000)
      .Disciplina("Dois")
      .Turma("T1", 20)
      .Aula(2, 1000, 1200)
      .Aula(5, 1400, 1600)
      .Disciplina("Tres")
      .Turma("T2", 60)
      .Aula(4, 1900, 2200)
      .Turma("T1", 60)
      .Aula(4, 1900, 2200)
      .Pronto();
}

TEST(Avaliar, ExemploTrabalhado) {
  Catalogo cat = ExemploTres();
  Resultado r = Avaliado(cat, {1, 1, 1});
  EXPECT_EQ(r.indice, 77183898);
  EXPECT_EQ(r.aval.Manhas, 2);
  EXPECT_EQ(r.aval.Tardes, 2);
  EXPECT_EQ(r.aval.Noites, 1);
  EXPECT_EQ(r.aval.CargaSemanal, 1200);
  EXPECT_EQ(r.aval.TurmasComuns, 8);
  EXPECT_EQ(r.aval.MediaVagas, 30);
  EXPECT_EQ(r.aval.Entrada[2], 480);
  EXPECT_EQ(r.aval.Saida[2], 720);
  EXPECT_EQ(r.aval.Entrada[4], 480);
  EXPECT_EQ(r.aval.Saida[4], 1320);
  EXPECT_EQ(r.aval.Entrada[5], 840);
  EXPECT_EQ(r.aval.Saida[5], 960);
  for (int d : {1, 3, 6, 7}) EsperaDiaVazio(r.aval, d);

  // The second turma of the third discipline: same lessons, name T1.
  Resultado t1 = Avaliado(cat, {1, 1, 2});
  EXPECT_EQ(t1.indice, 77207231);
  EXPECT_EQ(t1.aval.TurmasComuns, 15);
  EXPECT_EQ(t1.aval.CargaSemanal, 1200);
}

// Index and vacancy mean from the vacancies alone (no lessons).
TEST(Avaliar, VagasEIndice) {
  struct Caso {
    std::vector<int> vagas;
    int32_t indice;
    int32_t mediaVagas;  // 777, the stale value, when the index is forced to 0
  } casos[] = {
      {{1}, 100010100, 1},
      {{7}, 100867243, 7},
      {{30, 20, 60}, 100970100, 30},
      // Harmonic mean exactly 4.5, but the double-precision sum lies just below
      // 4/9, so the mean formed in extended precision rounds up.
      {{3, 9}, 100805100, 5},
      {{2, -2}, 0, 777},  // reciprocals cancel exactly
      // Only the final sum decides: a partial sum of 0 is no stop.
      {{2, -2, 5}, 100936767, 15},
      {{-10}, 101110100, -10},
  };
  for (const Caso& c : casos) {
    Resultado r = Avaliado(SoVagas(c.vagas), std::vector<int>(c.vagas.size(), 1));
    std::string quais;
    for (int v : c.vagas) quais += std::to_string(v) + " ";
    EXPECT_EQ(r.indice, c.indice) << quais;
    EXPECT_EQ(r.aval.MediaVagas, c.mediaVagas) << quais;
    EXPECT_EQ(r.aval.CargaSemanal, 0) << quais;
    EXPECT_EQ(r.aval.Manhas + r.aval.Tardes + r.aval.Noites, 0) << quais;
  }
}

TEST(Avaliar, SemDisciplinas) {
  Resultado r = Avaliado(Catalogo{}, {});
  EXPECT_EQ(r.indice, 0);
  EXPECT_EQ(r.aval.TurmasComuns, 1);
  EXPECT_EQ(r.aval.CargaSemanal, 0);
  EXPECT_EQ(r.aval.Manhas + r.aval.Tardes + r.aval.Noites, 0);
  for (int d = 1; d <= 7; ++d) EsperaDiaVazio(r.aval, d);
}

// A weighted sum that is exactly a half-integer (100010092.5) rounds up.
TEST(Avaliar, MeioExatoArredondaParaCima) {
  Catalogo cat =
      Montador().Disciplina("D").Turma("T", 1).Aula(2, 348, 800).Aula(3, 348, 800).Aula(5, 348, 800).Pronto();
  Resultado r = Avaliado(cat, {1});
  EXPECT_EQ(r.aval.CargaSemanal, 756);
  EXPECT_EQ(r.aval.Manhas, 0);
  EXPECT_EQ(r.indice, 100010093);
}

// One day's lessons against the strict window edges.
TEST(Avaliar, JanelasDoDia) {
  struct Caso {
    const char* nome;
    std::vector<std::pair<int32_t, int32_t>> aulas;  // HHMM start, end, all on day 3
    int manhas, tardes, noites;
    int32_t entrada, saida, carga;
  } casos[] = {
      {"08-14", {{800, 1400}}, 1, 0, 0, 480, 840, 360},
      {"14-21", {{1400, 2100}}, 0, 1, 0, 840, 1260, 420},
      {"21-22", {{2100, 2200}}, 0, 0, 1, 1260, 1320, 60},
      {"07-08", {{700, 800}}, 0, 0, 0, 420, 480, 60},
      {"07-0801", {{700, 801}}, 1, 0, 0, 420, 481, 61},
      {"1359-14", {{1359, 1400}}, 1, 0, 0, 839, 840, 1},
      {"1359-1401", {{1359, 1401}}, 1, 1, 0, 839, 841, 2},
      {"2059-2101", {{2059, 2101}}, 0, 1, 1, 1259, 1261, 2},
      {"08-09 e 22-23", {{800, 900}, {2200, 2300}}, 1, 1, 1, 480, 1380, 900},
      {"25-26", {{2500, 2600}}, 0, 0, 1, 1440, 1560, 120},
      // The earliest start and latest end need not come from the same lesson,
      // nor from the first lesson listed.
      {"10-11, 09-10, 11-12", {{1000, 1100}, {900, 1000}, {1100, 1200}}, 1, 0, 0, 540, 720, 180},
      {"sobrepostas", {{900, 1200}, {1000, 1100}}, 1, 0, 0, 540, 720, 180},
  };
  for (const Caso& c : casos) {
    Montador m;
    m.Disciplina("D").Turma("T", 10);
    for (auto [ini, fim] : c.aulas) m.Aula(3, ini, fim);
    Resultado r = Avaliado(m.Pronto(), {1});
    EXPECT_EQ(r.aval.Manhas, c.manhas) << c.nome;
    EXPECT_EQ(r.aval.Tardes, c.tardes) << c.nome;
    EXPECT_EQ(r.aval.Noites, c.noites) << c.nome;
    EXPECT_EQ(r.aval.Entrada[3], c.entrada) << c.nome;
    EXPECT_EQ(r.aval.Saida[3], c.saida) << c.nome;
    EXPECT_EQ(r.aval.CargaSemanal, c.carga) << c.nome;
    for (int d : {1, 2, 4, 5, 6, 7}) EsperaDiaVazio(r.aval, d);
  }
}

// Days whose lessons leave no span are not used: no window, no load.
TEST(Avaliar, DiaSemDuracaoNaoConta) {
  Catalogo cat = Montador().Disciplina("D").Turma("T", 10).Aula(4, 1000, 1000).Aula(4, 1000, 1000).Pronto();
  Resultado r = Avaliado(cat, {1});
  EXPECT_EQ(r.aval.Entrada[4], 600);
  EXPECT_EQ(r.aval.Saida[4], 600);
  EXPECT_EQ(r.aval.Manhas + r.aval.Tardes + r.aval.Noites, 0);
  EXPECT_EQ(r.aval.CargaSemanal, 0);
  // Same index as the turma with no lessons at all: A = 0.9, B = C = D = 1.
  EXPECT_EQ(r.indice, Avaliado(SoVagas({10}), {1}).indice);
}

TEST(Avaliar, DiasForaDaSemanaSaoIgnorados) {
  Catalogo cat = Montador()
                     .Disciplina("D")
                     .Turma("T", 1)
                     .Aula(0, 800, 1000)
                     .Aula(8, 800, 1000)
                     .Aula(-1, 2100, 2300)
                     .Aula(32767, 900, 1000)
                     .Pronto();
  Resultado r = Avaliado(cat, {1});
  for (int d = 1; d <= 7; ++d) EsperaDiaVazio(r.aval, d);
  EXPECT_EQ(r.aval.Manhas + r.aval.Tardes + r.aval.Noites, 0);
  EXPECT_EQ(r.aval.CargaSemanal, 0);
  EXPECT_EQ(r.indice, 100010100);
}

TEST(Avaliar, LicoesDeVariasTurmasNoMesmoDia) {
  // Saturday's span runs from the second discipline's start to the first's end.
  Catalogo cat = Montador()
                     .Disciplina("A")
                     .Turma("X", 10)
                     .Aula(7, 1500, 1700)
                     .Disciplina("B")
                     .Turma("Y", 10)
                     .Aula(7, 900, 1000)
                     .Aula(1, 2200, 2330)
                     .Pronto();
  Resultado r = Avaliado(cat, {1, 1});
  EXPECT_EQ(r.aval.Entrada[7], 540);
  EXPECT_EQ(r.aval.Saida[7], 1020);
  EXPECT_EQ(r.aval.Entrada[1], 1320);
  EXPECT_EQ(r.aval.Saida[1], 1410);
  EXPECT_EQ(r.aval.Manhas, 1);
  EXPECT_EQ(r.aval.Tardes, 1);
  EXPECT_EQ(r.aval.Noites, 1);
  EXPECT_EQ(r.aval.CargaSemanal, 480 + 90);
}

TEST(Avaliar, TurmasComuns) {
  struct Caso {
    std::vector<std::string> nomes;
    int16_t comuns;
  } casos[] = {
      {{"T1", "T1", "T2"}, 8},
      {{"A", "B", "A"}, 8},
      {{"A", "B", "B"}, 8},
      {{"A", "A", "A"}, 15},
      {{"A", "B", "A", "B"}, 15},
      {{"A", "B", "C"}, 1},
      {{"t1", "T1"}, 1},
      {{"T", "T1"}, 1},  // a prefix is not the same name
      {{"", ""}, 8},     // two empty names are equal
      {{"A"}, 1},
      {{"Z", "Z", "Z", "Z", "Z", "Z", "Z", "Z", "Z", "Z"}, 64},
  };
  for (const Caso& c : casos) {
    Montador m;
    for (std::size_t i = 0; i < c.nomes.size(); ++i) m.Disciplina(Numerado('D', i)).Turma(c.nomes[i], 10);
    Resultado r = Avaliado(m.Pronto(), std::vector<int>(c.nomes.size(), 1));
    std::string quais;
    for (const std::string& n : c.nomes) quais.append("'").append(n).append("' ");
    EXPECT_EQ(r.aval.TurmasComuns, c.comuns) << quais;
  }
}

// A full turma forces the index to 0 wherever it stands; the day statistics
// are still those of the timetable and the vacancy mean is left alone.
TEST(Avaliar, TurmaSemVagasDaZero) {
  const std::vector<std::vector<int>> vagas = {{0, 5, 5}, {5, 0, 5}, {5, 5, 0}, {-1, 0, 4}, {0, 0, 0}};
  for (const auto& v : vagas) {
    Catalogo cat = Montador()
                       .Disciplina("A")
                       .Turma("T1", v[0])
                       .Aula(2, 800, 1000)
                       .Disciplina("B")
                       .Turma("T2", v[1])
                       .Aula(3, 1500, 1600)
                       .Disciplina("C")
                       .Turma("T3", v[2])
                       .Aula(2, 2100, 2200)
                       .Pronto();
    Resultado r = Avaliado(cat, {1, 1, 1});
    std::string quais;
    for (int x : v) quais.append(std::to_string(x)).append(" ");
    EXPECT_EQ(r.indice, 0) << quais;
    EXPECT_EQ(r.aval.Entrada[2], 480) << quais;
    EXPECT_EQ(r.aval.Saida[2], 1320) << quais;
    EXPECT_EQ(r.aval.Entrada[3], 900) << quais;
    EXPECT_EQ(r.aval.Saida[3], 960) << quais;
    EXPECT_EQ(r.aval.Manhas, 1) << quais;
    EXPECT_EQ(r.aval.Tardes, 2) << quais;
    EXPECT_EQ(r.aval.Noites, 1) << quais;
    EXPECT_EQ(r.aval.CargaSemanal, 840 + 60) << quais;
    EXPECT_EQ(r.aval.TurmasComuns, 1) << quais;
    EXPECT_EQ(r.aval.MediaVagas, 777) << quais;
  }
}

// Evaluations that stop the run: the status of the fatal stop they raise.
class AvaliarFatal : public ::testing::Test {
 protected:
  int EstadoDe(const Catalogo& cat, std::vector<int> escolhas) {
    Horario h;
    for (std::size_t i = 0; i < escolhas.size(); ++i) h.Escolha[i + 1] = static_cast<int16_t>(escolhas[i]);
    Avaliacao a;
    std::optional<Parada> parada = teste::ParadaDe([&] { Avaliar(cat, h, a); });
    if (!parada) return -1;
    EXPECT_TRUE(parada->fatal);
    return parada->estado;
  }
};

// 1/5 is rounded to double when stored and -1/5 is not, so the sum leaves a
// residue near 1e-17 and the mean lies far outside 32 bits.
TEST_F(AvaliarFatal, MediaQueNaoCabeE201) {
  EXPECT_EQ(EstadoDe(SoVagas({5, -5}), {1, 1}), 201);
}

TEST_F(AvaliarFatal, CargaQueTransbordaE215) {
  struct Caso {
    const char* nome;
    std::vector<std::pair<int32_t, int32_t>> licoes;  // minutes, days 1 and 2
  } casos[] = {
      // One day's span alone exceeds 32 bits: the subtraction overflows.
      {"subtracao", {{-2000000000, 2000000000}}},
      // The second day's end plus the load so far overflows, although the
      // load after subtracting its entry (1440) would fit.
      {"soma antes da subtracao", {{0, 2000000000}, {1440, 147483748}}},
  };
  for (const Caso& c : casos) {
    Montador m;
    m.Disciplina("D").Turma("T", 10);
    int dia = 1;
    for (auto [ini, fim] : c.licoes) m.AulaMinutos(dia++, ini, fim);
    EXPECT_EQ(EstadoDe(m.Pronto(), {1}), 215) << c.nome;
  }
}

TEST_F(AvaliarFatal, CargaGrandeQueCabeNaoPara) {
  // Two days of 1e9 minutes each: the sum still fits.
  Catalogo cat = Montador()
                     .Disciplina("D")
                     .Turma("T", 10)
                     .AulaMinutos(1, 0, 1000000000)
                     .AulaMinutos(2, 0, 1000000000)
                     .Pronto();
  EXPECT_EQ(EstadoDe(cat, {1}), -1);
}

}  // namespace
}  // namespace horarios
