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
    std::optional<NomeNaoAchado> f = ResolverPar(Cat(), c.texto, &n);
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
    std::optional<NomeNaoAchado> f = c.par ? ResolverPar(Cat(), c.texto, &n) : ResolverDisciplina(Cat(), c.texto, &n);
    ASSERT_TRUE(f) << c.texto;
    EXPECT_EQ(MensagemCompleta(Cat(), *f), c.mensagem);
  }
  // A catalogue with nothing to list says so.
  teste::Montador vazio;
  vazio.Disciplina("D");
  Nomeados n;
  std::optional<NomeNaoAchado> f = ResolverPar(vazio.Pronto(), "D=T1", &n);
  ASSERT_TRUE(f);
  EXPECT_EQ(MensagemCompleta(vazio.Pronto(), *f), "a disciplina 'D' não tem nenhuma turma 'T1'; não tem turmas");
  teste::Montador nada;
  f = ResolverDisciplina(nada.Pronto(), "D", &n);
  ASSERT_TRUE(f);
  EXPECT_EQ(MensagemCompleta(nada.Pronto(), *f), "não há nenhuma disciplina 'D' no catálogo, que não tem disciplinas");
}

}  // namespace
}  // namespace horarios::ferramentas
