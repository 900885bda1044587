// horarios-calendario CATALOGO --inicio DATA --fim DATA [opções]: the command
// line around GerarCalendario.
#include <cstdlib>
#include <ctime>
#include <string>

#include "ferramentas/calendario/calendario.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"

using namespace horarios::ferramentas;
using namespace horarios::ferramentas::calendario;

// Runs the steps in order: read the command line, load the catalogue, generate the calendar, then
// write it. Each failure ends the run before the next step, so the destination is written only
// after generation succeeds.
int main(int argc, char** argv) {
  const Codificacao cod = CodificacaoDoLocal();
  LinhaDeComando l = LerLinhaDeComando(argc, argv, cod);
  if (l.estado >= 0) {
    EscreverErro(l.erro, cod);
    if (!l.saida.empty() && EscreverResultado(kPrograma, "-", ParaTerminal(l.saida, cod), cod) != kEstadoOk) {
      return kEstadoUso;
    }
    return l.estado;
  }
  OpcoesCalendario& o = l.opcoes;
  // Checked before any reading or writing, since sending the calendar to the catalogue's own file
  // would replace the input.
  if (MesmoFicheiro(o.catalogo, l.destino)) {
    std::string m = kPrograma;
    m += ": o calendário '";
    m += TextoDigitado(l.destino, cod);
    m += "' é o próprio catálogo; escolha outro ficheiro para -o\n";
    EscreverErro(m, cod);
    return kEstadoUso;
  }
  std::string bytes;
  if (int erro = LerFicheiro(o.catalogo, &bytes); erro != 0) {
    EscreverErro(FalhaDeFicheiro(kPrograma, o.catalogo, Acesso::Ler, erro, cod), cod);
    return kEstadoUso;
  }
  // An empty variable counts as unset, leaving `agora` to supply the time.
  if (const char* sde = std::getenv("SOURCE_DATE_EPOCH"); sde != nullptr && *sde != '\0') o.sourceDateEpoch = sde;
  o.agora = static_cast<int64_t>(std::time(nullptr));

  ResultadoCalendario r = GerarCalendario(bytes, o);
  // Comes before the status test because a successful run can carry warnings too.
  EscreverErro(r.mensagens, cod);
  if (r.estado != kEstadoOk) return r.estado;
  return EscreverResultado(kPrograma, l.destino, r.ics, cod);
}
