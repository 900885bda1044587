// The pointer to horarios-explicar: each argument quoted so that a shell
// reads back the very bytes, in both encodings.
#include "ferramentas/comum/comando.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

namespace horarios::ferramentas {
namespace {

TEST(Comando, Aspas) {
  struct {
    const char* bytes;
    Codificacao cod;
    const char* esperado;  // UTF-8
  } casos[] = {
      {"cat.txt", Codificacao::Utf8, "cat.txt"},
      {"dados/1.º ano.txt", Codificacao::Utf8, "'dados/1.º ano.txt'"},
      {"a b", Codificacao::Latin1, "'a b'"},
      {"it's", Codificacao::Utf8, "'it'\\''s'"},
      {"$HOME `x` \"y\" \\z ~ * ?", Codificacao::Utf8, "'$HOME `x` \"y\" \\z ~ * ?'"},
      {"", Codificacao::Utf8, "''"},
      {"caf\xE9", Codificacao::Latin1, "'caf\xC3\xA9'"},          // the Latin-1 byte as its character
      {"caf\xE9", Codificacao::Utf8, "$'caf\\xE9'"},             // not UTF-8: the byte itself
      {"a\x01" "b'c\\d", Codificacao::Utf8, "$'a\\x01b\\'c\\\\d'"},
      {"\x1B[31m", Codificacao::Latin1, "$'\\x1B[31m'"},
      {"x\xC2\x85y", Codificacao::Utf8, "$'x\\xC2\\x85y'"},      // U+0085, a control character
      {"x\x85y", Codificacao::Latin1, "$'x\\x85y'"},
      {"linha\nnova", Codificacao::Utf8, "$'linha\\x0Anova'"},
  };
  for (const auto& c : casos) EXPECT_EQ(ArgumentoDeShell(c.bytes, c.cod), c.esperado) << c.bytes;
}

TEST(Comando, Convite) {
  EXPECT_EQ(ConviteExplicar("cat.txt", Codificacao::Utf8).comando, "horarios-explicar cat.txt");
  EXPECT_EQ(ConviteExplicar("cat.txt", Codificacao::Utf8).antes, "Para ver porquê:");
  // A name that looks like an option comes after "--".
  EXPECT_EQ(ConviteExplicar("-x.txt", Codificacao::Utf8).comando, "horarios-explicar -- -x.txt");
  EXPECT_EQ(ConviteExplicar("--help", Codificacao::Utf8).comando, "horarios-explicar -- --help");
  const Convite entrada = ConviteExplicar("-", Codificacao::Utf8);
  EXPECT_EQ(entrada.comando, "horarios-explicar -");
  EXPECT_EQ(entrada.antes, "Para ver porquê, com o mesmo catálogo na entrada padrão:");
}

// What bash prints for `printf %s ARG`, in the C locale: the bytes it read.
// The line goes through a file, so that no other shell quotes it first.
std::string Bash(const std::string& argumento) {
  const std::string script = ::testing::TempDir() + "comum-comando-" + std::to_string(getpid()) + ".sh";
  if (FILE* f = std::fopen(script.c_str(), "wb")) {
    const std::string linha = "printf %s " + argumento + "\n";
    std::fwrite(linha.data(), 1, linha.size(), f);
    std::fclose(f);
  }
  std::string r;
  FILE* f = popen(("LC_ALL=C /bin/bash " + script).c_str(), "r");
  if (f == nullptr) return "(popen)";
  char buf[256];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.append(buf, n);
  EXPECT_EQ(pclose(f), 0) << argumento;
  std::remove(script.c_str());
  return r;
}

TEST(Comando, OShellLeOsMesmosBytes) {
  std::mt19937 rng(19);
  for (int caso = 0; caso < 60; ++caso) {
    std::string s;
    for (int n = std::uniform_int_distribution<int>(1, 12)(rng); n > 0; --n) {
      s += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));  // no NUL: not in a file name
    }
    for (Codificacao cod : {Codificacao::Utf8, Codificacao::Latin1}) {
      // In a UTF-8 locale the text goes out as it is; in Latin-1, as bytes.
      const std::string texto = ArgumentoDeShell(s, cod);
      const std::string bytes = ParaTerminal(texto, cod);
      EXPECT_EQ(Bash(bytes), s) << texto;
    }
  }
}

}  // namespace
}  // namespace horarios::ferramentas
