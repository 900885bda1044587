// A catalogue from a spreadsheet: the forms a sheet may take, and every
// problem reported at its line.
#include "ferramentas/importar/importar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horarios::ferramentas::importar {
namespace {

// The two-discipline example as horarios's own format writes it.
constexpr std::string_view kExemplo =
    "2\nCalculo\n2\nT1\n30\n2\n2 800 200\n4 930 130\nT2\n0\n1\n3 900 300\n"
    "Fisica\n1\nPL1\n25\n1\n2 900 100\n";

// Runs an import that must succeed and hands back the catalogue text, so a test can compare it
// whole. Success means state 0 and no messages at all: a notice printed beside a good catalogue
// would fail here too.
std::string Catalogo(std::string_view csv, bool cortar = false) {
  OpcoesImportar o;
  o.cortar = cortar;
  Resultado r = Importar(csv, "t.csv", o);
  // The messages go into the failure output, since they say which row of the sheet was refused.
  // EXPECT lets the function go on to its return value, which ASSERT could not do in a function
  // that returns a string.
  EXPECT_EQ(r.estado, 0) << r.mensagens;
  EXPECT_EQ(r.mensagens, "");
  // value() throws when the import gave no output, so a refused sheet ends the test here instead
  // of being compared as an empty catalogue.
  return r.saida.value();
}

// The counterpart of Catalogo for sheets that must be refused: state 2, no catalogue even when
// only one row is wrong, and the full message text returned. Callers compare that text exactly, so
// a change of wording, order or line number in the importer shows up in them.
std::string Erros(std::string_view csv, bool cortar = false) {
  OpcoesImportar o;
  o.cortar = cortar;
  Resultado r = Importar(csv, "t.csv", o);
  EXPECT_EQ(r.estado, 2);
  EXPECT_FALSE(r.saida);
  return r.mensagens;
}

// Each text below holds the same four lessons, so one expected catalogue serves them all. A lesson
// becomes day, start and duration, with the times written as hour times 100 plus minutes:
// Wednesday 9:30 for 1:30 gives "4 930 130". Where the sheet has an end, the duration is worked
// out from it, 11:00 less 9:30 giving 130, not the 170 of a plain subtraction of 1100 and 930.
TEST(Importar, FormasDaMesmaFolha) {
  // A new form must keep the four lessons and have Calculo appear before Fisica and T1 before T2,
  // because the output follows first appearance. Rows need not be together: in the interleaved
  // form Fisica stands before T2, yet T2 is still written under Calculo. Numbers are compared by
  // value, so "030" gives 30 and "+25" gives 25, and a time such as 9:00:00 passes with its zero
  // seconds.
  const std::string casos[] = {
      // The plain form.
      "disciplina;turma;vagas;dia;inicio;duracao\n"
      "Calculo;T1;30;2;8:00;2:00\n"
      "Calculo;T1;30;4;9:30;1:30\n"
      "Calculo;T2;0;3;9:00;3:00\n"
      "Fisica;PL1;25;2;9:00;1:00\n",
      // Columns in another order, names in any case and with accents, other
      // columns ignored, ',' as the separator.
      "Sala,DURAÇÃO,Dia,Início,Turma,Vagas,Disciplina,Docente\n"
      "A1,2:00,segunda,08:00,T1,30,Calculo,X\n"
      "A2,01:30,Quarta-feira,0930,T1,30,Calculo,\n"
      "A3,0300,ter,900,T2,0,Calculo,Y\n"
      ",1:00,2ª,9:00:00,PL1,+25,Fisica,Z\n",
      // The end instead of the duration; rows of different turmas and
      // disciplines interleaved (order of first appearance holds).
      "disciplina;turma;vagas;dia;inicio;fim\n"
      "Calculo;T1;30;2;8:00;10:00\n"
      "Fisica;PL1;25;2;9:00;10:00\n"
      "Calculo;T2;0;3;9:00;12:00\n"
      "Calculo;T1;30;4;9:30;11:00\n",
      // A byte-order mark, CR LF, blank lines and empty rows, quotes, blanks
      // around values, no line end at the very end.
      "\xEF\xBB\xBF"
      "\"disciplina\";\"turma\";\"vagas\";\"dia\";\"inicio\";\"duracao\"\r\n"
      "\r\n"
      "\"Calculo\";\" T1 \";30 ; 2;8:00;2:00\r\n"
      ";;;;;\r\n"
      "Calculo;T1;030;4;9:30;1:30\r\n"
      "Calculo;\"T2\";0;3;9:00;3:00\r\n"
      "Fisica;PL1;25;2;9:00;1:00",
      // The headers and notations of Portuguese sheets: "Unidade Curricular",
      // "Turno", "Dia da semana", "Hora início", "Hora fim", in any case and
      // with or without accents; times as 14h00, 14H00, 14h, 9h30; days
      // shortened, with the dot of an abbreviation.
      "UNIDADE  CURRICULAR;Turno;Vagas;Dia da Semana;Hora in\xC3\xAD" "cio;hora fim\n"
      "Calculo;T1;30;seg.;8h00;10H00\n"
      "Calculo;T1;30;Qua.;9h30;11h\n"
      "Calculo;T2;0;Ter\xC3\xA7.;9H;12h00\n"
      "Fisica;PL1;25;Seg;9h;10:00\n",
      "UC;turma;VAGAS;dia;Hora Inicio;Dura\xC3\xA7\xC3\xA3o\n"
      "Calculo;T1;30;2\xC2\xAA;08h00;2h\n"
      "Calculo;T1;30;quarta-feira;9h30;1h30\n"
      "Calculo;T2;0;ter;9h00;3H00\n"
      "Fisica;PL1;25;segunda;9h;1h\n",
  };
  // Printing the sheet on failure tells which form broke, as the cases carry no names, and EXPECT
  // lets the remaining forms run.
  for (const std::string& csv : casos) EXPECT_EQ(Catalogo(csv), kExemplo) << csv;
}

// The encoding is not passed in, so the importer has to tell it from the bytes. Both sheets must
// give the same Latin-1 catalogue, byte for byte.
TEST(Importar, NomesEmLatin1DeUtf8OuDeLatin1) {
  const std::string esperado = "2\nC\xE1lculo\n1\nT\xB7" "1\n5\n1\n2 800 100\nF\xEDsica - \"B\"...\n1\nT1\n5\n1\n3 800 100\n";
  // UTF-8: "Cálculo", "T·1", and characters outside Latin-1 given their
  // stand-ins (– “ ” …).
  EXPECT_EQ(Catalogo("disciplina;turma;vagas;dia;inicio;duracao\n"
                     "C\xC3\xA1lculo;T\xC2\xB7" "1;5;2;8:00;1:00\n"
                     "F\xC3\xADsica \xE2\x80\x93 \xE2\x80\x9C" "B\xE2\x80\x9D\xE2\x80\xA6;T1;5;3;8:00;1:00\n"),
            esperado);
  // The same sheet saved as Latin-1 by a Windows spreadsheet (– “ ” … at 96 93 94 85).
  EXPECT_EQ(Catalogo("disciplina;turma;vagas;dia;inicio;duracao\n"
                     "C\xE1lculo;T\xB7" "1;5;2;8:00;1:00\n"
                     "F\xEDsica \x96 \x93" "B\x94\x85;T1;5;3;8:00;1:00\n"),
            esperado);
}

// Both names sit exactly on their limits, 32 for a discipline and 8 for a turma, and cutting is
// off. A count taken on the UTF-8 bytes would refuse them: the turma name alone is 10 bytes there.
TEST(Importar, ComprimentosContadosEmLatin1) {
  // 32 characters, 33 bytes in UTF-8: 32 in Latin-1, so it fits; "Turmaçã1"
  // is 8 in Latin-1.
  const std::string nome32 = "\xC3\x81" "lgebra Linear e Geometria Anal\xC3\xAD";
  std::string csv = "disciplina;turma;vagas;dia;inicio;duracao\n";
  csv += nome32;
  // The literal is split before the '1' so that the digit is not read as part of the escape \xA3.
  csv += ";Turma\xC3\xA7\xC3\xA3" "1;5;2;8:00;1:00\n";
  EXPECT_EQ(Catalogo(csv),
            "1\n\xC1lgebra Linear e Geometria Anal\xED\n1\nTurma\xE7\xE3" "1\n5\n1\n2 800 100\n");
}

// The same sheet goes through twice. With cortar the names are shortened without a message, and
// without it the import is refused. The blank is dropped after the cut, so the results are 31 and
// 7 bytes long, shorter than the limits themselves.
TEST(Importar, CortarComoOHorarios) {
  const std::string csv =
      "disciplina;turma;vagas;dia;inicio;duracao\n"
      "Laborat\xC3\xB3rio de Sistemas Digital I;Pr\xC3\xA1tica 1;5;2;8:00;1:00\n";
  // 33 and 9 bytes in Latin-1: cut to 32 and 8, which end in a blank, dropped
  // as horarios drops it.
  EXPECT_EQ(Catalogo(csv, true), "1\nLaborat\xF3rio de Sistemas Digital\n1\nPr\xE1tica\n5\n1\n2 800 100\n");
  // Both names stand on one row and both are reported, so the check of the turma goes on after the
  // discipline has failed. The message quotes the name as the sheet has it, in UTF-8, and shows
  // what a cut would leave.
  EXPECT_EQ(Erros(csv),
            "t.csv:2: erro: o nome da disciplina 'Laboratório de Sistemas Digital I' tem 33 bytes em Latin-1, "
            "mais do que os 32 que o horarios lê (ficaria 'Laboratório de Sistemas Digital'); encurte-o ou use "
            "--cortar\n"
            "t.csv:2: erro: o nome da turma 'Prática 1' de 'Laboratório de Sistemas Digital I' tem 9 bytes em "
            "Latin-1, mais do que os 8 que o horarios lê (ficaria 'Prática'); encurte-o ou use --cortar\n");
}

TEST(Importar, LimitesExatosPassam) {
  // 10 disciplines, 100 turmas, 200 lessons: the most horarios reads.
  std::string csv = "disciplina;turma;vagas;dia;inicio;duracao\n";
  // 10 disciplines of 10 turmas with 2 lessons each reach the three limits together: 10, 100 and
  // 200. Changing one count would leave some limit untested.
  for (int d = 0; d < 10; ++d) {
    for (int t = 0; t < 10; ++t) {
      for (int a = 0; a < 2; ++a) {
        // Piece by piece: GCC 12 warns falsely on chains of string +.
        csv += "D";
        csv += std::to_string(d);
        csv += ";T";
        csv += std::to_string(t);
        csv += ";1;";
        // Days 2 and 3, so that the two lessons of a turma are not the same row twice.
        csv += std::to_string(a + 2);
        csv += ";8:00;1:00\n";
      }
    }
  }
  std::string cat = Catalogo(csv);
  // Ten characters are enough to see the count of disciplines, the first name and its count of
  // turmas.
  EXPECT_EQ(cat.substr(0, 10), "10\nD0\n10\nT");
  // One more of each is one error each, at the row that would be too many.
  std::string mais = csv + "D0;T0;1;4;8:00;1:00\n";
  // The extra row adds to the existing turma T0 of D0, so the limit on lessons is the only one it
  // passes.
  EXPECT_EQ(Erros(mais), "t.csv:202: erro: mais de 200 aulas: esta seria a 201.ª, e o horarios lê no máximo 200\n");
  // T10 is a new turma, and its row is also lesson 201, yet only the limit on turmas is reported.
  // T11 would be too many as well, but the error is given once and not for each further row.
  mais = csv + "D0;T10;1;4;8:00;1:00\nD0;T11;1;4;8:00;1:00\n";
  EXPECT_EQ(Erros(mais),
            "t.csv:202: erro: mais de 100 turmas: a turma 'T10' de 'D0' seria a 101.ª, e o horarios lê no "
            "máximo 100\n");
  // D10 passes all three limits at once, being discipline 11, turma 101 and lesson 201. Only the
  // widest one, the disciplines, is reported, and D11 adds nothing.
  mais = csv + "D10;T0;1;4;8:00;1:00\nD11;T0;1;4;8:00;1:00\n";
  EXPECT_EQ(Erros(mais),
            "t.csv:202: erro: mais de 10 disciplinas: 'D10' seria a 11.ª, e o horarios lê no máximo 10\n");
}

// A table of sheets with the exact messages for each. Lines are those of the text, with blank
// lines and line ends inside quotes counted, and columns are named by letter as a spreadsheet
// shows them. Reading goes on after a bad value, so one sheet can show several errors in line
// order.
TEST(Importar, CadaProblemaNaSuaLinha) {
  const std::string h = "disciplina;turma;vagas;dia;inicio;duracao\n";
  // Empty erros means the sheet must be accepted. Texts with a NUL byte are built with an explicit
  // length, 4 and 19 bytes, since a plain literal would end at the NUL; the length must be changed
  // along with the text. Some cases pin an edge: 23:00 plus 1:01 ends at 24:01 and is refused, and
  // a name with a character foreign to Latin-1 is reported once though two rows use it. Names are
  // compared after conversion and cutting: Turma-Alfa and Turma-Alfinete both become Turma-Al, so
  // they clash.
  struct Caso {
    std::string csv;
    std::string erros;
    bool cortar = false;
  } casos[] = {
      // The file as a whole.
      {"", "t.csv:1: erro: a tabela está vazia: a primeira linha tem de ser o cabeçalho, com as colunas "
           "disciplina, turma, vagas, dia, início e duração (ou fim)\n"},
      {"\r\n  \n\n", "t.csv:1: erro: a tabela está vazia: a primeira linha tem de ser o cabeçalho, com as colunas "
                     "disciplina, turma, vagas, dia, início e duração (ou fim)\n"},
      {"\n" + h + ";;;;;\n", "t.csv:2: erro: a tabela só tem o cabeçalho: não há nenhuma aula\n"},
      {std::string("\xFE\xFF\0d", 4), "t.csv:1: erro: o ficheiro está em UTF-16; exporte a folha como CSV em UTF-8 "
                                      "ou em Latin-1\n"},
      // The header.
      {"Disciplina;Turma;Vaga;Início;Duração\nA;T;1;8:00;1:00\n",
       "t.csv:1: erro: faltam as colunas 'vagas' e 'dia' no cabeçalho (tem as colunas 'Disciplina', 'Turma', "
       "'Vaga', 'Início' e 'Duração')\n"},
      {"disciplina;turma;vagas;dia;inicio;hora\n",
       "t.csv:1: erro: falta a coluna 'duração' (ou 'fim') no cabeçalho (tem as colunas 'disciplina', 'turma', "
       "'vagas', 'dia', 'inicio' e 'hora')\n"},
      {"disciplina\tturma\tvagas\tdia\tinicio\tduracao\n",
       "t.csv:1: erro: faltam as colunas 'disciplina', 'turma', 'vagas', 'dia', 'início' e 'duração' (ou 'fim') "
       "no cabeçalho (tem só a coluna 'disciplina\\x09turma\\x09vagas\\x09dia\\x09inicio\\x09duracao'); as "
       "colunas separam-se com ';' ou ','\n"},
      {"disciplina;turma;Dia;vagas;dia;inicio;duracao;fim\n",
       "t.csv:1: erro: a coluna 'dia' aparece 2 vezes no cabeçalho (colunas C e E); deixe só uma\n"
       "t.csv:1: erro: o cabeçalho tem a coluna 'duração' (G) e a coluna 'fim' (H): deixe só uma delas\n"},
      // Two names of one column are the column twice.
      {"UC;Disciplina;Turno;vagas;dia;Hora in\xC3\xAD" "cio;In\xC3\xAD" "cio;duracao\n",
       "t.csv:1: erro: a coluna 'disciplina' aparece 2 vezes no cabeçalho (colunas A e B); deixe só uma\n"
       "t.csv:1: erro: a coluna 'início' aparece 2 vezes no cabeçalho (colunas F e G); deixe só uma\n"},
      // A row's shape.
      {"disciplina,turma,vagas,dia,inicio,duracao\nAlgebra, Geometria,T1,5,2,8:00,1:00\n",
       "t.csv:2: erro: a linha tem 7 campos, mais do que as 6 colunas do cabeçalho; um valor que contenha ',' tem "
       "de estar entre aspas\n"},
      {h + "A;T;5;2;8:00;1:00;;;\n", ""},  // empty fields past the header are nothing
      {h + "A;T;5;2;8:00;1:00\nDisciplina;Turma;Vagas;Dia;In\xC3\xAD" "cio;Dura\xC3\xA7\xC3\xA3o\nB;T;5;2;8:00;1:00\n",
       "t.csv:3: erro: esta linha repete o cabeçalho da linha 1; tire-a\n"},
      {"UC;Turno;Vagas;Dia;Hora in\xC3\xAD" "cio;Hora fim\nA;T;5;2;8:00;9:00\nUC;Turno;Vagas;Dia;Hora in\xC3\xAD" "cio;Hora fim\n",
       "t.csv:3: erro: esta linha repete o cabeçalho da linha 1; tire-a\n"},
      {h + "A;\"T\n1\";5;2;8:00;1:00\nB;T;5;2;8:00;1:00\n",
       "t.csv:2: erro: o valor da coluna 'turma' (B) tem uma mudança de linha dentro de aspas, e a linha só acaba "
       "na linha 3; feche as aspas ou tire a mudança de linha\n"},
      {"disciplina;turma;vagas;dia;inicio;duracao;notas\nA;T;5;2;8:00;1:00;\"uma\rnota\"\n",
       "t.csv:2: erro: o valor da coluna 'notas' (G) tem uma mudança de linha dentro de aspas, e a linha só acaba "
       "na linha 3; feche as aspas ou tire a mudança de linha\n"},
      {h + std::string("A;T\0;5;2;8:00;1:00\n", 19),
       "t.csv:2: erro: o valor da coluna 'turma' (B) tem um byte nulo (NUL)\n"},
      {h + "A;T;5;2;8:00;1:00\nA;T \"1\";5;2;8:00;1:00\nB;T;5;2;8:00;1:00\n",
       "t.csv:3: erro: aspas fora do lugar: um valor com aspas tem de estar todo entre aspas, e cada aspa dentro "
       "dele escreve-se duas vezes (\"\")\n"},
      {h + "A;T;5;2;8:00;1:00\n\"B;T;5;2;8:00;1:00\nC;T;5;2;8:00;1:00\n",
       "t.csv:3: erro: as aspas abertas nesta linha não se fecham até ao fim do ficheiro\n"},
      // Values.
      {h + "A;;5;;8:00;1:00\nA;T;5;2;8:00\n",
       "t.csv:2: erro: faltam os valores de 'turma' e 'dia'\n"
       "t.csv:3: erro: falta o valor de 'duração'\n"},
      {h + "A;T;4O;2;8:00;1:00\nA;U;-3;2;8:00;1:00\nA;V;32768;2;8:00;1:00\n",
       "t.csv:2: erro: vagas '4O' inválidas: escreva um número inteiro de 0 a 32767\n"
       "t.csv:3: erro: vagas '-3' inválidas: escreva um número inteiro de 0 a 32767\n"
       "t.csv:4: erro: vagas '32768' inválidas: escreva um número inteiro de 0 a 32767\n"},
      {h + "A;T;5;0;8:00;1:00\nA;T;5;Segnda;8:00;1:00\n",
       "t.csv:2: erro: dia '0' inválido: escreva 1 a 7 (1 = domingo, 2 = segunda, …, 7 = sábado) ou o nome do "
       "dia (segunda, seg, seg., 2ª…)\n"
       "t.csv:3: erro: dia 'Segnda' inválido: escreva 1 a 7 (1 = domingo, 2 = segunda, …, 7 = sábado) ou o nome "
       "do dia (segunda, seg, seg., 2ª…)\n"},
      {h + "A;T;5;2;8.00;1:00\nA;T;5;2;8:60;1:00\nA;T;5;2;8:00:30;1:00\nA;T;5;2;8h5;1:00\n",
       "t.csv:2: erro: início '8.00' inválido: escreva a hora como 8:00, 08:00, 0800, 8h ou 8h30, de 0:00 a 24:00\n"
       "t.csv:3: erro: início '8:60' inválido: escreva a hora como 8:00, 08:00, 0800, 8h ou 8h30, de 0:00 a 24:00\n"
       "t.csv:4: erro: início '8:00:30' inválido: escreva a hora como 8:00, 08:00, 0800, 8h ou 8h30, de 0:00 a "
       "24:00\n"
       "t.csv:5: erro: início '8h5' inválido: escreva a hora como 8:00, 08:00, 0800, 8h ou 8h30, de 0:00 a 24:00\n"},
      {h + "A;T;5;2;8:00;90\nA;T;5;2;8:00;0:00\nA;T;5;2;23:00;1:01\n",
       "t.csv:2: erro: duração '90' inválida: escreva-a como 1:30, 01:30, 0130, 1h30 ou 2h\n"
       "t.csv:3: erro: a duração é 0:00: uma aula tem de durar pelo menos um minuto\n"
       "t.csv:4: erro: a aula começa às 23:00 e dura 1:01: acabaria às 24:01, depois da meia-noite\n"},
      {"disciplina;turma;vagas;dia;inicio;fim\nA;T;5;2;9:00;9:00\nA;T;5;2;9:00;8:30\nA;T;5;2;9:00;25:00\n",
       "t.csv:2: erro: o fim (9:00) não é depois do início (9:00)\n"
       "t.csv:3: erro: o fim (8:30) não é depois do início (9:00)\n"
       "t.csv:4: erro: fim '25:00' inválido: escreva a hora como 8:00, 08:00, 0800, 8h ou 8h30, de 0:00 a 24:00\n"},
      // Within a turma, and between names.
      {h + "A;T1;30;2;8:00;1:00\nA;T2;5;2;8:00;1:00\nA;T1;25;3;8:00;1:00\nA;T1;;4;8:00;1:00\n",
       "t.csv:4: erro: as vagas da turma 'T1' de 'A' são 25 nesta linha e 30 na linha 2; têm de ser iguais em "
       "todas as linhas da turma\n"
       "t.csv:5: erro: falta o valor de 'vagas'\n"},
      {h + "F\xC3\xADsica \xCE\x94;T;5;2;8:00;1:00\nF\xC3\xADsica \xCE\x94;T;5;3;8:00;1:00\n",
       "t.csv:2: erro: o nome da disciplina 'Física Δ' tem o carácter 'Δ' (U+0394), que não existe em Latin-1; "
       "troque-o por outro\n"},
      {h + "\"A\x01" "B\";T;5;2;8:00;1:00\nA;\"T\xC2\x85\";5;2;8:00;1:00\n",
       "t.csv:2: erro: o nome da disciplina 'A\\x01B' tem um carácter de controlo (\\x01)\n"
       "t.csv:3: erro: o nome da turma 'T\\x85' de 'A' tem um carácter de controlo (\\x85)\n"},
      {h + "\xE2\x80\x8B;T;5;2;8:00;1:00\n", "t.csv:2: erro: o nome da disciplina '\xE2\x80\x8B' fica vazio em Latin-1\n"},
      {h + "A\xE2\x80\x93" "B;T;5;2;8:00;1:00\nA-B;T;5;2;8:00;1:00\n",
       "t.csv:3: erro: o nome da disciplina 'A-B' fica igual ao de 'A–B' (linha 2) em Latin-1: 'A-B'\n"},
      {h + "A;Turma-Alfa;5;2;8:00;1:00\nA;Turma-Alfinete;5;2;8:00;1:00\n",
       "t.csv:3: erro: o nome da turma 'Turma-Alfinete' de 'A' fica igual ao da turma 'Turma-Alfa' (linha 2) "
       "depois de cortado: 'Turma-Al'\n",
       true},
  };
  for (const Caso& c : casos) {
    OpcoesImportar o;
    o.cortar = c.cortar;
    Resultado r = Importar(c.csv, "t.csv", o);
    EXPECT_EQ(r.mensagens, c.erros) << c.csv;
    // The expected state follows from the messages: 0 when there are none, otherwise 2. No case
    // can ask for messages together with success.
    EXPECT_EQ(r.estado, c.erros.empty() ? 0 : 2) << c.csv;
    // A case that passes has only its state and its silence checked here; the content of
    // catalogues is compared in the tests that use Catalogo.
    if (!c.erros.empty()) {
      EXPECT_FALSE(r.saida) << c.csv;
    }
  }
}

TEST(Importar, DemasiadosErrosParam) {
  std::string csv = "disciplina;turma;vagas;dia;inicio;duracao\n";
  for (int i = 0; i < 60; ++i) csv += "A;T;5;9;8:00;1:00\n";
  std::string erros = Erros(csv);
  std::vector<std::string> linhas;
  // Cuts the text into lines without their line ends. It counts on the last message ending in a
  // line end too, because the next search starts just after the one found.
  for (std::size_t i = 0; i < erros.size();) {
    std::size_t f = erros.find('\n', i);
    linhas.push_back(erros.substr(i, f - i));
    i = f + 1;
  }
  // 50 errors and the closing notice. ASSERT stops the test on another count, as the lines below
  // index up to 50.
  ASSERT_EQ(linhas.size(), 51u);
  EXPECT_EQ(linhas[49].substr(0, 21), "t.csv:51: erro: dia '");
  EXPECT_EQ(linhas[50], "t.csv:52: erro: demasiados erros (mais de 50); a tabela não foi verificada até ao fim");
}

}  // namespace
}  // namespace horarios::ferramentas::importar
