// In-process timing of the two search engines on generated catalogues: the
// catalogue is read once from memory, console text is discarded, and each
// iteration searches into a fresh ranked list.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "gerador.h"
#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/texto.h"
#include "search/procura.h"
#include "search/rapida.h"

namespace {

using namespace horarios;

class FonteMemoria final : public FonteBytes {
 public:
  explicit FonteMemoria(std::string bytes) : bytes_(std::move(bytes)) {}
  // Hands out at most what is left and moves pos_ past it, so a 10-byte catalogue read in blocks
  // of 8 returns 8, then 2, then 0 at the end. The error argument is ignored because a memory copy
  // has no failure to report.
  long Ler(char* destino, std::size_t n, int*) override {
    std::size_t resta = bytes_.size() - pos_;
    if (n > resta) n = resta;
    std::memcpy(destino, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// Counts the bytes so the writes are not optimised away.
class Descarte final : public SaidaTexto {
 public:
  void Escrever(std::string_view bytes) override { bytes_ += bytes.size(); }
  void FimOperacao() override { ++operacoes_; }
  uint64_t bytes_ = 0;
  uint64_t operacoes_ = 0;
};

struct Caso {
  const char* nome;
  const char* tipo;
  int tamanho;
};

// Small enough for the literal walk to take at most a few seconds per iteration.
constexpr Caso kCasos[] = {
    {"realista", "realista", 0}, {"livre5", "livre", 5},   {"colisoes", "colisoes", 0},
    {"iguais5", "iguais", 5},    {"avisos4", "avisos", 4},
};

void Correr(benchmark::State& state, const Caso& caso, bool literal, int trabalhadores) {
  bancada::CatalogoG gerado = bancada::Gerar(caso.tipo, caso.tamanho, 1);
  // Counted before the timed loop, as counting is no part of the search.
  const double combinacoes = static_cast<double>(bancada::ContarCombinacoes(gerado));
  auto cat = std::make_unique<Catalogo>();
  {
    // The reader's text goes to its own Descarte, which keeps it out of the console_ops figure
    // taken from consola below.
    FonteMemoria fonte(bancada::Texto(gerado));
    Descarte eco;
    LerCatalogo(fonte, *cat, eco);
  }
  // Allocated once and cleared at the top of each iteration; that reset falls inside the measured
  // time.
  auto lista = std::make_unique<ListaHorarios>();
  Descarte consola;
  for (auto _ : state) {
    *lista = ListaHorarios{};
    if (literal) {
      Horario atual;
      Avaliacao aval;
      ProcurarHorariosLiteral(*cat, atual, aval, *lista, consola);
    } else {
      ProcurarHorarios(*cat, *lista, consola, trabalhadores);
    }
    benchmark::DoNotOptimize(lista->NumHorarios);
  }
  // The library multiplies this per-iteration figure by the iterations and divides by the elapsed
  // time: 100,000 combinations over 100 iterations in 2 s show as 5,000,000 per second.
  state.counters["combinations/s"] = benchmark::Counter(combinacoes, benchmark::Counter::kIsIterationInvariantRate);
  // consola is never reset between iterations, so its total is divided to give operations per
  // iteration.
  state.counters["console_ops"] =
      benchmark::Counter(static_cast<double>(consola.operacoes_) / static_cast<double>(state.iterations()));
}

void Registar() {
  // The lambdas run after this function has returned. Capturing caso by reference works because
  // kCasos has static storage, while trabalhadores is a loop variable and must be captured by
  // value. UseRealTime bases the rates on wall-clock time instead of CPU time.
  for (const Caso& caso : kCasos) {
    benchmark::RegisterBenchmark((std::string("literal/") + caso.nome).c_str(),
                                 [&caso](benchmark::State& s) { Correr(s, caso, true, 1); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (int trabalhadores : {1, 2}) {
      std::string nome = std::string("rapida/") + caso.nome + "/trabalhadores:" + std::to_string(trabalhadores);
      benchmark::RegisterBenchmark(nome.c_str(),
                                   [&caso, trabalhadores](benchmark::State& s) { Correr(s, caso, false, trabalhadores); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Registar();
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv, so whatever remains is a mistake and
  // stops the run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
