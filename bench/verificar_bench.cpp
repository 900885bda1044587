// horarios-verificar on catalogues at the limits (10 disciplines, 100 turmas,
// 200 lessons), in process: the whole check, the file pass, the reading and,
// where a stop cannot be ruled out beforehand, horarios's search; and the
// count of what the search writes on floods of equally named turmas.
#include <benchmark/benchmark.h>

#include <chrono>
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
// turmas named T1..Tm, `aulas` one-hour lessons each at random hours (10 x 10
// writes about 10^8 lines). "limite" is the time as a share of the 0.5 s the
// checker gives a count before it settles for a lower bound.
void Contar(benchmark::State& estado, const ferramentas::verificar::teste::CatalogoT& gerado) {
  auto cat = std::make_unique<Catalogo>();
  if (ferramentas::LerCatalogoSilencioso(ferramentas::verificar::teste::Texto(gerado), *cat)) {
    estado.SkipWithError("the catalogue does not read to the end");
    return;
  }
  ferramentas::verificar::Incoerencias r;
  std::chrono::duration<double> total{0};
  for (auto _ : estado) {
    const auto inicio = std::chrono::steady_clock::now();
    ferramentas::explicar::SemPrazo sem;
    r = ferramentas::verificar::ContarIncoerencias(*cat, std::nullopt, sem);
    benchmark::DoNotOptimize(r.linhas);
    total += std::chrono::steady_clock::now() - inicio;
  }
  estado.counters["linhas"] = static_cast<double>(r.linhas);
  estado.counters["limite"] = total.count() / static_cast<double>(estado.iterations()) / 0.5;
}
ferramentas::verificar::teste::CatalogoT Inundacao(int n, int m, int64_t semente, int duracao = 100) {
  return ferramentas::verificar::teste::Inundacao(n, m, static_cast<uint64_t>(semente), 2, duracao);
}
void BM_Contagem10x10(benchmark::State& s) { Contar(s, Inundacao(10, 10, s.range(0))); }
void BM_Contagem8x8(benchmark::State& s) { Contar(s, Inundacao(8, 8, s.range(0))); }
void BM_Contagem5x20(benchmark::State& s) { Contar(s, Inundacao(5, 20, s.range(0))); }
void BM_Contagem4x25(benchmark::State& s) { Contar(s, Inundacao(4, 25, s.range(0))); }
// Lessons of two hours: clashes three times as often.
void BM_Contagem10x10Densa(benchmark::State& s) { Contar(s, Inundacao(10, 10, s.range(0), 200)); }
// Every turma Tk of every discipline at one hour of its own: the names used
// so far are all that tells a state (about 5 x 10^7 lines).
void BM_Contagem10x10MesmaHora(benchmark::State& s) {
  ferramentas::verificar::teste::CatalogoT cat = Inundacao(10, 10, 1);
  for (auto& d : cat) {
    for (std::size_t k = 0; k < d.turmas.size(); ++k) d.turmas[k].aulas = {{2 + static_cast<int>(k) % 5, 800 + 100 * static_cast<int>(k), 100}};
  }
  Contar(s, cat);
}
// Every turma of the catalogue named T: any clash writes a line.
void BM_Contagem10x10SoT(benchmark::State& s) {
  ferramentas::verificar::teste::CatalogoT cat = Inundacao(10, 10, s.range(0));
  for (auto& d : cat) {
    for (auto& t : d.turmas) t.nome.assign(1, 'T');
  }
  Contar(s, cat);
}
BENCHMARK(BM_Contagem10x10)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contagem8x8)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contagem5x20)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contagem4x25)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contagem10x10Densa)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contagem10x10MesmaHora)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contagem10x10SoT)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole check of a 10 x 10 flood, the count within its 0.5 s.
void BM_VerificarInundacao10x10(benchmark::State& s) {
  Verificar(s, ferramentas::verificar::teste::Texto(Inundacao(10, 10, s.range(0))));
}
BENCHMARK(BM_VerificarInundacao10x10)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// 10 x 20 is 200 turmas: horarios stops reading at the 101st (status 1),
// before any search, so there is no line to count.
void BM_VerificarInundacao10x20(benchmark::State& s) {
  Verificar(s, ferramentas::verificar::teste::Texto(Inundacao(10, 20, s.range(0))));
}
BENCHMARK(BM_VerificarInundacao10x20)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Livre10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colisoes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Livre10SinaisOpostos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColisoesSinaisOpostos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Potencias2ComUm3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lixo64MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
