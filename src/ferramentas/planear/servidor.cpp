/*
 * Binds the planner to a local port and answers its page and API through cpp-httplib. Ligar has to
 * come first: it makes the secrets, binds, builds the Guardiao from the port really obtained and
 * registers the handlers; Servir then blocks in the accept loop until Parar. Each request passes
 * the pre-routing handler, which sets the security headers and asks the Guardiao, before a route
 * is looked up. Routes with a body read it through ComCorpo and hand the work to the query
 * functions or to the saved rules. The catalogue's description and the style sheet are built in
 * the constructor and only read afterwards.
 */
#include "ferramentas/planear/servidor.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include <cerrno>
#include <charconv>

#include "ferramentas/grelha/html.h"
#include "ferramentas/planear/descricao.h"
#include "ferramentas/planear/fila.h"
#include "ferramentas/planear/json.h"
#include "ferramentas/planear/recursos.h"

namespace horarios::ferramentas::planear {

namespace {

constexpr const char* kJson = "application/json";

void Responder(httplib::Response& res, int estado, const std::string& corpo, const char* tipo = kJson) {
  res.status = estado;
  res.set_content(corpo, tipo);
}

void ResponderErro(httplib::Response& res, int estado, std::string_view mensagem) {
  Responder(res, estado, JsonDeErro(mensagem));
}

// Keeps an absent header apart from an empty one, because Avaliar treats them differently: a POST
// without Origin can pass, one with an empty Origin is refused.
PedidoHttp PartesDoPedido(const httplib::Request& req) {
  auto cabecalho = [&](const char* nome) -> std::optional<std::string> {
    if (!req.has_header(nome)) return std::nullopt;
    return req.get_header_value(nome);
  };
  PedidoHttp p;
  p.metodo = req.method;
  p.caminho = req.path;
  p.host = cabecalho("Host");
  p.origem = cabecalho("Origin");
  p.tipo = cabecalho("Content-Type");
  p.cookie = cabecalho("Cookie");
  p.sitio = cabecalho("Sec-Fetch-Site");
  if (req.has_param("token")) p.token = req.get_param_value("token");
  return p;
}

// Turns a query's result into the HTTP answer; a file name makes the browser save the body instead
// of showing it.
void Enviar(httplib::Response& res, const Resposta& r) {
  Responder(res, r.estado, r.corpo, r.tipo.c_str());
  if (!r.ficheiro.empty()) res.set_header("Content-Disposition", fmt::format("attachment; filename=\"{}\"", r.ficheiro));
  if (!r.avisos.empty()) res.set_header("X-Horarios-Avisos", r.avisos);
}

// A handler of a request's body, read here within `limite` bytes whether it
// comes with a length or in chunks (cpp-httplib bounds only the first).
template <typename F>
httplib::Server::HandlerWithContentReader ComCorpo(std::size_t limite, F tratar) {
  return [limite, tratar](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& ler) {
    std::string corpo;
    // A length over the limit: cpp-httplib reads none of it.
    const std::string tamanho = req.get_header_value("Content-Length");
    uint64_t n = 0;
    // A length that is no number, or overflows 64 bits, counts as too large. Exactly `limite`
    // passes: with 1048576, a length of 1048576 is read and 1048577 gets 413. Without the header,
    // as with chunks, the count below is what bounds the body.
    bool grande = !tamanho.empty() &&
                  (std::from_chars(tamanho.data(), tamanho.data() + tamanho.size(), n).ec != std::errc() || n > limite);
    const bool lido = !grande && ler([&](const char* dados, std::size_t n) {
      // Compared with the room left, so that no sum can overflow; corpo never grows past `limite`,
      // so the subtraction cannot wrap. With 1048000 of 1048576 bytes held, a piece of 576 fits
      // and one of 577 stops the reading.
      if (n > limite - corpo.size()) {
        grande = true;
        return false;
      }
      corpo.append(dados, n);
      return true;
    });
    // Stopping the reader makes `lido` false too, so `grande` is what tells a body too large (413)
    // from one that broke off (400).
    if (grande || !lido) {
      ResponderErro(res, grande ? 413 : 400, grande ? "o corpo do pedido passa de 1 MiB" : "o corpo do pedido veio cortado");
      // Part of the body may still be on its way; on a connection kept open, those bytes would be
      // taken for the next request.
      res.set_header("Connection", "close");
      return;
    }
    tratar(corpo, res);
  };
}

// The line TextoDaFalha gives, without the program's name and line end, for
// the page.
std::string MensagemDaFalha(std::string_view caminho, const FalhaRegras& falha) {
  std::string m = TextoDaFalha(kPrograma, caminho, falha, Codificacao::Utf8);
  // Drops the program's name and the two characters that follow it.
  m.erase(0, kPrograma.size() + 2);
  if (!m.empty() && m.back() == '\n') m.pop_back();
  return m;
}

std::string EstadoJson(const EstadoRegras& e) {
  Json j;
  j["regras"] = e.texto;
  j["versao"] = e.versao;
  return CorpoJson(j);
}

}  // namespace

// Keeps references to its first three arguments and does no network work; base.cat must not be
// null, as it is dereferenced here.
Servidor::Servidor(const Base& base, RegrasGuardadas& regras, const Ambiente& ambiente, Limites limites)
    : base_(base), regras_(regras), ambiente_(ambiente), limites_(limites), http_(std::make_unique<httplib::Server>()) {
  descricao_ = DescreverCatalogo(*base.cat, base.nomes, base.aviso, base.nomeCatalogo, base.nomeRegras);
  estilo_ = fmt::format("{}\n{}", grelha::EstiloGrelha(), ProcurarRecurso("planear.css").value_or(""));
}

// Defined here, where httplib::Server is a complete type: the header only declares it, and
// unique_ptr needs the whole type to destroy it.
Servidor::~Servidor() = default;

int Servidor::Ligar(int porta) {
  // The secrets come before the bind, so a failing random source leaves no port taken.
  std::optional<std::string> token = Segredo(), sessao = Segredo();
  if (!token || !sessao) return EIO;
  // cpp-httplib's own options add SO_REUSEPORT, with which a second server
  // of the same user binds a port in use and shares its connections.
  http_->set_socket_options([this](socket_t s) {
    // Kept for the second listen below, which needs the raw descriptor.
    escuta_ = s;
    int um = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    // Small answers, sent at once (connections take it from the socket that
    // accepts them): else each waits for the client's delayed acknowledgement.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    // Not for the browser that xdg-open starts.
    fcntl(s, F_SETFD, FD_CLOEXEC);
  });
  // Cleared so that an old error is not taken for the bind's; when the library fails without
  // setting errno, the fixed codes below stand in.
  errno = 0;
  if (porta == 0) {
    porta = http_->bind_to_any_port("127.0.0.1");
    if (porta < 0) return errno != 0 ? errno : EADDRNOTAVAIL;
  } else if (!http_->bind_to_port("127.0.0.1", porta)) {
    return errno != 0 ? errno : EADDRINUSE;
  }
  // cpp-httplib listens with a backlog of 5: a browser opening its six
  // connections at once would see one wait a second for a SYN sent again.
  if (escuta_ >= 0) listen(escuta_, static_cast<int>(limites_.fila));
  // From here on `porta` is the port really bound, even when 0 was asked. The Guardiao needs that
  // one, for both its Host check and its cookie's name.
  porta_ = porta;
  token_ = *token;
  guardiao_ = std::make_unique<Guardiao>(porta_, *token, *sessao);
  // cpp-httplib calls this when it starts to serve and owns the queue it gets, hence the bare new;
  // the limits are captured by copy.
  http_->new_task_queue = [l = limites_] { return new FilaLimitada(l.fios, l.fila); };
  http_->set_payload_max_length(limites_.corpo);
  http_->set_read_timeout(limites_.leitura, 0);
  http_->set_write_timeout(limites_.leitura, 0);
  http_->set_keep_alive_timeout(limites_.inatividade);
  http_->set_keep_alive_max_count(limites_.pedidosPorLigacao);
  Rotas();
  Api();
  return 0;
}

// Before Ligar this would give port 0 and an empty token.
std::string Servidor::Endereco() const {
  return fmt::format("http://127.0.0.1:{}/?token={}", porta_, token_);
}

bool Servidor::Servir() { return http_->listen_after_bind(); }

bool Servidor::AEscutar() const { return http_->is_running(); }

void Servidor::Parar() { http_->stop(); }

void Servidor::Rotas() {
  // Runs before routing, so an unknown path without the cookie gets 403, not 404.
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Set ahead of the decision, so that refusals and the redirect carry them too.
    for (const auto& [nome, valor] : CabecalhosDeSeguranca()) res.set_header(nome, valor);
    const Decisao d = guardiao_->Avaliar(PartesDoPedido(req));
    switch (d.tipo) {
      case Decisao::Tipo::Seguir:
        return httplib::Server::HandlerResponse::Unhandled;
      case Decisao::Tipo::Entrar:
        res.status = d.estado;
        // With status 303 the browser follows with a GET of "/", now with the cookie, and the
        // token leaves the address bar.
        res.set_header("Location", d.destino);
        res.set_header("Set-Cookie", guardiao_->DefinirCookie());
        return httplib::Server::HandlerResponse::Handled;
      case Decisao::Tipo::Recusar:
        break;
    }
    ResponderErro(res, d.estado, d.mensagem);
    // A refused body is never read: the connection ends with the answer.
    res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // cpp-httplib also calls this for error answers that already have a body, such as the 403
    // above or the API's 409; those must go out as they are.
    if (!res.body.empty()) return;
    switch (res.status) {
      case 413:
        ResponderErro(res, 413, "o corpo do pedido passa de 1 MiB");
        break;
      case 404:
        ResponderErro(res, 404, "não existe");
        break;
      default:
        ResponderErro(res, res.status, "pedido inválido");
        break;
    }
  });
  // The page gets a fixed text; the exception's own is not passed on.
  http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    ResponderErro(res, 500, "erro interno do horarios-planear");
  });
  // The inner handler keeps the two pointers, not copies, so the arguments must live as long as
  // the server, as string literals do.
  auto ficheiro = [](const char* nome, const char* tipo) {
    return [nome, tipo](const httplib::Request&, httplib::Response& res) {
      Responder(res, 200, std::string(ProcurarRecurso(nome).value_or("")), tipo);
    };
  };
  http_->Get("/", ficheiro("index.html", "text/html; charset=utf-8"));
  http_->Get("/planear.js", ficheiro("planear.js", "text/javascript; charset=utf-8"));
  http_->Get("/icone.svg", ficheiro("icone.svg", "image/svg+xml"));
  http_->Get("/planear.css", [this](const httplib::Request&, httplib::Response& res) {
    Responder(res, 200, estilo_, "text/css; charset=utf-8");
  });
}

void Servidor::Api() {
  http_->Get("/api/catalogo", [this](const httplib::Request&, httplib::Response& res) {
    Responder(res, 200, descricao_);
  });
  http_->Get("/api/regras", [this](const httplib::Request&, httplib::Response& res) {
    Responder(res, 200, EstadoJson(regras_.Atual()));
  });
  http_->Put("/api/regras", ComCorpo(limites_.corpo, [this](const std::string& corpo, httplib::Response& res) {
    std::string erro;
    std::optional<Json> j = LerJson(corpo, &erro);
    // The order matters: the body must be an object before its keys are looked up, and a key must
    // exist before its value's type is asked. A version of -1, 1.5 or "3" is refused with 400.
    if (j && (!j->is_object() || !j->contains("regras") || !(*j)["regras"].is_string() || !j->contains("versao") ||
              !(*j)["versao"].is_number_unsigned())) {
      erro = "o corpo tem de ser {\"regras\": TEXTO, \"versao\": NÚMERO}";
      j.reset();
    }
    if (!j) return ResponderErro(res, 400, erro);
    // The version sent is the one the page's edit started from; Gravar weighs it against the
    // current one, so an edit made on old rules ends as a conflict instead of replacing newer
    // text.
    const RegrasGuardadas::Gravacao g =
        regras_.Gravar((*j)["regras"].get<std::string>(), (*j)["versao"].get<uint64_t>());
    Json r;
    switch (g.resultado) {
      case RegrasGuardadas::Resultado::Gravado:
        r["versao"] = g.estado.versao;
        return Responder(res, 200, CorpoJson(r));
      // The answer brings the current text and version, so the page can go on from them without
      // another GET.
      case RegrasGuardadas::Resultado::Conflito:
        r["erro"] = "as regras mudaram entretanto (noutro separador ou no ficheiro); estas são as atuais";
        r["regras"] = g.estado.texto;
        r["versao"] = g.estado.versao;
        return Responder(res, 409, CorpoJson(r));
      case RegrasGuardadas::Resultado::FalhaDeEscrita:
        r["erro"] = MensagemDaFalha(regras_.Caminho(), g.falha);
        r["versao"] = g.estado.versao;
        return Responder(res, 500, CorpoJson(r));
    }
  }));
  http_->Post("/api/horarios", ComCorpo(limites_.corpo, [this](const std::string& corpo, httplib::Response& res) {
    Enviar(res, ResponderHorarios(base_, corpo));
  }));
  // The clock is read for each request and passed in, so the calendar's time comes from
  // `ambiente_`.
  http_->Post("/api/calendario", ComCorpo(limites_.corpo, [this](const std::string& corpo, httplib::Response& res) {
    Enviar(res, ResponderCalendario(base_, corpo, ambiente_.Agora()));
  }));
  http_->Post("/api/catalogo-filtrado",
              ComCorpo(limites_.corpo, [this](const std::string& corpo, httplib::Response& res) {
                Enviar(res, ResponderCatalogoFiltrado(base_, corpo));
              }));
}

}  // namespace horarios::ferramentas::planear
