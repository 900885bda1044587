// Bounds on a table's rows, so that a hostile file cannot make the import
// hold much more than the file itself: a row's bytes and fields at the bound
// and one past it, the message, and the program on large hostile tables with
// its memory capped.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ferramentas/importar/importar.h"
#include "ferramentas/importar/leitor_csv.h"
#include "support/processo_limitado.h"

namespace horarios::ferramentas::importar {
namespace {

namespace fs = std::filesystem;

struct Lido {
  std::vector<Registo> registos;
  std::optional<FalhaCsv> falha;
};

Lido Ler(std::string_view texto) {
  Lido l;
  l.falha = LerCsv(texto, ';', [&](Registo& r) {
    l.registos.push_back(r);
    return true;
  });
  return l;
}

constexpr std::size_t kBytes = kMaxBytesRegisto;

// Text from pieces (GCC 12 warns falsely on chains of string +).
std::string J(std::initializer_list<std::string_view> partes) {
  std::string r;
  for (std::string_view p : partes) r.append(p);
  return r;
}

TEST(LimitesCsv, BytesDeUmRegistoComOsFinsDeLinha) {
  const std::string x(kBytes, 'x');
  struct Caso {
    const char* sobre;
    std::string texto;
    bool falha;
    int64_t linha;       // of the failure
    std::size_t antes;   // rows given before it (or in all)
  } casos[] = {
      {"exactly the bound with its LF", J({"a\n", x.substr(1), "\n"}), false, 0, 2},
      {"one byte past", J({"a\n", x, "\n"}), true, 2, 1},
      {"exactly the bound with CR LF", J({x.substr(2), "\r\n"}), false, 0, 1},
      {"CR LF one byte past", J({x.substr(1), "\r\n"}), true, 1, 0},
      {"the last row without a line end, at the bound", x, false, 0, 1},
      {"the last row without a line end, one past", J({x, "x"}), true, 1, 0},
      // A quoted field across lines: the row's lines together, failing where it began.
      {"a row over lines", J({"a\n\"", x.substr(0, kBytes / 2), "\n", x.substr(0, kBytes / 2), "\"\n"}), true, 2, 1},
      {"blank lines between rows do not add up", J({x.substr(1), "\n\n", x.substr(1), "\n"}), false, 0, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sobre);
    Lido l = Ler(c.texto);
    ASSERT_EQ(l.falha.has_value(), c.falha);
    if (c.falha) {
      EXPECT_EQ(l.falha->tipo, FalhaCsv::Tipo::RegistoLongo);
      EXPECT_EQ(l.falha->linha, c.linha);
    }
    EXPECT_EQ(l.registos.size(), c.antes);
  }
}

TEST(LimitesCsv, CamposDeUmRegisto) {
  const std::string separadores(kMaxCamposRegisto - 1, ';');
  Lido l = Ler(J({"a\n", separadores, "\n"}));
  ASSERT_FALSE(l.falha.has_value());
  ASSERT_EQ(l.registos.size(), 2u);
  EXPECT_EQ(l.registos[1].campos.size(), kMaxCamposRegisto);
  // One more, with a line end and without (the end of the text).
  for (const std::string& fim : {std::string("\nb\n"), std::string()}) {
    l = Ler(J({"a\n", separadores, ";", fim}));
    ASSERT_TRUE(l.falha.has_value());
    EXPECT_EQ(l.falha->tipo, FalhaCsv::Tipo::CamposDemais);
    EXPECT_EQ(l.falha->linha, 2);
    EXPECT_EQ(l.registos.size(), 1u);
  }
}

TEST(LimitesImportar, UmaLinhaQueNenhumaFolhaTemDizSeNumaLinha) {
  const std::string cabecalho = "disciplina;turma;vagas;dia;inicio;duracao\n";
  struct Caso {
    std::string tabela, erros;
  } casos[] = {
      {J({cabecalho, "A;T1;5;9;8:00;1:00\n", std::string(kBytes, ';'), "\nB;T1;5;2;8:00;1:00\n"}),
       "t.csv:2: erro: dia '9' inválido: escreva 1 a 7 (1 = domingo, 2 = segunda, …, 7 = sábado) ou o nome do dia "
       "(segunda, seg, seg., 2ª…)\n"
       "t.csv:3: erro: a linha tem mais de 65536 bytes, e nenhuma tabela de aulas tem linhas tão longas; confirme "
       "que o ficheiro é a folha exportada em CSV\n"},
      {J({cabecalho, "A;T1;5;2;8:00;1:00", std::string(kMaxCamposRegisto, ';'), "\n"}),
       "t.csv:2: erro: a linha tem mais de 16384 campos, mais do que as colunas de uma folha de cálculo; confirme "
       "que o ficheiro é a folha exportada em CSV\n"},
      // The header itself; the separator is still told apart by its count.
      {J({std::string(kBytes, ';'), "\n"}),
       "t.csv:1: erro: a linha tem mais de 65536 bytes, e nenhuma tabela de aulas tem linhas tão longas; confirme "
       "que o ficheiro é a folha exportada em CSV\n"},
  };
  for (const Caso& c : casos) {
    Resultado r = Importar(c.tabela, "t.csv");
    EXPECT_EQ(r.estado, 2);
    EXPECT_FALSE(r.saida);
    EXPECT_EQ(r.mensagens, c.erros);
  }
}

// 16 MiB of separators took 800 MB as one string per empty field. Capped at
// eight times the file (plus the program's own few MiB), the program must
// still end with its message.
TEST(LimitesImportar, TabelaHostilNumaMemoriaLimitada) {
  constexpr std::size_t kTamanho = std::size_t(16) << 20;
  const fs::path pasta = fs::temp_directory_path() / ("importar-limites-" + std::to_string(getpid()));
  fs::create_directories(pasta);
  auto longa = [](std::string_view linha) {
    return J({"tabela.csv:", linha,
              ": erro: a linha tem mais de 65536 bytes, e nenhuma tabela de aulas tem linhas tão longas; confirme "
              "que o ficheiro é a folha exportada em CSV\n"});
  };
  const struct {
    const char* sobre;
    std::string inicio;
    char enchimento;
    std::string erro;
  } casos[] = {
      {"one line of separators", "", ';', longa("1")},
      {"a header, then one row of separators", "disciplina;turma;vagas;dia;inicio;duracao\n", ';', longa("2")},
      {"a quote that never closes", "disciplina;turma;vagas;dia;inicio;duracao\n\"", 'x', longa("2")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sobre);
    {
      std::ofstream f(pasta / "tabela.csv", std::ios::binary);
      f << c.inicio << std::string(kTamanho, c.enchimento) << "\n";
    }
    teste::CorridaLimitada r =
        teste::CorrerLimitado(HORARIOS_IMPORTAR, {"tabela.csv"}, pasta, 8 * kTamanho + (std::size_t(32) << 20));
    EXPECT_EQ(r.estado, 2);
    EXPECT_EQ(r.erro, c.erro);
    EXPECT_EQ(r.saida, "");
  }
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace horarios::ferramentas::importar
