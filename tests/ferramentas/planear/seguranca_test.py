#!/usr/bin/python3
"""horarios-planear's server against requests it must refuse.

    seguranca_test.py PROGRAMA CATALOGO

Each request of the table (no token, a wrong token or cookie, a foreign Host,
another origin, another site, a form or other non-JSON body, a body over
1 MiB, sent whole, in chunks or compressed, bad JSON) gets its status, with the security headers, and leaves the
rules file and its folder exactly as they were (bytes, modification time,
no file added) and the rules' version where it was. Also: the token is 256
random bits, the cookie HttpOnly, SameSite=Strict, Path=/, the server
listens on 127.0.0.1 only, and the page and the API carry a strict policy.
"""

import gzip
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apoio_planear import Planeador, ler, verificar  # noqa: E402

MIB = 1 << 20
JSON = {"Content-Type": "application/json"}
REGRAS_INICIAIS = "# as regras de antes\ncom-vagas\n"


def casos(p):
    """(what, method, path, body, headers, with the cookie, Host, status)."""
    outra = p.porta + 1 if p.porta < 65535 else p.porta - 1
    errado = ("0" if p.token[0] != "0" else "1") + p.token[1:]
    bom_put = '{"regras": "bloquear 2\\n", "versao": 1}'
    bom_post = '{"regras": "", "primeiros": 1}'
    estranho = "horarios_planear_%d=%s" % (p.porta, "f" * 64)
    sessao = p.cookie.split("=", 1)[1]
    return [
        ("a página sem chave nem cookie", "GET", "/", None, {}, False, None, 403),
        ("o script sem cookie", "GET", "/planear.js", None, {}, False, None, 403),
        ("o catálogo sem cookie", "GET", "/api/catalogo", None, {}, False, None, 403),
        ("as regras sem cookie", "GET", "/api/regras", None, {}, False, None, 403),
        ("mudar as regras sem cookie", "PUT", "/api/regras", bom_put, JSON, False, None, 403),
        ("horários sem cookie", "POST", "/api/horarios", bom_post, JSON, False, None, 403),
        ("uma chave errada", "GET", "/?token=" + errado, None, {}, False, None, 403),
        ("uma chave curta", "GET", "/?token=" + p.token[:32], None, {}, False, None, 403),
        ("uma chave vazia", "GET", "/?token=", None, {}, False, None, 403),
        ("a chave fora da página", "GET", "/api/regras?token=" + p.token, None, {}, False, None, 403),
        ("a chave num POST", "POST", "/?token=" + p.token, bom_post, JSON, False, None, 403),
        ("um cookie com outro valor", "GET", "/api/regras", None, {"Cookie": estranho}, False, None, 403),
        ("o valor com o nome de outra porta", "GET", "/api/regras", None,
         {"Cookie": "horarios_planear_%d=%s" % (outra, sessao)}, False, None, 403),
        ("Host de outro nome", "GET", "/api/regras", None, {}, True, "evil.example:%d" % p.porta, 403),
        ("Host de outra porta", "GET", "/api/regras", None, {}, True, "127.0.0.1:%d" % outra, 403),
        ("Host sem porta", "GET", "/api/regras", None, {}, True, "127.0.0.1", 403),
        ("Host que só começa bem", "GET", "/api/regras", None, {}, True, "localhost.evil.example:%d" % p.porta, 403),
        ("sem Host", "GET", "/api/regras", None, {"Host": None}, True, "", 403),
        ("a chave com outro Host", "GET", "/?token=" + p.token, None, {}, False, "evil.example:%d" % p.porta, 403),
        ("PUT de outra origem", "PUT", "/api/regras", bom_put, {**JSON, "Origin": "http://evil.example"}, True, None, 403),
        ("POST de outra origem", "POST", "/api/horarios", bom_post, {**JSON, "Origin": "http://evil.example"}, True,
         None, 403),
        ("POST de outra porta", "POST", "/api/horarios", bom_post,
         {**JSON, "Origin": "http://127.0.0.1:%d" % outra}, True, None, 403),
        ("POST de origem nula", "POST", "/api/horarios", bom_post, {**JSON, "Origin": "null"}, True, None, 403),
        ("POST por https", "POST", "/api/horarios", bom_post, {**JSON, "Origin": "https://%s" % p.host()}, True,
         None, 403),
        ("leitura de outro sítio", "GET", "/api/regras", None, {"Sec-Fetch-Site": "cross-site"}, True, None, 403),
        ("PUT do mesmo sítio, outra origem", "PUT", "/api/regras", bom_put, {**JSON, "Sec-Fetch-Site": "same-site"},
         True, None, 403),
        ("formulário", "POST", "/api/horarios", "regras=&primeiros=1",
         {"Content-Type": "application/x-www-form-urlencoded"}, True, None, 415),
        ("formulário nas regras", "PUT", "/api/regras", "regras=x&versao=1",
         {"Content-Type": "application/x-www-form-urlencoded"}, True, None, 415),
        ("multipart", "POST", "/api/horarios", "--x\r\n\r\n--x--\r\n", {"Content-Type": "multipart/form-data; boundary=x"},
         True, None, 415),
        ("texto simples", "PUT", "/api/regras", bom_put, {"Content-Type": "text/plain"}, True, None, 415),
        ("sem tipo", "POST", "/api/horarios", bom_post, {}, True, None, 415),
        ("JSON por outro nome", "POST", "/api/horarios", bom_post, {"Content-Type": "application/jsonx"}, True, None, 415),
        ("corpo de 1 MiB e um byte", "POST", "/api/horarios", " " * (MIB + 1), JSON, True, None, 413),
        ("regras de mais de 1 MiB", "PUT", "/api/regras", '{"regras": "%s", "versao": 1}' % ("#" * MIB), JSON, True,
         None, 413),
        ("corpo de 1 MiB exato, que não é JSON", "POST", "/api/horarios", " " * MIB, JSON, True, None, 400),
        ("JSON cortado", "PUT", "/api/regras", '{"regras": "x", ', JSON, True, None, 400),
        ("JSON que não é um objeto", "PUT", "/api/regras", '["bloquear 2"]', JSON, True, None, 400),
        ("sem versão", "PUT", "/api/regras", '{"regras": "bloquear 2"}', JSON, True, None, 400),
        ("UTF-8 inválido", "PUT", "/api/regras", b'{"regras": "\xff", "versao": 1}', JSON, True, None, 400),
        ("primeiros fora dos limites", "POST", "/api/horarios", '{"primeiros": 0}', JSON, True, None, 400),
        ("versão antiga", "PUT", "/api/regras", '{"regras": "bloquear 2\\n", "versao": 0}', JSON, True, None, 409),
    ]


def verificar_cabecalhos(cab, o_que):
    politica = cab.get("content-security-policy", "")
    for parte in ("default-src 'self'", "script-src 'self'", "frame-ancestors 'none'", "object-src 'none'"):
        verificar(parte in politica, "%s: a política não tem %s: %r" % (o_que, parte, politica))
    verificar("unsafe" not in politica, "%s: a política permite algo inseguro: %r" % (o_que, politica))
    verificar(cab.get("x-content-type-options") == "nosniff", o_que + ": sem X-Content-Type-Options: nosniff")
    verificar(cab.get("referrer-policy") == "no-referrer", o_que + ": sem Referrer-Policy: no-referrer")
    verificar(cab.get("cache-control") == "no-store", o_que + ": sem Cache-Control: no-store")


def fotografia(pasta, regras):
    return sorted(os.listdir(pasta)), ler(regras), os.stat(regras).st_mtime_ns


def pedido_em_pedacos(p, tamanho):
    """A body sent in chunks (no Content-Length) larger than the limit."""
    import http.client
    ligacao = http.client.HTTPConnection("127.0.0.1", p.porta, timeout=60)
    try:
        ligacao.putrequest("POST", "/api/horarios", skip_host=True, skip_accept_encoding=True)
        for nome, valor in (("Host", p.host()), ("Cookie", p.cookie), ("Content-Type", "application/json"),
                            ("Transfer-Encoding", "chunked")):
            ligacao.putheader(nome, valor)
        ligacao.endheaders()
        pedaco = b" " * 65536
        try:
            for _ in range(tamanho // len(pedaco)):
                ligacao.send(b"%x\r\n%s\r\n" % (len(pedaco), pedaco))
            ligacao.send(b"0\r\n\r\n")
        except OSError:
            pass  # the server may close once it has seen enough
        return ligacao.getresponse().status
    finally:
        ligacao.close()


def so_em_loopback(porta):
    """Every socket listening on `porta` is bound to 127.0.0.1."""
    locais = []
    for tabela in ("/proc/net/tcp", "/proc/net/tcp6"):
        if not os.path.exists(tabela):
            continue
        with open(tabela) as f:
            for linha in f.readlines()[1:]:
                campos = linha.split()
                endereco, porta_hex = campos[1].rsplit(":", 1)
                if int(porta_hex, 16) == porta and campos[3] == "0A":  # LISTEN
                    locais.append(endereco)
    return locais


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    programa, catalogo = sys.argv[1:]
    pasta = tempfile.mkdtemp(prefix="planear-seguranca-")
    try:
        shutil.copy(catalogo, os.path.join(pasta, "cat.txt"))
        regras = os.path.join(pasta, "cat.regras")
        with open(regras, "w") as f:
            f.write(REGRAS_INICIAIS)
        with Planeador(programa, "cat.txt", pasta) as p, Planeador(programa, "cat.txt", pasta, "--regras",
                                                                   "outras.regras") as outro:
            verificar(p.token != outro.token, "dois planeadores com a mesma chave")
            locais = so_em_loopback(p.porta)
            verificar(locais == ["0100007F"], "a escutar em %r, não só em 127.0.0.1" % locais)

            cab = p.entrar()
            verificar(cab.get("location") == "/", "a troca da chave não leva a /: %r" % cab.get("location"))
            cookie = cab.get("set-cookie", "")
            atributos = [a.strip().lower() for a in cookie.split(";")[1:]]
            for a in ("httponly", "samesite=strict", "path=/"):
                verificar(a in atributos, "o cookie não tem %s: %r" % (a, cookie))
            verificar(cookie.startswith("horarios_planear_%d=" % p.porta), "nome do cookie: %r" % cookie)
            verificar_cabecalhos(cab, "a troca da chave")
            for caminho in ("/", "/planear.js", "/planear.css", "/api/catalogo", "/api/regras"):
                estado, cab, _ = p.pedido("GET", caminho)
                verificar(estado == 200, "%s com o cookie deu %d" % (caminho, estado))
                verificar_cabecalhos(cab, caminho)
            estado, versao = p.json("GET", "/api/regras")
            verificar(versao["regras"] == REGRAS_INICIAIS, "as regras lidas ao começar: %r" % versao)

            antes = fotografia(pasta, regras)
            for o_que, metodo, caminho, corpo, cabecalhos, com_cookie, host, esperado in casos(p):
                estado, cab, dados = p.pedido(metodo, caminho, corpo, cabecalhos, com_cookie, host)
                verificar(estado == esperado, "%s: %d, não %d (%r)" % (o_que, estado, esperado, dados[:200]))
                verificar_cabecalhos(cab, o_que)
                verificar("set-cookie" not in cab, o_que + ": deu um cookie")
                verificar(b"erro" in dados, o_que + ": a resposta não diz o erro: %r" % dados[:200])
            verificar(pedido_em_pedacos(p, 2 * MIB) == 413, "um corpo aos pedaços de 2 MiB não deu 413")
            # Debian's cpp-httplib inflates gzip bodies: the bound is on what
            # they inflate to (or, built without zlib, they are refused).
            estado, _, _ = p.pedido("POST", "/api/horarios", gzip.compress(b" " * (8 * MIB)),
                                    {**JSON, "Content-Encoding": "gzip"})
            verificar(estado in (413, 415), "um corpo comprimido de 8 MiB deu %d" % estado)
            depois = fotografia(pasta, regras)
            verificar(antes == depois, "os pedidos recusados mudaram a pasta ou as regras: %r → %r" % (antes, depois))
            estado, agora = p.json("GET", "/api/regras")
            verificar(agora == versao, "a versão das regras mudou: %r → %r" % (versao, agora))

            # The same server still works for its page.
            estado, r = p.json("POST", "/api/horarios", {"regras": "", "primeiros": 1})
            verificar(estado == 200 and len(r["horarios"]) == 1, "depois dos ataques: %d %r" % (estado, r))
            outro.terminar()
            estado, erro = p.terminar()
            verificar(estado == 0, "o planeador terminou com %d: %s" % (estado, erro))
        verificar(ler(regras) == REGRAS_INICIAIS.encode(), "as regras no fim: %r" % ler(regras))
        print("ok: %d pedidos recusados como deviam" % (len(casos_vazios()) + 1))
        return 0
    finally:
        shutil.rmtree(pasta, ignore_errors=True)


def casos_vazios():
    class P:
        porta, token, cookie = 1, "a" * 64, "x=" + "b" * 64

        def host(self):
            return "127.0.0.1:1"
    return casos(P())


if __name__ == "__main__":
    sys.exit(main())
