// The frame: --help written from the table, options handed over in order,
// --help and --version, refused options, the operand count, and the streams.
#include "ferramentas/comum/programa.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "ferramentas/comum/ficheiros.h"

namespace horarios::ferramentas {
namespace {

// Runs whole command lines through the frame that the programs share, with streams kept in memory,
// and checks the status and the exact text on each stream. One example description supplies the
// options, the help text and the operand limits. Small programs plugged into it record what they
// are handed or copy input to output. The order under test is: options one by one, then the rules
// about options together, then the operand count, then the run itself, and a refusal at one stage
// keeps the later ones from happening. The ids below appear as numbers in the recorded options, so
// their order matters to the expected values.
enum { kSaida, kTexto, kPrimeiros, kRegra };

// A table with one case of each kind: with and without a short letter ('\0' for none), with and
// without an argument, and descriptions of one and two lines. The last number of a row is the
// index of its heading in .secoes, so 0 puts --regra under "Regras:". --help and --version are not
// listed, yet the frame accepts them and adds them to the help. Exactly one operand is allowed.
Descricao Exemplo() {
  return Descricao{
      .nome = "horarios-x",
      .sinopse = "[opções] CATALOGO",
      .texto = "Faz x.\n",
      .secoes = {"Regras:", "Opções:"},
      .opcoes =
          {
              {kRegra, '\0', "regra", "'DIA HH:MM-HH:MM'", "uma regra\nem duas linhas", 0},
              {kSaida, 'o', "saida", "FICHEIRO", "escreve em FICHEIRO", 1},
              {kTexto, '\0', "texto", "", "texto simples", 1},
              {kPrimeiros, '\0', "primeiros", "N", "os N primeiros\n(por omissão 10)", 1},
          },
      .fim = "Estado de saída: 0.\n",
      .operandos = {.minimo = 1, .maximo = 1, .falta = "falta o catálogo", .aMais = "só se lê um catálogo"},
      .disposicao = {.coluna = 20},
  };
}

TEST(Ajuda, DaTabelaComCadaDisposicao) {
  Descricao d = Exemplo();
  // Descriptions start at column 20. "      --primeiros N" is 19 characters long, so one space
  // brings it there and the text stays on the line. "  -o, --saida FICHEIRO" is 22, too long, so
  // its description moves to the next line.
  EXPECT_EQ(TextoAjuda(d),
            "Uso: horarios-x [opções] CATALOGO\n"
            "Faz x.\n"
            "\n"
            "Regras:\n"
            "      --regra 'DIA HH:MM-HH:MM'\n"
            "                    uma regra\n"
            "                    em duas linhas\n"
            "\n"
            "Opções:\n"
            "  -o, --saida FICHEIRO\n"
            "                    escreve em FICHEIRO\n"
            "      --texto       texto simples\n"
            "      --primeiros N os N primeiros\n"
            "                    (por omissão 10)\n"
            "  -h, --help        mostra esta ajuda e termina\n"
            "  -V, --version     mostra a versão e termina\n"
            "\n"
            "Estado de saída: 0.\n");
  // "=VALOR", long names at the margin, a long name kept on its line.
  d.disposicao = {.coluna = 24, .comIgual = true, .recuarLongas = false, .largasNaLinha = true};
  // Now the column is 24, and "  -o, --saida=FICHEIRO" with its 22 characters fits. The --regra
  // entry has 27, past the column, but .largasNaLinha keeps the description beside it after two
  // spaces; its second line still starts at column 24.
  EXPECT_EQ(TextoAjuda(d),
            "Uso: horarios-x [opções] CATALOGO\n"
            "Faz x.\n"
            "\n"
            "Regras:\n"
            "  --regra='DIA HH:MM-HH:MM'  uma regra\n"
            "                        em duas linhas\n"
            "\n"
            "Opções:\n"
            "  -o, --saida=FICHEIRO  escreve em FICHEIRO\n"
            "  --texto               texto simples\n"
            "  --primeiros=N         os N primeiros\n"
            "                        (por omissão 10)\n"
            "  -h, --help            mostra esta ajuda e termina\n"
            "  -V, --version         mostra a versão e termina\n"
            "\n"
            "Estado de saída: 0.\n");
}

// A program that notes what the frame hands it.
class Anotador final : public Programa {
 public:
  // One "id=value" for each option handed over, in order; an option without argument leaves the
  // value empty, as in "1=" for --texto.
  std::vector<std::string> vistas;
  // Filled only by Executar, so if it is empty after operands were given, the run itself was never
  // reached.
  std::vector<std::string> operandos;
  // The default -1 matches no id, so nothing is refused.
  int recusar = -1;        // an option id to refuse with a usage error
  bool fimRecusa = false;  // FimDasOpcoes refuses
  // The option is noted before it may be refused, so a refused one is in `vistas` too. kSeguir
  // lets the scan go on; the status from ErroDeUso ends the run.
  int Opcao(int id, const std::string& valor, Sessao& s) override {
    vistas.push_back(std::to_string(id) + "=" + valor);
    if (id == recusar) return s.ErroDeUso("recusada " + s.Citado(valor));
    return kSeguir;
  }
  int FimDasOpcoes(Sessao& s) override { return fimRecusa ? s.ErroDeUso("juntas não") : kSeguir; }
  // Status 1 differs from the 0 of --help and the 3 of an error, so a test can tell from the
  // status alone that the program's own result came through.
  int Executar(const std::vector<std::string>& ops, Sessao& s) override {
    operandos = ops;
    return s.Terminar({.estado = 1, .saida = "feito\n", .mensagens = "aviso: á\n"});
  }
};

struct Corrida {
  int estado;
  std::string saida, erro;
};

// The streams are taken by value: the run writes into this copy, and the caller sees the output
// only in the returned Corrida.
Corrida Correr(Anotador& p, std::vector<std::string> args, AmbienteEmMemoria a = {}) {
  const Descricao d = Exemplo();
  const int estado = CorrerPrograma(d, p, args, a);
  return {estado, a.saida, a.erro};
}

// A usage error as it reaches standard error: the message, then a second line pointing to --help.
std::string Uso(std::string_view mensagem) {
  return std::string("horarios-x: ") + std::string(mensagem) + "\nExperimente 'horarios-x --help' para mais informação.\n";
}

TEST(CorrerPrograma, OpcoesPorOrdemEOperandos) {
  Anotador p;
  // Mixes the ways of giving a value: apart ("-o x"), attached ("-ox2"), after '=' on an
  // abbreviated name ("--prim=3"). The operand stands between options, which must not end the
  // scan. --saida comes twice and is handed over both times; choosing between the values is left
  // to the program.
  Corrida c = Correr(p, {"--texto", "c.txt", "-o", "x", "--prim=3", "--regra", "seg", "-ox2"});
  EXPECT_EQ(c.estado, 1);
  EXPECT_EQ(c.saida, "feito\n");
  EXPECT_EQ(c.erro, "aviso: á\n");
  EXPECT_EQ(p.vistas, (std::vector<std::string>{"1=", "0=x", "2=3", "3=seg", "0=x2"}));
  EXPECT_EQ(p.operandos, std::vector<std::string>{"c.txt"});
  // After "--" everything is an operand, a dash too; the scan starts afresh each run.
  Anotador q;
  c = Correr(q, {"--", "-o"});
  EXPECT_EQ(c.estado, 1);
  EXPECT_TRUE(q.vistas.empty());
  EXPECT_EQ(q.operandos, std::vector<std::string>{"-o"});
}

TEST(CorrerPrograma, AjudaEVersaoPorOrdem) {
  Anotador p;
  // The unknown --xyz after --help must go unnoticed, while --texto before it has already been
  // handed over.
  Corrida c = Correr(p, {"--texto", "--help", "--xyz"});
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, TextoAjuda(Exemplo()));
  EXPECT_EQ(c.erro, "");
  EXPECT_EQ(p.vistas, std::vector<std::string>{"1="});
  EXPECT_TRUE(p.operandos.empty());
  for (const char* v : {"-V", "--version", "--vers"}) {
    Anotador q;
    // Three operands are more than the one allowed, but --version ends the run before they are
    // counted.
    c = Correr(q, {v, "a", "b", "c"});
    EXPECT_EQ(c.estado, 0);
    EXPECT_EQ(c.saida, "horarios-x (horarios) " HORARIOS_VERSAO "\n");
  }
  // An error before --help is told; --help is never reached.
  Anotador q;
  c = Correr(q, {"--xyz", "-h"});
  EXPECT_EQ(c.estado, 3);
  EXPECT_EQ(c.saida, "");
  EXPECT_EQ(c.erro, Uso("opção desconhecida '--xyz'"));
  // In a Latin-1 locale --help comes out in Latin-1.
  AmbienteEmMemoria latin1;
  latin1.cod = Codificacao::Latin1;
  c = Correr(q, {"-h"}, latin1);
  EXPECT_EQ(c.saida, ParaTerminal(TextoAjuda(Exemplo()), Codificacao::Latin1));
  // The literal is in two pieces because a hex escape takes every hex digit that follows: "\xF5es"
  // would read the 'e' as part of the number.
  EXPECT_NE(c.saida.find("Op\xE7\xF5" "es:"), std::string::npos);
}

// Each of these ends with status 3, an empty standard output and the two lines of a usage error.
// Among surplus operands the first one over the limit is named: of "a", "b" and "c", with one
// allowed, that is 'b'.
TEST(CorrerPrograma, ErrosDeUso) {
  struct {
    std::vector<std::string> args;
    std::string erro;
  } casos[] = {
      {{}, "falta o catálogo"},
      {{"a", "b", "c"}, "só se lê um catálogo; argumento a mais: 'b'"},
      {{"a", "\x1B[2J"}, "só se lê um catálogo; argumento a mais: '\\x1B[2J'"},
      {{"-x", "a"}, "opção desconhecida '-x'"},
      {{"--=x", "a"}, "opção desconhecida '--=x'"},
      {{"--=", "a"}, "opção desconhecida '--='"},
      {{"a", "-o"}, "a opção '-o' precisa de um argumento"},
      {{"a", "--prim"}, "a opção '--primeiros' precisa de um argumento"},
      {{"--texto=1", "a"}, "a opção '--texto' não leva argumento"},
      {{"--help=1"}, "a opção '--help' não leva argumento"},
  };
  for (const auto& caso : casos) {
    Anotador p;
    Corrida c = Correr(p, caso.args);
    EXPECT_EQ(c.estado, 3) << caso.erro;
    EXPECT_EQ(c.saida, "") << caso.erro;
    EXPECT_EQ(c.erro, Uso(caso.erro));
  }
}

TEST(CorrerPrograma, OProgramaPodeRecusar) {
  // An option refused by the program ends the run there, before later ones.
  Anotador p;
  p.recusar = kSaida;
  // Only the program's refusal may be told: the scan stops at -o and never reaches the unknown
  // --xyz.
  Corrida c = Correr(p, {"-o", "mau", "--xyz", "a"});
  EXPECT_EQ(c.estado, 3);
  EXPECT_EQ(c.erro, Uso("recusada 'mau'"));
  // Rules about options together come before the operand count.
  Anotador q;
  q.fimRecusa = true;
  // The operand is missing as well, so the message shows which rule is checked first.
  c = Correr(q, {"--texto"});
  EXPECT_EQ(c.erro, Uso("juntas não"));
  EXPECT_TRUE(q.operandos.empty());
}

TEST(CorrerPrograma, SaidaQueFalha) {
  // --help, --version and a run's output on a standard output that fails:
  // status 3 and one line, whatever the run's own status.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-V"}, {"c.txt"}}) {
    Anotador p;
    AmbienteEmMemoria a;
    // Makes writing to the in-memory standard output fail with this errno, with no real pipe
    // needed.
    a.falhaSaida = EPIPE;
    Corrida c = Correr(p, args, a);
    EXPECT_EQ(c.estado, 3) << args[0];
    const std::string falha = "horarios-x: não foi possível escrever na saída padrão: " + Razao(EPIPE) + "\n";
    // The run with an operand has a warning of its own, which must still come out, ahead of the
    // line about the failure. Its status 1 gives way to 3.
    EXPECT_EQ(c.erro, args[0] == "c.txt" ? "aviso: á\n" + falha : falha) << args[0];
  }
}

// A program that reads its operand and writes it to -o.
class Copia final : public Programa {
 public:
  // "-" stands for the standard output, used when no option is given.
  std::string destino = "-";
  // The id is ignored, so the value of whichever option comes last becomes the destination; the
  // tests pass only -o.
  int Opcao(int, const std::string& valor, Sessao&) override {
    destino = valor;
    return kSeguir;
  }
  int Executar(const std::vector<std::string>& ops, Sessao& s) override {
    std::string bytes;
    // Ler has already told the failure when it returns, so its status is handed on without another
    // message and nothing is written.
    if (int e = s.Ler(ops[0], &bytes); e != kEstadoOk) return e;
    return s.Terminar({.estado = 0, .saida = bytes, .mensagens = ""}, destino);
  }
};

// Each run has its own streams and program, so no text or destination carries over from one to the
// next.
TEST(Sessao, LerEEscrever) {
  const Descricao d = Exemplo();
  AmbienteEmMemoria a;
  a.entrada = "da entrada";
  Copia p;
  EXPECT_EQ(CorrerPrograma(d, p, std::vector<std::string>{"-"}, a), 0);
  EXPECT_EQ(a.saida, "da entrada");

  AmbienteEmMemoria b;
  // The input fails while being read, and the message names the standard input instead of quoting
  // "-".
  b.falhaEntrada = EIO;
  Copia q;
  EXPECT_EQ(CorrerPrograma(d, q, std::vector<std::string>{"-"}, b), 3);
  EXPECT_EQ(b.erro, "horarios-x: não foi possível ler a entrada padrão: " + Razao(EIO) + "\n");

  AmbienteEmMemoria c;
  Copia r;
  EXPECT_EQ(CorrerPrograma(d, r, std::vector<std::string>{"/nao/existe\x1B"}, c), 3);
  EXPECT_EQ(c.erro, "horarios-x: não foi possível ler '/nao/existe\\x1B': " + Razao(ENOENT) + "\n");

  // A named output is written by the safe file layer.
  AmbienteEmMemoria e;
  e.entrada = "x";
  Copia t;
  // /dev/full can be opened but refuses every write with ENOSPC. It is written directly, not
  // through a temporary, so the message names no step.
  EXPECT_EQ(CorrerPrograma(d, t, std::vector<std::string>{"-o", "/dev/full", "-"}, e), 3);
  EXPECT_EQ(e.erro, "horarios-x: não foi possível escrever '/dev/full': " + Razao(ENOSPC) + "\n");
}

// Messages are composed in UTF-8 and converted on their way out: the á, two bytes in the source,
// arrives as the single Latin-1 byte E1.
TEST(Sessao, MensagensNaCodificacaoDoTerminal) {
  const Descricao d = Exemplo();
  AmbienteEmMemoria a;
  a.cod = Codificacao::Latin1;
  Anotador p;
  EXPECT_EQ(CorrerPrograma(d, p, std::vector<std::string>{"a"}, a), 1);
  EXPECT_EQ(a.erro, "aviso: \xE1\n");
  EXPECT_EQ(a.saida, "feito\n");
}

}  // namespace
}  // namespace horarios::ferramentas
