// The program driver run in-process on the in-memory host: the command line,
// where the catalogue and the report come from and go to, and the statuses of
// the host's failures.
#include "app/driver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/estatisticas.h"
#include "support/plataforma_falsa.h"
#include "support/texto_teste.h"

namespace horarios {
namespace {

using teste::SemLocais;

using teste::ExecutarFalso;
using teste::PlataformaFalsa;

const std::string kUso = " <ficheiro de entrada> [ficheiro de sa\xED" "da]\r\n";

// One discipline, one turma with one lesson: a short echo and a one-block report.
const std::string kCatalogo = "1\nRedes\n1\nT1\n30\n2\n2 800 200\n4 1400 130\n";
const std::string kEco = "1\r\nRedes\r\n1\r\n\tT1\r\n\t30\r\n\t2\r\n\t\t2\t800\t200\r\n\t\t4\t1400\t130\r\n\r\n";
const std::string kRelatorio =
    "1 disciplinas\r\n\tRedes:\t1 turmas\r\n\r\n"
    "Hor\xE1rio 1\t(\xCDndice: 91452955)\r\nTurmas:\r\n"
    "\t                           Redes:\t      T1\t(30 vagas)\r\n"
    "Ocupa\xE7\xE3o:\r\n\tManh\xE3s:\t1\r\n\tTardes:\t1\r\n\tNoites:\t0\r\n"
    "Carga Semanal:\t 3h 30min\r\nEntradas/Sa\xED" "das:\r\n"
    "\tSegunda:\t 8h - 10h\r\n\t Quarta:\t14h - 15h 30min\r\n\r\n";

TEST(Driver, LinhaDeUso) {
  struct Caso {
    std::vector<std::string> argumentos;
    std::string saida;
  } casos[] = {
      {{"horarios"}, "horarios" + kUso},
      {{"/opt/bin/horarios", "cat.txt", "out.txt", "mais"}, "/opt/bin/horarios" + kUso},
      {{"h", "", "", ""}, "h" + kUso},
      {{""}, kUso},  // argument 0 exactly as delivered, even empty
      {{}, kUso},    // no argument 0 at all
  };
  for (const Caso& c : casos) {
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = kCatalogo;
    p.entrada = kCatalogo;
    EXPECT_EQ(ExecutarFalso(p, c.argumentos), 1) << c.saida;
    EXPECT_EQ(p.saida, c.saida);
    EXPECT_TRUE(p.ordemCriacao.empty()) << c.saida;
  }
}

TEST(Driver, CatalogoQueNaoAbre) {
  struct Caso {
    std::string nome;
    bool diretorio;
  } casos[] = {
      {"falta.txt", false},
      {"meu cat\xE1logo.txt", false},
      {std::string(300, 'n') + ".txt", false},  // the name is used and written whole
      {"pasta", true},                          // a directory opens on Linux, but is not a catalogue
  };
  for (const Caso& c : casos) {
    PlataformaFalsa p;
    if (c.diretorio) p.diretorios.push_back(c.nome);
    p.ficheiros[std::string(255, 'n')] = kCatalogo;  // what a cut name would open
    EXPECT_EQ(ExecutarFalso(p, {"horarios", c.nome, "out.txt"}), 1) << c.nome;
    EXPECT_EQ(p.saida, "Erro: Ficheiro '" + c.nome + "' n\xE3o encontrado\r\n");
    EXPECT_TRUE(p.ordemCriacao.empty()) << c.nome;
  }
}

TEST(Driver, RelatorioNoFicheiroOuNaSaida) {
  {
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = kCatalogo;
    p.ficheiros["out.txt"] = std::string(1000, 'v');  // an existing file is emptied
    EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}), 0);
    EXPECT_EQ(p.saida, kEco);
    EXPECT_EQ(p.ficheiros["out.txt"], kRelatorio);
  }
  // Without argument 2, and with an empty argument 2, the report follows the echo
  // on standard output and no file is created.
  for (std::vector<std::string> argumentos :
       {std::vector<std::string>{"horarios", "cat.txt"}, std::vector<std::string>{"horarios", "cat.txt", ""}}) {
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = kCatalogo;
    EXPECT_EQ(ExecutarFalso(p, argumentos), 0);
    EXPECT_EQ(p.saida, kEco + kRelatorio);
    EXPECT_TRUE(p.ordemCriacao.empty());
  }
}

TEST(Driver, CatalogoDaEntradaPadrao) {
  PlataformaFalsa p;
  p.entrada = kCatalogo;
  p.ficheiros[""] = "0\n";  // must not be opened by name
  EXPECT_EQ(ExecutarFalso(p, {"horarios", ""}), 0);
  EXPECT_EQ(p.saida, kEco + kRelatorio);

  PlataformaFalsa q;
  q.entrada = kCatalogo;
  EXPECT_EQ(ExecutarFalso(q, {"horarios", "", "out.txt"}), 0);
  EXPECT_EQ(q.saida, kEco);
  EXPECT_EQ(q.ficheiros["out.txt"], kRelatorio);
}

TEST(Driver, Argumento2IgualAoArgumento1) {
  // The catalogue is read whole and closed before the same file is emptied.
  PlataformaFalsa p;
  p.ficheiros["cat.txt"] = kCatalogo;
  EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt", "cat.txt"}), 0);
  EXPECT_EQ(p.saida, kEco);
  EXPECT_EQ(p.ficheiros["cat.txt"], kRelatorio);
}

TEST(Driver, ResultadoQueNaoSeCria) {
  // The echo, then the fatal-error report with the host's number, unmapped.
  struct Caso {
    int erroCriar;
    bool diretorio;
    int estado;
  } casos[] = {{ENOENT, false, 2}, {EACCES, false, 13}, {0, true, 21}, {EROFS, false, 30}};
  for (const Caso& c : casos) {
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = kCatalogo;
    p.erroCriar = c.erroCriar;
    if (c.diretorio) p.diretorios.push_back("out.txt");
    EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}), c.estado);
    EXPECT_EQ(SemLocais(p.saida), kEco + "Runtime error " + std::to_string(c.estado) + "\r\n");
    EXPECT_TRUE(p.ordemCriacao.empty());
  }
}

TEST(Driver, FechoDoResultadoQueFalha) {
  PlataformaFalsa p;
  p.ficheiros["cat.txt"] = kCatalogo;
  p.erroFechar = EIO;
  EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}), EIO);
  EXPECT_EQ(SemLocais(p.saida), kEco + "Runtime error 5\r\n");
  EXPECT_EQ(p.ficheiros["out.txt"], kRelatorio);  // written out before the close
}

TEST(Driver, SaidaPadraoFechada) {
  // Never reopened: the first console write fails with 101; a fatal stop before
  // any console write keeps its own code.
  struct Caso {
    std::vector<std::string> argumentos;
    std::string catalogo;
    int estado;
  } casos[] = {
      {{"horarios"}, kCatalogo, 101},
      {{"horarios", "falta.txt"}, kCatalogo, 101},
      {{"horarios", "cat.txt", "out.txt"}, kCatalogo, 101},
      {{"horarios", "cat.txt"}, "", 106},
      {{"horarios", "cat.txt"}, "40000\n", 201},
  };
  for (const Caso& c : casos) {
    PlataformaFalsa p;
    p.saidaFechada = true;
    p.ficheiros["cat.txt"] = c.catalogo;
    EXPECT_EQ(ExecutarFalso(p, c.argumentos), c.estado) << c.argumentos.size() << " " << c.catalogo;
    EXPECT_EQ(p.saida, "");
  }
}

TEST(Driver, EscritasNaSaidaPadrao) {
  struct Caso {
    const char* nome;
    std::function<long(int, std::size_t, int, int*)> falha;
    int estado;
    std::string saida;
  } casos[] = {
      // Partial and interrupted writes are retried until all is taken.
      {"um byte de cada vez", [](int, std::size_t, int, int*) -> long { return 1; }, 0, kEco + kRelatorio},
      {"interrompidas",
       [](int, std::size_t n, int chamada, int* erro) -> long {
         if (chamada % 2 == 0) {
           *erro = EINTR;
           return -1;
         }
         return static_cast<long>(n);
       },
       0, kEco + kRelatorio},
      // A write that takes nothing, or fails, is 101; the first line never arrives.
      {"nada aceite", [](int, std::size_t, int, int*) -> long { return 0; }, 101, ""},
      {"disco cheio",
       [](int, std::size_t, int, int* erro) -> long {
         *erro = ENOSPC;
         return -1;
       },
       101, ""},
      {"cheio a meio do eco",
       [](int, std::size_t n, int chamada, int* erro) -> long {
         if (chamada < 3) return static_cast<long>(n);
         *erro = ENOSPC;
         return -1;
       },
       101, "1\r\nRedes\r\n1\r\n"},
      // A closed pipe is a failed write like any other.
      {"pipe fechado",
       [](int, std::size_t, int, int* erro) -> long {
         *erro = EPIPE;
         return -1;
       },
       101, ""},
  };
  for (const Caso& c : casos) {
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = kCatalogo;
    p.falhaEscrita = [&c](int fd, std::size_t n, int chamada, int* erro) -> long {
      return fd == 1 ? c.falha(fd, n, chamada, erro) : static_cast<long>(n);
    };
    EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt"}), c.estado) << c.nome;
    EXPECT_EQ(p.saida, c.saida) << c.nome;
  }
}

TEST(Driver, LeiturasDoCatalogo) {
  struct Caso {
    const char* nome;
    std::function<long(int, std::size_t, int, int*)> falha;
    int estado;
    std::string saida;
  } casos[] = {
      {"um byte de cada vez", [](int, std::size_t, int, int*) -> long { return 1; }, 0, kEco},
      {"interrompida",
       [](int, std::size_t n, int chamada, int* erro) -> long {
         if (chamada == 0) {
           *erro = EINTR;
           return -1;
         }
         return static_cast<long>(n);
       },
       0, kEco},
      {"erro logo",
       [](int, std::size_t, int, int* erro) -> long {
         *erro = EIO;
         return -1;
       },
       EIO, "Runtime error 5\r\n"},
      // After the first line, the error stops the name line: only the count is echoed.
      {"erro depois da primeira linha",
       [](int, std::size_t, int chamada, int* erro) -> long {
         if (chamada == 0) return 2;
         if (chamada == 1) return 3;
         *erro = EIO;
         return -1;
       },
       EIO, "1\r\nRuntime error 5\r\n"},
  };
  for (const Caso& c : casos) {
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = kCatalogo;
    p.falhaLeitura = c.falha;
    EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}), c.estado) << c.nome;
    EXPECT_EQ(SemLocais(p.saida), c.saida) << c.nome;
    EXPECT_EQ(p.ordemCriacao.empty(), c.estado != 0) << c.nome;
  }
}

// Two disciplines whose turmas T1 clash: the search warns between the summary
// and the block.
const std::string kComAviso =
    "2\nA\n1\nT1\n10\n1\n2 800 100\nB\n2\nT1\n10\n1\n2 800 100\nT2\n10\n1\n3 800 100\n";
const std::string kAviso = "Aviso: Incoer\xEAncia no hor\xE1rio da Turma 'T1' entre as disciplinas de 'B' e 'A'\r\n";

TEST(Driver, OrdemNaSaidaPartilhada) {
  // On a character device the report is written at the end of every write
  // operation, so the warning stands after the summary.
  PlataformaFalsa consola;
  consola.saidaDispositivo = true;
  consola.ficheiros["cat.txt"] = kComAviso;
  ASSERT_EQ(ExecutarFalso(consola, {"horarios", "cat.txt"}), 0);
  std::size_t aviso = consola.saida.find(kAviso);
  std::size_t resumo = consola.saida.find("2 disciplinas\r\n");
  std::size_t bloco = consola.saida.find("Hor\xE1rio 1\t");
  ASSERT_NE(aviso, std::string::npos);
  EXPECT_LT(resumo, aviso);
  EXPECT_LT(aviso, bloco);

  // On a regular file the summary is still in the buffer when the warning is
  // written; the same bytes come out in another order.
  PlataformaFalsa ficheiro;
  ficheiro.ficheiros["cat.txt"] = kComAviso;
  ASSERT_EQ(ExecutarFalso(ficheiro, {"horarios", "cat.txt"}), 0);
  aviso = ficheiro.saida.find(kAviso);
  resumo = ficheiro.saida.find("2 disciplinas\r\n");
  EXPECT_LT(aviso, resumo);
  std::string semAviso = ficheiro.saida;
  semAviso.erase(aviso, kAviso.size());
  std::string esperado = consola.saida;
  esperado.erase(esperado.find(kAviso), kAviso.size());
  EXPECT_EQ(semAviso, esperado);
}

// The report's write requests: on a character device one per write operation,
// the weekly load and each day line in their pieces; on a file 256-byte pieces.
TEST(Driver, PedidosDoRelatorio) {
  for (bool dispositivo : {true, false}) {
    SCOPED_TRACE(dispositivo ? "character device" : "file");
    PlataformaFalsa p;
    p.saidaDispositivo = dispositivo;
    p.ficheiros["cat.txt"] = kComAviso;
    std::vector<std::pair<int, std::size_t>> tamanhos;
    p.falhaEscrita = [&](int fd, std::size_t n, int, int*) -> long {
      tamanhos.push_back({fd, n});
      return static_cast<long>(n);
    };
    std::vector<std::string> argumentos = {"horarios", "cat.txt"};
    if (!dispositivo) argumentos.push_back("out.txt");
    ASSERT_EQ(ExecutarFalso(p, argumentos), 0);
    const std::string& relatorio = dispositivo ? p.saida : p.ficheiros["out.txt"];
    std::vector<std::string> pedidos;
    std::size_t inicio = 0;
    for (auto [fd, n] : tamanhos) {
      if ((fd == 1) != dispositivo) continue;
      pedidos.push_back(relatorio.substr(inicio, n));
      inicio += n;
    }
    ASSERT_EQ(inicio, relatorio.size());
    if (dispositivo) {
      auto carga = std::find(pedidos.begin(), pedidos.end(), "Carga Semanal:\t");
      ASSERT_LT(carga + 2, pedidos.end());
      EXPECT_EQ(carga[1], " 2h");
      EXPECT_EQ(carga[2], "\r\n");
      auto dia = std::find(pedidos.begin(), pedidos.end(), "\tSegunda:\t");
      ASSERT_LT(dia + 4, pedidos.end());
      EXPECT_EQ(dia[1], " 8h");
      EXPECT_EQ(dia[2], " - ");
      EXPECT_EQ(dia[3], " 9h");
      EXPECT_EQ(dia[4], "\r\n");
    } else {
      ASSERT_FALSE(pedidos.empty());
      for (std::size_t k = 0; k + 1 < pedidos.size(); ++k) EXPECT_EQ(pedidos[k].size(), 256u) << k;
      EXPECT_LE(pedidos.back().size(), 256u);
    }
  }
}

TEST(Driver, CatalogoVazioDeDisciplinas) {
  PlataformaFalsa p;
  p.ficheiros["cat.txt"] = "0\n";
  EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}), 0);
  EXPECT_EQ(p.saida, "0\r\n\r\n");
  EXPECT_EQ(p.ficheiros["out.txt"], "0 disciplinas\r\n\r\n");
}

// A counters file: its "name value" lines in file order, then its level
// lines "nivel K nos N folhas F limites L podas P", K from 1 up.
struct Contadores {
  std::vector<std::pair<std::string, unsigned long long>> totais;
  std::vector<NivelBusca> niveis;  // level 1 first
};

// One "nivel ..." line into c; a line not exactly of that form, or out of
// order, fails.
void LerNivel(const std::string& linha, Contadores& c) {
  std::istringstream in(linha);
  std::string p[5];
  unsigned long long k = 0;
  NivelBusca n;
  in >> p[0] >> k >> p[1] >> n.nos >> p[2] >> n.folhas >> p[3] >> n.limites >> p[4] >> n.podas;
  const std::string refeita = "nivel " + std::to_string(k) + " nos " + std::to_string(n.nos) + " folhas " +
                              std::to_string(n.folhas) + " limites " + std::to_string(n.limites) + " podas " +
                              std::to_string(n.podas);
  EXPECT_EQ(linha, refeita) << "malformed level line";
  EXPECT_EQ(k, c.niveis.size() + 1) << "levels out of order: " << linha;
  c.niveis.push_back(n);
}

Contadores Ler(const std::string& texto) {
  Contadores c;
  std::size_t i = 0;
  while (i < texto.size()) {
    std::size_t fim = texto.find('\n', i);
    if (fim == std::string::npos) {
      ADD_FAILURE() << "counters file not ended by LF";
      break;
    }
    std::string linha = texto.substr(i, fim - i);
    i = fim + 1;
    if (linha.rfind("nivel ", 0) == 0) {
      LerNivel(linha, c);
      continue;
    }
    EXPECT_TRUE(c.niveis.empty()) << "a total after the levels: " << linha;
    std::size_t espaco = linha.find(' ');
    bool bem = espaco != std::string::npos && espaco > 0 && espaco + 1 < linha.size();
    for (std::size_t k = 0; bem && k < linha.size(); ++k) {
      char ch = linha[k];
      bem = k < espaco ? (ch >= 'a' && ch <= 'z') || ch == '_' : k == espaco || (ch >= '0' && ch <= '9');
    }
    EXPECT_TRUE(bem) << "malformed line: " << linha;
    if (bem) c.totais.emplace_back(linha.substr(0, espaco), std::stoull(linha.substr(espaco + 1)));
  }
  return c;
}

unsigned long long Total(const Contadores& c, const std::string& nome) {
  for (const auto& [n, v] : c.totais) {
    if (n == nome) return v;
  }
  ADD_FAILURE() << "no total " << nome;
  return 0;
}

// Each of the four counted by level sums over the levels to its total; leaves
// are only at the last level, and nothing is formed or bounded there; a
// subtree is pruned by a bound formed at its own level.
void NiveisSomamOsTotais(const Contadores& c) {
  ASSERT_FALSE(c.niveis.empty());
  NivelBusca soma;
  for (const NivelBusca& n : c.niveis) {
    EXPECT_LE(n.podas, n.limites);
    soma.nos += n.nos;
    soma.folhas += n.folhas;
    soma.limites += n.limites;
    soma.podas += n.podas;
  }
  EXPECT_EQ(soma.nos, Total(c, "nos"));
  EXPECT_EQ(soma.folhas, Total(c, "folhas"));
  EXPECT_EQ(soma.limites, Total(c, "limites"));
  EXPECT_EQ(soma.podas, Total(c, "podas"));
  EXPECT_EQ(c.niveis.back().folhas, soma.folhas);
  EXPECT_EQ(c.niveis.back().nos + c.niveis.back().limites + c.niveis.back().podas, 0u);
}

// The run of `cat` with the counters file, whose output must be the run's
// without it; the counters it wrote.
Contadores ExecutarComContadores(const std::string& cat, int trabalhadores) {
  PlataformaFalsa sem;
  sem.ficheiros["cat.txt"] = cat;
  const int estado = ExecutarFalso(sem, {"horarios", "cat.txt", "out.txt"});
  PlataformaFalsa com;
  com.ficheiros["cat.txt"] = cat;
  Opcoes opcoes;
  opcoes.trabalhadores = trabalhadores;
  opcoes.estatisticas = "est.txt";
  EXPECT_EQ(ExecutarFalso(com, {"horarios", "cat.txt", "out.txt"}, opcoes), estado);
  EXPECT_EQ(com.saida, sem.saida);
  EXPECT_EQ(com.ficheiros["out.txt"], sem.ficheiros["out.txt"]);
  return Ler(com.ficheiros["est.txt"]);
}

// `disciplinas` disciplines of `turmas` turmas each, each turma one lesson,
// discipline d on day 2 + d, turma t at 8 + t o'clock, with vacancies
// 10 + 3t + d. The first turma of discipline `colide` (none when 0) is on the
// first discipline's day, clashing with its first turma; with `vazia`, the
// second turma of the second discipline has no vacancies. Every turma is
// named apart.
std::string Grelha(int disciplinas, int turmas, int colide, bool vazia = false) {
  std::string cat = std::to_string(disciplinas) + "\n";
  for (int d = 0; d < disciplinas; ++d) {
    cat.append("D").append(std::to_string(d)).append("\n").append(std::to_string(turmas)).append("\n");
    for (int t = 0; t < turmas; ++t) {
      const int dia = colide > 0 && d == colide && t == 0 ? 2 : 2 + d;
      const int vagas = vazia && d == 1 && t == 1 ? 0 : 10 + 3 * t + d;
      cat.append("D").append(std::to_string(d)).append("T").append(std::to_string(t)).append("\n");
      cat.append(std::to_string(vagas)).append("\n1\n");
      cat.append(std::to_string(dia)).append(" ").append(std::to_string(800 + 100 * t)).append(" 100\n");
    }
  }
  return cat;
}

TEST(Driver, EstatisticasDaBusca) {
  // Three disciplines of four clash-free turmas: 64 timetables. The counters
  // file changes nothing else, names the counters in their order and counts
  // the threads that searched.
  std::string cat = "3\n";
  for (int d = 0; d < 3; ++d) {
    cat.append("D").append(std::to_string(d)).append("\n4\n");
    for (int t = 0; t < 4; ++t) {
      cat.append("T").append(std::to_string(t)).append("\n").append(std::to_string(10 + 3 * t + d)).append("\n1\n");
      cat.append(std::to_string(2 + d)).append(" ").append(std::to_string(800 + 100 * t)).append(" 100\n");
    }
  }
  for (int trabalhadores : {1, 3}) {
    SCOPED_TRACE(testing::Message() << trabalhadores << " workers");
    Contadores c = ExecutarComContadores(cat, trabalhadores);
    const auto& linhas = c.totais;
    const char* primeiros[] = {"nos", "folhas", "limites", "podas", "trabalhadores", "sonda_nos"};
    ASSERT_GE(linhas.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(linhas[static_cast<std::size_t>(i)].first, primeiros[i]);
    EXPECT_GT(linhas[0].second, 0u) << "nodes";
    EXPECT_GT(linhas[1].second, 0u) << "leaves";
    // Only a full list hands subtrees to workers, and 64 timetables never fill it.
    EXPECT_EQ(linhas[4].second, 1u);
    EXPECT_EQ(c.niveis.size(), 3u) << "one line a discipline";
    NiveisSomamOsTotais(c);
    EXPECT_EQ(c.niveis[2].folhas, 64u) << "nothing can be pruned before the list is full";
  }
}

TEST(Driver, EstatisticasPorNivel) {
  // Three disciplines of two turmas, far from a full list, so that only a
  // bound of 0 prunes. A clash sends the search through the short first look
  // and then the ordered walk.
  struct Caso {
    const char* nome;
    int colide;
    bool vazia;
    uint64_t esperado[3][4];  // by level: nodes, leaves, bounds, pruned
    uint64_t sondaNos;
  };
  const Caso casos[] = {
      // D0T0 clashes with D1T0: 3 of level 2 below 2 of level 1, 6 leaves.
      // The look forms both turmas of level 1 and bounds them, then forms
      // each again to go down; below D0T0 it forms and bounds D1T1, below D0T1
      // both turmas of level 2, and forms each again; it meets the 6 leaves.
      // The walk forms and bounds 2 nodes of level 1 and 3 of level 2, and
      // looks at their 6 leaves.
      {"a clash below", 1, false, {{2 * 2 + 2, 0, 2 + 2, 0}, {(1 + 2) * 2 + 3, 0, 3 + 3, 0}, {0, 6 + 6, 0, 0}}, 1 + 2 + 3},
      // D0T0 clashes with D2T0, and D1T1 has no vacancies: both subtrees
      // below it are pruned at level 2 (their bound is 0), by the look and
      // by the walk, which meet only the 3 leaves below D1T0.
      {"a clash two levels down and a turma without vacancies", 2, true,
       {{2 * 2 + 2, 0, 2 + 2, 0}, {(2 + 1) * 2 + 4, 0, 4 + 4, 2 + 2}, {0, 3 + 3, 0, 0}}, 1 + 2 + 2},
  };
  for (const Caso& caso : casos) {
    for (int trabalhadores : {1, 3}) {
      SCOPED_TRACE(testing::Message() << caso.nome << ", " << trabalhadores << " workers");
      Contadores c = ExecutarComContadores(Grelha(3, 2, caso.colide, caso.vazia), trabalhadores);
      ASSERT_EQ(c.niveis.size(), 3u);
      for (std::size_t l = 0; l < 3; ++l) {
        SCOPED_TRACE(testing::Message() << "level " << l + 1);
        EXPECT_EQ(c.niveis[l].nos, caso.esperado[l][0]);
        EXPECT_EQ(c.niveis[l].folhas, caso.esperado[l][1]);
        EXPECT_EQ(c.niveis[l].limites, caso.esperado[l][2]);
        EXPECT_EQ(c.niveis[l].podas, caso.esperado[l][3]);
      }
      NiveisSomamOsTotais(c);
      EXPECT_EQ(Total(c, "sonda_nos"), caso.sondaNos);
    }
  }
}

TEST(Driver, EstatisticasPorNivelComPodas) {
  // 5^5 timetables fill the list, so subtrees are pruned: by the best-first
  // look where nothing clashes, by the short look, the walk and its workers
  // where something does. The levels still sum to the totals.
  for (bool colisao : {false, true}) {
    for (int trabalhadores : {1, 3}) {
      SCOPED_TRACE(testing::Message() << (colisao ? "a clash, " : "no clash, ") << trabalhadores << " workers");
      Contadores c = ExecutarComContadores(Grelha(5, 5, colisao ? 1 : 0), trabalhadores);
      ASSERT_EQ(c.niveis.size(), 5u);
      EXPECT_GT(Total(c, "podas"), 0u);
      NiveisSomamOsTotais(c);
    }
  }
}

TEST(Driver, EstatisticasNumaParagemENumFicheiroQueNaoSeCria) {
  // Vacancies 5 and -5: the mean does not fit and the run stops with 201.
  // The counters are written all the same; a counters file that cannot be
  // created changes nothing.
  const std::string cat = "2\nA\n1\nT1\n5\n0\nB\n1\nT2\n-5\n0\n";
  PlataformaFalsa sem;
  sem.ficheiros["cat.txt"] = cat;
  ASSERT_EQ(ExecutarFalso(sem, {"horarios", "cat.txt", "out.txt"}), 201);
  for (bool criavel : {true, false}) {
    SCOPED_TRACE(criavel ? "counters file written" : "counters file refused");
    PlataformaFalsa com;
    com.ficheiros["cat.txt"] = cat;
    if (!criavel) com.diretorios.push_back("est.txt");
    Opcoes opcoes;
    opcoes.trabalhadores = 2;
    opcoes.estatisticas = "est.txt";
    EXPECT_EQ(ExecutarFalso(com, {"horarios", "cat.txt", "out.txt"}, opcoes), 201);
    EXPECT_EQ(com.saida, sem.saida);
    EXPECT_EQ(com.ficheiros["out.txt"], sem.ficheiros["out.txt"]);
    if (criavel) {
      auto linhas = Ler(com.ficheiros["est.txt"]).totais;
      ASSERT_GE(linhas.size(), 2u);
      EXPECT_EQ(linhas[1].first, "folhas");
      EXPECT_GE(linhas[1].second, 1u) << "the one leaf, which stops, was looked at";
    } else {
      EXPECT_EQ(com.ficheiros.count("est.txt"), 0u);
    }
  }
}

}  // namespace
}  // namespace horarios
