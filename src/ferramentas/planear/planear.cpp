#include "ferramentas/planear/planear.h"

#include <fcntl.h>
#include <getopt.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>
#include <thread>

#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/planear/consultas.h"
#include "ferramentas/planear/guardadas.h"
#include "ferramentas/planear/servidor.h"

extern char** environ;

namespace horarios::ferramentas::planear {

namespace {

constexpr int kOpcaoRegras = 1000;
constexpr int kOpcaoPorta = 1001;
constexpr int kOpcaoSemNavegador = 1002;

struct Opcoes {
  std::string catalogo;
  std::optional<std::string> regras;
  int porta = 0;  // 0: a free one
  bool abrirNavegador = true;
};

struct LinhaDeComando {
  enum class Pedido { Executar, Ajuda, Versao, Erro } pedido = Pedido::Executar;
  Opcoes opcoes;
  std::string erro;
};

std::string Citado(std::string_view texto, Codificacao cod) {
  std::string r = "'";
  r.append(TextoDigitado(texto, cod)).append("'");
  return r;
}

LinhaDeComando LerLinhaDeComando(const std::vector<std::string>& argumentos, Codificacao cod) {
  static const option kLongas[] = {
      {"regras", required_argument, nullptr, kOpcaoRegras},
      {"porta", required_argument, nullptr, kOpcaoPorta},
      {"sem-navegador", no_argument, nullptr, kOpcaoSemNavegador},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  std::vector<std::string> copia = {std::string(kPrograma)};
  copia.insert(copia.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv;
  for (std::string& a : copia) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copia.size());
  LinhaDeComando l;
  auto erro = [&](std::string m) {
    l.pedido = LinhaDeComando::Pedido::Erro;
    l.erro = std::move(m);
    return l;
  };
  optind = 0;  // a fresh scan (GNU), also on a second call
  opterr = 0;  // messages are ours, in Portuguese
  for (;;) {
    const int c = getopt_long(argc, argv.data(), ":hV", kLongas, nullptr);
    if (c == -1) break;
    switch (c) {
      case kOpcaoRegras:
        if (*optarg == '\0') return erro("o nome do ficheiro de --regras está vazio");
        l.opcoes.regras = optarg;
        break;
      case kOpcaoPorta: {
        std::optional<int64_t> n = LerNumeroOpcao(optarg, 1, 65535);
        if (!n) return erro("--porta pede um número de 1 a 65535, não " + Citado(optarg, cod));
        l.opcoes.porta = static_cast<int>(*n);
        break;
      }
      case kOpcaoSemNavegador:
        l.opcoes.abrirNavegador = false;
        break;
      case 'h':
        l.pedido = LinhaDeComando::Pedido::Ajuda;
        return l;
      case 'V':
        l.pedido = LinhaDeComando::Pedido::Versao;
        return l;
      default:
        return erro(OpcaoRecusada(c, kLongas, argv.data(), cod));
    }
  }
  if (optind >= argc) return erro("falta o catálogo");
  if (argc - optind > 1) return erro("só se lê um catálogo; argumento a mais: " + Citado(argv[optind + 1], cod));
  l.opcoes.catalogo = argv[optind];
  return l;
}

// SIGINT, SIGTERM and SIGHUP, blocked in the calling thread and every thread
// started after, so that only sigtimedwait takes them.
sigset_t SinaisDoFim() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGINT);
  sigaddset(&s, SIGTERM);
  sigaddset(&s, SIGHUP);
  return s;
}

// The browser, opened on a page of the user's own (mode 0600) that sends it
// on to the address: the token never stands on a command line, which every
// user of the machine can read (ps).
struct Navegador {
  std::string pagina;  // the page, removed at the end
  pid_t pid = -1;      // xdg-open
};

std::string PastaTemporaria() {
  for (const char* v : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* p = std::getenv(v);
    if (p != nullptr && *p != '\0') return p;
  }
  return "/tmp";
}

// 0, or the error number of the step that failed.
int AbrirNavegador(const std::string& endereco, Navegador* n) {
  std::string modelo = PastaTemporaria() + "/horarios-planear-XXXXXX.html";
  const int fd = mkstemps(modelo.data(), 5);
  if (fd < 0) return errno;
  n->pagina = modelo;
  const std::string html = "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0;url=" +
                           endereco + "\">\n<title>horarios-planear</title>\n<a href=\"" + endereco + "\">" +
                           endereco + "</a>\n";
  const int erro = EscreverTudoNoHandle(fd, html);
  close(fd);
  if (erro != 0) return erro;
  posix_spawn_file_actions_t accoes;
  posix_spawn_file_actions_init(&accoes);
  for (int h = 0; h <= 2; ++h) posix_spawn_file_actions_addopen(&accoes, h, "/dev/null", h == 0 ? O_RDONLY : O_WRONLY, 0);
  std::string programa = "xdg-open";
  char* argv[] = {programa.data(), n->pagina.data(), nullptr};
  // The browser gets signals as any program does: none blocked (the planner
  // blocks its own), SIGPIPE not ignored (the planner ignores it).
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  sigset_t nenhum, predefinidos;
  sigemptyset(&nenhum);
  sigemptyset(&predefinidos);
  sigaddset(&predefinidos, SIGPIPE);
  posix_spawnattr_setsigmask(&atributos, &nenhum);
  posix_spawnattr_setsigdefault(&atributos, &predefinidos);
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int r = posix_spawnp(&n->pid, programa.c_str(), &accoes, &atributos, argv, environ);
  posix_spawnattr_destroy(&atributos);
  posix_spawn_file_actions_destroy(&accoes);
  if (r != 0) n->pid = -1;
  return r;
}

void FecharNavegador(const Navegador& n) {
  if (n.pid > 0) waitpid(n.pid, nullptr, WNOHANG);
  if (!n.pagina.empty()) unlink(n.pagina.c_str());
}

std::string MensagemDaPorta(int porta, int erro) {
  const std::string p = porta == 0 ? std::string("nenhuma porta livre") : "a porta " + std::to_string(porta);
  if (erro == EADDRINUSE) return p + " de 127.0.0.1 já está em uso; escolha outra com --porta, ou nenhuma";
  if (erro == EACCES) return "não há permissão para usar " + p + " (as portas abaixo de 1024 são do sistema)";
  return "não foi possível escutar em 127.0.0.1 (" + p + "): " + Razao(erro);
}

class Programa {
 public:
  Programa(const Opcoes& o, Fluxos& f) : o_(o), f_(f), cod_(f.Cod()) {}
  int Executar();

 private:
  int Falhar(int estado, std::string_view mensagem) {
    std::string m(kPrograma);
    m.append(": ").append(mensagem).append("\n");
    f_.EscreverErro(ParaTerminal(m, cod_));
    return estado;
  }
  int FalhaDeFicheiro(const std::string& nome, Acesso acesso, int erro) {
    f_.EscreverErro(ParaTerminal(ferramentas::FalhaDeFicheiro(kPrograma, nome, acesso, erro, cod_), cod_));
    return kEstadoUso;
  }
  int Preparar();
  int Servir();

  const Opcoes& o_;
  Fluxos& f_;
  Codificacao cod_;
  Base base_;
  std::unique_ptr<RegrasGuardadas> regras_;
};

// The catalogue and the rules file. kSeguir-like -1, or the status to end with.
int Programa::Preparar() {
  std::optional<std::string> caminho = o_.regras ? o_.regras : RegrasAoLado(o_.catalogo);
  if (!caminho) {
    f_.EscreverErro(ParaTerminal(ErroDeUso(kPrograma, "com o catálogo na entrada padrão, diga com --regras onde "
                                                      "guardar as regras"), cod_));
    return kEstadoUso;
  }
  if (*caminho == o_.catalogo || MesmoFicheiro(*caminho, o_.catalogo)) {
    f_.EscreverErro(ParaTerminal(ErroDeUso(kPrograma, "o ficheiro de regras " + Citado(*caminho, cod_) +
                                                          " é o próprio catálogo; escolha outro com --regras"), cod_));
    return kEstadoUso;
  }
  if (int erro = LerFicheiro(o_.catalogo, &base_.bytes); erro != 0) {
    return FalhaDeFicheiro(o_.catalogo, Acesso::Ler, erro);
  }
  base_.nomeCatalogo = TextoDigitado(o_.catalogo, cod_);
  base_.nomeRegras = TextoDigitado(*caminho, cod_);
  if (std::optional<Parada> p = LerCatalogoSilencioso(base_.bytes, *base_.cat)) {
    f_.EscreverErro(ParaTerminal(ExplicarParada(kPrograma, base_.nomeCatalogo, *p), cod_));
    return kEstadoEntrada;
  }
  if (const char* sde = std::getenv("SOURCE_DATE_EPOCH"); sde != nullptr && *sde != '\0') base_.sourceDateEpoch = sde;
  regras_ = std::make_unique<RegrasGuardadas>(*caminho);
  bool lendo = false, convertido = false;
  if (int erro = regras_->Abrir(&lendo, &convertido); erro != 0) {
    return FalhaDeFicheiro(*caminho, lendo ? Acesso::Ler : Acesso::Escrever, erro);
  }
  if (convertido) {
    Falhar(0, "aviso: " + Citado(*caminho, cod_) + " não estava em UTF-8; foi lido como Latin-1 e escrito em UTF-8");
  }
  return -1;
}

int Programa::Servir() {
  const sigset_t sinais = SinaisDoFim();
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  Servidor servidor(base_, *regras_);
  if (int erro = servidor.Ligar(o_.porta); erro != 0) return Falhar(kEstadoUso, MensagemDaPorta(o_.porta, erro));
  if (int erro = f_.EscreverSaida(servidor.Endereco() + "\n"); erro != 0) {
    return FalhaDeFicheiro("-", Acesso::Escrever, erro);
  }
  Navegador navegador;
  if (o_.abrirNavegador) {
    if (int erro = AbrirNavegador(servidor.Endereco(), &navegador); erro != 0) {
      Falhar(0, "não foi possível abrir o navegador (xdg-open): " + Razao(erro) + "; abra o endereço acima");
    }
  }
  std::atomic<bool> acabou{false};
  std::thread vigia([&] {
    const timespec espera{0, 100 * 1000 * 1000};
    while (!acabou) {
      if (sigtimedwait(&sinais, nullptr, &espera) <= 0) continue;
      // The server may not be listening yet: it is stopped once it is.
      while (!acabou && !servidor.AEscutar()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!acabou) servidor.Parar();
      return;
    }
  });
  const bool serviu = servidor.Servir();
  acabou = true;
  vigia.join();
  FecharNavegador(navegador);
  if (int erro = regras_->Terminar(); erro != 0) return FalhaDeFicheiro(regras_->Caminho(), Acesso::Escrever, erro);
  Falhar(0, "regras guardadas em " + Citado(regras_->Caminho(), cod_));
  return serviu ? kEstadoOk : Falhar(kEstadoUso, "o servidor parou com um erro");
}

int Programa::Executar() {
  if (int estado = Preparar(); estado >= 0) return estado;
  return Servir();
}

}  // namespace

int FluxosDoProcesso::EscreverSaida(std::string_view bytes) { return EscreverTudoNoHandle(1, bytes); }

void FluxosDoProcesso::EscreverErro(std::string_view bytes) { (void)EscreverTudoNoHandle(2, bytes); }

std::string TextoAjuda() {
  return "Uso: horarios-planear [opções] CATALOGO\n"
         "Abre no navegador um planeador de horários para o CATALOGO: a grelha do horário\n"
         "atual e dos seguintes, fixar ou excluir uma turma com um clique, bloquear um\n"
         "tempo arrastando sobre a grelha, preferências, desfazer e refazer, e a\n"
         "explicação quando nenhum horário serve. Transfere o calendário (.ics), o\n"
         "catálogo filtrado e o ficheiro de regras.\n"
         "\n"
         "O servidor só escuta em 127.0.0.1; a primeira linha da saída padrão é o\n"
         "endereço a abrir, com a chave de acesso. As regras ficam no ficheiro de regras\n"
         "do horarios-filtrar, escrito a cada alteração e lido de novo ao começar. Ctrl-C\n"
         "termina, com as regras escritas.\n"
         "\n"
         "Opções:\n"
         "      --regras FICHEIRO  guarda as regras em FICHEIRO (por omissão, ao lado do\n"
         "                         catálogo, com a extensão .regras)\n"
         "      --porta N          escuta na porta N (por omissão, uma livre)\n"
         "      --sem-navegador    não abre o navegador; só escreve o endereço\n"
         "  -h, --help             mostra esta ajuda e termina\n"
         "  -V, --version          mostra a versão e termina\n"
         "\n"
         "Estado de saída: 0 terminado por um sinal, com as regras escritas; 2 um\n"
         "catálogo em que o horarios para; 3 erro de utilização, uma porta em uso ou um\n"
         "ficheiro que não se lê ou não se escreve.\n";
}

int Planear(const std::vector<std::string>& argumentos, Fluxos& fluxos) {
  const Codificacao cod = fluxos.Cod();
  LinhaDeComando l = LerLinhaDeComando(argumentos, cod);
  switch (l.pedido) {
    case LinhaDeComando::Pedido::Ajuda:
      return fluxos.EscreverSaida(ParaTerminal(TextoAjuda(), cod)) == 0 ? kEstadoOk : kEstadoUso;
    case LinhaDeComando::Pedido::Versao:
      return fluxos.EscreverSaida(LinhaVersao(kPrograma)) == 0 ? kEstadoOk : kEstadoUso;
    case LinhaDeComando::Pedido::Erro:
      fluxos.EscreverErro(ParaTerminal(ErroDeUso(kPrograma, l.erro), cod));
      return kEstadoUso;
    case LinhaDeComando::Pedido::Executar:
      break;
  }
  try {
    Programa p(l.opcoes, fluxos);
    return p.Executar();
  } catch (const std::exception& e) {
    // Out of memory or threads: the rules written so far stay on disk.
    std::string m(kPrograma);
    m.append(": erro interno: ").append(e.what()).append("\n");
    fluxos.EscreverErro(ParaTerminal(m, cod));
    return kEstadoUso;
  }
}

}  // namespace horarios::ferramentas::planear
