#!/usr/bin/python3
"""horarios-planear's page in a real browser: headless Chromium through
WebDriver, driven as a student would drive it.

    navegador_test.py PASTA_DOS_PROGRAMAS EXEMPLO
        the test
    navegador_test.py PASTA_DOS_PROGRAMAS EXEMPLO --captura FICHEIRO.png
        the screenshot kept under docs/ for the README (docs/planear-primeiro-ano.png)

The steps, each checked on the page and in the rules file on disk: open the
printed address (the token leaves the address bar); see timetable 1's grid
(every lesson of its turmas where horarios-grelha puts it, with its data-
attributes); move to the next timetable and back (button, arrow key); pin a
turma by clicking a lesson; block a time by dragging over the grid; exclude
a turma and block a time from the keyboard alone; tick two preferences and
reorder them (without the preference ranking the page then says it cannot
rank by them, which is checked too), and untick them; reach a rules set with
no timetable, read the explanation, undo it with one click, redo and undo
from the keyboard; download the .ics (parsed with python3-icalendar and
compared byte for byte with horarios-calendario's), the filtered catalogue
(horarios-filtrar's bytes) and the rules file; see an edit made to the file
by hand win over a stale change. Throughout: no console error beyond the
HTTP statuses a step provokes, and no CSP violation. A catalogue of hostile
names is drawn as text, never markup.

Needs Debian's chromium, chromium-driver, python3-selenium and
python3-icalendar; without them it exits 77 (skipped), unless
HORARIOS_EXIGIR_NAVEGADOR=1 makes that a failure, as in CI.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apoio_planear import Planeador, escrever, falhar, ler, verificar  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
PULAR = 77
EPOCA = "1767225600"  # SOURCE_DATE_EPOCH: the calendars' DTSTAMP, the same in both programs

# Catches every CSP violation from the first byte of every page, outside the
# page's own policy (DevTools scripts are not bound by it).
VIGIA_CSP = """
window.__violacoes = [];
document.addEventListener('securitypolicyviolation',
  (e) => window.__violacoes.push(e.violatedDirective + ' ' + e.blockedURI), true);
"""

HOSTIL = [
    (b"<img src=x onerror=alert(1)>", [(b"<b>T1", 30, [(2, 800, 200)])]),
    (b"\"'&</div><script>x()</script>", [(b"T&amp;", 20, [(3, 1000, 100)]), (b"T2", 10, [(4, 1000, 100)])]),
]


def navegador_disponivel():
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        return "falta o chromium ou o chromium-driver"
    try:
        import selenium  # noqa: F401
        import icalendar  # noqa: F401
    except ImportError as e:
        return "falta %s (python3-selenium, python3-icalendar)" % e.name
    return None


def abrir(perfil, transferencias):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    opcoes = webdriver.ChromeOptions()
    opcoes.binary_location = CHROMIUM
    argumentos = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--user-data-dir=" + perfil,
                  "--window-size=1400,1100"]
    # Chromium's sandbox cannot run as root; only then, and only here.
    if os.geteuid() == 0:
        argumentos.append("--no-sandbox")
    for a in argumentos:
        opcoes.add_argument(a)
    opcoes.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    d = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=opcoes)
    d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": VIGIA_CSP})
    d.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": transferencias})
    return d


class Pagina:
    def __init__(self, driver, planeador, pasta):
        self.d = driver
        self.p = planeador
        self.pasta = pasta
        self.regras = os.path.join(pasta, "cat.regras")
        self.permitidos = set()  # HTTP statuses the current step provokes

    def um(self, seletor):
        return self.d.find_element("css selector", seletor)

    def todos(self, seletor):
        return self.d.find_elements("css selector", seletor)

    def pronto(self, segundos=30):
        fim = time.monotonic() + segundos
        while time.monotonic() < fim:
            if self.d.execute_script("return document.body.dataset.estado") == "pronto":
                return
            time.sleep(0.05)
        falhar("a página não ficou pronta (%s)" % self.d.execute_script("return document.body.dataset.estado"))

    def consola(self, passo):
        """No console error but the statuses this step provokes; no CSP violation."""
        for entrada in self.d.get_log("browser"):
            if entrada["level"] != "SEVERE":
                continue
            m = entrada["message"]
            if any("status of %d" % s in m for s in self.permitidos) and "Failed to load resource" in m:
                continue
            falhar("%s: erro na consola: %s" % (passo, m))
        violacoes = self.d.execute_script("return window.__violacoes")
        verificar(violacoes == [], "%s: violações da política: %r" % (passo, violacoes))

    def no_disco(self, esperado, passo):
        texto = ler(self.regras).decode("utf-8") if os.path.exists(self.regras) else None
        verificar(texto == esperado, "%s: o ficheiro de regras tem %r, não %r" % (passo, texto, esperado))
        self.consola(passo)

    def clicar(self, seletor):
        self.um(seletor).click()
        self.pronto()

    def aulas(self):
        return [{k: a.get_attribute("data-" + k) for k in ("disciplina", "turma", "numero", "dia", "inicio", "fim")}
                for a in self.todos("#grelha .a")]


def esperadas(p, regras, k=1):
    """The lessons of timetable k under `regras`, from the API and the
    catalogue's blocks: (discipline, turma, numero, day, start, end)."""
    _, cat = p.json("GET", "/api/catalogo")
    estado, r = p.json("POST", "/api/horarios", {"regras": regras, "primeiros": k})
    verificar(estado == 200, "POST /api/horarios: %d %r" % (estado, r))
    if not r["horarios"]:
        return [], r
    r_disc = iter(cat["disciplinas"])
    aulas = []
    for t in r["horarios"][k - 1]["turmas"]:
        d = next(x for x in r_disc if x["nome"] == t["disciplina"])
        turma = d["turmas"][t["numero"] - 1]
        for b in turma["blocos"]:
            aulas.append((d["nome"], turma["nome"], str(t["numero"]), str(b["dia"]), str(b["inicio"]), str(b["fim"])))
    return sorted(aulas), r


def verificar_grelha(pg, regras, k, passo):
    aulas, r = esperadas(pg.p, regras, k)
    vistas = sorted(tuple(a[c] for c in ("disciplina", "turma", "numero", "dia", "inicio", "fim")) for a in pg.aulas())
    verificar(vistas == aulas, "%s: as aulas na grelha\n%r\nnão são as do horário %d\n%r" % (passo, vistas, k, aulas))
    if aulas:
        pos = pg.um("#posicao").text
        verificar(pos.startswith("Horário %d de %d" % (k, r["considerados"])), "%s: a posição diz %r" % (passo, pos))
    # Where they stand: the same rule as horarios-grelha's, minute for minute.
    geometria = pg.d.execute_script("""
        const g = document.querySelector('.grelha'); if (!g) return [];
        return [...document.querySelectorAll('#grelha .a')].map((a) => {
          const col = a.parentElement, c = col.getBoundingClientRect(), r = a.getBoundingClientRect();
          return [col.dataset.dia, a.dataset.dia, +a.dataset.inicio, +a.dataset.fim, r.top - c.top, r.height, c.height];
        });""")
    _, cat = pg.p.json("GET", "/api/catalogo")
    g = cat["grelha"]
    for dia_col, dia, inicio, fim, topo, altura, total in geometria:
        ppm = total / (g["fim"] - g["inicio"])
        verificar(dia_col == dia, "%s: uma aula de dia %s na coluna %s" % (passo, dia, dia_col))
        verificar(abs(topo - (inicio - g["inicio"]) * ppm) <= 1.5, "%s: aula das %d no sítio errado" % (passo, inicio))
        verificar(abs(altura - (fim - inicio) * ppm) <= 1.5, "%s: aula de %d min com %.1f px" % (passo, fim - inicio, altura))
    return r


def verificar_preferencias(pg, regras, chaves, passo):
    r = verificar_grelha(pg, regras, 1, passo)
    primeiro = r["horarios"][0]["criterios"]
    verificar(list(primeiro) == chaves, "%s: as chaves da API: %r" % (passo, primeiro))
    mostrados = [(dt.text, dd.text) for dt, dd in zip(pg.todos("#criterios dt"), pg.todos("#criterios dd"))]
    verificar(mostrados == [(k, str(v)) for k, v in primeiro.items()], "%s: os valores mostrados: %r" % (passo, mostrados))


def arrastar(pg, de, ate):
    from selenium.webdriver.common.action_chains import ActionChains
    a = pg.um(".celula[data-dia='%d'][data-inicio='%d']" % de)
    b = pg.um(".celula[data-dia='%d'][data-inicio='%d']" % ate)
    ActionChains(pg.d).click_and_hold(a).move_to_element(b).release().perform()
    pg.pronto()


def teclas(pg, *sequencia):
    from selenium.webdriver.common.action_chains import ActionChains
    c = ActionChains(pg.d)
    for t in sequencia:
        c.send_keys(t)
    c.perform()
    pg.pronto()


def com_ctrl(pg, tecla):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    ActionChains(pg.d).key_down(Keys.CONTROL).send_keys(tecla).key_up(Keys.CONTROL).perform()
    pg.pronto()


def transferido(pasta, nome, segundos=20):
    caminho = os.path.join(pasta, nome)
    fim = time.monotonic() + segundos
    while time.monotonic() < fim:
        if os.path.exists(caminho) and not os.path.exists(caminho + ".crdownload"):
            return ler(caminho)
        time.sleep(0.1)
    falhar("não chegou a transferência %s (há %r)" % (nome, os.listdir(pasta)))


def passos(pg, programas, transferencias):
    """The student's session, step by step."""
    d = pg.d
    d.get(pg.p.endereco)
    pg.pronto()
    verificar(d.current_url == "http://127.0.0.1:%d/" % pg.p.porta, "a chave ficou no endereço: " + d.current_url)
    verificar(d.title == "Planear horários — cat.txt", "título: %r" % d.title)
    verificar_grelha(pg, "", 1, "ao abrir")
    pg.no_disco("", "ao abrir")

    pg.clicar("[data-acao=seguinte]")
    verificar_grelha(pg, "", 2, "seguinte")
    from selenium.webdriver.common.keys import Keys
    pg.um("body").send_keys(Keys.ARROW_LEFT)
    pg.pronto()
    verificar_grelha(pg, "", 1, "seta para a esquerda")
    texto = fixar_e_bloquear(pg)
    preferencias(pg, texto)
    r = sem_horario_e_desfazer(pg, texto)
    transferencias_(pg, programas, transferencias, texto, r)
    edicao_a_mao(pg)


def fixar_e_bloquear(pg):
    """Pin by a click, block by a drag, exclude and block from the keyboard: the rules made."""
    from selenium.webdriver.common.keys import Keys

    d = pg.d
    # Pin: a click on one of Física Geral's lessons, then "Fixar".
    aula = pg.um("#grelha .a[data-disciplina='Física Geral']")
    turma = aula.get_attribute("data-turma")
    aula.click()
    verificar(not pg.um("#menu").get_attribute("hidden"), "o clique numa aula não abriu o menu")
    pg.clicar("#menu [data-menu=fixar]")
    texto = "fixar Física Geral=%s\n" % turma
    pg.no_disco(texto, "fixar")
    verificar_grelha(pg, texto, 1, "fixar")
    verificar(all(a["turma"] == turma for a in pg.aulas() if a["disciplina"] == "Física Geral"), "fixar: outra turma")

    # Block by dragging: Monday 14:00 to 15:00, three half hours.
    arrastar(pg, (2, 840), (2, 900))
    texto += "bloquear seg 14:00-15:30\n"
    pg.no_disco(texto, "arrastar")
    verificar(pg.todos(".col[data-dia='2'] .bloqueio"), "arrastar: o tempo bloqueado não se vê")
    verificar_grelha(pg, texto, 1, "arrastar")

    # The keyboard alone: Enter on Química's lesson, down to "Excluir", Enter.
    quimica = pg.um("#grelha .a[data-disciplina='Química']")
    turma_q = quimica.get_attribute("data-turma")
    d.execute_script("arguments[0].focus()", quimica)
    teclas(pg, Keys.ENTER, Keys.ARROW_DOWN, Keys.ENTER)
    texto += "excluir Química=%s\n" % turma_q
    pg.no_disco(texto, "excluir pelo teclado")
    verificar_grelha(pg, texto, 1, "excluir pelo teclado")
    # ...and a block: the cursor cell, Shift and the arrows, Enter, Enter.
    celula = pg.um(".celula[data-dia='3'][data-inicio='1020']")
    d.execute_script("arguments[0].focus()", celula)
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(d).key_down(Keys.SHIFT).send_keys(Keys.ARROW_DOWN, Keys.ARROW_RIGHT).key_up(Keys.SHIFT).perform()
    teclas(pg, Keys.ENTER, Keys.ENTER)
    texto += "bloquear ter,qua 17:00-18:00\n"
    pg.no_disco(texto, "bloquear pelo teclado")
    return texto


def preferencias(pg, texto):
    """Tick two preferences, reorder them, untick them."""
    # Preferences: tick two, move the second up, untick both; the grid and
    # the values shown are the ranking's first timetable each time.
    pg.clicar("input[data-criterio=buracos]")
    com = texto + "preferir buracos\n"
    pg.no_disco(com, "marcar buracos")
    verificar_preferencias(pg, com, ["buracos"], "marcar buracos")
    pg.clicar("input[data-criterio=dias-livres]")
    com += "preferir dias-livres\n"
    pg.no_disco(com, "marcar dias livres")
    verificar_preferencias(pg, com, ["buracos", "dias-livres"], "marcar dias livres")
    pg.clicar("button[data-subir=dias-livres]")
    com = texto + "preferir dias-livres\npreferir buracos\n"
    pg.no_disco(com, "subir dias livres")
    ordem = [li.get_attribute("data-preferencia") for li in pg.todos("#preferencias li.marcada")]
    verificar(ordem == ["dias-livres", "buracos"], "a ordem mostrada: %r" % ordem)
    verificar_preferencias(pg, com, ["dias-livres", "buracos"], "subir dias livres")
    pg.clicar("input[data-criterio=buracos]")
    pg.clicar("input[data-criterio=dias-livres]")
    pg.no_disco(texto, "desmarcar")
    verificar(not pg.todos("#criterios dt"), "desmarcar: ficaram valores de preferências")


def sem_horario_e_desfazer(pg, texto):
    """Reach no timetable, read why, undo and redo: the ranking back."""
    # Nothing fits: block Friday 8:00-10:00, where the pinned Física Geral turma has a lesson.
    fisica = [a for a in pg.aulas() if a["disciplina"] == "Física Geral"]
    sexta = [a for a in fisica if a["dia"] == "6"]
    verificar(sexta and sexta[0]["inicio"] == "480", "a turma fixada não tem a aula de sexta às 8:00: %r" % fisica)
    arrastar(pg, (6, 570), (6, 480))
    vazio = texto + "bloquear sex 08:00-10:00\n"
    pg.no_disco(vazio, "sem horário")
    explicacao = pg.um("#explicacao")
    verificar(explicacao.is_displayed() and "Física Geral" in explicacao.text, "a explicação: %r" % explicacao.text)
    verificar(pg.aulas() == [] and pg.um("#posicao").text == "Nenhum horário", "sem horário, a grelha tem aulas")
    pg.clicar("#explicacao [data-acao=desfazer-ultima]")
    pg.no_disco(texto, "desfazer")
    verificar(not pg.um("#explicacao").is_displayed(), "desfazer: a explicação ficou")
    verificar_grelha(pg, texto, 1, "desfazer")
    com_ctrl(pg, "y")
    pg.no_disco(vazio, "refazer (Ctrl+Y)")
    com_ctrl(pg, "z")
    pg.no_disco(texto, "desfazer (Ctrl+Z)")
    r = verificar_grelha(pg, texto, 1, "desfazer de novo")
    return r


def transferencias_(pg, programas, transferencias, texto, r):
    """The calendar of timetable 2, the filtered catalogue, the rules."""
    d = pg.d
    # Downloads: the calendar of timetable 2, the filtered catalogue, the rules.
    pg.clicar("[data-acao=seguinte]")
    for campo, valor in (("inicio", "2026-09-14"), ("fim", "2026-12-18"), ("sem", "2026-10-05, 2026-12-08")):
        d.execute_script("const e = document.querySelector(arguments[0]); e.value = arguments[1];"
                         "e.dispatchEvent(new Event('input', {bubbles: true}))", "[data-campo=%s]" % campo, valor)
    pg.clicar("[data-transferir=calendario]")
    ics = transferido(transferencias, "horario-2.ics")
    verificar_calendario(ics, pg, programas, texto, r)
    pg.clicar("[data-transferir=catalogo]")
    filtrado = transferido(transferencias, "catalogo-filtrado.txt")
    cli = subprocess.run([os.path.join(programas, "horarios-filtrar"), "--regras", "cat.regras", "cat.txt"],
                         cwd=pg.pasta, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    verificar(filtrado == cli.stdout, "o catálogo filtrado não é o de horarios-filtrar")
    pg.clicar("[data-transferir=regras]")
    verificar(transferido(transferencias, "cat.regras") == texto.encode(), "o ficheiro de regras transferido")
    pg.no_disco(texto, "transferências")


def edicao_a_mao(pg):
    """An edit by hand wins over the page's next change, based on the old version."""
    # An edit by hand wins: the page's next change, on the old version, is refused and the edit shown.
    pg.permitidos = {409}
    escrever(pg.regras, "com-vagas\n")
    pg.clicar("#regras li button")
    pg.no_disco("com-vagas\n", "edição à mão")
    aviso = pg.um("#aviso").text
    verificar("mudaram" in aviso, "a página não disse que as regras mudaram: %r" % aviso)
    mostradas = [li.get_attribute("data-regra") for li in pg.todos("#regras li")]
    verificar(mostradas == ["com-vagas"], "as regras mostradas depois do 409: %r" % mostradas)
    verificar_grelha(pg, "com-vagas\n", 1, "edição à mão")
    pg.permitidos = set()


def verificar_calendario(ics, pg, programas, texto, r):
    import icalendar
    cal = icalendar.Calendar.from_ical(ics)
    eventos = [c for c in cal.walk() if c.name == "VEVENT"]
    aulas = pg.aulas()
    verificar(len(eventos) == len(aulas), "o .ics tem %d eventos, a grelha %d aulas" % (len(eventos), len(aulas)))
    resumos = sorted(str(e["SUMMARY"]) for e in eventos)
    verificar(resumos == sorted("%s (%s)" % (a["disciplina"], a["turma"]) for a in aulas), "SUMMARY: %r" % resumos)
    for e in eventos:
        inicio = e["DTSTART"].dt
        verificar(inicio.isoweekday() % 7 + 1 in {int(a["dia"]) for a in aulas}, "um evento num dia sem aulas")
    # Byte for byte the file of horarios-calendario for the same rules and timetable.
    filtrado = os.path.join(pg.pasta, "filtrado.txt")
    subprocess.run([os.path.join(programas, "horarios-filtrar"), "--regras", "cat.regras", "cat.txt", "-o", filtrado],
                   cwd=pg.pasta, check=True, stderr=subprocess.DEVNULL)
    cli = subprocess.run([os.path.join(programas, "horarios-calendario"), "--horario", "2", "--inicio", "2026-09-14",
                          "--fim", "2026-12-18", "--sem", "2026-10-05,2026-12-08", "filtrado.txt"], cwd=pg.pasta,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env={**os.environ, "SOURCE_DATE_EPOCH": EPOCA})
    verificar(cli.returncode == 0 and ics == cli.stdout, "o .ics não é o de horarios-calendario")


def hostil(programa, driver, pasta):
    linhas = [b"%d" % len(HOSTIL)]
    for nome, turmas in HOSTIL:
        linhas += [nome, b"%d" % len(turmas)]
        for turma, vagas, aulas in turmas:
            linhas += [turma, b"%d" % vagas, b"%d" % len(aulas)] + [b"%d %d %d" % a for a in aulas]
    escrever(os.path.join(pasta, "hostil.txt"), b"\n".join(linhas) + b"\n")
    with Planeador(programa, "hostil.txt", pasta) as p:
        driver.get(p.endereco)
        pg = Pagina(driver, p, pasta)
        pg.pronto()
        nomes = {a["disciplina"] for a in pg.aulas()}
        verificar(nomes == {n.decode("latin-1") for n, _ in HOSTIL}, "nomes hostis: %r" % nomes)
        verificar(driver.title == "Planear horários — hostil.txt", "o título mudou: %r" % driver.title)
        verificar(not driver.find_elements("css selector", "img, script:not([src]), #grelha b b"),
                  "um nome virou marcação")
        pg.consola("catálogo hostil")
        estado, erro = p.terminar()
        verificar(estado == 0, "hostil: estado %d %s" % (estado, erro))


def capturar(programa, driver, pasta, exemplo, captura):
    """The README's picture: the example with two rules, a lesson's menu open."""
    shutil.copy(exemplo, os.path.join(pasta, "primeiro-ano.txt"))
    escrever(os.path.join(pasta, "primeiro-ano.regras"), "bloquear seg-sex 18:00-20:00\nfixar Física Geral=TP1\n")
    with Planeador(programa, "primeiro-ano.txt", pasta) as p:
        driver.get(p.endereco)
        pg = Pagina(driver, p, pasta)
        pg.pronto()
        pg.um("#grelha .a[data-disciplina='Química']").click()
        driver.save_screenshot(captura)
        p.terminar()
    print("escrito " + captura)
    return 0


def main():
    if len(sys.argv) not in (3, 5):
        print(__doc__, file=sys.stderr)
        return 2
    programas, exemplo = (os.path.abspath(a) for a in sys.argv[1:3])
    captura = sys.argv[4] if len(sys.argv) == 5 and sys.argv[3] == "--captura" else None
    falta = navegador_disponivel()
    if falta:
        if os.environ.get("HORARIOS_EXIGIR_NAVEGADOR") == "1" or captura:
            falhar(falta)
        print("SALTADO: " + falta)
        return PULAR
    programa = os.path.join(programas, "horarios-planear")
    pasta = tempfile.mkdtemp(prefix="planear-navegador-")
    transferencias = os.path.join(pasta, "transferencias")
    os.mkdir(transferencias)
    driver = None
    try:
        shutil.copy(exemplo, os.path.join(pasta, "cat.txt"))
        driver = abrir(os.path.join(pasta, "perfil"), transferencias)
        if captura:
            return capturar(programa, driver, pasta, exemplo, captura)
        with Planeador(programa, "cat.txt", pasta, ambiente={"SOURCE_DATE_EPOCH": EPOCA}) as p:
            p.entrar()
            pg = Pagina(driver, p, pasta)
            passos(pg, programas, transferencias)
            estado, erro = p.terminar()
            verificar(estado == 0, "o planeador terminou com %d: %s" % (estado, erro))
        hostil(programa, driver, pasta)
        print("ok: o planeador no Chromium")
        return 0
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(pasta, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
