// The fast search's memory of partial aggregates on levels of more than 64
// turmas: a set is its whole set of turmas, the ones past the 64th included
// (of the table and of the level), and the walk over such levels gives the
// literal walk's bytes.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "search/preparacao.h"
#include "support/aleatorio.h"
#include "support/montador.h"
#include "support/plataforma_falsa.h"

namespace horarios {
namespace {

using Saida = teste::Corrida;
constexpr auto Correr = &teste::CorrerCatalogo;

// A catalogue in the file format. Each turma: name, vacancies, lessons
// ("day start duration", as the file writes them).
struct TurmaTexto {
  std::string nome;
  int vagas;
  std::vector<std::string> aulas;
};

std::string Texto(const std::vector<std::vector<TurmaTexto>>& disciplinas) {
  std::string s = std::to_string(disciplinas.size());
  s.append("\n");
  for (std::size_t d = 0; d < disciplinas.size(); ++d) {
    s.append("D").append(std::to_string(d + 1)).append("\n");
    s.append(std::to_string(disciplinas[d].size())).append("\n");
    for (const TurmaTexto& t : disciplinas[d]) {
      s.append(t.nome).append("\n").append(std::to_string(t.vagas)).append("\n");
      s.append(std::to_string(t.aulas.size())).append("\n");
      for (const std::string& a : t.aulas) s.append(a).append("\n");
    }
  }
  return s;
}

// Built by appending: GCC 12 warns falsely on chains of string temporaries.
std::string Numerado(const char* prefixo, int i) {
  std::string s = prefixo;
  return s.append(std::to_string(i));
}

TEST(MemoriaAgregadosGrandes, ConjuntosQueSoDiferemDepoisDaTurma64) {
  // Level 1: 20 turmas; level 2: 80 (table 21..100, so its 65th turma on is
  // also past the table's 64th). Every set holds the same first 64 turmas of
  // level 2 and a different choice of the last 16; each turma has its own
  // name, so a set's names are the set itself. Hundreds of sets in a memory
  // of far fewer slots, twice over: every answer must be its own set's.
  teste::Montador m;
  m.Disciplina("D1");
  for (int k = 0; k < 20; ++k) m.Turma(Numerado("A", k), 10 + k).Aula(2, 800, 900);
  m.Disciplina("D2");
  for (int k = 0; k < 80; ++k) {
    m.Turma(Numerado("B", k), 5 + (k * 7) % 50);
    m.Aula(1 + k % 7, 800 + 100 * (k % 12), 900 + 100 * (k % 12) + 10 * (k % 5));
  }
  const Catalogo cat = m.Pronto();
  auto pp = std::make_unique<rapida::Preparacao>();
  rapida::Preparar(cat, *pp);
  ASSERT_EQ(pp->primeira[2], 21);
  ASSERT_EQ(pp->conta[2], 80);
  rapida::Mascara comuns;  // of the level's first 64 turmas, every third left out
  for (int k = 0; k < 64; ++k) {
    if (k % 3 != 0) comuns.Por(pp->primeira[2] + k);
  }
  auto memoria = std::make_unique<rapida::MemoriaAgregados>();
  for (int volta = 0; volta < 2; ++volta) {
    for (int i = 1; i <= 400; ++i) {
      const int bits = (i * 40503) & 0xFFFF;  // distinct for i < 65536: 40503 is odd
      rapida::Mascara turmas = comuns;
      for (int k = 0; k < 16; ++k) {
        if ((bits >> k) & 1) turmas.Por(pp->primeira[2] + 64 + k);
      }
      const rapida::Preparacao::Agregado esperado = rapida::Agregar(*pp, turmas);
      const rapida::Preparacao::Agregado& visto = memoria->De(*pp, 2, turmas);
      SCOPED_TRACE(testing::Message() << "round " << volta << ", last 16 turmas " << bits);
      ASSERT_TRUE(visto.nomes == esperado.nomes);
      ASSERT_EQ(visto.maxEntrada, esperado.maxEntrada);
      ASSERT_EQ(visto.minSaida, esperado.minSaida);
      ASSERT_EQ(visto.vagasMenorInverso, esperado.vagasMenorInverso);
      ASSERT_EQ(visto.menorInverso, esperado.menorInverso);
      ASSERT_EQ(visto.maiorInverso, esperado.maiorInverso);
    }
  }
}

// Two disciplines. Level 1: 18 fillers (a morning on Monday), then A, then B
// (mornings on Saturday). Level 2: 80 turmas (table 21..100): L0 and the
// "bad" ones span a whole Tuesday (13:00-22:00, three windows); the seven G
// (the level's 65th to 71st) a Tuesday morning; X, the last, a Saturday
// morning too. A clashes with every G and X, B only with X: the turmas B may
// take are A's plus the seven G, the same set but for turmas past the 64th.
// The fillers give 1422 timetables, so the list is full (of 2 and 4
// periods) before A and B are bounded. A's set, alone, bounds B's subtree at
// 4 periods, under the list's last entry; B's own, with the G, at 2: B with
// a G (2 periods) is among the best, and must be found.
std::string CatalogoDoisConjuntosIguaisAte64() {
  std::vector<TurmaTexto> nivel1, nivel2;
  for (int k = 1; k <= 18; ++k) nivel1.push_back({Numerado("F", k), 60, {"2 800 100"}});
  nivel1.push_back({"A", 60, {"3 800 100", "7 800 200"}});
  nivel1.push_back({"B", 30, {"7 800 200"}});
  nivel2.push_back({"L0", 60, {"2 800 100", "3 1300 900"}});
  for (int k = 1; k < 64; ++k) nivel2.push_back({Numerado("R", k), 60, {"3 1300 900"}});
  for (int k = 64; k < 71; ++k) nivel2.push_back({Numerado("G", k), 60, {"3 800 100"}});
  for (int k = 71; k < 79; ++k) nivel2.push_back({Numerado("R", k), 60, {"3 1300 900"}});
  nivel2.push_back({"X", 60, {"3 1300 900", "7 900 100"}});
  return Texto({nivel1, nivel2});
}

std::size_t Contar(const std::string& texto, const std::string& parte) {
  std::size_t n = 0;
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

TEST(PodaComNiveisGrandes, ConjuntoQueSoDifereDepoisDaTurma64NaoServeDeOutro) {
  const std::string cat = CatalogoDoisConjuntosIguaisAte64();
  const Saida esperada = Correr(cat, true, 1);
  ASSERT_EQ(esperada.estado, 0);
  ASSERT_EQ(Contar(esperada.relatorio, " B\t(30 vagas)"), 7u) << "premise: B with each G is among the best 1000";
  for (int trabalhadores : {1, 3}) {
    SCOPED_TRACE(testing::Message() << trabalhadores << " workers");
    const Saida obtida = Correr(cat, false, trabalhadores);
    EXPECT_EQ(obtida.estado, esperada.estado);
    EXPECT_EQ(obtida.consola, esperada.consola);
    EXPECT_EQ(Contar(obtida.relatorio, " B\t(30 vagas)"), 7u);
    EXPECT_EQ(obtida.relatorio, esperada.relatorio);
  }
}

// Catalogues with one discipline of 65 to 100 turmas among small ones.
struct PerfilGrande {
  const char* nome;
  int posicao;      // of the large discipline: 0 first, 1 in the middle, 2 last
  int disciplinas;  // 2 to 4
  int largura;      // spread of start times, in minutes: narrow means many clashes
  int nomes;        // size of the turma-name pool: small means equal names, warnings
  int chanceNeg;    // percent of turmas with negative vacancies
  int vagasMax;
};

void PrintTo(const PerfilGrande& p, std::ostream* os) { *os << p.nome; }

std::string GerarGrande(const PerfilGrande& p, uint64_t semente) {
  teste::Aleatorio a(semente);
  std::vector<int> turmas(static_cast<std::size_t>(p.disciplinas));
  const int grande = p.posicao == 0 ? 0 : p.posicao == 1 ? p.disciplinas / 2 : p.disciplinas - 1;
  int outras = 0;
  for (int d = 0; d < p.disciplinas; ++d) {
    if (d == grande) continue;
    turmas[static_cast<std::size_t>(d)] = a.Entre(2, 6);
    outras += turmas[static_cast<std::size_t>(d)];
  }
  turmas[static_cast<std::size_t>(grande)] = a.Entre(65, MaxTurmas - outras);
  static const char* kNomes[] = {"T1", "T2", "t1", "P1", "TP3", "T4", "PL", "T5", "T6", "T7", "T8", "T9"};
  std::vector<std::vector<TurmaTexto>> ds(turmas.size());
  for (std::size_t d = 0; d < turmas.size(); ++d) {
    for (int t = 0; t < turmas[d]; ++t) {
      TurmaTexto tt;
      tt.nome = a.Vez(2) ? kNomes[a.Entre(0, p.nomes - 1)] : Numerado("U", t);
      tt.vagas = a.Entre(0, 99) < p.chanceNeg ? -a.Entre(1, p.vagasMax) : a.Entre(1, p.vagasMax);
      if (a.Vez(25)) tt.vagas = 0;
      // At most two lessons a turma: at most 100 turmas keep within the 200 lessons.
      const int aulas = a.Vez(15) ? 0 : a.Entre(1, 2);
      for (int k = 0; k < aulas; ++k) {
        const int dia = a.Vez(40) ? a.Entre(-1, 9) : a.Entre(1, 7);
        const int inicio = 480 + a.Entre(0, p.largura);
        const int duracao = a.Vez(20) ? 0 : a.Entre(30, 240);
        std::string aula = std::to_string(dia);
        aula.append(" ").append(std::to_string(inicio / 60 * 100 + inicio % 60));
        aula.append(" ").append(std::to_string(duracao / 60 * 100 + duracao % 60));
        tt.aulas.push_back(aula);
      }
      ds[d].push_back(tt);
    }
  }
  return Texto(ds);
}

class DiferencialGrande : public ::testing::TestWithParam<PerfilGrande> {};

TEST_P(DiferencialGrande, IgualAoPercursoLiteral) {
  const PerfilGrande& perfil = GetParam();
  for (uint64_t semente = 1; semente <= 8; ++semente) {
    const std::string cat = GerarGrande(perfil, semente * 104729u + static_cast<uint64_t>(perfil.posicao));
    const Saida esperada = Correr(cat, true, 1);
    for (int trabalhadores : {1, 3}) {
      SCOPED_TRACE(testing::Message() << perfil.nome << " seed " << semente << ", " << trabalhadores << " workers");
      const Saida obtida = Correr(cat, false, trabalhadores);
      ASSERT_EQ(obtida.estado, esperada.estado);
      ASSERT_EQ(obtida.consola, esperada.consola);
      ASSERT_EQ(obtida.relatorio, esperada.relatorio);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogos, DiferencialGrande,
    ::testing::Values(PerfilGrande{"grande_primeira", 0, 3, 600, 12, 0, 60},
                      PerfilGrande{"grande_no_meio", 1, 3, 900, 12, 0, 60},
                      PerfilGrande{"grande_ultima", 2, 3, 600, 12, 0, 60},
                      PerfilGrande{"grande_com_colisoes", 2, 4, 240, 12, 0, 40},
                      PerfilGrande{"grande_com_avisos", 1, 3, 300, 2, 0, 60},
                      PerfilGrande{"grande_vagas_que_se_anulam", 0, 4, 900, 12, 40, 6},
                      PerfilGrande{"grande_so_duas", 2, 2, 900, 12, 0, 320}),
    [](const ::testing::TestParamInfo<PerfilGrande>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace horarios
