// horarios-filtrar's command line, run in-process: rules in the order given,
// from options and from files, and usage errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ferramentas/filtrar/filtrar.h"

namespace horarios::ferramentas {
namespace {

// Under com-vagas and bloquear sexta, A ends with no turma: A2 goes because it has 0 places and A1
// because its one lesson is on day 6. B1, with 5 places and a lesson on day 3, passes both.
const std::string kCatalogo = "2\nA\n2\nA1\n5\n1\n6 800 100\nA2\n0\n1\n2 800 100\nB\n1\nB1\n5\n1\n3 800 100\n";

struct Corrida {
  int estado;
  std::string saida, erro;
};

// The "-" argument reads `entrada`, so a run needs no catalogue on disk.
Corrida Rodar(std::vector<std::string> args, std::string entrada = kCatalogo) {
  AmbienteEmMemoria a;
  a.entrada = std::move(entrada);
  const int estado = CorrerFiltrar(args, a);
  return {estado, a.saida, a.erro};
}

// Calls the filter directly, past the command line, to give the expected result. The catalogue is
// named "-" so that messages match those of a run given "-".
Resultado Filtrado(std::vector<TextoRegra> regras, bool forcar = false) {
  PedidoFiltrar p;
  p.regras = std::move(regras);
  p.forcar = forcar;
  p.nomeCatalogo = "-";
  return Filtrar(kCatalogo, p);
}

TEST(Programa, RegrasPelaOrdem) {
  const std::string ficheiro = ::testing::TempDir() + "filtrar-regras-" + std::to_string(getpid()) + ".txt";
  std::ofstream(ficheiro) << "# sem aulas à sexta\nbloquear sexta\n";
  Corrida c = Rodar({"--com-vagas", "--regras", ficheiro, "-", "--retirar", "B"});
  const Resultado r = Filtrado({{TipoRegra::ComVagas, "", ""},
                                {TipoRegra::Bloquear, "sexta", ficheiro + ":2"},
                                {TipoRegra::Retirar, "B", ""}});
  std::remove(ficheiro.c_str());
  EXPECT_EQ(c.estado, r.estado);
  EXPECT_EQ(c.saida, r.saida.value_or(""));
  EXPECT_EQ(c.erro, r.mensagens);
  EXPECT_EQ(r.estado, 1);  // A loses both turmas
  EXPECT_EQ(c.saida, "");
  // --forcar writes it anyway.
  c = Rodar({"--com-vagas", "--bloquear=sexta", "--forcar", "-"});
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, Filtrado({{TipoRegra::ComVagas, "", ""}, {TipoRegra::Bloquear, "sexta", ""}}, true).saida.value());
  // No rule: the catalogue as read.
  c = Rodar({"-"});
  EXPECT_EQ(c.estado, 0);
  // Equality with the input holds because kCatalogo is already in the form the writer gives: plain
  // decimals, LF ends, no extra blanks.
  EXPECT_EQ(c.saida, kCatalogo);
  EXPECT_EQ(c.erro, "");
}

TEST(Programa, ErrosDeUso) {
  struct {
    std::vector<std::string> args;
    const char* erro;
  } casos[] = {
      {{}, "falta o catálogo"},
      {{"a", "b"}, "só se lê um catálogo; argumento a mais: 'b'"},
      {{"--regras", "-", "-"}, "o catálogo e as regras não podem vir ambos da entrada padrão"},
      {{"--f", "x", "-"}, "a opção '--f' é ambígua (--fixar, --forcar)"},
      {{"--re", "x", "-"}, "a opção '--re' é ambígua (--retirar, --regras)"},
      {{"--com-vagas=1", "-"}, "a opção '--com-vagas' não leva argumento"},
      {{"-", "--bloquear"}, "a opção '--bloquear' precisa de um argumento"},
  };
  for (const auto& caso : casos) {
    Corrida c = Rodar(caso.args);
    EXPECT_EQ(c.estado, 3) << caso.erro;
    EXPECT_EQ(c.saida, "");
    // ErroDeUso builds the whole expected text, so the table holds just the part that differs.
    EXPECT_EQ(c.erro, ErroDeUso(kProgramaFiltrar, caso.erro));
  }
  // A rules file that cannot be read stops there, before later options.
  Corrida c = Rodar({"--regras", "/nao/existe", "--xyz", "-"});
  EXPECT_EQ(c.estado, 3);
  // Just the start is compared, since the reason after the colon comes from the system. Status 3
  // alone would not tell this from an error about --xyz.
  EXPECT_EQ(c.erro.rfind("horarios-filtrar: não foi possível ler '/nao/existe': ", 0), 0u) << c.erro;
  c = Rodar({"-h"});
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, TextoAjuda(DescricaoFiltrar()));
}

}  // namespace
}  // namespace horarios::ferramentas
