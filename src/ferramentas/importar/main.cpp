// horarios-importar TABELA.csv [-o CATALOGO]: the command line around Importar.
#include <getopt.h>

#include <string>
#include <vector>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/importar/importar.h"

namespace {

using namespace horarios::ferramentas;

// The name that opens the messages built here and is passed to the functions that write results.
constexpr const char* kPrograma = "horarios-importar";

constexpr const char* kAjuda =
    "Uso: horarios-importar [opções] TABELA.csv\n"
    "Lê uma folha de cálculo exportada em CSV, com uma linha por aula, e escreve o\n"
    "catálogo que o horarios lê (Latin-1), na saída padrão ou no ficheiro de -o.\n"
    "\n"
    "A primeira linha é o cabeçalho, com as colunas disciplina, turma, vagas, dia,\n"
    "início e duração (ou fim), por qualquer ordem, em maiúsculas ou minúsculas,\n"
    "com ou sem acentos; outras colunas são ignoradas. Separador ';' ou ','.\n"
    "Dias de 1 (domingo) a 7 (sábado) ou pelo nome (segunda, seg, 2ª...); horas e\n"
    "durações como H:MM, HH:MM ou HHMM. Uma turma são as linhas com a mesma\n"
    "disciplina e a mesma turma. A tabela pode estar em UTF-8 ou em Latin-1.\n"
    "\n"
    "Opções:\n"
    "  -o, --saida=CATALOGO  escreve o catálogo em CATALOGO (substituído só depois\n"
    "                        de escrito por inteiro); '-' é a saída padrão\n"
    "      --cortar          corta os nomes longos (32 bytes na disciplina, 8 na\n"
    "                        turma) como o horarios os cortaria, em vez de dar erro\n"
    "  -h, --help            mostra esta ajuda e termina\n"
    "  -V, --version         mostra a versão e termina\n"
    "\n"
    "Cada problema da tabela é uma linha TABELA:LINHA: erro: ... no erro padrão, e\n"
    "então nada é escrito.\n"
    "\n"
    "Estado de saída: 0 catálogo escrito; 2 a tabela tem erros; 3 erro de uso, ou\n"
    "ficheiro que não se pode ler ou escrever.\n";

// The locale's encoding is looked up on the first call and kept in the static, so later calls in a
// run give the same answer.
Codificacao Terminal() {
  static const Codificacao cod = CodificacaoDoLocal();
  return cod;
}

// Returns the state to exit with after writing the message, so that main can end with a single
// `return Uso(...)`.
int Uso(std::string_view mensagem) {
  EscreverErro(ErroDeUso(kPrograma, mensagem), Terminal());
  return kEstadoUso;
}

}  // namespace

int main(int argc, char** argv) {
  // The last field is what getopt_long returns. 'c' is absent from the short option string, so
  // `--cortar` works but `-c` is refused. The zero entry ends the table.
  static const option kOpcoes[] = {
      {"saida", required_argument, nullptr, 'o'},
      {"cortar", no_argument, nullptr, 'c'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  importar::OpcoesImportar opcoes;
  std::string destino = "-";
  // Silences getopt's own messages; a refused option is reported through OpcaoRecusada instead.
  opterr = 0;
  for (;;) {
    // The leading ':' makes a missing argument come back as ':' rather than '?', so the two
    // mistakes stay distinguishable in `o`; both reach the default case.
    int o = getopt_long(argc, argv, ":o:hV", kOpcoes, nullptr);
    if (o == -1) break;
    switch (o) {
      case 'o':
        // A repeated -o replaces the earlier one: the last wins.
        destino = optarg;
        break;
      case 'c':
        opcoes.cortar = true;
        break;
      case 'h':
        // Options act in the order given: `-h -x` shows the help and ends, while `-x -h` stops at
        // the unknown -x.
        return EscreverResultado(kPrograma, "-", ParaTerminal(kAjuda, Terminal()), Terminal());
      case 'V':
        return EscreverResultado(kPrograma, "-", LinhaVersao(kPrograma), Terminal());
      default:
        return Uso(OpcaoRecusada(o, kOpcoes, argv, Terminal()));
    }
  }
  // GNU getopt_long moves operands behind the options, so by default `T.csv -o C` leaves the same
  // `resto` as `-o C T.csv`.
  std::vector<std::string> resto(argv + optind, argv + argc);
  if (resto.empty()) return Uso("falta a tabela (o ficheiro CSV a importar)");
  if (resto.size() > 1) {
    std::string m = "só se importa uma tabela de cada vez; argumento a mais: '";
    m += TextoDigitado(resto[1], Terminal());
    m += "'";
    return Uso(m);
  }
  const std::string& tabela = resto[0];
  // Reached with `--saida=` or `-o ''`, which getopt accepts as an argument that is present but
  // empty.
  if (destino.empty()) return Uso("o nome do catálogo de -o está vazio");

  std::string bytes;
  if (int erro = LerFicheiro(tabela, &bytes); erro != 0) {
    EscreverErro(FalhaDeFicheiro(kPrograma, tabela, Acesso::Ler, erro, Terminal()), Terminal());
    return kEstadoUso;
  }
  // The file was opened by the name exactly as typed; Importar needs that name in UTF-8, to put in
  // its messages.
  importar::ResultadoImportar r = importar::Importar(bytes, TextoDigitado(tabela, Terminal()), opcoes);
  if (r.estado != kEstadoOk) {
    EscreverErro(r.erros, Terminal());
    return r.estado;
  }
  // Must come before the writing, which would otherwise replace the user's spreadsheet with the
  // catalogue.
  if (MesmoFicheiro(tabela, destino)) {
    std::string m = kPrograma;
    m += ": o catálogo '";
    m += TextoDigitado(destino, Terminal());
    m += "' é a própria tabela; escolha outro ficheiro para -o\n";
    EscreverErro(m, Terminal());
    return kEstadoUso;
  }
  return EscreverResultado(kPrograma, destino, r.catalogo, Terminal());
}
