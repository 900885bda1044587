// horarios-importar TABELA.csv [-o CATALOGO]: the command line around Importar.
#include <getopt.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/importar/importar.h"

namespace {

using namespace horarios::ferramentas;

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

Codificacao Terminal() {
  static const Codificacao cod = CodificacaoDoLocal();
  return cod;
}

void Erro(std::string_view utf8) { EscreverTudoNoHandle(2, ParaTerminal(utf8, Terminal())); }

int Uso(std::string_view mensagem) {
  Erro(ErroDeUso(kPrograma, mensagem));
  return kEstadoUso;
}

// The program's own failure on a file: "horarios-importar: não foi possível
// ler 'NOME': RAZÃO".
int FalhaFicheiro(const std::string& nome, bool leitura, int erro) {
  std::string m = kPrograma;
  m += leitura ? ": não foi possível ler " : ": não foi possível escrever ";
  if (nome == "-") {
    m += leitura ? "a entrada padrão" : "na saída padrão";
  } else {
    m += "'";
    m += TextoDigitado(nome, Terminal());
    m += "'";
  }
  m += ": ";
  m += Razao(erro);
  m += "\n";
  Erro(m);
  return kEstadoUso;
}

// Whether writing `destino` would replace the table itself.
bool MesmoFicheiro(const std::string& tabela, const std::string& destino) {
  if (tabela == "-" || destino == "-") return false;
  struct stat a, b;
  return stat(tabela.c_str(), &a) == 0 && stat(destino.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  static const option kOpcoes[] = {
      {"saida", required_argument, nullptr, 'o'},
      {"cortar", no_argument, nullptr, 'c'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  importar::OpcoesImportar opcoes;
  std::string destino = "-";
  opterr = 0;
  for (;;) {
    int antes = optind;
    int o = getopt_long(argc, argv, ":o:hV", kOpcoes, nullptr);
    if (o == -1) break;
    switch (o) {
      case 'o':
        destino = optarg;
        break;
      case 'c':
        opcoes.cortar = true;
        break;
      case 'h':
        return EscreverTudoNoHandle(1, ParaTerminal(kAjuda, Terminal())) == 0 ? kEstadoOk : kEstadoUso;
      case 'V':
        return EscreverTudoNoHandle(1, LinhaVersao(kPrograma)) == 0 ? kEstadoOk : kEstadoUso;
      case ':': {
        std::string m = "a opção '";
        m += optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[antes]);
        m += "' precisa de um argumento";
        return Uso(m);
      }
      default: {
        std::string m = "opção desconhecida '";
        m += optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1]);
        m += "'";
        return Uso(m);
      }
    }
  }
  std::vector<std::string> resto(argv + optind, argv + argc);
  if (resto.empty()) return Uso("falta a tabela (o ficheiro CSV a importar)");
  if (resto.size() > 1) {
    std::string m = "só se importa uma tabela de cada vez; argumento a mais: '";
    m += resto[1];
    m += "'";
    return Uso(m);
  }
  const std::string& tabela = resto[0];
  if (destino.empty()) return Uso("o nome do catálogo de -o está vazio");

  std::string bytes;
  if (int erro = LerFicheiro(tabela, &bytes); erro != 0) return FalhaFicheiro(tabela, true, erro);
  importar::ResultadoImportar r = importar::Importar(bytes, TextoDigitado(tabela, Terminal()), opcoes);
  if (r.estado != kEstadoOk) {
    Erro(r.erros);
    return r.estado;
  }
  if (MesmoFicheiro(tabela, destino)) {
    std::string m = kPrograma;
    m += ": o catálogo '";
    m += TextoDigitado(destino, Terminal());
    m += "' é a própria tabela; escolha outro ficheiro para -o\n";
    Erro(m);
    return kEstadoUso;
  }
  if (int erro = EscreverFicheiroSeguro(destino, r.catalogo); erro != 0) {
    return FalhaFicheiro(destino, false, erro);
  }
  return kEstadoOk;
}
