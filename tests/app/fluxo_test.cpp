// The output streams on the in-memory host: when their bytes reach the handle,
// in what pieces, and how a failed write or close stops the run.
#include "app/fluxo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/erro.h"
#include "support/parada_teste.h"
#include "support/plataforma_falsa.h"

namespace horarios {
namespace {

class FluxoTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records every write request: its handle and size.
    p_.falhaEscrita = [this](int fd, std::size_t n, int, int*) -> long {
      pedidos_.push_back({fd, n});
      return static_cast<long>(n);
    };
  }
  int Criar(const std::string& nome) { return p_.CriarEscrita(nome).fd; }
  // The sizes of the write requests made so far on fd, then forgets them.
  std::vector<std::size_t> Pedidos(int fd) {
    std::vector<std::size_t> r;
    for (auto [f, n] : pedidos_) {
      if (f == fd) r.push_back(n);
    }
    pedidos_.clear();
    return r;
  }
  // Runs f and returns the status of the fatal stop it raises, or -1.
  template <typename F>
  int EstadoDaParada(F f) {
    std::optional<Parada> parada = teste::ParadaDe(f);
    if (!parada) return -1;
    EXPECT_TRUE(parada->fatal);
    return parada->estado;
  }

  using Tamanhos = std::vector<std::size_t>;

  teste::PlataformaFalsa p_;
  std::vector<std::pair<int, std::size_t>> pedidos_;
};

TEST_F(FluxoTeste, ConsolaEscreveCadaOperacaoNoFim) {
  Fluxo consola(p_, 1, true);
  consola.Escrever("Aviso: ");
  consola.Escrever("x");
  EXPECT_EQ(p_.saida, "");
  consola.FimLinha();
  EXPECT_EQ(p_.saida, "Aviso: x\r\n");
  EXPECT_EQ(Pedidos(1), Tamanhos{10});
  consola.FimOperacao();  // an empty operation writes nothing
  EXPECT_EQ(Pedidos(1), Tamanhos{});
  // An operation longer than the buffer still reaches the handle whole at its end.
  std::string longa(300, 'c');
  consola.Escrever(longa);
  consola.FimOperacao();
  EXPECT_EQ(p_.saida, "Aviso: x\r\n" + longa);
  consola.Fechar(false);
  EXPECT_EQ(Pedidos(1), (Tamanhos{256, 44}));
}

TEST_F(FluxoTeste, ResultadoEscreveNoByte256ENoFecho) {
  int fd = Criar("out.txt");
  Fluxo resultado(p_, fd, false);
  resultado.Escrever(std::string(100, 'a'));
  resultado.FimOperacao();
  resultado.Escrever(std::string(100, 'b'));
  resultado.FimOperacao();
  resultado.Escrever(std::string(55, 'c'));
  resultado.FimOperacao();
  EXPECT_EQ(p_.ficheiros["out.txt"], "");
  // The 256th byte is the whole of an operation: written the moment it is stored.
  resultado.Escrever("d");
  EXPECT_EQ(p_.ficheiros["out.txt"], std::string(100, 'a') + std::string(100, 'b') + std::string(55, 'c') + "d");
  EXPECT_EQ(Pedidos(fd), Tamanhos{256});
  resultado.FimOperacao();
  EXPECT_EQ(Pedidos(fd), Tamanhos{});
  // An operation across the boundary is split there; the rest waits for the close.
  resultado.Escrever(std::string(600, 'e'));
  resultado.FimOperacao();
  EXPECT_EQ(Pedidos(fd), (Tamanhos{256, 256}));
  resultado.Escrever("fim\r\n");
  resultado.FimOperacao();
  EXPECT_EQ(p_.ficheiros["out.txt"].size(), 768u);
  resultado.Fechar(true);
  EXPECT_EQ(Pedidos(fd), Tamanhos{93});
  EXPECT_EQ(p_.ficheiros["out.txt"].size(), 861u);
  EXPECT_EQ(p_.ficheiros["out.txt"].substr(768), std::string(88, 'e') + "fim\r\n");
  // The handle is closed: closing it again is refused by the host.
  EXPECT_EQ(p_.Fechar(fd), EBADF);
}

TEST_F(FluxoTeste, ResultadoEConsolaNaMesmaSaida) {
  // A report operation that ends exactly on the 256th byte reaches standard
  // output before a console line written after it.
  Fluxo resultado(p_, 1, false);
  Fluxo consola(p_, 1, true);
  resultado.Escrever(std::string(250, 'r'));
  resultado.FimOperacao();
  consola.Escrever("c1");
  consola.FimLinha();
  resultado.Escrever(std::string(6, 's'));
  resultado.FimOperacao();
  consola.Escrever("c2");
  consola.FimLinha();
  resultado.Escrever("t");
  resultado.FimOperacao();
  resultado.Fechar(false);
  consola.Escrever("c3");
  consola.FimLinha();
  EXPECT_EQ(p_.saida, "c1\r\n" + std::string(250, 'r') + std::string(6, 's') + "c2\r\nt" + "c3\r\n");
}

TEST_F(FluxoTeste, ResultadoNumDispositivoEscreveCadaOperacao) {
  // Character-device mode is the console's rule: each operation at its end.
  Fluxo resultado(p_, 1, true);
  Fluxo consola(p_, 1, true);
  resultado.Escrever("Carga Semanal:\t");
  resultado.FimOperacao();
  consola.Escrever("Aviso");
  consola.FimLinha();
  resultado.Escrever(" 3h 30min");
  resultado.FimOperacao();
  resultado.Escrever("\r\n");
  resultado.FimOperacao();
  EXPECT_EQ(p_.saida, "Carga Semanal:\tAviso\r\n 3h 30min\r\n");
  EXPECT_EQ(Pedidos(1), (Tamanhos{15, 7, 9, 2}));
}

TEST_F(FluxoTeste, TextoLongoSaiNosMesmosPedacosDe256) {
  // However the text is split into calls, the host sees 256-byte writes at
  // the same byte positions, whether the buffer held something or not.
  Fluxo resultado(p_, 1, false);
  resultado.Escrever(std::string(10, 'a'));
  resultado.Escrever(std::string(600, 'b'));
  resultado.FimOperacao();
  resultado.Escrever(std::string(300, 'c'));
  resultado.FimOperacao();
  resultado.Fechar(false);
  EXPECT_EQ(Pedidos(1), (Tamanhos{256, 256, 256, 142}));
  EXPECT_EQ(p_.saida, std::string(10, 'a') + std::string(600, 'b') + std::string(300, 'c'));

  Fluxo consola(p_, 1, true);
  consola.Escrever(std::string(600, 'd'));
  consola.FimOperacao();
  EXPECT_EQ(Pedidos(1), (Tamanhos{256, 256, 88}));
}

TEST_F(FluxoTeste, EscritasParciaisEInterrompidasSaoRepetidas) {
  struct Caso {
    const char* nome;
    std::function<long(std::size_t n, int chamada, int* erro)> falha;
  } casos[] = {
      {"um byte", [](std::size_t, int, int*) -> long { return 1; }},
      {"metade", [](std::size_t n, int, int*) -> long { return static_cast<long>((n + 1) / 2); }},
      {"interrompida",
       [](std::size_t n, int chamada, int* erro) -> long {
         if (chamada % 3 != 2) {
           *erro = EINTR;
           return -1;
         }
         return static_cast<long>(n);
       }},
  };
  for (const Caso& c : casos) {
    teste::PlataformaFalsa p;
    p.falhaEscrita = [&c](int, std::size_t n, int chamada, int* erro) { return c.falha(n, chamada, erro); };
    int fd = p.CriarEscrita("out.txt").fd;
    Fluxo resultado(p, fd, false);
    std::string texto;
    for (int i = 0; i < 40; ++i) texto += "linha " + std::to_string(i) + " do relatorio\r\n";
    resultado.Escrever(texto);
    resultado.FimOperacao();
    resultado.Fechar(true);
    EXPECT_EQ(p.ficheiros["out.txt"], texto) << c.nome;
  }
}

TEST_F(FluxoTeste, EscritaQueFalhaE101) {
  struct Caso {
    const char* nome;
    bool porOperacao;
    long devolve;  // what the host returns for the first write
    int erro;
  } casos[] = {
      {"nada aceite, consola", true, 0, 0},
      {"nada aceite, resultado", false, 0, 0},
      {"disco cheio, consola", true, -1, ENOSPC},
      {"disco cheio, resultado", false, -1, ENOSPC},
      {"pipe fechado", true, -1, EPIPE},
      {"handle fechado", true, -1, EBADF},
  };
  for (const Caso& c : casos) {
    p_.falhaEscrita = [&c](int, std::size_t, int, int* erro) -> long {
      *erro = c.erro;
      return c.devolve;
    };
    p_.saida.clear();
    Fluxo fluxo(p_, 1, c.porOperacao);
    int estado = EstadoDaParada([&] {
      fluxo.Escrever(std::string(300, 'x'));
      fluxo.FimOperacao();
    });
    EXPECT_EQ(estado, kErroEscrita) << c.nome;
  }
}

TEST_F(FluxoTeste, FechoQueFalhaDaONumeroDoHost) {
  p_.erroFechar = EIO;
  int fd = Criar("out.txt");
  Fluxo resultado(p_, fd, false);
  resultado.Escrever("resumo\r\n");
  resultado.FimOperacao();
  EXPECT_EQ(EstadoDaParada([&] { resultado.Fechar(true); }), EIO);
  EXPECT_EQ(p_.ficheiros["out.txt"], "resumo\r\n");  // the buffer went out before the close
}

TEST_F(FluxoTeste, ParagemFatalNaoDespejaOResultado) {
  int fd = Criar("out.txt");
  int estado = EstadoDaParada([&] {
    Fluxo resultado(p_, fd, false);
    resultado.Escrever(std::string(300, 'x'));
    resultado.FimOperacao();
    ErroFatal(kErroIntervalo);
  });
  EXPECT_EQ(estado, kErroIntervalo);
  EXPECT_EQ(p_.ficheiros["out.txt"], std::string(256, 'x'));  // the last 44 bytes are lost
  EXPECT_EQ(p_.saida, "");  // the stop itself writes nothing: its report is the caller's
}

}  // namespace
}  // namespace horarios
