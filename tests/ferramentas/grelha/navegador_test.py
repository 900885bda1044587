#!/usr/bin/python3
"""horarios-grelha's page as a real browser renders it.

    navegador_test.py PROGRAMA EXEMPLO
        the test: a catalogue of hostile names and awkward lessons, and the
        example catalogue, rendered by headless Chromium through WebDriver
    navegador_test.py PROGRAMA EXEMPLO --captura FICHEIRO.png
        the screenshot of the example's first timetable kept under docs/

Checked on the rendered page: every lesson block is there, with its label,
at the height of its start and as tall as it lasts (getBoundingClientRect),
in its day's column; the grid spans what it should; the lessons outside the
day are listed; a discipline keeps its colour in every grid; no script runs
and no element comes from a catalogue name; printing gives one A4 landscape
page per timetable.

Needs Debian's chromium, chromium-driver and python3-selenium. Without them
it exits 77 (skipped), unless HORARIOS_EXIGIR_NAVEGADOR=1 makes that a
failure, as in CI.
"""

import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
PULAR = 77

DIAS = {1: "Domingo", 2: "Segunda", 3: "Terça", 4: "Quarta", 5: "Quinta", 6: "Sexta", 7: "Sábado"}

# Every element the page may hold; anything else came from somewhere else.
ELEMENTOS = {
    "html", "head", "meta", "title", "style", "body", "header", "h1", "h2", "h3", "p", "b", "i", "br", "nav",
    "ol", "ul", "li", "a", "section", "div", "table", "tbody", "tr", "th", "td",
}
POLITICA = "default-src 'none'; style-src 'unsafe-inline'"


def falhar(mensagem):
    print("FALHOU: " + mensagem, file=sys.stderr)
    sys.exit(1)


def verificar(condicao, mensagem):
    if not condicao:
        falhar(mensagem)


def navegador_disponivel():
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        return "falta o chromium ou o chromium-driver"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "falta o python3-selenium"
    return None


def abrir(perfil):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    opcoes = webdriver.ChromeOptions()
    opcoes.binary_location = CHROMIUM
    argumentos = [
        "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--user-data-dir=" + perfil, "--window-size=1300,1000",
    ]
    # Chromium's sandbox cannot run as root; only then, and only here.
    if os.geteuid() == 0:
        argumentos.append("--no-sandbox")
    for a in argumentos:
        opcoes.add_argument(a)
    return webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=opcoes)


# ---------------------------------------------------------------------------
# The hostile catalogue, kept as data so the expected page comes from it and
# not from the program.

def hhmm_para_minutos(v):
    # HHMM to minutes, truncating toward zero as horarios does.
    sinal = -1 if v < 0 else 1
    v = abs(v)
    return sinal * ((v // 100) * 60 + v % 100)


# (discipline name, [(turma name, vacancies, [(day, start HHMM, duration HHMM)])]), names as Latin-1 bytes.
CATALOGO = [
    (b"<svg/onload=document.title=1>", [
        (b"\"'&<>", 30, [(2, 815, 130), (4, 1400, 200)]),
    ]),
    (b"</style><script>document.title=2", [
        (b"<b>t</b>", 20, [(3, 1000, 100)]),
        (b"T2", 10, [(5, 1000, 100)]),
    ]),
    ("Cálculo\x01 Ação".encode("latin-1"), [
        (b"TP1", 15, [
            (6, 2330, 30),    # 23:30-24:00, the last half hour of the day
            (1, 0, 100),      # 00:00-01:00 on Sunday: the grid spans the whole day
            (6, 1300, 200),   # 13:00-15:00 and 14:00-15:00 overlap: side by side
            (6, 1400, 100),
            (9, 800, 100),    # day 9: listed, not drawn
            (2, 2330, 100),   # ends after 24:00
            (3, -30, 100),    # starts before 00:00
            (7, 1200, 0),     # no length
        ]),
    ]),
]


def ler_catalogo_simples(dados):
    """A plain catalogue, one value a line as the example writes it, into the
    form of CATALOGO (this test's expectations, not horarios's reader)."""
    linhas = [l.rstrip(b"\r") for l in dados.split(b"\n")]
    pos = 0

    def proxima():
        nonlocal pos
        pos += 1
        return linhas[pos - 1]

    catalogo = []
    for _ in range(int(proxima())):
        nome = proxima().strip(b" \t")
        turmas = []
        for _ in range(int(proxima())):
            turma = proxima().strip(b" \t")
            vagas = int(proxima())
            aulas = [tuple(int(x) for x in proxima().split()[:3]) for _ in range(int(proxima()))]
            turmas.append((turma, vagas, aulas))
        catalogo.append((nome, turmas))
    return catalogo


def texto_catalogo():
    linhas = [str(len(CATALOGO)).encode()]
    for nome, turmas in CATALOGO:
        linhas += [nome, str(len(turmas)).encode()]
        for turma, vagas, aulas in turmas:
            linhas += [turma, str(vagas).encode(), str(len(aulas)).encode()]
            linhas += [("%d %d %d" % a).encode() for a in aulas]
    return b"\n".join(linhas) + b"\n"


def visivel(latin1):
    """A catalogue name as the page must show it: Latin-1 decoded, control bytes as \\xNN."""
    return "".join("\\x%02X" % b if b < 0x20 or 0x7F <= b <= 0x9F else chr(b) for b in latin1)


def aulas_de(catalogo, disciplina, turma):
    for nome, turmas in catalogo:
        if visivel(nome) != disciplina:
            continue
        for t, _vagas, aulas in turmas:
            if visivel(t) == turma:
                r = []
                for dia, inicio, duracao in aulas:
                    i = hhmm_para_minutos(inicio)
                    r.append((dia, i, i + hhmm_para_minutos(duracao)))
                return r
    falhar("turma desconhecida na página: %r %r" % (disciplina, turma))


def na_grelha(aula):
    dia, inicio, fim = aula
    return 1 <= dia <= 7 and inicio >= 0 and fim <= 1440 and fim > inicio


def relogio(m):
    return "%s%02d:%02d" % ("-" if m < 0 else "", abs(m) // 60, abs(m) % 60)


# ---------------------------------------------------------------------------

LER_PAGINA = r"""
const r = {title: document.title, tags: [], atributos: [], politica: null, secoes: [], ligacoes: [], scripts: document.scripts.length};
for (const e of document.querySelectorAll('*')) {
  r.tags.push(e.localName);
  for (const a of e.attributes) r.atributos.push(a.name);
}
const m = document.querySelector('meta[http-equiv="Content-Security-Policy"]');
r.politica = m && m.getAttribute('content');
for (const a of document.querySelectorAll('nav a')) r.ligacoes.push([a.getAttribute('href'), a.textContent]);
const caixa = e => { const b = e.getBoundingClientRect(); return {top: b.top, left: b.left, right: b.right, bottom: b.bottom, height: b.height, width: b.width}; };
for (const s of document.querySelectorAll('section.horario')) {
  const sec = {id: s.id, titulo: s.querySelector('h2').textContent, turmas: [], blocos: [], colunas: [], fora: [], grelha: null};
  for (const tr of s.querySelectorAll('table tr')) {
    const td = tr.querySelectorAll('td');
    if (td.length) sec.turmas.push([td[0].textContent, td[1].textContent, td[2].textContent]);
  }
  const g = s.querySelector('.grelha');
  if (g) sec.grelha = [Number(g.dataset.inicio), Number(g.dataset.fim)];
  for (const c of s.querySelectorAll('.dia')) {
    const col = c.querySelector('.col');
    sec.colunas.push({dia: Number(col.dataset.dia), nome: c.querySelector('.cab').textContent, caixa: caixa(col)});
  }
  for (const b of s.querySelectorAll('.a')) {
    sec.blocos.push({dia: Number(b.dataset.dia), inicio: Number(b.dataset.inicio), fim: Number(b.dataset.fim),
                     coluna: Number(b.parentElement.dataset.dia), texto: b.textContent, caixa: caixa(b),
                     cor: getComputedStyle(b).backgroundColor, disciplina: b.querySelector('b').textContent});
  }
  for (const li of s.querySelectorAll('.fora li')) {
    sec.fora.push({dia: Number(li.dataset.dia), inicio: Number(li.dataset.inicio), fim: Number(li.dataset.fim), texto: li.textContent});
  }
  r.secoes.push(sec);
}
return r;
"""


def paginas_pdf(driver):
    pdf = base64.b64decode(driver.execute_cdp_cmd(
        "Page.printToPDF", {"preferCSSPageSize": True, "printBackground": True})["data"])
    paginas = len(re.findall(rb"/Type\s*/Page(?![a-zA-Z])", pdf))
    caixas = re.findall(rb"/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\]", pdf)
    return paginas, [(float(a), float(b)) for a, b in caixas]


def verificar_impressao(driver, esperadas, nome):
    paginas, caixas = paginas_pdf(driver)
    verificar(paginas == esperadas, "%s: impresso em %d páginas, esperadas %d" % (nome, paginas, esperadas))
    for largura, altura in caixas:
        # A4 landscape: 297 x 210 mm = 841.89 x 595.28 points.
        verificar(abs(largura - 841.9) < 2 and abs(altura - 595.3) < 2,
                  "%s: página de %.1f x %.1f pontos, não A4 ao baixo" % (nome, largura, altura))


def verificar_pagina(driver, caminho, titulo, catalogo, horarios_esperados):
    driver.get("file://" + caminho)
    p = driver.execute_script(LER_PAGINA)
    verificar(p["title"] == titulo, "título %r: correu algum código? esperado %r" % (p["title"], titulo))
    verificar(p["scripts"] == 0, "a página tem scripts")
    verificar(p["politica"] == POLITICA, "política de segurança %r" % p["politica"])
    estranhos = set(p["tags"]) - ELEMENTOS
    verificar(not estranhos, "elementos que a página não faz: %s" % sorted(estranhos))
    eventos = [a for a in p["atributos"] if a.startswith("on")]
    verificar(not eventos, "atributos de eventos: %s" % eventos)
    verificar(len(p["secoes"]) == horarios_esperados,
              "%d horários na página, esperados %d" % (len(p["secoes"]), horarios_esperados))

    cores = {}
    for k, s in enumerate(p["secoes"], 1):
        m = re.fullmatch(r"Horário (\d+) \(Índice: (-?\d+)\)", s["titulo"])
        verificar(m and int(m.group(1)) == k, "cabeçalho %r" % s["titulo"])
        verificar(s["id"] == "h%d" % k, "secção %s" % s["id"])
        verificar(p["ligacoes"][k - 1] == ["#h%d" % k, s["titulo"]], "ligação %r" % (p["ligacoes"][k - 1],))

        esperadas = []
        for disciplina, turma, _vagas in s["turmas"]:
            esperadas += [(disciplina, turma) + a for a in aulas_de(catalogo, disciplina, turma)]
        dentro = [a for a in esperadas if na_grelha(a[2:])]
        fora = [a for a in esperadas if not na_grelha(a[2:])]

        blocos = sorted((b["disciplina"], b["dia"], b["inicio"], b["fim"]) for b in s["blocos"])
        verificar(blocos == sorted((a[0],) + a[2:] for a in dentro),
                  "%s: blocos %r, esperados %r" % (s["titulo"], blocos, dentro))
        t0 = min(a[3] for a in dentro) // 30 * 30
        t1 = -(-max(a[4] for a in dentro) // 30) * 30
        verificar(s["grelha"] == [t0, t1], "%s: grelha %r, esperada %r" % (s["titulo"], s["grelha"], [t0, t1]))
        dias = sorted({a[2] for a in dentro})
        verificar([c["dia"] for c in s["colunas"]] == dias, "%s: colunas %r" % (s["titulo"], s["colunas"]))
        verificar([c["nome"] for c in s["colunas"]] == [DIAS[d] for d in dias], "nomes dos dias")
        colunas = {c["dia"]: c["caixa"] for c in s["colunas"]}

        for b in s["blocos"]:
            turma = next(t for d, t, _ in s["turmas"] if d == b["disciplina"])
            rotulo = b["disciplina"] + " " + turma + " " + relogio(b["inicio"]) + "–" + relogio(b["fim"])
            verificar(b["texto"] == rotulo, "rótulo %r, esperado %r" % (b["texto"], rotulo))
            verificar(b["coluna"] == b["dia"], "bloco do dia %d na coluna %d" % (b["dia"], b["coluna"]))
            col = colunas[b["dia"]]
            ppm = col["height"] / (t1 - t0)
            topo = col["top"] + (b["inicio"] - t0) * ppm
            altura = (b["fim"] - b["inicio"]) * ppm
            verificar(abs(b["caixa"]["top"] - topo) <= 1,
                      "%s: topo %.1f, esperado %.1f" % (rotulo, b["caixa"]["top"], topo))
            verificar(abs(b["caixa"]["height"] - altura) <= 1,
                      "%s: altura %.1f, esperada %.1f" % (rotulo, b["caixa"]["height"], altura))
            verificar(b["caixa"]["left"] >= col["left"] - 1 and b["caixa"]["right"] <= col["right"] + 1
                      and b["caixa"]["width"] > 10, "%s: fora da sua coluna" % rotulo)
            verificar(cores.setdefault(b["disciplina"], b["cor"]) == b["cor"],
                      "%s muda de cor entre grelhas" % b["disciplina"])
        # Blocks that overlap in time never overlap on screen.
        for i, a in enumerate(s["blocos"]):
            for b in s["blocos"][i + 1:]:
                if a["dia"] == b["dia"] and a["inicio"] < b["fim"] and b["inicio"] < a["fim"]:
                    verificar(a["caixa"]["right"] <= b["caixa"]["left"] + 1 or b["caixa"]["right"] <= a["caixa"]["left"] + 1,
                              "blocos sobrepostos no ecrã: %r e %r" % (a["texto"], b["texto"]))

        listadas = sorted((f["dia"], f["inicio"], f["fim"]) for f in s["fora"])
        verificar(listadas == sorted(a[2:] for a in fora), "%s: fora da grelha %r, esperadas %r"
                  % (s["titulo"], listadas, fora))
        for f in s["fora"]:
            verificar(relogio(f["inicio"]) + "–" + relogio(f["fim"]) in f["texto"], "aula listada %r" % f["texto"])

    verificar(len(set(cores.values())) == len(cores), "disciplinas com a mesma cor: %r" % cores)
    # Every discipline shows, as the text of its name.
    nomes = {visivel(n) for n, _ in catalogo}
    mostrados = set(cores) | {t[0] for sec in p["secoes"] for t in sec["turmas"]}
    verificar(mostrados == nomes, "nomes mostrados %r, esperados %r" % (mostrados, nomes))
    verificar(driver.title == titulo, "o título mudou depois de carregar")
    verificar_impressao(driver, horarios_esperados, titulo)


def gerar(programa, catalogo, destino, *opcoes):
    r = subprocess.run([programa, *opcoes, "-o", destino, catalogo], cwd=os.path.dirname(destino),
                       capture_output=True)
    verificar(r.returncode == 0 and r.stdout == b"" and r.stderr == b"",
              "%s: estado %d, %r %r" % (programa, r.returncode, r.stdout, r.stderr))


def main():
    args = sys.argv[1:]
    captura = None
    if "--captura" in args:
        i = args.index("--captura")
        captura = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    programa, exemplo = (os.path.abspath(a) for a in args)

    falta = navegador_disponivel()
    if falta:
        if os.environ.get("HORARIOS_EXIGIR_NAVEGADOR") == "1" or captura:
            falhar(falta)
        print("SALTADO: " + falta)
        return PULAR

    tmp = tempfile.mkdtemp(prefix="grelha-navegador-")
    driver = None
    try:
        driver = abrir(os.path.join(tmp, "perfil"))
        if captura:
            pagina = os.path.join(tmp, "exemplo.html")
            gerar(programa, exemplo, pagina)
            driver.get("file://" + pagina)
            driver.find_element("css selector", "#h1").screenshot(captura)
            print("escrito " + captura)
            return 0

        with open(os.path.join(tmp, "cat.txt"), "wb") as f:
            f.write(texto_catalogo())
        pagina = os.path.join(tmp, "hostil.html")
        gerar(programa, "cat.txt", pagina, "--primeiros", "1000")
        verificar_pagina(driver, pagina, "Horários — cat.txt", CATALOGO, 2)

        shutil.copy(exemplo, os.path.join(tmp, "primeiro-ano.txt"))
        pagina = os.path.join(tmp, "exemplo.html")
        gerar(programa, "primeiro-ano.txt", pagina)
        with open(exemplo, "rb") as f:
            catalogo = ler_catalogo_simples(f.read())
        verificar_pagina(driver, pagina, "Horários — primeiro-ano.txt", catalogo, 6)
        print("ok: as páginas no Chromium")
        return 0
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
