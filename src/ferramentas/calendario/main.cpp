// horarios-calendario CATALOGO --inicio DATA --fim DATA [opções]: the command
// line around GerarCalendario.
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "ferramentas/calendario/calendario.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/terminal.h"

namespace {

using namespace horarios::ferramentas;
using namespace horarios::ferramentas::calendario;

Codificacao Terminal() {
  static const Codificacao cod = CodificacaoDoLocal();
  return cod;
}

void Erro(std::string_view utf8) {
  if (!utf8.empty()) EscreverTudoNoHandle(2, ParaTerminal(utf8, Terminal()));
}

// "horarios-calendario: não foi possível ler 'NOME': RAZÃO", status 3.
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

// Whether writing `destino` would replace the catalogue itself.
bool MesmoFicheiro(const std::string& catalogo, const std::string& destino) {
  if (catalogo == "-" || destino == "-") return false;
  struct stat a, b;
  return stat(catalogo.c_str(), &a) == 0 && stat(destino.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  LinhaDeComando l = LerLinhaDeComando(argc, argv, Terminal());
  if (l.estado >= 0) {
    Erro(l.erro);
    if (!l.saida.empty() && EscreverTudoNoHandle(1, ParaTerminal(l.saida, Terminal())) != 0) return kEstadoUso;
    return l.estado;
  }
  OpcoesCalendario& o = l.opcoes;
  if (MesmoFicheiro(o.catalogo, l.destino)) {
    std::string m = kPrograma;
    m += ": o calendário '";
    m += TextoDigitado(l.destino, Terminal());
    m += "' é o próprio catálogo; escolha outro ficheiro para -o\n";
    Erro(m);
    return kEstadoUso;
  }
  std::string bytes;
  if (int erro = LerFicheiro(o.catalogo, &bytes); erro != 0) return FalhaFicheiro(o.catalogo, true, erro);
  if (const char* sde = std::getenv("SOURCE_DATE_EPOCH"); sde != nullptr && *sde != '\0') o.sourceDateEpoch = sde;
  o.agora = static_cast<int64_t>(std::time(nullptr));

  ResultadoCalendario r = GerarCalendario(bytes, o);
  Erro(r.mensagens);
  if (r.estado != kEstadoOk) return r.estado;
  if (int erro = EscreverFicheiroSeguro(l.destino, r.ics); erro != 0) return FalhaFicheiro(l.destino, false, erro);
  return kEstadoOk;
}
