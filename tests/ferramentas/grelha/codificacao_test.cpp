// The page and the grids of a catalogue saved as UTF-8 show its names as
// typed, with the one warning; a Latin-1 catalogue's as before.
#include <gtest/gtest.h>

#include <string>

#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/grelha/programa.h"
#include "ferramentas/grelha/texto.h"

namespace horarios::ferramentas::grelha {
namespace {

// "Análise" (two turmas) and a turma name horarios cuts at 8 bytes inside
// "ó" ("Laboratório"), in UTF-8.
const std::string kUtf8 =
    "2\nAn\xC3\xA1lise <b>\n1\nTe\xC3\xB3rica\n30\n1\n2 800 200\nQu\xC3\xADmica\n1\nLaborat\xC3\xB3rio\n20\n1\n"
    "3 800 200\n";

Resultado Correr(const std::string& catalogo, bool texto, Codificacao cod) {
  Opcoes o;
  o.catalogo = "c.txt";
  o.texto = texto;
  return Executar(catalogo, o, cod);
}

TEST(Codificacao, PaginaDeUmCatalogoUtf8) {
  Resultado r = Correr(kUtf8, false, Codificacao::Utf8);
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_EQ(r.mensagens, LerCatalogoParaMostrar(kUtf8, kPrograma, "c.txt").aviso);
  EXPECT_NE(r.mensagens.find("aviso: c.txt está em UTF-8"), std::string::npos) << r.mensagens;
  const std::string& pagina = *r.saida;
  EXPECT_NE(pagina.find("<b>Análise &lt;b&gt;</b> Teórica"), std::string::npos);
  EXPECT_NE(pagina.find("<b>Química</b> Laborat\\xC3"), std::string::npos);
  EXPECT_EQ(pagina.find("\xC3\x83"), std::string::npos) << "no name is garbled (Ã)";
}

TEST(Codificacao, GrelhasDeUmCatalogoUtf8) {
  Resultado r = Correr(kUtf8, true, Codificacao::Utf8);
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  EXPECT_NE(r.saida->find("  Análise <b>  Teórica      (30 vagas)\n"), std::string::npos) << *r.saida;
  EXPECT_NE(r.saida->find("  Química      Laborat\\xC3  (20 vagas)\n"), std::string::npos) << *r.saida;
  // A Latin-1 terminal gets the same characters in Latin-1.
  r = Correr(kUtf8, true, Codificacao::Latin1);
  EXPECT_NE(r.saida->find("  An\xE1lise <b>  Te\xF3rica      (30 vagas)\n"), std::string::npos) << *r.saida;
}

TEST(Codificacao, GlifosDeUmNomeUtf8) {
  // One cell per character; an escape never split, as wide as it is written.
  Glifos g = GlifosDeNome("\xC3\xA1\xF0\x9F\x93\x90\xC2\x85z\xC3", NomesEm::Utf8);
  ASSERT_EQ(g.size(), 5u);
  EXPECT_EQ(g[0].utf8, "\xC3\xA1");
  EXPECT_EQ(g[1].largura, 1);
  EXPECT_EQ(g[2].utf8, "\\xC2\\x85");
  EXPECT_EQ(g[2].largura, 8);
  EXPECT_EQ(g[4].utf8, "\\xC3");
  EXPECT_EQ(g[4].largura, 4);
  EXPECT_EQ(GlifosDeNome("\xC3\xA1").size(), 2u);  // Latin-1: a byte each
}

TEST(Codificacao, NumTerminalLatin1ContaAsCelulasDoSubstituto) {
  // "…" is "..." in Latin-1: three cells, so that a cut or padded name keeps
  // its width once written; a character with no stand-in is one "?".
  Glifos g = GlifosDeNome("a\xE2\x80\xA6\xCE\xA9\xC3\xA1", NomesEm::Utf8, Codificacao::Latin1);
  ASSERT_EQ(g.size(), 6u);
  EXPECT_EQ(g[1].utf8, ".");
  EXPECT_EQ(g[4].utf8, "?");
  EXPECT_EQ(g[5].utf8, "\xC3\xA1");
  // Four days of lessons whose names are all "…": every line still fits.
  std::string cat = "4\n";
  for (int d = 1; d <= 4; ++d) {
    std::string nome;
    for (int k = 0; k < 10; ++k) nome += "\xE2\x80\xA6";
    cat += nome + std::to_string(d) + "\n1\nT\xE2\x80\xA6\xE2\x80\xA6\n30\n1\n" + std::to_string(d + 1) + " 800 200\n";
  }
  Resultado r = Correr(cat, true, Codificacao::Latin1);
  ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
  std::size_t inicio = 0;
  for (std::size_t fim; (fim = r.saida->find('\n', inicio)) != std::string::npos; inicio = fim + 1) {
    EXPECT_LE(fim - inicio, 100u) << r.saida->substr(inicio, fim - inicio);
  }
  EXPECT_NE(r.saida->find("  ..............................1  T......  (30 vagas)\n"), std::string::npos) << *r.saida;
}

TEST(Codificacao, CatalogoLatin1ComoAntes) {
  const std::string latin1 = "1\nAn\xE1lise\n1\nT1\n30\n1\n2 800 200\n";
  Resultado r = Correr(latin1, false, Codificacao::Utf8);
  ASSERT_EQ(r.estado, kEstadoOk);
  EXPECT_EQ(r.mensagens, "");
  EXPECT_NE(r.saida->find("<b>Análise</b> T1"), std::string::npos);
}

}  // namespace
}  // namespace horarios::ferramentas::grelha
