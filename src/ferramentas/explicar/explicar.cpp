#include "ferramentas/explicar/explicar.h"

#include <fmt/format.h>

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
    if (id == kJson) {
      o_.json = true;
      return kSeguir;
    }
    std::optional<int64_t> k = LerNumeroOpcao(valor, 1, INT_MAX);
    if (!k) return s.ErroDeUso(HorarioInvalido(valor, s.Cod()));
    o_.horario = *k;
    return kSeguir;
  }

  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    o_.catalogo = operandos[0];
    std::string bytes;
    if (int e = s.Ler(o_.catalogo, &bytes); e != kEstadoOk) return e;
    return s.Terminar(Explicar(bytes, o_));
  }

 private:
  OpcoesExplicar o_;
};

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
  CatalogoLido lido = LerCatalogoParaMostrar(bytes, kPrograma, nome);
  auto lista = std::make_unique<ListaHorarios>();
  if (std::optional<Parada> parada = ProcurarLido(lido, *lista)) return ResultadoDaParada(kPrograma, nome, *parada);
  const Catalogo& cat = *lido.cat;
  r.mensagens = std::move(lido.aviso);
  const int n = lista->NumHorarios;
  if (n > 0 && (opcoes.horario < 1 || opcoes.horario > n)) {
    r.mensagens += fmt::format("{}: {}: {}\n", kPrograma, nome, HorarioInexistente(opcoes.horario, n));
    r.estado = kEstadoEntrada;
    return r;
  }
  std::unique_ptr<Prazo> proprio;
  if (prazo == nullptr) {
    proprio = std::make_unique<PrazoRelogio>(kPrazoContagens);
    prazo = proprio.get();
  }
  Achados achados = Apurar(cat, *lista, n > 0 ? static_cast<int>(opcoes.horario) : 0, *prazo);
  r.saida = opcoes.json ? JsonDosAchados(cat, achados, cod != Codificacao::Utf8, lido.nomes)
                        : ParaTerminal(TextoDosAchados(cat, achados, lido.nomes), cod);
  r.estado = n > 0 ? kEstadoOk : kEstadoAchados;
  return r;
}

}  // namespace horarios::ferramentas::explicar
