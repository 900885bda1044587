// horarios-importar TABELA.csv [-o CATALOGO]: the command line around Importar.
#include <fmt/format.h>

#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/importar/importar.h"

namespace horarios::ferramentas::importar {

namespace {

// These ids tie the option table in DescricaoImportar to Opcao. Opcao takes whatever is not kSaida
// as kCortar, so a third id needs a branch of its own there.
enum Id { kSaida, kCortar };

// Holds the choices of one run: Opcao stores them in the fields, then Executar reads the table,
// converts it and hands the result on.
class Importacao final : public Programa {
 public:
  int Opcao(int id, const std::string& valor, Sessao&) override {
    if (id == kSaida) {
      destino_ = valor;
    } else {
      o_.cortar = true;
    }
    return kSeguir;
  }

  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    // Needs at least one operand: nothing here checks the size, and the description only supplies
    // the messages for a table too few or too many.
    const std::string& tabela = operandos[0];
    // The field starts as "-", so it can be empty only when -o was given an empty value. Tested
    // before the table is read, so no work is wasted.
    if (destino_.empty()) return s.ErroDeUso("o nome do catálogo de -o está vazio");
    std::string bytes;
    if (int e = s.Ler(tabela, &bytes); e != kEstadoOk) return e;
    const Resultado r = Importar(bytes, TextoDigitado(tabela, s.Cod()), o_);
    // Compared only after a successful import, so a table with errors reports those first, and
    // before Terminar is given the destination. Without it the catalogue could replace the very
    // table it came from.
    if (r.estado == kEstadoOk && MesmoFicheiro(tabela, destino_)) {
      return s.Falhar(kEstadoUso, fmt::format("o catálogo {} é a própria tabela; escolha outro ficheiro para -o",
                                              s.Citado(destino_)));
    }
    // A failed import comes through here too, with its messages and state in `r`.
    return s.Terminar(r, destino_);
  }

 private:
  OpcoesImportar o_;
  // Standard output unless -o names a file.
  std::string destino_ = "-";
};

}  // namespace

const Descricao& DescricaoImportar() {
  // Static, so it is built once, on the first call, and the reference returned stays valid for the
  // rest of the run.
  static const Descricao d{
      .nome = kPrograma,
      .sinopse = "[opções] TABELA.csv",
      .texto = "Lê uma folha de cálculo exportada em CSV, com uma linha por aula, e escreve o\n"
               "catálogo que o horarios lê (Latin-1), na saída padrão ou no ficheiro de -o.\n"
               "\n"
               "A primeira linha é o cabeçalho, com as colunas disciplina (ou unidade\n"
               "curricular, UC), turma (ou turno), vagas, dia (ou dia da semana), início (ou\n"
               "hora início) e duração, ou fim (ou hora fim), por qualquer ordem, em\n"
               "maiúsculas ou minúsculas, com ou sem acentos; outras colunas são ignoradas.\n"
               "Separador ';' ou ','. Dias de 1 (domingo) a 7 (sábado) ou pelo nome\n"
               "(segunda, seg, seg., Sáb., 2ª...); horas e durações como H:MM, HH:MM, HHMM,\n"
               "14h ou 9h30. Uma turma são as linhas com a mesma disciplina e a mesma turma.\n"
               "A tabela pode estar em UTF-8 ou em Latin-1.\n",
      .opcoes =
          {
              {kSaida, 'o', "saida", "CATALOGO",
               "escreve o catálogo em CATALOGO (substituído só depois\nde escrito por inteiro); '-' é a saída padrão"},
              {kCortar, '\0', "cortar", "",
               "corta os nomes longos (32 bytes na disciplina, 8 na\n"
               "turma) como o horarios os cortaria, em vez de dar erro"},
          },
      .fim = "Cada problema da tabela é uma linha TABELA:LINHA: erro: ... no erro padrão, e\n"
             "então nada é escrito.\n"
             "\n"
             "Estado de saída: 0 catálogo escrito; 2 a tabela tem erros; 3 erro de uso, ou\n"
             "ficheiro que não se pode ler ou escrever.\n",
      .operandos = {.falta = "falta a tabela (o ficheiro CSV a importar)",
                    .aMais = "só se importa uma tabela de cada vez"},
      .disposicao = {.coluna = 24, .comIgual = true},
  };
  return d;
}

int Correr(std::span<const std::string> argumentos, Ambiente& ambiente) {
  // A new object for each call, so no option carries over from one run to the next.
  Importacao i;
  return CorrerPrograma(DescricaoImportar(), i, argumentos, ambiente);
}

}  // namespace horarios::ferramentas::importar
