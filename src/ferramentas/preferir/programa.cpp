/*
 * Turns a command line into a ranking of timetables and writes it as text or JSON. Correr hands
 * the shared description and a fresh ProgramaPreferir to CorrerPrograma; the object gathers the
 * options in o_, then reads the catalogue's bytes and passes both to the free function Executar.
 * That calls Classificar, which applies the rules, ranks what is left and settles the count, or
 * returns a finished Resultado that ends the run early. The options must all be in o_ before the
 * catalogue is read, because the rules and preferences decide what is ranked.
 */
#include "ferramentas/preferir/programa.h"

#include <fmt/format.h>

#include <algorithm>

#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/preferir/escrita.h"

namespace horarios::ferramentas::preferir {

namespace {

// Opcao asks EOpcaoDePreferencias about an id before it looks at these, so the two sets of ids
// must not overlap.
enum Id { kPrimeiros, kJson };

class ProgramaPreferir final : public Programa {
 public:
  explicit ProgramaPreferir(Codificacao cod) { o_.cod = cod; }

  // Stores one option in o_, or returns what the usage error gives. The rules and preferences go
  // into o_.pedido in the order they come, which is the order they count in.
  int Opcao(int id, const std::string& valor, Sessao& s) override {
    if (EOpcaoDePreferencias(id)) return LerOpcaoDePreferencias(id, valor, s, &o_.pedido);
    if (id == kJson) {
      o_.json = true;
      return kSeguir;
    }
    // Whatever id is left is taken for --primeiros, so a new option needs its own test above this
    // line.
    std::optional<int64_t> n = LerNumeroOpcao(valor, 1, kMaxPrimeiros);
    if (!n) return s.ErroDeUso(fmt::format("--primeiros pede um número de 1 a {}, não {}", kMaxPrimeiros, s.Citado(valor)));
    o_.primeiros = *n;
    return kSeguir;
  }

  // Needs at least one operand. The check on repeated inputs comes before the read, so that usage
  // error ends the run without the catalogue being read.
  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    o_.catalogo = operandos[0];
    if (std::optional<std::string> erro = EntradaRepetida(o_.pedido, o_.catalogo)) return s.ErroDeUso(*erro);
    std::string bytes;
    if (int e = s.Ler(o_.catalogo, &bytes); e != kEstadoOk) return e;
    // The qualified name is needed: inside the class, a plain Executar finds the member, not the
    // function that makes the ranking.
    return s.Terminar(preferir::Executar(bytes, o_));
  }

 private:
  OpcoesPrograma o_;
};

// What the count says once the search is known: a search that found fewer
// than it was asked for found them all.
void AcertarContagem(Preferencia& p, int64_t primeiros) {
  // Asked for 10 and found 3, the count becomes exactly 3, even if it ran out of time. Asked for
  // 10 and found 10 with a count that gave up at 4, it rises to 10.
  const uint64_t achados = p.horarios.size();
  if (achados < static_cast<uint64_t>(primeiros)) {
    p.considerados = {achados, true};
  } else if (p.considerados.valor < achados) {
    // Only the value changes: the search may have stopped at N with more left, so the count is no
    // more exact than it was.
    p.considerados.valor = achados;
  }
}

}  // namespace

// PrepararEscolha must come first: it fills r->escolhido, whose catalogue and criteria are what
// Preferir ranks.
std::optional<Resultado> Classificar(std::string_view bytes, const OpcoesPrograma& o, explicar::Prazo* prazo,
                                     Ranking* r) {
  const Contexto c{kPrograma, o.catalogo, o.cod};
  if (std::optional<Resultado> f = PrepararEscolha(bytes, o.pedido, c, &r->escolhido)) return f;
  OpcoesPreferir op;
  op.primeiros = o.primeiros;
  op.prazo = prazo;
  r->preferencia = Preferir(r->escolhido.Cat(), r->escolhido.criterios, op);
  if (r->preferencia.parada) {
    return Resultado{.estado = kEstadoEntrada,
                     .saida = std::nullopt,
                     .mensagens = ExplicarParada(kPrograma, TextoDigitado(o.catalogo, o.cod), *r->preferencia.parada)};
  }
  // Has to stay after the test for a stop: a stopped ranking holds no timetables, and this would
  // settle its count as exactly 0.
  AcertarContagem(r->preferencia, o.primeiros);
  return std::nullopt;
}

Resultado Executar(std::string_view bytes, const OpcoesPrograma& o, explicar::Prazo* prazo) {
  Ranking k;
  // A result from Classificar is already complete, with its status and messages, so it is returned
  // as it is.
  if (std::optional<Resultado> f = Classificar(bytes, o, prazo, &k)) return std::move(*f);
  const Preferencia& p = k.preferencia;
  Resultado r;
  // The messages are moved out before k.escolhido goes to the writers below, so those cannot count
  // on finding them there.
  r.mensagens = std::move(k.escolhido.mensagens);
  // An empty ranking changes the status but still writes output: JSON as usual, or the text that
  // says there are no timetables.
  if (p.horarios.empty()) r.estado = kEstadoAchados;
  if (o.json) {
    // JSON does not pass through ParaTerminal; the last argument tells the writer instead that the
    // terminal is not UTF-8.
    r.saida = JsonDoRanking(k.escolhido, p, o.cod != Codificacao::Utf8);
  } else if (p.horarios.empty()) {
    r.saida = ParaTerminal(TextoSemHorarios(!o.pedido.SemRegras(), ConviteExplicar(o.pedido, o.catalogo, o.cod)), o.cod);
  } else {
    r.saida = ParaTerminal(TextoDoRanking(k.escolhido, p), o.cod);
  }
  return r;
}

// Built once, on the first call, and shared by later ones. The numbers given to the options are
// positions in .secoes: 0 the rules, 1 the preferences, 2 the rest.
const Descricao& DescricaoPreferir() {
  static const Descricao d = [] {
    Descricao x{
        .nome = kPrograma,
        .sinopse = "[REGRAS...] [--preferir CRITERIO]... [opções] CATALOGO",
        .texto = "Ordena os horários que o horarios encontra no CATALOGO pelas preferências, pela\n"
                 "ordem em que são dadas: a primeira decide, os empates vão à seguinte e, no fim,\n"
                 "à ordem do próprio horarios. Mostra os N primeiros, com o valor de cada\n"
                 "critério, o índice e as turmas, e quantos horários foram considerados. A\n"
                 "ordem é exata sobre todos os horários, não só sobre os 1000 do relatório. As\n"
                 "regras retiram turmas antes, como no horarios-filtrar. O CATALOGO '-' é a\n"
                 "entrada padrão.\n",
        .secoes = {"Regras, aplicadas pela ordem em que são dadas:", "Preferências, pela ordem em que contam:",
                   "Opções:"},
        .opcoes = OpcoesDeRegras(0),
        .fim = "Critérios (dias e horas como no horarios-filtrar: sex, seg-sex, 9:00, 9h30):\n"
               "  dias-livres [DIAS]   dias de DIAS (por omissão seg-sex) sem aulas\n"
               "  entrada HH:MM        minutos antes de HH:MM a que começam os dias com aulas\n"
               "  saida HH:MM          minutos depois de HH:MM a que acabam os dias com aulas\n"
               "  buracos              minutos livres entre a primeira e a última aula do dia\n"
               "  almoco HH:MM-HH:MM MIN\n"
               "                       dias com aulas sem MIN minutos livres seguidos ali\n"
               "  evitar DIAS [HH:MM-HH:MM]\n"
               "                       minutos de aulas nesse tempo (sem horas, o dia todo)\n"
               "  seguidas HH:MM       minutos de aulas seguidas além de HH:MM\n"
               "  turma DISCIPLINA=TURMA\n"
               "                       se o horário tem essa turma\n"
               "Em dias-livres e turma mais é melhor; nos outros, menos.\n"
               "\n"
               "Estado de saída: 0 há horários; 1 não fica nenhum horário; 2 uma regra ou\n"
               "preferência inválida, ou um catálogo em que o horarios para; 3 uso errado,\n"
               "um ficheiro que não se lê ou uma saída que não se escreve.\n",
        .operandos = {.falta = "falta o catálogo", .aMais = "só se lê um catálogo"},
        .disposicao = {.coluna = 20, .recuarLongas = false},
    };
    x.opcoes.push_back(OpcaoRegras(0));
    x.opcoes.push_back(OpcaoPreferir(1));
    // Static so that the text lives as long as the description does; the limits come from the
    // constants, so the help follows them.
    static const std::string primeiros =
        fmt::format("os N primeiros horários (1 a {}; por omissão {})", kMaxPrimeiros, kPrimeirosPorOmissao);
    x.opcoes.push_back({kPrimeiros, '\0', "primeiros", "N", primeiros, 2});
    x.opcoes.push_back({kJson, '\0', "json", "", "escreve um objeto JSON, para programas", 2});
    return x;
  }();
  return d;
}

// The object is made anew on each call, so no option carries over between runs in the same
// process.
int Correr(std::span<const std::string> argumentos, Ambiente& ambiente) {
  ProgramaPreferir p(ambiente.Cod());
  return CorrerPrograma(DescricaoPreferir(), p, argumentos, ambiente);
}

}  // namespace horarios::ferramentas::preferir
