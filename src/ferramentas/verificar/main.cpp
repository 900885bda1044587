// horarios-verificar: checks a catalogue the way horarios reads it, or writes
// a Latin-1 copy of it with --converter.
#include <getopt.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/verificar/converter.h"
#include "ferramentas/verificar/entrada.h"
#include "ferramentas/verificar/verificar.h"

namespace {

using namespace horarios::ferramentas;
using namespace horarios::ferramentas::verificar;

constexpr const char* kPrograma = "horarios-verificar";

constexpr const char* kAjuda =
    "Uso: horarios-verificar [opções] CATALOGO\n"
    "Verifica um catálogo do horarios como o horarios o lê: cada problema numa linha\n"
    "CATALOGO:LINHA:COLUNA: erro: ... (onde o horarios pára, com o estado com que termina)\n"
    "ou CATALOGO:LINHA:COLUNA: aviso: ... (o que o horarios aceita mas quase sempre é engano).\n"
    "CATALOGO '-' é a entrada padrão.\n"
    "\n"
    "Opções:\n"
    "  -c, --converter SAIDA  escreve em SAIDA uma cópia do catálogo em Latin-1 (um ficheiro\n"
    "                         UTF-8 convertido, com cada alteração listada; um ficheiro Latin-1\n"
    "                         copiado sem alterações); SAIDA pode ser o próprio CATALOGO,\n"
    "                         '-' é a saída padrão\n"
    "  -h, --help             mostra esta ajuda e termina\n"
    "  -V, --version          mostra a versão e termina\n"
    "\n"
    "Estado de saída: 0 nada encontrado (ou cópia escrita), 1 só avisos, 2 pelo menos um erro,\n"
    "3 uso errado ou ficheiro que não se pode ler ou escrever.\n";

// Returns the status as well as writing the message, so that main can end with one return.
int Uso(const std::string& mensagem, Codificacao cod) {
  EscreverErro(ErroDeUso(kPrograma, mensagem), cod);
  return kEstadoUso;
}

// An unreadable file shares the status of wrong usage, as the help text says of status 3.
int FalhaAoLer(const std::string& caminho, int erro, Codificacao cod) {
  EscreverErro(FalhaDeFicheiro(kPrograma, caminho, Acesso::Ler, erro, cod), cod);
  return kEstadoUso;
}

}  // namespace

int main(int argc, char** argv) {
  // Settled before the options are read, because the help and the usage errors already need it.
  const Codificacao cod = CodificacaoDoLocal();
  static const option kOpcoes[] = {
      {"converter", required_argument, nullptr, 'c'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // Kept optional so that --converter with an empty argument still differs from no --converter at
  // all.
  std::optional<std::string> saida;
  // Silences getopt's own messages; the text comes from OpcaoRecusada instead.
  opterr = 0;
  // The leading ':' makes getopt_long return ':' for a missing argument and '?' for an unknown
  // option; both end in the default case.
  for (int o; (o = getopt_long(argc, argv, ":c:hV", kOpcoes, nullptr)) != -1;) {
    switch (o) {
      case 'c':
        // When the option is repeated, the last one counts.
        saida = optarg;
        break;
      case 'h':
        // Ends at once, so options after this one are not examined and no catalogue is required.
        return EscreverResultado(kPrograma, "-", ParaTerminal(kAjuda, cod), cod);
      case 'V':
        return EscreverResultado(kPrograma, "-", LinhaVersao(kPrograma), cod);
      default:
        return Uso(OpcaoRecusada(o, kOpcoes, argv, cod), cod);
    }
  }
  // After the loop optind is the index of the first argument that is not an option, and exactly
  // one must remain.
  if (optind >= argc) return Uso("falta o catálogo", cod);
  if (argc - optind > 1) {
    std::string m = "só se verifica um catálogo de cada vez; argumento a mais: '";
    m.append(TextoDigitado(argv[optind + 1], cod)).append("'");
    return Uso(m, cod);
  }
  const std::string caminho = argv[optind];
  // caminho opens the file; nome is its form for the reports.
  const std::string nome = TextoDigitado(caminho, cod);

  if (saida) {
    std::string bytes;
    // The whole catalogue is in memory before anything is written, since SAIDA may be the
    // catalogue itself.
    if (int erro = LerFicheiro(caminho, &bytes); erro != 0) return FalhaAoLer(caminho, erro, cod);
    Conversao c = ConverterParaLatin1(bytes);
    // The copy goes first, so a failed write ends here without a listing that says it was written.
    if (int estado = EscreverResultado(kPrograma, *saida, c.bytes, cod); estado != kEstadoOk) return estado;
    const std::string lista = TextoDaConversao(nome, *saida == "-" ? "-" : TextoDigitado(*saida, cod), c);
    // With the copy on standard output, the listing goes beside it on standard error.
    if (*saida == "-") {
      EscreverErro(lista, cod);
      return kEstadoOk;
    }
    return EscreverResultado(kPrograma, "-", ParaTerminal(lista, cod), cod);
  }

  std::unique_ptr<Entrada> entrada;
  if (int erro = AbrirEntrada(caminho, &entrada); erro != 0) return FalhaAoLer(caminho, erro, cod);
  Verificacao v = Verificar(nome, *entrada);
  // This state means the catalogue could not be read: v.texto is empty then, and the system's
  // number is in erroLeitura.
  if (v.estado == kEstadoUso) return FalhaAoLer(caminho, v.erroLeitura, cod);
  // A report that could not be written outweighs the result of the check, because the user has not
  // seen it.
  if (int estado = EscreverResultado(kPrograma, "-", ParaTerminal(v.texto, cod), cod); estado != kEstadoOk) return estado;
  return v.estado;
}
