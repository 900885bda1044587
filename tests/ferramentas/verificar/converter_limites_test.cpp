// --converter on a file that needs more changes than any catalogue: the
// first ones listed, the rest counted in one line, the copy whole; and the
// program on a large such file with its memory capped.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ferramentas/verificar/converter.h"
#include "support/processo_limitado.h"

namespace horarios::ferramentas::verificar {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAspa = "\xE2\x80\x9C";  // “, written "
constexpr std::string_view kVisto = "\xE2\x9C\x93";  // ✓, no Latin-1 form: '?'

std::string Repetido(std::string_view s, std::size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) r.append(s);
  return r;
}

std::size_t Linhas(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

// The text's lines from the first that starts with `inicio`.
std::string_view Desde(std::string_view s, std::string_view inicio) {
  std::size_t p = s.find(inicio);
  return p == std::string_view::npos ? std::string_view() : s.substr(p);
}

TEST(ConverterLimites, SoAsPrimeirasAlteracoesSaoListadas) {
  const std::size_t n = kMaxAlteracoesListadas;
  struct Caso {
    const char* sobre;
    std::string entrada;
    std::string fim;  // the listing from its line "c: e mais" (or from the summary)
  } casos[] = {
      {"exactly as many as are listed", Repetido(kAspa, n),
       "c: convertido de UTF-8 para Latin-1 em s (0 caracteres passam a um byte, 10000 alterações)\n"},
      {"one more", Repetido(kAspa, n + 1),
       "c: e mais 1 alteração, não listadas (só se listam as primeiras 10000; um catálogo do horarios não precisa "
       "de tantas)\n"
       "c: convertido de UTF-8 para Latin-1 em s (0 caracteres passam a um byte, 10001 alterações)\n"},
      // The mark is a change like the others; what has no Latin-1 form is
      // counted also when it is not listed.
      {"a mark, and a character without a form past the listed ones",
       Repetido(kAspa, n).insert(0, "\xEF\xBB\xBF").append("\xC3\xA1").append(kVisto),
       "c: e mais 2 alterações, não listadas (só se listam as primeiras 10000; um catálogo do horarios não precisa "
       "de tantas)\n"
       "c: convertido de UTF-8 para Latin-1 em s (1 carácter passa a um byte, 10002 alterações, 1 carácter sem "
       "equivalente escrito '?')\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sobre);
    Conversao conv = ConverterParaLatin1(c.entrada);
    EXPECT_EQ(conv.alteracoes.size(), n);
    const std::string texto = TextoDaConversao("c", "s", conv);
    EXPECT_EQ(Linhas(texto), n + Linhas(c.fim));
    EXPECT_EQ(Desde(texto, c.fim.substr(0, 9)), c.fim);
  }
  // The copy is whole all the same.
  Conversao conv = ConverterParaLatin1(Repetido(kAspa, n + 5).append(kVisto));
  EXPECT_EQ(conv.bytes, std::string(n + 5, '"').append("?"));
}

// 16 MiB of characters to change took about 1 GB, with a listing of 250 MB.
// Capped at eight times the file (plus the program's own few MiB), the
// program converts it and lists only the first changes.
TEST(ConverterLimites, FicheiroHostilNumaMemoriaLimitada) {
  constexpr std::size_t kAspas = (std::size_t(16) << 20) / 3;
  const fs::path pasta = fs::temp_directory_path() / ("converter-limites-" + std::to_string(getpid()));
  fs::create_directories(pasta);
  {
    std::ofstream f(pasta / "cat.txt", std::ios::binary);
    f << Repetido(kAspa, kAspas);
  }
  teste::CorridaLimitada r = teste::CorrerLimitado(HORARIOS_VERIFICAR, {"--converter", "novo.txt", "cat.txt"},
                                                   pasta, 8 * 3 * kAspas + (std::size_t(32) << 20));
  EXPECT_EQ(r.estado, 0) << r.erro;
  EXPECT_EQ(r.erro, "");
  EXPECT_EQ(Linhas(r.saida), static_cast<std::size_t>(kMaxAlteracoesListadas) + 2);
  EXPECT_EQ(Desde(r.saida, "cat.txt: e mais"),
            "cat.txt: e mais 5582405 alterações, não listadas (só se listam as primeiras 10000; um catálogo do "
            "horarios não precisa de tantas)\n"
            "cat.txt: convertido de UTF-8 para Latin-1 em novo.txt (0 caracteres passam a um byte, 5592405 "
            "alterações)\n");
  EXPECT_EQ(teste::LerTudo(pasta / "novo.txt"), std::string(kAspas, '"'));
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
