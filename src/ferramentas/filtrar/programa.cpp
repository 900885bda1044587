// horarios-filtrar [regras] CATALOGO [-o SAIDA]: the command line around
// Filtrar.
#include "ferramentas/filtrar/filtrar.h"

namespace horarios::ferramentas {

namespace {

// These ids tie the option table in DescricaoFiltrar to the switch in Filtro::Opcao; a new option
// needs an entry in both.
enum Id { kBloquear, kFixar, kExcluir, kRetirar, kComVagas, kDistinguir, kRegras, kSaida, kForcar };

// Appends `de` to *para, keeping no more than one past `maximo` in all: the
// caller tells no more than that.
template <typename T>
void Juntar(std::vector<T>&& de, std::size_t maximo, std::vector<T>* para) {
  // The size is tested before each append, so the vector stops at maximo + 1: with a limit of 3
  // and 2 items held, five more add two and end at 4. That one extra item is what shows that the
  // limit was passed. As the target is shared by all the rules files, the limit holds for their
  // sum and not for each file.
  for (T& x : de) {
    if (para->size() > maximo) return;
    para->push_back(std::move(x));
  }
}

// Gathers the request while the options are handed over, then runs it in Executar. Rules are
// appended to a single vector as they come, whether from an option or from a file, because Filtrar
// applies them in that order.
class Filtro final : public Programa {
 public:
  explicit Filtro(Codificacao cod) { pedido_.cod = cod; }

  // Stores each rule as typed text with its kind and encoding, without judging it: bad ones are
  // told together by Filtrar. kSeguir lets the run go on, while LerRegras may return another
  // status to end it.
  int Opcao(int id, const std::string& valor, Sessao& s) override {
    // Typed in the terminal, in its encoding.
    auto regra = [&](TipoRegra tipo) { pedido_.regras.push_back({tipo, valor, "", s.Cod()}); };
    switch (id) {
      case kBloquear:
        regra(TipoRegra::Bloquear);
        break;
      case kFixar:
        regra(TipoRegra::Fixar);
        break;
      case kExcluir:
        regra(TipoRegra::Excluir);
        break;
      case kRetirar:
        regra(TipoRegra::Retirar);
        break;
      case kComVagas:
        regra(TipoRegra::ComVagas);
        break;
      case kDistinguir:
        regra(TipoRegra::DistinguirTurmas);
        break;
      case kRegras:
        return LerRegras(valor, s);
      case kSaida:
        saida_ = valor;
        break;
      case kForcar:
        pedido_.forcar = true;
        break;
    }
    return kSeguir;
  }

  // A rules file, read where it stands, so its rules keep their place among
  // the others.
  int LerRegras(const std::string& nome, Sessao& s) {
    // Once set, the flag stays set, so a later rules file with an ordinary name does not hide that
    // standard input was used.
    regrasDaEntrada_ = regrasDaEntrada_ || nome == "-";
    std::string conteudo;
    if (int e = s.Ler(nome, &conteudo); e != kEstadoOk) return e;
    // Lines that cannot be understood do not stop the run here. They go into errosRegras and
    // kSeguir is still returned, so that Filtrar tells them along with the other bad rules.
    FicheiroRegras f = LerFicheiroRegras(conteudo, nome, s.Cod());
    Juntar(std::move(f.regras), kMaxRegras, &pedido_.regras);
    Juntar(std::move(f.preferencias), kMaxRegras, &pedido_.preferencias);
    Juntar(std::move(f.erros), kMaxErrosRegras, &pedido_.errosRegras);
    return kSeguir;
  }

  // Needs the catalogue's name in operandos[0], and all the options already handled, since
  // pedido_, saida_ and regrasDaEntrada_ are taken as final.
  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    pedido_.nomeCatalogo = operandos[0];
    // Standard input can be read through just once, and LerRegras has already consumed it by now,
    // so the catalogue would come out empty. The test waits until here because the operand is not
    // known while options are handled.
    if (regrasDaEntrada_ && pedido_.nomeCatalogo == "-") {
      return s.ErroDeUso("o catálogo e as regras não podem vir ambos da entrada padrão");
    }
    std::string catalogo;
    if (int e = s.Ler(pedido_.nomeCatalogo, &catalogo); e != kEstadoOk) return e;
    // The whole catalogue is in memory and Filtrar works on that copy; output and messages are
    // left to Terminar, which gets the complete result. Filtrar's `mantido` is omitted, as nothing
    // here needs to know which turmas were kept.
    return s.Terminar(Filtrar(catalogo, pedido_), saida_);
  }

 private:
  PedidoFiltrar pedido_;
  // The name that stands for standard output, in force when no -o is given.
  std::string saida_ = "-";
  // Whether some rules file was '-'; Executar compares it with the catalogue's name.
  bool regrasDaEntrada_ = false;
};

}  // namespace

// Built on the first call and kept until the program ends, so the reference may be held. The
// number closing the entries of kSaida and kForcar is the index in `secoes` of their heading, 1
// for "Opções:"; the rule entries leave it out and fall under the first heading. Help text that
// states rules or exit statuses repeats what Filtrar does, and has to change with it.
const Descricao& DescricaoFiltrar() {
  static const Descricao d{
      .nome = kProgramaFiltrar,
      .sinopse = "[REGRAS...] CATALOGO [-o SAIDA]",
      .texto = "Escreve um catálogo que o horarios lê, só com o que as regras deixam, na\n"
               "saída padrão ou em SAIDA. Sem regras, o horarios dá com ele exatamente o\n"
               "mesmo que com o original. Um resumo do que cada regra retirou vai para o\n"
               "erro padrão. O CATALOGO '-' é a entrada padrão.\n",
      .secoes = {"Regras, aplicadas pela ordem em que são dadas:", "Opções:"},
      .opcoes =
          {
              {kBloquear, '\0', "bloquear", "'DIAS[ HH:MM-HH:MM]'",
               "retira as turmas com alguma aula nesse tempo; sem horas,\n"
               "com alguma aula nesses dias (1 = domingo, 7 = sábado)"},
              {kFixar, '\0', "fixar", "'DISCIPLINA=TURMA'", "deixa só essa turma da disciplina"},
              {kExcluir, '\0', "excluir", "'DISCIPLINA=TURMA'", "retira essa turma"},
              {kRetirar, '\0', "retirar", "'DISCIPLINA'", "retira a disciplina inteira"},
              {kComVagas, '\0', "com-vagas", "", "retira as turmas com 0 vagas ou menos"},
              {kDistinguir, '\0', "distinguir-turmas", "",
               "põe à frente do nome de cada turma o código da sua\n"
               "disciplina e um hífen (CDI-T1), para que não haja duas\n"
               "disciplinas com turmas do mesmo nome: o código são as\n"
               "iniciais das palavras (Cálculo Diferencial e Integral:\n"
               "CDI) ou as três primeiras letras de uma só (Química:\n"
               "QUI), com o número no fim (Física II: FI2) ou, se dois\n"
               "forem iguais, um que os distinga (QUI, QU2); se o nome\n"
               "passar dos 8 bytes, fica o número da turma (CDI#3).\n"
               "Assim o horarios não avisa de incoerências e o índice\n"
               "perde o termo das turmas com o mesmo nome: a ordem dos\n"
               "horários muda. As regras usam os nomes do catálogo lido"},
              {kRegras, '\0', "regras", "FICHEIRO",
               "as regras de FICHEIRO, uma por linha, sem os traços\n"
               "(bloquear sexta, fixar Cálculo=T1, com-vagas); as linhas\n"
               "preferir CRITERIO são preferências, que não retiram\n"
               "turmas (só se verificam); as linhas em branco e as que\n"
               "começam por # não contam; '-' é a entrada padrão"},
              {kSaida, 'o', "saida", "SAIDA",
               "escreve o catálogo em SAIDA, substituído só no fim e de\numa vez (- é a saída padrão)", 1},
              {kForcar, '\0', "forcar", "",
               "escreve mesmo quando uma regra deixa uma disciplina sem\n"
               "turmas (e o horarios não encontra então nenhum horário)",
               1},
          },
      .fim = "Dias como 6, sexta, sex, sex., 2-6, seg-sex ou seg,qua; horas como 14:00,\n"
             "1400, 14h00 ou 14h (sex 14h-18h).\n"
             "\n"
             "Os nomes escrevem-se como no catálogo; quando nenhum é igual, serve o único\n"
             "que só difere em maiúsculas e minúsculas ou nos espaços à volta.\n"
             "\n"
             "Um catálogo gravado em UTF-8 mostra os nomes como foram escritos (servem\n"
             "também como o horarios os mostra) e sai em UTF-8: o programa não converte\n"
             "catálogos; para o passar a Latin-1, horarios-verificar --converter.\n"
             "\n"
             "Estado de saída: 0 escrito; 1 uma regra deixou uma disciplina sem turmas e\n"
             "nada foi escrito; 2 uma regra ou preferência inválida ou um catálogo em\n"
             "que o horarios para; 3 erro de utilização, de leitura ou de escrita.\n",
      .operandos = {.falta = "falta o catálogo", .aMais = "só se lê um catálogo"},
      .disposicao = {.coluna = 20, .recuarLongas = false},
  };
  return d;
}

// A new Filtro for each call keeps the rules of one run out of the next. Its encoding comes from
// the same `ambiente` that the run uses, so Filtrar reads file names as they were typed.
int CorrerFiltrar(std::span<const std::string> argumentos, Ambiente& ambiente) {
  Filtro f(ambiente.Cod());
  return CorrerPrograma(DescricaoFiltrar(), f, argumentos, ambiente);
}

}  // namespace horarios::ferramentas
