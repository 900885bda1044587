// Resource bounds of the catalogue reader: the tables at exactly their limits
// and one past each; lines, blank runs and numbers of tens of megabytes, read
// in bounded memory; and binary garbage, which always ends in one of the
// reader's own ends.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/latin1.h"
#include "support/gravador.h"
#include "support/parada_teste.h"
#include "support/plataforma_falsa.h"

namespace horarios {
namespace {

using teste::ExecutarFalso;
using teste::PlataformaFalsa;

constexpr int kNormal = -1;  // the read did not stop

// A stream made on the fly: a prefix, `vezes` copies of a pattern, a suffix;
// nothing of it is held in memory.
class FonteGerada final : public FonteBytes {
 public:
  FonteGerada(std::string prefixo, std::string padrao, std::size_t vezes, std::string sufixo)
      : prefixo_(std::move(prefixo)), padrao_(std::move(padrao)), vezes_(vezes), sufixo_(std::move(sufixo)) {}
  long Ler(char* destino, std::size_t n, int*) override {
    std::size_t total = prefixo_.size() + padrao_.size() * vezes_ + sufixo_.size();
    std::size_t k = 0;
    while (k < n && pos_ < total) {
      std::size_t meio = prefixo_.size() + padrao_.size() * vezes_;
      if (pos_ < prefixo_.size()) {
        destino[k] = prefixo_[pos_];
      } else if (pos_ < meio) {
        destino[k] = padrao_[(pos_ - prefixo_.size()) % padrao_.size()];
      } else {
        destino[k] = sufixo_[pos_ - meio];
      }
      ++k;
      ++pos_;
    }
    return static_cast<long>(k);
  }

 private:
  std::string prefixo_, padrao_;
  std::size_t vezes_;
  std::string sufixo_;
  std::size_t pos_ = 0;
};

class FonteTexto final : public FonteBytes {
 public:
  explicit FonteTexto(std::string texto) : texto_(std::move(texto)) {}
  long Ler(char* destino, std::size_t n, int*) override {
    std::size_t k = texto_.size() - pos_ < n ? texto_.size() - pos_ : n;
    std::memcpy(destino, texto_.data() + pos_, k);
    pos_ += k;
    return static_cast<long>(k);
  }

 private:
  std::string texto_;
  std::size_t pos_ = 0;
};

struct Leitura {
  int estado = kNormal;
  std::string eco;
  std::string paragem;  // what a stop wrote on standard output
  std::unique_ptr<Catalogo> cat = std::make_unique<Catalogo>();
};

Leitura Ler(FonteBytes& fonte) {
  Leitura r;
  teste::Gravador consola;
  if (std::optional<Parada> parada = teste::ParadaDe([&] { LerCatalogo(fonte, *r.cat, consola); })) {
    r.estado = parada->estado;
    r.paragem = teste::TextoDaParada(*parada);
  }
  r.eco = std::move(consola.texto);
  return r;
}

Leitura Ler(std::string texto) {
  FonteTexto fonte(std::move(texto));
  return Ler(fonte);
}

bool TerminaCom(const std::string& s, const std::string& fim) {
  return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}

// Whether s is exactly one stop report with this code: its header, at least
// one location line, the empty line.
bool RelatorioDeParagem(const std::string& s, int codigo) {
  std::string cabeca = std::string("Runtime error ") + std::to_string(codigo) + " at 0x";
  auto hex8 = [&s](std::size_t q) {
    if (q + 8 > s.size()) return false;
    for (std::size_t i = q; i < q + 8; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[i])) && (s[i] < 'A' || s[i] > 'F')) return false;
    }
    return true;
  };
  if (s.compare(0, cabeca.size(), cabeca) != 0) return false;
  std::size_t p = cabeca.size();
  if (!hex8(p) || s.compare(p + 8, 2, "\r\n") != 0) return false;
  p += 10;
  int linhas = 0;
  for (; s.compare(p, 4, "  0x") == 0 && hex8(p + 4) && s.compare(p + 12, 2, "\r\n") == 0; p += 14) ++linhas;
  return linhas > 0 && s.size() == p + 2 && s.compare(p, 2, "\r\n") == 0;
}

// Peak resident memory of this process so far, in KiB.
long PicoDeMemoria() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A catalogue of disciplines with the given turma counts, each turma with the
// given number of lesson lines. Disciplines meet at different times, so no
// two of them clash.
std::string Catalogo(const std::vector<int>& turmas, int aulas, int numDisciplinas = -1) {
  std::string r;
  auto linha = [&r](std::initializer_list<std::string> partes) {
    for (const std::string& p : partes) r += p;
    r += '\n';
  };
  linha({std::to_string(numDisciplinas < 0 ? static_cast<int>(turmas.size()) : numDisciplinas)});
  for (std::size_t d = 0; d < turmas.size(); ++d) {
    linha({"Disciplina ", std::to_string(d + 1)});
    linha({std::to_string(turmas[d])});
    for (int t = 0; t < turmas[d]; ++t) {
      linha({"T", std::to_string(t + 1)});
      linha({std::to_string(10 + t)});
      linha({std::to_string(aulas)});
      for (int a = 0; a < aulas; ++a) {
        int dia = 1 + static_cast<int>(d) % 7;
        int hora = 700 + 100 * static_cast<int>(d) + 50 * a;
        linha({std::to_string(dia), " ", std::to_string(hora), " 30"});
      }
    }
  }
  return r;
}

const TextoLatin1 kErroDisciplinas{"Erro: Número máximo de disciplinas (10) excedido\r\n"};
const TextoLatin1 kErroTurmas{"Erro: Número máximo de turmas (100) excedido\r\n"};
const TextoLatin1 kErroAulas{"Erro: Número máximo de aulas (200) excedido\r\n"};

TEST(Limites, TabelasCheiasELimitesPassados) {
  // Nine disciplines of one turma and one of 91: 10 disciplines, 100 turmas and
  // (two lessons each) 200 lessons, read in full. One more of any of them ends
  // with its message in the place of what it would have read; what follows in
  // the file is never read.
  const std::vector<int> cheio = {1, 1, 1, 1, 1, 1, 1, 1, 1, 91};
  const std::string kUltimaAula = "\t\t3\t1650\t30\r\n";  // turma 100's second lesson
  std::string aulaAMais = Catalogo(cheio, 2);
  aulaAMais.replace(aulaAMais.rfind("\n2\n"), 3, "\n3\n");  // turma 100 calls for a third
  struct Caso {
    const char* nome;
    std::string catalogo;
    int estado;
    std::string fim;  // the end of the echo
    int disciplinas, turmas, aulas;
  } casos[] = {
      {"full tables", Catalogo(cheio, 2), kNormal, kUltimaAula + "\r\n", 10, 100, 200},
      {"an 11th discipline", Catalogo(cheio, 2, 11), 1, std::string("11\r\n") + std::string(kErroDisciplinas.Vista()), 11,
       0, 0},
      {"a 101st turma", Catalogo({1, 1, 1, 1, 1, 1, 1, 1, 1, 92}, 2), 1, kUltimaAula + std::string(kErroTurmas.Vista()),
       10, 101, 200},
      {"a 201st lesson", aulaAMais + "lixo\n", 1, kUltimaAula + std::string(kErroAulas.Vista()), 10, 100, 201},
      {"100 turmas, then a discipline of none", Catalogo({1, 1, 1, 1, 1, 1, 1, 1, 92, 0}, 1), kNormal,
       "Disciplina 10\r\n0\r\n\r\n", 10, 100, 100},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Leitura r = Ler(c.catalogo);
    EXPECT_EQ(r.estado, c.estado);
    EXPECT_TRUE(TerminaCom(r.eco, c.fim)) << r.eco.substr(r.eco.size() > 120 ? r.eco.size() - 120 : 0);
    EXPECT_EQ(r.paragem, "");
    EXPECT_EQ(r.cat->NumDisciplinas, c.disciplinas);
    EXPECT_EQ(r.cat->TotalTurmas, c.turmas);
    EXPECT_EQ(r.cat->TotalAulas, c.aulas);
  }
}

TEST(Limites, ExecucaoComTabelasCheias) {
  // The whole run on full tables: 91 timetables, one per turma of the last
  // discipline.
  PlataformaFalsa p;
  p.ficheiros["cat.txt"] = Catalogo({1, 1, 1, 1, 1, 1, 1, 1, 1, 91}, 2);
  EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}), 0);
  const std::string& relatorio = p.ficheiros["out.txt"];
  EXPECT_EQ(relatorio.rfind("10 disciplinas\r\n", 0), 0u);
  EXPECT_NE(relatorio.find("Hor\xE1rio 91\t"), std::string::npos);
  EXPECT_EQ(relatorio.find("Hor\xE1rio 92\t"), std::string::npos);
}

TEST(Limites, LinhasDeDezenasDeMegabytes) {
  // Lines of 64 MiB: a name keeps its first bytes and the rest of its line is
  // skipped; blank runs are skipped before a number; leading zeros are just
  // zeros. All in memory that does not grow with the line.
  constexpr std::size_t kMiB = 1 << 20;
  constexpr std::size_t kTamanho = 64 * kMiB;
  const std::string kTurma = "1\nT\n1\n1\n2 800 100\n";
  const std::string kEcoTurma = "1\r\n\tT\r\n\t1\r\n\t1\r\n\t\t2\t800\t100\r\n\r\n";
  struct Caso {
    const char* nome;
    std::string prefixo, padrao, sufixo;
    int estado;
    std::string eco;
  } casos[] = {
      {"discipline name", "1\n", "Nome", "\n" + kTurma, kNormal, "1\r\nNomeNomeNomeNomeNomeNomeNomeNome\r\n" + kEcoTurma},
      {"turma name", "1\nD\n1\n", "Turma", "\n1\n0\n", kNormal, "1\r\nD\r\n1\r\n\tTurmaTur\r\n\t1\r\n\t0\r\n\r\n"},
      {"name line to the end of the file", "1\n", "x", "", 106, "1\r\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n"},
      {"blanks before the first number", "", " \t\r\n", "0\n", kNormal, "0\r\n\r\n"},
      {"blanks to the end of the file", "", " \n", "", 106, ""},
      {"blanks inside a lesson line", "1\nD\n1\nT\n1\n1\n2", " \r\n\t", "800 100\n", kNormal,
       "1\r\nD\r\n1\r\n\tT\r\n\t1\r\n\t1\r\n\t\t2\t800\t100\r\n\r\n"},
      // 7 disciplines, then the end of the file: an empty name, then 106.
      {"leading zeros", "", "0", "7\n", 106, "7\r\n\r\n"},
      {"leading zeros of the least value", "1\nD\n1\nT\n1\n1\n2 -", "0", "2147483648 0\n", kNormal,
       "1\r\nD\r\n1\r\n\tT\r\n\t1\r\n\t1\r\n\t\t2\t-2147483648\t0\r\n\r\n"},
      {"a number too long", "", "9", "\n", 106, ""},
      {"hexadecimal after zeros", "1\nD\n1\nT\n$", "0", "FFFFFFFF\n0\n", kNormal,
       "1\r\nD\r\n1\r\n\tT\r\n\t-1\r\n\t0\r\n\r\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    long antes = PicoDeMemoria();
    FonteGerada fonte(c.prefixo, c.padrao, kTamanho / c.padrao.size(), c.sufixo);
    Leitura r = Ler(fonte);
    long depois = PicoDeMemoria();
    EXPECT_EQ(r.estado, c.estado);
    EXPECT_EQ(r.eco, c.eco);
    EXPECT_LT(depois - antes, 16 * 1024L) << "KiB more at the peak";
  }
}

TEST(Limites, CadaByteSozinho) {
  // A file of one byte: "0" is an empty catalogue; any other byte, digit or
  // not, leaves an integer missing (106) and never anything else.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = std::string(1, static_cast<char>(b));
    int estado = ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"});
    if (b == '0') {
      EXPECT_EQ(estado, 0);
      EXPECT_EQ(p.saida, "0\r\n\r\n");
    } else {
      EXPECT_EQ(estado, 106);
      std::string eco = b >= '1' && b <= '9' ? std::string(1, static_cast<char>(b)) + "\r\n\r\n" : "";
      EXPECT_EQ(p.saida.rfind(eco + "Runtime error 106 at 0x", 0), 0u) << p.saida;
      EXPECT_TRUE(p.ordemCriacao.empty());
    }
  }
}

TEST(Limites, LixoBinario) {
  // Pseudo-random bytes of many sizes, whole files of one repeated byte: each
  // run ends with one of the program's statuses, its standard output made of
  // whole lines, a stop report at the end exactly when the status calls for
  // one.
  std::vector<std::string> lixos;
  uint64_t estado = 0x9E3779B97F4A7C15ull;
  for (std::size_t tamanho : {1u, 2u, 7u, 64u, 255u, 256u, 4096u, 65535u, 65536u, 65537u, 300000u}) {
    for (int variante = 0; variante < 3; ++variante) {
      std::string s(tamanho, '\0');
      for (char& c : s) {
        estado = estado * 6364136223846793005ull + 1442695040888963407ull;
        c = static_cast<char>(estado >> 56);
        // Variant 1 is mostly digits and blanks, variant 2 mostly line ends.
        if (variante == 1 && (estado >> 50) % 4 != 0) c = "0123456789 \n\t-$%"[(estado >> 40) % 17];
        if (variante == 2 && (estado >> 50) % 3 == 0) c = '\n';
      }
      lixos.push_back(s);
    }
  }
  for (char c : {'\0', '\x1a', '\xff', '\r', '\x0c', '-', '$'}) lixos.push_back(std::string(100000, c));
  for (const std::string& lixo : lixos) {
    SCOPED_TRACE(lixo.size());
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = lixo;
    int estado = ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"});
    EXPECT_TRUE(estado == 0 || estado == 1 || estado == 106 || estado == 201 || estado == 215) << estado;
    EXPECT_TRUE(p.saida.empty() || TerminaCom(p.saida, "\r\n"));
    std::size_t relatorio = p.saida.rfind("Runtime error ");
    if (estado == 0 || estado == 1) {
      EXPECT_EQ(relatorio, std::string::npos);
    } else {
      ASSERT_NE(relatorio, std::string::npos);
      EXPECT_TRUE(RelatorioDeParagem(p.saida.substr(relatorio), estado)) << p.saida.substr(relatorio);
    }
    // A stop while reading comes before the report file is created.
    if (estado == 1 || estado == 106) {
      EXPECT_TRUE(p.ordemCriacao.empty());
    } else if (estado == 0) {
      EXPECT_FALSE(p.ordemCriacao.empty());
    }
  }
}

}  // namespace
}  // namespace horarios
