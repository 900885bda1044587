// horarios-grelha: weekly grids of the timetables horarios finds, as an HTML
// page or in the terminal.
#include <string>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/grelha/programa.h"

using namespace horarios::ferramentas;
using namespace horarios::ferramentas::grelha;

int main(int argc, char** argv) {
  const Codificacao cod = CodificacaoDoLocal();
  auto erro = [&](const std::string& utf8) { (void)EscreverTudoNoHandle(2, ParaTerminal(utf8, cod)); };
  auto mostrar = [&](const std::string& utf8) {
    if (int e = EscreverTudoNoHandle(1, ParaTerminal(utf8, cod)); e != 0) {
      std::string m(kPrograma);
      m.append(": não foi possível escrever na saída padrão: ").append(Razao(e)).append("\n");
      erro(m);
      return kEstadoUso;
    }
    return kEstadoOk;
  };

  const LinhaDeComando linha = LerLinhaDeComando(argc, argv, cod);
  switch (linha.pedido) {
    case Pedido::Ajuda:
      return mostrar(TextoAjuda());
    case Pedido::Versao:
      return mostrar(LinhaVersao(kPrograma));
    case Pedido::Erro:
      erro(ErroDeUso(kPrograma, linha.erro));
      return kEstadoUso;
    case Pedido::Executar:
      break;
  }
  const Opcoes& op = linha.opcoes;

  std::string bytes;
  if (int e = LerFicheiro(op.catalogo, &bytes); e != 0) {
    std::string m(kPrograma);
    m.append(": não foi possível ler o catálogo '").append(TextoDigitado(op.catalogo, cod));
    m.append("': ").append(Razao(e)).append("\n");
    erro(m);
    return kEstadoUso;
  }
  const Resultado r = Executar(bytes, op, cod);
  if (r.estado != kEstadoOk) {
    erro(r.erros);
    return r.estado;
  }
  if (int e = EscreverFicheiroSeguro(op.saida, r.saida); e != 0) {
    std::string m(kPrograma);
    if (op.saida == "-") {
      m.append(": não foi possível escrever na saída padrão: ");
    } else {
      m.append(": não foi possível escrever '").append(TextoDigitado(op.saida, cod)).append("': ");
    }
    m.append(Razao(e)).append("\n");
    erro(m);
    return kEstadoUso;
  }
  return kEstadoOk;
}
