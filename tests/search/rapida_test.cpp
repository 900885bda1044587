// The fast search against the literal walk: whole runs in-process on seeded
// random catalogues must give the same console bytes, report bytes and status,
// whatever the number of worker threads.
#include "search/rapida.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/plataforma_falsa.h"

namespace horarios {
namespace {

struct Perfil {
  const char* nome;
  int minDisciplinas, maxDisciplinas;
  int minTurmas, maxTurmas;
  int maxAulas;
  int largura;      // spread of start times, in minutes: narrow means many clashes
  int chanceZero;   // percent of turmas with no vacancies
  int chanceNeg;    // percent of turmas with negative vacancies
  int nomes;        // size of the turma-name pool: small means many equal names
  int vagasMax = 60;     // vacancies drawn from 1..vagasMax (and their negatives)
  int chanceExtremo = 0;  // percent of lessons far outside the day
};

// A catalogue in the file format, from a seed.
std::string Gerar(const Perfil& p, uint32_t semente) {
  std::mt19937 rng(semente);
  auto ate = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  std::string s;
  int n = ate(p.minDisciplinas, p.maxDisciplinas);
  s += std::to_string(n) + "\n";
  static const char* kNomes[] = {"T1", "T2", "t1", "P1", "TP3", "T4", "PL", "T5", "T6", "T7", "T8", "T9"};
  for (int d = 1; d <= n; ++d) {
    s += "Disc" + std::to_string(d) + "\n";
    int turmas = ate(0, 100) < 3 ? ate(-2, 0) : ate(p.minTurmas, p.maxTurmas);
    s += std::to_string(turmas) + "\n";
    for (int t = 0; t < turmas; ++t) {
      s += std::string(kNomes[ate(0, p.nomes - 1)]) + "\n";
      int v = ate(0, 99) < p.chanceZero ? 0 : (ate(0, 99) < p.chanceNeg ? -ate(1, p.vagasMax) : ate(1, p.vagasMax));
      if (ate(0, 9) == 0) v = 30;  // repeated vacancies make ties
      s += std::to_string(v) + "\n";
      int aulas = ate(0, p.maxAulas);
      s += std::to_string(aulas) + "\n";
      for (int a = 0; a < aulas; ++a) {
        int dia = ate(0, 30) == 0 ? ate(-1, 9) : ate(1, 7);
        int inicio = 480 + ate(0, p.largura);
        int duracao = ate(0, 20) == 0 ? 0 : ate(30, 240);
        int hhmm = (inicio / 60) * 100 + inicio % 60;
        int dur = (duracao / 60) * 100 + duracao % 60;
        if (ate(0, 99) < p.chanceExtremo) {  // loads that overflow 32 bits
          hhmm = ate(0, 1) == 0 ? ate(-900000000, -600000000) : ate(600000000, 900000000);
          dur = ate(0, 300000000);
        }
        s += std::to_string(dia) + " " + std::to_string(hhmm) + " " + std::to_string(dur) + "\n";
      }
    }
  }
  return s;
}

struct Saida {
  int estado;
  std::string consola, relatorio;
};

Saida Correr(const std::string& catalogo, bool literal, int linhas) {
  teste::PlataformaFalsa p;
  p.ficheiros["cat.txt"] = catalogo;
  int estado = teste::ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}, literal, linhas);
  return {estado, p.saida, p.ficheiros["out.txt"]};
}

class Diferencial : public ::testing::TestWithParam<Perfil> {};

TEST_P(Diferencial, IgualAoPercursoLiteral) {
  const Perfil& perfil = GetParam();
  for (uint32_t semente = 1; semente <= 16; ++semente) {
    std::string cat = Gerar(perfil, semente * 7919u + 13u);
    Saida esperada = Correr(cat, true, 1);
    for (int linhas : {1, 2, 5}) {
      Saida obtida = Correr(cat, false, linhas);
      ASSERT_EQ(obtida.estado, esperada.estado) << perfil.nome << " semente " << semente << " linhas " << linhas;
      ASSERT_EQ(obtida.consola, esperada.consola) << perfil.nome << " semente " << semente << " linhas " << linhas;
      ASSERT_EQ(obtida.relatorio, esperada.relatorio) << perfil.nome << " semente " << semente << " linhas " << linhas;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogos, Diferencial,
    ::testing::Values(Perfil{"pequenos", 1, 4, 1, 5, 2, 900, 5, 0, 12},
                      Perfil{"poucas_colisoes", 4, 6, 3, 6, 2, 900, 5, 0, 12},
                      Perfil{"muitas_colisoes", 4, 7, 4, 7, 3, 300, 5, 0, 4},
                      Perfil{"avisos", 4, 6, 3, 6, 2, 240, 0, 0, 2},
                      Perfil{"vagas_nulas", 4, 6, 4, 6, 2, 900, 30, 0, 12},
                      Perfil{"vagas_negativas", 4, 6, 3, 6, 2, 900, 5, 25, 12},
                      Perfil{"mais_de_mil", 5, 6, 5, 7, 1, 900, 0, 0, 12},
                      Perfil{"empates", 5, 6, 4, 6, 0, 0, 0, 0, 3},
                      Perfil{"vagas_que_se_anulam", 3, 6, 3, 6, 2, 900, 5, 40, 12, 6},
                      Perfil{"cargas_enormes", 3, 6, 3, 6, 3, 900, 5, 0, 12, 60, 35}),
    [](const ::testing::TestParamInfo<Perfil>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace horarios
