// horarios-filtrar [regras] CATALOGO [-o SAIDA]: the command line, the files
// and the streams; the filtering itself is Filtrar.
#include <getopt.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/filtrar/filtrar.h"

namespace {

using namespace horarios::ferramentas;

constexpr std::string_view kAjuda =
    "Uso: horarios-filtrar [REGRAS...] CATALOGO [-o SAIDA]\n"
    "Escreve um catálogo que o horarios lê, só com o que as regras deixam, na\n"
    "saída padrão ou em SAIDA. Sem regras, o horarios dá com ele exatamente o\n"
    "mesmo que com o original. Um resumo do que cada regra retirou vai para o\n"
    "erro padrão. O CATALOGO '-' é a entrada padrão.\n"
    "\n"
    "Regras, aplicadas pela ordem em que são dadas:\n"
    "  --bloquear 'DIAS[ HH:MM-HH:MM]'\n"
    "                    retira as turmas com alguma aula nesse tempo; sem horas,\n"
    "                    com alguma aula nesses dias; DIAS como 6, 2-6, seg-sex,\n"
    "                    sexta ou seg,qua (1 = domingo, 7 = sábado)\n"
    "  --fixar 'DISCIPLINA=TURMA'\n"
    "                    deixa só essa turma da disciplina\n"
    "  --excluir 'DISCIPLINA=TURMA'\n"
    "                    retira essa turma\n"
    "  --retirar 'DISCIPLINA'\n"
    "                    retira a disciplina inteira\n"
    "  --com-vagas       retira as turmas com 0 vagas ou menos\n"
    "  --regras FICHEIRO as regras de FICHEIRO, uma por linha, sem os traços\n"
    "                    (bloquear sexta, fixar Cálculo=T1, com-vagas); as linhas\n"
    "                    em branco e as que começam por # não contam; '-' é a\n"
    "                    entrada padrão\n"
    "\n"
    "Opções:\n"
    "  -o, --saida SAIDA escreve o catálogo em SAIDA, substituído só no fim e de\n"
    "                    uma vez (- é a saída padrão)\n"
    "  --forcar          escreve mesmo quando uma regra deixa uma disciplina sem\n"
    "                    turmas (e o horarios não encontra então nenhum horário)\n"
    "  -h, --help        mostra esta ajuda e termina\n"
    "  -V, --version     mostra a versão e termina\n"
    "\n"
    "Os nomes escrevem-se como no catálogo; quando nenhum é igual, serve o único\n"
    "que só difere em maiúsculas e minúsculas ou nos espaços à volta.\n"
    "\n"
    "Estado de saída: 0 escrito; 1 uma regra deixou uma disciplina sem turmas e\n"
    "nada foi escrito; 2 uma regra inválida ou um catálogo em que o horarios\n"
    "para; 3 erro de utilização, de leitura ou de escrita.\n";

enum Opcao : int {
  // Starts well above any character code, so that the long-only options can't clash with the
  // letters, ':' or '?' that getopt_long also returns.
  kBloquear = 1000,
  kFixar,
  kExcluir,
  kRetirar,
  kComVagas,
  kRegras,
  kForcar,
};

// Options with a short form return its letter, so both forms reach the same case in main. The row
// of zeros ends the table, as getopt_long requires.
const option kOpcoes[] = {
    {"bloquear", required_argument, nullptr, kBloquear},
    {"fixar", required_argument, nullptr, kFixar},
    {"excluir", required_argument, nullptr, kExcluir},
    {"retirar", required_argument, nullptr, kRetirar},
    {"com-vagas", no_argument, nullptr, kComVagas},
    {"regras", required_argument, nullptr, kRegras},
    {"forcar", no_argument, nullptr, kForcar},
    {"saida", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Tells the error and gives the status for main to return at once.
int Uso(std::string_view mensagem, Codificacao cod) {
  EscreverErro(ErroDeUso(kProgramaFiltrar, mensagem), cod);
  return kEstadoUso;
}

// erro is the nonzero code from LerFicheiro. An unreadable file ends with the same status as wrong
// usage, as the help says.
int FalhaAoLer(const std::string& caminho, int erro, Codificacao cod) {
  EscreverErro(FalhaDeFicheiro(kProgramaFiltrar, caminho, Acesso::Ler, erro, cod), cod);
  return kEstadoUso;
}

}  // namespace

// Gathers the rules in command-line order, reads the catalogue whole, lets Filtrar decide, then
// writes the messages and, if there is one, the new catalogue. Usage and reading errors return
// before anything is filtered.
int main(int argc, char** argv) {
  // A closed pipe on the output is a failed write to report, not a death.
  std::signal(SIGPIPE, SIG_IGN);
  const Codificacao cod = CodificacaoDoLocal();
  PedidoFiltrar pedido;
  pedido.cod = cod;
  std::string saida = "-";
  // Remembers whether any --regras read standard input, which the catalogue then can't use.
  bool regrasDaEntrada = false;
  // Silences getopt's own messages; OpcaoRecusada words them instead.
  opterr = 0;
  for (;;) {
    int indice = 0;
    // The leading ':' makes a missing argument come back as ':' instead of '?'; both fall to the
    // default case. glibc moves operands behind the options, so -o may follow CATALOGO, unless
    // POSIXLY_CORRECT is set.
    int c = getopt_long(argc, argv, ":o:hV", kOpcoes, &indice);
    if (c == -1) break;
    switch (c) {
      case kBloquear:
        // The empty third field marks a rule typed on the command line, so messages call it
        // "--bloquear" rather than giving a file and line.
        pedido.regras.push_back({TipoRegra::Bloquear, optarg, ""});
        break;
      case kFixar:
        pedido.regras.push_back({TipoRegra::Fixar, optarg, ""});
        break;
      case kExcluir:
        pedido.regras.push_back({TipoRegra::Excluir, optarg, ""});
        break;
      case kRetirar:
        pedido.regras.push_back({TipoRegra::Retirar, optarg, ""});
        break;
      case kComVagas:
        // The option takes no argument, so optarg is null here and must not be made into a string.
        pedido.regras.push_back({TipoRegra::ComVagas, "", ""});
        break;
      // The file is read on the spot, so its rules take their place among the others: --fixar,
      // --regras, --excluir are applied in that order. A file that can't be read ends the run now,
      // while bad lines are only collected, for Filtrar to report together.
      case kRegras: {
        const std::string caminho = optarg;
        regrasDaEntrada = regrasDaEntrada || caminho == "-";
        std::string conteudo;
        if (int erro = LerFicheiro(caminho, &conteudo); erro != 0) {
          return FalhaAoLer(caminho, erro, cod);
        }
        LerFicheiroRegras(conteudo, caminho, cod, &pedido.regras, &pedido.errosRegras);
        break;
      }
      case kForcar:
        pedido.forcar = true;
        break;
      case 'o':
        // Given more than once, the last one counts.
        saida = optarg;
        break;
      case 'h':
        // Returns straight away, so later arguments are not looked at and no catalogue is needed.
        return EscreverResultado(kProgramaFiltrar, "-", ParaTerminal(kAjuda, cod), cod);
      case 'V':
        return EscreverResultado(kProgramaFiltrar, "-", LinhaVersao(kProgramaFiltrar), cod);
      default:
        return Uso(OpcaoRecusada(c, kOpcoes, argv, cod), cod);
    }
  }
  // optind now stands at the first argument that is not an option.
  if (optind >= argc) return Uso("falta o catálogo", cod);
  if (argc - optind > 1) {
    std::string m = "só se lê um catálogo; argumento a mais: '";
    // Names the first argument in excess, the one after the catalogue.
    m.append(TextoDigitado(argv[optind + 1], cod)).append("'");
    return Uso(m, cod);
  }
  pedido.nomeCatalogo = argv[optind];
  // Standard input can be read through only once, so it can't serve for both.
  if (regrasDaEntrada && pedido.nomeCatalogo == "-") {
    return Uso("o catálogo e as regras não podem vir ambos da entrada padrão", cod);
  }

  std::string catalogo;
  if (int erro = LerFicheiro(pedido.nomeCatalogo, &catalogo); erro != 0) {
    return FalhaAoLer(pedido.nomeCatalogo, erro, cod);
  }
  ResultadoFiltrar r = Filtrar(catalogo, pedido);
  // Messages go out whatever the result, since they hold the summary and warnings as well as the
  // errors.
  EscreverErro(r.mensagens, cod);
  // With nothing to write, the output is left untouched: an existing SAIDA keeps its content.
  if (!r.escrever) return r.estado;
  // A failed write replaces the filter's status, so success is returned only once the catalogue
  // has been written.
  if (int estado = EscreverResultado(kProgramaFiltrar, saida, r.catalogo, cod); estado != kEstadoOk) return estado;
  return r.estado;
}
