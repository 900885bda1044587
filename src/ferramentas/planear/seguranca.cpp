/*
 * Decides from a request's parts whether it goes on to its route, is refused, or trades its token
 * for the session cookie. Guardiao::Avaliar takes the checks in a fixed order (Host, token,
 * cookie, where the browser says the request comes from, the body's type), and the first that
 * fails gives the answer. What lasts between requests is the port and the two secrets the Guardiao
 * was built with.
 */
#include "ferramentas/planear/seguranca.h"

#include <sys/random.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>

#include "ferramentas/comum/brancos.h"

namespace horarios::ferramentas::planear {

namespace {

char Minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Minuscula(a[i]) != Minuscula(b[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> CabecalhosDeSeguranca() {
  return {
      {"Content-Security-Policy", std::string(kPoliticaSeguranca)},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
      {"Cross-Origin-Opener-Policy", "same-origin"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
      // Every answer is this session's: the page holds no secret, but the API
      // holds the student's rules.
      {"Cache-Control", "no-store"},
  };
}

std::optional<std::string> Segredo() {
  unsigned char bytes[32];
  std::size_t lidos = 0;
  // getrandom may give fewer bytes than asked, or be interrupted by a signal (EINTR), so the loop
  // goes on from what is filled; another failure gives no secret rather than a short one.
  while (lidos < sizeof bytes) {
    const ssize_t n = getrandom(bytes + lidos, sizeof bytes - lidos, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    lidos += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string r;
  for (unsigned char b : bytes) {
    r += kHex[b >> 4];
    r += kHex[b & 15];
  }
  return r;
}

bool IguaisEmTempoConstante(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diferenca = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Differing bits pile up and the loop runs to the end, so the time does not tell where the
    // first mismatch is: '4' against '6' leaves 2, which no later byte can clear.
    diferenca = static_cast<unsigned char>(diferenca | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
  }
  return diferenca == 0;
}

bool HostAceite(std::string_view host, int porta) {
  const std::size_t doisPontos = host.rfind(':');
  // The port is compared as text and must be there: for 8080, "localhost:8080" passes, "localhost"
  // and "localhost:08080" do not.
  if (doisPontos == std::string_view::npos || host.substr(doisPontos + 1) != std::to_string(porta)) return false;
  const std::string_view nome = host.substr(0, doisPontos);
  return nome == "127.0.0.1" || IguaisSemCaixa(nome, "localhost");
}

bool OrigemAceite(std::string_view origem, std::string_view host) {
  // The length is tested first because substr(7) throws on a text shorter than 7.
  return origem.size() == 7 + host.size() && IguaisSemCaixa(origem.substr(0, 7), "http://") &&
         IguaisSemCaixa(origem.substr(7), host);
}

bool TipoJson(std::string_view tipo) {
  return IguaisSemCaixa(SemBrancos(tipo.substr(0, tipo.find(';'))), "application/json");
}

std::optional<std::string> ValorCookie(std::string_view cabecalho, std::string_view nome) {
  while (!cabecalho.empty()) {
    const std::size_t fim = cabecalho.find(';');
    std::string_view par = SemBrancos(cabecalho.substr(0, fim));
    // Taken off before the pair is looked at, so that each turn shortens the header: "a=1; b=2"
    // leaves " b=2", then nothing.
    cabecalho.remove_prefix(fim == std::string_view::npos ? cabecalho.size() : fim + 1);
    const std::size_t igual = par.find('=');
    if (igual != std::string_view::npos && SemBrancos(par.substr(0, igual)) == nome) {
      return std::string(SemBrancos(par.substr(igual + 1)));
    }
  }
  return std::nullopt;
}

std::string Guardiao::NomeCookie() const { return fmt::format("horarios_planear_{}", porta_); }

std::string Guardiao::DefinirCookie() const {
  return fmt::format("{}={}; HttpOnly; SameSite=Strict; Path=/", NomeCookie(), sessao_);
}

Decisao Guardiao::Avaliar(const PedidoHttp& p) const {
  auto recusar = [](int estado, std::string mensagem) {
    return Decisao{Decisao::Tipo::Recusar, estado, std::move(mensagem), ""};
  };
  if (!p.host || !HostAceite(*p.host, porta_)) {
    return recusar(403, fmt::format("este servidor só responde a 127.0.0.1:{}", porta_));
  }
  // A token settles the request either way: a wrong one is refused even beside a good cookie.
  if (p.token) {
    if (p.metodo == "GET" && p.caminho == "/" && IguaisEmTempoConstante(*p.token, token_)) {
      return Decisao{Decisao::Tipo::Entrar, 303, "", "/"};
    }
    return recusar(403, "o endereço não é o que o horarios-planear escreveu");
  }
  const std::optional<std::string> cookie = p.cookie ? ValorCookie(*p.cookie, NomeCookie()) : std::nullopt;
  if (!cookie || !IguaisEmTempoConstante(*cookie, sessao_)) {
    return recusar(403, "abra o endereço que o horarios-planear escreveu ao começar");
  }
  // An absent Sec-Fetch-Site passes, since not every client sends it; "none" is a navigation the
  // user began, such as a typed address.
  if (p.caminho.rfind("/api/", 0) == 0 && p.sitio && *p.sitio != "same-origin" && *p.sitio != "none") {
    return recusar(403, "pedido de outro sítio");
  }
  if (p.metodo == "POST" || p.metodo == "PUT") {
    // The Host was checked above, so matching it ties the Origin to this server.
    if (p.origem && !OrigemAceite(*p.origem, *p.host)) return recusar(403, "pedido de outra origem");
    if (!p.tipo || !TipoJson(*p.tipo)) return recusar(415, "o corpo do pedido tem de ser application/json");
  }
  return Decisao{};
}

}  // namespace horarios::ferramentas::planear
