// Faults of the host, injected through the platform layer: every write request
// and every read request of a run is made to fail in turn, and interrupted,
// partial and short requests are mixed in. A run must then end with 101 (a
// write that cannot be completed) or the host's errno (a read or close), never
// with success, and must keep everything it had already written out. The last
// tests use the real POSIX host: a catalogue in a FIFO, a closed pipe as
// standard output, and a read interrupted by a signal.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"
#include "app/plataforma.h"
#include "support/plataforma_falsa.h"
#include "support/texto_teste.h"

namespace horarios {
namespace {

using teste::SemLocais;

using teste::ExecutarFalso;
using teste::ParadaProcesso;
using teste::PlataformaFalsa;

// Two disciplines, three turmas, two timetables, no warnings: one echo line per
// catalogue line, and a report of 707 bytes (two whole buffers and a rest).
const std::string kCatalogo =
    "2\nCalculo Diferencial\n2\nT1\n30\n1\n2 800 200\nT2\n20\n1\n3 800 200\n"
    "Fisica Experimental\n1\nPL1\n25\n2\n4 900 100\n6 1400 130\n";

std::string Parou(int codigo) { return std::string("Runtime error ") + std::to_string(codigo) + "\r\n"; }

// The first n lines (CR LF ended) of s.
std::string Linhas(const std::string& s, std::size_t n) {
  std::size_t fim = 0;
  for (std::size_t i = 0; i < n; ++i) fim = s.find("\r\n", fim) + 2;
  return s.substr(0, fim);
}

using Gancho = std::function<long(int fd, std::size_t n, int chamada, int* erro)>;

struct Corrida {
  int estado = 0;
  std::string saida;
  bool criado = false;  // out.txt was created
  std::string relatorio;
  std::vector<std::pair<int, std::size_t>> pedidos;  // write requests: handle, bytes taken
};

// The whole program on the in-memory host. `escrita` decides each write
// request (nullptr: take all), `leitura` each read request.
Corrida Correr(const std::vector<std::string>& argumentos, Gancho escrita = nullptr, Gancho leitura = nullptr,
               int erroFechar = 0) {
  PlataformaFalsa p;
  p.ficheiros["cat.txt"] = kCatalogo;
  p.entrada = kCatalogo;
  p.erroFechar = erroFechar;
  Corrida r;
  p.falhaEscrita = [&](int fd, std::size_t n, int chamada, int* erro) -> long {
    long f = escrita ? escrita(fd, n, chamada, erro) : static_cast<long>(n);
    r.pedidos.push_back({fd, f > 0 ? static_cast<std::size_t>(f) : 0});
    return f;
  };
  p.falhaLeitura = leitura;
  r.estado = ExecutarFalso(p, argumentos);
  r.saida = p.saida;
  r.criado = !p.ordemCriacao.empty();
  if (r.criado) r.relatorio = p.ficheiros["out.txt"];
  return r;
}

// What the requests before request k wrote: on standard output, or elsewhere.
std::string EscritoAntes(const Corrida& c, std::size_t k, bool consola) {
  std::string r;
  std::size_t na_saida = 0, no_ficheiro = 0;
  for (std::size_t i = 0; i < k; ++i) {
    auto [fd, n] = c.pedidos[i];
    if (fd == 1) {
      if (consola) r += c.saida.substr(na_saida, n);
      na_saida += n;
    } else {
      if (!consola) r += c.relatorio.substr(no_ficheiro, n);
      no_ficheiro += n;
    }
  }
  return r;
}

TEST(FalhasDeEscrita, CadaPedidoQueFalhaPara101SemPerderOEscrito) {
  // Every write request of a clean run fails in turn, in four ways. What the
  // earlier requests took stays where it went, including the half that a
  // partial write took before its retry failed; then comes the stop report.
  struct Modo {
    std::vector<std::string> argumentos;
  } modos[] = {{{"horarios", "cat.txt", "out.txt"}}, {{"horarios", "cat.txt", ""}}, {{"horarios", "", "out.txt"}}};
  enum class Forma { Erro, Cheio, Nada, MetadeEDepoisErro };
  for (const Modo& m : modos) {
    Corrida limpa = Correr(m.argumentos);
    ASSERT_EQ(limpa.estado, 0);
    ASSERT_EQ(limpa.pedidos.size(), 22u);  // 19 echo lines, then the report in 3 pieces
    // With the report in a file, every console request is the echo's (there
    // are no warnings), and the file is created right after them.
    std::size_t ecos = static_cast<std::size_t>(std::count_if(
        limpa.pedidos.begin(), limpa.pedidos.end(), [](const auto& pedido) { return pedido.first == 1; }));
    for (std::size_t k = 0; k < limpa.pedidos.size(); ++k) {
      for (Forma forma : {Forma::Erro, Forma::Cheio, Forma::Nada, Forma::MetadeEDepoisErro}) {
        SCOPED_TRACE(testing::Message() << m.argumentos[1] << "|" << m.argumentos[2] << " request " << k << " form "
                                        << static_cast<int>(forma));
        std::size_t metade = forma == Forma::MetadeEDepoisErro ? limpa.pedidos[k].second / 2 : 0;
        Corrida f = Correr(m.argumentos, [&](int, std::size_t n, int chamada, int* erro) -> long {
          std::size_t c = static_cast<std::size_t>(chamada);
          if (c < k) return static_cast<long>(n);
          if (c == k && forma == Forma::Nada) return 0;
          if (c == k && metade > 0) return static_cast<long>(metade);
          if (c == k || (c == k + 1 && metade > 0)) {
            *erro = forma == Forma::Cheio ? ENOSPC : EIO;
            return -1;
          }
          return static_cast<long>(n);
        });
        EXPECT_EQ(f.estado, 101);
        bool naSaida = limpa.pedidos[k].first == 1;
        std::string parcial = (naSaida ? limpa.saida : limpa.relatorio)
                                  .substr(EscritoAntes(limpa, k, naSaida).size(), metade);
        EXPECT_EQ(SemLocais(f.saida), EscritoAntes(limpa, k, true) + (naSaida ? parcial : "") + Parou(101));
        // The report file exists once the echo is complete, holding what the
        // requests before the failing one took.
        bool nomeado = m.argumentos[2] == "out.txt";
        EXPECT_EQ(f.criado, nomeado && k >= ecos);
        if (f.criado) {
          EXPECT_EQ(f.relatorio, EscritoAntes(limpa, k, false) + (naSaida ? "" : parcial));
        }
      }
    }
  }
}

// Four disciplines whose search, once the list is full, hands silent subtrees
// to workers while the main thread writes incoherence warnings: each later
// level-1 turma W is better than the one before, and under each, after eight
// silent level-2 subtrees, the level-2 turma W clashes with it.
std::string CatalogoComTrabalhadores() {
  std::string s = "4\nD1\n5\n";
  for (int i = 0; i < 5; ++i) s.append("W\n").append(std::to_string(20 + 10 * i)).append("\n1\n2 800 100\n");
  s.append("D2\n9\n");
  for (int i = 0; i < 8; ++i) {
    s.append("B").append(std::to_string(i)).append("\n").append(std::to_string(30 + i)).append("\n1\n3 800 100\n");
  }
  s.append("W\n40\n1\n2 830 100\n");
  for (const char* d : {"D3", "D4"}) {
    s.append(d).append("\n8\n");
    for (int i = 0; i < 8; ++i) {
      s.append("C").append(std::to_string(i)).append("\n").append(std::to_string(25 + 3 * i)).append("\n1\n");
      s.append(d[1] == '3' ? "4 800 100\n" : "5 800 100\n");
    }
  }
  return s;
}

TEST(FalhasDeEscrita, ComTrabalhadoresOcupados) {
  // Every write request of a run whose workers are busy when the fault comes
  // fails in turn, at once or after taking half: the fast search with three
  // threads must end as the literal walk does under the same fault, with the
  // same bytes kept on standard output and in the report file. Workers start
  // each subtree late, so they are still at it when the main thread writes
  // the warnings that follow.
  const std::string catalogo = CatalogoComTrabalhadores();
  struct Fim {
    int estado;
    std::string saida, relatorio;
    int tarefas;  // subtrees workers had taken when a console write failed
  };
  auto correr = [&](bool literal, std::size_t k, bool metade) {
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = catalogo;
    p.fios.antesDeCadaTarefa = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    int tarefas = -1;
    p.falhaEscrita = [&](int fd, std::size_t n, int chamada, int* erro) -> long {
      std::size_t c = static_cast<std::size_t>(chamada);
      if (c == k && tarefas < 0) {
        // Once workers exist, a warning comes after the search queued
        // subtrees for them: let one take its subtree before the fault.
        auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (fd == 1 && p.fios.iniciados > 0 && p.fios.tarefas == 0 && std::chrono::steady_clock::now() < limite) {
          std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        tarefas = fd == 1 ? p.fios.tarefas.load() : 0;
      }
      if (c == k && metade && n > 1) return static_cast<long>(n / 2);
      if (c == k || (metade && c == k + 1)) {
        *erro = EIO;
        return -1;
      }
      return static_cast<long>(n);
    };
    int estado = ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}, literal, literal ? 1 : 3);
    return Fim{estado, p.saida, p.ficheiros["out.txt"], tarefas};
  };
  // The requests to fail: every one on standard output (the echo, then the
  // warnings of the search) and the first pieces of the report, which come
  // after the search; the report's later pieces are the first sweep's.
  std::vector<std::size_t> pedidos;
  {
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = catalogo;
    int noRelatorio = 0;
    p.falhaEscrita = [&](int fd, std::size_t n, int chamada, int*) -> long {
      if (fd == 1 || noRelatorio++ < 3) pedidos.push_back(static_cast<std::size_t>(chamada));
      return static_cast<long>(n);
    };
    ASSERT_EQ(ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}, true), 0);
    std::size_t avisos = 0;
    const std::string aviso = "Aviso: Incoer";
    for (std::size_t i = p.saida.find(aviso); i != std::string::npos; i = p.saida.find(aviso, i + 1)) ++avisos;
    ASSERT_EQ(avisos, 5u) << "premise: the search writes one warning under each level-1 turma";
  }
  int comTrabalhadores = 0;
  for (std::size_t k : pedidos) {
    for (bool metade : {false, true}) {
      SCOPED_TRACE(testing::Message() << "write request " << k << (metade ? ", half taken first" : ""));
      Fim esperado = correr(true, k, metade);
      Fim obtido = correr(false, k, metade);
      EXPECT_EQ(esperado.estado, 101);
      EXPECT_EQ(obtido.estado, esperado.estado);
      EXPECT_EQ(SemLocais(obtido.saida), SemLocais(esperado.saida));
      EXPECT_EQ(obtido.relatorio, esperado.relatorio);
      if (obtido.tarefas > 0) ++comTrabalhadores;
      if (testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GE(comTrabalhadores, 4) << "premise: warnings fail while workers hold subtrees";
}

// One discipline calling for 101 turmas, of which 100 are in the file.
std::string CemTurmasEMais() {
  std::string r = "1\nD\n101\n";
  for (int i = 0; i < 100; ++i) r += "T\n1\n0\n";
  return r;
}

TEST(FalhasDeEscrita, UltimaLinhaDeCadaFimDeExecucao) {
  // The last write of a run that ends in a message line fails: 101 instead of
  // the message's status. When the last write is the stop report itself, its
  // failure is ignored and the status stays the stop's.
  struct Caso {
    const char* nome;
    std::vector<std::string> argumentos;
    std::string catalogo;
    int estado;      // of the clean run
    int comFalha;    // when its last write fails
  } casos[] = {
      {"usage line", {"horarios"}, kCatalogo, 1, 101},
      {"catalogue not found", {"horarios", "falta.txt"}, kCatalogo, 1, 101},
      {"too many disciplines", {"horarios", "cat.txt"}, "11\n", 1, 101},
      {"too many turmas", {"horarios", "cat.txt"}, CemTurmasEMais(), 1, 101},
      {"invalid number", {"horarios", "cat.txt"}, "", 106, 106},
      {"16-bit range", {"horarios", "cat.txt"}, "1\nD\n40000\n", 201, 201},
      {"overflow", {"horarios", "cat.txt"}, "1\nD\n1\nT\n1\n1\n2 2147483647 2147483647\n", 215, 215},
      {"report file not created", {"horarios", "cat.txt", "nao/existe.txt"}, "0\n", ENOENT, ENOENT},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto correr = [&](Gancho g) {
      PlataformaFalsa p;
      p.ficheiros["cat.txt"] = c.catalogo;
      if (c.argumentos.size() == 3) p.erroCriar = ENOENT;
      Corrida r;
      p.falhaEscrita = [&](int fd, std::size_t n, int chamada, int* erro) -> long {
        long f = g ? g(fd, n, chamada, erro) : static_cast<long>(n);
        r.pedidos.push_back({fd, f > 0 ? static_cast<std::size_t>(f) : 0});
        return f;
      };
      r.estado = ExecutarFalso(p, c.argumentos);
      r.saida = p.saida;
      return r;
    };
    Corrida limpa = correr(nullptr);
    ASSERT_EQ(limpa.estado, c.estado);
    ASSERT_FALSE(limpa.pedidos.empty());
    int ultimo = static_cast<int>(limpa.pedidos.size()) - 1;
    Corrida f = correr([&](int, std::size_t n, int chamada, int* erro) -> long {
      if (chamada != ultimo) return static_cast<long>(n);
      *erro = EIO;
      return -1;
    });
    EXPECT_EQ(f.estado, c.comFalha);
    std::string antes = EscritoAntes(limpa, static_cast<std::size_t>(ultimo), true);
    EXPECT_EQ(SemLocais(f.saida), antes + (c.comFalha == 101 ? Parou(101) : ""));
  }
}

TEST(FalhasDeLeitura, CadaByteQueFalhaParaNoFimDaSuaLinha) {
  // Read one byte per request and fail the request for byte k. The line that
  // holds byte k is being read: its step ends, nothing of it is echoed, and the
  // run stops with the errno itself (no mapping: 19 and 21 stay 19 and 21).
  // The report file is never created. A failure past the last byte that the
  // counts call for is never seen.
  Corrida limpa = Correr({"horarios", "cat.txt", "out.txt"});
  ASSERT_EQ(limpa.estado, 0);
  const int erros[] = {EIO, ENODEV, EISDIR, EOVERFLOW};
  for (const char* catalogo : {"cat.txt", ""}) {
    for (std::size_t k = 0; k <= kCatalogo.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "catalogue '" << catalogo << "', byte " << k);
      int codigo = erros[k % 4];
      Corrida f = Correr({"horarios", catalogo, "out.txt"}, nullptr,
                         [&](int, std::size_t n, int chamada, int* erro) -> long {
                           if (static_cast<std::size_t>(chamada) == k) {
                             *erro = codigo;
                             return -1;
                           }
                           return n > 0 ? 1 : 0;
                         });
      if (k == kCatalogo.size()) {
        EXPECT_EQ(f.estado, 0);
        EXPECT_EQ(f.saida, limpa.saida);
        continue;
      }
      std::size_t linhasAntes = static_cast<std::size_t>(std::count(kCatalogo.begin(), kCatalogo.begin() + k, '\n'));
      EXPECT_EQ(f.estado, codigo);
      EXPECT_EQ(SemLocais(f.saida), Linhas(limpa.saida, linhasAntes) + Parou(codigo));
      EXPECT_FALSE(f.criado);
    }
  }
}

TEST(FalhasDeLeitura, PassosQueOcupamVariasLinhas) {
  // A lesson spread over two lines is one step, and so is an integer line after
  // blank lines: a failure on any of their bytes echoes nothing of them.
  const std::string kAulaPartida = "1\nD\n1\nT\n5\n1\n2 800\n100 x\n";
  const std::string kEco = "1\r\nD\r\n1\r\n\tT\r\n\t5\r\n\t1\r\n";
  struct Caso {
    const char* nome;
    std::string catalogo;
    std::string antes;  // the failure comes at the byte right after this text
    std::string eco;
  } casos[] = {
      {"lesson, on its first line", kAulaPartida, "2 ", kEco},
      {"lesson, at the end of its first line", kAulaPartida, "2 800", kEco},
      {"lesson, on its second line", kAulaPartida, "800\n1", kEco},
      {"blank lines before a count", "1\nD\n\n\n\n3\n", "D\n\n", "1\r\nD\r\n"},
      {"a last line without LF, at the end of the file", "1\nD\n1\nT\n5\n1\n2 800 100",
       "1\nD\n1\nT\n5\n1\n2 800 100", kEco},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::size_t k = c.catalogo.find(c.antes) + c.antes.size();
    PlataformaFalsa p;
    p.ficheiros["cat.txt"] = c.catalogo;
    p.falhaLeitura = [&](int, std::size_t n, int chamada, int* erro) -> long {
      if (static_cast<std::size_t>(chamada) == k) {
        *erro = EIO;
        return -1;
      }
      return n > 0 ? 1 : 0;
    };
    EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}), EIO);
    EXPECT_EQ(SemLocais(p.saida), c.eco + Parou(EIO));
    EXPECT_TRUE(p.ordemCriacao.empty());
  }
}

TEST(FalhasDeLeitura, ErroDoHostAntesDoLimiteDe16Bits) {
  // The digits of 40000 arrive, then the read of the byte after them fails:
  // the token is not complete, so nothing is stored and the stop is the
  // host's error, not the range error.
  std::string catalogo = "1\nD\n40000\n";
  PlataformaFalsa p;
  p.ficheiros["cat.txt"] = catalogo;
  p.falhaLeitura = [&](int, std::size_t n, int chamada, int* erro) -> long {
    if (chamada == 0) return static_cast<long>(catalogo.size() - 1 < n ? catalogo.size() - 1 : n);
    *erro = EIO;
    return -1;
  };
  EXPECT_EQ(ExecutarFalso(p, {"horarios", "cat.txt"}), EIO);
  EXPECT_EQ(SemLocais(p.saida), "1\r\nD\r\n" + Parou(EIO));
}

TEST(FalhasAbsorvidas, InterrompidasParciaisECurtasNaoMudamNada) {
  // Requests that the program must absorb, on both streams at once and with
  // the catalogue named or on standard input: the run is the clean run.
  struct Caso {
    const char* nome;
    Gancho escrita;
    Gancho leitura;
  } casos[] = {
      {"reads interrupted every other time",
       nullptr,
       [](int, std::size_t n, int chamada, int* erro) -> long {
         if (chamada % 2 == 0) {
           *erro = EINTR;
           return -1;
         }
         return static_cast<long>(n);
       }},
      {"reads of 1 byte, each interrupted first",
       nullptr,
       [](int, std::size_t n, int chamada, int* erro) -> long {
         if (chamada % 2 == 0) {
           *erro = EINTR;
           return -1;
         }
         return n > 0 ? 1 : 0;
       }},
      {"reads of 7 bytes", nullptr, [](int, std::size_t n, int, int*) -> long { return n < 7 ? static_cast<long>(n) : 7; }},
      {"writes take half, reads of 3 bytes",
       [](int, std::size_t n, int, int*) -> long { return static_cast<long>((n + 1) / 2); },
       [](int, std::size_t n, int, int*) -> long { return n < 3 ? static_cast<long>(n) : 3; }},
      {"writes interrupted, then take 1 byte",
       [](int, std::size_t, int chamada, int* erro) -> long {
         if (chamada % 2 == 0) {
           *erro = EINTR;
           return -1;
         }
         return 1;
       },
       nullptr},
  };
  const std::vector<std::string> modos[] = {
      {"horarios", "cat.txt", "out.txt"}, {"horarios", "", "out.txt"}, {"horarios", "cat.txt", ""}};
  for (const auto& argumentos : modos) {
    Corrida limpa = Correr(argumentos);
    ASSERT_EQ(limpa.estado, 0);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.nome) + " / " + argumentos[1] + "|" + argumentos[2]);
      Corrida f = Correr(argumentos, c.escrita, c.leitura);
      EXPECT_EQ(f.estado, 0);
      EXPECT_EQ(f.saida, limpa.saida);
      EXPECT_EQ(f.relatorio, limpa.relatorio);
    }
  }
}

TEST(FalhasDeFecho, FechoDoRelatorioQueFalha) {
  // The whole report went out before the close; the close's errno is the
  // status. The report on standard output is never closed, so the same fault
  // changes nothing there.
  Corrida limpa = Correr({"horarios", "cat.txt", "out.txt"});
  for (int erro : {EIO, ENOSPC, EDQUOT}) {
    SCOPED_TRACE(erro);
    Corrida f = Correr({"horarios", "cat.txt", "out.txt"}, nullptr, nullptr, erro);
    EXPECT_EQ(f.estado, erro);
    EXPECT_EQ(SemLocais(f.saida), limpa.saida + Parou(erro));
    EXPECT_EQ(f.relatorio, limpa.relatorio);
    EXPECT_EQ(f.relatorio.size(), 707u);

    Corrida naSaida = Correr({"horarios", "cat.txt", ""}, nullptr, nullptr, erro);
    EXPECT_EQ(naSaida.estado, 0);
    EXPECT_EQ(naSaida.saida, limpa.saida + limpa.relatorio);
  }
}

// The in-memory host, with the close of the catalogue failing.
class FechoDoCatalogoFalha final : public Plataforma {
 public:
  PlataformaFalsa base;
  int erro = EIO;
  Abertura AbrirLeitura(const std::string& nome) override {
    Abertura a = base.AbrirLeitura(nome);
    catalogo_ = a.fd;
    return a;
  }
  Abertura CriarEscrita(const std::string& nome) override { return base.CriarEscrita(nome); }
  long Ler(int fd, char* d, std::size_t n, int* e) override { return base.Ler(fd, d, n, e); }
  long Escrever(int fd, const char* o, std::size_t n, int* e) override { return base.Escrever(fd, o, n, e); }
  int Fechar(int fd) override {
    int r = base.Fechar(fd);
    return fd == catalogo_ ? erro : r;
  }
  bool DispositivoCaracteres(int fd) override { return base.DispositivoCaracteres(fd); }
  bool Diretorio(int fd) override { return base.Diretorio(fd); }
  [[noreturn]] void Terminar(int estado) override { base.Terminar(estado); }

 private:
  int catalogo_ = -1;
};

int ExecutarEm(Plataforma& p, std::vector<const char*> argv) {
  int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  try {
    return Executar(argc, argv.data(), p, Opcoes{Motor::Rapido, 1, {}});
  } catch (const ParadaProcesso& parada) {
    return parada.estado;
  }
}

TEST(FalhasDeFecho, FechoDoCatalogoQueFalha) {
  // The whole echo is out, the empty line included; the report file is not
  // created.
  Corrida limpa = Correr({"horarios", "cat.txt", "out.txt"});
  FechoDoCatalogoFalha p;
  p.base.ficheiros["cat.txt"] = kCatalogo;
  p.erro = EIO;
  EXPECT_EQ(ExecutarEm(p, {"horarios", "cat.txt", "out.txt"}), EIO);
  EXPECT_EQ(SemLocais(p.base.saida), limpa.saida + Parou(EIO));
  EXPECT_TRUE(p.base.ordemCriacao.empty());
}

// The real POSIX host, except that standard output goes to a string (or to a
// given real handle) and the process end throws.
class HostPosix final : public Plataforma {
 public:
  PlataformaPosix posix;
  std::string saida;
  int fdSaida = -1;  // when set, standard output is this real handle

  Abertura AbrirLeitura(const std::string& nome) override { return posix.AbrirLeitura(nome); }
  Abertura CriarEscrita(const std::string& nome) override { return posix.CriarEscrita(nome); }
  long Ler(int fd, char* d, std::size_t n, int* e) override { return posix.Ler(fd, d, n, e); }
  long Escrever(int fd, const char* o, std::size_t n, int* e) override {
    if (fd != 1) return posix.Escrever(fd, o, n, e);
    if (fdSaida >= 0) return posix.Escrever(fdSaida, o, n, e);
    saida.append(o, n);
    return static_cast<long>(n);
  }
  int Fechar(int fd) override { return posix.Fechar(fd); }
  bool DispositivoCaracteres(int fd) override { return fd == 1 ? false : posix.DispositivoCaracteres(fd); }
  bool Diretorio(int fd) override { return posix.Diretorio(fd); }
  [[noreturn]] void Terminar(int estado) override { throw ParadaProcesso{estado}; }
};

class PastaTemporaria {
 public:
  PastaTemporaria() {
    std::string modelo = (std::filesystem::temp_directory_path() / "horarios-falhas-XXXXXX").string();
    caminho_ = mkdtemp(modelo.data()) != nullptr ? modelo : "";
  }
  ~PastaTemporaria() {
    std::error_code e;
    if (!caminho_.empty()) std::filesystem::remove_all(caminho_, e);
  }
  std::string operator/(const std::string& nome) const { return caminho_ + "/" + nome; }
  bool Valida() const { return !caminho_.empty(); }

 private:
  std::string caminho_;
};

std::string LerFicheiro(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Feeds a FIFO from another thread in pieces; `aoMeio` runs between the pieces.
class Alimentador {
 public:
  Alimentador(std::string fifo, std::string texto, std::function<void()> aoMeio = nullptr)
      : fifo_(std::move(fifo)), fio_([this, texto = std::move(texto), aoMeio] {
          int fd = open(fifo_.c_str(), O_WRONLY);
          if (fd < 0) return;
          for (std::size_t i = 0; i < texto.size(); i += 11) {
            std::size_t n = texto.size() - i < 11 ? texto.size() - i : 11;
            if (write(fd, texto.data() + i, n) != static_cast<ssize_t>(n)) break;
            if (i == 0 && aoMeio) aoMeio();
          }
          close(fd);
        }) {}
  // A writer still waiting for a reader (the program never opened the FIFO) is
  // released by opening the FIFO here, so the test cannot hang on the join.
  ~Alimentador() {
    int fd = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    fio_.join();
    if (fd >= 0) close(fd);
  }

 private:
  std::string fifo_;
  std::thread fio_;
};

TEST(HostReal, CatalogoNumaFifo) {
  // A FIFO is read like a file, whatever pieces its writer sends.
  PastaTemporaria pasta;
  ASSERT_TRUE(pasta.Valida());
  std::string fifo = pasta / "cat.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Corrida limpa = Correr({"horarios", "cat.txt", "out.txt"});
  HostPosix p;
  int estado;
  {
    Alimentador alimentador(fifo, kCatalogo);
    estado = ExecutarEm(p, {"horarios", fifo.c_str(), (pasta / "out.txt").c_str()});
  }
  EXPECT_EQ(estado, 0);
  EXPECT_EQ(p.saida, limpa.saida);
  EXPECT_EQ(LerFicheiro(pasta / "out.txt"), limpa.relatorio);
}

void NadaFaz(int) {}

TEST(HostReal, LeituraInterrompidaPorSinalERepetida) {
  // While the program waits on the FIFO for the rest of the catalogue, signals
  // whose handler does not restart system calls interrupt its read. Each
  // interrupted read is repeated, so the run is the clean run. (When a signal
  // happens to arrive outside the read, it interrupts nothing; the run must be
  // the clean run just the same.)
  PastaTemporaria pasta;
  ASSERT_TRUE(pasta.Valida());
  std::string fifo = pasta / "cat.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct sigaction novo {}, antigo {};
  novo.sa_handler = NadaFaz;
  sigemptyset(&novo.sa_mask);
  novo.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  ASSERT_EQ(sigaction(SIGUSR1, &novo, &antigo), 0);
  Corrida limpa = Correr({"horarios", "cat.txt", "out.txt"});
  HostPosix p;
  pthread_t leitor = pthread_self();
  int estado;
  {
    Alimentador alimentador(fifo, kCatalogo, [leitor] {
      for (int i = 0; i < 20; ++i) {
        pthread_kill(leitor, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    estado = ExecutarEm(p, {"horarios", fifo.c_str(), (pasta / "out.txt").c_str()});
  }
  sigaction(SIGUSR1, &antigo, nullptr);
  EXPECT_EQ(estado, 0);
  EXPECT_EQ(p.saida, limpa.saida);
  EXPECT_EQ(LerFicheiro(pasta / "out.txt"), limpa.relatorio);
}

TEST(HostReal, PipeSemLeitorE101) {
  // Standard output is a pipe whose reader is gone: the write fails (the host
  // layer keeps SIGPIPE from ending the process) and the run ends with 101,
  // after reading the whole catalogue from the real file.
  PastaTemporaria pasta;
  ASSERT_TRUE(pasta.Valida());
  {
    std::ofstream(pasta / "cat.txt", std::ios::binary) << kCatalogo;
  }
  int tubo[2];
  ASSERT_EQ(pipe(tubo), 0);
  close(tubo[0]);
  // The default disposition first, as a shell would leave it: the host layer
  // itself must set SIGPIPE aside, or this write ends the test process.
  struct sigaction padrao {}, antigo {};
  padrao.sa_handler = SIG_DFL;
  sigemptyset(&padrao.sa_mask);
  ASSERT_EQ(sigaction(SIGPIPE, &padrao, &antigo), 0);
  {
    HostPosix p;
    p.fdSaida = tubo[1];
    EXPECT_EQ(ExecutarEm(p, {"horarios", (pasta / "cat.txt").c_str()}), 101);
  }
  sigaction(SIGPIPE, &antigo, nullptr);
  close(tubo[1]);
}

TEST(HostReal, LimiteDeTamanhoDeFicheiroE101) {
  // Under a file-size limit of 300 bytes the report's second piece is taken in
  // part and its retry is refused (EFBIG): 101, and the 300 bytes stay. The
  // host layer must set SIGXFSZ aside, or the refusal ends the test process.
  PastaTemporaria pasta;
  ASSERT_TRUE(pasta.Valida());
  {
    std::ofstream(pasta / "cat.txt", std::ios::binary) << kCatalogo;
  }
  Corrida limpa = Correr({"horarios", "cat.txt", "out.txt"});
  struct sigaction padrao {}, antigo {};
  padrao.sa_handler = SIG_DFL;
  sigemptyset(&padrao.sa_mask);
  ASSERT_EQ(sigaction(SIGXFSZ, &padrao, &antigo), 0);
  rlimit limite{}, anterior{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &anterior), 0);
  limite = anterior;
  limite.rlim_cur = 300;
  int estado;
  {
    HostPosix p;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    estado = ExecutarEm(p, {"horarios", (pasta / "cat.txt").c_str(), (pasta / "out.txt").c_str()});
    setrlimit(RLIMIT_FSIZE, &anterior);
    EXPECT_EQ(SemLocais(p.saida), limpa.saida + Parou(101));
  }
  sigaction(SIGXFSZ, &antigo, nullptr);
  EXPECT_EQ(estado, 101);
  EXPECT_EQ(LerFicheiro(pasta / "out.txt"), limpa.relatorio.substr(0, 300));
}

}  // namespace
}  // namespace horarios
