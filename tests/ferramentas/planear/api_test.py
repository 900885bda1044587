#!/usr/bin/python3
"""POST /api/horarios against the command-line programs, on a table of
catalogues and rules files.

    api_test.py PASTA_DOS_PROGRAMAS EXEMPLOS

For each catalogue and rules text, the answer must be the object that
horarios-preferir --json --primeiros N --regras FICHEIRO prints (which must
be in PASTA_DOS_PROGRAMAS), plus, when there is no timetable, "explicacao".
It is also compared with what the other programs give for the same file,
which is what horarios-preferir gives without preferences:
horarios-filtrar --regras FICHEIRO --forcar writes the catalogue the hard
rules leave; "horarios"'s report on it gives the timetables, in order, with
their index and vacancies; horarios-explicar --json on it gives the count
of those ranked (the combinations of positive index) and, when there is
none, the explanation. Under distinguir-turmas the turmas keep their
places, so the same rules without it name the turmas of the catalogue
given. A bad rule gets horarios-filtrar's messages (422). With preferences,
the timetables that report holds (all of them: the catalogues here give
fewer than 1000) are ranked here by the criteria as they are defined,
computed from the lessons, ties going to the next criterion and then to
horarios's order; a bad preference is 422 naming its line. Also GET
/api/catalogo against a plain reading of the catalogue file, and POST
/api/calendario against horarios-calendario --regras FICHEIRO's bytes.
"""

import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apoio_planear import Planeador, escrever, ler, verificar  # noqa: E402

REGRAS_PRIMEIRO_ANO = [
    "",
    "com-vagas\n",
    "bloquear sex\n",
    "bloquear seg 8:00-10:00\nbloquear qui 16:00-18:00\n",
    "fixar Física Geral=T1\n",
    "fixar física geral = tp1\n",
    "excluir Química=T1\nexcluir Programação=P1\n",
    "retirar Química\nretirar Programação\n",
    "# só de manhã\r\nbloquear 2-6 14:00-24:00\r\n",
    "\ufeffcom-vagas\n\n   # fim\n",
    "bloquear seg-sex\n",
    "fixar Física Geral=T1\nfixar Química=T2\n",
    "retirar Física Geral\nretirar Química\nretirar Cálculo Diferencial e Integral I\nretirar Álgebra Linear\n"
    "retirar Programação\nretirar Introdução à Engenharia\n",
    "bloquear xyz\n",
    "fixar Nada=T1\n",
    "voar alto\n",
    "com-vagas agora\n",
    "distinguir-turmas\n",
    "excluir Química=T1\n--distinguir-turmas\nbloquear sex 14:00-24:00\n",
    "distinguir-turmas\nbloquear seg-sex\n",
]

# Rules with preferences: the text, then each criterion as computed below and
# its key in the answer (or the status of a bad one).
SEG_SEX = {2, 3, 4, 5, 6}
PREFERENCIAS_PRIMEIRO_ANO = [
    ("preferir buracos\n", [("buracos",)], ["buracos"]),
    ("preferir dias-livres 6\npreferir entrada 9:00\n", [("dias-livres", {6}), ("entrada", 540)],
     ["dias-livres 6", "entrada 9:00"]),
    ("bloquear sex 14:00-24:00\npreferir almoco 12:00-14:00 60\npreferir saida 13:00\n",
     [("almoco", 720, 840, 60), ("saida", 780)], ["almoco 12:00-14:00 60", "saida 13:00"]),
    ("preferir evitar sex 8:00-10:00\npreferir seguidas 2:00\n", [("evitar", {6}, 480, 600), ("seguidas", 120)],
     ["evitar 6 8:00-10:00", "seguidas 2:00"]),
    ("preferir turma Química=T2\npreferir buracos\n", [("turma", "Química", "T2"), ("buracos",)],
     ["turma Química=T2", "buracos"]),
    ("com-vagas\nPREFERIR Saída 12:00\npreferir saida 12:00\n", [("saida", 720)], ["saida 12:00"]),
    ("excluir Química=T2\npreferir turma química=t2\n", [("turma", "Química", "T2")], ["turma Química=T2"]),
    ("preferir dias-livres\npreferir evitar seg-sex\n", [("dias-livres", SEG_SEX), ("evitar", SEG_SEX, 0, 1440)],
     ["dias-livres", "evitar 2-6"]),
    ("distinguir-turmas\npreferir turma Química=T2\npreferir entrada 9h\n",
     [("turma", "Química", "T2"), ("entrada", 540)], ["turma Química=T2", "entrada 9:00"]),
    ("preferir dias-livres\nbloquear 2-6 8:00-24:00\n", [("dias-livres", SEG_SEX)], ["dias-livres"]),
    ("preferir voar\n", 422, "cat.regras:1: preferir 'voar': "),
    ("bloquear sex\n\npreferir turma Nada=T1\n", 422, "cat.regras:3: preferir 'turma Nada=T1': "),
]
PREFERENCIAS_GERADO = [
    ("preferir seguidas 1:00\npreferir dias-livres\n", [("seguidas", 60), ("dias-livres", SEG_SEX)],
     ["seguidas 1:00", "dias-livres"]),
    ("com-vagas\npreferir almoco 12:00-14:00 30\npreferir entrada 10:00\npreferir buracos\n",
     [("almoco", 720, 840, 30), ("entrada", 600), ("buracos",)], ["almoco 12:00-14:00 30", "entrada 10:00", "buracos"]),
    ("distinguir-turmas\npreferir buracos\npreferir turma Física=T2\n", [("buracos",), ("turma", "Física", "T2")],
     ["buracos", "turma Física=T2"]),
]


def gerar(semente, disciplinas=8, turmas=(4, 7)):
    """A catalogue like a year's: 8 disciplines of 4 to 7 turmas, two lessons
    of an hour each on weekdays, some turmas full; from `semente`, always the
    same. Thousands of timetables: more than horarios's report keeps."""
    r = random.Random(semente)
    nomes = ["Álgebra Linear", "Análise Matemática", "Física", "Química", "Programação", "Economia",
             "Desenho", "Inglês"][:disciplinas]
    linhas = ["%d" % len(nomes)]
    for nome in nomes:
        n = r.randint(*turmas)
        linhas += [nome, "%d" % n]
        for t in range(1, n + 1):
            linhas += ["T%d" % t, "%d" % r.choice([0, 12, 20, 35, 60]), "2"]
            for _ in range(2):
                linhas.append("%d %d 100" % (r.randint(2, 6), r.randint(8, 19) * 100))
    return ("\n".join(linhas) + "\n").encode("latin-1")


def correr(argumentos, **kw):
    return subprocess.run(argumentos, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def ler_catalogo(dados):
    """[(discipline, [(turma, vacancies, [(day, start, end)])])] from a plain
    catalogue, one value a line as these catalogues write it."""
    linhas = [l.rstrip(b"\r").decode("latin-1") for l in dados.split(b"\n")]
    i = 0

    def proxima():
        nonlocal i
        i += 1
        return linhas[i - 1]
    r = []
    for _ in range(int(proxima().split()[0])):
        nome = proxima().strip()
        turmas = []
        for _ in range(max(0, int(proxima().split()[0]))):
            turma = proxima().strip()
            vagas = int(proxima().split()[0])
            aulas = []
            for _ in range(max(0, int(proxima().split()[0]))):
                dia, inicio, duracao = (int(x) for x in proxima().split()[:3])
                a = (inicio // 100) * 60 + inicio % 100
                aulas.append((dia, a, a + (duracao // 100) * 60 + duracao % 100))
            turmas.append((turma, vagas, aulas))
        r.append((nome, turmas))
    return r


def ler_relatorio(dados):
    """horarios's report: [(index, [(discipline, turma, vacancies)])]."""
    texto = dados.decode("latin-1")
    r = []
    for bloco in re.split(r"\r\n(?=Horário \d+\t)", "\r\n" + texto)[1:]:
        linhas = bloco.split("\r\n")
        m = re.match(r"Horário (\d+)\t\(Índice: (-?\d+)\)$", linhas[0])
        verificar(m and linhas[1] == "Turmas:", "relatório inesperado: %r" % linhas[:2])
        turmas = []
        for l in linhas[2:]:
            if not l.startswith("\t") or l.startswith("\tManhãs"):
                break
            partes = l.split("\t")
            v = re.match(r"\((-?\d+) vagas\)$", partes[3])
            turmas.append((partes[1][:-1].lstrip(" "), partes[2].lstrip(" "), int(v.group(1))))
        r.append((int(m.group(2)), turmas))
    return r


def por_dia(aulas):
    """The lessons the grid draws (days 1-7, within the day, of positive
    length), by day: {day: [(start, end)]}."""
    r = {}
    for dia, inicio, fim in aulas:
        if 1 <= dia <= 7 and 0 <= inicio < fim <= 1440:
            r.setdefault(dia, []).append((inicio, fim))
    return r


def uniao(intervalos, lo=0, hi=1440):
    """The intervals within [lo, hi), merged where they overlap or touch."""
    r = []
    for a, b in sorted((max(a, lo), min(b, hi)) for a, b in intervalos):
        if b <= a:
            continue
        if r and a <= r[-1][1]:
            r[-1] = (r[-1][0], max(r[-1][1], b))
        else:
            r.append((a, b))
    return r


def valor(criterio, dias, turmas):
    """A criterion's value for a timetable (its lessons by day, its turmas)."""
    tipo = criterio[0]
    if tipo == "dias-livres":
        return sum(1 for d in criterio[1] if d not in dias)
    if tipo == "entrada":
        return sum(max(0, criterio[1] - min(a for a, _ in l)) for l in dias.values())
    if tipo == "saida":
        return sum(max(0, max(b for _, b in l) - criterio[1]) for l in dias.values())
    if tipo == "buracos":
        return sum(max(b for _, b in l) - min(a for a, _ in l) - sum(b - a for a, b in uniao(l)) for l in dias.values())
    if tipo == "almoco":
        _, lo, hi, minimo = criterio
        sem = 0
        for l in dias.values():
            livre, antes = 0, lo
            for a, b in uniao(l, lo, hi) + [(hi, hi)]:
                livre = max(livre, a - antes)
                antes = b
            sem += livre < minimo
        return sem
    if tipo == "evitar":
        _, quais, lo, hi = criterio
        return sum(sum(b - a for a, b in uniao(l, lo, hi)) for d, l in dias.items() if d in quais)
    if tipo == "seguidas":
        return sum(max(0, b - a - criterio[1]) for l in dias.values() for a, b in uniao(l))
    if tipo == "turma":
        return int((criterio[1], criterio[2]) in turmas)
    raise ValueError(tipo)


MAIS_E_MELHOR = {"dias-livres", "turma"}


def sem_linhas(regras, palavra):
    """The rules with every line of `palavra` blank."""
    return "".join("\n" if re.match(r"\s*(--)?%s\b" % palavra, l, re.I) else l
                   for l in regras.lstrip("\ufeff").splitlines(keepends=True))


def sem_preferencias(regras):
    """The rules with every "preferir" line blank, as horarios-filtrar reads them."""
    return sem_linhas(regras, "preferir")


class Referencia:
    def __init__(self, programas, pasta):
        self.programas = programas
        self.pasta = pasta
        self.preferir = os.path.join(programas, "horarios-preferir")
        verificar(os.access(self.preferir, os.X_OK), "falta o %s" % self.preferir)

    def programa(self, nome):
        return os.path.join(self.programas, nome)

    def de_preferir(self, catalogo, regras, primeiros):
        """horarios-preferir's own answer: (200 or 422, the object)."""
        r = correr([self.preferir, "--json", "--primeiros", str(primeiros), "--regras", regras, catalogo],
                   cwd=self.pasta)
        if r.returncode in (0, 1):
            return 200, json.loads(r.stdout)
        return 422, None

    def filtrar(self, catalogo, regras, saida):
        """horarios-filtrar --regras REGRAS --forcar into `saida`: None, or its
        error lines without its name."""
        r = correr([self.programa("horarios-filtrar"), "--regras", regras, "--forcar", catalogo, "-o", saida],
                   cwd=self.pasta)
        if r.returncode == 0:
            return None
        linhas = r.stderr.decode("utf-8").splitlines()
        return "\n".join(l[len("horarios-filtrar: "):] if l.startswith("horarios-filtrar: ") else l for l in linhas)

    def nomes_dados(self, catalogo, regras, filtrado):
        """{(discipline, turma as filtered): turma as in the catalogue given}:
        the same rules without distinguir-turmas keep the same turmas in the
        same places."""
        with open(os.path.join(self.pasta, regras), encoding="utf-8") as f:
            texto = f.read()
        sem = sem_linhas(texto, "distinguir-turmas")
        if sem == texto:
            return None
        escrever(os.path.join(self.pasta, "sem-distinguir.txt"), sem)
        intactos = os.path.join(self.pasta, "intactos.txt")
        verificar(self.filtrar(catalogo, "sem-distinguir.txt", intactos) is None, "sem distinguir-turmas: erro")
        with open(filtrado, "rb") as a, open(intactos, "rb") as b:
            pares = zip(ler_catalogo(a.read()), ler_catalogo(b.read()))
        return {(d, t): u for (d, ts), (_, us) in pares for (t, _, _), (u, _, _) in zip(ts, us)}

    def esperado(self, catalogo, regras, primeiros, original, criterios=(), chaves=()):
        """(status, object or error text) from the other programs, ranked here
        by `criterios` (keys `chaves`) when there are any."""
        filtrado = os.path.join(self.pasta, "filtrado.txt")
        erro = self.filtrar(catalogo, regras, filtrado)
        if erro is not None:
            return 422, erro
        dados = self.nomes_dados(catalogo, regras, filtrado)
        relatorio = os.path.join(self.pasta, "relatorio.txt")
        h = correr([self.programa("horarios"), filtrado, relatorio], cwd=self.pasta)
        verificar(h.returncode == 0, "horarios parou com %d em %s" % (h.returncode, catalogo))
        with open(relatorio, "rb") as f:
            horarios = ler_relatorio(f.read())
        e = correr([self.programa("horarios-explicar"), "--json", filtrado], cwd=self.pasta,
                   env={**os.environ, "LC_ALL": "C.UTF-8"})
        explicacao = json.loads(e.stdout)
        if not horarios:
            return 200, {"horarios": [], "considerados": 0, "explicacao": explicacao}
        def dado(d, t):
            return dados[(d, t)] if dados else t
        numeros = {(d, t): n for d, turmas in original for n, (t, _, _) in enumerate(turmas, 1)}
        aulas = {(d, t): a for d, turmas in original for t, _, a in turmas}
        valores = []
        if criterios:
            verificar(len(horarios) < 1000, "catálogo grande de mais para ordenar aqui: %s" % catalogo)
            for _, turmas in horarios:
                dias = por_dia([a for d, t, _ in turmas for a in aulas[(d, dado(d, t))]])
                valores.append([valor(c, dias, {(d, dado(d, t)) for d, t, _ in turmas}) for c in criterios])
            # Stable: equal values keep horarios's order.
            ordem = sorted(range(len(horarios)), key=lambda i: [-v if c[0] in MAIS_E_MELHOR else v
                                                                 for c, v in zip(criterios, valores[i])])
            horarios = [horarios[i] for i in ordem]
            valores = [valores[i] for i in ordem]
        lista = []
        for k, (indice, turmas) in enumerate(horarios[:primeiros], 1):
            lista.append({"posicao": k, "indice": indice,
                          "criterios": dict(zip(chaves, valores[k - 1])) if criterios else {}, "turmas": [
                              {"disciplina": d, "turma": t, "numero": numeros[(d, dado(d, t))], "vagas": v}
                              for d, t, v in turmas]})
        r = {"horarios": lista, "considerados": explicacao["combinacoes_indice_positivo"]}
        if r["considerados"] is None:
            r["pelo_menos"] = explicacao["indice_positivo_pelo_menos"]
        return 200, r


def comparar(p, ref, catalogo, original, caso, primeiros):
    """One rules text (or, with preferences, (text, criteria, keys) or (text,
    422, the start of the message)) against the references."""
    regras = caso if isinstance(caso, str) else caso[0]
    corpo = {"regras": regras}
    if primeiros is not None:
        corpo["primeiros"] = primeiros
    n = 10 if primeiros is None else primeiros
    estado, obtido = p.json("POST", "/api/horarios", corpo)
    o_que = "%s, regras %r, primeiros %s" % (catalogo, regras, primeiros)
    escrever(os.path.join(ref.pasta, "regras.txt"), regras)
    e_estado, e_objeto = ref.de_preferir(catalogo, "regras.txt", n)
    verificar(estado == e_estado, "%s: %d, horarios-preferir %d" % (o_que, estado, e_estado))
    if e_estado == 200:
        # The planner's one addition: the explanation, exactly when there is no timetable.
        verificar(("explicacao" in obtido) == (obtido["horarios"] == []), "%s: explicacao: %r" % (o_que, obtido))
        sem = {k: v for k, v in obtido.items() if k != "explicacao"}
        verificar(sem == e_objeto, "%s: difere de horarios-preferir:\n%r\n%r" % (o_que, sem, e_objeto))
    if not isinstance(caso, str) and caso[1] == 422:
        verificar(estado == 422 and obtido["erro"].startswith(caso[2]), "%s: %d %r" % (o_que, estado, obtido))
        return
    escrever(os.path.join(ref.pasta, "regras.txt"), sem_preferencias(regras))
    criterios, chaves = ((), ()) if isinstance(caso, str) else caso[1:]
    e_estado, e_objeto = ref.esperado(catalogo, "regras.txt", n, original, criterios, chaves)
    verificar(estado == e_estado, "%s: estado %d, esperado %d (%r)" % (o_que, estado, e_estado, obtido))
    if estado == 200:
        verificar(obtido == e_objeto, "%s:\nobtido   %r\nesperado %r" % (o_que, obtido, e_objeto))
        verificar(all(list(h["criterios"]) == list(chaves) for h in obtido["horarios"]),
                  "%s: os critérios fora de ordem: %r" % (o_que, obtido["horarios"][:1]))
    else:
        verificar(obtido["erro"] == e_objeto.replace("regras.txt", "cat.regras"),
                  "%s: mensagem %r, esperada %r" % (o_que, obtido["erro"], e_objeto))


# POST /api/calendario against horarios-calendario --regras on the same
# text: the same bytes, or both refusing.
CALENDARIOS = ["", "preferir buracos\n", "distinguir-turmas\npreferir turma Química=T2\npreferir entrada 9h\n",
               "com-vagas\npreferir dias-livres\n", "bloquear seg-sex\n", "preferir voar\n"]
EPOCA = "1767225600"


def comparar_calendario(p, ref, catalogo, regras, k):
    corpo = {"regras": regras, "horario": k, "inicio": "2026-09-14", "fim": "2026-12-18", "sem": ["2026-10-05"]}
    estado, _, dados = p.pedido("POST", "/api/calendario", json.dumps(corpo), {"Content-Type": "application/json"})
    escrever(os.path.join(ref.pasta, "regras.txt"), regras)
    saida = os.path.join(ref.pasta, "horario.ics")
    if os.path.exists(saida):
        os.remove(saida)
    r = correr([ref.programa("horarios-calendario"), "--regras", "regras.txt", "--horario", str(k), "--inicio",
                "2026-09-14", "--fim", "2026-12-18", "--sem", "2026-10-05", catalogo, "-o", saida],
               cwd=ref.pasta, env={**os.environ, "SOURCE_DATE_EPOCH": EPOCA})
    o_que = "calendário %d, regras %r" % (k, regras)
    if r.returncode != 0:
        verificar(estado == 422, "%s: %d, horarios-calendario %d" % (o_que, estado, r.returncode))
        return
    verificar(estado == 200, "%s: %d %r" % (o_que, estado, dados[:200]))
    verificar(dados == ler(saida), "%s: difere do horarios-calendario" % o_que)


def verificar_catalogo(p, original):
    estado, c = p.json("GET", "/api/catalogo")
    verificar(estado == 200, "GET /api/catalogo deu %d" % estado)
    verificar(len(c["disciplinas"]) == len(original), "disciplinas: %r" % c["disciplinas"])
    dias, inicio, fim = set(), 1440, 0
    for d, (nome, turmas) in enumerate(original, 1):
        j = c["disciplinas"][d - 1]
        verificar(j["nome"] == nome and j["numero"] == d, "disciplina %d: %r" % (d, j["nome"]))
        for n, (turma, vagas, aulas) in enumerate(turmas, 1):
            t = j["turmas"][n - 1]
            verificar((t["nome"], t["numero"], t["vagas"]) == (turma, n, vagas), "turma %r: %r" % (turma, t))
            verificar([(a["dia"], a["inicio"], a["fim"]) for a in t["aulas"]] == aulas, "aulas de %r" % turma)
            na_grelha = [a for a in aulas if 1 <= a[0] <= 7 and 0 <= a[1] < a[2] <= 1440]
            verificar(sorted((b["dia"], b["inicio"], b["fim"]) for b in t["blocos"]) == sorted(na_grelha),
                      "blocos de %s %s: %r" % (nome, turma, t["blocos"]))
            for a in na_grelha:
                dias.add(a[0])
                inicio, fim = min(inicio, a[1] // 30 * 30), max(fim, (a[2] + 29) // 30 * 30)
    g = c["grelha"]
    verificar((g["dias"], g["inicio"], g["fim"], g["passo"]) == (sorted(dias), inicio, fim, 30), "grelha: %r" % g)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    programas, exemplos = (os.path.abspath(a) for a in sys.argv[1:])
    pasta = tempfile.mkdtemp(prefix="planear-api-")
    try:
        ref = Referencia(programas, pasta)
        catalogos = [
            (os.path.join(exemplos, "primeiro-ano.txt"), REGRAS_PRIMEIRO_ANO + PREFERENCIAS_PRIMEIRO_ANO,
             [None, 1, 3, 1000]),
            (os.path.join(exemplos, "sem-horario.txt"), ["", "com-vagas\n"], [None]),
        ]
        for semente, regras in ((1, ["", "bloquear 6\n", "com-vagas\nbloquear 2-6 8:00-9:30\n"]),
                                (2, ["", "bloquear qua 14:00-24:00\n", "excluir Álgebra Linear=T1\n",
                                     "distinguir-turmas\nexcluir Física=T2\n"])):
            caminho = os.path.join(pasta, "gerado%d.txt" % semente)
            escrever(caminho, gerar(semente))
            catalogos.append((caminho, regras, [None, 1000]))
        caminho = os.path.join(pasta, "pequeno.txt")
        escrever(caminho, gerar(3, 6, (2, 4)))
        catalogos.append((caminho, [""] + PREFERENCIAS_GERADO, [None, 1000]))
        casos = calendarios = 0
        for origem, regras, primeiros in catalogos:
            catalogo = os.path.join(pasta, "cat.txt")
            shutil.copy(origem, catalogo)
            with open(catalogo, "rb") as f:
                original = ler_catalogo(f.read())
            with Planeador(os.path.join(programas, "horarios-planear"), "cat.txt", pasta,
                           ambiente={"SOURCE_DATE_EPOCH": EPOCA}) as p:
                p.entrar()
                verificar_catalogo(p, original)
                for r in regras:
                    for n in primeiros:
                        comparar(p, ref, "cat.txt", original, r, n)
                        casos += 1
                if origem.endswith("primeiro-ano.txt"):
                    for r in CALENDARIOS:
                        for k in (1, 2):
                            comparar_calendario(p, ref, "cat.txt", r, k)
                            calendarios += 1
                estado, erro = p.terminar()
                verificar(estado == 0, "o planeador terminou com %d: %s" % (estado, erro))
        print("ok: %d pedidos iguais ao que dão o horarios-preferir e, à parte, o horarios-filtrar, o horarios e o "
              "horarios-explicar, com a ordenação pelas preferências feita aqui; %d calendários iguais aos do "
              "horarios-calendario" % (casos, calendarios))
        return 0
    finally:
        shutil.rmtree(pasta, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
