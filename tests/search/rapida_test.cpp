// The fast search against the literal walk: whole runs in-process on seeded
// random catalogues must give the same console bytes, report bytes and status,
// whatever the number of worker threads.
#include "search/rapida.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/fonte_memoria.h"
#include "input/leitor.h"
#include "model/erro.h"
#include "support/fios_teste.h"
#include "support/gravador.h"
#include "support/parada_teste.h"
#include "support/plataforma_falsa.h"
#include "support/texto_teste.h"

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

void PrintTo(const Perfil& p, std::ostream* os) { *os << p.nome; }

// Appends the pieces to s (built by appending: GCC 12 warns falsely on
// chains of string + string temporaries).
std::string Texto(const std::string& s) { return s; }
std::string Texto(const char* s) { return s; }
std::string Texto(int v) { return std::to_string(v); }
std::string Texto(std::size_t v) { return std::to_string(v); }
template <typename... T>
void Juntar(std::string& s, const T&... partes) {
  (s.append(Texto(partes)), ...);
}
template <typename... T>
std::string Juntos(const T&... partes) {
  std::string s;
  Juntar(s, partes...);
  return s;
}

// A catalogue in the file format, from a seed.
std::string Gerar(const Perfil& p, uint32_t semente) {
  std::mt19937 rng(semente);
  auto ate = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  std::string s;
  int n = ate(p.minDisciplinas, p.maxDisciplinas);
  Juntar(s, n, "\n");
  static const char* kNomes[] = {"T1", "T2", "t1", "P1", "TP3", "T4", "PL", "T5", "T6", "T7", "T8", "T9"};
  for (int d = 1; d <= n; ++d) {
    Juntar(s, "Disc", d, "\n");
    int turmas = ate(0, 100) < 3 ? ate(-2, 0) : ate(p.minTurmas, p.maxTurmas);
    Juntar(s, turmas, "\n");
    for (int t = 0; t < turmas; ++t) {
      Juntar(s, kNomes[ate(0, p.nomes - 1)], "\n");
      int v = ate(0, 99) < p.chanceZero ? 0 : (ate(0, 99) < p.chanceNeg ? -ate(1, p.vagasMax) : ate(1, p.vagasMax));
      if (ate(0, 9) == 0) v = 30;  // repeated vacancies make ties
      Juntar(s, v, "\n");
      int aulas = ate(0, p.maxAulas);
      Juntar(s, aulas, "\n");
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
        Juntar(s, dia, " ", hhmm, " ", dur, "\n");
      }
    }
  }
  return s;
}

using Saida = teste::Corrida;
constexpr auto Correr = &teste::CorrerCatalogo;

class Diferencial : public ::testing::TestWithParam<Perfil> {};

TEST_P(Diferencial, IgualAoPercursoLiteral) {
  const Perfil& perfil = GetParam();
  for (uint32_t semente = 1; semente <= 16; ++semente) {
    std::string cat = Gerar(perfil, semente * 7919u + 13u);
    Saida esperada = Correr(cat, true, 1);
    for (int trabalhadores : {1, 2, 5}) {
      Saida obtida = Correr(cat, false, trabalhadores);
      SCOPED_TRACE(testing::Message() << perfil.nome << " seed " << semente << ", " << trabalhadores << " workers");
      ASSERT_EQ(obtida.estado, esperada.estado);
      ASSERT_EQ(obtida.consola, esperada.consola);
      ASSERT_EQ(obtida.relatorio, esperada.relatorio);
    }
  }
}

// What a search leaves its caller: the stop report (empty when it ends
// normally), the list in order, and the incoherence warnings it wrote.
struct Procura {
  std::string paragem;
  std::string lista;
  std::string consola;
};

// The catalogue read in-process and searched with `avisos`; nothing when it
// does not read to the end (there is nothing to search then).
std::optional<Procura> Procurar(const std::string& catalogo, Avisos avisos, int trabalhadores) {
  auto cat = std::make_unique<Catalogo>();
  FonteMemoria fonte(catalogo);
  teste::Gravador eco;
  if (teste::ParadaDe([&] { LerCatalogo(fonte, *cat, eco); })) return std::nullopt;
  auto lista = std::make_unique<ListaHorarios>();
  teste::Gravador consola;
  teste::FiosDeTeste fios;
  fios.processadores = 8;
  Procura r;
  if (auto p = teste::ParadaDe([&] { ProcurarHorarios(*cat, *lista, consola, trabalhadores, fios, nullptr, avisos); })) {
    r.paragem = teste::TextoDaParada(*p);
  }
  for (int i = 1; i <= lista->NumHorarios; ++i) {
    Juntar(r.lista, lista->Horarios[i].Indice, ":");
    for (int d = 1; d <= cat->NumDisciplinas; ++d) Juntar(r.lista, " ", static_cast<int>(lista->Horarios[i].Escolha[d]));
    r.lista.append("\n");
  }
  for (std::size_t p = consola.texto.find("Incoer"); p != std::string::npos; p = consola.texto.find("Incoer", p + 1)) {
    r.consola.append("incoherence warning\n");
  }
  return r;
}

// A search that need not write the incoherence warnings writes none and gives
// the same list and the same stop (the same report: status and place) as the
// one that writes them, with any number of workers.
void EsperarSemAvisosIgual(const std::string& cat) {
  std::optional<Procura> esperada = Procurar(cat, Avisos::Escrever, 1);
  if (!esperada) return;
  for (int trabalhadores : {1, 3}) {
    SCOPED_TRACE(testing::Message() << trabalhadores << " workers");
    std::optional<Procura> obtida = Procurar(cat, Avisos::Dispensar, trabalhadores);
    ASSERT_TRUE(obtida.has_value());
    ASSERT_EQ(obtida->paragem, esperada->paragem);
    ASSERT_EQ(obtida->lista, esperada->lista);
    ASSERT_EQ(obtida->consola, "");
  }
}

TEST_P(Diferencial, SemAvisosMesmaListaEMesmaParagem) {
  const Perfil& perfil = GetParam();
  for (uint32_t semente = 1; semente <= 16; ++semente) {
    SCOPED_TRACE(testing::Message() << perfil.nome << " seed " << semente);
    EsperarSemAvisosIgual(Gerar(perfil, semente * 7919u + 13u));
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
                      Perfil{"mais_de_mil_espalhadas", 5, 6, 5, 7, 3, 900, 3, 0, 12, 320},
                      Perfil{"empates", 5, 6, 4, 6, 0, 0, 0, 0, 3},
                      Perfil{"vagas_que_se_anulam", 3, 6, 3, 6, 2, 900, 5, 40, 12, 6},
                      Perfil{"cargas_enormes", 3, 6, 3, 6, 3, 900, 5, 0, 12, 60, 35}),
    [](const ::testing::TestParamInfo<Perfil>& i) { return std::string(i.param.nome); });

// Warning floods as universities make them: N disciplines of M turmas named
// T1 ... TM in every discipline, two one-hour lessons each on random weekdays
// and hours, so equally named turmas of different disciplines clash often.
// `paragem` adds a stop under the first discipline's last turma, after the
// flood of the others: vacancies of both signs whose sums come near 0 (201),
// or lessons so late that a week's load overflows (215).
enum class Paragem { Nenhuma, Vagas, Carga };

std::string Inundacao(int n, int m, uint32_t semente, Paragem paragem) {
  std::mt19937 rng(semente);
  auto ate = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  std::string s = Juntos(n, "\n");
  for (int d = 1; d <= n; ++d) {
    Juntar(s, "Disc", d, "\n", m, "\n");
    for (int t = 1; t <= m; ++t) {
      int v = ate(10, 60);
      // Sums of +-1/3 .. 1/7 (multiples of 1/420) cancel exactly, where the
      // rounding leaves a residue that stops; 1/1001 .. 1/1100 never join them.
      if (paragem == Paragem::Vagas) {
        v = d > 1 ? (ate(0, 1) == 0 ? -ate(3, 7) : ate(3, 7)) : (t < m ? ate(1001, 1100) : 3);
      }
      Juntar(s, "T", t, "\n", v, "\n2\n");
      const int dia1 = ate(2, 6), dia2 = dia1 == 6 ? 2 : dia1 + ate(1, 6 - dia1);
      // Two days of about 1.08e9 minutes each: more than a week's load can hold.
      const bool enorme = paragem == Paragem::Carga && d == 1 && t == m;
      const std::string aula = enorme ? " 1500000000 300000000\n" : "";
      for (int dia : {dia1, dia2}) {
        if (enorme) {
          Juntar(s, dia, aula);
        } else {
          Juntar(s, dia, " ", 800 + 100 * ate(0, 12), " 100\n");
        }
      }
    }
  }
  return s;
}

TEST(SemAvisos, InundacoesMesmaListaEMesmaParagem) {
  struct Caso {
    int n, m;
    Paragem paragem;
  };
  const Caso kCasos[] = {{6, 6, Paragem::Nenhuma}, {7, 7, Paragem::Nenhuma}, {8, 5, Paragem::Nenhuma},
                         {7, 6, Paragem::Vagas},   {6, 6, Paragem::Carga},   {8, 6, Paragem::Carga}};
  for (const Caso& c : kCasos) {
    for (uint32_t semente = 1; semente <= 4; ++semente) {
      SCOPED_TRACE(testing::Message() << c.n << " x " << c.m << " flood, stop kind " << static_cast<int>(c.paragem)
                                      << ", seed " << semente);
      const std::string cat = Inundacao(c.n, c.m, semente, c.paragem);
      EsperarSemAvisosIgual(cat);
      if (semente == 1) {
        // Premise: a flood, and the stop asked for.
        std::optional<Procura> escrita = Procurar(cat, Avisos::Escrever, 1);
        ASSERT_TRUE(escrita.has_value());
        EXPECT_GT(escrita->consola.size(), 100u * std::string("incoherence warning\n").size());
        if (c.paragem != Paragem::Nenhuma) {
          EXPECT_NE(escrita->paragem, "");
        }
      }
    }
  }
}

// Catalogues built for the pruning edges. Each turma: name, vacancies, lessons.
struct TurmaTeste {
  std::string nome;
  int vagas;
  std::vector<std::string> aulas;  // "day start duration"
};

std::string Catalogo(const std::vector<std::vector<TurmaTeste>>& disciplinas) {
  std::string s = Juntos(disciplinas.size(), "\n");
  for (std::size_t d = 0; d < disciplinas.size(); ++d) {
    Juntar(s, "D", d + 1, "\n", disciplinas[d].size(), "\n");
    for (const TurmaTeste& t : disciplinas[d]) {
      Juntar(s, t.nome, "\n", t.vagas, "\n", t.aulas.size(), "\n");
      for (const std::string& a : t.aulas) Juntar(s, a, "\n");
    }
  }
  return s;
}

void EsperarIgual(const std::string& cat) {
  Saida esperada = Correr(cat, true, 1);
  for (int trabalhadores : {1, 3}) {
    Saida obtida = Correr(cat, false, trabalhadores);
    EXPECT_EQ(obtida.estado, esperada.estado) << trabalhadores << " workers";
    EXPECT_EQ(obtida.consola, esperada.consola) << trabalhadores << " workers";
    EXPECT_EQ(obtida.relatorio, esperada.relatorio) << trabalhadores << " workers";
  }
}

std::size_t Contar(const std::string& texto, const std::string& parte) {
  std::size_t n = 0;
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

TEST(PodaRapida, EmpatesComOUltimoDaListaFicamDeFora) {
  // 3 x 20 turmas without lessons and with equal vacancies: 8000 equal indices,
  // so every later subtree's bound equals the last entry and is pruned; the
  // list must hold the first 1000 offered.
  std::vector<std::vector<TurmaTeste>> d(3);
  for (auto& disc : d) {
    for (int t = 0; t < 20; ++t) disc.push_back({Juntos("T", t), 25, {}});
  }
  EsperarIgual(Catalogo(d));
  Saida s = Correr(Catalogo(d), false, 2);
  EXPECT_EQ(Contar(s.relatorio, "Hor\xE1rio "), 1000u);
  EXPECT_NE(s.relatorio.find("T0\t(25 vagas)"), std::string::npos);
}

TEST(PodaRapida, SubarvorePodadaAindaEscreveOsSeusAvisos) {
  // Level 1: a good turma first (fills the list with good timetables), then a
  // bad one (lessons in every window, so its subtree is pruned). Under the bad
  // one, level 3's turma X clashes with level 2's equally named X: warnings.
  std::vector<TurmaTeste> nivel1 = {{"Bom", 50, {"2 800 100"}},
                                    {"Mau", 5, {"2 800 100", "3 900 1300", "4 900 1300", "5 900 1300"}}};
  std::vector<TurmaTeste> nivel2, nivel3;
  for (int t = 0; t < 40; ++t) nivel2.push_back({Juntos("B", t), 40, {"6 800 100"}});
  nivel2.push_back({"X", 40, {"7 1000 100"}});
  for (int t = 0; t < 40; ++t) nivel3.push_back({Juntos("C", t), 40, {"6 1000 100"}});
  nivel3.push_back({"X", 40, {"7 1000 100"}});
  std::string cat = Catalogo({nivel1, nivel2, nivel3});
  EsperarIgual(cat);
  Saida s = Correr(cat, false, 2);
  EXPECT_EQ(Contar(s.consola, "Turma 'X'"), 2u);  // once under each level-1 turma
  EXPECT_EQ(s.relatorio.find("Mau"), std::string::npos);
}

TEST(PodaRapida, VagasNegativasLevantamOTermoAcimaDeUm) {
  // A full list of positive-vacancy timetables, then a discipline-1 turma with
  // -3 vacancies whose timetables must all rank first (A above 1).
  std::vector<TurmaTeste> nivel1 = {{"P", 30, {}}, {"N", -3, {}}};
  std::vector<TurmaTeste> nivel2, nivel3;
  for (int t = 0; t < 40; ++t) nivel2.push_back({Juntos("B", t), -3, {"2 800 100"}});
  for (int t = 0; t < 40; ++t) nivel3.push_back({Juntos("C", t), 30 + t, {"3 800 100"}});
  std::string cat = Catalogo({nivel1, nivel2, nivel3});
  EsperarIgual(cat);
  Saida s = Correr(cat, false, 2);
  EXPECT_EQ(s.estado, 0);
  std::size_t primeiro = s.relatorio.find("Hor\xE1rio 1\t");
  ASSERT_NE(primeiro, std::string::npos);
  EXPECT_NE(s.relatorio.find("N\t(-3 vagas)", primeiro), std::string::npos);
}

TEST(PodaRapida, VagasPotenciasDeDoisDeAmbosOsSinaisNuncaParam) {
  // Reciprocals of powers of two and all their sums are exact, so a sum is 0
  // (index 0) or far from it: no stop, and the search need not walk every
  // combination to prove it. Both engines must still agree everywhere.
  std::mt19937 rng(11);
  std::vector<std::vector<TurmaTeste>> d(4);
  int dia = 2;
  for (auto& disc : d) {
    for (int t = 0; t < 6; ++t) {
      int v = (1 << std::uniform_int_distribution<int>(0, 5)(rng)) * (t % 2 == 0 ? 1 : -1);
      disc.push_back({Juntos("T", t), v, {Juntos(dia, " 800 100")}});
    }
    ++dia;
  }
  std::string cat = Catalogo(d);
  EsperarIgual(cat);
  EXPECT_EQ(Correr(cat, false, 2).estado, 0);
}

// Four disciplines of eight turmas with varied vacancies: 3584 timetables,
// so the list fills early and the subtrees that still hold some of the best
// 1000 are handed to workers. The first discipline's T0 also clashes with
// every turma of the second, T0 among them, which writes a warning: the
// ordered walk must run (a catalogue that can write nothing is answered by
// the first look alone), and every subtree beside T0's can be handed over.
std::string CatalogoParaTrabalhadores() {
  std::vector<std::vector<TurmaTeste>> d(4);
  for (int i = 0; i < 4; ++i) {
    for (int t = 0; t < 8; ++t) d[i].push_back({Juntos("T", t), 20 + 7 * t + i, {Juntos(i + 2, " 800 100")}});
  }
  d[0][0].aulas.push_back("3 800 100");
  return Catalogo(d);
}

Saida CorrerEm(teste::PlataformaFalsa& p, const std::string& catalogo, int trabalhadores) {
  p.ficheiros["cat.txt"] = catalogo;
  int estado = teste::ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}, false, trabalhadores);
  return {estado, p.saida, p.ficheiros["out.txt"]};
}

TEST(Trabalhadores, HostQueRecusaFiosDaOMesmoResultado) {
  // The host gives no thread, or one of the three asked for: the threads
  // started, or the main one alone, search everything.
  std::string cat = CatalogoParaTrabalhadores();
  Saida esperada = Correr(cat, true, 1);
  for (int permitidos : {0, 1}) {
    SCOPED_TRACE(testing::Message() << permitidos << " threads allowed");
    teste::PlataformaFalsa p;
    p.fios.processadores = 4;
    p.fios.permitidos = permitidos;
    Saida obtida = CorrerEm(p, cat, 4);
    EXPECT_EQ(obtida.estado, esperada.estado);
    EXPECT_EQ(obtida.consola, esperada.consola);
    EXPECT_EQ(obtida.relatorio, esperada.relatorio);
    EXPECT_GT(p.fios.pedidos, p.fios.iniciados) << "premise: the search asked for threads the host refused";
    EXPECT_EQ(p.fios.iniciados, permitidos);
  }
}

TEST(Trabalhadores, NenhumFioQuandoNadaHaParaEntregar) {
  // Every combination has the same index: once the list is full every
  // subtree near the root is pruned, so no thread is asked for, and the
  // main one alone gives the literal walk's result. With varied turmas the
  // same search does hand subtrees over.
  std::vector<std::vector<TurmaTeste>> d(4);
  for (int i = 0; i < 4; ++i) {
    for (int t = 0; t < 8; ++t) d[i].push_back({Juntos("T", 10 * i + t), 20, {Juntos(i + 2, " 800 100")}});
  }
  const std::string iguais = Catalogo(d);
  Saida esperada = Correr(iguais, true, 1);
  teste::PlataformaFalsa p;
  p.fios.processadores = 4;
  Saida obtida = CorrerEm(p, iguais, 4);
  EXPECT_EQ(obtida.consola, esperada.consola);
  EXPECT_EQ(obtida.relatorio, esperada.relatorio);
  EXPECT_EQ(p.fios.pedidos, 0);
  teste::PlataformaFalsa variada;
  variada.fios.processadores = 4;
  CorrerEm(variada, CatalogoParaTrabalhadores(), 4);
  EXPECT_EQ(variada.fios.pedidos, 3) << "premise: varied turmas have subtrees to hand over";
}

TEST(Trabalhadores, FalhaNumTrabalhadorChegaAoChamador) {
  // Whatever a worker throws ends the search on the calling thread, after
  // every worker has ended: a stop as the stop it is (its report and status
  // through the driver), anything else as itself. Never an abort.
  std::string cat = CatalogoParaTrabalhadores();
  {
    teste::PlataformaFalsa p;
    p.fios.processadores = 3;
    p.fios.antesDeCadaTarefa = [] { ErroFatal(kErroTransbordo); };
    Saida obtida = CorrerEm(p, cat, 3);
    ASSERT_GT(p.fios.tarefas, 0) << "premise: workers take subtrees";
    EXPECT_EQ(obtida.estado, 215) << "a stop raised in a worker must end the run with its status";
    // The worker took its subtree once the list was full: the capacity
    // warning, then the stop report.
    const std::string fim = "Aviso: N\xFAmero m\xE1ximo de hor\xE1rios (1000) atingido\r\nRuntime error 215\r\n";
    std::string consola = teste::SemLocais(obtida.consola);
    ASSERT_GE(consola.size(), fim.size());
    EXPECT_EQ(consola.substr(consola.size() - fim.size()), fim) << "the stop report must end the console text";
  }
  {
    teste::PlataformaFalsa p;
    p.fios.processadores = 3;
    p.fios.antesDeCadaTarefa = [] { throw std::runtime_error("worker fault"); };
    p.ficheiros["cat.txt"] = cat;
    EXPECT_THROW(teste::ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}, false, 3), std::runtime_error)
        << "a worker's fault must reach the caller as itself";
    EXPECT_GT(p.fios.tarefas, 0) << "premise: workers take subtrees";
  }
}

TEST(Trabalhadores, PorOmissaoUmPorProcessador) {
  // With no count given, the search uses as many threads as the host says
  // the process may run on: the main one and the rest as workers.
  std::string cat = CatalogoParaTrabalhadores();
  Saida esperada = Correr(cat, true, 1);
  for (int processadores : {1, 3}) {
    SCOPED_TRACE(testing::Message() << processadores << " processors");
    teste::PlataformaFalsa p;
    p.fios.processadores = processadores;
    Saida obtida = CorrerEm(p, cat, 0);
    EXPECT_EQ(obtida.consola, esperada.consola);
    EXPECT_EQ(obtida.relatorio, esperada.relatorio);
    EXPECT_EQ(p.fios.pedidos, processadores - 1);
  }
}

TEST(Trabalhadores, NuncaMaisDoQueOsProcessadores) {
  // A count above the processors the process may run on (as a stray
  // HORARIOS_TRABALHADORES=30000 asks) is reduced to them: no more threads
  // are asked for than processors beside the calling one, with the same result.
  std::string cat = CatalogoParaTrabalhadores();
  Saida esperada = Correr(cat, true, 1);
  for (int processadores : {1, 3}) {
    for (int pedidos : {processadores + 1, 30000}) {
      SCOPED_TRACE(testing::Message() << processadores << " processors, " << pedidos << " workers asked for");
      teste::PlataformaFalsa p;
      p.fios.processadores = processadores;
      Saida obtida = CorrerEm(p, cat, pedidos);
      EXPECT_EQ(obtida.consola, esperada.consola);
      EXPECT_EQ(obtida.relatorio, esperada.relatorio);
      EXPECT_EQ(p.fios.pedidos, processadores - 1);
    }
  }
}

}  // namespace
}  // namespace horarios
