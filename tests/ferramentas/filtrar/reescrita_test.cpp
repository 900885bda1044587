// A catalogue rewritten with no rule is the same catalogue to horarios: the
// same echo, warnings, report and status, in each of its report modes.
#include "ferramentas/filtrar/reescrita.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "apoio_filtrar.h"
#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/filtrar/filtrar.h"

namespace horarios::ferramentas {
namespace {

namespace fs = std::filesystem;
using teste::CorrerHorarios;
using teste::kModos;

std::string Reescrito(std::string_view bytes) {
  CatalogoReescrito lido;
  std::optional<Parada> parada = LerParaReescrever(bytes, &lido);
  EXPECT_FALSE(parada.has_value());
  return EscreverCatalogo(lido);
}

// Whether the round trip holds for `bytes`; counts the catalogues read to the
// end in *lidos.
void VoltaCompleta(const std::string& nome, const std::string& bytes, int* lidos = nullptr) {
  SCOPED_TRACE(nome);
  PedidoFiltrar pedido;
  pedido.nomeCatalogo = "cat.txt";
  Resultado r = Filtrar(bytes, pedido);
  auto cat = std::make_unique<Catalogo>();
  if (std::optional<Parada> parada = LerCatalogoSilencioso(bytes, *cat)) {
    // horarios stops while reading: one line that says so, nothing written.
    EXPECT_EQ(r.estado, kEstadoEntrada);
    EXPECT_FALSE(r.saida.has_value());
    EXPECT_EQ(r.mensagens, ExplicarParada("horarios-filtrar", "cat.txt", *parada));
    return;
  }
  if (lidos != nullptr) ++*lidos;
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  ASSERT_TRUE(r.saida.has_value());
  // Nothing said but the companions' one warning on the names' encoding.
  EXPECT_EQ(r.mensagens, DecidirNomes(bytes, *cat, "horarios-filtrar", "cat.txt").aviso);
  for (teste::ModoRelatorio modo : kModos) {
    teste::SaidaHorarios antes = CorrerHorarios(bytes, modo), depois = CorrerHorarios(r.saida.value(), modo);
    EXPECT_EQ(antes.estado, depois.estado) << "mode " << static_cast<int>(modo);
    EXPECT_EQ(antes.saida, depois.saida) << "mode " << static_cast<int>(modo);
    EXPECT_EQ(antes.temRelatorio, depois.temRelatorio) << "mode " << static_cast<int>(modo);
    EXPECT_EQ(antes.relatorio, depois.relatorio) << "mode " << static_cast<int>(modo);
  }
  // A file saved as UTF-8 is written in UTF-8.
  EXPECT_TRUE(!PareceUtf8(bytes) || PareceUtf8(r.saida.value()));
  // What was written once is written the same again.
  EXPECT_EQ(Filtrar(r.saida.value(), pedido).saida.value(), r.saida.value());
}

std::string LerTudo(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Reescrita, VoltaCompletaNosCatalogosDoProjeto) {
  const fs::path raiz = HORARIOS_RAIZ;
  std::vector<fs::path> ficheiros;
  for (const auto& caso : fs::directory_iterator(raiz / "tests/e2e/cases")) {
    if (fs::is_regular_file(caso.path() / "cat.txt")) ficheiros.push_back(caso.path() / "cat.txt");
  }
  for (const char* pasta : {"fuzz/sementes", "examples"}) {
    for (const auto& f : fs::directory_iterator(raiz / pasta)) {
      if (f.is_regular_file()) ficheiros.push_back(f.path());
    }
  }
  std::sort(ficheiros.begin(), ficheiros.end());
  ASSERT_GT(ficheiros.size(), 20u) << "the catalogues of the source tree were not found under " << raiz;
  for (const fs::path& f : ficheiros) VoltaCompleta(f.string(), LerTudo(f));
}

TEST(Reescrita, VoltaCompletaEmCatalogosGerados) {
  int lidos = 0;
  constexpr int kCatalogos = 400;
  for (uint32_t semente = 1; semente <= kCatalogos; ++semente) {
    teste::GeradorCatalogos gerador(semente);
    VoltaCompleta("seed " + std::to_string(semente), gerador.Gerar(), &lidos);
  }
  // The generator is meant to make mostly catalogues that horarios reads.
  EXPECT_GT(lidos, kCatalogos / 2);
}

TEST(Reescrita, VoltaCompletaQuandoOHorariosParaNaProcura) {
  // Read to the end, then a stop in the search: 1/5 and -1/5 leave a mean that
  // does not fit 32 bits (201); two lessons a whole range apart on one day
  // overflow the weekly load (215).
  for (const char* catalogo : {"2\nA\n1\nT\n5\n0\nB\n1\nU\n-5\n0\n",
                               "2\nA\n1\nT\n5\n1\n2 -2147483648 100\nB\n1\nU\n5\n1\n2 2147483547 100\n"}) {
    teste::SaidaHorarios s = CorrerHorarios(catalogo, teste::ModoRelatorio::Saida);
    EXPECT_TRUE(s.estado == 201 || s.estado == 215) << s.estado;
    VoltaCompleta(catalogo, catalogo);
  }
}

TEST(Reescrita, NomesComoGuardados) {
  // Each name line of a discipline and of a turma, and the line written for
  // the name horarios keeps from it.
  struct Caso {
    const char* sobre;
    std::string disciplina, turma;        // as in the catalogue
    std::string linhaD, linhaT;           // as written
  } casos[] = {
      {"blanks around", "  Fisica \t", " T1 ", "Fisica\n", "T1\n"},
      {"only blanks: the last one is kept", "   ", " \t", " \n", "\t\n"},
      {"empty", "", "", "\n", "\n"},
      {"cut, then stripped", std::string(30, 'a') + "  bcd", "  Turma-12", std::string(30, 'a') + "\n", "Turma-\n"},
      {"CR inside", "A\rB", "T\r1", "A\rB\n", "T\r1\n"},
      // A CR last in the field would be taken for a CR LF: a blank follows it.
      {"CR last, blanks after it", "Quimica\r  ", "T\r ", "Quimica\r \n", "T\r \n"},
      {"CR last where the field is cut", std::string(31, 'q') + "\rZ", "1234567\rX", std::string(31, 'q') + "\r \n",
       "1234567\r \n"},
      {"control and Latin-1 bytes, NUL", std::string("C\xE1l\x00" "c\x1B[1m", 8), std::string("\xE7\x7F\x00", 3),
       std::string("C\xE1l\x00" "c\x1B[1m", 8) + "\n", std::string("\xE7\x7F\x00", 3) + "\n"},
      {"what looks like a number or a comment", "$1E", "-5", "$1E\n", "-5\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sobre);
    std::string original = "1\n" + c.disciplina + "\n1\n" + c.turma + "\n5\n1\n2 800 200\n";
    std::string esperado = "1\n" + c.linhaD + "1\n" + c.linhaT + "5\n1\n2 800 200\n";
    EXPECT_EQ(Reescrito(original), esperado);
    VoltaCompleta(c.sobre, original);
  }
}

TEST(Reescrita, NomesCortadosNumCaracterUtf8) {
  // In a file saved as UTF-8, a name horarios cuts inside a character is
  // written with the rest of that character: the same bytes to horarios,
  // and still UTF-8. A Latin-1 file keeps the bytes horarios keeps.
  struct Caso {
    const char* sobre;
    std::string disciplina, turma;  // as in the catalogue
    std::string linhaD, linhaT;     // as written
  } casos[] = {
      {"two bytes, cut after one", "An\xC3\xA1lise", "Laborat\xC3\xB3rio", "An\xC3\xA1lise\n",
       "Laborat\xC3\xB3\n"},
      {"three bytes, cut after one and after two", std::string(31, 'a') + "\xE2\x82\xAC!", "123456\xE2\x82\xAC",
       std::string(31, 'a') + "\xE2\x82\xAC\n", "123456\xE2\x82\xAC\n"},
      {"four bytes, cut after three", "\xC3\x89tica", "12345\xF0\x9F\x98\x80", "\xC3\x89tica\n",
       "12345\xF0\x9F\x98\x80\n"},
      {"the blanks horarios strips before it kept", "\xC3\x89tica", "  ABCDE\xC3\xB3xx", "\xC3\x89tica\n",
       "  ABCDE\xC3\xB3\n"},
      {"cut between characters", "\xC3\x89tica", "Pr\xC3\xA1ticas", "\xC3\x89tica\n", "Pr\xC3\xA1tica\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sobre);
    std::string original = "1\n" + c.disciplina + "\n1\n" + c.turma + "\n5\n1\n2 800 200\n";
    std::string esperado = "1\n" + c.linhaD + "1\n" + c.linhaT + "5\n1\n2 800 200\n";
    ASSERT_TRUE(PareceUtf8(original));
    EXPECT_EQ(Reescrito(original), esperado);
    EXPECT_TRUE(PareceUtf8(esperado));
    VoltaCompleta(c.sobre, original);
  }
  const std::string latin1 = "1\nC\xE1lculo\n1\nLaborat\xC3\xB3rio\n5\n0\n";
  EXPECT_EQ(Reescrito(latin1), "1\nC\xE1lculo\n1\nLaborat\xC3\n5\n0\n");
  VoltaCompleta("Latin-1", latin1);
}

TEST(Reescrita, NumerosComoEscritos) {
  // Signs, zeros, bases and text after a number are the reader's business:
  // the values go out in plain decimal. The lesson numbers are the HHMM values
  // themselves (75 and 115 are both 75 minutes, -130 is not -90's HHMM), the
  // smallest 32-bit value included, whichever way it was written.
  std::string original =
      "+01 disciplina\nD\n\n  002\nT1\n$1E vagas\n%11\n"
      "2\t075\n-130 sala\n"
      "$7 $80000000 $7FFFFFFF\n"
      "-$3 -2147483648 -$0\n"
      "T2\n-$8000\n-1\n";
  EXPECT_EQ(Reescrito(original),
            "1\nD\n2\nT1\n30\n3\n2 75 -130\n7 -2147483648 2147483647\n-3 -2147483648 0\nT2\n-32768\n-1\n");
  VoltaCompleta("numbers", original);
}

TEST(Reescrita, ContagensComoLidas) {
  struct Caso {
    std::string original, reescrito;
  } casos[] = {
      {"-3\nnada disto se le\n", "-3\n"},
      {"0", "0\n"},
      {"2\nA\n-2\nB\n1\nT\n0\n-1\n", "2\nA\n-2\nB\n1\nT\n0\n-1\n"},
      {"1\nA\n0\nT\n5\n0\n", "1\nA\n0\n"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Reescrito(c.original), c.reescrito) << c.original;
    VoltaCompleta(c.original, c.original);
  }
}

TEST(Reescrita, FimDeLinhaComoONoOriginal) {
  struct Caso {
    std::string original, reescrito;
  } casos[] = {
      {"1\r\nD\r\n1\r\nT\r\n5\r\n0\r\n", "1\r\nD\r\n1\r\nT\r\n5\r\n0\r\n"},
      // Only what the reader went through counts.
      {"1\r\nD\r\n0\r\nlixo\n", "1\r\nD\r\n0\r\n"},
      {"1\r\nD\n0\r\n", "1\nD\n0\n"},
      {"0", "0\n"},
      // A name ending in CR under CR LF line ends.
      {"1\r\nD\r  \r\n0\r\n", "1\r\nD\r \r\n0\r\n"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Reescrito(c.original), c.reescrito);
    VoltaCompleta(c.original, c.original);
  }
}

TEST(Reescrita, SoOQueFicaEscolhido) {
  // Counts as read where nothing was taken, the number kept where something was.
  std::string original = "3\nA\n2\nA1\n5\n0\nA2\n6\n1\n2 800 100\nB\n-4\nC\n1\nC1\n7\n0\n";
  CatalogoReescrito lido;
  ASSERT_FALSE(LerParaReescrever(original, &lido).has_value());
  Selecao s;
  s.retiradas.Por(1);
  EXPECT_EQ(EscreverCatalogo(lido, s), "3\nA\n1\nA2\n6\n1\n2 800 100\nB\n-4\nC\n1\nC1\n7\n0\n");
  s.disciplina[2] = false;
  s.retiradas.Por(3);
  EXPECT_EQ(EscreverCatalogo(lido, s), "2\nA\n1\nA2\n6\n1\n2 800 100\nC\n0\n");
}

}  // namespace
}  // namespace horarios::ferramentas
