// horarios-verificar on catalogues at the limits (10 disciplines, 100 turmas,
// 200 lessons), in process: the whole check, the file pass, the reading and,
// where a stop cannot be ruled out beforehand, horarios's search.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/verificar/catalogos.h"
#include "ferramentas/verificar/incoerencia.h"
#include "ferramentas/verificar/verificar.h"
#include "gerador.h"

namespace {

using namespace horarios;

std::string NoLimite(const std::string& tipo, bool sinaisOpostos) {
  bancada::CatalogoG cat = bancada::Gerar(tipo, tipo == "colisoes" ? 2 : 0, 1);
  if (sinaisOpostos) {
    // Every other turma of every other discipline with negative vacancies:
    // a stop cannot be ruled out, so the search runs.
    for (std::size_t d = 1; d < cat.disciplinas.size(); d += 2) {
      for (std::size_t t = 0; t < cat.disciplinas[d].turmas.size(); t += 2) {
        cat.disciplinas[d].turmas[t].vagas = -cat.disciplinas[d].turmas[t].vagas;
      }
    }
  }
  return bancada::Texto(cat);
}

// Vacancies of both signs, all powers of two but one 3: the sums of the
// powers of two are exact and cancel in a great many timetables, none of
// which stops; horarios's own search walks them for minutes.
std::string Potencias() {
  bancada::CatalogoG cat = bancada::Gerar("livre10", 0, 1);
  for (std::size_t d = 0; d < cat.disciplinas.size(); ++d) {
    for (std::size_t t = 0; t < cat.disciplinas[d].turmas.size(); ++t) {
      cat.disciplinas[d].turmas[t].vagas = (1 << (t % 8)) * (d % 2 == 0 ? 1 : -1);
    }
  }
  cat.disciplinas.back().turmas.back().vagas = 3;
  return bancada::Texto(cat);
}

void Verificar(benchmark::State& estado, const std::string& catalogo) {
  for (auto _ : estado) {
    ferramentas::verificar::Verificacao v = ferramentas::verificar::VerificarBytes("c", catalogo);
    benchmark::DoNotOptimize(v.texto.data());
  }
  estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations() * catalogo.size()));
}

void BM_Livre10(benchmark::State& s) { Verificar(s, NoLimite("livre10", false)); }
void BM_Colisoes(benchmark::State& s) { Verificar(s, NoLimite("colisoes", false)); }
void BM_Livre10SinaisOpostos(benchmark::State& s) { Verificar(s, NoLimite("livre10", true)); }
void BM_ColisoesSinaisOpostos(benchmark::State& s) { Verificar(s, NoLimite("colisoes", true)); }
void BM_Potencias2ComUm3(benchmark::State& s) { Verificar(s, Potencias()); }
// 64 MiB of bytes that are no catalogue: the reader stops at once, the file
// pass reads all of it.
void BM_Lixo64MiB(benchmark::State& s) {
  std::string lixo(std::size_t(64) << 20, '\0');
  uint64_t x = 1;
  for (char& c : lixo) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    c = static_cast<char>(x >> 56);
  }
  Verificar(s, lixo);
}

// The count of turma-incoherence lines alone, on floods: n disciplines of m
// turmas named T1..Tm at random hours (10 x 10 is about 10^9 lines).
void Inundacao(benchmark::State& estado, int n, int m, uint64_t semente) {
  auto cat = std::make_unique<Catalogo>();
  ferramentas::LerCatalogoSilencioso(ferramentas::verificar::teste::Texto(ferramentas::verificar::teste::Inundacao(n, m, semente)), *cat);
  ferramentas::verificar::Incoerencias r;
  for (auto _ : estado) {
    ferramentas::explicar::SemPrazo sem;
    r = ferramentas::verificar::ContarIncoerencias(*cat, std::nullopt, sem);
    benchmark::DoNotOptimize(r.linhas);
  }
  estado.counters["linhas"] = static_cast<double>(r.linhas);
}
void BM_Inundacao10x10(benchmark::State& s) { Inundacao(s, 10, 10, s.range(0)); }
void BM_Inundacao8x8(benchmark::State& s) { Inundacao(s, 8, 8, s.range(0)); }
void BM_Inundacao5x20(benchmark::State& s) { Inundacao(s, 5, 20, s.range(0)); }
BENCHMARK(BM_Inundacao10x10)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inundacao8x8)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inundacao5x20)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Livre10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colisoes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Livre10SinaisOpostos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColisoesSinaisOpostos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Potencias2ComUm3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lixo64MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
