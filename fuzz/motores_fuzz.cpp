// The fast search against the literal walk on the same catalogue: with one
// worker and with several, it must keep the same list (choices and indices, in
// order), write the same console bytes, and stop with the same status and
// report (location digits aside: the engines may detect a stop in different
// code); searching as the companions do, without the warnings, the same list
// and stop. Catalogues that do not read completely have nothing to search, and
// those whose walk could be long are skipped: the literal walk goes through
// every prefix before an empty discipline, so the measure counts those too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "comum.h"
#include "search/procura.h"
#include "search/rapida.h"

namespace horarios::fuzz {
namespace {

struct Busca {
  int estado = kNormal;
  std::string consola;
  std::string saida;
  std::unique_ptr<ListaHorarios> lista = std::make_unique<ListaHorarios>();
};

// trabalhadores < 0: the literal walk; otherwise the fast search with that
// many workers, writing the incoherence warnings or, with `avisos`
// Dispensar, as the companions run it (none written, none walked for).
Busca Procurar(const Catalogo& cat, int trabalhadores, Avisos avisos = Avisos::Escrever) {
  Busca r;
  teste::Gravador consola;
  std::optional<Parada> p = teste::ParadaDe([&] {
    if (trabalhadores < 0) {
      auto atual = std::make_unique<Horario>();
      auto aval = std::make_unique<Avaliacao>();
      ProcurarHorariosLiteral(cat, *atual, *aval, *r.lista, consola);
    } else {
      ProcurarHorarios(cat, *r.lista, consola, trabalhadores, FiosDoSistema(), nullptr, avisos);
    }
  });
  if (p) {
    r.estado = p->estado;
    r.saida = teste::TextoDaParada(*p);
  }
  r.consola = std::move(consola.texto);
  return r;
}

std::string Lista(const Catalogo& cat, const ListaHorarios& l) {
  std::string r = Junta(l.NumHorarios, " kept\n");
  for (int i = 1; i <= l.NumHorarios && i <= MaxHorarios; ++i) {
    r += Junta(i, ": ", l.Horarios[i].Indice, " <");
    for (int d = 1; d <= cat.NumDisciplinas; ++d) r += Junta(" ", l.Horarios[i].Escolha[d]);
    r += " >\n";
  }
  return r;
}

// The search without warnings: the same stop report and the same list as
// the literal walk, and no incoherence warning on its console.
void ComparaSemAvisos(const Catalogo& cat, const Busca& literal, const Busca& rapida) {
  if (literal.estado != rapida.estado) {
    Falha("literal walk ends with %d, the search without warnings with %d", literal.estado, rapida.estado);
  }
  Iguais("stop report, literal / without warnings", SemLocalizacao(literal.saida), SemLocalizacao(rapida.saida));
  if (rapida.consola.find("Incoer") != std::string::npos) Falha("the search without warnings wrote one");
  if (literal.estado == kNormal) {
    Iguais("list, literal / without warnings", Lista(cat, *literal.lista), Lista(cat, *rapida.lista));
  }
}

void Compara(const Catalogo& cat, const Busca& literal, const Busca& rapida, int trabalhadores) {
  if (literal.estado != rapida.estado) {
    Falha("literal walk ends with %d, fast search (%d workers) with %d", literal.estado, trabalhadores, rapida.estado);
  }
  Iguais(trabalhadores == 1 ? "console, literal / fast with 1 worker"
                            : "console, literal / fast with several workers",
         literal.consola, rapida.consola);
  Iguais("stop report, literal / fast", SemLocalizacao(literal.saida), SemLocalizacao(rapida.saida));
  if (literal.estado == kNormal) {
    Iguais(trabalhadores == 1 ? "list, literal / fast with 1 worker" : "list, literal / fast with several workers",
           Lista(cat, *literal.lista), Lista(cat, *rapida.lista));
  }
}

}  // namespace
}  // namespace horarios::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  using namespace horarios::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(dados), n);
  static const double kLimite = LimiteAmbiente("HORARIOS_FUZZ_COMBINACOES", 2e5);
  // HORARIOS_FUZZ_LINHAS is the former name of the worker count.
  static const int kVarias =
      static_cast<int>(LimiteAmbiente("HORARIOS_FUZZ_TRABALHADORES", LimiteAmbiente("HORARIOS_FUZZ_LINHAS", 4)));
  Leitura leitura = LerEmMemoria(bytes, 0);
  if (leitura.estado != kNormal || CombinacoesSemVazias(*leitura.cat) > kLimite) return 0;
  const horarios::Catalogo& cat = *leitura.cat;
  Busca literal = Procurar(cat, -1);
  Compara(cat, literal, Procurar(cat, 1), 1);
  Compara(cat, literal, Procurar(cat, kVarias), kVarias);
  ComparaSemAvisos(cat, literal, Procurar(cat, kVarias, horarios::Avisos::Dispensar));
  return 0;
}
