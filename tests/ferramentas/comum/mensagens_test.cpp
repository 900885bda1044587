// The messages every program's main writes alike: refused options and files
// that cannot be read or written.
#include "ferramentas/comum/mensagens.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"

namespace horarios::ferramentas {
namespace {

enum { kHorario = 1000, kTexto, kFim, kFuso };
const option kLongas[] = {
    {"horario", required_argument, nullptr, kHorario}, {"texto", no_argument, nullptr, kTexto},
    {"fim", required_argument, nullptr, kFim},         {"fuso", required_argument, nullptr, kFuso},
    {"saida", required_argument, nullptr, 'o'},        {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// The message for the first option getopt_long refuses in `args`, or "" when
// it refuses none.
std::string Recusa(std::vector<std::string> args, Codificacao cod = Codificacao::Utf8) {
  args.insert(args.begin(), "programa");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  optind = 0;
  opterr = 0;
  for (;;) {
    int c = getopt_long(static_cast<int>(args.size()), argv.data(), ":o:h", kLongas, nullptr);
    if (c == -1) return "";
    if (c == ':' || c == '?') return OpcaoRecusada(c, kLongas, argv.data(), cod);
  }
}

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
  for (const Caso& c : casos) EXPECT_EQ(Recusa(c.args), c.mensagem) << c.args.back();
  // Typed in a Latin-1 locale, its bytes are Latin-1.
  EXPECT_EQ(Recusa({"--n\xE3o"}, Codificacao::Latin1), "opção desconhecida '--n\xC3\xA3o'");
}

TEST(Mensagens, Enumeracao) {
  EXPECT_EQ(Enumeracao({}), "");
  EXPECT_EQ(Enumeracao({"A"}), "A");
  EXPECT_EQ(Enumeracao({"A", "B"}), "A e B");
  EXPECT_EQ(Enumeracao({"A", "B", "C"}), "A, B e C");
}

TEST(Mensagens, FalhasDeFicheiro) {
  EXPECT_EQ(FalhaDeFicheiro("horarios-x", "a\x1B.txt", Acesso::Ler, ENOENT, Codificacao::Utf8),
            "horarios-x: não foi possível ler 'a\\x1B.txt': " + Razao(ENOENT) + "\n");
  EXPECT_EQ(FalhaDeFicheiro("horarios-x", "-", Acesso::Ler, EIO, Codificacao::Utf8),
            "horarios-x: não foi possível ler a entrada padrão: " + Razao(EIO) + "\n");
  EXPECT_EQ(FalhaDeFicheiro("horarios-x", "out.ics", Acesso::Escrever, ENOSPC, Codificacao::Utf8),
            "horarios-x: não foi possível escrever 'out.ics': " + Razao(ENOSPC) + "\n");
  EXPECT_EQ(FalhaDeFicheiro("horarios-x", "-", Acesso::Escrever, ENOSPC, Codificacao::Utf8),
            "horarios-x: não foi possível escrever na saída padrão: " + Razao(ENOSPC) + "\n");
}

TEST(Mensagens, EscreverResultado) {
  EXPECT_EQ(EscreverResultado("horarios-x", "/dev/null", "x", Codificacao::Utf8), kEstadoOk);
  EXPECT_EQ(EscreverResultado("horarios-x", "/dev/full", "x", Codificacao::Utf8), kEstadoUso);
  EXPECT_EQ(EscreverResultado("horarios-x", "/nao/existe/x", "x", Codificacao::Utf8), kEstadoUso);
}

}  // namespace
}  // namespace horarios::ferramentas
