// The vacancy mean at an exact half: vacancies whose reciprocals are exact in
// double precision give a mean of exactly 2.5 or 3.5, which rounds to the even
// neighbour (2 and 4), in the evaluation and in the fast search's leaves, and
// so decides the ranking.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "search/avaliar.h"
#include "support/montador.h"
#include "support/plataforma_falsa.h"

namespace horarios {
namespace {

// One turma per discipline with these vacancies and no lessons.
Catalogo SoVagas(const std::vector<int>& vagas) {
  teste::Montador m;
  for (std::size_t i = 0; i < vagas.size(); ++i) {
    std::string d = "D", t = "T";
    m.Disciplina(d.append(std::to_string(i))).Turma(t.append(std::to_string(i)), vagas[i]);
  }
  return m.Pronto();
}

TEST(MediaVagasEmpate, MetadeExataVaiParaOPar) {
  struct Caso {
    std::vector<int> vagas;
    int32_t media;   // the mean n / (sum of 1/v) is exactly media ± 0.5
    int32_t indice;  // 1e8 + 100 (no lessons) + 1e4 / n + (1 - 1/media) * 1e6
  } casos[] = {
      {{1, 4, 4, 4, 4}, 2, 100502100},         // 2.5: down to 2, not up to 3
      {{1, 2, 4, 8, 16, 32, 32}, 4, 100751529},  // 3.5: up to 4, not down to 3
  };
  for (const Caso& c : casos) {
    const int n = static_cast<int>(c.vagas.size());
    SCOPED_TRACE(testing::Message() << n << " disciplines");
    double sv = 0.0;
    for (int v : c.vagas) sv = SomaVagas(sv, v);
    ASSERT_EQ(sv, 2.0) << "premise: every reciprocal and sum is exact";
    EXPECT_EQ(MediaVagasDe(sv, n), c.media);
    int32_t media = 0;
    ASSERT_TRUE(MediaVagasSe(sv, n, &media));
    EXPECT_EQ(media, c.media);

    Horario h;
    for (int i = 1; i <= n; ++i) h.Escolha[i] = 1;
    Avaliacao a;
    Avaliar(SoVagas(c.vagas), h, a);
    EXPECT_EQ(a.MediaVagas, c.media);
    EXPECT_EQ(h.Indice, c.indice);
  }
}

TEST(MediaVagasEmpate, DecideAOrdemEmAmbosOsMotores) {
  // The last discipline offers 3 vacancies, then 4: the means are 2.4 and
  // exactly 2.5, both 2, so the two timetables tie and keep the order
  // offered. A mean of 2.5 taken as 3 would put the second first.
  const std::vector<int> vagas = {1, 4, 4, 4};
  std::string texto = "5\n";
  for (std::size_t i = 0; i < vagas.size(); ++i) {
    texto.append("D").append(std::to_string(i)).append("\n1\nT").append(std::to_string(i)).append("\n");
    texto.append(std::to_string(vagas[i])).append("\n0\n");
  }
  texto.append("D4\n2\nTres\n3\n0\nQuatro\n4\n0\n");
  for (bool literal : {true, false}) {
    SCOPED_TRACE(literal ? "literal walk" : "fast search");
    const teste::Corrida c = teste::CorrerCatalogo(texto, literal, 1);
    ASSERT_EQ(c.estado, 0);
    const std::string& r = c.relatorio;
    const std::size_t primeiro = r.find("Hor\xE1rio 1\t(\xCDndice: 100502100)");
    const std::size_t segundo = r.find("Hor\xE1rio 2\t(\xCDndice: 100502100)");
    ASSERT_NE(primeiro, std::string::npos) << r;
    ASSERT_NE(segundo, std::string::npos) << r;
    const std::size_t tres = r.find("Tres\t(3 vagas)"), quatro = r.find("Quatro\t(4 vagas)");
    EXPECT_TRUE(primeiro < tres && tres < segundo) << r;
    EXPECT_GT(quatro, segundo) << r;
  }
}

}  // namespace
}  // namespace horarios
