/*
 * Serves the program's file, console and process-end requests from strings in memory, and runs the
 * whole program against them. CorrerCatalogo stores a catalogue, and ExecutarFalso passes the
 * platform to Executar, whose requests come back to the handlers here. Opening or creating a name
 * yields a handle that later reads, writes and closes look up. The run's status arrives by return
 * or by the exception Terminar throws.
 */
#include "support/plataforma_falsa.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/driver.h"

namespace horarios::teste {

// A directory opens successfully; it is the later read that fails, with EISDIR. Only a name in
// neither collection gives ENOENT.
Plataforma::Abertura PlataformaFalsa::AbrirLeitura(const std::string& nome) {
  bool dir = std::find(diretorios.begin(), diretorios.end(), nome) != diretorios.end();
  if (!dir && ficheiros.find(nome) == ficheiros.end()) return {-1, ENOENT};
  int fd = proximo_++;
  handles_[fd] = Handle{nome, 0, true, dir};
  return {fd, 0};
}

Plataforma::Abertura PlataformaFalsa::CriarEscrita(const std::string& nome) {
  if (erroCriar != 0) return {-1, erroCriar};
  if (std::find(diretorios.begin(), diretorios.end(), nome) != diretorios.end()) return {-1, EISDIR};
  int fd = proximo_++;
  handles_[fd] = Handle{nome, 0, false, false};
  // Creating an existing name empties it in both maps: `escritos` holds only what handles wrote,
  // while `ficheiros` lets the program open the result again.
  escritos[nome].clear();
  ficheiros[nome].clear();
  ordemCriacao.push_back(nome);
  return {fd, 0};
}

long PlataformaFalsa::Ler(int fd, char* destino, std::size_t n, int* erro) {
  const std::string* fonte;
  std::size_t* pos;
  if (fd == 0) {
    if (entradaFechada) {
      *erro = EBADF;
      return -1;
    }
    fonte = &entrada;
    pos = &posicaoEntrada_;
  } else {
    auto it = handles_.find(fd);
    if (it == handles_.end() || !it->second.leitura) {
      *erro = EBADF;
      return -1;
    }
    if (it->second.diretorio) {
      *erro = EISDIR;
      return -1;
    }
    fonte = &ficheiros[it->second.nome];
    pos = &it->second.posicao;
  }
  // The inner min keeps the unsigned subtraction from wrapping when a file is re-created, and so
  // emptied, under a reader: at position 10 of 0 bytes, 0 - min(10, 0) leaves 0, an end of file.
  std::size_t resta = fonte->size() - std::min(*pos, fonte->size());
  std::size_t k = std::min(n, resta);
  if (falhaLeitura) {
    // The hook sees what can be served, not what was asked: with 10 requested and 4 left it gets
    // 4, and an answer of 2 advances the position by 2.
    long f = falhaLeitura(fd, k, leituras_++, erro);
    if (f < 0) return -1;
    k = std::min(k, static_cast<std::size_t>(f));
  }
  std::memcpy(destino, fonte->data() + *pos, k);
  *pos += k;
  return static_cast<long>(k);
}

long PlataformaFalsa::Escrever(int fd, const char* origem, std::size_t n, int* erro) {
  std::string* destino;
  if (fd == 1) {
    if (saidaFechada) {
      *erro = EBADF;
      return -1;
    }
    destino = &saida;
  } else {
    auto it = handles_.find(fd);
    if (it == handles_.end() || it->second.leitura) {
      *erro = EBADF;
      return -1;
    }
    destino = &escritos[it->second.nome];
  }
  std::size_t k = n;
  if (falhaEscrita) {
    long f = falhaEscrita(fd, n, escritas_++, erro);
    if (f < 0) return -1;
    k = std::min(n, static_cast<std::size_t>(f));
  }
  destino->append(origem, k);
  // Standard output has no entry in `ficheiros`; for other handles the lookup above proved that
  // the entry exists.
  if (fd != 1) ficheiros[handles_[fd].nome].append(origem, k);
  return static_cast<long>(k);
}

int PlataformaFalsa::Fechar(int fd) {
  auto it = handles_.find(fd);
  if (it == handles_.end()) return EBADF;
  // Read before the erase, which invalidates the iterator. The handle is gone even when erroFechar
  // is reported, so closing it again gives EBADF.
  bool escrita = !it->second.leitura;
  handles_.erase(it);
  return escrita ? erroFechar : 0;
}

bool PlataformaFalsa::DispositivoCaracteres(int fd) { return fd == 1 && saidaDispositivo; }

bool PlataformaFalsa::Diretorio(int fd) {
  auto it = handles_.find(fd);
  return it != handles_.end() && it->second.diretorio;
}

void PlataformaFalsa::Terminar(int estado) { throw ParadaProcesso{estado}; }

int ExecutarFalso(PlataformaFalsa& p, const std::vector<std::string>& argumentos, bool literal, int trabalhadores) {
  Opcoes opcoes;
  opcoes.motor = literal ? Motor::Literal : Motor::Rapido;
  opcoes.trabalhadores = trabalhadores;
  return ExecutarFalso(p, argumentos, opcoes);
}

Corrida CorrerCatalogo(const std::string& catalogo, bool literal, int trabalhadores) {
  PlataformaFalsa p;
  // As many processors as workers asked for: the search takes no more.
  p.fios.processadores = std::max(2, trabalhadores);
  p.ficheiros["cat.txt"] = catalogo;
  int estado = ExecutarFalso(p, {"horarios", "cat.txt", "out.txt"}, literal, trabalhadores);
  return {estado, p.saida, p.ficheiros["out.txt"]};
}

int ExecutarFalso(PlataformaFalsa& p, const std::vector<std::string>& argumentos, const Opcoes& opcoes) {
  std::vector<const char*> argv;
  for (const std::string& a : argumentos) argv.push_back(a.c_str());
  // Null-terminated like main's argv; the count passed leaves the terminator out.
  argv.push_back(nullptr);
  int estado;
  try {
    estado = Executar(static_cast<int>(argumentos.size()), argv.data(), p, opcoes);
  } catch (const ParadaProcesso& parada) {
    estado = parada.estado;
  }
  return estado;
}

}  // namespace horarios::teste
