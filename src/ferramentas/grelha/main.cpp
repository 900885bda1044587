// horarios-grelha: weekly grids of the timetables horarios finds, as an HTML
// page or in the terminal.
#include <string>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/grelha/programa.h"

using namespace horarios::ferramentas;
using namespace horarios::ferramentas::grelha;

int main(int argc, char** argv) {
  const Codificacao cod = CodificacaoDoLocal();
  const LinhaDeComando linha = LerLinhaDeComando(argc, argv, cod);
  switch (linha.pedido) {
    case Pedido::Ajuda:
      return EscreverResultado(kPrograma, "-", ParaTerminal(TextoAjuda(), cod), cod);
    case Pedido::Versao:
      return EscreverResultado(kPrograma, "-", LinhaVersao(kPrograma), cod);
    case Pedido::Erro:
      EscreverErro(ErroDeUso(kPrograma, linha.erro), cod);
      return kEstadoUso;
    case Pedido::Executar:
      break;
  }
  const Opcoes& op = linha.opcoes;
  if (MesmoFicheiro(op.catalogo, op.saida)) {
    std::string m(kPrograma);
    m.append(": a saída '").append(TextoDigitado(op.saida, cod));
    m.append("' é o próprio catálogo; escolha outro ficheiro para -o\n");
    EscreverErro(m, cod);
    return kEstadoUso;
  }
  std::string bytes;
  if (int e = LerFicheiro(op.catalogo, &bytes); e != 0) {
    EscreverErro(FalhaDeFicheiro(kPrograma, op.catalogo, Acesso::Ler, e, cod), cod);
    return kEstadoUso;
  }
  const grelha::Resultado r = Executar(bytes, op, cod);
  if (r.estado != kEstadoOk) {
    EscreverErro(r.erros, cod);
    return r.estado;
  }
  return EscreverResultado(kPrograma, op.saida, r.saida, cod);
}
