// The messages every program writes alike: refused options and files that
// cannot be read or written (the frame writes them: sessao_test.cpp).
#include "ferramentas/comum/mensagens.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "ferramentas/comum/ficheiros.h"

namespace horarios::ferramentas {
namespace {

// Tests the wording of the messages that users read, comparing whole strings so that a changed
// comma or quote shows. A refused option goes the full way: a command line is scanned by
// getopt_long against a small table, and the first refusal is turned into text while getopt's
// global state still describes it. The file messages need no scan: they are built from a name, an
// errno value and either a kind of access or the step of a write that failed. Text that came from
// outside must appear with its control bytes escaped.
enum { kHorario = 1000, kTexto, kFim, kFuso };
// The ids start at 1000, above any character code, so they cannot be mistaken for a short option
// or for the ':' and '?' that getopt_long returns. --saida and --help give the letters of -o and
// -h instead, so both spellings arrive as one value. The names are chosen for abbreviations:
// "--hor" fits only --horario, while "--f" fits both --fim and --fuso. The row of zeros ends the
// table, as getopt_long requires.
const option kLongas[] = {
    {"horario", required_argument, nullptr, kHorario}, {"texto", no_argument, nullptr, kTexto},
    {"fim", required_argument, nullptr, kFim},         {"fuso", required_argument, nullptr, kFuso},
    {"saida", required_argument, nullptr, 'o'},        {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// The message for the first option getopt_long refuses in `args`, or "" when
// it refuses none.
std::string Recusa(std::vector<std::string> args, Codificacao cod = Codificacao::Utf8) {
  // getopt_long takes argv[0] for the program's name and starts at argv[1]; without this the first
  // argument would be skipped.
  args.insert(args.begin(), "programa");
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, so `args` must not grow or change from here
  // on. getopt_long may reorder the pointers, but not the strings.
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null is not counted in argc, which is why args.size() and not argv.size() is
  // passed below.
  argv.push_back(nullptr);
  // In glibc 0, unlike 1, also resets getopt's hidden place inside a cluster. The case "-xo" stops
  // at x with o still unread, and the next case would otherwise start from there.
  optind = 0;
  // getopt_long would otherwise print its own complaint on standard error; only the returned text
  // is wanted.
  opterr = 0;
  for (;;) {
    // The leading ':' makes a missing argument come back as ':' rather than '?', so "-o" alone can
    // be told from an unknown option. Accepted options simply go round the loop again.
    int c = getopt_long(static_cast<int>(args.size()), argv.data(), ":o:h", kLongas, nullptr);
    if (c == -1) return "";
    // Nothing may call getopt between the refusal and this line: optind and optopt still hold what
    // the refusal left.
    if (c == ':' || c == '?') return OpcaoRecusada(c, kLongas, argv.data(), cod);
  }
}

// Each case gives a command line and the message for its first refusal, "" meaning that none is
// refused. A known option is named in full when abbreviated ("--tex=sim" is told as '--texto'),
// but an unknown one is quoted as typed, value included ("--xyz=1").
TEST(Mensagens, OpcoesRecusadas) {
  struct Caso {
    std::vector<std::string> args;
    std::string mensagem;
  } casos[] = {
      {{"cat.txt"}, ""},
      {{"-o"}, "a opção '-o' precisa de um argumento"},
      {{"--saida"}, "a opção '--saida' precisa de um argumento"},  // named as typed
      {{"-ho"}, "a opção '-o' precisa de um argumento"},
      {{"cat.txt", "--horario"}, "a opção '--horario' precisa de um argumento"},
      {{"--hor"}, "a opção '--horario' precisa de um argumento"},  // an abbreviation, named in full
      {{"-x"}, "opção desconhecida '-x'"},
      {{"--texto", "-xo", "f"}, "opção desconhecida '-x'"},  // in a cluster, after a long option
      {{"--xyz=1"}, "opção desconhecida '--xyz=1'"},
      {{"--texto=sim"}, "a opção '--texto' não leva argumento"},
      {{"--tex=sim"}, "a opção '--texto' não leva argumento"},
      {{"--help=1"}, "a opção '--help' não leva argumento"},
      {{"--f", "x"}, "a opção '--f' é ambígua (--fim, --fuso)"},
      {{"--f=x"}, "a opção '--f' é ambígua (--fim, --fuso)"},
      {{"--=x"}, "opção desconhecida '--=x'"},  // no name at all, not every name
      {{"--="}, "opção desconhecida '--='"},
      {{"--\x1B[2J"}, "opção desconhecida '--\\x1B[2J'"},  // shown, never raw
      {{"--n\xE3o"}, "opção desconhecida '--n\\xE3o'"},
  };
  // The last argument labels a failure, so each case needs at least one: back() on an empty vector
  // is undefined.
  for (const Caso& c : casos) EXPECT_EQ(Recusa(c.args), c.mensagem) << c.args.back();
  // Typed in a Latin-1 locale, its bytes are Latin-1.
  EXPECT_EQ(Recusa({"--n\xE3o"}, Codificacao::Latin1), "opção desconhecida '--n\xC3\xA3o'");
}

// The four lengths take the different ways of joining: nothing, a lone name without separator, " e
// " alone, and commas up to the last pair, which " e " joins.
TEST(Mensagens, Enumeracao) {
  EXPECT_EQ(Enumeracao({}), "");
  EXPECT_EQ(Enumeracao({"A"}), "A");
  EXPECT_EQ(Enumeracao({"A", "B"}), "A e B");
  EXPECT_EQ(Enumeracao({"A", "B", "C"}), "A, B e C");
}

// The message is a complete line, with the program's name in front and the newline at the end. The
// name "-" is never quoted: it becomes the standard input or the standard output, according to the
// access asked for.
TEST(Mensagens, FalhasDeFicheiro) {
  // The escape byte in the name must come out as the four visible characters \x1B, or a file name
  // could send commands to the terminal.
  EXPECT_EQ(FalhaDeFicheiro("horarios-x", "a\x1B.txt", Acesso::Ler, ENOENT, Codificacao::Utf8),
            "horarios-x: não foi possível ler 'a\\x1B.txt': " + Razao(ENOENT) + "\n");
  EXPECT_EQ(FalhaDeFicheiro("horarios-x", "-", Acesso::Ler, EIO, Codificacao::Utf8),
            "horarios-x: não foi possível ler a entrada padrão: " + Razao(EIO) + "\n");
  EXPECT_EQ(FalhaDeFicheiro("horarios-x", "out.ics", Acesso::Escrever, ENOSPC, Codificacao::Utf8),
            "horarios-x: não foi possível escrever 'out.ics': " + Razao(ENOSPC) + "\n");
  EXPECT_EQ(FalhaDeFicheiro("horarios-x", "-", Acesso::Escrever, ENOSPC, Codificacao::Utf8),
            "horarios-x: não foi possível escrever na saída padrão: " + Razao(ENOSPC) + "\n");
}

// The expected reasons are written out here, since the other tests build theirs with Razao and
// would not notice a change of wording.
TEST(Mensagens, RazoesEmPortugues) {
  struct Caso {
    int erro;
    const char* razao;
  } casos[] = {
      {ENOENT, "ficheiro ou pasta inexistente"},
      {EACCES, "permissão negada"},
      {EPERM, "operação não permitida"},
      {EISDIR, "é uma pasta"},
      {ENOTDIR, "uma parte do caminho não é uma pasta"},
      {ENOSPC, "não há espaço livre no dispositivo"},
      {EDQUOT, "a quota de disco esgotou-se"},
      {EROFS, "o sistema de ficheiros só permite leitura"},
      {EPIPE, "o outro lado do pipe foi fechado"},
      {EEXIST, "já existe"},
      {ELOOP, "demasiadas ligações simbólicas seguidas (ou um ciclo)"},
      {EBADF, "descritor de ficheiro fechado ou inválido"},
      {EFBIG, "ficheiro demasiado grande"},
      {EIO, "erro de entrada/saída"},
      {ENAMETOOLONG, "nome demasiado comprido"},
      {EXDEV, "os dois nomes estão em sistemas de ficheiros diferentes"},
      {EMFILE, "demasiados ficheiros abertos pelo programa"},
      {ENFILE, "demasiados ficheiros abertos no sistema"},
      {ENOMEM, "memória insuficiente"},
      {EBUSY, "dispositivo ou recurso ocupado"},
  };
  // The errno value is printed on a mismatch, as the texts alone do not tell which row failed.
  for (const Caso& c : casos) EXPECT_EQ(Razao(c.erro), c.razao) << c.erro;
  // The rest in the C library's words.
  EXPECT_EQ(Razao(ETXTBSY), std::strerror(ETXTBSY));
}

// Each step of a write, as its failure reads.
TEST(Mensagens, FalhasDeEscrita) {
  // Two names can appear in one message: the destination asked for and the file the step failed
  // on. The second is shown only where it adds something: a link failing as 'o.html' itself is not
  // named again, while 'x/l', met on the way there, is. A refused link gives its own explanation
  // in place of the EACCES text, and a failure to synchronise the folder says that the file was
  // written, since by then the rename is done.
  struct Caso {
    // The destination as the user gave it.
    const char* nome;
    int erro;
    Passo passo;
    // The file or folder the failing step was working on, often the temporary or the destination's
    // folder.
    const char* ficheiro;
    // Without the program's name and the newline, which the loop adds to every case.
    const char* mensagem;
  } casos[] = {
      {"/dev/full", ENOSPC, Passo::Alvo, "/dev/full",
       "não foi possível escrever '/dev/full': não há espaço livre no dispositivo"},
      {"-", EPIPE, Passo::Alvo, "-", "não foi possível escrever na saída padrão: o outro lado do pipe foi fechado"},
      {"nada/o.html", ENOENT, Passo::AbrirPasta, "nada",
       "não foi possível escrever 'nada/o.html' (ao abrir a pasta 'nada'): ficheiro ou pasta inexistente"},
      {"p/o.html", EACCES, Passo::Examinar, "p/o.html",
       "não foi possível escrever 'p/o.html' (ao examinar o destino): permissão negada"},
      {"o.html", ELOOP, Passo::SeguirLigacao, "o.html",
       "não foi possível escrever 'o.html' (ao seguir a ligação simbólica): "
       "demasiadas ligações simbólicas seguidas (ou um ciclo)"},
      {"o.html", EIO, Passo::SeguirLigacao, "x/l",
       "não foi possível escrever 'o.html' (ao seguir a ligação simbólica 'x/l'): erro de entrada/saída"},
      {"/tmp/o.html", EACCES, Passo::LigacaoRecusada, "/tmp/o.html",
       "não foi possível escrever '/tmp/o.html': é uma ligação simbólica de outro utilizador numa pasta "
       "partilhada (sticky e com escrita para todos, como /tmp) e, por segurança, não é seguida"},
      {"o.html", EACCES, Passo::LigacaoRecusada, "/tmp/l",
       "não foi possível escrever 'o.html': a ligação simbólica '/tmp/l' é de outro utilizador numa pasta "
       "partilhada (sticky e com escrita para todos, como /tmp) e, por segurança, não é seguida"},
      {"p/o.html", EACCES, Passo::CriarTemporario, "p/.o.html.XXXXXX",
       "não foi possível escrever 'p/o.html' (ao criar o ficheiro temporário 'p/.o.html.XXXXXX'): "
       "permissão negada"},
      {"o.html", EPERM, Passo::Permissoes, ".o.html.XXXXXX",
       "não foi possível escrever 'o.html' (ao dar ao ficheiro temporário '.o.html.XXXXXX' as permissões do "
       "antigo): operação não permitida"},
      {"o.html", ENOSPC, Passo::EscreverTemporario, ".o.html.XXXXXX",
       "não foi possível escrever 'o.html' (ao escrever o ficheiro temporário '.o.html.XXXXXX'): "
       "não há espaço livre no dispositivo"},
      {"o.html", EIO, Passo::SincronizarTemporario, ".o.html.XXXXXX",
       "não foi possível escrever 'o.html' (ao sincronizar com o disco o ficheiro temporário "
       "'.o.html.XXXXXX'): erro de entrada/saída"},
      {"o.html", EDQUOT, Passo::FecharTemporario, ".o.html.XXXXXX",
       "não foi possível escrever 'o.html' (ao fechar o ficheiro temporário '.o.html.XXXXXX'): "
       "a quota de disco esgotou-se"},
      {"o.html", EBUSY, Passo::Renomear, ".o.html.XXXXXX",
       "não foi possível escrever 'o.html' (ao pôr o ficheiro temporário '.o.html.XXXXXX' no lugar do "
       "destino): dispositivo ou recurso ocupado"},
      {"o.html", EIO, Passo::SincronizarPasta, ".",
       "'o.html' foi escrito, mas não foi possível sincronizar a pasta '.' com o disco: erro de entrada/saída"},
      // Names as typed text is shown: never raw.
      {"a\x1B.html", EACCES, Passo::CriarTemporario, ".a\x1B.html.XXXXXX",
       "não foi possível escrever 'a\\x1B.html' (ao criar o ficheiro temporário '.a\\x1B.html.XXXXXX'): "
       "permissão negada"},
  };
  for (const Caso& c : casos) {
    // Filled by position, so the order must stay errno, step, file. This overload takes the whole
    // Escrita where the one tested above takes an access and an errno.
    const Escrita e{c.erro, c.passo, c.ficheiro};
    EXPECT_EQ(FalhaDeFicheiro("horarios-x", c.nome, e, Codificacao::Utf8),
              std::string("horarios-x: ").append(c.mensagem).append("\n"));
  }
}

}  // namespace
}  // namespace horarios::ferramentas
