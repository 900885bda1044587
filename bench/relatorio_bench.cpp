// In-process timing of the report's forming: the summary and the 1000 blocks
// of a generated catalogue's list, through the result stream as it writes to
// a file (256-byte pieces), into a host that takes every write at no cost
// (the time shown is the forming alone).
// The same bytes handed to the stream in one piece are the floor: the
// counter x_copia is the report's time over that copy's. AvisoNaConsola is
// one warning line through the console stream.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/fluxo.h"
#include "app/plataforma.h"
#include "gerador.h"
#include "input/fonte_memoria.h"
#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/texto.h"
#include "report/relatorio.h"
#include "search/procura.h"
#include "search/rapida.h"

namespace {

using namespace horarios;

// Takes every write whole and keeps the last piece's first byte, so nothing
// is optimised away; nothing else is ever called.
class HostNulo final : public Plataforma {
 public:
  Abertura AbrirLeitura(const std::string&) override { return {-1, 2}; }
  Abertura CriarEscrita(const std::string&) override { return {-1, 2}; }
  long Ler(int, char*, std::size_t, int*) override { return 0; }
  long Escrever(int, const char* origem, std::size_t n, int*) override {
    bytes += n;
    ultimo = origem[0];
    return static_cast<long>(n);
  }
  int Fechar(int) override { return 0; }
  bool DispositivoCaracteres(int) override { return false; }
  bool Diretorio(int) override { return false; }
  [[noreturn]] void Terminar(int) override { std::abort(); }
  std::size_t bytes = 0;
  char ultimo = 0;
};

// Captures what the stream is given, as one text.
class Captura final : public SaidaTexto {
 public:
  void Escrever(std::string_view b) override { texto.append(b); }
  void FimOperacao() override {}
  std::string texto;
};

struct Dados {
  Catalogo cat;
  ListaHorarios lista;
  std::string relatorio;
};

std::unique_ptr<Dados> Preparar(const char* tipo, int tamanho) {
  auto d = std::make_unique<Dados>();
  const std::string texto = bancada::Texto(bancada::Gerar(tipo, tamanho, 1));
  FonteMemoria fonte(texto);
  Captura consola;
  LerCatalogo(fonte, d->cat, consola);
  ProcurarHorarios(d->cat, d->lista, consola, 1);
  Captura relatorio;
  Horario atual;
  Avaliacao aval;
  EscreverCabecalho(relatorio, d->cat);
  EscreverRelatorio(relatorio, d->cat, d->lista, atual, aval);
  d->relatorio = std::move(relatorio.texto);
  return d;
}

double Segundos(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Relatorio(benchmark::State& state, const char* tipo, int tamanho) {
  std::unique_ptr<Dados> d = Preparar(tipo, tamanho);
  HostNulo host;
  Horario atual;
  Avaliacao aval;
  double formar = 0, copiar = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Fluxo resultado(host, 1, false);
    EscreverCabecalho(resultado, d->cat);
    EscreverRelatorio(resultado, d->cat, d->lista, atual, aval);
    resultado.Fechar(false);
    auto t1 = std::chrono::steady_clock::now();
    Fluxo copia(host, 1, false);
    copia.Escrever(d->relatorio);
    copia.Fechar(false);
    auto t2 = std::chrono::steady_clock::now();
    formar += Segundos(t1 - t0);
    copiar += Segundos(t2 - t1);
    state.SetIterationTime(Segundos(t1 - t0));
  }
  benchmark::DoNotOptimize(host.ultimo);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d->relatorio.size()));
  state.counters["blocos"] = d->lista.NumHorarios;
  state.counters["x_copia"] = copiar > 0 ? formar / copiar : 0;
}

// One incoherence warning through the console stream (a write request per
// line) into the same host: the CPU a warning-bound run spends per line on
// top of the write itself.
void AvisoNaConsola(benchmark::State& state) {
  std::unique_ptr<Dados> d = Preparar("avisos", 4);
  HostNulo host;
  Fluxo consola(host, 1, true);
  for (auto _ : state) AvisoIncoerencia(d->cat, consola, 2, 2, 1);
  benchmark::DoNotOptimize(host.ultimo);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK(AvisoNaConsola);
BENCHMARK_CAPTURE(Relatorio, iguais10, "iguais", 10)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_CAPTURE(Relatorio, livre8, "livre", 8)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_CAPTURE(Relatorio, realista, "realista", 0)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
