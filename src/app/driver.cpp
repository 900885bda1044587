/*
 * Runs one whole session over a single heap-held state: the catalogue is read into it, the header
 * is written, the search fills the list of timetables, and the report is made from the result. A
 * stop at any of these points travels as a Parada exception and is caught in one place, Executar,
 * which ends the process with the stop's status. Messages go to the console stream on handle 1,
 * while the result has a stream of its own, on the same handle when no output file is named.
 */
#include "app/driver.h"

#include <memory>
#include <string>

#include "app/fatal.h"
#include "app/fonte_handle.h"
#include "app/fluxo.h"
#include "input/leitor.h"
#include "model/erro.h"
#include "model/latin1.h"
#include "report/relatorio.h"
#include "search/procura.h"
#include "search/estatisticas.h"
#include "search/rapida.h"

namespace horarios {

namespace {

constexpr TextoLatin1 kUso{" <ficheiro de entrada> [ficheiro de saída]"};
constexpr TextoLatin1 kNaoEncontrado{"' não encontrado"};

// Everything one run holds; large, so it lives on the heap, not the stack.
struct Estado {
  Catalogo cat;
  Horario atual;
  Avaliacao aval;
  ListaHorarios lista;
};

void LerDados(const std::string& nome, Plataforma& plataforma, Catalogo& cat, SaidaTexto& consola) {
  int fd = 0;
  // An empty name means standard input: fd stays 0, and the handle is not closed afterwards.
  bool nomeado = !nome.empty();
  if (nomeado) {
    Plataforma::Abertura a = plataforma.AbrirLeitura(nome);
    fd = a.fd;
    // A directory can be opened for reading on POSIX, so it is turned away after the open, with
    // the same message and status as a missing file.
    if (fd >= 0 && plataforma.Diretorio(fd)) {
      plataforma.Fechar(fd);
      fd = -1;
    }
    if (fd < 0) {
      consola.Escrever("Erro: Ficheiro '");
      consola.Escrever(nome);
      consola.Escrever(kNaoEncontrado);
      consola.FimLinha();
      Parar(1);
    }
  }
  FonteHandle fonte(plataforma, fd);
  LerCatalogo(fonte, cat, consola);
  if (nomeado) {
    int erro = plataforma.Fechar(fd);
    if (erro != 0) ErroFatal(erro);
  }
}

// The search's counters into the file `nome`, replacing it; any failure is
// ignored, as the file is for developers only.
void EscreverEstatisticas(Plataforma& plataforma, const std::string& nome, const EstatisticasBusca& e) {
  Plataforma::Abertura a = plataforma.CriarEscrita(nome);
  if (a.fd < 0) return;
  std::string texto = e.Texto();
  std::size_t feito = 0;
  while (feito < texto.size()) {
    int erro = 0;
    long n = plataforma.Escrever(a.fd, texto.data() + feito, texto.size() - feito, &erro);
    // Zero ends the loop as an error does; otherwise a host that takes nothing would keep it going
    // forever.
    if (n <= 0) break;
    feito += static_cast<std::size_t>(n);
  }
  plataforma.Fechar(a.fd);
}

void Procurar(Estado& estado, Plataforma& plataforma, SaidaTexto& consola, const Opcoes& opcoes) {
  // Only the literal walk is given atual and aval to work in. It returns before the counters are
  // looked at, so no statistics file is written with this engine.
  if (opcoes.motor == Motor::Literal) {
    ProcurarHorariosLiteral(estado.cat, estado.atual, estado.aval, estado.lista, consola);
    return;
  }
  if (opcoes.estatisticas.empty()) {
    ProcurarHorarios(estado.cat, estado.lista, consola, opcoes.trabalhadores, plataforma.FiosDaBusca());
    return;
  }
  EstatisticasBusca e;
  try {
    ProcurarHorarios(estado.cat, estado.lista, consola, opcoes.trabalhadores, plataforma.FiosDaBusca(), &e);
  } catch (const Parada&) {
    EscreverEstatisticas(plataforma, opcoes.estatisticas, e);
    throw;
  }
  EscreverEstatisticas(plataforma, opcoes.estatisticas, e);
}

int ExecutarFases(int argc, const char* const* argv, Plataforma& plataforma, const Opcoes& opcoes) {
  Fluxo consola(plataforma, 1, true);
  auto estado = std::make_unique<Estado>();
  if (argc < 2 || argc > 3) {
    consola.Escrever(argc > 0 && argv[0] != nullptr ? argv[0] : "");
    consola.Escrever(kUso);
    consola.FimLinha();
    Parar(1);
  }
  LerDados(argv[1], plataforma, estado->cat, consola);

  int fd = 1;
  bool nomeado = argc == 3 && argv[2][0] != '\0';
  if (nomeado) {
    // The output is created after the catalogue has been read, so a catalogue that stops the run
    // leaves an existing output file as it was.
    Plataforma::Abertura a = plataforma.CriarEscrita(argv[2]);
    if (a.fd < 0) ErroFatal(a.erro);
    fd = a.fd;
  }
  Fluxo resultado(plataforma, fd, plataforma.DispositivoCaracteres(fd));
  EscreverCabecalho(resultado, estado->cat);
  for (int i = 1; i <= estado->cat.NumDisciplinas; ++i) estado->atual.Escolha[i] = 0;
  Procurar(*estado, plataforma, consola, opcoes);
  EscreverRelatorio(resultado, estado->cat, estado->lista, estado->atual, estado->aval);
  // Without a named file the stream sits on handle 1, which the console also uses, so it is
  // written out but left open.
  resultado.Fechar(nomeado);
  return 0;
}

}  // namespace

int Executar(int argc, const char* const* argv, Plataforma& plataforma, const Opcoes& opcoes) {
  try {
    return ExecutarFases(argc, argv, plataforma, opcoes);
  } catch (const Parada& parada) {
    // Unwinding dropped Resultado's buffer unwritten, as a stop must.
    TerminarParada(plataforma, parada);
  }
}

}  // namespace horarios
