// The checker on one mistake catalogue per kind of finding: the exact lines
// it writes and its status.
#include "ferramentas/verificar/verificar.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "catalogos.h"

namespace horarios::ferramentas::verificar {
namespace {

// Checks VerificarBytes on whole catalogues held in memory, comparing its text and status with
// fixed expectations. Most tests describe a catalogue as a Caso and hand it to Verifica, which
// runs the checker with its default options and compares the complete output. Tests that need an
// Opcoes, or that look at a field such as erros or incoerenciaExata, call VerificarBytes
// themselves and search the text for the part that matters. JsonDaVerificacao is fed from the same
// Verificacao, so text and JSON are two renderings of one result. No catalogue is read from disk
// and the tests share no state.
struct Caso {
  const char* nome;
  // Raw bytes, not necessarily UTF-8: some cases hold Latin-1, a byte order mark or control
  // characters on purpose. A literal converted to std::string ends at its first NUL, so a case
  // that needs a NUL byte would have to be built with an explicit length.
  std::string catalogo;
  // The checker's own status, not the one horarios ends with: 0 with no finding, 1 with avisos
  // alone, 2 as soon as there is one erro. A search that would stop with 201 or 215 is still an
  // aviso, so those cases expect 1 here.
  int estado;
  // The complete text, summary line and final newline included, so an extra or missing aviso fails
  // the case. Findings stand in order of line and then column, whatever order they become known
  // in: that all turmas of a disciplina are full is known after its last turma, yet it comes
  // first, at the disciplina's own line.
  std::string esperado;
};

// Both checks are EXPECT and not ASSERT, so one failing case reports its text and its status
// together and the cases after it still run.
void Verifica(const Caso& c) {
  // The tables run dozens of cases through the same two lines below, so without the trace a
  // failure would not tell which catalogue it came from.
  SCOPED_TRACE(c.nome);
  // The first argument is just the label that opens each line of the text; no file called cat.txt
  // has to exist. Changing it here means changing every expected string.
  Verificacao v = VerificarBytes("cat.txt", c.catalogo);
  EXPECT_EQ(v.texto, c.esperado);
  EXPECT_EQ(v.estado, c.estado);
}

// Many catalogues carry a turma with 0 aulas to stay short, which costs them one extra aviso in
// the expected text. A new case that wants a single finding should give the turma a valid lesson,
// such as '2 800 100'.
TEST(Verificar, UmCatalogoPorTipoDeAchado) {
  // Times are HHMM turned into minutes as hours * 60 + the last two digits: 975 is 9 * 60 + 75 =
  // 615, or 10:15, and 190 is 150 minutes. The overflow cases rest on this. 2147483647 gives
  // 21474836 * 60 + 47 = 1288490207, which fits in 32 bits, but start plus duration is 2576980414
  // and does not. Two lessons of 2000000000 are 1200000000 minutes each, so it is their sum that
  // overflows. In the 215 case two days of 1200000000 minutes pass the limit in the same way.
  const Caso casos[] = {
      {"numero invalido",
       "1\nA\n1\nT1\nquarenta\n1\n2 800 100\n",
       2,
       "cat.txt:5:1: erro: as vagas da turma 'T1' de 'A': esperava-se um número inteiro, mas está aqui 'quarenta' (as vagas escrevem-se com algarismos); o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro\n",
      },
      {"fim do ficheiro num bloco",
       "1\nA\n2\nT1\n5\n1\n2 800 100\nT2\n",
       2,
       "cat.txt:9:1: erro: as vagas da turma 'T2' de 'A': o ficheiro acaba antes deste número; a turma 'T2' de 'A' começa na linha 8; o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro\n",
      },
      {"fim do ficheiro antes de uma disciplina",
       "2\nA\n1\nT1\n5\n0\n",
       2,
       "cat.txt:6:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt:7:1: erro: o número de turmas da disciplina n.º 2: o ficheiro acaba antes deste número; o número de disciplinas é 2 (linha 1), mas o ficheiro acaba antes da disciplina n.º 2; o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro, 1 aviso\n",
      },
      {"vagas fora de 16 bits",
       "1\nA\n1\nT1\n40000\n1\n2 800 100\n",
       2,
       "cat.txt:5:1: erro: as vagas da turma 'T1' de 'A': 40000 está fora de -32768..32767; o horarios termina aqui com o estado 201\n"
       "cat.txt: 1 erro\n",
      },
      {"fim da aula transborda",
       "1\nA\n1\nT1\n5\n1\n2 2147483647 2147483647\n",
       2,
       "cat.txt:7:14: erro: a duração da aula n.º 1 da turma 'T1' de 'A': o fim da aula, em minutos (1288490207 + 1288490207), passa de 32 bits; o horarios termina aqui com o estado 215\n"
       "cat.txt: 1 erro\n",
      },
      {"minutos da turma transbordam",
       "1\nA\n1\nT1\n5\n2\n1 0 2000000000\n2 0 2000000000\n",
       2,
       "cat.txt:7:5: aviso: a aula n.º 1 da turma 'T1' de 'A' acaba às 20000000:00, depois da meia-noite: o horarios não a passa para o dia seguinte\n"
       "cat.txt:8:5: aviso: a aula n.º 2 da turma 'T1' de 'A' acaba às 20000000:00, depois da meia-noite: o horarios não a passa para o dia seguinte\n"
       "cat.txt:8:5: erro: a duração da aula n.º 2 da turma 'T1' de 'A': com ela os minutos semanais da turma 'T1' de 'A' passam de 32 bits; o horarios termina aqui com o estado 215\n"
       "cat.txt: 1 erro, 2 avisos\n",
      },
      {"onze disciplinas",
       "11\nA\n",
       2,
       "cat.txt:1:1: erro: o número de disciplinas é 11, acima do máximo de 10; o horarios termina aqui com o estado 1\n"
       "cat.txt: 1 erro\n",
      },
      {"marca de ordem de bytes",
       "\xEF\xBB\xBF" "1\nA\n1\nT1\n5\n0\n",
       2,
       "cat.txt:1:1: erro: o ficheiro começa com uma marca de ordem de bytes (BOM) de UTF-8, que o horarios não sabe ler, e por isso não lê o número de disciplinas; converta o ficheiro com --converter SAIDA; o horarios termina aqui com o estado 106\n"
       "cat.txt:6:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt: 1 erro, 1 aviso; o horarios para no primeiro erro, na linha 1, e o que está depois dele foi lido supondo os erros corrigidos\n",
      },
      {"hora com dois pontos",
       "1\nA\n1\nT1\n5\n1\n2 8:00 2:00\n",
       2,
       "cat.txt:7:4: erro: a hora de início da aula n.º 1 da turma 'T1' de 'A': '8:00' escreve-se 800 (horas e durações escrevem-se HHMM, só com algarismos); o horarios lê 8 e para em ':00'; o horarios termina aqui com o estado 106\n"
       "cat.txt:7:8: aviso: a duração da aula n.º 1 da turma 'T1' de 'A': '2:00' escreve-se 200 (horas e durações escrevem-se HHMM, só com algarismos): o horarios lê 2 (2 minutos) e ignora ':00'\n"
       "cat.txt: 1 erro, 1 aviso; o horarios para no primeiro erro, na linha 7, e o que está depois dele foi lido supondo os erros corrigidos\n",
      },
      {"numero grande demais",
       "1\nA\n1\nT1\n99999999999\n",
       2,
       "cat.txt:5:1: erro: as vagas da turma 'T1' de 'A': o número '99999999999' não cabe em 32 bits; o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro\n",
      },
      {"virgulas",
       "1\nA\n1\nT1\n5\n1\n2,800,200\n",
       2,
       "cat.txt:7:2: erro: a hora de início da aula n.º 1 da turma 'T1' de 'A': esperava-se um número inteiro, mas está aqui ',800,200' (separe os números com espaços); o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro\n",
      },
      {"numero colado a texto",
       "1\nA\n1\nT1\n4O\n1\n2 800 100\n",
       1,
       "cat.txt:5:1: aviso: as vagas da turma 'T1' de 'A': '4O' tem a letra O em vez do algarismo 0: o horarios lê 4 e ignora 'O'\n"
       "cat.txt: 1 aviso\n",
      },
      {"duracao 1h30",
       "1\nA\n1\nT1\n5\n1\n2 800 1h30\n",
       1,
       "cat.txt:7:7: aviso: a duração da aula n.º 1 da turma 'T1' de 'A': '1h30' escreve-se 130 (horas e durações escrevem-se HHMM, só com algarismos): o horarios lê 1 (1 minuto) e ignora 'h30'\n"
       "cat.txt: 1 aviso\n",
      },
      {"comentario depois de um branco",
       "1\nA\n1 turma\nT1\n30 vagas\n1 aula\n2 800 100 segunda\n",
       0,
       "cat.txt: nenhum problema encontrado (1 disciplina, 1 turma, 1 aula)\n",
      },
      {"quarto numero",
       "1\nA\n1\nT1\n5\n1\n2 800 100 100\n",
       1,
       "cat.txt:7:11: aviso: a aula n.º 1 da turma 'T1' de 'A' tem um quarto número ('100'), que o horarios ignora\n"
       "cat.txt: 1 aviso\n",
      },
      {"minutos 60 ou mais",
       "1\nA\n1\nT1\n5\n1\n2 975 190\n",
       1,
       "cat.txt:7:3: aviso: a hora de início da aula n.º 1 da turma 'T1' de 'A': 975 tem 75 na parte dos minutos (HHMM): o horarios lê 10:15\n"
       "cat.txt:7:7: aviso: a duração da aula n.º 1 da turma 'T1' de 'A': 190 tem 90 na parte dos minutos (HHMM): o horarios lê 150 minutos\n"
       "cat.txt: 2 avisos\n",
      },
      {"negativos",
       "1\nA\n1\nT1\n5\n1\n2 -100 -30\n",
       1,
       "cat.txt:7:3: aviso: a hora de início da aula n.º 1 da turma 'T1' de 'A': valor negativo (-100)\n"
       "cat.txt:7:8: aviso: a duração da aula n.º 1 da turma 'T1' de 'A': valor negativo (-30): a aula acaba antes de começar\n"
       "cat.txt: 2 avisos\n",
      },
      {"depois da meia-noite",
       "1\nA\n1\nT1\n5\n1\n2 2300 200\n",
       1,
       "cat.txt:7:8: aviso: a aula n.º 1 da turma 'T1' de 'A' acaba às 25:00, depois da meia-noite: o horarios não a passa para o dia seguinte\n"
       "cat.txt: 1 aviso\n",
      },
      {"dia fora de 1 a 7",
       "1\nA\n1\nT1\n5\n2\n0 800 100\n8 800 100\n",
       1,
       "cat.txt:7:1: aviso: o dia da aula n.º 1 da turma 'T1' de 'A': 0 está fora de 1 (domingo) a 7 (sábado): o horarios aceita-o, mas a aula não conta em nenhum dia\n"
       "cat.txt:8:1: aviso: o dia da aula n.º 2 da turma 'T1' de 'A': 8 está fora de 1 (domingo) a 7 (sábado): o horarios aceita-o, mas a aula não conta em nenhum dia\n"
       "cat.txt: 2 avisos\n",
      },
      {"aula em duas linhas",
       "1\nA\n1\nT1\n5\n1\n2 800\n3 900 100\n",
       1,
       "cat.txt:8:1: aviso: a aula n.º 1 da turma 'T1' de 'A' começa na linha 7 e continua nesta: o horarios lê aqui a duração (3); os três números de uma aula devem estar na mesma linha\n"
       "cat.txt:8:3: aviso: a aula n.º 1 da turma 'T1' de 'A' tem um quarto número ('900'), que o horarios ignora\n"
       "cat.txt: 2 avisos\n",
      },
      {"zero vagas e vagas negativas",
       "2\nA\n2\nT1\n0\n0\nT2\n-5\n0\nB\n1\nP\n5\n0\n",
       1,
       "cat.txt:5:1: aviso: a turma 'T1' de 'A' tem 0 vagas: está cheia e nunca entra num horário\n"
       "cat.txt:6:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt:8:1: aviso: a turma 'T2' de 'A' tem vagas negativas (-5): o horarios aceita-as, mas põe-nas à frente de todas as positivas, e vagas de sinais opostos podem parar a procura com o estado 201\n"
       "cat.txt:8:1: aviso: a procura de horários do horarios para com o estado 201 no horário com 'T2' de 'A' (-5 vagas) e 'P' de 'B' (5 vagas): as vagas de sinais opostos quase se anulam e a média harmónica das vagas não cabe em 32 bits; use só vagas positivas (0 para uma turma cheia)\n"
       "cat.txt:9:1: aviso: a turma 'T2' de 'A' tem 0 aulas\n"
       "cat.txt:14:1: aviso: a turma 'P' de 'B' tem 0 aulas\n"
       "cat.txt: 6 avisos\n",
      },
      {"disciplina sem vagas",
       "1\nA\n2\nT1\n0\n0\nT2\n0\n0\n",
       1,
       "cat.txt:2:1: aviso: todas as turmas de 'A' têm 0 vagas: não há nenhum horário possível\n"
       "cat.txt:5:1: aviso: a turma 'T1' de 'A' tem 0 vagas: está cheia e nunca entra num horário\n"
       "cat.txt:6:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt:8:1: aviso: a turma 'T2' de 'A' tem 0 vagas: está cheia e nunca entra num horário\n"
       "cat.txt:9:1: aviso: a turma 'T2' de 'A' tem 0 aulas\n"
       "cat.txt: 5 avisos\n",
      },
      {"contagens a zero",
       "2\nA\n0\nB\n1\nT1\n5\n0\n",
       1,
       "cat.txt:3:1: aviso: a disciplina 'A' tem 0 turmas: não há nenhum horário possível\n"
       "cat.txt:8:1: aviso: a turma 'T1' de 'B' tem 0 aulas\n"
       "cat.txt: 2 avisos\n",
      },
      {"contagens negativas",
       "2\nA\n-1\nB\n1\nT1\n5\n-2\n",
       1,
       "cat.txt:3:1: aviso: a disciplina 'A' tem -1 turmas: o horarios não lê turmas para ela, e não há nenhum horário possível\n"
       "cat.txt:8:1: aviso: a turma 'T1' de 'B' tem -2 aulas: o horarios não lê aulas para ela\n"
       "cat.txt: 2 avisos\n",
      },
      {"sem disciplinas",
       "0\n",
       1,
       "cat.txt:1:1: aviso: o número de disciplinas é 0: o catálogo está vazio\n"
       "cat.txt: 1 aviso\n",
      },
      {"disciplinas negativas",
       "-3\n",
       1,
       "cat.txt:1:1: aviso: o número de disciplinas é -3: o horarios não lê disciplina nenhuma\n"
       "cat.txt: 1 aviso\n",
      },
      {"nome longo",
       "1\nIntroducao a Programacao Orientada a Objectos\n1\nTurma-12345\n5\n0\n",
       1,
       "cat.txt:2:33: aviso: o nome da disciplina n.º 1: mais de 32 bytes: o horarios guarda 'Introducao a Programacao Orienta' e corta 'da a Objectos'\n"
       "cat.txt:4:9: aviso: o nome da turma n.º 1 de 'Introducao a Programacao Orienta': mais de 8 bytes: o horarios guarda 'Turma-12' e corta '345'\n"
       "cat.txt:6:1: aviso: a turma 'Turma-12' de 'Introducao a Programacao Orienta' tem 0 aulas\n"
       "cat.txt: 3 avisos\n",
      },
      {"nome longo com brancos no fim",
       "1\nA\n1\nT1      \t   \r\n5\n0\n",
       1,
       "cat.txt:4:13: aviso: fins de linha misturados: esta linha acaba em CR LF e a linha 1 em LF (o horarios aceita ambos, mas o ficheiro foi escrito por programas diferentes)\n"
       "cat.txt:6:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt: 2 avisos\n",
      },
      {"corte a meio de um caracter",
       "1\nAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\xC3\xA7\xC3\xA3o\n1\nT1\n5\n1\n2 800 100\n",
       1,
       "cat.txt:2:32: aviso: o ficheiro está em UTF-8, mas o horarios lê cada byte como um carácter Latin-1: 'ç' sai 'Ã§' e conta 2 bytes nos nomes; converta o ficheiro com --converter SAIDA\n"
       "cat.txt:2:33: aviso: o nome da disciplina n.º 1: mais de 32 bytes: o horarios guarda 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\xC3' e corta '\\xA7ão'; o corte cai a meio de um carácter UTF-8\n"
       "cat.txt: 2 avisos\n",
      },
      {"linha em branco no nome",
       "1\nA\n1\n\nT1\n5\n0\n",
       2,
       "cat.txt:4:1: aviso: linha em branco onde era devido o nome da turma n.º 1 de 'A': o horarios toma-a como nome vazio e lê tudo o que se segue uma linha mais tarde\n"
       "cat.txt:5:1: erro: as vagas da turma n.º 1 de 'A': esperava-se um número inteiro, mas está aqui 'T1' (a linha em branco 4 foi lida como o nome da turma, e tudo o que se segue vem uma linha mais tarde); o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro, 1 aviso\n",
      },
      {"nomes repetidos",
       "2\nA\n2\nT1\n5\n0\nT1\n5\n0\nA\n1\nT1\n5\n0\n",
       1,
       "cat.txt:6:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt:7:1: aviso: a turma 'T1' de 'A' tem o mesmo nome que a turma da linha 4: no relatório não se distinguem\n"
       "cat.txt:9:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt:10:1: aviso: a disciplina 'A' tem o mesmo nome que a disciplina da linha 2: no relatório não se distinguem\n"
       "cat.txt:14:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt: 5 avisos\n",
      },
      {"aulas sobrepostas",
       "1\nA\n1\nT1\n5\n2\n2 800 200\n2 900 100\n",
       1,
       "cat.txt:8:1: aviso: a aula n.º 2 da turma 'T1' de 'A' sobrepõe-se à aula n.º 1 (linha 7) da mesma turma\n"
       "cat.txt: 1 aviso\n",
      },
      {"texto depois do fim",
       "1\nA\n1\nT1\n5\n1\n2 800 100\nB\n1\nP1\n5\n1\n3 800 100\n",
       1,
       "cat.txt:8:1: aviso: texto depois do fim do catálogo, que o horarios não lê ('B'): talvez o número de disciplinas (linha 1) esteja baixo\n"
       "cat.txt: 1 aviso\n",
      },
      {"turma a mais depois do fim",
       "1\nA\n1\nT1\n5\n1\n2 800 100\nT2\n5\n1\n3 800 100\n",
       1,
       "cat.txt:8:1: aviso: texto depois do fim do catálogo, que o horarios não lê ('T2'): talvez o número de turmas de 'A' (linha 3) esteja baixo\n"
       "cat.txt: 1 aviso\n",
      },
      {"ctrl-z no fim",
       "1\nA\n1\nT1\n5\n0\n\x1A",
       1,
       "cat.txt:6:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt: 1 aviso\n",
      },
      {"ficheiro utf-8",
       "1\nC\xC3\xA1lculo\n1\nT1\n5\n0\n",
       1,
       "cat.txt:2:2: aviso: o ficheiro está em UTF-8, mas o horarios lê cada byte como um carácter Latin-1: 'á' sai 'Ã¡' e conta 2 bytes nos nomes; converta o ficheiro com --converter SAIDA\n"
       "cat.txt:6:1: aviso: a turma 'T1' de 'Cálculo' tem 0 aulas\n"
       "cat.txt: 2 avisos\n",
      },
      {"fins de linha misturados",
       "1\r\nA\r\n1\nT1\n5\n0\n",
       1,
       "cat.txt:3:2: aviso: fins de linha misturados: esta linha acaba em LF e a linha 1 em CR LF (o horarios aceita ambos, mas o ficheiro foi escrito por programas diferentes)\n"
       "cat.txt:6:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt: 2 avisos\n",
      },
      {"cr sozinho",
       "1\rA\r1\r",
       2,
       "cat.txt:1:2: aviso: um CR sem LF a seguir: o horarios só termina as linhas em LF, e o CR fica no texto da linha\n"
       "cat.txt:1:7: erro: o número de turmas da disciplina n.º 1: o ficheiro acaba antes deste número; o número de disciplinas é 1 (linha 1), mas o ficheiro acaba antes da disciplina n.º 1; o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro, 1 aviso\n",
      },
      {"procura para com 201",
       "2\nA\n1\nT1\n5\n0\nB\n1\nT2\n-5\n0\n",
       1,
       "cat.txt:6:1: aviso: a turma 'T1' de 'A' tem 0 aulas\n"
       "cat.txt:10:1: aviso: a turma 'T2' de 'B' tem vagas negativas (-5): o horarios aceita-as, mas põe-nas à frente de todas as positivas, e vagas de sinais opostos podem parar a procura com o estado 201\n"
       "cat.txt:10:1: aviso: a procura de horários do horarios para com o estado 201 no horário com 'T1' de 'A' (5 vagas) e 'T2' de 'B' (-5 vagas): as vagas de sinais opostos quase se anulam e a média harmónica das vagas não cabe em 32 bits; use só vagas positivas (0 para uma turma cheia)\n"
       "cat.txt:11:1: aviso: a turma 'T2' de 'B' tem 0 aulas\n"
       "cat.txt: 4 avisos\n",
      },
      {"procura para com 215",
       "2\nA\n1\nT1\n5\n1\n1 -2000000000 2000000000\nB\n1\nT2\n5\n1\n2 -2000000000 2000000000\n",
       1,
       "cat.txt:7:1: aviso: a procura de horários do horarios para com o estado 215 no horário com 'T1' de 'A' e 'T2' de 'B': a carga semanal (a soma, dia a dia, da primeira entrada à última saída) passa de 32 bits em minutos, por aulas como esta, de -20000000:00 a 0:00\n"
       "cat.txt:7:3: aviso: a hora de início da aula n.º 1 da turma 'T1' de 'A': valor negativo (-2000000000)\n"
       "cat.txt:13:3: aviso: a hora de início da aula n.º 1 da turma 'T2' de 'B': valor negativo (-2000000000)\n"
       "cat.txt: 3 avisos\n",
      },
      {"controlo num nome",
       "1\nA\x01" "B\n1\nT1\n5\n0\n",
       1,
       "cat.txt:6:1: aviso: a turma 'T1' de 'A\\x01B' tem 0 aulas\n"
       "cat.txt: 1 aviso\n",
      },
  };
  // The same slip can be an erro or an aviso depending on its field. In '2 8:00 2:00' the start is
  // read as 8 and the duration is then looked for at ':00', which stops horarios; the duration is
  // the last number it wants, so it takes 2 and ignores ':00'. Columns count bytes from 1: a
  // disciplina name is cut at column 33, after 32 bytes, and a turma name at column 9, after 8.
  for (const Caso& c : casos) Verifica(c);
}

// Hints that name the real cause of an erro, and the reading going on past
// the erros it can mend: one catalogue per cause, the exact lines.
TEST(Verificar, PistasDaCausa) {
  const Caso casos[] = {
      {"turmas a menos",
       "2\nA\n1\nT1\n5\n1\n2 800 100\nT2\n5\n1\n3 800 100\nB\n1\nP1\n5\n1\n4 800 100\n",
       2,
       "cat.txt:11:3: aviso: as vagas da turma '1' de 'T2': outro número a seguir ('800'), que o horarios ignora\n"
       "cat.txt:12:1: erro: o número de aulas da turma '1' de 'T2': esperava-se um número inteiro, mas está aqui 'B' (a linha 8 parece mais uma turma: talvez o número de turmas de 'A' (linha 3) esteja baixo); o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro, 1 aviso\n",
      },
      {"aulas a menos",
       "1\nA\n2\nT1\n5\n1\n2 800 100\n3 900 100\nT2\n5\n1\n4 800 100\n",
       2,
       "cat.txt:8:9: aviso: o nome da turma n.º 2 de 'A': mais de 8 bytes: o horarios guarda '3 900 10' e corta '0'\n"
       "cat.txt:9:1: erro: as vagas da turma '3 900 10' de 'A': esperava-se um número inteiro, mas está aqui 'T2' (o nome da turma n.º 2 de 'A' foi lido da linha 8, que parece uma aula: talvez o número de aulas da turma 'T1' de 'A' (linha 6) esteja baixo); o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro, 1 aviso\n",
      },
      {"aulas a mais",
       "1\nA\n2\nT1\n5\n3\n2 800 100\n3 900 100\nT2\n5\n1\n4 800 100\n",
       2,
       "cat.txt:9:1: erro: o dia da aula n.º 3 da turma 'T1' de 'A': esperava-se um número inteiro, mas está aqui 'T2' (talvez o número de aulas da turma 'T1' de 'A' (linha 6) esteja alto, ou falte uma linha); o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro\n",
      },
      {"dia por extenso",
       "1\nA\n1\nT1\n5\n2\nsexta 800 100\nS\xE1" "bado 900 100\n",
       2,
       "cat.txt:7:1: erro: o dia da aula n.º 1 da turma 'T1' de 'A': o dia escreve-se com o seu número, de 1 (domingo) a 7 (sábado), e 'sexta' é o 6; o horarios termina aqui com o estado 106\n"
       "cat.txt:8:1: erro: o dia da aula n.º 2 da turma 'T1' de 'A': o dia escreve-se com o seu número, de 1 (domingo) a 7 (sábado), e 'Sábado' é o 7; o horarios terminaria aqui com o estado 106\n"
       "cat.txt: 2 erros; o horarios para no primeiro erro, na linha 7, e o que está depois dele foi lido supondo os erros corrigidos\n",
      },
      {"vagas com a letra O",
       "1\nA\n1\nT1\nO8\n1\n2 800 100\n",
       2,
       "cat.txt:5:1: erro: as vagas da turma 'T1' de 'A': 'O8' tem a letra O em vez do algarismo 0; o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro\n",
      },
      {"dia com a letra O",
       "1\nA\n1\nT1\n5\n1\n1O 800 100\n",
       2,
       "cat.txt:7:2: erro: o dia da aula n.º 1 da turma 'T1' de 'A': '1O' tem a letra O em vez do algarismo 0; o horarios lê 1 e para em 'O'; o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro\n",
      },
      {"inicio com a letra O",
       "1\nA\n1\nT1\n5\n1\n2 8OO 100\n",
       2,
       "cat.txt:7:4: erro: a hora de início da aula n.º 1 da turma 'T1' de 'A': '8OO' tem a letra O em vez do algarismo 0; o horarios lê 8 e para em 'OO'; o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro\n",
      },
      {"inicio com dois pontos",
       "1\nA\n1\nT1\n5\n2\n3 10:00 200\n3 9:75 130\n",
       2,
       "cat.txt:7:5: erro: a hora de início da aula n.º 1 da turma 'T1' de 'A': '10:00' escreve-se 1000 (horas e durações escrevem-se HHMM, só com algarismos); o horarios lê 10 e para em ':00'; o horarios termina aqui com o estado 106\n"
       "cat.txt:8:4: erro: a hora de início da aula n.º 2 da turma 'T1' de 'A': '9:75' não é uma hora, os minutos vão de 00 a 59 (e horas e durações escrevem-se HHMM, só com algarismos); o horarios lê 9 e para em ':75'; o horarios terminaria aqui com o estado 106\n"
       "cat.txt: 2 erros; o horarios para no primeiro erro, na linha 7, e o que está depois dele foi lido supondo os erros corrigidos\n",
      },
      {"virgulas",
       "1\nA\n1\nT1\n5\n2\n2,800,200\n2;800;100\n",
       2,
       "cat.txt:7:2: erro: a hora de início da aula n.º 1 da turma 'T1' de 'A': esperava-se um número inteiro, mas está aqui ',800,200' (separe os números com espaços); o horarios termina aqui com o estado 106\n"
       "cat.txt:8:2: erro: a hora de início da aula n.º 2 da turma 'T1' de 'A': esperava-se um número inteiro, mas está aqui ';800;100' (separe os números com espaços); o horarios terminaria aqui com o estado 106\n"
       "cat.txt: 2 erros; o horarios para no primeiro erro, na linha 7, e o que está depois dele foi lido supondo os erros corrigidos\n",
      },
      {"vagas fora de 16 bits seguidas de outro erro",
       "1\nA\n2\nT1\n40000\n1\n2 800 100\nT2\nx\n1\n2 800 100\n",
       2,
       "cat.txt:5:1: erro: as vagas da turma 'T1' de 'A': 40000 está fora de -32768..32767; o horarios termina aqui com o estado 201\n"
       "cat.txt:9:1: erro: as vagas da turma 'T2' de 'A': esperava-se um número inteiro, mas está aqui 'x' (as vagas escrevem-se com algarismos); o horarios terminaria aqui com o estado 106\n"
       "cat.txt: 2 erros; o horarios para no primeiro erro, na linha 5, e o que está depois dele foi lido supondo os erros corrigidos\n",
      },
      {"utf-8 so num comentario",
       "1\nA\n1\nT1\n5 vagas, m\xC3\xA1ximo\n1\n2 800 100\n",
       0,
       "cat.txt: nenhum problema encontrado (1 disciplina, 1 turma, 1 aula)\n",
      },
      {"pedaco utf-8 num ficheiro latin-1",
       "1\nC\xE1lculo\n1\nT\xC3\xA9" "1\n5\n1\n2 800 100\n",
       1,
       "cat.txt:4:2: aviso: o nome 'TÃ©1' tem texto em UTF-8 ('é', em 2 bytes) num ficheiro que não está em UTF-8: o horarios mostra-o assim, com 'Ã©' no lugar de 'é'; escreva-o em Latin-1, como o resto do ficheiro\n"
       "cat.txt: 1 aviso\n",
      },
      {"marca a meio do ficheiro",
       "2\nA\n1\nT1\n5\n1\n2 800 100\n\xEF\xBB\xBF" "B\n1\nP\n5\n1\n\xEF\xBB\xBF" "3 800 100\n",
       2,
       "cat.txt:8:1: aviso: o ficheiro está em UTF-8, mas o horarios lê cada byte como um carácter Latin-1: uma marca de ordem de bytes (BOM) sai 'ï»¿' e conta 3 bytes nos nomes; converta o ficheiro com --converter SAIDA\n"
       "cat.txt:13:1: erro: o dia da aula n.º 1 da turma 'P' de '\\xEF\\xBB\\xBFB': esperava-se um número inteiro, mas está aqui '\\xEF\\xBB\\xBF3' (uma marca de ordem de bytes de UTF-8 a meio do ficheiro); o horarios termina aqui com o estado 106\n"
       "cat.txt: 1 erro, 1 aviso\n",
      },
  };
  // The wording tells real stops from supposed ones: the first erro says 'termina', and the later
  // ones 'terminaria', since horarios itself would not get that far. The summary then adds which
  // line it stops on. Cases with a finding after a mended erro check that the reading picks up at
  // the right field; one lost field would change the messages that follow.
  for (const Caso& c : casos) Verifica(c);
}

// What horarios writes beyond its echo: up to 1000 turma-incoherence lines
// and its list-capacity warning are told beside the summary, no finding;
// the figures for scripts, every key always there.
TEST(Verificar, OQueOHorariosEscreve) {
  // The three T1 overlap on day 2 (800 to 900 twice, and 830 to 930), while the T2 share a name
  // but fall on days 3, 4 and 5. So a repeated name counts only when the lessons also collide, and
  // the pairs are B with A, C with A and C with B.
  const std::string poucas =
      "3\nA\n2\nT1\n10\n1\n2 800 100\nT2\n10\n1\n3 800 100\nB\n2\nT1\n10\n1\n2 800 100\nT2\n10\n1\n4 800 100\n"
      "C\n2\nT1\n10\n1\n2 830 100\nT2\n10\n1\n5 800 100\n";
  // Each pair is expected once, at 79 bytes a line, hence 3 * 79 = 237 bytes. The status stays 0
  // and the usual summary still follows, so this line must not be counted among the avisos.
  // Disciplinas are told apart by line number because the turma names are equal.
  Verifica({"tres linhas", poucas, 0,
            "cat.txt: o horarios escreve 3 linhas 'Aviso: Incoerência no horário da Turma ...' (237 bytes) durante a "
            "procura, de turmas com o mesmo nome que colidem: 'T1' de 'B' (linha 14) com 'T1' de 'A' (linha 4): 1 vez, "
            "'T1' de 'C' (linha 24) com 'T1' de 'A' (linha 4): 1 vez e 'T1' de 'C' (linha 24) com 'T1' de 'B' (linha "
            "14): 1 vez\n"
            "cat.txt: nenhum problema encontrado (3 disciplinas, 6 turmas, 6 aulas)\n"});
  // The string starts with the count of disciplinas, which must agree with the letters in the loop
  // below: with a fourth letter and the 3 left alone, the last block would be text after the end
  // of the catalogue.
  std::string mil = "3\n";
  for (char d : std::string("ABC")) {
    mil += fmt::format("{}\n10\n", d);
    // Each disciplina has its own day (2, 3 or 4) and each turma its own hour, from 800 to 1700,
    // so no two lessons collide and all 10 * 10 * 10 = 1000 combinations are possible timetables.
    // That is exactly the limit the warning speaks of; one turma fewer gives 900 and no warning.
    // The letter in the turma name keeps names distinct between disciplinas, so no incoherence
    // line appears.
    for (int j = 0; j < 10; ++j) mil += fmt::format("{}{}\n10\n1\n{} {} 100\n", d, j, 2 + (d - 'A'), 800 + 100 * j);
  }
  // Reaching exactly 1000 is enough for the message, which says 'pelo menos' because the list
  // being full does not tell how many more there might be.
  Verifica({"mil horarios", mil, 0,
            "cat.txt: o horarios escreve 'Aviso: Número máximo de horários (1000) atingido': chegam à sua lista pelo "
            "menos 1000 horários, e o relatório mostra os 1000 melhores\n"
            "cat.txt: nenhum problema encontrado (3 disciplinas, 30 turmas, 30 aulas)\n"});
  // The second argument asks for text past ASCII to be escaped. These names are plain ASCII, so it
  // changes nothing here; the call further down passes false and expects 'número' and 'começa' as
  // they are. The pairs come in the same order as in the text, and their lines and bytes add up to
  // the totals: 1 + 1 + 1 = 3 and 79 * 3 = 237.
  EXPECT_EQ(JsonDaVerificacao(VerificarBytes("c", poucas), true),
            "{\"erros\": [], \"avisos\": [], \"avisos_duracao\": 0, \"avisos_incoerencia\": {\"linhas\": 3, "
            "\"pelo_menos\": 3, \"bytes\": 237, \"pares\": [{\"disciplina\": \"B\", \"outra_disciplina\": \"A\", "
            "\"turma\": \"T1\", \"linhas\": 1, \"bytes\": 79}, {\"disciplina\": \"C\", \"outra_disciplina\": \"A\", "
            "\"turma\": \"T1\", \"linhas\": 1, \"bytes\": 79}, {\"disciplina\": \"C\", \"outra_disciplina\": \"B\", "
            "\"turma\": \"T1\", \"linhas\": 1, \"bytes\": 79}]}, \"aviso_maximo_horarios\": false, "
            "\"estado_horarios\": 0}\n");
  // Stopped while reading: no line of the search, the reader's status.
  EXPECT_EQ(JsonDaVerificacao(VerificarBytes("c", "1\nA\n1\nT1\n"), false),
            "{\"erros\": [{\"linha\": 5, \"coluna\": 1, \"mensagem\": \"as vagas da turma 'T1' de 'A': o ficheiro "
            "acaba antes deste número; a turma 'T1' de 'A' começa na linha 4; o horarios termina aqui com o estado "
            "106\"}], \"avisos\": [], \"avisos_duracao\": 0, \"avisos_incoerencia\": {\"linhas\": 0, "
            "\"pelo_menos\": 0, \"bytes\": 0, \"pares\": []}, \"aviso_maximo_horarios\": false, "
            "\"estado_horarios\": 106}\n");
}

// A count that runs out of time is a lower bound, said as such, and a
// finding; linhas is then null.
TEST(Verificar, ContagemSemTempo) {
  // Both checks in this test read this one string, so the only difference between them is the time
  // allowed. The catalogue must have enough colliding turmas for a cut count to fall short of the
  // full one.
  const std::string cat = teste::Texto(teste::Inundacao(8, 8, 1));
  // An allowance of 0 makes the count give up at a point that does not depend on the machine's
  // speed. The object is passed by address, so it has to outlive the call to VerificarBytes.
  explicar::PrazoDeConsultas prazo(0);
  Opcoes opcoes;
  opcoes.prazo = &prazo;
  const Verificacao v = VerificarBytes("cat.txt", cat, opcoes);
  EXPECT_FALSE(v.incoerenciaExata);
  // A complete count leaves the status at 0, as with the three lines of the test before, but a
  // count cut short raises it to 1. A script can thus notice from the status alone that the
  // figures are not final.
  EXPECT_EQ(v.estado, 1);
  // The figures are taken from the result instead of being written out, because how far the count
  // gets before it stops is a detail of the counting. What is fixed is that text, JSON and fields
  // agree with one another.
  EXPECT_NE(v.texto.find("aviso: o horarios escreve pelo menos "), std::string::npos) << v.texto;
  EXPECT_NE(v.texto.find(fmt::format("(pelo menos {} bytes, ", v.bytesIncoerencia)), std::string::npos) << v.texto;
  EXPECT_NE(v.texto.find("; a contagem parou ao fim do tempo que tinha) durante a procura"), std::string::npos) << v.texto;
  const std::string json = JsonDaVerificacao(v, false);
  // In a fmt string a doubled brace stands for one literal brace, so this looks for an object that
  // opens with 'linhas' null. The bound is still given under 'pelo_menos', which in an exact count
  // equals 'linhas'.
  EXPECT_NE(json.find(fmt::format("\"avisos_incoerencia\": {{\"linhas\": null, \"pelo_menos\": {}, ", v.linhasIncoerencia)),
            std::string::npos)
      << json;
  // With the time it needs, the same count is exact and larger.
  const Verificacao exata = VerificarBytes("cat.txt", cat);
  EXPECT_TRUE(exata.incoerenciaExata);
  // Strictly greater, since an equal count would mean that the allowance of 0 had not cut anything
  // and the checks above had tested an ordinary run.
  EXPECT_GT(exata.linhasIncoerencia, v.linhasIncoerencia);
}

// The limits, with catalogues too long to write out.
TEST(Verificar, LimitesDoCatalogo) {
  // The limit of 100 turmas is for the whole catalogue, not for each disciplina: A uses up all 100
  // and the single turma of B is the 101.ª, which is why the message gives both its number in B
  // and its number overall.
  std::string turmas = "2\nA\n100\n";
  for (int i = 1; i <= 100; ++i) turmas.append("T").append(std::to_string(i)).append("\n1\n1\n2 800 100\n");
  turmas += "B\n1\nX\n1\n1\n2 800 100\n";
  std::string aulas = "1\nA\n2\nT1\n1\n150\n";
  // Spreads the lessons over the week, a day for each step and an hour for each seven: i = 149
  // gives day 1 + 149 % 7 = 3 at 149 / 7 * 100 = 2100. Below 150 no two values of i share a day
  // and hour, and half an hour fits before the next, so there are no avisos of overlap or of
  // lessons past midnight. It appends to aulas, so it must be called right after the turma's count
  // of lessons is written.
  auto aula = [&](int i) { aulas.append(std::to_string(1 + i % 7)).append(" ").append(std::to_string(i / 7 * 100)).append(" 30\n"); };
  for (int i = 0; i < 150; ++i) aula(i);
  // Starting again from i = 0 repeats the slots of T1, which is harmless because T2 is another
  // turma. The count goes on, though: 150 lessons are used and the 51st of T2 is the 201st.
  aulas += "T2\n1\n60\n";
  for (int i = 0; i < 60; ++i) aula(i);
  // The erro falls on the turma's name, before its vagas or lessons are read. Status 1 in the
  // message is what horarios ends with; the 2 passed to Verifica is the checker's.
  Verifica({"101.ª turma", turmas, 2,
            "cat.txt:406:1: erro: aqui começaria a turma n.º 1 de 'B', a 101.ª do catálogo, acima do máximo de 100 "
            "turmas; o horarios termina aqui com o estado 1\n"
            "cat.txt: 1 erro\n"});
  Verifica({"201.ª aula", aulas, 2,
            "cat.txt:210:1: erro: aqui começaria a aula n.º 51 da turma 'T2' de 'A', a 201.ª do catálogo, acima do "
            "máximo de 200 aulas; o horarios termina aqui com o estado 1\n"
            "cat.txt: 1 erro\n"});
}

// Past 50 erros the reading does not go on, and the summary says so.
TEST(Verificar, DemasiadosErros) {
  // Sixty lessons are more than the 50 erros allowed by default and far fewer than the 200 lessons
  // of a catalogue, so it is the count of erros that ends the reading.
  std::string cat = "1\nA\n1\nT1\n5\n60\n";
  // Only the day is wrong in each line. Starts run from 800 to 1900 and last half an hour, all
  // valid, so the reading can mend a line and find the next erro in the one after it.
  for (int i = 0; i < 60; ++i) cat += fmt::format("dia{} {} 30\n", i, 800 + 100 * (i % 12));
  const Verificacao v = VerificarBytes("cat.txt", cat);
  // Exactly 50 and not 60: the erro that reaches the limit is still counted and reported, and
  // nothing is read after it.
  EXPECT_EQ(v.erros, 50);
  EXPECT_NE(v.texto.find("cat.txt: 50 erros; o horarios para no primeiro erro, na linha 7, e o que está depois dele "
                         "foi lido supondo os erros corrigidos; a verificação parou aqui, com demasiados erros\n"),
            std::string::npos)
      << v.texto;
  Opcoes opcoes;
  // The limit comes from the options, so a lower one must stop the same catalogue sooner. If the
  // check ignored maxErros this would give 50 again.
  opcoes.maxErros = 3;
  EXPECT_EQ(VerificarBytes("cat.txt", cat, opcoes).erros, 3);
}

// When the first timetable where the search stops is not found within the
// budget, horarios's own search decides, and the aviso names no timetable.
TEST(Verificar, ParagemDaProcuraSemTestemunha) {
  Opcoes opcoes;
  // With a budget this small the checker cannot name the turmas involved. The case 'procura para
  // com 201' has the same vagas, 5 and -5, with the default budget, and there the aviso says 'no
  // horário com' and lists them.
  opcoes.orcamentoTestemunha = 1;
  Verificacao v = VerificarBytes("cat.txt", "2\nA\n1\nT1\n5\n1\n2 800 100\nB\n1\nT2\n-5\n1\n3 800 100\n", opcoes);
  EXPECT_NE(v.texto.find("cat.txt:11:1: aviso: a procura de horários do horarios para com o estado 201 num dos "
                         "horários: as vagas de sinais opostos"),
            std::string::npos)
      << v.texto;
  // The catalogue can be read to its end, so a stop foreseen in the search counts as an aviso and
  // not as an erro, even though horarios would end with 201.
  EXPECT_EQ(v.estado, 1);
  // The same options are used again, still with the budget of 1, so that turning off the search is
  // the one change between the two runs.
  opcoes.procura = false;
  v = VerificarBytes("cat.txt", "2\nA\n1\nT1\n5\n1\n2 800 100\nB\n1\nT2\n-5\n1\n3 800 100\n", opcoes);
  // The aviso about negative vagas is still there and also speaks of 'a procura', but followed by
  // 'com o estado 201'. The longer phrase searched for belongs to the aviso on the search itself,
  // so shortening it would make this check fail.
  EXPECT_EQ(v.texto.find("a procura de horários"), std::string::npos) << v.texto;
}

// The example of the README: a full turma, and the duration warning horarios
// writes (T1 has 3 h 30 min of lessons a week, T2 3 h).
TEST(Verificar, ExemploDoLeia) {
  // Durations are HHMM here too: 200 and 130 are 120 + 90 = 210 minutes for T1, and 300 is 180 for
  // T2. The comparison is made at the later turma and points back to the earlier one. T2 takes
  // part in it although it has 0 vagas, and Fisica, with one turma, has nothing to compare.
  Verifica({"exemplo",
            "2\nCalculo\n2\nT1\n30\n2\n2 800 200\n4 930 130\nT2\n0\n1\n3 900 300\nFisica\n1\nPL1\n25\n1\n2 900 100\n", 1,
            "cat.txt:9:1: aviso: a turma 'T2' de 'Calculo' tem 3h de aulas por semana e a turma 'T1', da linha 4, tem 3h 30min: o horarios escreve um aviso de incoerência na duração da disciplina, sem efeito nos horários\n"
            "cat.txt:10:1: aviso: a turma 'T2' de 'Calculo' tem 0 vagas: está cheia e nunca entra num horário\n"
            "cat.txt: 2 avisos\n"});
  // The cleanest outcome still writes a line, with its counts in the singular. It shows that a
  // valid catalogue gives status 0 and some text, so an empty output is not the sign of success.
  Verifica({"sem nada", "1\nCalculo\n1\nT1\n30\n1\n2 800 200\n", 0,
            "cat.txt: nenhum problema encontrado (1 disciplina, 1 turma, 1 aula)\n"});
}

// Names as the messages show them: a Latin-1 catalogue's bytes decoded as
// Latin-1, control bytes escaped.
TEST(Verificar, NomesVisiveis) {
  // The name goes in as the single byte E1 and is expected back as 'á' in UTF-8, the encoding of
  // the checker's text whatever the catalogue uses. No aviso on encoding is due, since Latin-1 is
  // what horarios reads. Here the literal needs no split after the escape, because 'l' is not a
  // hex digit.
  Verifica({"latin-1", "1\nC\xE1lculo\n1\nT1\n0\n1\n2 800 100\n", 1,
            "cat.txt:2:1: aviso: todas as turmas de 'Cálculo' têm 0 vagas: não há nenhum horário possível\n"
            "cat.txt:5:1: aviso: a turma 'T1' de 'Cálculo' tem 0 vagas: está cheia e nunca entra num horário\n"
            "cat.txt: 2 avisos\n"});
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
