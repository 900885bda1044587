// horarios-importar's command line, run in-process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ferramentas/importar/importar.h"

namespace horarios::ferramentas::importar {
namespace {

constexpr std::string_view kFolha = "disciplina;turma;vagas;dia;inicio;duracao\nC\xC3\xA1lculo;T1;30;2;8:00;2:00\n";

struct Corrida {
  int estado;
  std::string saida, erro;
};

// Runs Correr on a fresh in-memory environment, so no state passes from one call to the next. The
// args hold only what follows the program's name, and "-" makes it read the table given in
// entrada.
Corrida Rodar(std::vector<std::string> args, std::string_view entrada = kFolha) {
  AmbienteEmMemoria a;
  a.entrada = std::string(entrada);
  const int estado = Correr(args, a);
  return {estado, a.saida, a.erro};
}

TEST(Programa, LinhaDeComando) {
  Corrida c = Rodar({"-"});
  EXPECT_EQ(c.estado, 0) << c.erro;
  EXPECT_EQ(c.saida, Importar(kFolha, "-").saida.value());
  // The UTF-8 pair C3 A1 comes out as the single Latin-1 byte E1, and times lose their colon: 8:00
  // becomes 800 and the duration 2:00 becomes 200.
  EXPECT_EQ(c.saida, "1\nC\xE1lculo\n1\nT1\n30\n1\n2 800 200\n");
  // --cortar reaches the import: a long turma name is cut instead of refused.
  const std::string longa = "disciplina;turma;vagas;dia;inicio;duracao\nA;TURMA-LONGA;30;2;8:00;2:00\n";
  c = Rodar({"-"}, longa);
  EXPECT_EQ(c.estado, 2);
  EXPECT_EQ(c.saida, "");
  EXPECT_EQ(c.erro, Importar(longa, "-").mensagens);
  c = Rodar({"--cortar", "-"}, longa);
  EXPECT_EQ(c.estado, 0) << c.erro;
  // TURMA-LONGA keeps its first 8 characters. The line breaks on both sides of the searched text
  // make sure nothing else is left on that line.
  EXPECT_NE(c.saida.find("\nTURMA-LO\n"), std::string::npos) << c.saida;

  // The process number keeps test runs going on at the same time from writing to one another's
  // file.
  const std::string ficheiro = ::testing::TempDir() + "importar-programa-" + std::to_string(getpid()) + ".txt";
  c = Rodar({"-", "--saida=" + ficheiro});
  EXPECT_EQ(c.estado, 0) << c.erro;
  EXPECT_EQ(c.saida, "");
  std::ifstream f(ficheiro, std::ios::binary);
  std::ostringstream escrito;
  escrito << f.rdbuf();
  EXPECT_EQ(escrito.str(), "1\nC\xE1lculo\n1\nT1\n30\n1\n2 800 200\n");
  std::remove(ficheiro.c_str());
}

// Usage errors have their own state, 3, apart from the 2 of a refused table. The last case also
// shows that '--s' is taken as '--saida', since the message gives the full name.
TEST(Programa, ErrosDeUso) {
  struct {
    std::vector<std::string> args;
    const char* erro;
  } casos[] = {
      {{}, "falta a tabela (o ficheiro CSV a importar)"},
      {{"a.csv", "b.csv"}, "só se importa uma tabela de cada vez; argumento a mais: 'b.csv'"},
      {{"-o", "", "-"}, "o nome do catálogo de -o está vazio"},
      {{"-c", "-"}, "opção desconhecida '-c'"},  // --cortar has no short form
      {{"--cortar=sim", "-"}, "a opção '--cortar' não leva argumento"},
      {{"-", "--s"}, "a opção '--saida' precisa de um argumento"},
  };
  for (const auto& caso : casos) {
    Corrida c = Rodar(caso.args);
    EXPECT_EQ(c.estado, 3) << caso.erro;
    EXPECT_EQ(c.saida, "");
    EXPECT_EQ(c.erro, ErroDeUso(kPrograma, caso.erro));
  }
  Corrida c = Rodar({"--help"});
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, TextoAjuda(DescricaoImportar()));
}

}  // namespace
}  // namespace horarios::ferramentas::importar
