// The catalogue reader, from byte strings: the three reading steps, the blank
// stripping, and whole catalogues with their echo, warnings and stops.
#include "input/leitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "support/parada_teste.h"
#include "support/texto_teste.h"

namespace horarios {
namespace {

using teste::SemLocais;

using namespace std::string_literals;

// Catalogue bytes from memory, handed out at most `pedaco` bytes per read, with
// an optional host error once `erroApos` bytes have been delivered.
class FonteMemoria final : public FonteBytes {
 public:
  explicit FonteMemoria(std::string bytes, std::size_t pedaco = 1 << 20) : bytes_(std::move(bytes)), pedaco_(pedaco) {}

  void FalharApos(std::size_t n, int erro) {
    erroApos_ = n;
    erro_ = erro;
  }

  long Ler(char* destino, std::size_t n, int* erro) override {
    ++leituras;
    if (erro_ != 0 && pos_ >= erroApos_) {
      *erro = erro_;
      return -1;
    }
    std::size_t fim = erro_ != 0 ? std::min(bytes_.size(), erroApos_) : bytes_.size();
    std::size_t k = std::min({n, pedaco_, fim - pos_});
    std::memcpy(destino, bytes_.data() + pos_, k);
    pos_ += k;
    return static_cast<long>(k);
  }

  int leituras = 0;

 private:
  std::string bytes_;
  std::size_t pedaco_;
  std::size_t pos_ = 0;
  std::size_t erroApos_ = 0;
  int erro_ = 0;
};

// Every table runs with whole reads and with one byte per read, so a token or a
// field split across reads of the host is covered too.
constexpr std::size_t kPedacos[] = {1 << 20, 1};

// What the read position holds next: the rest of the current line, up to 32 bytes.
std::string Seguinte(Leitor& l) { return std::string(l.LerLinha(32)); }

TEST(LerInteiro, TokensValidos) {
  struct Caso {
    std::string bytes;
    int32_t valor;
    std::string seguinte;  // the bytes left on the line after the token
  } casos[] = {
      {"12abc\n", 12, "abc"},
      {" \t\r\n\r\n  7 x", 7, " x"},
      {"080", 80, ""},
      {"+7", 7, ""},
      {"-0", 0, ""},
      {"0000000000000000000042", 42, ""},
      {"2147483647", 2147483647, ""},
      {"-2147483648", INT32_MIN, ""},
      {"-02147483648", INT32_MIN, ""},
      {"$1E", 30, ""},
      {"$1e", 30, ""},
      {"%101", 5, ""},
      {"-$10", -16, ""},
      {"+%11", 3, ""},
      {"$FFFFFFFF", -1, ""},
      {"$0000000001", 1, ""},
      {"$80000000", INT32_MIN, ""},
      {"-$80000000", INT32_MIN, ""},
      {"-$FFFFFFFF", 1, ""},
      {"%" + std::string(32, '1'), -1, ""},
      {"%1" + std::string(31, '0'), INT32_MIN, ""},
      // The first byte that does not fit ends the token and stays unread.
      {"%12", 1, "2"},
      {"$FG", 15, "G"},
      {"12-3", 12, "-3"},
      {"2,800,200", 2, ",800,200"},
      {"8:00", 8, ":00"},
      {"5\r\n6", 5, ""},
  };
  for (std::size_t pedaco : kPedacos) {
    for (const Caso& c : casos) {
      FonteMemoria fonte(c.bytes, pedaco);
      auto l = std::make_unique<Leitor>(fonte);
      int32_t v = -12345;
      EXPECT_TRUE(l->LerInteiro(&v)) << c.bytes;
      EXPECT_EQ(v, c.valor) << c.bytes;
      EXPECT_EQ(l->Pendente(), 0) << c.bytes;
      EXPECT_EQ(Seguinte(*l), c.seguinte) << c.bytes;
    }
  }
}

TEST(LerInteiro, TokensInvalidosFicamPendentesSemGuardarNada) {
  const std::string casos[] = {
      "",
      " \t\r\n\r\n ",
      "abc",
      "-",
      "+",
      "$",
      "%",
      "- 5",
      "+$",
      "$ 1",
      "--5",
      ".5",
      "2147483648",
      "-2147483649",
      "4294967296",
      "99999999999999999999",
      "$100000000",
      "-$100000000",
      "%1" + std::string(32, '0'),
      "$G",
      "%2",
      "\f5",            // form feed is not a blank
      "\x1a" "5",       // nor is Ctrl-Z
      "\0 5"s,          // nor NUL
      "\xA0" "5",       // nor the Latin-1 no-break space
  };
  for (std::size_t pedaco : kPedacos) {
    for (const std::string& c : casos) {
      // A next number on the following line must stay unread; the blank-only
      // cases are read alone, since they fail by reaching the end of the file.
      bool soBrancos = c.find_first_not_of(" \t\r\n") == std::string::npos;
      FonteMemoria fonte(soBrancos ? c : c + "\n9\nresto", pedaco);
      auto l = std::make_unique<Leitor>(fonte);
      int32_t v = -12345;
      EXPECT_FALSE(l->LerInteiro(&v)) << c;
      EXPECT_EQ(v, -12345) << c;
      EXPECT_EQ(l->Pendente(), 106) << c;
      // The rest of the step reads nothing: not the next number, not the next line.
      EXPECT_FALSE(l->LerInteiro(&v)) << c;
      l->SaltarLinha();
      EXPECT_EQ(Seguinte(*l), "") << c;
      EXPECT_EQ(v, -12345) << c;
      EXPECT_EQ(l->Pendente(), 106) << c;
    }
  }
}

TEST(LerInteiro, TresNumerosAtravesDeLinhas) {
  FonteMemoria fonte("2 800\n\n 200 palavra\nproxima\n", 3);
  auto l = std::make_unique<Leitor>(fonte);
  int32_t dia = 0, inicio = 0, duracao = 0;
  ASSERT_TRUE(l->LerInteiro(&dia));
  ASSERT_TRUE(l->LerInteiro(&inicio));
  ASSERT_TRUE(l->LerInteiro(&duracao));
  l->SaltarLinha();
  EXPECT_EQ(dia, 2);
  EXPECT_EQ(inicio, 800);
  EXPECT_EQ(duracao, 200);
  EXPECT_EQ(Seguinte(*l), "proxima");
}

TEST(LerLinha, CampoAteAoFimDaLinha) {
  struct Caso {
    std::string bytes;
    int max;
    std::string campo;
    std::string seguinte;  // a second LerLinha(32) right after, without SaltarLinha
  } casos[] = {
      {"T1\r\nX", 8, "T1", ""},
      {"T1\r\nX", 32, "T1", ""},
      {"T1\nX", 8, "T1", ""},
      {"T1", 8, "T1", ""},
      {"T1\r", 8, "T1\r", ""},  // a CR at the very end of the file stays
      {"", 8, "", ""},
      {"\nX", 8, "", ""},
      {"\r\nX", 8, "", ""},
      {"abcdefghij\n", 8, "abcdefgh", "ij"},
      {"abcdefg\r\n", 8, "abcdefg", ""},  // the CR taken as 8th byte is dropped before the LF
      {"abcdefgh\r\n", 8, "abcdefgh", ""},
      {"abcdefg\rX\n", 8, "abcdefg\r", "X"},  // a CR not before the LF is an ordinary byte
      {"a\rb\r\n", 8, "a\rb", ""},
      {"\r\r\n", 8, "\r", ""},
      {"  Turma-12\n", 8, "  Turma-", "12"},  // leading blanks count toward the maximum
      {std::string(40, 'x') + "\n", 32, std::string(32, 'x'), std::string(8, 'x')},
      {"\x1a" "abc\n", 8, "\x1a" "abc", ""},  // Ctrl-Z in a name is an ordinary byte
      {"a\0b\n"s, 8, "a\0b"s, ""},
      {"Qu\xEDmica\r\n", 32, "Qu\xEDmica", ""},
      {"\t \t\n", 8, "\t \t", ""},
  };
  for (std::size_t pedaco : kPedacos) {
    for (const Caso& c : casos) {
      FonteMemoria fonte(c.bytes, pedaco);
      auto l = std::make_unique<Leitor>(fonte);
      EXPECT_EQ(std::string(l->LerLinha(c.max)), c.campo) << c.bytes;
      EXPECT_EQ(Seguinte(*l), c.seguinte) << c.bytes;
      EXPECT_EQ(l->Pendente(), 0) << c.bytes;
    }
  }
}

TEST(SaltarLinha, DescartaAteAoLfInclusive) {
  struct Caso {
    std::string bytes;
    std::string seguinte;
  } casos[] = {
      {"abc\ndef\n", "def"}, {"abc\r\ndef", "def"}, {"abc", ""},       {"", ""},
      {"\n\nX", ""},         {"a\rb\nc", "c"},      {"\nX\n", "X"},    {"\x1a\nZ", "Z"},
  };
  for (std::size_t pedaco : kPedacos) {
    for (const Caso& c : casos) {
      FonteMemoria fonte(c.bytes, pedaco);
      auto l = std::make_unique<Leitor>(fonte);
      l->SaltarLinha();
      EXPECT_EQ(Seguinte(*l), c.seguinte) << c.bytes;
    }
  }
}

TEST(TiraBrancos, SoTabEEspacoNasPontas) {
  struct Caso {
    std::string s, r;
  } casos[] = {
      {"", ""},
      {"T1", "T1"},
      {"  T1 ", "T1"},
      {"\t\tx\t \t", "x"},
      {"Algebra Linear", "Algebra Linear"},
      {"   Algebra Linear  ", "Algebra Linear"},
      {"        ", " "},  // all blanks: the last byte alone
      {"\t \t", "\t"},
      {" \t", "\t"},
      {" ", " "},
      {" \r", "\r"},  // CR is not a blank
      {"\rT1\r", "\rT1\r"},
      {"\n T1", "\n T1"},
  };
  for (const Caso& c : casos) EXPECT_EQ(std::string(TiraBrancos(c.s)), c.r) << c.s;
}

// The console as a list of write operations.
class ConsolaMemoria final : public SaidaTexto {
 public:
  void Escrever(std::string_view bytes) override { atual_.append(bytes); }
  void FimOperacao() override {
    operacoes.push_back(atual_);
    texto += atual_;
    atual_.clear();
  }
  bool Pendente() const { return !atual_.empty(); }

  std::string texto;
  std::vector<std::string> operacoes;

 private:
  std::string atual_;
};

const std::string kExemplo =
    "2\nCalculo\n2\nT1\n30\n2\n2 800 200\n4 930 130\nT2\n0\n1\n3 900 300\nFisica\n1\nPL1\n25\n1\n2 900 100\n";

const std::string kEcoExemplo =
    "2\r\nCalculo\r\n2\r\n\tT1\r\n\t30\r\n\t2\r\n\t\t2\t800\t200\r\n\t\t4\t930\t130\r\n"
    "\tT2\r\n\t0\r\n\t1\r\n\t\t3\t900\t300\r\n"
    "Aviso: Incoer\xEAncia na dura\xE7\xE3o da disciplina 'Calculo' entre as turmas 'T2' e 'T1'\r\n"
    "Fisica\r\n1\r\n\tPL1\r\n\t25\r\n\t1\r\n\t\t2\t900\t100\r\n\r\n";

TEST(LerCatalogo, ExemploEcoETabelas) {
  for (std::size_t pedaco : kPedacos) {
    FonteMemoria fonte(kExemplo, pedaco);
    auto cat = std::make_unique<Catalogo>();
    ConsolaMemoria consola;
    LerCatalogo(fonte, *cat, consola);
    EXPECT_EQ(consola.texto, kEcoExemplo);
    // One write operation per line, so each line reaches the console whole.
    for (const std::string& op : consola.operacoes) {
      EXPECT_EQ(op.find("\r\n"), op.size() - 2) << op;
    }
    EXPECT_FALSE(consola.Pendente());

    EXPECT_EQ(cat->NumDisciplinas, 2);
    EXPECT_EQ(cat->TotalTurmas, 3);
    EXPECT_EQ(cat->TotalAulas, 4);
    struct D {
      std::string nome;
      int numTurmas, primeira;
    } disciplinas[] = {{"Calculo", 2, 1}, {"Fisica", 1, 3}};
    for (int i = 1; i <= 2; ++i) {
      const D& d = disciplinas[i - 1];
      EXPECT_EQ(cat->Disciplinas[i].Nome.Vista(), d.nome);
      EXPECT_EQ(cat->Disciplinas[i].NumTurmas, d.numTurmas);
      EXPECT_EQ(cat->Disciplinas[i].PrimeiraTurma, d.primeira);
    }
    struct T {
      std::string nome;
      int numAulas, primeira, vagas;
    } turmas[] = {{"T1", 2, 1, 30}, {"T2", 1, 3, 0}, {"PL1", 1, 4, 25}};
    for (int i = 1; i <= 3; ++i) {
      const T& t = turmas[i - 1];
      EXPECT_EQ(cat->Turmas[i].Nome.Vista(), t.nome);
      EXPECT_EQ(cat->Turmas[i].NumAulas, t.numAulas);
      EXPECT_EQ(cat->Turmas[i].PrimeiraAula, t.primeira);
      EXPECT_EQ(cat->Turmas[i].Vagas, t.vagas);
    }
    struct A {
      int dia, inicio, fim;
    } aulas[] = {{2, 480, 600}, {4, 570, 660}, {3, 540, 720}, {2, 540, 600}};
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(cat->Aulas[i].Dia, aulas[i - 1].dia) << i;
      EXPECT_EQ(cat->Aulas[i].Inicio, aulas[i - 1].inicio) << i;
      EXPECT_EQ(cat->Aulas[i].Fim, aulas[i - 1].fim) << i;
    }
  }
}

// Catalogues that stop the reading: the stop's status, the report `horarios`
// writes for it, and where in the catalogue it came.
class LerCatalogoParagem : public ::testing::Test {
 protected:
  struct Resultado {
    int estado;  // -1 when LerCatalogo returned
    std::string eco;
    std::string relatorio;  // what `horarios` writes for the stop
    PosicaoTexto posicao;   // where the reader stopped
  };

  Resultado Ler(FonteBytes& fonte) {
    cat_ = std::make_unique<Catalogo>();
    ConsolaMemoria consola;
    std::optional<Parada> parada = teste::ParadaDe([&] { LerCatalogo(fonte, *cat_, consola); });
    EXPECT_FALSE(consola.Pendente()) << "a line was left half written";
    if (!parada) return {-1, consola.texto, "", {}};
    EXPECT_TRUE(parada->temPosicao) << "a reader stop without its position";
    return {parada->estado, consola.texto, teste::TextoDaParada(*parada), parada->posicao};
  }
  Resultado Ler(const std::string& bytes) {
    FonteMemoria fonte(bytes);
    return Ler(fonte);
  }

  // The fatal-error report, whole: the code, the location twice, up to nine
  // callers, an empty line.
  static bool RelatorioFatal(const std::string& s, int codigo) {
    return SemLocais(s) == "Runtime error " + std::to_string(codigo) + "\r\n";
  }

  std::unique_ptr<Catalogo> cat_;
};

const std::string kUmaTurma = "1\nD\n1\nT\n5\n1\n";
const std::string kEcoUmaTurma = "1\r\nD\r\n1\r\n\tT\r\n\t5\r\n\t1\r\n";

TEST_F(LerCatalogoParagem, ErrosDoCatalogo) {
  const std::string kDisciplinas = "Erro: N\xFAmero m\xE1ximo de disciplinas (10) excedido\r\n";
  struct Caso {
    const char* nome;
    std::string catalogo;
    int estado;  // -1: read to the end
    std::string eco;
    PosicaoTexto onde{0, 0};  // where the reading stopped
  } casos[] = {
      {"vazio", "", 106, "", {1, 1}},
      {"so brancos", " \r\n\t\r\n", 106, "", {3, 1}},
      {"so zero", "0", -1, "0\r\n\r\n"},
      {"contagem com palavra", "1 disciplina\nD\n0 turmas\n", -1, "1\r\nD\r\n0\r\n\r\n"},
      {"onze disciplinas", "11\nA\n1\n", 1, "11\r\n" + kDisciplinas, {1, 1}},
      {"dez disciplinas sem turmas", "10\n" + [] {
         std::string s;
         for (int i = 0; i < 10; ++i) s += "D\n0\n";
         return s;
       }(), -1, "10\r\n" + [] {
         std::string s;
         for (int i = 0; i < 10; ++i) s += "D\r\n0\r\n";
         return s;
       }() + "\r\n"},
      {"contagem negativa", "-3\nD\nlixo\n", -1, "-3\r\n\r\n"},
      {"32768 disciplinas", "32768\n", 201, "", {1, 1}},
      {"-32769 disciplinas", "-32769\n", 201, "", {1, 1}},
      // A token too long for 32 bits is invalid, never out of 16-bit range.
      {"token enorme", "99999999999\n", 106, "", {1, 1}},
      {"vagas 40000", "1\nD\n1\nT\n40000\n", 201, "1\r\nD\r\n1\r\n\tT\r\n", {5, 1}},
      {"aulas -40000", "1\nD\n1\nT\n5\n-40000\n", 201, "1\r\nD\r\n1\r\n\tT\r\n\t5\r\n", {6, 1}},
      // The day is checked at once, before the start is read.
      {"dia 40000 e inicio invalido", kUmaTurma + "40000 abc 100\n", 201, kEcoUmaTurma, {7, 1}},
      {"dia invalido", kUmaTurma + "x 800 100\n", 106, kEcoUmaTurma, {7, 1}},
      {"hora com dois pontos", kUmaTurma + "2 8:00 2:00\n", 106, kEcoUmaTurma, {7, 4}},
      {"virgulas", kUmaTurma + "2,800,200\n", 106, kEcoUmaTurma, {7, 2}},
      {"aula incompleta no fim", kUmaTurma + "2 800", 106, kEcoUmaTurma, {7, 6}},
      {"ctrl-z onde vem um numero", "1\nD\n\x1a\n", 106, "1\r\nD\r\n", {3, 1}},
      // A name due at the end of the file reads empty and is echoed.
      {"fim antes do nome da disciplina", "1\n", 106, "1\r\n\r\n", {2, 1}},
      {"fim antes do nome da turma", "1\nD\n1\n", 106, "1\r\nD\r\n1\r\n\t\r\n", {4, 1}},
      {"fim da aula transborda", kUmaTurma + "2 2147483647 2147483647\n", 215,
       kEcoUmaTurma + "\t\t2\t2147483647\t2147483647\r\n", {7, 14}},
      // Each lesson fits; the turma's running total of minutes does not.
      {"total da turma transborda", "1\nD\n1\nT\n5\n2\n1 0 2000000000\n2 0 2000000000\n", 215,
       "1\r\nD\r\n1\r\n\tT\r\n\t5\r\n\t2\r\n\t\t1\t0\t2000000000\r\n\t\t2\t0\t2000000000\r\n", {8, 5}},
      {"fim negativo cabe", kUmaTurma + "2 -2147483648 -1\n", -1, kEcoUmaTurma + "\t\t2\t-2147483648\t-1\r\n\r\n"},
      // Lines after what the counts call for are never read.
      {"lixo depois do fim", "0\n\x1a garbage $$$\n", -1, "0\r\n\r\n"},
  };
  for (const Caso& c : casos) {
    Resultado r = Ler(c.catalogo);
    EXPECT_EQ(r.estado, c.estado) << c.nome;
    EXPECT_EQ(r.eco, c.eco) << c.nome;
    if (c.estado != -1) {
      EXPECT_EQ(r.posicao.linha, c.onde.linha) << c.nome;
      EXPECT_EQ(r.posicao.coluna, c.onde.coluna) << c.nome;
    }
    if (c.estado > 1) {
      EXPECT_TRUE(RelatorioFatal(r.relatorio, c.estado)) << c.nome << ": " << r.relatorio;
    } else {
      EXPECT_EQ(r.relatorio, "") << c.nome;
    }
  }
}

// `n` turmas of discipline D, each with 5 vacancies and no lesson.
std::string TurmasVazias(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "T\n5\n0\n";
  return s;
}
std::string EcoTurmasVazias(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\tT\r\n\t5\r\n\t0\r\n";
  return s;
}

TEST_F(LerCatalogoParagem, LimiteDeTurmas) {
  const std::string kErro = "Erro: N\xFAmero m\xE1ximo de turmas (100) excedido\r\n";
  // The 101st turma is refused before its name is read, across disciplines too.
  Resultado r = Ler("2\nA\n60\n" + TurmasVazias(60) + "B\n41\n" + TurmasVazias(41));
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.eco, "2\r\nA\r\n60\r\n" + EcoTurmasVazias(60) + "B\r\n41\r\n" + EcoTurmasVazias(40) + kErro);
  // At the line where the 101st turma's name would begin.
  EXPECT_EQ(r.posicao.linha, 306);
  EXPECT_EQ(r.posicao.coluna, 1);

  // Exactly 100 turmas, then a discipline with none: accepted, its block starts at 101.
  r = Ler("2\nA\n100\n" + TurmasVazias(100) + "B\n0\n");
  EXPECT_EQ(r.estado, -1);
  EXPECT_EQ(r.eco, "2\r\nA\r\n100\r\n" + EcoTurmasVazias(100) + "B\r\n0\r\n\r\n");
  EXPECT_EQ(cat_->TotalTurmas, 100);
  EXPECT_EQ(cat_->Disciplinas[2].PrimeiraTurma, 101);
}

TEST_F(LerCatalogoParagem, LimiteDeAulas) {
  const std::string kErro = "Erro: N\xFAmero m\xE1ximo de aulas (200) excedido\r\n";
  std::string cat = "1\nD\n2\nT1\n5\n150\n", eco = "1\r\nD\r\n2\r\n\tT1\r\n\t5\r\n\t150\r\n";
  for (int i = 0; i < 150; ++i) {
    cat += "2 800 100\n";
    eco += "\t\t2\t800\t100\r\n";
  }
  cat += "T2\n5\n51\n";
  eco += "\tT2\r\n\t5\r\n\t51\r\n";
  for (int i = 0; i < 50; ++i) {
    cat += "3 800 100\n";
    eco += "\t\t3\t800\t100\r\n";
  }
  // The 201st lesson's line is never read, even when it is not a number.
  Resultado r = Ler(cat + "x\n");
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.eco, eco + kErro);
  EXPECT_EQ(cat_->TotalAulas, 201);
  EXPECT_EQ(r.posicao.linha, 210);  // the 201st lesson's line
  EXPECT_EQ(r.posicao.coluna, 1);
}

TEST_F(LerCatalogoParagem, ErroDoHostNoFimDaLinha) {
  // The error comes in the middle of the name line: the step ends, then the
  // error is raised with the host's number; nothing of that line is echoed.
  for (std::size_t pedaco : kPedacos) {
    FonteMemoria fonte("1\nCalculo\n1\n", pedaco);
    fonte.FalharApos(5, EIO);
    Resultado r = Ler(fonte);
    EXPECT_EQ(r.estado, EIO);
    EXPECT_EQ(r.eco, "1\r\n");
    EXPECT_TRUE(RelatorioFatal(r.relatorio, EIO)) << r.relatorio;
    EXPECT_EQ(r.posicao.linha, 2);  // where the host failed
    EXPECT_EQ(r.posicao.coluna, 4);
  }
  // In the middle of a lesson line's numbers.
  FonteMemoria fonte(kUmaTurma + "2 800 100\n", 3);
  fonte.FalharApos(kUmaTurma.size() + 4, EIO);
  Resultado r = Ler(fonte);
  EXPECT_EQ(r.estado, EIO);
  EXPECT_EQ(r.eco, kEcoUmaTurma);
}

TEST_F(LerCatalogoParagem, ValoresEcoadosComoLidos) {
  Resultado r = Ler("1\n   Algebra Linear   \n+1\n  Turma-12\n$1E\n%1\n02 0800 $5A\n");
  EXPECT_EQ(r.estado, -1);
  EXPECT_EQ(r.eco, "1\r\nAlgebra Linear\r\n1\r\n\tTurma-\r\n\t30\r\n\t1\r\n\t\t2\t800\t90\r\n\r\n");
  EXPECT_EQ(cat_->Turmas[1].Nome.Vista(), "Turma-");
  EXPECT_EQ(cat_->Turmas[1].Vagas, 30);
  EXPECT_EQ(cat_->Aulas[1].Inicio, 480);
  EXPECT_EQ(cat_->Aulas[1].Fim, 570);
}

TEST_F(LerCatalogoParagem, NomesCortadosEBrancos) {
  struct Caso {
    const char* nome;
    std::string linha;  // the discipline's name line
    std::string guardado;
  } casos[] = {
      {"40 bytes", std::string(40, 'N'), std::string(32, 'N')},
      {"brancos contam para o corte", std::string(30, ' ') + "Fisica", "Fi"},
      {"oito espacos", "        ", " "},
      {"tab espaco tab", "\t \t", "\t"},
      {"cr lf", "Qu\xEDmica\r", "Qu\xEDmica"},
  };
  for (const Caso& c : casos) {
    Resultado r = Ler("1\n" + c.linha + "\n0\n");
    EXPECT_EQ(r.estado, -1) << c.nome;
    EXPECT_EQ(cat_->Disciplinas[1].Nome.Vista(), c.guardado) << c.nome;
    EXPECT_EQ(r.eco, "1\r\n" + c.guardado + "\r\n0\r\n\r\n") << c.nome;
  }
  // A blank line where a name is due: an empty name, and every later line one late.
  Resultado r = Ler("1\n\nCalculo\n0\n");
  EXPECT_EQ(r.estado, 106);
  EXPECT_EQ(r.eco, "1\r\n\r\n");
  r = Ler("2\nA\n0\n\nB\n0\n");
  EXPECT_EQ(r.estado, 106);
  EXPECT_EQ(r.eco, "2\r\nA\r\n0\r\n\r\n");
  // Blank lines before an integer line are skipped.
  r = Ler("1\nA\n\n\r\n0\n");
  EXPECT_EQ(r.estado, -1);
  EXPECT_EQ(r.eco, "1\r\nA\r\n0\r\n\r\n");
}

TEST_F(LerCatalogoParagem, AvisosDeDuracao) {
  const std::string kAviso = "Aviso: Incoer\xEAncia na dura\xE7\xE3o da disciplina '";
  struct Caso {
    const char* nome;
    std::string turmas;  // count line and turmas of discipline D
    std::vector<std::string> avisos;  // (turma j, turma k) pairs, in order
  } casos[] = {
      {"90 120 90", "3\nA\n1\n1\n2 800 130\nB\n1\n2\n2 800 100\n3 800 100\nC\n1\n1\n4 800 90\n",
       {"B' e 'A", "C' e 'B"}},
      {"130 e 90 minutos sao iguais", "2\nA\n1\n1\n2 800 130\nB\n1\n1\n2 800 90\n", {}},
      {"sem aulas contam 0", "3\nA\n1\n0\nB\n1\n0\nC\n1\n1\n2 800 0\n", {}},
      {"sem aulas contra com aulas", "3\nA\n1\n0\nB\n1\n1\n2 800 1\nC\n1\n-2\n", {"B' e 'A", "C' e 'B"}},
      {"todas diferentes", "3\nA\n1\n1\n2 800 1\nB\n1\n1\n2 800 2\nC\n1\n1\n2 800 3\n",
       {"B' e 'A", "C' e 'A", "C' e 'B"}},
  };
  for (const Caso& c : casos) {
    Resultado r = Ler("1\nD\n" + c.turmas);
    EXPECT_EQ(r.estado, -1) << c.nome;
    std::vector<std::string> avisos;
    for (std::size_t p = 0; (p = r.eco.find(kAviso, p)) != std::string::npos; ++p) {
      std::size_t fim = r.eco.find("\r\n", p);
      std::string linha = r.eco.substr(p, fim - p);
      const std::string prefixo = kAviso + "D' entre as turmas '";
      ASSERT_EQ(linha.rfind(prefixo, 0), 0u) << linha;
      ASSERT_EQ(linha.back(), '\'') << linha;
      avisos.push_back(linha.substr(prefixo.size(), linha.size() - prefixo.size() - 1));
    }
    EXPECT_EQ(avisos, c.avisos) << c.nome;
  }
  // The warning stands after turma j's lessons and before the next turma.
  Resultado r = Ler("1\nD\n3\nA\n1\n1\n2 800 100\nB\n1\n1\n2 800 200\nC\n1\n0\n");
  EXPECT_EQ(r.eco,
            "1\r\nD\r\n3\r\n\tA\r\n\t1\r\n\t1\r\n\t\t2\t800\t100\r\n\tB\r\n\t1\r\n\t1\r\n\t\t2\t800\t200\r\n" + kAviso +
                "D' entre as turmas 'B' e 'A'\r\n\tC\r\n\t1\r\n\t0\r\n" + kAviso + "D' entre as turmas 'C' e 'A'\r\n" +
                kAviso + "D' entre as turmas 'C' e 'B'\r\n\r\n");
}

}  // namespace
}  // namespace horarios

namespace horarios {
namespace {

// Records what an observer of the reading sees, one line per event.
class Registo final : public ObservadorLeitura {
 public:
  std::string linhas;
  void Devido(const Lugar& l, PosicaoTexto p) override {
    static const char* const kNomes[] = {"NumDisciplinas", "NomeDisciplina", "NumTurmas", "NomeTurma",
                                         "Vagas",          "NumAulas",       "Aula"};
    Linha(std::string("devido ") + kNomes[static_cast<int>(l.campo)] + " d" + std::to_string(l.disciplina) + " t" +
              std::to_string(l.turma) + "/" + std::to_string(l.ordemTurma) + " a" + std::to_string(l.aula) + "/" +
              std::to_string(l.ordemAula),
          p);
  }
  void Inteiro(int32_t v, PosicaoTexto inicio, PosicaoTexto fim) override {
    Linha("inteiro " + std::to_string(v) + " ate " + Pos(fim), inicio);
  }
  void Nome(std::string_view campo, PosicaoTexto p) override { Linha("nome [" + std::string(campo) + "]", p); }
  void Resto(std::string_view amostra, uint64_t tamanho, PosicaoTexto p, bool lf) override {
    Linha("resto [" + std::string(amostra) + "] " + std::to_string(tamanho) + (lf ? " lf" : " eof"), p);
  }
  void Fim(PosicaoTexto p) override { Linha("fim", p); }

 private:
  static std::string Pos(PosicaoTexto p) { return std::to_string(p.linha) + ":" + std::to_string(p.coluna); }
  void Linha(const std::string& s, PosicaoTexto p) { linhas += Pos(p) + " " + s + "\n"; }
};

TEST(ObservadorLeitura, VeCadaCampoComPosicoes) {
  // Blank lines before an integer, text after numbers, a lesson over two lines,
  // a name cut at 8 bytes, a CR LF line end, no final line end.
  std::string texto = "1\nCalculo\n\n 1 turma\nTurma-12345\n30vagas\n1\n2 800\n200 x\r\n";
  texto += "sobra";
  FonteMemoria fonte(texto);
  Catalogo cat;
  ConsolaMemoria consola;
  Registo registo;
  LerCatalogo(fonte, cat, consola, &registo);
  EXPECT_EQ(registo.linhas,
            "1:1 devido NumDisciplinas d0 t0/0 a0/0\n"
            "1:1 inteiro 1 ate 1:2\n"
            "1:2 resto [] 0 lf\n"
            "2:1 devido NomeDisciplina d1 t0/0 a0/0\n"
            "2:1 nome [Calculo]\n"
            "2:8 resto [] 0 lf\n"
            "3:1 devido NumTurmas d1 t0/0 a0/0\n"
            "4:2 inteiro 1 ate 4:3\n"
            "4:3 resto [ turma] 6 lf\n"
            "5:1 devido NomeTurma d1 t1/1 a0/0\n"
            "5:1 nome [Turma-12]\n"
            "5:9 resto [345] 3 lf\n"
            "6:1 devido Vagas d1 t1/1 a0/0\n"
            "6:1 inteiro 30 ate 6:3\n"
            "6:3 resto [vagas] 5 lf\n"
            "7:1 devido NumAulas d1 t1/1 a0/0\n"
            "7:1 inteiro 1 ate 7:2\n"
            "7:2 resto [] 0 lf\n"
            "8:1 devido Aula d1 t1/1 a1/1\n"
            "8:1 inteiro 2 ate 8:2\n"
            "8:3 inteiro 800 ate 8:6\n"
            "9:1 inteiro 200 ate 9:4\n"
            "9:4 resto [ x\r] 3 lf\n"
            "10:1 fim\n");
}


// Every position an observer or a stop gets carries the byte offset of its
// line and column, across buffer refills (the source hands out 3 bytes a read).
class Deslocamentos final : public ObservadorLeitura {
 public:
  explicit Deslocamentos(std::string_view texto) : texto_(texto) {}
  void Devido(const Lugar&, PosicaoTexto p) override { Ver(p); }
  void Inteiro(int32_t, PosicaoTexto inicio, PosicaoTexto fim) override {
    Ver(inicio);
    Ver(fim);
  }
  void Nome(std::string_view, PosicaoTexto p) override { Ver(p); }
  void Resto(std::string_view, uint64_t, PosicaoTexto p, bool) override { Ver(p); }
  void Fim(PosicaoTexto p) override { Ver(p); }
  void Limite(const Lugar& l, PosicaoTexto p) override {
    Ver(p);
    limites += std::to_string(static_cast<int>(l.campo)) + " d" + std::to_string(l.disciplina) + " t" +
               std::to_string(l.turma) + "/" + std::to_string(l.ordemTurma) + " a" + std::to_string(l.aula) + "/" +
               std::to_string(l.ordemAula) + " @" + std::to_string(p.linha) + ":" + std::to_string(p.coluna) + "\n";
  }
  void Ver(PosicaoTexto p) {
    int64_t linha = 1, coluna = 1;
    for (int64_t i = 0; i < p.byte && i < static_cast<int64_t>(texto_.size()); ++i) {
      if (texto_[static_cast<std::size_t>(i)] == '\n') {
        ++linha;
        coluna = 1;
      } else {
        ++coluna;
      }
    }
    EXPECT_TRUE(linha == p.linha && coluna == p.coluna)
        << "byte " << p.byte << " is " << linha << ":" << coluna << ", event says " << p.linha << ":" << p.coluna;
    ++vistos;
  }
  std::string limites;
  int vistos = 0;

 private:
  std::string_view texto_;
};

TEST(ObservadorLeitura, PosicoesTrazemODeslocamento) {
  std::string turmas101 = "2\nA\n100\n";
  for (int i = 0; i < 100; ++i) turmas101 += "T\n1\n0\n";
  turmas101 += "B\n1\nX\n";
  std::string aulas201 = "1\nA\n2\nT1\n1\n150\n";
  for (int i = 0; i < 150; ++i) aulas201 += "2 800 100\n";
  aulas201 += "T2\n1\n60\n";
  for (int i = 0; i < 51; ++i) aulas201 += "3 800 100\n";
  const struct {
    std::string texto;
    int estado;  // -1: read to the end
    const char* limites;
  } casos[] = {
      {"1\nCalculo\n\n 1 turma\nTurma-12345\n30vagas\n1\n2 800\n200 x\r\nsobra", -1, ""},
      {"1\nD\n1\nT\n5\n1\n2 8:00 2:00\n", 106, ""},
      {"1\nD\n1\nT\n5\n1\n2 2147483647 2147483647\n", 215, ""},
      {"1\nD\n1\r\nT\r\n40000\n", 201, ""},
      {"11\nA\n", 1, "0 d0 t0/0 a0/0 @1:1\n"},
      {turmas101, 1, "3 d2 t101/1 a0/0 @306:1\n"},
      {aulas201, 1, "6 d1 t2/2 a201/51 @210:1\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.substr(0, 40));
    FonteMemoria fonte(c.texto, 3);
    Catalogo cat;
    ConsolaMemoria consola;
    Deslocamentos obs(c.texto);
    std::optional<Parada> parada = teste::ParadaDe([&] { LerCatalogo(fonte, cat, consola, &obs); });
    EXPECT_EQ(parada ? parada->estado : -1, c.estado);
    if (parada) obs.Ver(parada->posicao);
    EXPECT_EQ(obs.limites, c.limites);
    EXPECT_GT(obs.vistos, 2);
  }
}

}  // namespace
}  // namespace horarios
