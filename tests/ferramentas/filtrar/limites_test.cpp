// Bounds on the rules, so that hostile rules cannot make horarios-filtrar
// hold or say much more than they are: how many rules, how long one is, how
// many errors are told, each list of names told once; and the program on a
// large rules file with its memory capped.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ferramentas/filtrar/filtrar.h"
#include "support/processo_limitado.h"

namespace horarios::ferramentas {
namespace {

namespace fs = std::filesystem;
using T = TipoRegra;

// Cálculo (T1, T2, T3), Física (TP1, TP2), Química (T1), in Latin-1.
const std::string kCatalogo =
    "3\n"
    "C\xE1lculo\n3\nT1\n30\n1\n2 800 200\nT2\n0\n1\n6 1000 200\nT3\n25\n1\n4 1400 200\n"
    "F\xEDsica\n2\nTP1\n15\n1\n6 800 100\nTP2\n20\n1\n3 900 100\n"
    "Qu\xEDmica\n1\nT1\n10\n1\n5 800 100\n";

std::string Repetido(std::string_view s, std::size_t n) {
  std::string r;
  for (std::size_t i = 0; i < n; ++i) r.append(s);
  return r;
}

std::vector<std::string> Linhas(std::string_view s) {
  std::vector<std::string> r;
  for (std::size_t p; (p = s.find('\n')) != std::string_view::npos; s.remove_prefix(p + 1)) {
    r.emplace_back(s.substr(0, p));
  }
  return r;
}

TEST(LimitesRegras, FicheiroComLinhasLongasEDemasiadasRegras) {
  // A line at the bound is read; one byte more is no rule, and is not quoted.
  const std::string valor(kMaxBytesRegra - 8, 'x');  // "retirar " and the value
  std::string ficheiro = "retirar ";
  ficheiro.append(valor).append("\nretirar x").append(valor).append("\ncom-vagas\n");
  FicheiroRegras f = LerFicheiroRegras(ficheiro, "r.txt", Codificacao::Utf8);
  ASSERT_EQ(f.regras.size(), 2u);
  EXPECT_EQ(f.regras[0].valor, valor);
  EXPECT_EQ(f.regras[1].tipo, T::ComVagas);
  EXPECT_EQ(f.regras[1].origem, "r.txt:3");
  EXPECT_EQ(f.erros, std::vector<std::string>{"r.txt:2: a linha tem mais de 4096 bytes, e nenhuma regra é tão longa"});

  // The reading stops one past each bound; rules and preferences count together.
  f = LerFicheiroRegras(Repetido("com-vagas\n", kMaxRegras + 5), "r.txt", Codificacao::Utf8);
  EXPECT_EQ(f.regras.size(), kMaxRegras + 1);
  f = LerFicheiroRegras(Repetido("com-vagas\npreferir buracos\n", kMaxRegras), "r.txt", Codificacao::Utf8);
  EXPECT_EQ(f.regras.size() + f.preferencias.size(), kMaxRegras + 1);
  f = LerFicheiroRegras(Repetido("x\n", kMaxErrosRegras + 5), "r.txt", Codificacao::Utf8);
  EXPECT_EQ(f.erros.size(), kMaxErrosRegras + 1);
  EXPECT_EQ(f.erros.back().substr(0, 8), "r.txt:51");
}

TEST(LimitesRegras, FicheirosSeguidosContamJuntos) {
  // Each file below its bound, both together above it: told in one line.
  const std::string pasta = ::testing::TempDir() + "filtrar-juntos-" + std::to_string(getpid());
  fs::create_directories(pasta);
  std::ofstream(pasta + "/a.txt") << Repetido("com-vagas\n", kMaxRegras - 1);
  std::ofstream(pasta + "/b.txt") << Repetido("preferir buracos\n", 3);
  AmbienteEmMemoria a;
  a.entrada = kCatalogo;
  const std::vector<std::string> args = {"--regras", pasta + "/a.txt", "--regras", pasta + "/b.txt", "-"};
  EXPECT_EQ(CorrerFiltrar(args, a), kEstadoEntrada);
  EXPECT_EQ(a.saida, "");
  EXPECT_EQ(a.erro,
            "horarios-filtrar: mais de 10000 regras, e nenhum catálogo precisa de tantas (tem no máximo 100 turmas); "
            "nada foi escrito\n");
  fs::remove_all(pasta);
}

TEST(LimitesRegras, DemasiadasRegrasDizemSeNumaLinha) {
  PedidoFiltrar p;
  p.nomeCatalogo = "cat.txt";
  p.regras.assign(kMaxRegras, {T::ComVagas, "", ""});
  Resultado r = Filtrar(kCatalogo, p);
  EXPECT_EQ(r.estado, kEstadoOk);  // at the bound: applied
  EXPECT_TRUE(r.saida);
  p.regras.push_back({T::Retirar, "Nenhuma", ""});
  r = Filtrar(kCatalogo, p);
  EXPECT_EQ(r.estado, kEstadoEntrada);
  EXPECT_FALSE(r.saida);
  EXPECT_EQ(r.mensagens,
            "horarios-filtrar: mais de 10000 regras, e nenhum catálogo precisa de tantas (tem no máximo 100 turmas); "
            "nada foi escrito\n");
}

TEST(LimitesRegras, ValorLongoDemaisNaoSeRepete) {
  PedidoFiltrar p;
  p.nomeCatalogo = "cat.txt";
  p.regras = {{T::Bloquear, std::string(kMaxBytesRegra + 1, '\x01'), ""},
              {T::Retirar, std::string(kMaxBytesRegra, 'x'), "r.txt:4"}};
  Resultado r = Filtrar(kCatalogo, p);
  EXPECT_EQ(r.estado, kEstadoEntrada);
  std::vector<std::string> linhas = Linhas(r.mensagens);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0], "horarios-filtrar: --bloquear: o valor tem mais de 4096 bytes, e nenhuma regra é tão longa");
  // At the bound the value is a name like any other.
  EXPECT_EQ(linhas[1].substr(0, 36), "horarios-filtrar: r.txt:4: retirar '");
}

TEST(LimitesRegras, CinquentaErrosECadaListaUmaVez) {
  PedidoFiltrar p;
  p.nomeCatalogo = "cat.txt";
  p.errosRegras = {"r.txt:1: regra desconhecida 'x' (as regras são bloquear, fixar, excluir, retirar e com-vagas)"};
  p.regras = {{T::Retirar, "Biologia", ""},
              {T::Fixar, "C\xC3\xA1lculo=T9", ""},
              {T::Excluir, "Geologia=T1", ""},
              {T::Excluir, "F\xC3\xADsica=T9", ""},
              {T::Fixar, "C\xC3\xA1lculo=T8", ""}};
  for (int i = 0; i < 60; ++i) {
    std::string nome = "D";
    nome.append(std::to_string(i));
    p.regras.push_back({T::Retirar, nome, ""});
  }
  Resultado r = Filtrar(kCatalogo, p);
  EXPECT_EQ(r.estado, kEstadoEntrada);
  EXPECT_FALSE(r.saida);
  std::vector<std::string> linhas = Linhas(r.mensagens);
  ASSERT_EQ(linhas.size(), kMaxErrosRegras + 1);
  const std::vector<std::string> primeiras = {
      "horarios-filtrar: r.txt:1: regra desconhecida 'x' (as regras são bloquear, fixar, excluir, retirar e "
      "com-vagas)",
      "horarios-filtrar: --retirar 'Biologia': não há nenhuma disciplina 'Biologia' no catálogo; as disciplinas são "
      "'C\xC3\xA1lculo', 'F\xC3\xADsica', 'Qu\xC3\xADmica'",
      "horarios-filtrar: --fixar 'C\xC3\xA1lculo=T9': a disciplina 'C\xC3\xA1lculo' não tem nenhuma turma 'T9'; as "
      "turmas são 'T1', 'T2', 'T3'",
      "horarios-filtrar: --excluir 'Geologia=T1': não há nenhuma disciplina 'Geologia' no catálogo",
      "horarios-filtrar: --excluir 'F\xC3\xADsica=T9': a disciplina 'F\xC3\xADsica' não tem nenhuma turma 'T9'; as "
      "turmas são 'TP1', 'TP2'",
      "horarios-filtrar: --fixar 'C\xC3\xA1lculo=T8': a disciplina 'C\xC3\xA1lculo' não tem nenhuma turma 'T8'",
      "horarios-filtrar: --retirar 'D0': não há nenhuma disciplina 'D0' no catálogo",
  };
  EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + 7), primeiras);
  EXPECT_EQ(linhas[kMaxErrosRegras - 1], "horarios-filtrar: --retirar 'D43': não há nenhuma disciplina 'D43' no catálogo");
  EXPECT_EQ(linhas.back(),
            "horarios-filtrar: demasiados erros (mais de 50); as regras não foram verificadas até ao fim");
}

// A rules file of 10^6 bad rules took 0.9 GB and wrote 300 MB, the
// catalogue's disciplines in every line. Capped at eight times the file
// (plus the program's own few MiB), the program must still end with its
// message.
TEST(LimitesRegras, FicheiroHostilNumaMemoriaLimitada) {
  const fs::path pasta = fs::temp_directory_path() / ("filtrar-limites-" + std::to_string(getpid()));
  fs::create_directories(pasta);
  {
    std::ofstream f(pasta / "cat.txt", std::ios::binary);
    f << kCatalogo;
  }
  const struct {
    const char* sobre;
    std::string linha;
    std::string ultima;  // of standard error
    std::size_t linhas;
  } casos[] = {
      {"rules", "retirar Nenhuma\n",
       "horarios-filtrar: mais de 10000 regras, e nenhum catálogo precisa de tantas (tem no máximo 100 turmas); nada "
       "foi escrito",
       1},
      {"lines that are no rule", "nenhuma regra\n",
       "horarios-filtrar: demasiados erros (mais de 50); as regras não foram verificadas até ao fim",
       kMaxErrosRegras + 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sobre);
    const std::string regras = Repetido(c.linha, 1000000);
    {
      std::ofstream f(pasta / "regras.txt", std::ios::binary);
      f << regras;
    }
    teste::CorridaLimitada r = teste::CorrerLimitado(HORARIOS_FILTRAR, {"--regras", "regras.txt", "cat.txt"}, pasta,
                                                     8 * regras.size() + (std::size_t(32) << 20));
    EXPECT_EQ(r.estado, 2);
    EXPECT_EQ(r.saida, "");
    std::vector<std::string> linhas = Linhas(r.erro);
    EXPECT_EQ(linhas.size(), c.linhas);
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(linhas.back(), c.ultima);
  }
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace horarios::ferramentas
