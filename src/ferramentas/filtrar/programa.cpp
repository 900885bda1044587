// horarios-filtrar [regras] CATALOGO [-o SAIDA]: the command line around
// Filtrar.
#include "ferramentas/filtrar/filtrar.h"

namespace horarios::ferramentas {

namespace {

enum Id { kBloquear, kFixar, kExcluir, kRetirar, kComVagas, kRegras, kSaida, kForcar };

class Filtro final : public Programa {
 public:
  explicit Filtro(Codificacao cod) { pedido_.cod = cod; }

  int Opcao(int id, const std::string& valor, Sessao& s) override {
    switch (id) {
      case kBloquear:
        pedido_.regras.push_back({TipoRegra::Bloquear, valor, ""});
        break;
      case kFixar:
        pedido_.regras.push_back({TipoRegra::Fixar, valor, ""});
        break;
      case kExcluir:
        pedido_.regras.push_back({TipoRegra::Excluir, valor, ""});
        break;
      case kRetirar:
        pedido_.regras.push_back({TipoRegra::Retirar, valor, ""});
        break;
      case kComVagas:
        pedido_.regras.push_back({TipoRegra::ComVagas, "", ""});
        break;
      case kRegras: {
        // Read where it stands, so its rules keep their place among the others.
        regrasDaEntrada_ = regrasDaEntrada_ || valor == "-";
        std::string conteudo;
        if (int e = s.Ler(valor, &conteudo); e != kEstadoOk) return e;
        LerFicheiroRegras(conteudo, valor, s.Cod(), &pedido_.regras, &pedido_.errosRegras);
        break;
      }
      case kSaida:
        saida_ = valor;
        break;
      case kForcar:
        pedido_.forcar = true;
        break;
    }
    return kSeguir;
  }

  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    pedido_.nomeCatalogo = operandos[0];
    if (regrasDaEntrada_ && pedido_.nomeCatalogo == "-") {
      return s.ErroDeUso("o catálogo e as regras não podem vir ambos da entrada padrão");
    }
    std::string catalogo;
    if (int e = s.Ler(pedido_.nomeCatalogo, &catalogo); e != kEstadoOk) return e;
    return s.Terminar(Filtrar(catalogo, pedido_), saida_);
  }

 private:
  PedidoFiltrar pedido_;
  std::string saida_ = "-";
  bool regrasDaEntrada_ = false;
};

}  // namespace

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
               "com alguma aula nesses dias; DIAS como 6, 2-6, seg-sex,\n"
               "sexta ou seg,qua (1 = domingo, 7 = sábado)"},
              {kFixar, '\0', "fixar", "'DISCIPLINA=TURMA'", "deixa só essa turma da disciplina"},
              {kExcluir, '\0', "excluir", "'DISCIPLINA=TURMA'", "retira essa turma"},
              {kRetirar, '\0', "retirar", "'DISCIPLINA'", "retira a disciplina inteira"},
              {kComVagas, '\0', "com-vagas", "", "retira as turmas com 0 vagas ou menos"},
              {kRegras, '\0', "regras", "FICHEIRO",
               "as regras de FICHEIRO, uma por linha, sem os traços\n"
               "(bloquear sexta, fixar Cálculo=T1, com-vagas); as linhas\n"
               "em branco e as que começam por # não contam; '-' é a\n"
               "entrada padrão"},
              {kSaida, 'o', "saida", "SAIDA",
               "escreve o catálogo em SAIDA, substituído só no fim e de\numa vez (- é a saída padrão)", 1},
              {kForcar, '\0', "forcar", "",
               "escreve mesmo quando uma regra deixa uma disciplina sem\n"
               "turmas (e o horarios não encontra então nenhum horário)",
               1},
          },
      .fim = "Os nomes escrevem-se como no catálogo; quando nenhum é igual, serve o único\n"
             "que só difere em maiúsculas e minúsculas ou nos espaços à volta.\n"
             "\n"
             "Estado de saída: 0 escrito; 1 uma regra deixou uma disciplina sem turmas e\n"
             "nada foi escrito; 2 uma regra inválida ou um catálogo em que o horarios\n"
             "para; 3 erro de utilização, de leitura ou de escrita.\n",
      .operandos = {.falta = "falta o catálogo", .aMais = "só se lê um catálogo"},
      .disposicao = {.coluna = 20, .recuarLongas = false},
  };
  return d;
}

int CorrerFiltrar(std::span<const std::string> argumentos, Ambiente& ambiente) {
  Filtro f(ambiente.Cod());
  return CorrerPrograma(DescricaoFiltrar(), f, argumentos, ambiente);
}

}  // namespace horarios::ferramentas
