// The whole explanation of horarios-explicar, in process, on catalogues at
// the limits: from the catalogue's bytes to the text, the search included,
// with no time limit on the counts so that every iteration does all of it.
// The counts alone are timed too.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/explicar/colisoes.h"
#include "ferramentas/explicar/explicar.h"
#include "ferramentas/explicar/positivas.h"
#include "gerador.h"

namespace {

using namespace horarios;
using namespace horarios::ferramentas::explicar;

// Random 10 x 10 catalogues with two lessons a turma, the hardest kind for
// the count found so far: short lessons on a few days leave hundreds of
// millions of clash-free combinations behind a dense clash graph.
std::string Aleatorio(uint64_t semente, int dias, int duracao, int janela, int semVagas) {
  bancada::Aleatorio r(semente);
  std::string s = "10\n";
  auto hhmm = [](int m) { return std::to_string((m / 60) * 100 + m % 60); };
  for (int d = 1; d <= 10; ++d) {
    s.append("D").append(std::to_string(d)).append("\n10\n");
    for (int t = 0; t < 10; ++t) {
      s.append("T").append(std::to_string(d * 100 + t)).append("\n");
      s.append(std::to_string(r.Entre(0, 99) < semVagas ? 0 : r.Entre(1, 50))).append("\n2\n");
      for (int a = 0; a < 2; ++a) {
        int dia = r.Entre(2, 1 + dias), dur = r.Entre(duracao / 2 < 15 ? 15 : duracao / 2, duracao);
        int inicio = 480 + r.Entre(0, janela - dur) / 30 * 30;
        s.append(std::to_string(dia)).append(" ").append(hhmm(inicio)).append(" ").append(hhmm(dur)).append("\n");
      }
    }
  }
  return s;
}

// Ten disciplines with a turma in each of nine hours: no timetable, one
// minimal set of all ten, and 9! combinations without each. Every turma
// name is its own, so the search writes no incoherence warning.
std::string Pombos() {
  std::string s = "10\n";
  for (int d = 0; d < 10; ++d) {
    s.append("D\n9\n");
    for (int h = 0; h < 9; ++h) {
      s.append("T").append(std::to_string(10 * d + h)).append("\n5\n1\n2 ");
      s.append(std::to_string(800 + 100 * h)).append(" 100\n");
    }
  }
  return s;
}

// livre10 with the first discipline's turmas all full: no timetable, and
// 10^9 without it.
std::string LivreSemVagas() {
  bancada::CatalogoG c = bancada::Gerar("livre", 10, 1);
  for (auto& t : c.disciplinas[0].turmas) t.vagas = 0;
  return bancada::Texto(c);
}

struct Caso {
  const char* nome;
  std::string (*bytes)();
};

const Caso kCasos[] = {
    {"realista", [] { return bancada::Texto(bancada::Gerar("realista", 0, 1)); }},
    {"livre10", [] { return bancada::Texto(bancada::Gerar("livre", 10, 1)); }},
    {"colisoes", [] { return bancada::Texto(bancada::Gerar("colisoes", 0, 1)); }},
    {"iguais10", [] { return bancada::Texto(bancada::Gerar("iguais", 10, 1)); }},
    {"denso_a", [] { return Aleatorio(4060, 3, 30, 600, 0); }},
    {"denso_b", [] { return Aleatorio(15978, 5, 60, 900, 30); }},
    {"avisos", [] { return bancada::Texto(bancada::Gerar("avisos", 6, 1)); }},
    {"pombos", Pombos},
    {"livre10_sem_vagas", LivreSemVagas},
};

void Explicacao(benchmark::State& state, const Caso& caso) {
  const std::string bytes = caso.bytes();
  OpcoesExplicar op;
  op.catalogo = caso.nome;
  int estado = -1;
  for (auto _ : state) {
    SemPrazo sem;
    ferramentas::Resultado r = Explicar(bytes, op, &sem);
    benchmark::DoNotOptimize(r.saida);
    estado = r.estado;
  }
  state.counters["estado"] = estado;
}

void Contagem(benchmark::State& state, const Caso& caso) {
  auto cat = std::make_unique<Catalogo>();
  if (ferramentas::LerCatalogoSilencioso(caso.bytes(), *cat)) {
    state.SkipWithError("catalogue does not read");
    return;
  }
  const GrafoColisoes g = ConstruirGrafo(*cat);
  const Mascara comVagas = TurmasComVagas(*cat, g);
  Contagens c;
  for (auto _ : state) {
    SemPrazo sem;
    c = ContarEscolhas(g, g.TodasDisciplinas(), g.todas, comVagas, sem);
    benchmark::DoNotOptimize(c);
  }
  state.counters["combinacoes"] = static_cast<double>(c.todas.valor);
  state.counters["com_vagas"] = static_cast<double>(c.restritas.valor);
}

[[maybe_unused]] const bool kRegistados = [] {
  for (const Caso& caso : kCasos) {
    benchmark::RegisterBenchmark((std::string("explicar/") + caso.nome).c_str(), Explicacao, caso)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("contar/") + caso.nome).c_str(), Contagem, caso)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
