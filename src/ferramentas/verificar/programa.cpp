/*
 * Runs the checker or the converter from a command line. Correr hands the option table and a fresh
 * LinhaDeComando to CorrerPrograma, which works through its overrides: Opcao stores the choices,
 * FimDasOpcoes turns down a bad combination, and Executar picks the action from whether saida_ is
 * set. Input, output and messages go through the Sessao, except that Verificar opens a named file
 * itself with AbrirEntrada. Each step gives back a status, and a failed read or write ends the run
 * with it.
 */
#include "ferramentas/verificar/programa.h"

#include <memory>
#include <optional>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/verificar/converter.h"
#include "ferramentas/verificar/entrada.h"
#include "ferramentas/verificar/verificar.h"

namespace horarios::ferramentas::verificar {

namespace {

// These ids tie the option table in DescricaoVerificar to Opcao, which treats whatever is not
// kJson as kConverter; a new option needs its own branch there.
enum Id { kConverter, kJson };

class LinhaDeComando final : public Programa {
 public:
  int Opcao(int id, const std::string& valor, Sessao&) override {
    if (id == kJson) {
      json_ = true;
    } else {
      saida_ = valor;
    }
    return kSeguir;
  }

  int FimDasOpcoes(Sessao& s) override {
    // Checked only once the options are all in, so the order in which the two were given doesn't
    // matter.
    if (json_ && saida_) return s.ErroDeUso("--json e --converter não se usam juntos");
    return kSeguir;
  }

  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    return saida_ ? Converter(operandos[0], s) : Verificar(operandos[0], s);
  }

 private:
  // The copy to --converter's file, then the list of what changed: on
  // standard error when the copy takes standard output.
  int Converter(const std::string& caminho, Sessao& s) {
    // The catalogue is read whole before anything is written, which is what lets SAIDA be the
    // catalogue itself.
    std::string bytes;
    if (int e = s.Ler(caminho, &bytes); e != kEstadoOk) return e;
    const Conversao c = ConverterParaLatin1(bytes);
    if (int e = s.Escrever(*saida_, c.bytes); e != kEstadoOk) return e;
    const std::string lista =
        TextoDaConversao(TextoDigitado(caminho, s.Cod()), *saida_ == "-" ? "-" : TextoDigitado(*saida_, s.Cod()), c);
    // With "-" the copy already went to standard output, and the list would end up inside the
    // converted catalogue.
    if (*saida_ == "-") {
      s.Dizer(lista);
      return kEstadoOk;
    }
    return s.Escrever("-", ParaTerminal(lista, s.Cod()));
  }

  // The findings on standard output; a regular file is read in place, any
  // other input held in memory.
  int Verificar(const std::string& caminho, Sessao& s) {
    // Declared before entrada, so it is destroyed after it and outlives the EntradaMemoria built
    // on it.
    std::string guardados;
    std::unique_ptr<Entrada> entrada;
    if (caminho == "-") {
      if (int e = s.Ler(caminho, &guardados); e != kEstadoOk) return e;
      entrada = std::make_unique<EntradaMemoria>(guardados);
    } else if (int erro = AbrirEntrada(caminho, &entrada); erro != 0) {
      s.Dizer(FalhaDeFicheiro(s.Nome(), caminho, Acesso::Ler, erro, s.Cod()));
      return kEstadoUso;
    }
    // The namespace is needed: inside the class, plain Verificar is the member function, which
    // hides the free one.
    const Verificacao v = verificar::Verificar(TextoDigitado(caminho, s.Cod()), *entrada);
    // Opening the file can succeed and a later read still fail. That comes back as this status
    // with the system's error in erroLeitura, and no findings are written.
    if (v.estado == kEstadoUso) {
      s.Dizer(FalhaDeFicheiro(s.Nome(), caminho, Acesso::Ler, v.erroLeitura, s.Cod()));
      return kEstadoUso;
    }
    const std::string saida =
        json_ ? JsonDaVerificacao(v, s.Cod() != Codificacao::Utf8) : ParaTerminal(v.texto, s.Cod());
    return s.Terminar({.estado = v.estado, .saida = saida, .mensagens = ""});
  }

  // Unset means check the catalogue; set, it holds the converter's destination, where "-" is
  // standard output.
  std::optional<std::string> saida_;
  bool json_ = false;
};

}  // namespace

const Descricao& DescricaoVerificar() {
  // Built on the first call and kept until the program ends, so the reference returned stays
  // valid.
  static const Descricao d{
      .nome = kPrograma,
      .sinopse = "[opções] CATALOGO",
      .texto = "Verifica um catálogo do horarios como o horarios o lê: cada problema numa\n"
               "linha CATALOGO:LINHA:COLUNA: erro: ... (onde o horarios para, com o estado com\n"
               "que termina) ou CATALOGO:LINHA:COLUNA: aviso: ... (o que o horarios aceita mas\n"
               "quase sempre é engano), com o que o horarios vai escrever além do eco (os seus\n"
               "avisos, contados) e, depois de um erro, o que vem a seguir, lido como se o erro\n"
               "estivesse corrigido. CATALOGO '-' é a entrada padrão.\n",
      .opcoes =
          {
              {kConverter, 'c', "converter", "SAIDA",
               "escreve em SAIDA uma cópia do catálogo em\n"
               "Latin-1 (um ficheiro UTF-8 convertido, com cada\n"
               "alteração listada; um ficheiro Latin-1 copiado\n"
               "sem alterações); SAIDA pode ser o próprio\n"
               "CATALOGO, '-' é a saída padrão"},
              {kJson, 'j', "json", "",
               "escreve a verificação num objeto JSON, para\n"
               "programas: os erros e os avisos, e o que o\n"
               "horarios vai escrever e o estado com que termina"},
          },
      .fim = "Estado de saída: 0 nada encontrado (ou cópia escrita), 1 só avisos, 2 pelo menos\n"
             "um erro, 3 uso errado ou ficheiro que não se pode ler ou escrever.\n",
      .operandos = {.falta = "falta o catálogo", .aMais = "só se verifica um catálogo de cada vez"},
      .disposicao = {.coluna = 25},
  };
  return d;
}

int Correr(std::span<const std::string> argumentos, Ambiente& ambiente) {
  // A new object for each run, so options from one call don't carry over to the next in the same
  // process.
  LinhaDeComando v;
  return CorrerPrograma(DescricaoVerificar(), v, argumentos, ambiente);
}

}  // namespace horarios::ferramentas::verificar
