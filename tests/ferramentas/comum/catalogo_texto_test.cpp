// How the companions read a catalogue and decode its names: the rule per
// file, the one warning, names shown in UTF-8 (cut, control and disguising
// characters included) and the Latin-1 copy the conversion gives.
#include "ferramentas/comum/catalogo_texto.h"

#include <gtest/gtest.h>

#include <string>

#include "ferramentas/comum/json.h"

namespace horarios::ferramentas {
namespace {

using namespace std::string_literals;

// One discipline `d` with one turma `t` and one lesson; `resto` after it.
std::string Um(std::string_view d, std::string_view t = "T1", std::string_view resto = "") {
  return std::string("1\n").append(d).append("\n1\n").append(t).append("\n30\n1\n2 800 200\n").append(resto);
}

TEST(CatalogoTexto, UmaRegraPorFicheiroEUmAviso) {
  struct Caso {
    const char* nome;
    std::string bytes;
    std::string catalogo;
    NomesEm em;
    std::string aviso;
  } casos[] = {
      {"latin-1", Um("F\xEDsica"), "c.txt", NomesEm::Latin1, ""},
      {"ascii", Um("Fisica"), "c.txt", NomesEm::Latin1, ""},
      {"utf-8", Um("F\xC3\xADsica", "Pr\xC3\xA1tica"), "c.txt", NomesEm::Utf8,
       "p: aviso: c.txt está em UTF-8: este programa mostra os nomes como foram escritos, mas o horarios lê cada "
       "byte como um carácter Latin-1 e mostra-os trocados ('Física' sai 'F\xC3\x83\xC2\xADsica'); converta-o com "
       "horarios-verificar --converter c.txt c.txt\n"},
      // The first name that is not ASCII is the example, a turma's too.
      {"utf-8 turma", Um("Fisica", "Pr\xC3\xA1tica"), "c.txt", NomesEm::Utf8,
       "p: aviso: c.txt está em UTF-8: este programa mostra os nomes como foram escritos, mas o horarios lê cada "
       "byte como um carácter Latin-1 e mostra-os trocados ('Prática' sai 'Pr\xC3\x83\xC2\xA1tica'); converta-o "
       "com horarios-verificar --converter c.txt c.txt\n"},
      // UTF-8 only in text horarios never reads: nothing comes out garbled.
      {"utf-8 fora dos nomes", Um("Fisica", "T1", "coment\xC3\xA1rio\n"), "c.txt", NomesEm::Utf8, ""},
      {"entrada padrao", Um("\xC3\x89tica"), "-", NomesEm::Utf8,
       "p: aviso: - está em UTF-8: este programa mostra os nomes como foram escritos, mas o horarios lê cada "
       "byte como um carácter Latin-1 e mostra-os trocados ('Ética' sai '\xC3\x83\\x89tica'); converta-o com "
       "horarios-verificar --converter SAIDA -\n"},
      // A name the shell would split, or take for an option, in the command.
      {"nome com brancos", Um("\xC3\x89tica"), "o meu 'c'.txt", NomesEm::Utf8,
       "p: aviso: o meu 'c'.txt está em UTF-8: este programa mostra os nomes como foram escritos, mas o horarios "
       "lê cada byte como um carácter Latin-1 e mostra-os trocados ('Ética' sai '\xC3\x83\\x89tica'); converta-o "
       "com horarios-verificar --converter 'o meu '\\''c'\\''.txt' 'o meu '\\''c'\\''.txt'\n"},
      {"nome com hifen", Um("\xC3\x89tica"), "-c.txt", NomesEm::Utf8,
       "p: aviso: -c.txt está em UTF-8: este programa mostra os nomes como foram escritos, mas o horarios lê "
       "cada byte como um carácter Latin-1 e mostra-os trocados ('Ética' sai '\xC3\x83\\x89tica'); converta-o com "
       "horarios-verificar --converter ./-c.txt ./-c.txt\n"},
      // A Latin-1 file with a name pasted from UTF-8: Latin-1 still (the
      // file is no UTF-8), and the pasted name told, with how many others.
      {"misturado", "3\nF\xEDsica\n1\nT1\n30\n0\nAn\xC3\xA1lise\n1\nT1\n30\n0\n\xC3\x89tica\n2\nPr\xC3\xA1tica\n30\n0\nT1\n30\n0\n",
       "c.txt", NomesEm::Latin1,
       "p: aviso: c.txt não é todo UTF-8 válido, por isso os nomes leem-se em Latin-1, como o horarios os lê; mas o "
       "nome 'An\xC3\x83\xC2\xA1lise', na linha 7, parece ter sido escrito em UTF-8 ('Análise') e sai trocado (e "
       "mais 2 nomes); escreva-o de novo no catálogo\n"},
      {"misturado um so", "2\nF\xEDsica\n1\nT1\n30\n0\nAn\xC3\xA1lise\n1\nT1\n30\n0\n", "c.txt", NomesEm::Latin1,
       "p: aviso: c.txt não é todo UTF-8 válido, por isso os nomes leem-se em Latin-1, como o horarios os lê; mas o "
       "nome 'An\xC3\x83\xC2\xA1lise', na linha 7, parece ter sido escrito em UTF-8 ('Análise') e sai trocado; "
       "escreva-o de novo no catálogo\n"},
      // The line is that of the name, indented or not, not of a number.
      {"misturado com recuo", "1\n  An\xC3\xA1lise\n1\nT\xEDo\n30\n0\n", "c.txt", NomesEm::Latin1,
       "p: aviso: c.txt não é todo UTF-8 válido, por isso os nomes leem-se em Latin-1, como o horarios os lê; mas o "
       "nome 'An\xC3\x83\xC2\xA1lise', na linha 2, parece ter sido escrito em UTF-8 ('Análise') e sai trocado; "
       "escreva-o de novo no catálogo\n"},
      // Latin-1 capitals next to ASCII or to each other are no UTF-8 piece.
      {"maiusculas latin-1", Um("S\xC3O JO\xC3O \xC9\xC3", "\xC1\xC9"), "c.txt", NomesEm::Latin1, ""},
  };
  for (const Caso& c : casos) {
    CatalogoLido lido = LerCatalogoParaMostrar(c.bytes, "p", c.catalogo);
    ASSERT_FALSE(lido.parada) << c.nome;
    EXPECT_EQ(lido.nomes, c.em) << c.nome;
    EXPECT_EQ(lido.aviso, c.aviso) << c.nome;
    CodigoDosNomes d = DecidirNomes(c.bytes, *lido.cat, "p", c.catalogo);
    EXPECT_EQ(d.em, c.em) << c.nome;
    EXPECT_EQ(d.aviso, c.aviso) << c.nome;
  }
}

TEST(CatalogoTexto, ParadaSemAviso) {
  // A UTF-8 byte-order mark: horarios stops at once; the stop is the news.
  CatalogoLido lido = LerCatalogoParaMostrar("\xEF\xBB\xBF" + Um("F\xC3\xADsica"), "p", "c.txt");
  ASSERT_TRUE(lido.parada);
  EXPECT_EQ(lido.parada->estado, 106);
  EXPECT_EQ(lido.aviso, "");
  ASSERT_NE(lido.cat, nullptr);
}

TEST(CatalogoTexto, NomesEmUtf8ComoForamEscritos) {
  struct Caso {
    const char* nome;
    std::string bytes;
    std::string visivel, documento, json;
  } casos[] = {
      {"acentos", "An\xC3\xA1lise \xE2\x80\x93 \xF0\x9F\x93\x90", "Análise – 📐", "Análise – 📐", "Análise – 📐"},
      // horarios cut the name inside "á": the byte left over shows as
      // \xNN, and in JSON as the replacement character.
      {"cortado", "Matem\xC3", "Matem\\xC3", "Matem\\xC3", "Matem\xEF\xBF\xBD"},
      {"cortado em tres", "Tra\xE2\x80", "Tra\\xE2\\x80", "Tra\\xE2\\x80", "Tra\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Control characters never raw: C0 as their byte, C1 as both bytes;
      // JSON keeps the character for its own escape.
      {"controlo", "T\x1B[31m\xC2\x85", "T\\x1B[31m\\xC2\\x85", "T\\x1B[31m\\xC2\\x85", "T\x1B[31m\xC2\x85"},
      // A right-to-left override would show "1T" written as "T1".
      {"disfarce", "\xE2\x80\xAE" "1T", "\\xE2\\x80\\xAE1T", "\\xE2\\x80\\xAE1T", "\xE2\x80\xAE" "1T"},
      {"espaco invisivel", "T1\xE2\x80\x8B", "T1\\xE2\\x80\\x8B", "T1\\xE2\\x80\\x8B", "T1\xE2\x80\x8B"},
      {"barra", "C\\x1B", "C\\\\x1B", "C\\x1B", "C\\x1B"},
      {"vazio", "", "", "", ""},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(NomeVisivel(c.bytes, NomesEm::Utf8), c.visivel) << c.nome;
    EXPECT_EQ(NomeEmDocumento(c.bytes, NomesEm::Utf8), c.documento) << c.nome;
    EXPECT_EQ(NomeJson(c.bytes, NomesEm::Utf8).get<std::string>(), c.json) << c.nome;
  }
  // Latin-1 stays as it was: each byte a character.
  EXPECT_EQ(NomeVisivel("An\xC3\xA1lise"), "An\xC3\x83\xC2\xA1lise");
  EXPECT_EQ(NomeJson("An\xC3\xA1lise").get<std::string>(), "An\xC3\x83\xC2\xA1lise");
}

TEST(CatalogoTexto, NomeDigitadoComoOCatalogoOGuarda) {
  EXPECT_EQ(DoTerminalParaCatalogo("An\xC3\xA1lise", Codificacao::Utf8, NomesEm::Utf8), "An\xC3\xA1lise");
  EXPECT_EQ(DoTerminalParaCatalogo("An\xE1lise", Codificacao::Latin1, NomesEm::Utf8), "An\xC3\xA1lise");
  EXPECT_EQ(DoTerminalParaCatalogo("An\xC3\xA1lise", Codificacao::Utf8, NomesEm::Latin1), "An\xE1lise");
  EXPECT_EQ(DoTerminalParaCatalogo("\xE2\x80\x93", Codificacao::Utf8, NomesEm::Utf8), "\xE2\x80\x93");
  EXPECT_EQ(DoTerminalParaCatalogo("\xE2\x80\x93", Codificacao::Utf8, NomesEm::Latin1), std::nullopt);
  EXPECT_EQ(DoTerminalParaCatalogo("An\xE1lise", Codificacao::Utf8, NomesEm::Utf8), std::nullopt);
}

TEST(CatalogoTexto, CopiaLatin1CortaOndeOHorariosCortara) {
  // 29 letters, "ção – a": horarios cuts the UTF-8 name at 32 bytes inside
  // "ã", the Latin-1 one after "ção". The turma "Prática1" is 9 bytes in
  // UTF-8 (cut to "Prática"), 8 in Latin-1 (whole). A dash has no Latin-1
  // byte: the copy holds its stand-in.
  const std::string letras(29, 'x');
  const std::string bytes = "1\n" + letras + "ção \xE2\x80\x93 a\n1\nPr\xC3\xA1tica1\n30\n1\n2 800 200\n";
  CatalogoLido lido = LerCatalogoParaMostrar(bytes, "p", "c.txt");
  ASSERT_FALSE(lido.parada);
  ASSERT_EQ(lido.nomes, NomesEm::Utf8);
  EXPECT_EQ(lido.cat->Disciplinas[1].Nome.Vista(), letras + "\xC3\xA7\xC3");
  EXPECT_EQ(NomeVisivel(lido.cat->Disciplinas[1].Nome.Vista(), lido.nomes), letras + "ç\\xC3");
  EXPECT_EQ(lido.cat->Turmas[1].Nome.Vista(), "Pr\xC3\xA1tica");
  std::unique_ptr<Catalogo> copia = CatalogoDaCopiaLatin1(bytes, lido);
  ASSERT_NE(copia, nullptr);
  EXPECT_EQ(copia->Disciplinas[1].Nome.Vista(), letras + "\xE7\xE3o");
  EXPECT_EQ(copia->Turmas[1].Nome.Vista(), "Pr\xE1tica1");

  const std::string traco = Um("A \xE2\x80\x93 B");
  CatalogoLido comTraco = LerCatalogoParaMostrar(traco, "p", "c.txt");
  copia = CatalogoDaCopiaLatin1(traco, comTraco);
  ASSERT_NE(copia, nullptr);
  EXPECT_EQ(copia->Disciplinas[1].Nome.Vista(), "A - B");
}

TEST(CatalogoTexto, SemCopiaQuandoNaoHaQueConverterOuOsNumerosMudam) {
  const std::string latin1 = Um("F\xEDsica");
  EXPECT_EQ(CatalogoDaCopiaLatin1(latin1, LerCatalogoParaMostrar(latin1, "p", "c")), nullptr);
  // A zero-width space between two digits: horarios reads the duration 1
  // from the file, 100 from its copy, which is then another catalogue.
  const std::string junta = "1\nF\xC3\xADsica\n1\nT1\n30\n1\n2 800 1\xE2\x80\x8B" "00\n";
  CatalogoLido lido = LerCatalogoParaMostrar(junta, "p", "c");
  ASSERT_FALSE(lido.parada);
  ASSERT_EQ(lido.nomes, NomesEm::Utf8);
  EXPECT_EQ(CatalogoDaCopiaLatin1(junta, lido), nullptr);
}

}  // namespace
}  // namespace horarios::ferramentas
