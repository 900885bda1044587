/*
 * Checks the local web server's request guard and the small functions behind it. A table of
 * requests, derived from three accepted ones, runs through Guardiao::Avaliar, which answers with a
 * kind, a status, and a message or a destination. The later tests pin down what the guard rests
 * on: the text of its cookie, how a value is read from a Cookie header, the shape of a fresh
 * secret, string comparison and the response headers. The tests share only the constants and
 * builders below and can run in any order.
 */
#include "ferramentas/planear/seguranca.h"

#include <gtest/gtest.h>

#include <set>

namespace horarios::ferramentas::planear {
namespace {

// The same port is written out in the Host, cookie and origin strings below, so a change here has
// to be made there too.
constexpr int kPorta = 41234;
// Parentheses, not braces: 64 copies of one letter, the length Segredo gives. The key and the
// session use different letters, so taking one for the other fails a case.
const std::string kToken(64, 'a');
const std::string kSessao(64, 'b');

// A request that passes as it stands when it is a GET. The session cookie comes second, after an
// unrelated one, so that reading it means going through the list. Origin, site, content type and
// key are not set here; the cases add them.
PedidoHttp Pedido(std::string metodo, std::string caminho) {
  PedidoHttp p;
  p.metodo = std::move(metodo);
  p.caminho = std::move(caminho);
  p.host = "127.0.0.1:41234";
  p.cookie = "outro=1; horarios_planear_41234=" + kSessao;
  return p;
}

PedidoHttp ComJson(PedidoHttp p) {
  p.tipo = "application/json";
  return p;
}

// The status goes with the kind: 0 when the request goes on, 303 when the key is exchanged for the
// cookie, and 403 or 415 when it is refused.
struct Caso {
  const char* nome;
  PedidoHttp pedido;
  Decisao::Tipo tipo;
  int estado;
};

TEST(Guardiao, CadaPedidoTemASuaDecisao) {
  // Both helpers take the request by value and the field as a pointer to member, so get, post and
  // put stay unchanged for the next row and calls can be nested to alter two fields.
  auto sem = [](PedidoHttp p, auto campo) {
    p.*campo = std::nullopt;
    return p;
  };
  auto com = [](PedidoHttp p, auto campo, std::string v) {
    p.*campo = std::move(v);
    return p;
  };
  using T = Decisao::Tipo;
  const PedidoHttp get = Pedido("GET", "/api/regras");
  const PedidoHttp post = ComJson(Pedido("POST", "/api/horarios"));
  const PedidoHttp put = ComJson(Pedido("PUT", "/api/regras"));
  const Caso casos[] = {
      {"leitura com o cookie", get, T::Seguir, 0},
      {"a página com o cookie", Pedido("GET", "/"), T::Seguir, 0},
      {"POST com tudo certo", post, T::Seguir, 0},
      {"PUT da própria origem", com(put, &PedidoHttp::origem, "http://127.0.0.1:41234"), T::Seguir, 0},
      {"origem em maiúsculas", com(put, &PedidoHttp::origem, "HTTP://127.0.0.1:41234"), T::Seguir, 0},
      {"pelo nome localhost", com(com(put, &PedidoHttp::host, "LocalHost:41234"), &PedidoHttp::origem,
                                  "http://localhost:41234"), T::Seguir, 0},
      {"JSON com charset", com(post, &PedidoHttp::tipo, "Application/JSON ; charset=utf-8"), T::Seguir, 0},
      {"do próprio sítio", com(post, &PedidoHttp::sitio, "same-origin"), T::Seguir, 0},
      {"escrito na barra", com(get, &PedidoHttp::sitio, "none"), T::Seguir, 0},
      {"a página vinda de outro sítio", com(Pedido("GET", "/"), &PedidoHttp::sitio, "cross-site"), T::Seguir, 0},
      {"sem Host", sem(get, &PedidoHttp::host), T::Recusar, 403},
      {"Host de outro nome", com(get, &PedidoHttp::host, "evil.example:41234"), T::Recusar, 403},
      {"Host de outra porta", com(get, &PedidoHttp::host, "127.0.0.1:41235"), T::Recusar, 403},
      {"Host com a porta como prefixo", com(get, &PedidoHttp::host, "127.0.0.1:412345"), T::Recusar, 403},
      {"Host sem porta", com(get, &PedidoHttp::host, "127.0.0.1"), T::Recusar, 403},
      {"Host em IPv6", com(get, &PedidoHttp::host, "[::1]:41234"), T::Recusar, 403},
      {"sem cookie", sem(get, &PedidoHttp::cookie), T::Recusar, 403},
      {"cookie errado", com(get, &PedidoHttp::cookie, "horarios_planear_41234=" + std::string(64, 'c')), T::Recusar,
       403},
      {"cookie de outra porta", com(get, &PedidoHttp::cookie, "horarios_planear_1=" + kSessao), T::Recusar, 403},
      {"cookie que só começa bem", com(get, &PedidoHttp::cookie, "horarios_planear_41234=" + kSessao + "x"),
       T::Recusar, 403},
      {"a chave troca-se pelo cookie", com(sem(Pedido("GET", "/"), &PedidoHttp::cookie), &PedidoHttp::token, kToken),
       T::Entrar, 303},
      {"chave errada", com(Pedido("GET", "/"), &PedidoHttp::token, std::string(64, 'z')), T::Recusar, 403},
      {"chave noutro caminho", com(get, &PedidoHttp::token, kToken), T::Recusar, 403},
      {"chave num POST", com(ComJson(Pedido("POST", "/")), &PedidoHttp::token, kToken), T::Recusar, 403},
      {"leitura de outro sítio", com(get, &PedidoHttp::sitio, "cross-site"), T::Recusar, 403},
      {"POST do mesmo sítio", com(post, &PedidoHttp::sitio, "same-site"), T::Recusar, 403},
      {"POST de outra origem", com(post, &PedidoHttp::origem, "http://evil.example"), T::Recusar, 403},
      {"origem nula", com(post, &PedidoHttp::origem, "null"), T::Recusar, 403},
      {"origem de outra porta", com(put, &PedidoHttp::origem, "http://127.0.0.1:41235"), T::Recusar, 403},
      {"origem https", com(put, &PedidoHttp::origem, "https://127.0.0.1:41234"), T::Recusar, 403},
      {"origem com caminho", com(put, &PedidoHttp::origem, "http://127.0.0.1:41234/"), T::Recusar, 403},
      {"origem doutro nome do servidor", com(put, &PedidoHttp::origem, "http://localhost:41234"), T::Recusar, 403},
      {"formulário", com(post, &PedidoHttp::tipo, "application/x-www-form-urlencoded"), T::Recusar, 415},
      {"texto", com(put, &PedidoHttp::tipo, "text/plain;charset=UTF-8"), T::Recusar, 415},
      {"sem tipo", sem(post, &PedidoHttp::tipo), T::Recusar, 415},
      {"tipo parecido", com(post, &PedidoHttp::tipo, "application/json-patch+json"), T::Recusar, 415},
      {"outra origem antes do tipo", com(com(post, &PedidoHttp::tipo, "text/plain"), &PedidoHttp::origem,
                                         "http://evil.example"), T::Recusar, 403},
  };
  const Guardiao g(kPorta, kToken, kSessao);
  for (const Caso& c : casos) {
    const Decisao d = g.Avaliar(c.pedido);
    EXPECT_EQ(d.tipo, c.tipo) << c.nome;
    EXPECT_EQ(d.estado, c.estado) << c.nome;
    // The text of a refusal is free, but there has to be one.
    if (d.tipo == T::Recusar) {
      EXPECT_FALSE(d.mensagem.empty()) << c.nome;
    }
    if (d.tipo == T::Entrar) {
      EXPECT_EQ(d.destino, "/");
    }
  }
}

// Browsers send a host's cookies to all its ports, so the port in the name keeps two servers on
// one machine from overwriting each other's session.
TEST(Guardiao, OCookieSoPorHttpNoMesmoSitio) {
  const Guardiao g(kPorta, kToken, kSessao);
  EXPECT_EQ(g.NomeCookie(), "horarios_planear_41234");
  EXPECT_EQ(g.DefinirCookie(), "horarios_planear_41234=" + kSessao + "; HttpOnly; SameSite=Strict; Path=/");
}

// Blanks around name and value are dropped and the name has to match whole, so "ab" is not "b". A
// name without '=' counts as absent, while "b=" is present with an empty value.
TEST(ValorCookie, EntreOutros) {
  EXPECT_EQ(ValorCookie("a=1; b=2", "b"), "2");
  EXPECT_EQ(ValorCookie(" b = 2 ;a=1", "b"), "2");
  EXPECT_EQ(ValorCookie("ab=1", "b"), std::nullopt);
  EXPECT_EQ(ValorCookie("b", "b"), std::nullopt);
  EXPECT_EQ(ValorCookie("b=", "b"), "");
}

// 64 hexadecimal digits of 4 bits each make the 256 bits. The set drops duplicates, so 50 entries
// at the end mean that no two draws were equal.
TEST(Segredo, DuzentosECinquentaESeisBitsDiferentesDeCadaVez) {
  std::set<std::string> vistos;
  for (int i = 0; i < 50; ++i) {
    std::optional<std::string> s = Segredo();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->size(), 64u);
    EXPECT_EQ(s->find_first_not_of("0123456789abcdef"), std::string::npos);
    vistos.insert(*s);
  }
  EXPECT_EQ(vistos.size(), 50u);
}

// The unequal pairs differ in the last letter, in length with a common prefix, and by one side
// being empty.
TEST(IguaisEmTempoConstante, ComparaTudo) {
  EXPECT_TRUE(IguaisEmTempoConstante("abc", "abc"));
  EXPECT_FALSE(IguaisEmTempoConstante("abc", "abd"));
  EXPECT_FALSE(IguaisEmTempoConstante("abc", "ab"));
  EXPECT_FALSE(IguaisEmTempoConstante("", "a"));
}

// Looking for "unsafe" alone covers both 'unsafe-inline' and 'unsafe-eval'. The flag makes the
// test fail when the header is absent, since the loop would then check nothing.
TEST(Cabecalhos, APoliticaNaoPermiteNadaEmLinha) {
  bool politica = false;
  for (const auto& [nome, valor] : CabecalhosDeSeguranca()) {
    if (nome != "Content-Security-Policy") continue;
    politica = true;
    EXPECT_EQ(valor.find("unsafe"), std::string::npos);
    EXPECT_NE(valor.find("default-src 'self'"), std::string::npos);
    EXPECT_NE(valor.find("frame-ancestors 'none'"), std::string::npos);
  }
  EXPECT_TRUE(politica);
}

}  // namespace
}  // namespace horarios::ferramentas::planear
