#!/usr/bin/env python3
"""horarios-explicar --json on every catalogue of the end-to-end cases, in a
UTF-8 and in a plain C locale: the output parses, both locales give the same
object (the C one in ASCII only), every key is there with its type, and the
count of report blocks is the number of timetables horarios itself writes.

    json_test.py HORARIOS HORARIOS_EXPLICAR CASES_DIR
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile


def correr(programa, args, lc_all, entrada=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env["LC_ALL"] = lc_all
    return subprocess.run([programa, *args], env=env, capture_output=True, timeout=120, input=entrada)


def blocos_do_relatorio(horarios, catalogo):
    with tempfile.TemporaryDirectory() as d:
        saida = pathlib.Path(d) / "rel.txt"
        r = subprocess.run([horarios, str(catalogo), str(saida)], capture_output=True, timeout=120)
        if r.returncode != 0 or not saida.exists():
            return None
        return sum(1 for linha in saida.read_bytes().split(b"\r\n") if linha.startswith(b"Hor\xe1rio "))


def contagem(obj, chave, minimo):
    v = obj[chave]
    if v is None:
        assert isinstance(obj[minimo], int) and obj[minimo] >= 0, (chave, obj)
        return obj[minimo]
    assert isinstance(v, int) and v >= 0, (chave, v)
    assert minimo not in obj, (chave, obj)
    return v


def verificar(horarios, explicar, catalogo):
    utf8 = correr(explicar, ["--json", str(catalogo)], "C.UTF-8")
    c = correr(explicar, ["--json", str(catalogo)], "C")
    assert utf8.returncode == c.returncode, catalogo
    if utf8.returncode in (2, 3):
        assert utf8.stdout == b"" and utf8.stderr != b"", catalogo
        return utf8.returncode
    assert utf8.returncode in (0, 1), (catalogo, utf8.returncode)
    obj = json.loads(utf8.stdout.decode("utf-8"))
    assert all(b < 0x80 for b in c.stdout), catalogo
    assert json.loads(c.stdout.decode("ascii")) == obj, catalogo
    for chave in ("sem_vagas", "conjuntos_impossiveis", "combinacoes_sem_colisao", "horarios_no_relatorio"):
        assert chave in obj, (catalogo, chave)
    assert all(isinstance(n, str) for n in obj["sem_vagas"]), catalogo
    assert all(isinstance(s, list) and s and all(isinstance(n, str) for n in s) for s in obj["conjuntos_impossiveis"])
    assert len(obj["colisoes_dos_conjuntos"]) == len(obj["conjuntos_impossiveis"]), catalogo
    total = contagem(obj, "combinacoes_sem_colisao", "pelo_menos")
    positivas = contagem(obj, "combinacoes_indice_positivo", "indice_positivo_pelo_menos")
    n = obj["horarios_no_relatorio"]
    assert isinstance(n, int) and 0 <= n <= 1000, catalogo
    assert (utf8.returncode == 0) == (n > 0), catalogo
    if obj["combinacoes_sem_colisao"] is not None:
        assert positivas <= total, catalogo
    if obj["combinacoes_indice_positivo"] is not None:
        assert n == min(positivas, 1000), catalogo
    if n > 0:
        assert obj["conjuntos_impossiveis"] == [] and obj["horario"]["posicao"] == 1, catalogo
        assert obj["retirar_uma"] is None, catalogo
    else:
        assert obj["horario"] is None and isinstance(obj["retirar_uma"], list), catalogo
    blocos = blocos_do_relatorio(horarios, catalogo)
    assert blocos == n, (catalogo, blocos, n)
    return utf8.returncode


def main():
    horarios, explicar, casos = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    catalogos = sorted(casos.glob("*/cat.txt"))
    assert catalogos, casos
    estados = {}
    for catalogo in catalogos:
        estado = verificar(horarios, explicar, catalogo)
        estados[estado] = estados.get(estado, 0) + 1
    # Every kind of outcome is among them.
    assert all(estados.get(e, 0) > 0 for e in (0, 1, 2)), estados
    print(f"{len(catalogos)} catálogos: {estados}")


if __name__ == "__main__":
    main()
