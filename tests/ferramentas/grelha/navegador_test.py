#!/usr/bin/python3
"""horarios-grelha's page as a real browser renders it.

    navegador_test.py PROGRAMA EXEMPLO
        the test: a catalogue of hostile names and awkward lessons, and the
        example catalogue, rendered by headless Chromium through WebDriver
    navegador_test.py PROGRAMA EXEMPLO --captura FICHEIRO.png
        the screenshot of the example's first timetable kept under docs/

Checked on the rendered page, on a screen 1300 pixels wide and on one of
640 (about an 80-column terminal): every lesson block is there, with its
label and its whole label as its title, at the height of its start and as
tall as it lasts (getBoundingClientRect), in its day's column, nothing
wider than the window; the grid spans what it should; every lesson is
listed under the grid, the ones outside the day with their reasons; a
discipline keeps its colour in every grid, and the colours of ten
disciplines stay apart for normal and colour-blind vision under dark text;
a short lesson shows its whole label on hover and, printed, in the list
beside the grid; no script runs and no element comes from a catalogue name;
the index is explained; with no timetable, the page gives the
horarios-explicar command, which a shell reads back as the catalogue's very
name; printing gives one A4 landscape page per timetable, a day from 07:00
to 24:00 included, with half-hour rows no shorter than 5 mm.

With HORARIOS_CAPTURAS=PASTA, screenshots of the pages at the three sizes
(screen, narrow, print) are left in PASTA for a look.

Needs Debian's chromium, chromium-driver and python3-selenium. Without them
it exits 77 (skipped), unless HORARIOS_EXIGIR_NAVEGADOR=1 makes that a
failure, as in CI.
"""

import base64
import math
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
    "ol", "ul", "li", "a", "section", "div", "table", "tbody", "tr", "th", "td", "code",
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


# Ten disciplines (as many as a catalogue holds, so every colour of the
# page) over a week from 07:00 to 24:00, with a 15- and a 30-minute lesson.
CATALOGO_LONGO = [
    ("Cálculo Diferencial e Integral I".encode("latin-1"), [(b"T1", 20, [(2, 700, 130), (4, 700, 130)])]),
    ("Álgebra Linear".encode("latin-1"), [(b"T2", 20, [(2, 900, 200), (5, 1400, 100)])]),
    ("Física Geral".encode("latin-1"), [(b"TP1", 20, [(3, 700, 100), (6, 1000, 15)])]),
    ("Química".encode("latin-1"), [(b"T1", 20, [(3, 1100, 130), (5, 900, 30)])]),
    ("Programação".encode("latin-1"), [(b"P3", 20, [(4, 1000, 200), (6, 1300, 200)])]),
    ("Introdução à Engenharia".encode("latin-1"), [(b"T1", 20, [(2, 1600, 200)])]),
    ("Inglês Técnico".encode("latin-1"), [(b"PL2", 20, [(3, 1800, 130), (6, 1700, 100)])]),
    (b"Desenho T\xe9cnico", [(b"T1", 20, [(4, 1500, 200)])]),
    ("Estatística".encode("latin-1"), [(b"T3", 20, [(5, 1900, 200), (2, 2130, 100)])]),
    ("Seminário".encode("latin-1"), [(b"S1", 20, [(6, 2200, 200), (4, 2300, 100)])]),
]
CURTAS = [(6, 600, 615), (5, 540, 570)]  # (day, start, end) of the short lessons above

# Print: A4 landscape less the page's 8 mm margins, at 96 pixels an inch.
PAGINA_MM = (281, 194)
MM = 96 / 25.4
MEIA_HORA_MINIMA_MM = 5.0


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


def texto_catalogo(catalogo=CATALOGO):
    linhas = [str(len(catalogo)).encode()]
    for nome, turmas in catalogo:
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
const r = {title: document.title, tags: [], atributos: [], politica: null, secoes: [], ligacoes: [], scripts: document.scripts.length,
           indice: null, explicar: null, largura: document.documentElement.scrollWidth, janela: innerWidth};
const ind = document.querySelector('header p.indice');
if (ind) r.indice = ind.textContent;
const ex = document.querySelector('header p.explicar');
if (ex) r.explicar = [ex.textContent, ex.querySelector('code').textContent];
for (const e of document.querySelectorAll('*')) {
  r.tags.push(e.localName);
  for (const a of e.attributes) r.atributos.push(a.name);
}
const m = document.querySelector('meta[http-equiv="Content-Security-Policy"]');
r.politica = m && m.getAttribute('content');
for (const a of document.querySelectorAll('nav a')) r.ligacoes.push([a.getAttribute('href'), a.textContent]);
const caixa = e => { const b = e.getBoundingClientRect(); return {top: b.top, left: b.left, right: b.right, bottom: b.bottom, height: b.height, width: b.width}; };
for (const s of document.querySelectorAll('section.horario')) {
  const sec = {id: s.id, titulo: s.querySelector('h2').textContent, turmas: [], blocos: [], colunas: [], fora: [], aulas: [], grelha: null};
  for (const tr of s.querySelectorAll('table tr')) {
    const td = tr.querySelectorAll('td');
    if (td.length) sec.turmas.push([td[0].textContent, td[1].textContent, td[2].textContent, getComputedStyle(td[0]).backgroundImage]);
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
                     titulo: b.getAttribute('title'), cor: getComputedStyle(b).backgroundColor,
                     padrao: getComputedStyle(b).backgroundImage, letra: getComputedStyle(b).color,
                     disciplina: b.querySelector('b').textContent});
  }
  for (const li of s.querySelectorAll('.aulas li')) {
    sec.aulas.push({dia: Number(li.dataset.dia), inicio: Number(li.dataset.inicio), fim: Number(li.dataset.fim), texto: li.textContent});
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


def verificar_pagina(driver, caminho, titulo, catalogo, horarios_esperados, imprimir=True):
    driver.get("file://" + caminho)
    p = driver.execute_script(LER_PAGINA)
    verificar(p["title"] == titulo, "título %r: correu algum código? esperado %r" % (p["title"], titulo))
    verificar(p["scripts"] == 0, "a página tem scripts")
    verificar(p["politica"] == POLITICA, "política de segurança %r" % p["politica"])
    estranhos = set(p["tags"]) - ELEMENTOS
    verificar(not estranhos, "elementos que a página não faz: %s" % sorted(estranhos))
    verificar(p["largura"] <= p["janela"], "página de %d px numa janela de %d" % (p["largura"], p["janela"]))
    verificar(p["indice"] is not None and p["indice"].startswith("Índice: ")
              and all(x in p["indice"] for x in ("manhãs, tardes e noites", "vagas", "carga semanal")),
              "o índice não se explica: %r" % p["indice"])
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
        for disciplina, turma, _vagas, _cor in s["turmas"]:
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
            turma = next(t for d, t, _, _ in s["turmas"] if d == b["disciplina"])
            quando = relogio(b["inicio"]) + "–" + relogio(b["fim"])
            rotulo = b["disciplina"] + " " + turma + " " + quando
            verificar(b["texto"] == rotulo, "rótulo %r, esperado %r" % (b["texto"], rotulo))
            titulo_bloco = "%s (%s), %s, %s" % (b["disciplina"], turma, DIAS[b["dia"]], quando)
            verificar(b["titulo"] == titulo_bloco, "título %r, esperado %r" % (b["titulo"], titulo_bloco))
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
            cor = (b["cor"], b["padrao"], b["letra"])
            verificar(cores.setdefault(b["disciplina"], cor) == cor, "%s muda de cor entre grelhas" % b["disciplina"])
            # Its row in the turma table carries the same colour.
            linha = next(t for t in s["turmas"] if t[0] == b["disciplina"])
            verificar(b["cor"] in linha[3], "%s: a cor da tabela %r não é a do bloco %r" % (b["disciplina"], linha[3], b["cor"]))
        # Blocks that overlap in time never overlap on screen.
        for i, a in enumerate(s["blocos"]):
            for b in s["blocos"][i + 1:]:
                if a["dia"] == b["dia"] and a["inicio"] < b["fim"] and b["inicio"] < a["fim"]:
                    verificar(a["caixa"]["right"] <= b["caixa"]["left"] + 1 or b["caixa"]["right"] <= a["caixa"]["left"] + 1,
                              "blocos sobrepostos no ecrã: %r e %r" % (a["texto"], b["texto"]))

        # Every lesson of the grid listed under it, whole.
        aulas = sorted((a["dia"], a["inicio"], a["fim"], a["texto"]) for a in s["aulas"])
        esperadas_lista = sorted((a[2], a[3], a[4], "%s, %s–%s: %s (%s)" % (DIAS[a[2]], relogio(a[3]), relogio(a[4]), a[0], a[1]))
                                 for a in dentro)
        verificar(aulas == esperadas_lista, "%s: aulas listadas %r, esperadas %r" % (s["titulo"], aulas, esperadas_lista))

        listadas = sorted((f["dia"], f["inicio"], f["fim"]) for f in s["fora"])
        verificar(listadas == sorted(a[2:] for a in fora), "%s: fora da grelha %r, esperadas %r"
                  % (s["titulo"], listadas, fora))
        for f in s["fora"]:
            verificar(relogio(f["inicio"]) + "–" + relogio(f["fim"]) in f["texto"], "aula listada %r" % f["texto"])

    verificar(len(set(cores.values())) == len(cores), "disciplinas com a mesma cor: %r" % cores)
    verificar_cores(cores)
    # Every discipline shows, as the text of its name.
    nomes = {visivel(n) for n, _ in catalogo}
    mostrados = set(cores) | {t[0] for sec in p["secoes"] for t in sec["turmas"]}
    verificar(mostrados == nomes, "nomes mostrados %r, esperados %r" % (mostrados, nomes))
    verificar(driver.title == titulo, "o título mudou depois de carregar")
    if imprimir:
        verificar_impressao(driver, horarios_esperados, titulo)
    return p


# ---------------------------------------------------------------------------
# Colours: CIEDE2000 between every two disciplines' fills, for normal vision
# and as protanopes, deuteranopes and tritanopes see them (Machado, Oliveira
# and Fernandes 2009, severity 1, on linear RGB), and the text's contrast
# (WCAG 2) on each fill.

DELTA_E_MINIMO = 7.0
CONTRASTE_MINIMO = 4.5

MACHADO = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}


def rgb_de(css):
    """The first rgb()/rgba() of a computed CSS value, as 0..255 numbers."""
    m = re.search(r"rgba?\(([0-9.]+),\s*([0-9.]+),\s*([0-9.]+)", css)
    return tuple(float(x) for x in m.groups()) if m else None


def linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def lab(rgb, matriz=None):
    r, g, b = (linear(c) for c in rgb)
    if matriz:
        r, g, b = (min(max(l[0] * r + l[1] * g + l[2] * b, 0.0), 1.0) for l in matriz)
    x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def ciede2000(c1, c2):
    (l1, a1, b1), (l2, a2, b2) = c1, c2
    cm = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(cm ** 7 / (cm ** 7 + 25 ** 7)))
    a1, a2 = (1 + g) * a1, (1 + g) * a2
    k1, k2 = math.hypot(a1, b1), math.hypot(a2, b2)
    h1, h2 = math.degrees(math.atan2(b1, a1)) % 360, math.degrees(math.atan2(b2, a2)) % 360
    dh = 0 if k1 * k2 == 0 else (h2 - h1 + 180) % 360 - 180
    d_l, d_c, d_h = l2 - l1, k2 - k1, 2 * math.sqrt(k1 * k2) * math.sin(math.radians(dh / 2))
    lm, km = (l1 + l2) / 2, (k1 + k2) / 2
    if k1 * k2 == 0:
        hm = h1 + h2
    elif abs(h1 - h2) > 180:
        hm = (h1 + h2 + 360) / 2 if h1 + h2 < 360 else (h1 + h2 - 360) / 2
    else:
        hm = (h1 + h2) / 2
    t = (1 - 0.17 * math.cos(math.radians(hm - 30)) + 0.24 * math.cos(math.radians(2 * hm))
         + 0.32 * math.cos(math.radians(3 * hm + 6)) - 0.20 * math.cos(math.radians(4 * hm - 63)))
    rt = (-2 * math.sqrt(km ** 7 / (km ** 7 + 25 ** 7))
          * math.sin(math.radians(60 * math.exp(-((hm - 275) / 25) ** 2))))
    sl = 1 + 0.015 * (lm - 50) ** 2 / math.sqrt(20 + (lm - 50) ** 2)
    sc, sh = 1 + 0.045 * km, 1 + 0.015 * km * t
    return math.sqrt((d_l / sl) ** 2 + (d_c / sc) ** 2 + (d_h / sh) ** 2 + rt * (d_c / sc) * (d_h / sh))


def luminancia(rgb):
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contraste(a, b):
    la, lb = sorted((luminancia(a), luminancia(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def verificar_cores(cores):
    """cores: discipline -> (background-color, background-image, color) of its blocks."""
    lisas = {}
    for disciplina, (fundo, padrao, letra) in cores.items():
        texto = rgb_de(letra)
        # Every colour the fill is made of, the hatching's too, under the text.
        partes = [rgb_de(fundo)] + [tuple(float(x) for x in m) for m in
                                    re.findall(r"rgba?\(([0-9.]+),\s*([0-9.]+),\s*([0-9.]+)", padrao)]
        for parte in partes:
            verificar(contraste(texto, parte) >= CONTRASTE_MINIMO, "%s: texto %s sobre %s, contraste %.2f"
                      % (disciplina, letra, parte, contraste(texto, parte)))
        if padrao == "none":
            lisas[disciplina] = rgb_de(fundo)
    padroes = [p for _, p, _ in cores.values() if p != "none"]
    verificar(len(set(padroes)) == len(padroes), "dois padrões iguais: %r" % padroes)
    nomes = sorted(lisas)
    for visao, matriz in [("normal", None)] + sorted(MACHADO.items()):
        for i, a in enumerate(nomes):
            for b in nomes[i + 1:]:
                d = ciede2000(lab(lisas[a], matriz), lab(lisas[b], matriz))
                verificar(d >= DELTA_E_MINIMO, "%s e %s quase iguais em visão %s: ΔE00 %.1f" % (a, b, visao, d))


# ---------------------------------------------------------------------------
# Printing, the narrow window, hover and the pointer to horarios-explicar.

def emular_impressao(driver, ligar):
    if ligar:
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        janela(driver, round(PAGINA_MM[0] * MM), round(PAGINA_MM[1] * MM))
    else:
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        janela(driver, None)


def janela(driver, largura, altura=1000):
    if largura is None:
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    else:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": largura, "height": altura, "deviceScaleFactor": 1, "mobile": False})


IMPRESSO = r"""
const r = {grelhas: [], curtas: []};
for (const g of document.querySelectorAll('.grelha')) {
  r.grelhas.push({minutos: Number(g.dataset.fim) - Number(g.dataset.inicio), altura: g.querySelector('.col').getBoundingClientRect().height});
}
for (const [dia, inicio, fim] of arguments[0]) {
  const li = document.querySelector(`.aulas li[data-dia="${dia}"][data-inicio="${inicio}"][data-fim="${fim}"]`);
  const c = li.getBoundingClientRect(), e = getComputedStyle(li);
  r.curtas.push({texto: li.textContent, visivel: e.display !== 'none' && e.visibility === 'visible' && c.height > 0,
                 caixa: [c.left, c.top, c.right, c.bottom]});
}
return r;
"""


def verificar_impresso(driver, curtas, nome):
    """Under print media, at the page's size: the grid's scale, and each short
    lesson's whole label in the list beside the grid, on the page."""
    emular_impressao(driver, True)
    try:
        r = driver.execute_script(IMPRESSO, curtas)
    finally:
        emular_impressao(driver, False)
    for g in r["grelhas"]:
        meia_hora = g["altura"] / g["minutos"] * 30 / MM
        verificar(meia_hora >= MEIA_HORA_MINIMA_MM or g["minutos"] > 1068,
                  "%s: impressa, meia hora da grelha de %d min tem %.2f mm, menos de %.1f"
                  % (nome, g["minutos"], meia_hora, MEIA_HORA_MINIMA_MM))
    largura, altura = PAGINA_MM[0] * MM, PAGINA_MM[1] * MM
    for (dia, inicio, fim), c in zip(curtas, r["curtas"]):
        esquerda, topo, direita, fundo = c["caixa"]
        verificar(c["visivel"] and esquerda >= 0 and direita <= largura + 1 and topo >= 0 and fundo <= altura + 1,
                  "%s: impressa, a aula curta %s fica fora da página: %r" % (nome, c["texto"], c["caixa"]))
        verificar(c["texto"].startswith("%s, %s–%s: " % (DIAS[dia], relogio(inicio), relogio(fim))), c["texto"])
    return r


def verificar_passar_por_cima(driver, curtas):
    """A short lesson's block shows its label on one line (name, turma and
    times side by side); hovering it shows the whole label: nothing clipped."""
    from selenium.webdriver.common.action_chains import ActionChains

    for dia, inicio, fim in curtas:
        bloco = driver.find_element("css selector", '.a[data-dia="%d"][data-inicio="%d"][data-fim="%d"]' % (dia, inicio, fim))
        linha = driver.execute_script("const e = arguments[0]; return [e.querySelector('b').getBoundingClientRect().top, "
                                      "e.querySelector('i').getBoundingClientRect().top];", bloco)
        verificar(abs(linha[0] - linha[1]) < 1, "%r: o rótulo curto não está numa só linha: %r" % (bloco.text, linha))
        medir = "const e = arguments[0]; return [e.scrollWidth, e.clientWidth, e.scrollHeight, e.clientHeight];"
        antes = driver.execute_script(medir, bloco)
        ActionChains(driver).move_to_element(bloco).perform()
        sw, cw, sh, ch = driver.execute_script(medir, bloco)
        verificar(sw <= cw + 1 and sh <= ch + 1, "%r: por cima, o rótulo ainda se corta (%d/%d x %d/%d; antes %r)"
                  % (bloco.text, sw, cw, sh, ch, antes))
        ActionChains(driver).move_to_element(driver.find_element("css selector", "h1")).perform()


def verificar_estreita(driver, caminho, titulo, catalogo, horarios):
    """The page in a window about as wide as an 80-column terminal."""
    janela(driver, 640)
    try:
        return verificar_pagina(driver, caminho, titulo, catalogo, horarios, imprimir=False)
    finally:
        janela(driver, None)


def verificar_convite(driver, programa, tmp, nome, local, codificacao):
    """A catalogue with no timetable: the page's command, run by bash, names
    the catalogue byte for byte."""
    caminho = os.path.join(tmp, os.fsdecode(nome))
    with open(caminho, "wb") as f:
        f.write(b"1\nD\n1\nT\n0\n1\n2 800 100\n")  # the only turma is full
    pagina = os.path.join(tmp, "vazio.html")
    r = subprocess.run([programa, "-o", pagina, "--", nome], cwd=tmp, capture_output=True, env=dict(os.environ, LC_ALL=local))
    verificar(r.returncode == 0 and r.stderr == b"", "%r: estado %d, %r" % (nome, r.returncode, r.stderr))
    driver.get("file://" + pagina)
    p = driver.execute_script(LER_PAGINA)
    verificar(not p["secoes"] and p["indice"] is None, "%r: horários numa página sem nenhum" % nome)
    verificar(p["explicar"] is not None, "%r: a página não aponta o horarios-explicar" % nome)
    frase, comando = p["explicar"]
    verificar(frase == "Para ver porquê: " + comando, "frase %r" % frase)
    verificar(comando.startswith("horarios-explicar "), "comando %r" % comando)
    # What bash reads, each argument as its bytes (NUL after each).
    script = "horarios-explicar() { printf '%s\\0' \"$@\"; }\n" + comando + "\n"
    lido = subprocess.run(["/bin/bash", "-c", script.encode(codificacao)], capture_output=True, env={"LC_ALL": "C"})
    esperado = ([b"--"] if nome.startswith(b"-") else []) + [nome]
    verificar(lido.returncode == 0 and lido.stdout.split(b"\0")[:-1] == esperado,
              "%r: o bash lê %r de %r" % (nome, lido.stdout, comando))


def capturar(driver, caminho, pasta, nome):
    """Screenshots of the whole page on a screen, in a narrow window and as
    printed (the first page), for a look."""
    driver.get("file://" + caminho)
    for sufixo, largura in (("ecra", 1300), ("estreito", 640)):
        janela(driver, largura)
        altura = driver.execute_script("return document.documentElement.scrollHeight")
        janela(driver, largura, min(altura, 4000))
        png = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]
        with open(os.path.join(pasta, "%s-%s.png" % (nome, sufixo)), "wb") as f:
            f.write(base64.b64decode(png))
    emular_impressao(driver, True)
    png = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]
    emular_impressao(driver, False)
    with open(os.path.join(pasta, "%s-impressao.png" % nome), "wb") as f:
        f.write(base64.b64decode(png))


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
    capturas = os.environ.get("HORARIOS_CAPTURAS")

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
            # A viewport as tall as the page, so the whole timetable is in it.
            janela(driver, 1300, driver.execute_script("return document.documentElement.scrollHeight"))
            driver.find_element("css selector", "#h1").screenshot(captura)
            print("escrito " + captura)
            return 0

        with open(os.path.join(tmp, "cat.txt"), "wb") as f:
            f.write(texto_catalogo())
        pagina = os.path.join(tmp, "hostil.html")
        gerar(programa, "cat.txt", pagina, "--primeiros", "1000")
        verificar_pagina(driver, pagina, "Horários — cat.txt", CATALOGO, 2)
        verificar_estreita(driver, pagina, "Horários — cat.txt", CATALOGO, 2)

        shutil.copy(exemplo, os.path.join(tmp, "primeiro-ano.txt"))
        pagina = os.path.join(tmp, "exemplo.html")
        gerar(programa, "primeiro-ano.txt", pagina)
        with open(exemplo, "rb") as f:
            catalogo = ler_catalogo_simples(f.read())
        verificar_pagina(driver, pagina, "Horários — primeiro-ano.txt", catalogo, 6)
        verificar_estreita(driver, pagina, "Horários — primeiro-ano.txt", catalogo, 6)
        verificar_impresso(driver, [], "primeiro-ano.txt")
        if capturas:
            capturar(driver, pagina, capturas, "exemplo")

        # The longest day a timetable may have on one printed page, and every colour.
        with open(os.path.join(tmp, "longo.txt"), "wb") as f:
            f.write(texto_catalogo(CATALOGO_LONGO))
        pagina = os.path.join(tmp, "longo.html")
        gerar(programa, "longo.txt", pagina)
        p = verificar_pagina(driver, pagina, "Horários — longo.txt", CATALOGO_LONGO, 1)
        verificar(len({b["disciplina"] for b in p["secoes"][0]["blocos"]}) == 10, "nem todas as dez disciplinas na grelha")
        verificar(p["secoes"][0]["grelha"] == [420, 1440], "a grelha longa é %r" % p["secoes"][0]["grelha"])
        verificar_passar_por_cima(driver, CURTAS)
        verificar_estreita(driver, pagina, "Horários — longo.txt", CATALOGO_LONGO, 1)
        verificar_impresso(driver, CURTAS, "longo.txt")
        if capturas:
            capturar(driver, pagina, capturas, "longo")

        # No timetable: the command that explains why, for names a shell must quote.
        verificar_convite(driver, programa, tmp, "sem 'horário' <b>&amp; $(x).txt".encode(), "C.UTF-8", "utf-8")
        verificar_convite(driver, programa, tmp, b"-x\x01\xe9 `y`\\.txt", "C", "latin-1")
        print("ok: as páginas no Chromium")
        return 0
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
