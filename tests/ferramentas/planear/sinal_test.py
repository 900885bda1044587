#!/usr/bin/python3
"""horarios-planear's end, and its state on disk.

    sinal_test.py PROGRAMA CATALOGO

- SIGINT while clients keep changing the rules and asking for timetables:
  the process ends with status 0, says where the rules went, and the file
  holds the last change the server made (one it acknowledged, or a later one
  whose answer the end cut off), whole.
- SIGTERM with nothing changed: the file is written all the same (a file
  removed meanwhile is back).
- An edit of the file by hand while the planner runs: a change based on the
  version before it gets 409 with the edited text, reading gives the edit,
  and the end keeps it.
"""

import os
import shutil
import signal
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apoio_planear import Planeador, escrever, ler, verificar  # noqa: E402

CLIENTES = 6


def cliente(p, n, enviados, aceites, parar, erros):
    passo = 0
    while not parar.is_set():
        try:
            estado, atual = p.json("GET", "/api/regras")
            if estado != 200:
                continue
            passo += 1
            texto = "# cliente %d, passo %d\nbloquear %d 8:00-9:00\n" % (n, passo, 2 + passo % 5)
            enviados.add(texto)
            estado, r = p.json("PUT", "/api/regras", {"regras": texto, "versao": atual["versao"]})
            if estado == 200:
                aceites.append((r["versao"], texto))
            elif estado != 409:
                erros.append("PUT deu %d: %r" % (estado, r))
            estado, r = p.json("POST", "/api/horarios", {"regras": texto, "primeiros": 5})
            if estado != 200:
                erros.append("POST deu %d: %r" % (estado, r))
        except OSError:
            # Once the signal came the server stops answering: that is no error.
            if not parar.is_set():
                time.sleep(0.01)


def sigint_durante_pedidos(programa, pasta):
    regras = os.path.join(pasta, "cat.regras")
    with Planeador(programa, "cat.txt", pasta) as p:
        p.entrar()
        enviados, aceites, erros = set(), [], []
        parar = threading.Event()
        fios = [threading.Thread(target=cliente, args=(p, n, enviados, aceites, parar, erros)) for n in range(CLIENTES)]
        for f in fios:
            f.start()
        comeco = time.monotonic()
        while (len(aceites) < 20 or time.monotonic() < comeco + 0.5) and time.monotonic() < comeco + 10:
            time.sleep(0.02)
        verificar(len(aceites) >= 20, "os clientes só fizeram %d alterações" % len(aceites))
        p.processo.send_signal(signal.SIGINT)
        estado, erro = p.terminar()
        parar.set()
        for f in fios:
            f.join()
        verificar(not erros, "pedidos com erro: %r" % erros[:5])
        verificar(estado == 0, "depois do SIGINT o estado foi %d: %s" % (estado, erro))
        verificar("regras guardadas em 'cat.regras'" in erro, "o erro padrão não diz onde: %r" % erro)
        no_disco = ler(regras).decode("utf-8")
        ultimo = max(aceites)[1]
        verificar(no_disco in enviados, "o ficheiro tem o que ninguém enviou: %r" % no_disco)
        aceitos = {t for _, t in aceites}
        verificar(no_disco == ultimo or no_disco not in aceitos,
                  "o ficheiro tem %r, uma alteração anterior à última aceite (%r)" % (no_disco, ultimo))
        sobras = [f for f in os.listdir(pasta) if f.startswith(".")]
        verificar(not sobras, "ficheiros temporários deixados: %r" % sobras)
    return len(aceites)


def sigterm_sem_alteracoes(programa, pasta):
    regras = os.path.join(pasta, "cat.regras")
    escrever(regras, "retirar Química\n")
    with Planeador(programa, "cat.txt", pasta) as p:
        os.remove(regras)
        estado, erro = p.terminar(signal.SIGTERM)
        verificar(estado == 0, "depois do SIGTERM o estado foi %d: %s" % (estado, erro))
    verificar(ler(regras) == "retirar Química\n".encode(), "o fim não escreveu as regras: %r" % ler(regras))


def edicao_a_mao(programa, pasta):
    regras = os.path.join(pasta, "cat.regras")
    escrever(regras, "com-vagas\n")
    with Planeador(programa, "cat.txt", pasta) as p:
        p.entrar()
        estado, antes = p.json("GET", "/api/regras")
        estado, r = p.json("PUT", "/api/regras", {"regras": "bloquear sex\n", "versao": antes["versao"]})
        verificar(estado == 200, "a primeira alteração deu %d" % estado)
        escrever(regras, "fixar Física Geral=T1\n")
        estado, r = p.json("PUT", "/api/regras", {"regras": "bloquear qua\n", "versao": r["versao"]})
        verificar(estado == 409, "uma alteração sobre a versão antiga deu %d, não 409" % estado)
        verificar(r["regras"] == "fixar Física Geral=T1\n", "o 409 não traz a edição: %r" % r)
        estado, agora = p.json("GET", "/api/regras")
        verificar(agora["regras"] == r["regras"] and agora["versao"] == r["versao"], "a leitura: %r" % agora)
        estado, erro = p.terminar()
        verificar(estado == 0, "estado %d: %s" % (estado, erro))
    verificar(ler(regras) == "fixar Física Geral=T1\n".encode(), "o fim perdeu a edição: %r" % ler(regras))


def main():
    programa, catalogo = sys.argv[1:]
    pasta = tempfile.mkdtemp(prefix="planear-sinal-")
    try:
        shutil.copy(catalogo, os.path.join(pasta, "cat.txt"))
        n = sigint_durante_pedidos(programa, pasta)
        sigterm_sem_alteracoes(programa, pasta)
        edicao_a_mao(programa, pasta)
        print("ok: SIGINT depois de %d alterações de %d clientes, SIGTERM, edição à mão" % (n, CLIENTES))
        return 0
    finally:
        shutil.rmtree(pasta, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
