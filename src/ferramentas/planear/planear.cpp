#include "ferramentas/planear/planear.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/planear/consultas.h"
#include "ferramentas/planear/guardadas.h"
#include "ferramentas/planear/servidor.h"

extern char** environ;

namespace horarios::ferramentas::planear {

namespace {

enum Id { kRegras, kPorta, kSemNavegador };

struct Opcoes {
  std::string catalogo;
  std::optional<std::string> regras;
  int porta = 0;  // 0: a free one
  bool abrirNavegador = true;
};

// A line of the program's own on standard error that is no failure.
void Contar(Sessao& s, std::string_view mensagem) { s.Dizer(fmt::format("{}: {}\n", s.Nome(), mensagem)); }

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

std::string PastaTemporaria(const Ambiente& ambiente) {
  for (const char* v : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    if (std::optional<std::string> p = ambiente.Variavel(v); p && !p->empty()) return *p;
  }
  return "/tmp";
}

// xdg-open on `pagina`, its standard handles on /dev/null. It gets signals
// as any program does: none blocked (the planner blocks its own), SIGPIPE
// and SIGXFSZ at their defaults (the frame ignores them). 0 or the error
// number.
int LancarXdgOpen(std::string pagina, pid_t* pid) {
  posix_spawn_file_actions_t accoes;
  posix_spawn_file_actions_init(&accoes);
  for (int h = 0; h <= 2; ++h) posix_spawn_file_actions_addopen(&accoes, h, "/dev/null", h == 0 ? O_RDONLY : O_WRONLY, 0);
  std::string programa = "xdg-open";
  char* argv[] = {programa.data(), pagina.data(), nullptr};
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  sigset_t nenhum, predefinidos;
  sigemptyset(&nenhum);
  sigemptyset(&predefinidos);
  sigaddset(&predefinidos, SIGPIPE);
  sigaddset(&predefinidos, SIGXFSZ);
  posix_spawnattr_setsigmask(&atributos, &nenhum);
  posix_spawnattr_setsigdefault(&atributos, &predefinidos);
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int r = posix_spawnp(pid, programa.c_str(), &accoes, &atributos, argv, environ);
  posix_spawnattr_destroy(&atributos);
  posix_spawn_file_actions_destroy(&accoes);
  if (r != 0) *pid = -1;
  return r;
}

// 0, or the error number of the step that failed.
int AbrirNavegador(const Ambiente& ambiente, const std::string& endereco, Navegador* n) {
  std::string modelo = PastaTemporaria(ambiente) + "/horarios-planear-XXXXXX.html";
  const int fd = mkstemps(modelo.data(), 5);
  if (fd < 0) return errno;
  n->pagina = modelo;
  // The address is ASCII letters, digits and "/:.?=": nothing to escape.
  const std::string html = fmt::format(
      "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0;url={0}\">\n"
      "<title>horarios-planear</title>\n<a href=\"{0}\">{0}</a>\n",
      endereco);
  const int erro = EscreverTudoNoHandle(fd, html);
  close(fd);
  if (erro != 0) return erro;
  return LancarXdgOpen(n->pagina, &n->pid);
}

void FecharNavegador(const Navegador& n) {
  if (n.pid > 0) waitpid(n.pid, nullptr, WNOHANG);
  if (!n.pagina.empty()) unlink(n.pagina.c_str());
}

std::string MensagemDaPorta(int porta, int erro) {
  const std::string p = porta == 0 ? std::string("nenhuma porta livre") : fmt::format("a porta {}", porta);
  if (erro == EADDRINUSE) return fmt::format("{} de 127.0.0.1 já está em uso; escolha outra com --porta, ou nenhuma", p);
  if (erro == EACCES) return fmt::format("não há permissão para usar {} (as portas abaixo de 1024 são do sistema)", p);
  return fmt::format("não foi possível escutar em 127.0.0.1 ({}): {}", p, Razao(erro));
}

// The one thread that takes the signals of the end, and stops the server on
// the first of them.
class Vigia {
 public:
  Vigia(const sigset_t& sinais, Servidor& servidor) : fio_([this, sinais, &servidor] { Vigiar(sinais, servidor); }) {}
  // Once the server has stopped, for whatever reason.
  ~Vigia() {
    acabou_ = true;
    fio_.join();
  }

 private:
  void Vigiar(const sigset_t& sinais, Servidor& servidor) {
    const timespec espera{0, 100 * 1000 * 1000};
    while (!acabou_) {
      if (sigtimedwait(&sinais, nullptr, &espera) <= 0) continue;
      // The server may not be listening yet: it is stopped once it is.
      while (!acabou_ && !servidor.AEscutar()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!acabou_) servidor.Parar();
      return;
    }
  }

  std::atomic<bool> acabou_{false};
  std::thread fio_;
};

class Planeador final : public Programa {
 public:
  int Opcao(int id, const std::string& valor, Sessao& s) override {
    switch (id) {
      case kRegras:
        if (valor.empty()) return s.ErroDeUso("o nome do ficheiro de --regras está vazio");
        // The first line of standard output is the address, alone.
        if (valor == "-") return s.ErroDeUso("as regras não se guardam na saída padrão; diga com --regras um ficheiro");
        o_.regras = valor;
        break;
      case kPorta: {
        std::optional<int64_t> n = LerNumeroOpcao(valor, 1, 65535);
        if (!n) return s.ErroDeUso(fmt::format("--porta pede um número de 1 a 65535, não {}", s.Citado(valor)));
        o_.porta = static_cast<int>(*n);
        break;
      }
      case kSemNavegador:
        o_.abrirNavegador = false;
        break;
    }
    return kSeguir;
  }

  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    o_.catalogo = operandos[0];
    try {
      if (int estado = Preparar(s); estado != kSeguir) return estado;
      return Servir(s);
    } catch (const std::exception& e) {
      // Out of memory or threads: the rules written so far stay on disk.
      return s.Falhar(kEstadoUso, fmt::format("erro interno: {}", e.what()));
    }
  }

 private:
  int Preparar(Sessao& s);
  int AbrirRegras(Sessao& s, const std::string& caminho);
  int Servir(Sessao& s);
  int Terminar(Sessao& s, bool serviu);

  Opcoes o_;
  Base base_;
  std::unique_ptr<RegrasGuardadas> regras_;
};

// The catalogue and the rules file. kSeguir, or the status to end with.
int Planeador::Preparar(Sessao& s) {
  const std::optional<std::string> caminho = o_.regras ? o_.regras : RegrasAoLado(o_.catalogo);
  if (!caminho) return s.ErroDeUso("com o catálogo na entrada padrão, diga com --regras onde guardar as regras");
  if (*caminho == o_.catalogo || MesmoFicheiro(*caminho, o_.catalogo)) {
    return s.ErroDeUso(
        fmt::format("o ficheiro de regras {} é o próprio catálogo; escolha outro com --regras", s.Citado(*caminho)));
  }
  if (int estado = s.Ler(o_.catalogo, &base_.bytes); estado != kEstadoOk) return estado;
  base_.catalogo = o_.catalogo;
  base_.regras = *caminho;
  base_.cod = s.Cod();
  base_.nomeCatalogo = TextoDigitado(o_.catalogo, s.Cod());
  base_.nomeRegras = TextoDigitado(*caminho, s.Cod());
  CatalogoLido lido = LerCatalogoParaMostrar(base_.bytes, kPrograma, base_.nomeCatalogo);
  if (lido.parada) {
    s.Dizer(ExplicarParada(kPrograma, base_.nomeCatalogo, *lido.parada));
    return kEstadoEntrada;
  }
  base_.cat = std::move(lido.cat);
  base_.nomes = lido.nomes;
  if (!lido.aviso.empty()) {
    s.Dizer(lido.aviso);
    // For the page, and to know it again among the calendar's warnings.
    base_.aviso = lido.aviso.substr(kPrograma.size() + 2, lido.aviso.size() - kPrograma.size() - 3);
  }
  if (std::optional<std::string> sde = s.ambiente().Variavel("SOURCE_DATE_EPOCH"); sde && !sde->empty()) {
    base_.sourceDateEpoch = sde;
  }
  return AbrirRegras(s, *caminho);
}

int Planeador::AbrirRegras(Sessao& s, const std::string& caminho) {
  regras_ = std::make_unique<RegrasGuardadas>(s.ambiente().Ficheiros(), caminho);
  bool convertido = false;
  if (FalhaRegras f = regras_->Abrir(&convertido)) {
    s.Dizer(TextoDaFalha(kPrograma, caminho, f, s.Cod()));
    return kEstadoUso;
  }
  if (convertido) {
    Contar(s, fmt::format("aviso: {} não estava em UTF-8; foi lido como Latin-1 e escrito em UTF-8", s.Citado(caminho)));
  }
  return kSeguir;
}

int Planeador::Servir(Sessao& s) {
  const sigset_t sinais = SinaisDoFim();
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  Servidor servidor(base_, *regras_, s.ambiente());
  if (int erro = servidor.Ligar(o_.porta); erro != 0) return s.Falhar(kEstadoUso, MensagemDaPorta(o_.porta, erro));
  if (int estado = s.Escrever("-", servidor.Endereco() + "\n"); estado != kEstadoOk) return estado;
  Navegador navegador;
  if (o_.abrirNavegador) {
    if (int erro = AbrirNavegador(s.ambiente(), servidor.Endereco(), &navegador); erro != 0) {
      Contar(s, fmt::format("não foi possível abrir o navegador (xdg-open): {}; abra o endereço acima", Razao(erro)));
    }
  }
  bool serviu;
  {
    Vigia vigia(sinais, servidor);
    serviu = servidor.Servir();
  }
  FecharNavegador(navegador);
  return Terminar(s, serviu);
}

// The rules written, always, and said where.
int Planeador::Terminar(Sessao& s, bool serviu) {
  if (FalhaRegras f = regras_->Terminar()) {
    s.Dizer(TextoDaFalha(kPrograma, regras_->Caminho(), f, s.Cod()));
    return kEstadoUso;
  }
  Contar(s, fmt::format("regras guardadas em {}", s.Citado(regras_->Caminho())));
  return serviu ? kEstadoOk : s.Falhar(kEstadoUso, "o servidor parou com um erro");
}

}  // namespace

const Descricao& DescricaoPlanear() {
  static const Descricao d{
      .nome = kPrograma,
      .sinopse = "[opções] CATALOGO",
      .texto = "Abre no navegador um planeador de horários para o CATALOGO: a grelha do horário\n"
               "atual e dos seguintes, fixar ou excluir uma turma com um clique, bloquear um\n"
               "tempo arrastando sobre a grelha, preferências, desfazer e refazer, e a\n"
               "explicação quando nenhum horário serve. Transfere o calendário (.ics), o\n"
               "catálogo filtrado e o ficheiro de regras.\n"
               "\n"
               "O servidor só escuta em 127.0.0.1; a primeira linha da saída padrão é o\n"
               "endereço a abrir, com a chave de acesso. As regras ficam no ficheiro de regras\n"
               "do horarios-filtrar, escrito a cada alteração e lido de novo ao começar. Ctrl-C\n"
               "termina, com as regras escritas.\n",
      .opcoes =
          {
              {kRegras, '\0', "regras", "FICHEIRO",
               "guarda as regras em FICHEIRO (por omissão, ao lado do\ncatálogo, com a extensão .regras)"},
              {kPorta, '\0', "porta", "N", "escuta na porta N (por omissão, uma livre)"},
              {kSemNavegador, '\0', "sem-navegador", "", "não abre o navegador; só escreve o endereço"},
          },
      .fim = "Estado de saída: 0 terminado por um sinal, com as regras escritas; 2 um\n"
             "catálogo em que o horarios para; 3 erro de utilização, uma porta em uso ou um\n"
             "ficheiro que não se lê ou não se escreve.\n",
      .operandos = {.falta = "falta o catálogo", .aMais = "só se lê um catálogo"},
      .disposicao = {.coluna = 25},
  };
  return d;
}

int Correr(std::span<const std::string> argumentos, Ambiente& ambiente) {
  Planeador p;
  return CorrerPrograma(DescricaoPlanear(), p, argumentos, ambiente);
}

}  // namespace horarios::ferramentas::planear
