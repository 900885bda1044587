// The ranking by preferences beside horarios's own search, in process, on
// the benchmark set's catalogues of 10^8 and 10^10 combinations (and the
// clashing and tied ones): for each catalogue `horarios/NAME` times the
// search horarios runs (its 1000 best, every worker the process may use),
// and `preferir/LISTA/NAME/K` the whole ranking of the first 10 with the
// first K criteria of a list (K = 0..3): the stop judgement, the criteria's
// tables, the search and the count of the timetables ranked beside it.
// Each row carries horarios's time as a counter, and a table of all of them
// with the ratios is printed at the end.
//
// The lists, as students write them:
//   estudante  dias-livres 6; entrada 9:00; buracos   (Friday free, not before 9, few gaps)
//   almoco     almoco 12:00-14:00 60; buracos; saida 19:00
//   outra      buracos; seguidas 3:00; evitar 2-6 8:00-9:00
//
// Two processors, as CI has them (the workers follow the affinity mask):
//   taskset -c 0,1 build/bench/preferir_bench
//   taskset -c 0,1 build/bench/preferir_bench --benchmark_filter='variado10'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/preferir/preferir.h"
#include "gerador.h"

namespace {

using namespace horarios;
using namespace horarios::ferramentas;
using namespace horarios::ferramentas::preferir;

struct Caso {
  const char* nome;
  const char* tipo;
  int tamanho;
};

// The rows of comparar.sh from livre8 to iguais10.
const Caso kCasos[] = {
    {"livre8", "livre", 8},        {"livre10", "livre", 10},         {"vagas10", "vagas", 10},
    {"espalhadas10", "espalhadas", 10}, {"variado8", "variado", 8}, {"variado10", "variado", 10},
    {"mesmodia10", "mesmodia", 10}, {"empates10", "empates", 10},    {"colisoes", "colisoes", 0},
    {"iguais8", "iguais", 8},      {"iguais10", "iguais", 10},
};

struct Lista {
  const char* nome;
  std::vector<std::string> criterios;
};

const Lista kListas[] = {
    {"estudante", {"dias-livres 6", "entrada 9:00", "buracos"}},
    {"almoco", {"almoco 12:00-14:00 60", "buracos", "saida 19:00"}},
    {"outra", {"buracos", "seguidas 3:00", "evitar 2-6 8:00-9:00"}},
};

const Catalogo& CatalogoDe(const Caso& caso) {
  static std::map<std::string, std::unique_ptr<Catalogo>> lidos;
  std::unique_ptr<Catalogo>& cat = lidos[caso.nome];
  if (!cat) {
    cat = std::make_unique<Catalogo>();
    LerCatalogoSilencioso(bancada::Texto(bancada::Gerar(caso.tipo, caso.tamanho, 1)), *cat);
  }
  return *cat;
}

// horarios's own search time of each catalogue, in milliseconds (the best of
// three), for the ratios.
double TempoHorarios(const Caso& caso) {
  static std::map<std::string, double> tempos;
  auto [it, novo] = tempos.try_emplace(caso.nome, 0.0);
  if (novo) {
    const Catalogo& cat = CatalogoDe(caso);
    double melhor = 1e300;
    for (int i = 0; i < 3; ++i) {
      auto lista = std::make_unique<ListaHorarios>();
      const auto t0 = std::chrono::steady_clock::now();
      ProcurarSilencioso(cat, *lista);
      melhor = std::min(melhor, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    it->second = melhor;
  }
  return it->second;
}

void Horarios(benchmark::State& state, const Caso& caso) {
  const Catalogo& cat = CatalogoDe(caso);
  for (auto _ : state) {
    auto lista = std::make_unique<ListaHorarios>();
    benchmark::DoNotOptimize(ProcurarSilencioso(cat, *lista));
  }
}

void Preferencias(benchmark::State& state, const Caso& caso, const Lista& lista, int k) {
  const Catalogo& cat = CatalogoDe(caso);
  std::vector<Criterio> cs;
  for (int i = 0; i < k; ++i) {
    std::string erro;
    cs.push_back(*LerCriterio(lista.criterios[static_cast<std::size_t>(i)], &erro));
  }
  Preferencia p;
  for (auto _ : state) {
    p = Preferir(cat, cs);
    benchmark::DoNotOptimize(p.horarios.data());
  }
  if (p.parada || p.horarios.empty()) state.SkipWithError("no ranking");
  const double horarios = TempoHorarios(caso);
  state.counters["horarios_ms"] = horarios;
  state.counters["nos"] = static_cast<double>(p.contas.nos);
  state.counters["considerados"] = static_cast<double>(p.considerados.valor);
}

// The console report, and the times kept for the table at the end.
class Tabela : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      std::string nome = r.benchmark_name();
      if (auto p = nome.find("/real_time"); p != std::string::npos) nome.erase(p);
      tempos_[nome] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Imprimir() const {
    std::printf("\nms (ratio to horarios's own search), the first 10 by 0..3 criteria:\n");
    std::printf("%-13s %10s", "catalogue", "horarios");
    for (const Lista& l : kListas) {
      for (int k = 0; k <= 3; ++k) {
        if (k == 0 && &l != &kListas[0]) continue;
        std::printf(" %16s", (std::string(l.nome).substr(0, 5) + "/" + std::to_string(k)).c_str());
      }
    }
    std::printf("\n");
    for (const Caso& c : kCasos) {
      auto h = tempos_.find(std::string("horarios/") + c.nome);
      if (h == tempos_.end()) continue;
      std::printf("%-13s %10.2f", c.nome, h->second);
      for (const Lista& l : kListas) {
        for (int k = 0; k <= 3; ++k) {
          if (k == 0 && &l != &kListas[0]) continue;
          auto p = tempos_.find(Nome(l, c, k));
          if (p == tempos_.end()) {
            std::printf(" %16s", "-");
          } else {
            std::printf(" %8.2f (%5.2f)", p->second, p->second / h->second);
          }
        }
      }
      std::printf("\n");
    }
  }
  static std::string Nome(const Lista& l, const Caso& c, int k) {
    return std::string("preferir/") + l.nome + "/" + c.nome + "/" + std::to_string(k);
  }

 private:
  std::map<std::string, double> tempos_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const Caso& caso : kCasos) {
    benchmark::RegisterBenchmark((std::string("horarios/") + caso.nome).c_str(), Horarios, caso)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const Lista& lista : kListas) {
      // With no criterion every list is the same ranking: once.
      for (int k = &lista == &kListas[0] ? 0 : 1; k <= 3; ++k) {
        benchmark::RegisterBenchmark(Tabela::Nome(lista, caso, k).c_str(), Preferencias, caso, lista, k)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  Tabela tabela;
  benchmark::RunSpecifiedBenchmarks(&tabela);
  tabela.Imprimir();
  benchmark::Shutdown();
  return 0;
}
