// horarios-verificar: checks a catalogue the way horarios reads it, or writes
// a Latin-1 copy of it with --converter.
#include <getopt.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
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

int Escrever(int fd, const std::string& utf8, Codificacao cod) {
  return EscreverTudoNoHandle(fd, ParaTerminal(utf8, cod));
}

int Falha(const std::string& utf8, Codificacao cod) {
  Escrever(2, utf8, cod);
  return kEstadoUso;
}

}  // namespace

int main(int argc, char** argv) {
  const Codificacao cod = CodificacaoDoLocal();
  const bool utf8 = cod == Codificacao::Utf8;
  static const option kOpcoes[] = {
      {"converter", required_argument, nullptr, 'c'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  std::optional<std::string> saida;
  opterr = 0;
  for (int o; (o = getopt_long(argc, argv, "+c:hV", kOpcoes, nullptr)) != -1;) {
    switch (o) {
      case 'c':
        saida = optarg;
        break;
      case 'h':
        return Escrever(1, kAjuda, cod) == 0 ? kEstadoOk : kEstadoUso;
      case 'V':
        return Escrever(1, LinhaVersao(kPrograma), cod) == 0 ? kEstadoOk : kEstadoUso;
      default: {
        // The option as typed, in the locale's encoding, made safe for the message.
        std::string opcao = NomeDeFicheiro(optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1], utf8);
        std::string m = optopt == 'c' ? "a opção '" : "opção desconhecida '";
        m.append(opcao).append(optopt == 'c' ? "' precisa de um valor" : "'");
        return Falha(ErroDeUso(kPrograma, m), cod);
      }
    }
  }
  if (argc - optind != 1) {
    return Falha(ErroDeUso(kPrograma, argc - optind == 0 ? "falta o CATALOGO" : "só se verifica um CATALOGO de cada vez"), cod);
  }
  const std::string caminho = argv[optind];
  const std::string nome = NomeDeFicheiro(caminho, utf8);

  if (saida) {
    std::string bytes;
    if (int erro = LerFicheiro(caminho, &bytes); erro != 0) {
      return Falha(std::string(kPrograma) + ": não é possível ler " + nome + ": " + Razao(erro) + "\n", cod);
    }
    Conversao c = ConverterParaLatin1(bytes);
    if (int erro = EscreverFicheiroSeguro(*saida, c.bytes); erro != 0) {
      return Falha(std::string(kPrograma) + ": não é possível escrever " + NomeDeFicheiro(*saida, utf8) + ": " +
                       Razao(erro) + "\n",
                   cod);
    }
    // With the copy on standard output, the listing goes beside it on standard error.
    Escrever(*saida == "-" ? 2 : 1, TextoDaConversao(nome, NomeDeFicheiro(*saida, utf8), c), cod);
    return kEstadoOk;
  }

  std::unique_ptr<Entrada> entrada;
  if (int erro = AbrirEntrada(caminho, &entrada); erro != 0) {
    return Falha(std::string(kPrograma) + ": não é possível ler " + nome + ": " + Razao(erro) + "\n", cod);
  }
  Verificacao v = Verificar(nome, *entrada);
  if (v.estado == kEstadoUso) {
    return Falha(std::string(kPrograma) + ": não é possível ler " + nome + ": " + Razao(v.erroLeitura) + "\n", cod);
  }
  if (int erro = Escrever(1, v.texto, cod); erro != 0) {
    return Falha(std::string(kPrograma) + ": não é possível escrever na saída padrão: " + Razao(erro) + "\n", cod);
  }
  return v.estado;
}
