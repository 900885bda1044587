// The terminal's grids: cutting names to a width, the two encodings, the
// 100-column bound and what a cell shows.
#include "ferramentas/grelha/texto.h"

#include <gtest/gtest.h>

#include <climits>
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
      {"123456", 5, Codificacao::Latin1, "12..."},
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

  std::string utf8 = GrelhasEmTexto(cat, *lista, 1, 1, Codificacao::Utf8);
  for (const std::string& l : Linhas(utf8)) EXPECT_LE(Colunas(l), kLarguraMaxima) << l;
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

  std::string latin1 = GrelhasEmTexto(cat, *lista, 1, 1, Codificacao::Latin1);
  for (const std::string& l : Linhas(latin1)) EXPECT_LE(l.size(), static_cast<std::size_t>(kLarguraMaxima)) << l;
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
  std::vector<std::string> l = Linhas(GrelhasEmTexto(cat, *lista, 1, 1, Codificacao::Latin1));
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
  std::string s = GrelhasEmTexto(cat, *lista, 1, 1, Codificacao::Latin1);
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

TEST(Texto, SemHorarios) {
  Catalogo cat = Montador().Disciplina("D").Turma("T", 0).Pronto();
  ListaHorarios vazia;
  EXPECT_EQ(GrelhasEmTexto(cat, vazia, 1, 0, Codificacao::Utf8), "O catálogo não dá nenhum horário.\n");
}

}  // namespace
}  // namespace horarios::ferramentas::grelha
