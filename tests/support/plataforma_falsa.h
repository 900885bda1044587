// An in-memory host for in-process tests: named files, standard input and
// output as byte strings, injectable faults, and a process end that throws
// ParadaProcesso instead of ending the test binary.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/plataforma.h"
#include "support/fios_teste.h"

namespace horarios::teste {

struct ParadaProcesso {
  int estado;
};

class PlataformaFalsa final : public Plataforma {
 public:
  // Files by name; a name in `diretorios` opens as a directory.
  std::map<std::string, std::string> ficheiros;
  std::vector<std::string> diretorios;
  std::string entrada;            // standard input (handle 0)
  bool entradaFechada = false;    // handle 0 closed
  bool saidaFechada = false;      // handle 1 closed: every write fails with EBADF
  bool saidaDispositivo = false;  // handle 1 is a character device
  int erroCriar = 0;              // CriarEscrita fails with this error number

  // Faults: each is consulted before the request is served.
  // For writes: return how many bytes to take of n (n = all), or -1 to fail
  // with *erro; `chamada` counts write requests from 0.
  std::function<long(int fd, std::size_t n, int chamada, int* erro)> falhaEscrita;
  // For reads: the same, on the bytes still to be read.
  std::function<long(int fd, std::size_t n, int chamada, int* erro)> falhaLeitura;
  int erroFechar = 0;  // Fechar of a named handle fails with this error number
  // The fast search's threads: refusals, worker faults and counts (fios_teste.h).
  FiosDeTeste fios;

  // What was written: standard output, and each named file created.
  std::string saida;
  std::map<std::string, std::string> escritos;
  std::vector<std::string> ordemCriacao;

  Abertura AbrirLeitura(const std::string& nome) override;
  Abertura CriarEscrita(const std::string& nome) override;
  long Ler(int fd, char* destino, std::size_t n, int* erro) override;
  long Escrever(int fd, const char* origem, std::size_t n, int* erro) override;
  int Fechar(int fd) override;
  bool DispositivoCaracteres(int fd) override;
  bool Diretorio(int fd) override;
  [[noreturn]] void Terminar(int estado) override;
  Fios& FiosDaBusca() override { return fios; }

 private:
  struct Handle {
    std::string nome;
    std::size_t posicao = 0;
    bool leitura = false;
    bool diretorio = false;
  };
  std::map<int, Handle> handles_;
  int proximo_ = 3;
  int escritas_ = 0;
  int leituras_ = 0;
  std::size_t posicaoEntrada_ = 0;
};

// Runs the whole program in-process with these arguments (argument 0 included)
// and returns the exit status; output stays in the platform.
int ExecutarFalso(PlataformaFalsa& p, const std::vector<std::string>& argumentos, bool literal = false,
                  int trabalhadores = 1);
// The same with every option given.
int ExecutarFalso(PlataformaFalsa& p, const std::vector<std::string>& argumentos, const Opcoes& opcoes);

// A whole run on one catalogue: its status, standard output and report.
struct Corrida {
  int estado;
  std::string consola, relatorio;
};
// `catalogo` as cat.txt, the report to out.txt, with either engine.
Corrida CorrerCatalogo(const std::string& catalogo, bool literal, int trabalhadores);

}  // namespace horarios::teste
