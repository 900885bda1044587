#!/usr/bin/python3
"""horarios-planear's command line and start, with exact statuses.

    programa_test.py PROGRAMA EXEMPLOS

--help and --version; usage errors (no catalogue, two, an unknown option, a
bad port, the rules file that is the catalogue or standard output, the
catalogue from standard input without --regras), status 3; a port in use, status 3; a catalogue that
cannot be read, 3; one horarios stops on, 2, with no rules file left; a rules
file that cannot be written, 3; a rules file in Latin-1, read and told. In
every failure nothing is written on standard output: scripts read its first
line as the address.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apoio_planear import Planeador, escrever, ler, verificar  # noqa: E402


def correr(programa, pasta, *argumentos, entrada=None):
    r = subprocess.run([programa, *argumentos], cwd=pasta, input=entrada, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=60)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")


# Stands in for xdg-open: writes down what it was given and what the page it
# was given holds, and the page's mode.
XDG_OPEN = """#!/bin/sh
{ printf '%s\\n' "$#" "$@"; stat -c %a "$1"; cat "$1"; } > "$REGISTO.tmp"
mv "$REGISTO.tmp" "$REGISTO"
"""


def abrir_navegador(programa, pasta):
    """Without --sem-navegador: xdg-open gets a page of the user's own that
    leads to the address, never the address (and its token) itself."""
    falso = os.path.join(pasta, "bin")
    os.mkdir(falso)
    escrever(os.path.join(falso, "xdg-open"), XDG_OPEN)
    os.chmod(os.path.join(falso, "xdg-open"), 0o755)
    privada = os.path.join(pasta, "privada")
    os.mkdir(privada, 0o700)
    registo = os.path.join(pasta, "registo")
    ambiente = {**os.environ, "PATH": falso + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                "XDG_RUNTIME_DIR": privada, "REGISTO": registo}
    p = subprocess.Popen([programa, "cat.txt", "--regras", "nav.regras"], cwd=pasta, env=ambiente,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    endereco = p.stdout.readline().decode().strip()
    for _ in range(200):
        if os.path.exists(registo):
            break
        time.sleep(0.05)
    verificar(os.path.exists(registo), "o xdg-open não foi chamado")
    linhas = ler(registo).decode().split("\n")
    argumentos, pagina, modo = linhas[0], linhas[1], linhas[2]
    verificar(argumentos == "1" and pagina.startswith(privada + "/horarios-planear-") and pagina.endswith(".html"),
              "o xdg-open recebeu %r" % linhas[:2])
    verificar(p.stdout and "token" not in pagina, "a chave na linha de comandos do navegador")
    verificar(modo == "600", "a página que leva ao endereço tem o modo %s" % modo)
    verificar('content="0;url=%s"' % endereco in "\n".join(linhas[3:]), "a página não leva ao endereço")
    p.send_signal(2)
    _, erro = p.communicate(timeout=30)
    verificar(p.returncode == 0, "com o navegador, o fim: %d %r" % (p.returncode, erro))
    verificar(not os.path.exists(pagina), "a página com a chave ficou depois do fim")


def main():
    programa, exemplos = (os.path.abspath(a) for a in sys.argv[1:])
    pasta = tempfile.mkdtemp(prefix="planear-programa-")
    try:
        shutil.copy(os.path.join(exemplos, "primeiro-ano.txt"), os.path.join(pasta, "cat.txt"))
        escrever(os.path.join(pasta, "parado.txt"), "2\nA\n1\nT1\n10\n1\n2 800 x\n")
        estado, saida, erro = correr(programa, pasta, "--help")
        verificar(estado == 0 and saida.startswith("Uso: horarios-planear ") and "--sem-navegador" in saida,
                  "--help: %d %r" % (estado, saida[:80]))
        estado, saida, _ = correr(programa, pasta, "--version")
        verificar((estado, saida) == (0, "horarios-planear (horarios) 1.0.0\n"), "--version: %r" % saida)
        usos = [
            ((), "falta o catálogo"),
            (("cat.txt", "outro.txt"), "argumento a mais: 'outro.txt'"),
            (("--voar", "cat.txt"), "opção desconhecida '--voar'"),
            (("--porta", "0", "cat.txt"), "--porta pede um número de 1 a 65535, não '0'"),
            (("--porta", "65536", "cat.txt"), "--porta pede um número de 1 a 65535"),
            (("--porta", "cat.txt"), "--porta pede um número de 1 a 65535, não 'cat.txt'"),
            (("--regras", "cat.txt", "cat.txt"), "é o próprio catálogo"),
            (("--regras", "./cat.txt", "cat.txt"), "é o próprio catálogo"),
            (("-",), "com o catálogo na entrada padrão, diga com --regras"),
            (("--regras", "", "cat.txt"), "--regras está vazio"),
            (("--regras", "-", "cat.txt"), "as regras não se guardam na saída padrão"),
        ]
        for argumentos, texto in usos:
            estado, saida, erro = correr(programa, pasta, "--sem-navegador", *argumentos)
            verificar(estado == 3 and saida == "" and texto in erro and "--help" in erro,
                      "%r: %d %r %r" % (argumentos, estado, saida, erro))
        estado, saida, erro = correr(programa, pasta, "--sem-navegador", "nada.txt")
        verificar(estado == 3 and saida == "" and "não foi possível ler 'nada.txt'" in erro, "sem ficheiro: %r" % erro)
        estado, saida, erro = correr(programa, pasta, "--sem-navegador", "parado.txt")
        verificar(estado == 2 and saida == "" and "parado.txt:7:" in erro and "estado 106" in erro,
                  "catálogo em que o horarios para: %d %r" % (estado, erro))
        verificar(not os.path.exists(os.path.join(pasta, "parado.regras")), "ficou um ficheiro de regras")
        estado, saida, erro = correr(programa, pasta, "--sem-navegador", "--regras", "sem/pasta.regras", "cat.txt")
        verificar(estado == 3 and saida == "" and "não foi possível escrever 'sem/pasta.regras'" in erro,
                  "regras sem pasta: %d %r" % (estado, erro))

        with Planeador(programa, "cat.txt", pasta) as p:
            estado, saida, erro = correr(programa, pasta, "--sem-navegador", "--regras", "b.regras", "--porta",
                                         str(p.porta), "cat.txt")
            verificar(estado == 3 and saida == "" and "a porta %d de 127.0.0.1 já está em uso" % p.porta in erro,
                      "porta em uso: %d %r" % (estado, erro))
            p.terminar()

        escrever(os.path.join(pasta, "latin.regras"), "fixar F\xedsica Geral=T1\n".encode("latin-1"))
        with Planeador(programa, "cat.txt", pasta, "--regras", "latin.regras") as p:
            p.entrar()
            estado, r = p.json("GET", "/api/regras")
            verificar(r["regras"] == "fixar Física Geral=T1\n", "regras em Latin-1: %r" % r)
            _, erro = p.terminar()
            verificar("não estava em UTF-8" in erro, "o aviso do Latin-1: %r" % erro)
        verificar(ler(os.path.join(pasta, "latin.regras")) == "fixar Física Geral=T1\n".encode(), "UTF-8 no fim")

        abrir_navegador(programa, pasta)

        # Standard input as the catalogue, with --regras.
        with open(os.path.join(pasta, "cat.txt"), "rb") as f:
            entrada = f.read()
        p = subprocess.Popen([programa, "-", "--regras", "stdin.regras", "--sem-navegador"], cwd=pasta,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        p.stdin.write(entrada)
        p.stdin.close()
        linha = p.stdout.readline()
        verificar(linha.startswith(b"http://127.0.0.1:"), "com a entrada padrão: %r" % linha)
        p.send_signal(2)
        verificar(p.wait(timeout=30) == 0, "com a entrada padrão, o fim: %d" % p.returncode)
        print("ok: a linha de comando e o começo")
        return 0
    finally:
        shutil.rmtree(pasta, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
