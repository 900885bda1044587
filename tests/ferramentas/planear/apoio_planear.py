"""What the planner's tests share: running horarios-planear as a real
process, reading the address it prints, and talking HTTP to it with
http.client, so that every header sent is the test's own choice (no client
library adding a Host, an Origin or a Content-Type of its own)."""

import http.client
import json
import os
import re
import select
import signal
import subprocess
import sys
import time

ENDERECO = re.compile(r"^http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64})\n$")


def falhar(mensagem):
    print("FALHOU: " + mensagem, file=sys.stderr)
    sys.exit(1)


def verificar(condicao, mensagem):
    if not condicao:
        falhar(mensagem)


class Planeador:
    """horarios-planear CATALOGO --sem-navegador [opções], in `pasta`; the
    first line of its standard output read as it comes (it must come at
    once and hold only the address)."""

    def __init__(self, programa, catalogo, pasta, *opcoes, ambiente=None):
        self.pasta = pasta
        env = dict(os.environ)
        env.update(ambiente or {})
        self.processo = subprocess.Popen(
            [programa, catalogo, "--sem-navegador", *opcoes], cwd=pasta, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, env=env)
        self.cookie = None
        linha = self._primeira_linha(30)
        m = ENDERECO.match(linha)
        if not m:
            self.processo.kill()
            _, erro = self.processo.communicate()
            falhar("a primeira linha não é o endereço: %r (erro padrão: %r)" % (linha, erro))
        self.endereco = linha.strip()
        self.porta = int(m.group(1))
        self.token = m.group(2)

    def _primeira_linha(self, segundos):
        fim = time.monotonic() + segundos
        dados = b""
        fd = self.processo.stdout.fileno()
        while not dados.endswith(b"\n"):
            resta = fim - time.monotonic()
            if resta <= 0 or not select.select([fd], [], [], resta)[0]:
                break
            pedaco = os.read(fd, 4096)
            if not pedaco:
                break
            dados += pedaco
        return dados.decode("utf-8", "replace")

    def host(self):
        return "127.0.0.1:%d" % self.porta

    def pedido(self, metodo, caminho, corpo=None, cabecalhos=None, com_cookie=True, host=None):
        """(status, headers as a dict with lower-case names, body bytes).
        `corpo` bytes or str; headers exactly as given, Host by default
        this server's, the session cookie unless com_cookie is false."""
        ligacao = http.client.HTTPConnection("127.0.0.1", self.porta, timeout=60)
        try:
            ligacao.putrequest(metodo, caminho, skip_host=True, skip_accept_encoding=True)
            c = {"Host": host if host is not None else self.host()}
            if com_cookie and self.cookie:
                c["Cookie"] = self.cookie
            c.update(cabecalhos or {})
            if isinstance(corpo, str):
                corpo = corpo.encode("utf-8")
            if corpo is not None:
                c["Content-Length"] = str(len(corpo))
            for nome, valor in c.items():
                if valor is not None:
                    ligacao.putheader(nome, valor)
            ligacao.endheaders(corpo)
            r = ligacao.getresponse()
            return r.status, {k.lower(): v for k, v in r.getheaders()}, r.read()
        finally:
            ligacao.close()

    def entrar(self):
        """The first visit: the token for the cookie."""
        estado, cab, _ = self.pedido("GET", "/?token=" + self.token, com_cookie=False)
        verificar(estado == 303, "a visita com a chave deu %d, não 303" % estado)
        valor = cab.get("set-cookie", "")
        self.cookie = valor.split(";")[0]
        return cab

    def json(self, metodo, caminho, objeto=None):
        corpo = None if objeto is None else json.dumps(objeto)
        cab = {"Content-Type": "application/json"} if objeto is not None else {}
        estado, _, dados = self.pedido(metodo, caminho, corpo, cab)
        return estado, json.loads(dados) if dados else None

    def terminar(self, sinal=signal.SIGINT, segundos=30):
        """Sends `sinal`; the exit status and standard error."""
        if self.processo.poll() is None:
            self.processo.send_signal(sinal)
        try:
            _, erro = self.processo.communicate(timeout=segundos)
        except subprocess.TimeoutExpired:
            self.processo.kill()
            _, erro = self.processo.communicate()
            falhar("o planeador não terminou %d s depois do sinal" % segundos)
        return self.processo.returncode, erro.decode("utf-8", "replace")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.processo.poll() is None:
            self.processo.kill()
            self.processo.wait()


def ler(caminho):
    with open(caminho, "rb") as f:
        return f.read()


def escrever(caminho, dados):
    with open(caminho, "wb") as f:
        f.write(dados if isinstance(dados, bytes) else dados.encode("utf-8"))
