// The frame every companion program stands in: the process set up once, the
// command line read by getopt_long from one declarative option table (from
// which --help and the usage line are written), --help and --version, the
// operand count, the standard streams and the exit statuses.
//
// A program is a function from its arguments and an Ambiente to a status, so
// that tests and fuzz targets run it in-process; its main only hands the
// process to it:
//
//   int main(int argc, char** argv) { return Processo(argc, argv, grelha::Correr); }
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/sistema.h"
#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas {

// ---------------------------------------------------------------------------
// The world a program runs in.

// Its standard streams, the file system its named files are read and
// written through, the encoding the user types and reads in, its environment
// and the clock. The process has one (AmbienteDoProcesso); tests give their
// own.
class Ambiente {
 public:
  virtual ~Ambiente() = default;
  // Standard input read to its end into *bytes (appended). 0, or the error
  // number of the read that failed.
  virtual int LerEntrada(std::string* bytes) = 0;
  // All of `bytes` on standard output, at once: nothing is kept in a buffer,
  // so what a program that goes on running has written (horarios-planear's
  // address) is there for its reader when this returns. 0, or the error
  // number of the write that failed (EPIPE on a pipe nobody reads, ENOSPC on
  // a full disk, EBADF on a closed handle...).
  virtual int EscreverSaida(std::string_view bytes) = 0;
  // `bytes` on standard error. A failure there (a closed handle, a pipe
  // nobody reads, a full disk) is ignored: there is nowhere left to tell it,
  // and the run carries on to its status.
  virtual void EscreverErro(std::string_view bytes) = 0;
  // The file system behind every file named on the command line (sistema.h).
  virtual Sistema& Ficheiros() = 0;
  // The encoding of the user's terminal (the locale's).
  virtual Codificacao Cod() const = 0;
  // The value of an environment variable, nothing when it is not set.
  virtual std::optional<std::string> Variavel(const char* nome) const = 0;
  // Seconds since 1970-01-01 UTC.
  virtual int64_t Agora() const = 0;
};

// The process's own: handles 0, 1 and 2 and the files, all through
// `sistema` (the real one, unless a test slows down or fails a step), the
// locale, getenv and time.
class AmbienteDoProcesso final : public Ambiente {
 public:
  explicit AmbienteDoProcesso(Sistema& sistema = SistemaReal());
  int LerEntrada(std::string* bytes) override;
  int EscreverSaida(std::string_view bytes) override;
  void EscreverErro(std::string_view bytes) override;
  Sistema& Ficheiros() override { return sistema_; }
  Codificacao Cod() const override { return cod_; }
  std::optional<std::string> Variavel(const char* nome) const override;
  int64_t Agora() const override;

 private:
  Sistema& sistema_;
  Codificacao cod_;
};

// The standard streams in memory, for running a program in-process:
// standard input from `entrada`, standard output and error kept in `saida`
// and `erro`. Named files are still `sistema`'s.
class AmbienteEmMemoria final : public Ambiente {
 public:
  std::string entrada;
  std::string saida, erro;
  int falhaEntrada = 0;  // when not 0, reading standard input fails with it
  int falhaSaida = 0;    // when not 0, writing standard output fails with it (nothing kept)
  Codificacao cod = Codificacao::Utf8;
  std::vector<std::pair<std::string, std::string>> variaveis;
  int64_t agora = 0;
  Sistema* sistema = &SistemaReal();

  int LerEntrada(std::string* bytes) override;
  int EscreverSaida(std::string_view bytes) override;
  void EscreverErro(std::string_view bytes) override { erro.append(bytes); }
  Sistema& Ficheiros() override { return *sistema; }
  Codificacao Cod() const override { return cod; }
  std::optional<std::string> Variavel(const char* nome) const override;
  int64_t Agora() const override { return agora; }
};

// ---------------------------------------------------------------------------
// The command line.

// One option of a program's table. It takes a value exactly when `valor`
// names it.
struct Opcao {
  int id;                     // what Programa::Opcao receives for it
  char curta;                 // its one-letter name ('o' for -o), or '\0' for none
  std::string_view longa;     // its long name without the dashes ("saida"); a literal,
                              // since getopt_long reads it to its NUL
  std::string_view valor;     // the value's name in --help ("FICHEIRO"); empty: takes none
  std::string_view ajuda;     // its text in --help: lines, '\n' between them
  int secao = 0;              // which of Descricao::secoes lists it
};

// How --help lays out a table: each program keeps the layout it always had.
struct Disposicao {
  int coluna = 22;             // where the texts start (counting from 0)
  bool comIgual = false;       // "--saida=FICHEIRO" rather than "--saida FICHEIRO"
  bool recuarLongas = true;    // four blanks before a long name alone, where "-o, " would stand
  bool largasNaLinha = false;  // a name that reaches the column keeps its text on its own line,
                               // two blanks after it; else the text starts on the next line
};

// How many operands (arguments that are not options) a program takes, and
// what it says when it has too few or too many.
struct Operandos {
  int minimo = 1;
  int maximo = 1;
  std::string_view falta;  // fewer: the whole message ("falta o catálogo")
  std::string_view aMais;  // more: what comes before "; argumento a mais: 'X'" ("só se lê um catálogo")
};

// A program as its command line and --help see it.
struct Descricao {
  std::string_view nome;     // "horarios-grelha"
  std::string_view sinopse;  // what follows the name on the usage line ("[opções] CATALOGO")
  std::string_view texto;    // --help's text between the usage line and the options, lines ended by LF
  std::vector<std::string_view> secoes = {"Opções:"};  // headings; the last one ends with -h and -V
  std::vector<Opcao> opcoes;
  std::string_view fim;      // --help's text after the options, lines ended by LF
  Operandos operandos;
  Disposicao disposicao;
};

// Returned by Programa::Opcao and FimDasOpcoes to go on with the command line.
inline constexpr int kSeguir = -1;

class Sessao;

// What a program does with its command line: its options one by one, in the
// order given, then the run. --help, --version, refused options and the
// operand count are the frame's.
class Programa {
 public:
  virtual ~Programa() = default;
  // Option `id` of the table with its value ("" for an option that takes
  // none). kSeguir, or the status to end with, having told why through `s`.
  virtual int Opcao(int id, const std::string& valor, Sessao& s) = 0;
  // After the last option, before the operands are counted: for rules about
  // options together. kSeguir, or the status to end with.
  virtual int FimDasOpcoes(Sessao&) { return kSeguir; }
  // The run, with as many operands as the table allows. Its status.
  virtual int Executar(const std::vector<std::string>& operandos, Sessao& s) = 0;
};

// One run of a program: what a program uses to read, write and tell.
class Sessao {
 public:
  Sessao(const Descricao& descricao, Ambiente& ambiente) : d_(descricao), a_(ambiente) {}

  std::string_view Nome() const { return d_.nome; }
  Codificacao Cod() const { return a_.Cod(); }
  Ambiente& ambiente() { return a_; }

  // Text the user typed, shown back between quotes: "'x.txt'" (TextoDigitado).
  std::string Citado(std::string_view texto) const;

  // UTF-8 text on standard error, in the terminal's encoding; nothing when empty.
  void Dizer(std::string_view utf8);
  // "PROGRAMA: MENSAGEM", the line pointing to --help, on standard error.
  // Returns kEstadoUso.
  int ErroDeUso(std::string_view mensagem);
  // "PROGRAMA: MENSAGEM" and a line end on standard error. Returns `estado`.
  int Falhar(int estado, std::string_view mensagem);

  // The whole of file `caminho` ("-" is standard input) into *bytes
  // (LerFicheiro). kEstadoOk, or kEstadoUso having told which file could not
  // be read and why (FalhaDeFicheiro).
  int Ler(const std::string& caminho, std::string* bytes);
  // `bytes`, in their final encoding, as the whole of `destino`: "-" is
  // standard output; any other file is written by EscreverFicheiroSeguro,
  // replaced only once written whole. kEstadoOk, or kEstadoUso having told
  // in one line which file could not be written, at which step and why
  // (FalhaDeFicheiro of the Escrita); that line is lost, and the status
  // stands, when standard error cannot be written either.
  int Escrever(const std::string& destino, std::string_view bytes);
  // The end of a run: r.mensagens on standard error, then r.saida (when
  // there is one) to `destino`. r.estado, or kEstadoUso when the output
  // cannot be written.
  int Terminar(const Resultado& r, const std::string& destino = "-");

 private:
  const Descricao& d_;
  Ambiente& a_;
};

// --help's text for `d`, UTF-8: the usage line, the text, each heading with
// its options (-h and -V closing the last one) and the closing text.
std::string TextoAjuda(const Descricao& d);

// Runs program `p`, described by `d`, on `argumentos` (argument 0 left out)
// in `ambiente`: options in order through p.Opcao, -h/--help and
// -V/--version answered, refused options and a wrong operand count told as
// usage errors, then p.Executar. The status to end with.
int CorrerPrograma(const Descricao& d, Programa& p, std::span<const std::string> argumentos, Ambiente& ambiente);

// A program as a function, for Processo.
using FuncaoPrograma = int (*)(std::span<const std::string> argumentos, Ambiente& ambiente);

// The process around a program: the locale from the environment (numbers
// always in the C form), SIGPIPE and SIGXFSZ ignored so that a closed pipe or
// a file-size limit is a failed write to report, the standard handles kept
// from being reused when they were closed, then `programa` on argv[1..] in
// the process's Ambiente. Its status.
int Processo(int argc, char** argv, FuncaoPrograma programa);

}  // namespace horarios::ferramentas
