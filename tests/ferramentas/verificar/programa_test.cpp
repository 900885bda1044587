// horarios-verificar's command line, run in-process: the findings, the
// converter's copy and listing, and usage errors.
#include "ferramentas/verificar/programa.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ferramentas/comum/estado.h"
#include "ferramentas/verificar/converter.h"
#include "ferramentas/verificar/verificar.h"

namespace horarios::ferramentas::verificar {
namespace {

struct Corrida {
  int estado;
  std::string saida, erro;
};

Corrida Rodar(std::vector<std::string> args, std::string entrada, Codificacao cod = Codificacao::Utf8) {
  AmbienteEmMemoria a;
  a.entrada = std::move(entrada);
  a.cod = cod;
  const int estado = Correr(args, a);
  return {estado, a.saida, a.erro};
}

TEST(Programa, Achados) {
  // Nothing, a warning, an error: the checker's own text and status.
  for (const char* cat : {"1\nA\n1\nT\n5\n1\n2 800 100\n", "1\nA\n1\nT\n0\n1\n2 800 100\n", "1\nA\n1\nT\n5\n1\n2 8:00 100\n"}) {
    const Verificacao v = VerificarBytes("-", cat);
    Corrida c = Rodar({"-"}, cat);
    EXPECT_EQ(c.estado, v.estado) << cat;
    EXPECT_EQ(c.saida, v.texto) << cat;
    EXPECT_EQ(c.erro, "") << cat;
  }
  // In a Latin-1 locale the text is Latin-1.
  Corrida c = Rodar({"-"}, "1\nA\n1\nT\n5\n1\n2 800 100\n", Codificacao::Latin1);
  EXPECT_EQ(c.saida, ParaTerminal(VerificarBytes("-", "1\nA\n1\nT\n5\n1\n2 800 100\n").texto, Codificacao::Latin1));
}

// --json: the same check as one object, with the same status; past ASCII
// escaped outside a UTF-8 locale.
TEST(Programa, Json) {
  for (const char* cat : {"1\nC\xC3\xA1lculo\n1\nT\n0\n1\n2 800 100\n", "1\nA\n1\nT\n5\n1\n2 8:00 100\n"}) {
    const Verificacao v = VerificarBytes("-", cat);
    Corrida c = Rodar({"--json", "-"}, cat);
    EXPECT_EQ(c.estado, v.estado) << cat;
    EXPECT_EQ(c.saida, JsonDaVerificacao(v, false)) << cat;
    c = Rodar({"-j", "-"}, cat, Codificacao::Latin1);
    EXPECT_EQ(c.saida, JsonDaVerificacao(v, true)) << cat;
    EXPECT_TRUE(std::all_of(c.saida.begin(), c.saida.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
        << c.saida;
  }
}

TEST(Programa, Converter) {
  const std::string utf8 = "1\nC\xC3\xA1lculo\n1\nT1\n5\n0\n";
  const Conversao conversao = ConverterParaLatin1(utf8);
  // On standard output, with the listing beside it on standard error.
  Corrida c = Rodar({"-c", "-", "-"}, utf8);
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, conversao.bytes);
  EXPECT_EQ(c.erro, TextoDaConversao("-", "-", conversao));
  // In a file, the listing on standard output.
  const std::string ficheiro = ::testing::TempDir() + "verificar-programa-" + std::to_string(getpid()) + ".txt";
  c = Rodar({"-", "--converter=" + ficheiro}, utf8);
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, TextoDaConversao("-", ficheiro, conversao));
  EXPECT_EQ(c.erro, "");
  std::ifstream f(ficheiro, std::ios::binary);
  std::ostringstream escrito;
  escrito << f.rdbuf();
  EXPECT_EQ(escrito.str(), conversao.bytes);
  std::remove(ficheiro.c_str());
  // A copy that cannot be written: one line, no listing.
  c = Rodar({"-c", "/dev/full", "-"}, utf8);
  EXPECT_EQ(c.estado, 3);
  EXPECT_EQ(c.saida, "");
  EXPECT_EQ(std::count(c.erro.begin(), c.erro.end(), '\n'), 1) << c.erro;
}

TEST(Programa, ErrosDeUso) {
  struct {
    std::vector<std::string> args;
    const char* erro;
  } casos[] = {
      {{}, "falta o catálogo"},
      {{"a", "b"}, "só se verifica um catálogo de cada vez; argumento a mais: 'b'"},
      {{"a", "-c"}, "a opção '-c' precisa de um argumento"},
      {{"-x", "a"}, "opção desconhecida '-x'"},
      {{"--c=x", "a", "b"}, "só se verifica um catálogo de cada vez; argumento a mais: 'b'"},
      {{"--json", "-c", "x", "a"}, "--json e --converter não se usam juntos"},
  };
  for (const auto& caso : casos) {
    Corrida c = Rodar(caso.args, "");
    EXPECT_EQ(c.estado, 3) << caso.erro;
    EXPECT_EQ(c.saida, "");
    EXPECT_EQ(c.erro, ErroDeUso(kPrograma, caso.erro));
  }
  Corrida c = Rodar({"/nao/existe.txt"}, "");
  EXPECT_EQ(c.estado, 3);
  EXPECT_EQ(c.erro.rfind("horarios-verificar: não foi possível ler '/nao/existe.txt': ", 0), 0u) << c.erro;
  c = Rodar({"--help"}, "");
  EXPECT_EQ(c.estado, 0);
  EXPECT_EQ(c.saida, TextoAjuda(DescricaoVerificar()));
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
