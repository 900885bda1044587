// The checker and horarios agree: when horarios stops while reading a
// catalogue with status S, the checker's first erro is at the token where it
// stopped and names S (later erros, found reading on, say where horarios
// would stop once it is mended); when horarios reads it to the end, the
// checker reports no erro (and, when horarios then stops in its search, an
// aviso naming that status); the status the checker foresees is horarios's.
// Over the catalogues of the end-to-end cases, the fuzz seeds, the examples
// and a generated set of damaged catalogues.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/verificar/verificar.h"
#include "model/catalogo.h"

extern char** environ;

namespace horarios::ferramentas::verificar {
namespace {

namespace fs = std::filesystem;

std::string Ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<fs::path> Catalogos() {
  std::vector<fs::path> r;
  const fs::path raiz = HORARIOS_FONTES;
  for (const auto& e : fs::directory_iterator(raiz / "tests/e2e/cases")) {
    if (fs::is_regular_file(e.path() / "cat.txt")) r.push_back(e.path() / "cat.txt");
  }
  for (const char* pasta : {"fuzz/sementes", "examples"}) {
    for (const auto& e : fs::directory_iterator(raiz / pasta)) {
      if (e.is_regular_file()) r.push_back(e.path());
    }
  }
  std::sort(r.begin(), r.end());
  return r;
}

// horarios's exit status on the file, its output thrown away.
int EstadoDoHorarios(const fs::path& catalogo) {
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
  std::string programa = HORARIOS_PROGRAMA, arg = catalogo.string();
  char* argv[] = {programa.data(), arg.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv, environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&acoes);
  int estado = 0;
  waitpid(pid, &estado, 0);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

std::vector<std::string> Linhas(const std::string& s) {
  std::vector<std::string> r;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

// Checks one catalogue; returns the reader's stop status (0: read to the end).
int Concorda(const std::string& bytes, const std::string& origem, bool procura) {
  SCOPED_TRACE(origem);
  auto cat = std::make_unique<Catalogo>();
  std::optional<Parada> parada = LerCatalogoSilencioso(bytes, *cat);
  Opcoes opcoes;
  opcoes.procura = procura;
  Verificacao v = VerificarBytes("c", bytes, opcoes);
  std::vector<std::string> linhas = Linhas(v.texto);
  std::vector<std::string> erros;
  for (const std::string& l : linhas) {
    if (l.find(": erro: ") != std::string::npos) erros.push_back(l);
  }
  if (!parada) {
    EXPECT_TRUE(erros.empty()) << v.texto;
    EXPECT_LE(v.estado, 1) << v.texto;
    return 0;
  }
  EXPECT_TRUE(parada->temPosicao);
  EXPECT_EQ(v.estado, 2) << v.texto;
  EXPECT_EQ(v.estadoHorarios, parada->estado) << v.texto;
  EXPECT_EQ(v.linhasIncoerencia, 0u);
  if (erros.empty()) {
    ADD_FAILURE() << "expected an erro, got:\n" << v.texto;
    return parada->estado;
  }
  auto acaba = [](const std::string& l, const std::string& fim) {
    return l.size() >= fim.size() && l.substr(l.size() - fim.size()) == fim;
  };
  const std::string onde = fmt::format("c:{}:{}: erro: ", parada->posicao.linha, parada->posicao.coluna);
  EXPECT_EQ(erros[0].substr(0, onde.size()), onde) << v.texto;
  EXPECT_TRUE(acaba(erros[0], fmt::format("o horarios termina aqui com o estado {}", parada->estado))) << erros[0];
  for (std::size_t i = 1; i < erros.size(); ++i) {
    EXPECT_NE(erros[i].find("; o horarios terminaria aqui com o estado "), std::string::npos) << erros[i];
  }
  // Findings after the first erro come only from reading on, which the summary says.
  const bool depois = linhas.size() >= 2 && linhas[linhas.size() - 2] != erros[0];
  EXPECT_EQ(depois, linhas.back().find("o horarios para no primeiro erro") != std::string::npos) << v.texto;
  return parada->estado;
}

TEST(Concordancia, CatalogosDoProjeto) {
  int vistos = 0, paragens = 0;
  for (const fs::path& p : Catalogos()) {
    const std::string bytes = Ler(p);
    const int lido = Concorda(bytes, p.string(), true);
    // horarios itself, run as a program, ends with the same status.
    const int estado = EstadoDoHorarios(p);
    EXPECT_EQ(VerificarBytes("c", bytes).estadoHorarios, estado) << p;
    if (lido != 0) {
      EXPECT_EQ(estado, lido) << p;
      ++paragens;
    } else if (estado == 201 || estado == 215) {
      // A stop in the search: the checker names it in an aviso.
      Verificacao v = VerificarBytes("c", bytes);
      EXPECT_NE(v.texto.find("a procura de horários do horarios para com o estado " + std::to_string(estado)),
                std::string::npos)
          << p << "\n" << v.texto;
    } else {
      EXPECT_EQ(estado, 0) << p;
    }
    ++vistos;
  }
  EXPECT_GT(vistos, 50);
  EXPECT_GT(paragens, 10);
}

// splitmix64, so the generated set is the same everywhere.
class Aleatorio {
 public:
  explicit Aleatorio(uint64_t s) : s_(s) {}
  uint64_t operator()() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Ate(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>((*this)() % n); }

 private:
  uint64_t s_;
};

// A well-formed catalogue of random shape, within or just past the limits.
std::string Gerado(Aleatorio& a) {
  std::string r;
  const int nd = 1 + static_cast<int>(a.Ate(11));
  r.append(std::to_string(nd)).append("\n");
  for (int d = 0; d < nd; ++d) {
    r.append("Disciplina ").append(std::to_string(d)).append("\n");
    const int nt = static_cast<int>(a.Ate(14));
    r.append(std::to_string(nt)).append("\n");
    for (int t = 0; t < nt; ++t) {
      r.append("T").append(std::to_string(t)).append("\n").append(std::to_string(static_cast<int>(a.Ate(61)) - 5)).append("\n");
      const int na = static_cast<int>(a.Ate(5));
      r.append(std::to_string(na)).append("\n");
      for (int k = 0; k < na; ++k) {
        r.append(std::to_string(1 + a.Ate(7))).append(" ").append(std::to_string(800 + 100 * a.Ate(14)));
        r.append(" ").append(std::to_string(50 + 50 * a.Ate(4))).append("\n");
      }
    }
  }
  return r;
}

// One damage of the kinds people make: a cut, a byte changed, a token or a
// line inserted or dropped, a line end changed.
std::string Estragar(std::string s, Aleatorio& a) {
  static const char* const kPedacos[] = {"x",    "4O", ":", "1h30", ",",  "-",   "$",        "%2",   "99999999999",
                                         "\xEF\xBB\xBF", "\r", "\n", "\n\n", " 7",  "40000", "2147483647", "\x1A", "\t",
                                         "\xC3\xA1", "0",  "-1", "32768", "\0"};
  const std::size_t n = 1 + a.Ate(3);
  for (std::size_t i = 0; i < n && !s.empty(); ++i) {
    std::size_t p = a.Ate(s.size() + 1);
    switch (a.Ate(6)) {
      case 0:
        s.resize(p);
        break;
      case 1:
        if (p < s.size()) s[p] = static_cast<char>(a());
        break;
      case 2: {
        const char* pedaco = kPedacos[a.Ate(std::size(kPedacos))];
        s.insert(p, pedaco[0] == '\0' ? std::string(1, '\0') : std::string(pedaco));
        break;
      }
      case 3: {
        std::size_t f = s.find('\n', p);
        if (f != std::string::npos) s.erase(p, f - p + 1);
        break;
      }
      case 4: {
        std::size_t inicio = s.rfind('\n', p == 0 ? 0 : p - 1);
        inicio = inicio == std::string::npos ? 0 : inicio + 1;
        std::size_t f = s.find('\n', inicio);
        if (f != std::string::npos) s.insert(inicio, s.substr(inicio, f - inicio + 1));
        break;
      }
      default: {
        std::size_t f = s.find('\n', p);
        if (f != std::string::npos) s.insert(f, "\r");
        break;
      }
    }
  }
  return s;
}

TEST(Concordancia, CatalogosEstragados) {
  Aleatorio a(20261222);
  std::vector<std::string> bases;
  for (const fs::path& p : Catalogos()) bases.push_back(Ler(p));
  int paragens = 0, inteiros = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string base = i % 2 == 0 ? Gerado(a) : bases[a.Ate(bases.size())];
    std::string s = i % 5 == 0 ? base : Estragar(base, a);
    int estado = Concorda(s, "gerado n.º " + std::to_string(i), false);
    (estado != 0 ? paragens : inteiros) += 1;
    if (HasFailure()) break;
  }
  // Both outcomes are well represented.
  EXPECT_GT(paragens, 1000);
  EXPECT_GT(inteiros, 500);
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
