#!/usr/bin/python3
"""Checks horarios-calendario's files with an independent iCalendar parser.

    verificar_ics.py HORARIOS_CALENDARIO HORARIOS PASTA

Each case writes a catalogue, asks horarios itself (its report) which turmas
make up timetable K, runs horarios-calendario on it, parses the file with
Python's icalendar, expands every recurrence with dateutil and compares the
concrete dates and times with the ones worked out here from the catalogue's
lessons: weekdays, clock times, first and last dates, excluded dates, the
texts, the time zone (its offsets against Python's own tz data) and the UIDs.
"""

import datetime
import os
import re
import subprocess
import sys
import zoneinfo

import icalendar
from dateutil import rrule

CALENDARIO, HORARIOS, PASTA = sys.argv[1:4]
os.makedirs(PASTA, exist_ok=True)
EPOCA = 1767225600  # 2026-01-01T00:00:00Z
falhas = []


def falha(caso, texto):
    falhas.append(f"{caso}: {texto}")


# ---- catalogues -----------------------------------------------------------

def minutos(hhmm):
    """HHMM to minutes, truncating toward zero as the catalogue does."""
    sinal = -1 if hhmm < 0 else 1
    v = abs(hhmm)
    return sinal * ((v // 100) * 60 + v % 100)


def catalogo_bytes(disciplinas):
    linhas = [str(len(disciplinas))]
    for nome, turmas in disciplinas:
        linhas += [nome, str(len(turmas))]
        for turma, vagas, aulas in turmas:
            linhas += [turma, str(vagas), str(len(aulas))]
            linhas += [f"{d} {i} {dur}" for d, i, dur in aulas]
    return ("\n".join(linhas) + "\n").encode("latin-1")


# Names with every character iCalendar escapes, accents, and one 32-byte name
# that makes its SUMMARY line long enough to fold in the middle of accents.
DIFICIL = [
    ("Cálculo, Diferencial; I", [
        ("T1", 30, [(2, 800, 200), (4, 930, 130)]),
        ("T2", 20, [(3, 1400, 200)]),
    ]),
    ("Ação \\ Reação", [
        ("P\\1,;", 25, [(6, 1000, 100)]),
        ("P2", 10, [(2, 1800, 100)]),
    ]),
    # Saturday 23:30 for two hours: ends on Sunday.
    ("Noite", [("N1", 15, [(7, 2330, 200)])]),
    # 25:00 on Thursday is Friday 01:00; day 9 and a negative start are left
    # out; a lesson of no length is an event with no end.
    ("Tarde", [("X", 40, [(5, 2500, 100), (9, 800, 100), (3, -130, 100), (4, 1200, 0)])]),
    ("Ãéíóúçàèìòùâêîôûãõáéíóúç, ;\\ÀÉ", [("Ç;,\\ãé", 5, [(6, 1500, 100)])]),
]

# A plain weekday timetable with lessons early and late in the day.
SIMPLES = [
    ("Redes", [
        ("T1", 30, [(2, 800, 200), (4, 1400, 130)]),
        ("T2", 12, [(3, 1900, 300)]),
    ]),
    ("Bases de Dados", [("BD1", 20, [(5, 2200, 130), (6, 700, 100)])]),
]


# ---- what horarios says ----------------------------------------------------

def turmas_do_horario(caminho, k):
    """The turma names (Latin-1 bytes) of "Horário K" in horarios's report."""
    relatorio = os.path.join(PASTA, "relatorio.txt")
    subprocess.run([HORARIOS, caminho, relatorio], stdout=subprocess.DEVNULL, check=True)
    with open(relatorio, "rb") as f:
        linhas = f.read().split(b"\r\n")
    cabeca = "Horário {}\t(Índice: ".format(k).encode("latin-1")
    i = next(n for n, l in enumerate(linhas) if l.startswith(cabeca))
    assert linhas[i + 1] == b"Turmas:"
    turmas = []
    for l in linhas[i + 2:]:
        if not l.startswith(b"\t"):
            break
        # TAB, the discipline in width 32, ":", TAB, the turma in width 8.
        assert l[33:35] == b":\t", l
        turmas.append(l[35:43].lstrip(b" "))
    return turmas


# ---- what the calendar should hold -----------------------------------------

def python_weekday(dia):
    """Catalogue day (1 = Sunday) to Python's (0 = Monday)."""
    return (dia + 5) % 7


def esperado(disciplinas, turmas, inicio, fim, sem):
    """The occurrences (summary, start, end) and the number of lessons left out."""
    ocorrencias = []
    fora = 0
    for (nome, ts), escolhida in zip(disciplinas, turmas):
        turma, _, aulas = next(t for t in ts if t[0].encode("latin-1") == escolhida)
        resumo = f"{nome} ({turma})"
        for dia, ini, dur in aulas:
            i, d = minutos(ini), minutos(dur)
            if not 1 <= dia <= 7 or i < 0:
                fora += 1
                continue
            primeiro = inicio + datetime.timedelta(days=(python_weekday(dia) - inicio.weekday()) % 7)
            vistas = []
            base = primeiro
            while True:
                comeco = datetime.datetime.combine(base, datetime.time()) + datetime.timedelta(minutes=i)
                if comeco.date() > fim:
                    break
                if comeco.date() not in sem:
                    vistas.append((resumo, comeco, comeco + datetime.timedelta(minutes=d)))
                base += datetime.timedelta(days=7)
            if not vistas:
                fora += 1
            ocorrencias += vistas
    return sorted(ocorrencias), fora


# ---- the time zone written in the file -------------------------------------

def transicoes(vtimezone):
    """(UTC onset, offset after) of every observance onset in the VTIMEZONE."""
    r = []
    for obs in vtimezone.subcomponents:
        de = obs["TZOFFSETFROM"].td
        para = obs["TZOFFSETTO"].td
        inicio = obs["DTSTART"].dt
        if inicio.tzinfo is not None:
            raise ValueError("DTSTART of an observance must be a local time")
        onsets = [inicio]
        if "RRULE" in obs:
            regra = dict(obs["RRULE"])
            texto = obs["RRULE"].to_ical().decode()
            if "UNTIL" in regra:
                # UNTIL is UTC; the rule runs on local onsets before the change.
                ate = regra["UNTIL"][0]
                if ate.tzinfo is None:
                    raise ValueError("an observance's UNTIL must be UTC")
                local = (ate.astimezone(datetime.timezone.utc).replace(tzinfo=None) + de)
                texto = re.sub(r"UNTIL=[^;]*", "UNTIL=" + local.strftime("%Y%m%dT%H%M%S"), texto)
                onsets = list(rrule.rrulestr(texto, dtstart=inicio))
            else:
                onsets = list(rrule.rrulestr(texto, dtstart=inicio).between(inicio, datetime.datetime(2100, 1, 1), inc=True))
        rdates = obs.get("RDATE", [])
        for rd in rdates if isinstance(rdates, list) else [rdates]:
            for leaf in rd.dts:
                if leaf.dt.tzinfo is not None:
                    raise ValueError("an observance's RDATE must be a local time")
                onsets.append(leaf.dt)
        r += [(o - de, para) for o in onsets]
    return sorted(r)


def desvio_no_ficheiro(trans, local):
    """The UTC offset the file's VTIMEZONE gives the wall-clock time `local`,
    or None when it is not one single offset there (a gap, an overlap, or
    before the zone's first onset)."""
    boas = set()
    for _, desvio in trans:
        utc = local - desvio
        antes = [d for t, d in trans if t <= utc]
        if antes and antes[-1] == desvio:
            boas.add(desvio)
    return boas.pop() if len(boas) == 1 else None


# ---- one case ----------------------------------------------------------------

def correr(argumentos, epoca=EPOCA):
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoca), LC_ALL="C.UTF-8")
    return subprocess.run([CALENDARIO] + argumentos, capture_output=True, env=env)


def verificar(caso, disciplinas, k, inicio, fim, fuso=None, sem=()):
    caminho = os.path.join(PASTA, caso + ".txt")
    with open(caminho, "wb") as f:
        f.write(catalogo_bytes(disciplinas))
    turmas = turmas_do_horario(caminho, k)
    args = [caminho, "--inicio", inicio.isoformat(), "--fim", fim.isoformat(), "--horario", str(k)]
    if fuso:
        args += ["--fuso", fuso]
    if sem:
        args += ["--sem", ",".join(d.isoformat() for d in sem)]
    p = correr(args)
    if p.returncode != 0:
        falha(caso, f"status {p.returncode}: {p.stderr.decode(errors='replace')}")
        return None
    bruto = p.stdout
    zona = fuso or "Europe/Lisbon"
    tz = zoneinfo.ZoneInfo(zona)

    # The bytes: CR LF everywhere, lines folded at 75 octets, UTF-8 throughout.
    if b"\n" in bruto.replace(b"\r\n", b""):
        falha(caso, "a line ends without CR LF")
    for linha in bruto.split(b"\r\n"):
        if len(linha) > 75:
            falha(caso, f"line of {len(linha)} octets: {linha[:40]!r}")
    try:
        bruto.replace(b"\r\n ", b"").decode("utf-8")
    except UnicodeDecodeError as e:
        falha(caso, f"not UTF-8 once unfolded: {e}")

    # TEXT values as RFC 5545 writes them: a backslash only before \\ ; , or n,
    # and no bare ; or , (a lenient parser would take both forms alike).
    for linha in bruto.replace(b"\r\n ", b"").decode("utf-8", "replace").split("\r\n"):
        nome, _, valor = linha.partition(":")
        if nome in ("SUMMARY", "DESCRIPTION") and not re.fullmatch(r"(?:[^\\;,]|\\[\\;,nN])*", valor):
            falha(caso, f"badly escaped TEXT: {linha!r}")

    cal = icalendar.Calendar.from_ical(bruto)
    if str(cal.get("VERSION")) != "2.0" or "PRODID" not in cal:
        falha(caso, "VERSION or PRODID missing")

    # The zone: one VTIMEZONE named by the plain tz name, its history cut to
    # the term, and the same offsets as Python's tz data at every occurrence.
    vtzs = cal.walk("VTIMEZONE")
    if len(vtzs) != 1 or str(vtzs[0]["TZID"]) != zona:
        falha(caso, f"expected one VTIMEZONE with TZID {zona}, got {[str(v.get('TZID')) for v in vtzs]}")
        return None
    vtz = vtzs[0]
    if len(vtz.subcomponents) > 4:
        falha(caso, f"VTIMEZONE not cut to the term: {len(vtz.subcomponents)} observances")
    for obs in vtz.subcomponents:
        if obs["DTSTART"].dt.year < 1970:
            falha(caso, f"VTIMEZONE keeps history from {obs['DTSTART'].dt.year}")
    try:
        trans = transicoes(vtz)
    except ValueError as e:
        falha(caso, f"VTIMEZONE: {e}")
        return None

    vistas = []
    uids = []
    for ev in cal.walk("VEVENT"):
        uids.append(str(ev["UID"]))
        if ev.decoded("DTSTAMP") != datetime.datetime.fromtimestamp(EPOCA, datetime.timezone.utc):
            falha(caso, f"DTSTAMP {ev.decoded('DTSTAMP')} is not SOURCE_DATE_EPOCH")
        for nome in ("DTSTART", "DTEND", "EXDATE"):
            props = ev.get(nome, [])
            for prop in props if isinstance(props, list) else [props]:
                if prop.params.get("TZID") != zona:
                    falha(caso, f"{nome} with TZID {prop.params.get('TZID')}")
        # Wall-clock times in the zone, taken from the file as written.
        inicio_local = ev["DTSTART"].dt.replace(tzinfo=None)
        duracao = (ev["DTEND"].dt.replace(tzinfo=None) - inicio_local) if "DTEND" in ev else datetime.timedelta(0)
        if duracao < datetime.timedelta(0):
            falha(caso, "DTEND before DTSTART")
        regra = ev["RRULE"]
        if regra.get("FREQ") != ["WEEKLY"] or "UNTIL" not in regra:
            falha(caso, f"RRULE {regra.to_ical()}")
        ate = regra["UNTIL"][0]
        fim_utc = datetime.datetime.combine(fim, datetime.time(23, 59, 59), tz).astimezone(datetime.timezone.utc)
        if ate != fim_utc:
            falha(caso, f"UNTIL {ate} is not the end of --fim ({fim_utc})")
        excluidas = set()
        props = ev.get("EXDATE", [])
        for prop in props if isinstance(props, list) else [props]:
            for leaf in prop.dts:
                excluidas.add(leaf.dt.replace(tzinfo=None))
        # dateutil wants an aware start with a UTC UNTIL; the zone is Python's.
        for o in rrule.rrulestr(regra.to_ical().decode(), dtstart=inicio_local.replace(tzinfo=tz)):
            local = o.replace(tzinfo=None)
            if local in excluidas:
                excluidas.discard(local)
                continue
            vistas.append((str(ev["SUMMARY"]), local, local + duracao))
            d = desvio_no_ficheiro(trans, local)
            antes, depois = tz.utcoffset(local.replace(fold=0)), tz.utcoffset(local.replace(fold=1))
            if antes == depois and d != antes:
                falha(caso, f"{local}: the file's VTIMEZONE gives {d}, the tz data {antes}")
        if excluidas:
            falha(caso, f"EXDATE that is no occurrence: {sorted(excluidas)}")
    vistas.sort()

    esperadas, fora = esperado(disciplinas, turmas, inicio, fim, set(sem))
    if vistas != esperadas:
        so_ficheiro = sorted(set(vistas) - set(esperadas))
        so_esperadas = sorted(set(esperadas) - set(vistas))
        falha(caso, f"occurrences differ; only in the file: {so_ficheiro[:5]}; missing: {so_esperadas[:5]}")
    avisos = p.stderr.decode().count("fica fora do calendário")
    if avisos != fora:
        falha(caso, f"{avisos} lessons reported left out, expected {fora}: {p.stderr.decode()}")
    if len(set(uids)) != len(uids):
        falha(caso, f"repeated UIDs: {uids}")
    return args, bruto, uids


# ---- the cases ---------------------------------------------------------------

D = datetime.date
# Autumn term in Lisbon: summer time ends on 25 October; holidays excluded,
# one of them outside the term (a warning, no effect).
r = verificar("lisboa", DIFICIL, 1, D(2026, 9, 14), D(2026, 12, 18),
              sem=(D(2026, 10, 5), D(2026, 12, 1), D(2026, 12, 8), D(2027, 5, 1)))
if r:
    args, bruto, uids = r
    # The same catalogue, timetable and options give the same bytes.
    if correr(args).stdout != bruto:
        falha("lisboa", "a second run gave other bytes")
    # Other holidays change no UID: re-importing updates the same events.
    outros = correr(args[:-2] + ["--sem", "2026-11-02"]).stdout
    if [str(e["UID"]) for e in icalendar.Calendar.from_ical(outros).walk("VEVENT")] != uids:
        falha("lisboa", "other --sem dates changed the UIDs")
    # Another term is other events.
    outro_termo = correr([args[0], "--inicio", "2027-02-15", "--fim", "2027-06-11"]).stdout
    if set(uids) & {str(e["UID"]) for e in icalendar.Calendar.from_ical(outro_termo).walk("VEVENT")}:
        falha("lisboa", "another term reused UIDs")
    # The texts come back as the catalogue has them, escaping undone.
    resumos = {str(e["SUMMARY"]) for e in icalendar.Calendar.from_ical(bruto).walk("VEVENT")}
    for texto in ("Cálculo, Diferencial; I (T1)", "Ação \\ Reação (P\\1,;)",
                  "Ãéíóúçàèìòùâêîôûãõáéíóúç, ;\\ÀÉ (Ç;,\\ãé)"):
        if texto not in resumos:
            falha("lisboa", f"summary {texto!r} missing from {sorted(resumos)}")

# The last timetable, in New York, over both changes of the clocks.
verificar("nova-iorque", DIFICIL, 4, D(2026, 9, 1), D(2027, 4, 30), fuso="America/New_York",
          sem=(D(2026, 11, 26), D(2026, 12, 25)))
# The southern hemisphere: summer time ends in April.
verificar("sydney", DIFICIL, 2, D(2027, 2, 22), D(2027, 6, 11), fuso="Australia/Sydney")
# No summer time at all; and UTC itself.
verificar("toquio", SIMPLES, 1, D(2026, 9, 14), D(2026, 11, 13), fuso="Asia/Tokyo")
verificar("utc", SIMPLES, 2, D(2026, 9, 14), D(2026, 10, 30), fuso="UTC")
# Two school years: the zone's rules run over several changes of the clocks.
verificar("dois-anos", SIMPLES, 1, D(2026, 9, 14), D(2028, 7, 28), sem=(D(2027, 4, 25), D(2028, 4, 25)))
# A one-day term: one occurrence for Monday's lessons, the rest left out.
verificar("um-dia", SIMPLES, 1, D(2026, 9, 14), D(2026, 9, 14))
# A week whose Saturday is excluded: the Saturday lesson has nothing left.
verificar("semana", DIFICIL, 1, D(2026, 9, 14), D(2026, 9, 20), sem=(D(2026, 9, 19),))

for f in falhas:
    print("FAIL", f)
print(f"{len(falhas)} failures")
sys.exit(1 if falhas else 0)
