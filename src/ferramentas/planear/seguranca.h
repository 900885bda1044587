// What keeps the planner's server to its one user: a local server is still a
// server. Any page the student visits can send requests to 127.0.0.1, and
// other users of the machine can connect to its port. So every request must
// carry the secret of the printed address (exchanged at the first visit for
// an HttpOnly, SameSite=Strict cookie), name this server in its Host header
// (against DNS rebinding), and, to change anything, come from the page's own
// origin with a JSON body (which no form or cross-origin "simple" request can
// send without the browser asking first).
//
// The decisions are pure functions of the request's parts, for the tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace horarios::ferramentas::planear {

// The policy of every answer: nothing but the server's own files and API;
// no inline script or style, no eval, no frames, no forms, no <base>.
inline constexpr std::string_view kPoliticaSeguranca =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// The headers every answer carries, the policy among them.
std::vector<std::pair<std::string, std::string>> CabecalhosDeSeguranca();

// 32 bytes (256 bits) from the system's random source (getrandom), as 64
// lower-case hex digits. Nothing when the system gives none.
std::optional<std::string> Segredo();

// Whether `a` equals `b`, in a time that depends only on their lengths.
bool IguaisEmTempoConstante(std::string_view a, std::string_view b);

// The parts of a request the decisions look at; a header that is absent is
// nothing.
struct PedidoHttp {
  std::string metodo;  // "GET", "POST"...
  std::string caminho; // without the query
  std::optional<std::string> host, origem, tipo, cookie, sitio;  // Host, Origin, Content-Type, Cookie, Sec-Fetch-Site
  std::optional<std::string> token;  // the query's "token" parameter
};

struct Decisao {
  enum class Tipo {
    Seguir,    // to the route
    Recusar,   // answered with `estado` and `mensagem`
    Entrar,    // the token is right: set the cookie, send the browser on to `destino`
  };
  Tipo tipo = Tipo::Seguir;
  int estado = 0;
  std::string mensagem;  // UTF-8
  std::string destino;   // Entrar: the address without the token
};

class Guardiao {
 public:
  Guardiao(int porta, std::string token, std::string sessao)
      : porta_(porta), token_(std::move(token)), sessao_(std::move(sessao)) {}

  // In this order: a Host that is not 127.0.0.1:PORT or localhost:PORT, 403;
  // the token in the query of a GET of "/", right: Entrar, wrong: 403; no
  // cookie with the session's value, 403; an API request that the browser
  // says comes from another site, 403; a POST or PUT whose Origin (when
  // there is one) is not this server as the Host names it, 403; whose
  // Content-Type is not application/json, 415. Else Seguir.
  Decisao Avaliar(const PedidoHttp& p) const;

  // The cookie's name: one per port, so that two planners on one machine
  // (their cookies are shared by every port of 127.0.0.1) keep apart.
  std::string NomeCookie() const;
  // The Set-Cookie value that Entrar sends: HttpOnly, SameSite=Strict, Path=/.
  std::string DefinirCookie() const;

 private:
  int porta_;
  std::string token_;
  std::string sessao_;
};

// Whether `host` is "127.0.0.1:PORT" or "localhost:PORT" (letters in any case).
bool HostAceite(std::string_view host, int porta);
// Whether `origem` is "http://" followed by `host` (letters in any case).
bool OrigemAceite(std::string_view origem, std::string_view host);
// Whether a Content-Type is application/json, with or without parameters.
bool TipoJson(std::string_view tipo);
// The value of cookie `nome` in a Cookie header ("a=1; b=2"), or nothing.
std::optional<std::string> ValorCookie(std::string_view cabecalho, std::string_view nome);

}  // namespace horarios::ferramentas::planear
