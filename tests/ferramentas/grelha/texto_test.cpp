// The terminal's grids: cutting names to a width, the two encodings, the
// width chosen and kept, and what a cell shows.
#include "ferramentas/grelha/texto.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "search/avaliar.h"
#include "support/montador.h"

namespace horarios::ferramentas::grelha {
namespace {

using teste::Montador;

std::unique_ptr<ListaHorarios> Unica(const Catalogo& cat) {
  auto lista = std::make_unique<ListaHorarios>();
  Horario h;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) h.Escolha[i] = 1;
  Avaliacao a;
  Avaliar(cat, h, a);
  lista->Horarios[1] = h;
  lista->NumHorarios = 1;
  return lista;
}

// The grids of the list's timetables at `largura` columns.
std::string Grelhas(const Catalogo& cat, const ListaHorarios& lista, Codificacao cod, int largura = 100) {
  return GrelhasEmTexto(cat, lista, Quadro{1, lista.NumHorarios, largura, ConviteExplicar("cat.txt", cod)}, cod);
}

std::vector<std::string> Linhas(const std::string& s) {
  std::vector<std::string> r;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

TEST(Texto, AjustarALargura) {
  struct {
    const char* nome;  // Latin-1
    int largura;
    Codificacao cod;
    const char* esperado;  // UTF-8, before the conversion on output
  } casos[] = {
      {"Redes", 8, Codificacao::Utf8, "Redes   "},
      {"12345", 5, Codificacao::Utf8, "12345"},
      {"123456", 5, Codificacao::Utf8, "1234…"},
      {"123456", 5, Codificacao::Latin1, "1234."},  // too narrow to spare three dots
      {"1234567890AB", 10, Codificacao::Latin1, "1234567..."},
      {"C\xE1lculo Diferencial", 10, Codificacao::Utf8, "C\xC3\xA1lculo D…"},
      {"C\xE1lculo Diferencial", 10, Codificacao::Latin1, "C\xC3\xA1lculo..."},
      // \xNN is never split: it is left out whole when it does not fit.
      {"AB\x01" "CD", 5, Codificacao::Utf8, "AB…  "},
      {"AB\x01", 6, Codificacao::Utf8, "AB\\x01"},
      {"A\\B", 4, Codificacao::Utf8, "A\\\\B"},  // a backslash doubled takes two columns
      {"AB\\C", 3, Codificacao::Utf8, "AB…"},
      {"", 3, Codificacao::Latin1, "   "},
  };
  for (const auto& c : casos) {
    std::string r = Ajustar(GlifosDeNome(c.nome), c.largura, c.cod);
    EXPECT_EQ(r, c.esperado) << c.nome << " " << c.largura;
    EXPECT_EQ(Colunas(r), c.largura);
  }
  // A cell two columns wide is never split either: it leaves a blank.
  const std::string ji = "字";
  const Glifos largos = {{"A", 1}, {ji, 2}, {"B", 1}, {ji, 2}};
  EXPECT_EQ(Ajustar(largos, 6, Codificacao::Utf8), "A" + ji + "B" + ji);
  EXPECT_EQ(Ajustar(largos, 5, Codificacao::Utf8), "A" + ji + "B…");
  EXPECT_EQ(Ajustar(largos, 4, Codificacao::Utf8), "A" + ji + "…");
  EXPECT_EQ(Ajustar(largos, 3, Codificacao::Utf8), "A… ");
}

TEST(Texto, LarguraEscolhida) {
  struct {
    std::optional<int64_t> opcao;
    std::optional<int> terminal;
    std::optional<std::string> colunas;
    int esperada;
  } casos[] = {
      {std::nullopt, std::nullopt, std::nullopt, 80},
      {std::nullopt, 132, "60", 132},           // the terminal before COLUMNS
      {std::nullopt, std::nullopt, "60", 60},
      {120, 50, "60", 120},                     // --largura before both
      {std::nullopt, 20, std::nullopt, kLarguraMinima},  // a narrower terminal gets the narrowest layout
      {std::nullopt, 5000, std::nullopt, kLarguraMaxima},
      {std::nullopt, std::nullopt, "10", kLarguraMinima},
      {std::nullopt, std::nullopt, "99999999999999999999", 80},  // not a number that fits: ignored
      {std::nullopt, std::nullopt, "", 80},
      {std::nullopt, std::nullopt, "80x", 80},
      {std::nullopt, std::nullopt, " 90", 80},
      {std::nullopt, std::nullopt, "-100", kLarguraMinima},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(LarguraDoTexto(c.opcao, c.terminal, c.colunas), c.esperada) << c.colunas.value_or("-");
  }
}

// A week of seven days with names as wide as they can get, control bytes
// among them, and lessons far outside the day.
Catalogo Largo() {
  Montador m;
  const char* nomes[] = {"Uma disciplina de nome muito lon", "\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0E\x0F"
                         "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F\x80\x81\x9F",
                         "C\xE1lculo \xC1lgebra An\xE1lise Num\xE9rica"};
  for (int i = 0; i < 3; ++i) {
    m.Disciplina(nomes[i]).Turma(i == 1 ? "\x01\x02\x03\x04\x05\x06\x07\x08" : "TP12345");
    for (int d = 1; d <= 7; ++d) m.Aula(d, 800 + 200 * i, 930 + 200 * i);
  }
  m.AulaMinutos(-32768, INT32_MIN, INT32_MIN + 1).AulaMinutos(9, -2000000000, 2000000000);
  return m.Pronto();
}

TEST(Texto, CemColunasEmAmbasAsCodificacoes) {
  Catalogo cat = Largo();
  auto lista = Unica(cat);

  std::string utf8 = Grelhas(cat, *lista, Codificacao::Utf8);
  for (const std::string& l : Linhas(utf8)) EXPECT_LE(Colunas(l), 100) << l;
  EXPECT_NE(utf8.find("┌─────┬"), std::string::npos);
  EXPECT_NE(utf8.find("│ Domingo"), std::string::npos);
  EXPECT_NE(utf8.find("│ Sábado"), std::string::npos);
  EXPECT_NE(utf8.find("C\xC3\xA1lculo"), std::string::npos);
  EXPECT_NE(utf8.find("\\x01\\x02"), std::string::npos);
  EXPECT_NE(utf8.find("…"), std::string::npos);
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    ASSERT_TRUE(DecodificarUtf8(utf8, i, &c)) << i;
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F))) << static_cast<uint32_t>(c);
  }

  std::string latin1 = Grelhas(cat, *lista, Codificacao::Latin1);
  for (const std::string& l : Linhas(latin1)) EXPECT_LE(l.size(), 100u) << l;
  EXPECT_NE(latin1.find("+-----+"), std::string::npos);
  EXPECT_NE(latin1.find("| S\xE1" "bado"), std::string::npos);
  EXPECT_NE(latin1.find("Hor\xE1rio 1 (\xCDndice: "), std::string::npos);
  EXPECT_NE(latin1.find("C\xE1lculo"), std::string::npos);
  for (unsigned char c : latin1) {
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F))) << static_cast<int>(c);
  }
  // Lines are the same, character for character, in both encodings, apart
  // from the line glyphs and the ellipsis.
  EXPECT_EQ(Linhas(utf8).size(), Linhas(latin1).size());
  EXPECT_NE(latin1.find("dia -32768, -35791394:08--35791394:07"), std::string::npos);
  EXPECT_NE(latin1.find("Aulas fora da grelha:"), std::string::npos);
}

TEST(Texto, CelulasDaGrelha) {
  Catalogo cat = Montador()
                     .Disciplina("Redes").Turma("T1").Aula(2, 800, 1000).Aula(4, 900, 930)
                     .Disciplina("Bases").Turma("P2").Aula(2, 1000, 1100)
                     .Pronto();
  auto lista = Unica(cat);
  std::vector<std::string> l = Linhas(Grelhas(cat, *lista, Codificacao::Latin1, 80));
  // Two days, 08:00-11:00 in six rows; day columns at their widest, 24.
  const std::string branco(24, ' ');
  const std::string regua = "+-----+" + std::string(24, '-') + "+" + std::string(24, '-') + "+";
  auto celula = [&](const std::string& texto) {
    std::string c = "#" + texto;
    c.append(24 - c.size(), ' ');
    return c;
  };
  const std::vector<std::string> esperadas = {
      "Hor\xE1rio 1 (\xCDndice: " + std::to_string(lista->Horarios[1].Indice) + ")",
      "  Redes  T1  (10 vagas)",
      "  Bases  P2  (10 vagas)",
      "  Manh\xE3s: 2 \xB7 Tardes: 0 \xB7 Noites: 0 \xB7 Carga semanal: 3h 30min",
      regua,
      "|     | Segunda" + std::string(16, ' ') + "| Quarta" + std::string(17, ' ') + "|",
      regua,
      "|08:00|" + celula("Redes") + "|" + branco + "|",
      "|08:30|" + celula("T1") + "|" + branco + "|",
      "|09:00|" + celula("08:00-10:00") + "|" + celula("Redes T1") + "|",
      "|09:30|" + celula("") + "|" + branco + "|",
      "|10:00|" + celula("Bases") + "|" + branco + "|",
      "|10:30|" + celula("P2 10:00-11:00") + "|" + branco + "|",
      regua,
  };
  EXPECT_EQ(l, esperadas);
}

TEST(Texto, AulasQueNaoCabemInteirasListadasDebaixo) {
  // Lessons that share a half hour cannot both show their whole label: the
  // ones cut short are listed under the grid, not lost. 08:10-08:50 loses
  // its first row to 08:00-09:00; 13:00-15:00 loses its times to 14:00-15:00,
  // which keeps its first row but not its second; 16:00-17:15 and 17:15-18:00 share the
  // 17:00 row, where the later one starts, so the earlier loses its times.
  Catalogo cat = Montador()
                     .Disciplina("D")
                     .Turma("T")
                     .Aula(2, 800, 900).Aula(2, 810, 850)
                     .Aula(3, 1300, 1500).Aula(3, 1400, 1500)
                     .Aula(4, 1600, 1715).Aula(4, 1715, 1800)
                     .Aula(5, 800, 930).Aula(5, 930, 1000)  // on the half hour: both whole
                     .Pronto();
  auto lista = Unica(cat);
  std::string s = Grelhas(cat, *lista, Codificacao::Latin1);
  EXPECT_NE(s.find("Aulas que a grelha n\xE3o mostra inteiras:\n"
                   "  D (T): Segunda, 08:10-08:50: partilha meia hora com outra aula\n"
                   "  D (T): Ter\xE7" "a, 13:00-15:00: partilha meia hora com outra aula\n"
                   "  D (T): Ter\xE7" "a, 14:00-15:00: partilha meia hora com outra aula\n"
                   "  D (T): Quarta, 16:00-17:15: partilha meia hora com outra aula\n"),
            std::string::npos)
      << s;
  EXPECT_EQ(s.find("Quinta, "), std::string::npos) << s;
  EXPECT_EQ(s.find("Aulas fora da grelha"), std::string::npos);
}

// A week of `dias` days (from Monday, wrapping to Sunday), each with the
// same two lessons of a long-named discipline and a short one.
Catalogo Semana(int dias) {
  Montador m;
  m.Disciplina("C\xE1lculo Diferencial e Integral I").Turma("TP12");
  for (int d = 0; d < dias; ++d) m.Aula(d % 7 + 2 > 7 ? 1 : d % 7 + 2, 800, 930);
  m.Disciplina("F\xEDsica").Turma("T1");
  for (int d = 0; d < dias; ++d) m.Aula(d % 7 + 2 > 7 ? 1 : d % 7 + 2, 1000, 1100);
  return m.Pronto();
}

int ColunasDe(const std::string& linha, Codificacao cod) {
  return cod == Codificacao::Utf8 ? Colunas(linha) : static_cast<int>(linha.size());
}

TEST(Texto, CadaLarguraCabeOuListaAsAulas) {
  const int larguras[] = {40, 41, 42, 48, 49, 55, 56, 57, 63, 70, 79, 80, 81, 100, 132, 200, 1000};
  for (int dias : {1, 5, 7}) {
    Catalogo cat = Semana(dias);
    auto lista = Unica(cat);
    const int minima = LarguraMinimaDaGrelha(dias);
    for (int largura : larguras) {
      for (Codificacao cod : {Codificacao::Utf8, Codificacao::Latin1}) {
        const std::string s = Grelhas(cat, *lista, cod, largura);
        SCOPED_TRACE(std::to_string(dias) + " dias, " + std::to_string(largura) + " colunas");
        for (const std::string& l : Linhas(s)) EXPECT_LE(ColunasDe(l, cod), largura) << l;
        const bool grelha = largura >= minima;
        EXPECT_EQ(s.find(cod == Codificacao::Utf8 ? "┌─────┬" : "+-----+") != std::string::npos, grelha) << s;
        EXPECT_EQ(s.find("Aulas (a grelha pede " + std::to_string(minima) + " colunas):\n") != std::string::npos, !grelha)
            << s;
        if (grelha) {
          // Day columns as wide as the width allows, at most 24.
          const int celula = std::min(24, (largura - 7) / dias - 1);
          const std::string topo = cod == Codificacao::Utf8 ? "┌" : "+";
          for (const std::string& l : Linhas(s)) {
            if (l.rfind(topo, 0) == 0) {
              EXPECT_EQ(ColunasDe(l, cod), 7 + dias * (celula + 1)) << l;
            }
          }
        } else {
          // Every lesson, day by day, none lost.
          int aulas = 0;
          for (const std::string& l : Linhas(s)) aulas += l.rfind("    08:00-09:30 ", 0) == 0 || l.rfind("    10:00-11:00 ", 0) == 0;
          EXPECT_EQ(aulas, 2 * dias) << s;
        }
      }
    }
  }
}

TEST(Texto, DiasEHorasAbreviados) {
  // Seven days: columns of 6 to 24 as the width grows. What the header and
  // the rows of an 08:00-09:30 lesson (three rows: name, turma, times) show.
  struct {
    int largura;
    const char* cabecalho;  // Monday's header cell, without the bar
    const char* tempo;      // the third row of its lesson
  } casos[] = {
      {56, " Seg  ", "#08:00"},  // 6 columns: the start alone
      {63, " Seg   ", "#08:00 "},
      {70, " Segunda", "#8h-9h30"},
      {77, " Segunda ", "#8h-9h30 "},
      {84, " Segunda  ", "#8:00-9:30"},
      {91, " Segunda   ", "#8:00-9:30 "},
      {98, " Segunda    ", "#08:00-09:30"},
      {100, " Segunda    ", "#08:00-09:30"},
  };
  Catalogo cat = Semana(7);
  auto lista = Unica(cat);
  for (const auto& c : casos) {
    std::vector<std::string> l = Linhas(Grelhas(cat, *lista, Codificacao::Latin1, c.largura));
    SCOPED_TRACE(c.largura);
    ASSERT_GE(l.size(), 12u);
    // The header row: "|     |" then Sunday's cell: Monday's is the second.
    std::vector<std::string> cab, tempo;
    for (std::size_t p = 0, q; (q = l[5].find('|', p + 1)) != std::string::npos; p = q) cab.push_back(l[5].substr(p + 1, q - p - 1));
    for (std::size_t p = 0, q; (q = l[9].find('|', p + 1)) != std::string::npos; p = q) tempo.push_back(l[9].substr(p + 1, q - p - 1));
    ASSERT_EQ(cab.size(), 8u);
    EXPECT_EQ(cab[2], c.cabecalho);
    EXPECT_EQ(tempo[2], c.tempo);
  }
}

TEST(Texto, ListaDiaADiaQuandoAGrelhaNaoCabe) {
  Catalogo cat = Montador()
                     .Disciplina("C\xE1lculo Diferencial e Integral I").Turma("TP12")
                     .Aula(2, 800, 930).Aula(3, 800, 930).Aula(4, 800, 930).Aula(5, 800, 930).Aula(6, 800, 930)
                     .Aula(7, 800, 930).Aula(1, 1200, 1300)
                     .Disciplina("Qu\xEDmica").Turma("T\x01").Aula(2, 1000, 1015)
                     .Pronto();
  auto lista = Unica(cat);
  const std::string s = Grelhas(cat, *lista, Codificacao::Utf8, 50);
  const std::string esperado =
      "  Cálculo Diferencial e Integr…  TP12   (10 vagas)\n"
      "  Química                        T\\x01  (10 vagas)\n"
      "  Manhãs: 7 · Tardes: 0 · Noites: 0\n"
      "  Carga semanal: 10h 45min\n"
      "Aulas (a grelha pede 56 colunas):\n"
      "  Domingo\n"
      "    12:00-13:00 Cálculo Diferencial e Inte… (TP12)\n"
      "  Segunda\n"
      "    08:00-09:30 Cálculo Diferencial e Inte… (TP12)\n"
      "    10:00-10:15 Química (T\\x01)\n"
      "  Terça\n";
  EXPECT_NE(s.find(esperado), std::string::npos) << s;
  EXPECT_NE(s.find("  Sábado\n    08:00-09:30 Cálculo"), std::string::npos) << s;
  EXPECT_EQ(s.find("Aulas que a grelha"), std::string::npos) << s;  // all of them whole already
}

TEST(Texto, AulasListadasCabemNaLargura) {
  // Lessons outside the grid with the widest day and times there are, and
  // several reasons, at the narrowest width: the names are cut, the times
  // and reasons go to the lines after, and no line is wider.
  Catalogo cat = Montador()
                     .Disciplina("Uma disciplina de nome muito lon").Turma("TURMA-LO")
                     .Aula(2, 800, 900)
                     .AulaMinutos(-32768, INT32_MIN, INT32_MIN + 1)
                     .AulaMinutos(9, -2000000000, 2000000000)
                     .AulaMinutos(3, 1500, 1500)
                     .Pronto();
  auto lista = Unica(cat);
  for (Codificacao cod : {Codificacao::Utf8, Codificacao::Latin1}) {
    const std::string s = Grelhas(cat, *lista, cod, kLarguraMinima);
    for (const std::string& l : Linhas(s)) EXPECT_LE(ColunasDe(l, cod), kLarguraMinima) << l;
    const std::string fora = s.substr(s.find("Aulas fora da grelha:\n"));
    if (cod == Codificacao::Utf8) {
      EXPECT_EQ(fora,
                "Aulas fora da grelha:\n"
                "  Uma disciplina de nome mu… (TURMA-LO):\n"
                "      dia -32768,\n"
                "      -35791394:08--35791394:07:\n"
                "      dia fora de 1 a 7,\n"
                "      começa antes das 00:00\n"
                "  Uma disciplina de nome mu… (TURMA-LO):\n"
                "      dia 9, -33333333:20-33333333:20:\n"
                "      dia fora de 1 a 7,\n"
                "      começa antes das 00:00,\n"
                "      acaba depois das 24:00\n"
                "  Uma disciplina de nome mu… (TURMA-LO):\n"
                "      Terça, 25:00-25:00:\n"
                "      acaba depois das 24:00,\n"
                "      sem duração\n")
          << fora;
    }
  }
}

TEST(Texto, SemHorariosApontaOExplicar) {
  Catalogo cat = Montador().Disciplina("D").Turma("T", 0).Pronto();
  ListaHorarios vazia;
  EXPECT_EQ(GrelhasEmTexto(cat, vazia, Quadro{1, 0, 80, ConviteExplicar("o meu 'cat'.txt", Codificacao::Utf8)},
                           Codificacao::Utf8),
            "O catálogo não dá nenhum horário.\nPara ver porquê:\n  horarios-explicar 'o meu '\\''cat'\\''.txt'\n");
  // The sentence is the program's own, broken at blanks; the command is
  // never cut, however long.
  const std::string longo(60, 'x');
  EXPECT_EQ(GrelhasEmTexto(cat, vazia, Quadro{1, 0, 40, ConviteExplicar("-", Codificacao::Latin1)}, Codificacao::Latin1),
            "O cat\xE1logo n\xE3o d\xE1 nenhum hor\xE1rio.\nPara ver porqu\xEA, com o mesmo cat\xE1logo na\n"
            "entrada padr\xE3o:\n  horarios-explicar -\n");
  EXPECT_EQ(GrelhasEmTexto(cat, vazia, Quadro{1, 0, 40, ConviteExplicar(longo, Codificacao::Utf8)}, Codificacao::Utf8),
            "O catálogo não dá nenhum horário.\nPara ver porquê:\n  horarios-explicar " + longo + "\n");
}

}  // namespace
}  // namespace horarios::ferramentas::grelha
