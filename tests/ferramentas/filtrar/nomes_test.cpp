// What DISCIPLINA=TURMA and DISCIPLINA name in a catalogue, as the rules and
// the preference engine's soft pins find them, and the messages when they
// name nothing.
#include "ferramentas/filtrar/nomes.h"

#include <gtest/gtest.h>

#include "support/montador.h"

namespace horarios::ferramentas {
namespace {

class Nomes : public ::testing::Test {
 protected:
  Nomes() {
    // Latin-1, as the reader stores names: two disciplines of one name, "="
    // inside names, names apart only by letter case.
    m_.Disciplina("Mec\xE2nica").Turma("T1").Turma("T1");
    m_.Disciplina("Mec\xE2nica").Turma("T1").Turma("T2");
    m_.Disciplina("A=B").Turma("C=D").Turma("t1");
    m_.Disciplina("Redes").Turma("TP1").Turma("tp1").Disciplina("REDES").Turma("X");
  }
  const Catalogo& Cat() { return m_.Pronto(); }
  teste::Montador m_;
};

// Typed text as a Latin-1 catalogue holds it.
FormaDoNome Latin1(std::string_view s) { return {std::string(s), NomesEm::Latin1}; }

TEST_F(Nomes, ParesAchados) {
  struct Caso {
    const char* texto;
    std::vector<int> disciplinas, turmas;
  } casos[] = {
      {"Mec\xE2nica=T1", {1, 2}, {1, 2, 3}},  // every discipline and turma of the names
      {" mec\xC2nica = t2 ", {1, 2}, {4}},
      {"a=b=c=d", {3}, {5}},  // the first split where both are found
      {"Redes=tp1", {4}, {8}},  // exact before folded
  };
  for (const Caso& c : casos) {
    Nomeados n;
    std::optional<NomeNaoAchado> f = ResolverPar(Cat(), NomesEm::Latin1, Latin1(c.texto), &n);
    ASSERT_FALSE(f) << c.texto << ": " << f->antes;
    EXPECT_EQ(n.disciplinas, c.disciplinas) << c.texto;
    EXPECT_EQ(n.turmas, c.turmas) << c.texto;
  }
}

TEST_F(Nomes, MensagensQuandoNaoSeAcham) {
  struct Caso {
    const char* texto;
    bool par;
    std::string mensagem;  // MensagemCompleta
  } casos[] = {
      {"Biologia=T1", true,
       "não há nenhuma disciplina 'Biologia' no catálogo; as disciplinas são 'Mecânica', 'A=B', 'Redes', 'REDES'"},
      {"Mec\xE2nica=T9", true, "a disciplina 'Mecânica' não tem nenhuma turma 'T9'; as turmas são 'T1', 'T2'"},
      {"Redes=TP", true, "a disciplina 'Redes' não tem nenhuma turma 'TP'; as turmas são 'TP1', 'tp1'"},
      {"Redes=Tp1", true, "'Tp1' pode ser qualquer uma das turmas 'TP1', 'tp1' da disciplina 'Redes'; escreva o nome exato"},
      {"redes=X", true, "'redes' pode ser qualquer uma das disciplinas 'Redes', 'REDES'; escreva o nome exato"},
      // A turma missing from a discipline found is what is told.
      {"A=B=Turma-12345", true,
       "a disciplina 'A=B' não tem nenhuma turma 'Turma-12345'; as turmas são 'C=D', 't1' (de cada nome de turma o "
       "horarios guarda só os primeiros 8 bytes)"},
      {"Mec\xE2nica", true, "escreva a disciplina e a turma separadas por '=' (por exemplo 'Cálculo=T1')"},
      {"Uma disciplina com um nome muito longo, de mais", false,
       "não há nenhuma disciplina 'Uma disciplina com um nome muito longo, de mais' no catálogo; as disciplinas são "
       "'Mecânica', 'A=B', 'Redes', 'REDES' (de cada nome de disciplina o horarios guarda só os primeiros 32 bytes)"},
  };
  for (const Caso& c : casos) {
    Nomeados n;
    std::optional<NomeNaoAchado> f = c.par ? ResolverPar(Cat(), NomesEm::Latin1, Latin1(c.texto), &n)
                                           : ResolverDisciplina(Cat(), NomesEm::Latin1, Latin1(c.texto), &n);
    ASSERT_TRUE(f) << c.texto;
    EXPECT_EQ(MensagemCompleta(Cat(), NomesEm::Latin1, *f), c.mensagem);
  }
  // A catalogue with nothing to list says so.
  teste::Montador vazio;
  vazio.Disciplina("D");
  Nomeados n;
  std::optional<NomeNaoAchado> f = ResolverPar(vazio.Pronto(), NomesEm::Latin1, Latin1("D=T1"), &n);
  ASSERT_TRUE(f);
  EXPECT_EQ(MensagemCompleta(vazio.Pronto(), NomesEm::Latin1, *f), "a disciplina 'D' não tem nenhuma turma 'T1'; não tem turmas");
  teste::Montador nada;
  f = ResolverDisciplina(nada.Pronto(), NomesEm::Latin1, Latin1("D"), &n);
  ASSERT_TRUE(f);
  EXPECT_EQ(MensagemCompleta(nada.Pronto(), NomesEm::Latin1, *f), "não há nenhuma disciplina 'D' no catálogo, que não tem disciplinas");
}

// A catalogue saved as UTF-8: names typed in UTF-8 are found, ignoring the
// case of accented capitals too, and every message shows the catalogue's
// names and the name typed decoded; a form read as Latin-1 (how horarios
// shows the names) folds byte by byte, as in a Latin-1 catalogue.
TEST(NomesUtf8, AchadosEMensagens) {
  teste::Montador m;
  m.Disciplina("F\xC3\xADsica").Turma("Pr\xC3\xA1tica").Turma("T1");
  m.Disciplina("F\xC3\x8DSICA").Turma("T1");
  m.Disciplina("QU\xC3\x8DMICA").Turma("PR\xC3\x81TICA").Turma("T2");
  const Catalogo& cat = m.Pronto();
  auto utf8 = [](std::string_view s) { return FormaDoNome{std::string(s), NomesEm::Utf8}; };
  Nomeados n;
  ASSERT_FALSE(ResolverPar(cat, NomesEm::Utf8, utf8(" qu\xC3\xADmica = pr\xC3\xA1tica "), &n));
  EXPECT_EQ(n.disciplinas, std::vector<int>{3});
  EXPECT_EQ(n.turmas, std::vector<int>{4});
  ASSERT_FALSE(ResolverDisciplina(cat, NomesEm::Utf8, utf8("F\xC3\xADsica"), &n));  // exact before folded
  EXPECT_EQ(n.disciplinas, std::vector<int>{1});
  ASSERT_FALSE(ResolverPar(cat, NomesEm::Utf8, {"QU\xC3\x8DMICA=pr\xC3\x81tica", NomesEm::Latin1}, &n));
  EXPECT_EQ(n.turmas, std::vector<int>{4});
  // "ÃMICA" folded byte by byte is not "Ã­mica": case is of bytes there.
  EXPECT_TRUE(ResolverDisciplina(cat, NomesEm::Utf8, {"qu\xC3\xADmica", NomesEm::Latin1}, &n));

  struct Caso {
    FormaDoNome texto;
    bool par;
    std::string mensagem;
  } casos[] = {
      {utf8("f\xC3\xADsica"), false,
       "'física' pode ser qualquer uma das disciplinas 'Física', 'FÍSICA'; escreva o nome exato"},
      {utf8("Biologia=T1"), true,
       "não há nenhuma disciplina 'Biologia' no catálogo; as disciplinas são 'Física', 'FÍSICA', 'QUÍMICA'"},
      {utf8("qu\xC3\xADmica=Te\xC3\xB3rica"), true,
       "a disciplina 'QUÍMICA' não tem nenhuma turma 'Teórica'; as turmas são 'PRÁTICA', 'T2'"},
      {utf8("F\xC3\xADsica=pr\xC3\xA1tica\xC3"), true,
       "a disciplina 'Física' não tem nenhuma turma 'prática\\xC3'; as turmas são 'Prática', 'T1' (de cada nome "
       "de turma o horarios guarda só os primeiros 8 bytes)"},
  };
  for (const Caso& c : casos) {
    std::optional<NomeNaoAchado> f =
        c.par ? ResolverPar(cat, NomesEm::Utf8, c.texto, &n) : ResolverDisciplina(cat, NomesEm::Utf8, c.texto, &n);
    ASSERT_TRUE(f) << c.texto.bytes;
    EXPECT_EQ(MensagemCompleta(cat, NomesEm::Utf8, *f), c.mensagem);
  }
}

TEST(NomesUtf8, Formas) {
  // In a UTF-8 catalogue, as typed and then as horarios shows it; in a
  // Latin-1 one, Latin-1 alone; ASCII once.
  auto formas = FormasDoNome("Qu\xC3\xADmica", Codificacao::Utf8, NomesEm::Utf8);
  ASSERT_EQ(formas.size(), 2u);
  EXPECT_EQ(formas[0].bytes, "Qu\xC3\xADmica");
  EXPECT_EQ(formas[0].em, NomesEm::Utf8);
  EXPECT_EQ(formas[1].bytes, "Qu\xEDmica");
  EXPECT_EQ(formas[1].em, NomesEm::Latin1);
  formas = FormasDoNome("Qu\xEDmica", Codificacao::Latin1, NomesEm::Latin1);
  ASSERT_EQ(formas.size(), 1u);
  EXPECT_EQ(formas[0].bytes, "Qu\xEDmica");
  EXPECT_EQ(FormasDoNome("T1", Codificacao::Utf8, NomesEm::Utf8).size(), 1u);
  EXPECT_TRUE(FormasDoNome("\xE2\x80\x93", Codificacao::Utf8, NomesEm::Latin1).empty());
}

}  // namespace
}  // namespace horarios::ferramentas
