/*
 * Runs horarios-explicar from its arguments to its output and exit status. Correr hands an
 * Explicacao to CorrerPrograma; its options gather in one OpcoesExplicar, and Executar then reads
 * the catalogue and passes both to Explicar. There the catalogue is prepared, searched and, under
 * preferences, ranked; K is checked against the result before the findings are counted and written
 * as JSON or text. The order matters: a stop or a K out of range ends the run before any counting,
 * and the time limit for the counts starts only after the search.
 */
#include "ferramentas/explicar/explicar.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>

#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/explicar/achados.h"
#include "ferramentas/explicar/escrita.h"

namespace horarios::ferramentas::explicar {

namespace {

// What the counts may take in all before they give lower bounds.
constexpr auto kPrazoContagens = std::chrono::milliseconds(500);

enum Id { kHorario, kJson };

class Explicacao final : public Programa {
 public:
  explicit Explicacao(Codificacao cod) { o_.codificacao = cod; }

  int Opcao(int id, const std::string& valor, Sessao& s) override {
    // Preference options are taken out first and kJson next; whatever is left is read as the
    // number K. A new option therefore needs its own branch above that point.
    if (EOpcaoDePreferencias(id)) return LerOpcaoDePreferencias(id, valor, s, &o_.preferencias);
    if (id == kJson) {
      o_.json = true;
      return kSeguir;
    }
    // The upper limit lets Explicar narrow K to int later. Whether the report really has a
    // timetable K is known only after the search, and is answered there with another status.
    std::optional<int64_t> k = LerNumeroOpcao(valor, 1, INT_MAX);
    if (!k) return s.ErroDeUso(HorarioInvalido(valor, s.Cod()));
    o_.horario = *k;
    return kSeguir;
  }

  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    o_.catalogo = operandos[0];
    // Needs both the parsed options and the operand just stored, and comes before any input is
    // read.
    if (std::optional<std::string> erro = EntradaRepetida(o_.preferencias, o_.catalogo)) return s.ErroDeUso(*erro);
    std::string bytes;
    if (int e = s.Ler(o_.catalogo, &bytes); e != kEstadoOk) return e;
    return s.Terminar(Explicar(bytes, o_));
  }

 private:
  OpcoesExplicar o_;
};

// Timetable K and K + 1 of the preference ranking, taken apart, with their
// criteria and the first one where they differ.
void JuntarPreferencias(const Catalogo& cat, const CatalogoEscolhido& e, const Ordenados& o, int k, Achados* a) {
  // `chaves`, e.criterios and the `valores` of each ranked timetable run in parallel: index c is
  // the same criterion in all three.
  const std::vector<std::string> chaves = Chaves(e.criterios);
  auto decompor = [&](std::size_t i) {
    Decomposicao d = Decompor(cat, o.horarios[i].horario, static_cast<int>(i) + 1);
    for (std::size_t c = 0; c < chaves.size(); ++c) {
      const int32_t v = o.horarios[i].valores[c];
      // Each value is kept twice, as a number for the JSON output and as words for the text.
      d.preferencias.push_back({chaves[c], v, ValorEmTexto(e.criterios[c], v)});
    }
    return d;
  };
  // K counts from 1 and must already be checked: a K of 0 would wrap round to a huge index.
  const std::size_t i = static_cast<std::size_t>(k) - 1;
  a->comPreferencias = true;
  a->horario = decompor(i);
  // The ranking was asked for one entry beyond K, so a missing one means that K is the last;
  // `seguinte` then stays unset and the writers say so.
  if (i + 1 < o.horarios.size()) {
    a->seguinte = decompor(i + 1);
    a->decide = preferir::CriterioQueDecide(o.horarios[i], o.horarios[i + 1]);
  }
}

}  // namespace

const Descricao& DescricaoExplicar() {
  static const Descricao d{
      .nome = kPrograma,
      .sinopse = "[opções] CATALOGO",
      .texto = "Explica o que o horarios faz com um catálogo: porque não há nenhum horário\n"
               "(disciplinas sem vagas, conjuntos de disciplinas que não se podem fazer juntas,\n"
               "com as aulas que colidem, e disciplinas cuja retirada deixaria horários),\n"
               "quantas combinações sem colisões há e quantas chegam ao relatório, e de que\n"
               "se faz o índice de um horário. CATALOGO \"-\" é a entrada padrão.\n",
      .opcoes =
          {
              {kHorario, 'k', "horario", "K",
               "explica o índice do horário K do relatório e porque fica\nà frente do seguinte (por omissão, o 1)"},
              {kJson, 'j', "json", "", "escreve um objeto JSON, para programas"},
              OpcaoRegras(),
              OpcaoPreferir(),
          },
      .fim = "Estado de saída: 0 há horários; 1 não há nenhum horário; 2 o horarios para\n"
             "com este catálogo, ou o relatório não tem o horário K; 3 uso errado, um\n"
             "ficheiro que não se lê ou uma saída que não se escreve.\n",
      .operandos = {.falta = "falta o catálogo", .aMais = "só se lê um catálogo"},
      .disposicao = {.coluna = 19},
  };
  return d;
}

int Correr(std::span<const std::string> argumentos, Ambiente& ambiente) {
  Explicacao e(ambiente.Cod());
  return CorrerPrograma(DescricaoExplicar(), e, argumentos, ambiente);
}

Resultado Explicar(std::string_view bytes, const OpcoesExplicar& opcoes, Prazo* prazo) {
  Resultado r;
  const Codificacao cod = opcoes.codificacao;
  const std::string nome = TextoDigitado(opcoes.catalogo, cod);
  CatalogoEscolhido escolhido;
  // A value here is a finished result, ready to return; only without one is `escolhido` fit for
  // use.
  if (std::optional<Resultado> f = PrepararEscolha(bytes, opcoes.preferencias, {kPrograma, opcoes.catalogo, cod}, &escolhido)) {
    return std::move(*f);
  }
  // Points into `escolhido`, which must stay alive and unmoved until the output is written.
  const Catalogo* cat = &escolhido.Cat();
  // Held on the heap to keep the list off the stack.
  auto lista = std::make_unique<ListaHorarios>();
  // Runs under preferences too: a stop here ends the run, and Apurar below needs the list in
  // either case.
  std::optional<Parada> parada = ProcurarSilencioso(*cat, *lista);
  Ordenados preferidos;
  if (!parada && !escolhido.criterios.empty()) {
    // K + 1 too, to say why K comes first.
    preferidos = Ordenar(escolhido, std::min<long long>(opcoes.horario, MaxHorarios) + 1);
    parada = preferidos.parada;
  }
  if (parada) return {.estado = kEstadoEntrada, .saida = std::nullopt, .mensagens = ExplicarParada(kPrograma, nome, *parada)};
  r.mensagens = escolhido.mensagens;
  int n = lista->NumHorarios;
  // The ranking can hold MaxHorarios + 1 entries when K is MaxHorarios. The extra one serves only
  // for the comparison, so it is not accepted as a K.
  if (!escolhido.criterios.empty()) n = static_cast<int>(std::min<std::size_t>(preferidos.horarios.size(), MaxHorarios));
  // With no timetables at all K is not checked, because the explanation of why there are none is
  // the answer. The lower limit is tested again for callers that fill OpcoesExplicar themselves.
  if (n > 0 && (opcoes.horario < 1 || opcoes.horario > n)) {
    r.mensagens += fmt::format("{}: {}: {}\n", kPrograma, nome, HorarioInexistente(opcoes.horario, n));
    r.estado = kEstadoEntrada;
    return r;
  }
  // Owns the default time limit until the function returns; one passed in by the caller stays the
  // caller's.
  std::unique_ptr<Prazo> proprio;
  if (prazo == nullptr) {
    proprio = std::make_unique<PrazoRelogio>(kPrazoContagens);
    prazo = proprio.get();
  }
  // Under preferences K is a place in another ranking, so Apurar gets 0 instead of a place in
  // `lista`, and JuntarPreferencias fills in the timetable afterwards.
  Achados achados = Apurar(*cat, *lista, n > 0 && escolhido.criterios.empty() ? static_cast<int>(opcoes.horario) : 0, *prazo);
  if (n > 0 && !escolhido.criterios.empty()) JuntarPreferencias(*cat, escolhido, preferidos, static_cast<int>(opcoes.horario), &achados);
  // Outside UTF-8 the two forms part ways: JSON is asked for as pure ASCII, while the text is
  // converted to the encoding.
  r.saida = opcoes.json ? JsonDosAchados(*cat, achados, cod != Codificacao::Utf8, escolhido.nomes)
                        : ParaTerminal(TextoDosAchados(*cat, achados, escolhido.nomes), cod);
  r.estado = n > 0 ? kEstadoOk : kEstadoAchados;
  return r;
}

}  // namespace horarios::ferramentas::explicar
