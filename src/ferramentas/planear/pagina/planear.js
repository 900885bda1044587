// The planner's page. Everything it shows comes from the server's API; every
// change of the rules is the rules file's text, saved (PUT /api/regras) and
// ranked again (POST /api/horarios). Catalogue names only ever reach the page
// as text (textContent, data- attributes), never as markup, and the lessons
// are placed through the CSSOM, so the page needs no inline style or script.
"use strict";

(() => {
  const DIAS = ["", "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"];
  const DIAS_MINUSCULOS = ["", "domingo", "segunda", "terça", "quarta", "quinta", "sexta", "sábado"];
  // The names the rules file reads for the days (horarios-filtrar's).
  const DIAS_REGRA = ["", "dom", "seg", "ter", "qua", "qui", "sex", "sab"];
  const MAX_PRIMEIROS = 1000;
  const LOTE = 100;

  // The criteria of the preferences, as the rules file writes them.
  const CRITERIOS = [
    {nome: "dias-livres", rotulo: "Dias livres", valor: "", ajuda: "dias sem aulas (vazio: de segunda a sexta)", exemplo: "seg-sex"},
    {nome: "entrada", rotulo: "Começar não antes de", valor: "9:00", ajuda: "hora"},
    {nome: "saida", rotulo: "Acabar não depois de", valor: "18:00", ajuda: "hora"},
    {nome: "buracos", rotulo: "Poucos buracos entre aulas", valor: null},
    {nome: "almoco", rotulo: "Hora de almoço", valor: "12:00-14:00 60", ajuda: "janela e minutos livres"},
    {nome: "evitar", rotulo: "Evitar", valor: "sex", ajuda: "dias e, se quiser, horas (sex 14:00-20:00)"},
    {nome: "seguidas", rotulo: "No máximo seguidas", valor: "4:00", ajuda: "duração de aulas seguidas"},
    {nome: "turma", rotulo: "Preferir a turma", valor: "turma"},
  ];

  const estado = {
    catalogo: null,  // GET /api/catalogo
    texto: "",       // the rules file
    versao: 0,
    desfazer: [],    // earlier texts
    refazer: [],
    resultado: null, // POST /api/horarios's object, or null
    pedidos: 0,      // how many timetables it was asked for
    k: 1,            // the timetable shown, from 1
    falha: null,     // the message when the ranking failed
  };

  const $ = (seletor, dentro = document) => dentro.querySelector(seletor);
  const $$ = (seletor, dentro = document) => Array.from(dentro.querySelectorAll(seletor));

  function elemento(nome, classe, texto) {
    const e = document.createElement(nome);
    if (classe) e.className = classe;
    if (texto !== undefined) e.textContent = texto;
    return e;
  }

  // A catalogue name for display: control characters as \xNN, as the
  // companions show them.
  function visivel(nome) {
    return nome.replace(/[\u0000-\u001f\u007f-\u009f]/g,
      (c) => "\\x" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"));
  }

  function relogio(m) {
    const h = Math.floor(m / 60), mm = m % 60;
    return String(h).padStart(2, "0") + ":" + String(mm).padStart(2, "0");
  }

  function intervalo(inicio, fim) { return relogio(inicio) + "–" + relogio(fim); }

  // ---------------------------------------------------------------------
  // The server.

  async function api(metodo, caminho, corpo) {
    const opcoes = {method: metodo, credentials: "same-origin", cache: "no-store", headers: {}};
    if (corpo !== undefined) {
      opcoes.headers["Content-Type"] = "application/json";
      opcoes.body = JSON.stringify(corpo);
    }
    const r = await fetch(caminho, opcoes);
    const tipo = r.headers.get("Content-Type") || "";
    const dados = tipo.startsWith("application/json") ? await r.json() : await r.blob();
    return {estado: r.status, dados, cabecalhos: r.headers};
  }

  // One change at a time, in the order asked: each waits for the one before.
  let fila = Promise.resolve();
  let pendentes = 0;
  function emFila(tarefa) {
    pendentes += 1;
    document.body.dataset.estado = "ocupado";
    fila = fila.then(tarefa).catch((e) => avisar("Erro: " + e.message)).finally(() => {
      pendentes -= 1;
      if (pendentes === 0) document.body.dataset.estado = "pronto";
    });
    return fila;
  }

  function avisar(texto) {
    const p = $("#aviso");
    p.textContent = texto;
    p.hidden = !texto;
  }

  // ---------------------------------------------------------------------
  // The rules file's text, line by line.

  function linhas(texto) { return texto === "" ? [] : texto.replace(/\r?\n$/, "").split(/\n/); }
  function fimDeLinha(texto) { return texto.includes("\r\n") ? "\r\n" : "\n"; }
  function semCr(linha) { return linha.endsWith("\r") ? linha.slice(0, -1) : linha; }

  function juntar(lista, modelo) {
    if (lista.length === 0) return "";
    const fl = fimDeLinha(modelo);
    return lista.map((l) => semCr(l)).join(fl) + fl;
  }

  function acrescentar(texto, linha) { return juntar([...linhas(texto), linha], texto); }
  function retirarLinha(texto, i) { const l = linhas(texto); l.splice(i, 1); return juntar(l, texto); }
  // Line i when it still reads `igual` (trimmed), else the first that does.
  function retirarRegra(texto, i, igual) {
    const l = linhas(texto);
    const lida = (x) => semCr(x).replace(/^\ufeff/, "").trim();
    const j = i < l.length && lida(l[i]) === igual ? i : l.findIndex((x) => lida(x) === igual);
    return j < 0 ? null : retirarLinha(texto, j);
  }
  function trocarLinha(texto, i, nova) { const l = linhas(texto); l[i] = nova; return juntar(l, texto); }

  // A rule line: its word (lower case) and value; nothing for blanks and comments.
  function regraDe(linha) {
    const t = semCr(linha).replace(/^\ufeff/, "").trim();
    if (t === "" || t.startsWith("#")) return null;
    const m = /^(\S+)\s*(.*)$/.exec(t);
    return {palavra: m[1].toLowerCase(), valor: m[2].trim(), texto: t};
  }

  function semAcentos(s) { return s.normalize("NFD").replace(/[\u0300-\u036f]/g, ""); }

  // The "preferir" lines: their line index, criterion and value.
  function preferencias(texto) {
    const r = [];
    linhas(texto).forEach((linha, i) => {
      const regra = regraDe(linha);
      if (!regra || regra.palavra !== "preferir") return;
      const m = /^(\S+)\s*(.*)$/.exec(regra.valor) || ["", "", ""];
      r.push({linha: i, criterio: semAcentos(m[1].toLowerCase()), valor: m[2].trim(), texto: regra.texto});
    });
    return r;
  }

  // A blocked time the page can draw: days (a set of 1..7) and minutes, from
  // the forms the page writes and the usual ones ("2-6", "seg,qua", "sexta").
  function lerDia(s) {
    s = semAcentos(s.trim().toLowerCase()).replace(/[- ]feira$/, "");
    if (/^[1-7]$/.test(s)) return Number(s);
    const nomes = ["domingo", "segunda", "terca", "quarta", "quinta", "sexta", "sabado"];
    const i = nomes.findIndex((n) => n === s || (s.length === 3 && n.startsWith(s)));
    return i < 0 ? null : i + 1;
  }
  function lerHora(s) {
    const m = /^(\d{1,2})(?::?(\d{2}))?h?$/.exec(s.trim());
    if (!m) return null;
    const v = Number(m[1]) * 60 + Number(m[2] || 0);
    return v <= 1440 ? v : null;
  }
  function lerBloqueio(valor) {
    const partes = valor.replace(/[–−]/g, "-").trim().split(/\s+/);
    let inicio = 0, fim = 1440;
    if (partes.length === 2) {
      const h = partes[1].split("-");
      if (h.length !== 2) return null;
      inicio = lerHora(h[0]);
      fim = lerHora(h[1]);
      if (inicio === null || fim === null || fim <= inicio) return null;
    } else if (partes.length !== 1) {
      return null;
    }
    const dias = new Set();
    for (const item of partes[0].split(",")) {
      const ab = item.split("-");
      const a = lerDia(ab[0]), b = ab.length === 2 ? lerDia(ab[1]) : a;
      if (a === null || b === null || ab.length > 2) return null;
      for (let d = a; ; d = d % 7 + 1) { dias.add(d); if (d === b) break; }
    }
    return {dias, inicio, fim};
  }

  // ---------------------------------------------------------------------
  // Changes, undo and redo.

  // A change: `como` gives the new text from the current one, when its turn
  // comes (earlier changes may still be on their way).
  function mudar(como) {
    return emFila(async () => {
      const novo = como(estado.texto);
      if (novo === null || novo === estado.texto) return;
      estado.desfazer.push(estado.texto);
      estado.refazer = [];
      await guardar(novo);
      estado.k = 1;
      await calcular();
    });
  }

  function desfazer() {
    return emFila(async () => {
      if (estado.desfazer.length === 0) return;
      estado.refazer.push(estado.texto);
      await guardar(estado.desfazer.pop());
      estado.k = 1;
      await calcular();
    });
  }

  function refazer() {
    return emFila(async () => {
      if (estado.refazer.length === 0) return;
      estado.desfazer.push(estado.texto);
      await guardar(estado.refazer.pop());
      estado.k = 1;
      await calcular();
    });
  }

  async function guardar(novo) {
    const r = await api("PUT", "/api/regras", {regras: novo, versao: estado.versao});
    if (r.estado === 409) {
      // Someone else changed them: theirs stand, ours are not kept.
      estado.texto = r.dados.regras;
      estado.versao = r.dados.versao;
      estado.desfazer = [];
      estado.refazer = [];
      avisar("As regras mudaram noutro separador ou no ficheiro; estas são as atuais e esta alteração não foi feita.");
      return false;
    }
    estado.texto = novo;
    if (typeof r.dados.versao === "number") estado.versao = r.dados.versao;
    avisar(r.estado === 200 ? "" : "Não foi possível guardar as regras: " + (r.dados.erro || r.estado));
    return r.estado === 200;
  }

  // The rules as the server has them now (another tab, or the file edited).
  async function recarregar() {
    const r = await api("GET", "/api/regras");
    if (r.estado !== 200 || r.dados.versao === estado.versao) return;
    const mudou = r.dados.regras !== estado.texto;
    estado.texto = r.dados.regras;
    estado.versao = r.dados.versao;
    if (mudou) {
      estado.desfazer = [];
      estado.refazer = [];
      avisar("As regras mudaram noutro separador ou no ficheiro; foram recarregadas.");
      estado.k = 1;
      await calcular();
    }
  }

  async function calcular(primeiros) {
    const n = primeiros || Math.min(MAX_PRIMEIROS, Math.max(LOTE, Math.ceil(estado.k / LOTE) * LOTE));
    const r = await api("POST", "/api/horarios", {regras: estado.texto, primeiros: n});
    if (r.estado === 200) {
      estado.resultado = r.dados;
      estado.pedidos = n;
      estado.falha = null;
    } else {
      estado.resultado = null;
      estado.falha = (r.dados && r.dados.erro) || ("erro " + r.estado);
    }
    const total = estado.resultado ? estado.resultado.horarios.length : 0;
    estado.k = Math.max(1, Math.min(estado.k, total));
    desenhar();
  }

  async function irPara(k) {
    const r = estado.resultado;
    if (!r || k < 1) return;
    const haMais = r.horarios.length === estado.pedidos && estado.pedidos < MAX_PRIMEIROS &&
      (r.considerados === null || r.considerados > r.horarios.length);
    if (k > r.horarios.length && haMais) {
      estado.k = k;
      await calcular(Math.min(MAX_PRIMEIROS, estado.pedidos + LOTE));
      return;
    }
    if (k > r.horarios.length) return;
    estado.k = k;
    desenhar();
  }

  // ---------------------------------------------------------------------
  // Drawing.

  // The catalogue's discipline of each of a timetable's turmas: they come in
  // catalogue order, so each is the next discipline of that name.
  function turmasDo(horario) {
    const disciplinas = estado.catalogo.disciplinas;
    const r = [];
    let d = 0;
    for (const t of horario.turmas) {
      while (d < disciplinas.length && disciplinas[d].nome !== t.disciplina) d += 1;
      if (d === disciplinas.length) break;
      const disciplina = disciplinas[d];
      r.push({disciplina, turma: disciplina.turmas[t.numero - 1], dados: t});
      d += 1;
    }
    return r;
  }

  function fixadas() {
    const r = new Set();
    for (const l of linhas(estado.texto)) {
      const regra = regraDe(l);
      if (regra && regra.palavra === "fixar") r.add(regra.valor);
    }
    return r;
  }

  function desenhar() {
    desenharPosicao();
    desenharGrelha();
    desenharHorario();
    desenharExplicacao();
    desenharRegras();
    desenharPreferencias();
    for (const b of $$("[data-acao=desfazer], [data-acao=desfazer-ultima]")) b.disabled = estado.desfazer.length === 0;
    $("[data-acao=refazer]").disabled = estado.refazer.length === 0;
  }

  function atual() {
    const r = estado.resultado;
    return r && r.horarios.length > 0 ? r.horarios[estado.k - 1] : null;
  }

  function desenharPosicao() {
    const r = estado.resultado, h = atual();
    const p = $("#posicao");
    if (!h) {
      p.textContent = r ? "Nenhum horário" : "";
      delete p.dataset.posicao;
    } else {
      const total = contagem(r.considerados, r.pelo_menos);
      p.textContent = "Horário " + h.posicao + " de " + total + " · Índice: " + h.indice;
      p.dataset.posicao = h.posicao;
    }
    $("[data-acao=anterior]").disabled = !h || estado.k <= 1;
    const fim = !r || (estado.k >= r.horarios.length &&
      !(r.horarios.length === estado.pedidos && estado.pedidos < MAX_PRIMEIROS));
    $("[data-acao=seguinte]").disabled = !h || fim;
  }

  // The grid: the frame of the whole catalogue (every day and hour where a
  // lesson is drawn), the cells one can select, the blocked times, and the
  // current timetable's lessons where horarios-grelha puts them.
  function desenharGrelha() {
    const caixa = $("#grelha");
    const g = estado.catalogo.grelha;
    caixa.replaceChildren();
    if (g.dias.length === 0) {
      caixa.classList.add("vazia");
      caixa.append(elemento("p", "", "Nenhuma aula do catálogo cabe na grelha."));
      return;
    }
    const grelha = elemento("div", "grelha");
    grelha.style.setProperty("--m", String(g.fim - g.inicio));
    if (g.inicio % 60 !== 0) grelha.style.setProperty("--o", "30");
    const horas = elemento("div", "horas");
    for (let h = Math.ceil(g.inicio / 60) * 60; h <= g.fim; h += 60) horas.append(elemento("b", "", relogio(h)));
    grelha.append(horas);
    const colunas = new Map();
    for (const d of g.dias) {
      const dia = elemento("div", "dia");
      dia.append(elemento("div", "cab", DIAS[d]));
      const col = elemento("div", "col");
      col.dataset.dia = d;
      for (let m = g.inicio; m < g.fim; m += g.passo) col.append(celula(d, m, g));
      dia.append(col);
      grelha.append(dia);
      colunas.set(d, col);
    }
    desenharBloqueios(colunas, g);
    const h = atual();
    if (h) desenharAulas(colunas, g, h);
    caixa.append(grelha);
    cursorNaGrelha(false);
    reporFoco();
  }

  function celula(d, m, g) {
    const c = elemento("div", "celula");
    c.dataset.dia = d;
    c.dataset.inicio = m;
    c.tabIndex = -1;
    c.setAttribute("role", "gridcell");
    c.setAttribute("aria-label", DIAS[d] + " " + intervalo(m, m + g.passo));
    c.style.setProperty("--i", String(m - g.inicio));
    c.style.setProperty("--n", String(g.passo));
    return c;
  }

  function desenharBloqueios(colunas, g) {
    for (const l of linhas(estado.texto)) {
      const regra = regraDe(l);
      if (!regra || regra.palavra !== "bloquear") continue;
      const b = lerBloqueio(regra.valor);
      if (!b) continue;
      const inicio = Math.max(b.inicio, g.inicio), fim = Math.min(b.fim, g.fim);
      if (fim <= inicio) continue;
      for (const [d, col] of colunas) {
        if (!b.dias.has(d)) continue;
        const z = elemento("div", "bloqueio");
        z.dataset.bloqueio = regra.valor;
        z.style.setProperty("--i", String(inicio - g.inicio));
        z.style.setProperty("--n", String(fim - inicio));
        col.append(z);
      }
    }
  }

  function desenharAulas(colunas, g, h) {
    const presas = fixadas();
    const fora = $("#fora ul");
    fora.replaceChildren();
    for (const {disciplina, turma} of turmasDo(h)) {
      const chave = disciplina.nome + "=" + turma.nome;
      for (const b of turma.blocos) {
        const a = elemento("div", "a c" + disciplina.numero);
        a.dataset.disciplina = disciplina.nome;
        a.dataset.turma = turma.nome;
        a.dataset.numero = turma.numero;
        a.dataset.dia = b.dia;
        a.dataset.inicio = b.inicio;
        a.dataset.fim = b.fim;
        a.tabIndex = 0;
        a.setAttribute("role", "button");
        a.setAttribute("aria-haspopup", "menu");
        a.setAttribute("aria-label", visivel(disciplina.nome) + ", turma " + visivel(turma.nome) + ", " +
          DIAS_MINUSCULOS[b.dia] + " " + intervalo(b.inicio, b.fim));
        if (presas.has(chave)) a.classList.add("fixada");
        a.style.setProperty("--i", String(b.inicio - g.inicio));
        a.style.setProperty("--n", String(b.fim - b.inicio));
        if (b.faixas > 1) {
          a.style.setProperty("--f", String(b.faixa));
          a.style.setProperty("--w", String(b.faixas));
        }
        a.append(elemento("b", "", visivel(disciplina.nome)), " " + visivel(turma.nome) + " ",
          elemento("i", "", intervalo(b.inicio, b.fim)));
        colunas.get(b.dia).append(a);
      }
      for (const f of turma.fora) {
        const li = elemento("li", "c" + disciplina.numero);
        li.append(elemento("b", "", visivel(disciplina.nome)),
          " (" + visivel(turma.nome) + "): " + (DIAS[f.dia] || "dia " + f.dia) + ", " +
          intervalo(f.inicio, f.fim) + " — " + f.motivos);
        fora.append(li);
      }
    }
    $("#fora").hidden = fora.children.length === 0;
  }

  function desenharHorario() {
    const corpo = $("#turmas tbody");
    corpo.replaceChildren();
    const h = atual();
    const criterios = $("#criterios");
    criterios.replaceChildren();
    if (!h) return;
    for (const {disciplina, turma, dados} of turmasDo(h)) {
      const tr = elemento("tr", "c" + disciplina.numero);
      tr.append(elemento("td", "", visivel(disciplina.nome)), elemento("td", "", visivel(turma.nome)),
        elemento("td", "", String(dados.vagas)));
      corpo.append(tr);
    }
    for (const [chave, valor] of Object.entries(h.criterios)) {
      criterios.append(elemento("dt", "", chave), elemento("dd", "", String(valor)));
    }
  }

  function lista(nomes) {
    if (nomes.length <= 1) return nomes.join("");
    return nomes.slice(0, -1).join(", ") + " e " + nomes[nomes.length - 1];
  }

  function descreverAula(a) {
    const dia = DIAS_MINUSCULOS[a.dia] || "dia " + a.dia;
    return visivel(a.disciplina) + " " + visivel(a.turma) + " (" + dia + " " + intervalo(a.inicio, a.fim) + ")";
  }

  function contagem(valor, minimo) { return valor === null ? "pelo menos " + minimo : String(valor); }

  // horarios-explicar's findings, in words.
  function desenharExplicacao() {
    const r = estado.resultado;
    const caixa = $("#explicacao");
    const falha = $("#falha");
    falha.hidden = !estado.falha;
    $(".texto", falha).textContent = estado.falha || "";
    caixa.hidden = !(r && r.horarios.length === 0);
    const texto = $(".texto", caixa);
    texto.replaceChildren();
    if (caixa.hidden) return;
    const e = r.explicacao;
    const p = (t) => texto.append(elemento("p", "", t));
    if (e.disciplinas === 0) p("Não fica nenhuma disciplina.");
    if (e.sem_vagas.length > 0) p("Sem nenhuma turma com vagas: " + lista(e.sem_vagas.map(visivel)) + ".");
    e.conjuntos_impossiveis.forEach((conjunto, i) => {
      if (conjunto.length === 1) return;
      p("Não se podem fazer juntas: " + lista(conjunto.map(visivel)) + ".");
      const ul = elemento("ul");
      for (const c of e.colisoes_dos_conjuntos[i] || []) {
        let t = descreverAula(c.aula) + " colide com " + descreverAula(c.colide_com);
        if (c.outras > 0) t += " (e mais " + c.outras + (c.outras === 1 ? " vez" : " vezes") + ")";
        ul.append(elemento("li", "", t));
      }
      texto.append(ul);
    });
    const jaDitos = new Set(e.conjuntos_impossiveis.map((c) => c.join("\u0000")));
    for (const conjunto of e.conjuntos_impossiveis_com_vagas) {
      if (conjunto.length === 1 || jaDitos.has(conjunto.join("\u0000"))) continue;
      p("Só com as turmas que têm vagas, não se podem fazer juntas: " + lista(conjunto.map(visivel)) + ".");
    }
    if (e.retirar_uma && e.retirar_uma.length > 0) {
      p("Retirando uma só disciplina já haveria horários:");
      const ul = elemento("ul");
      for (const x of e.retirar_uma) {
        const n = contagem(x.combinacoes_indice_positivo, x.pelo_menos);
        ul.append(elemento("li", "", "sem " + visivel(x.disciplina) + ": " + n +
          (x.combinacoes_indice_positivo === 1 ? " horário" : " horários")));
      }
      texto.append(ul);
    }
    if (texto.children.length === 0) p("Nenhuma combinação de turmas tem índice positivo.");
  }

  function desenharRegras() {
    const ol = $("#regras");
    ol.replaceChildren();
    linhas(estado.texto).forEach((linha, i) => {
      const regra = regraDe(linha);
      if (!regra || regra.palavra === "preferir") return;
      const li = elemento("li");
      li.dataset.regra = regra.texto;
      li.append(elemento("code", "", visivel(regra.texto)));
      const x = elemento("button", "", "✕");
      x.type = "button";
      x.dataset.remover = i;
      x.setAttribute("aria-label", "Retirar a regra " + regra.texto);
      li.append(x);
      ol.append(li);
    });
    $("#sem-regras").hidden = ol.children.length > 0;
  }

  function opcoesDeTurma(select, atualValor) {
    select.replaceChildren();
    for (const d of estado.catalogo.disciplinas) {
      for (const t of d.turmas) {
        const valor = d.nome + "=" + t.nome;
        const o = elemento("option", "", visivel(d.nome) + " — " + visivel(t.nome));
        o.value = valor;
        if (valor === atualValor) o.selected = true;
        select.append(o);
      }
    }
  }

  // One row per criterion; the ticked ones numbered in the order they count
  // (the order of their lines), with buttons to move them.
  function desenharPreferencias() {
    const prefs = preferencias(estado.texto);
    const ol = $("#preferencias");
    const foco = document.activeElement && ol.contains(document.activeElement) ? document.activeElement : null;
    const focoChave = foco ? Object.keys(foco.dataset).map((k) => k + "=" + foco.dataset[k]).join() : null;
    ol.replaceChildren();
    const usadas = new Set();
    const linhasDe = new Map();
    for (const p of prefs) {
      if (!linhasDe.has(p.criterio)) linhasDe.set(p.criterio, p);
    }
    const marcadas = CRITERIOS.filter((c) => linhasDe.has(c.nome))
      .sort((a, b) => linhasDe.get(a.nome).linha - linhasDe.get(b.nome).linha);
    for (const c of [...marcadas, ...CRITERIOS.filter((x) => !linhasDe.has(x.nome))]) {
      const p = linhasDe.get(c.nome);
      if (p) usadas.add(p.linha);
      ol.append(linhaPreferencia(c, p, p ? marcadas.indexOf(c) + 1 : 0, marcadas.length));
    }
    const outras = $("#outras-preferencias");
    outras.replaceChildren();
    for (const p of prefs) {
      if (usadas.has(p.linha)) continue;
      const li = elemento("li");
      li.dataset.regra = p.texto;
      li.append(elemento("code", "", visivel(p.texto)));
      const x = elemento("button", "", "✕");
      x.type = "button";
      x.dataset.remover = p.linha;
      x.setAttribute("aria-label", "Retirar a preferência " + p.texto);
      li.append(x);
      outras.append(li);
    }
    if (focoChave) {
      const igual = $$("input, select, button", ol).find((e) =>
        Object.keys(e.dataset).map((k) => k + "=" + e.dataset[k]).join() === focoChave);
      if (igual) igual.focus();
    }
  }

  function linhaPreferencia(c, p, ordem, total) {
    const li = elemento("li", p ? "marcada" : "");
    li.dataset.preferencia = c.nome;
    li.append(elemento("span", "ordem", ordem ? String(ordem) : ""));
    const id = "pref-" + c.nome;
    const caixa = elemento("input");
    caixa.type = "checkbox";
    caixa.id = id;
    caixa.checked = Boolean(p);
    caixa.dataset.criterio = c.nome;
    const rotulo = elemento("label", "", c.rotulo);
    rotulo.htmlFor = id;
    li.append(caixa, rotulo);
    if (c.valor === "turma") {
      const s = elemento("select");
      s.dataset.parametro = c.nome;
      s.setAttribute("aria-label", c.rotulo);
      opcoesDeTurma(s, p ? p.valor : null);
      li.append(s);
    } else if (c.valor !== null) {
      const t = elemento("input");
      t.type = "text";
      t.dataset.parametro = c.nome;
      t.value = p ? p.valor : c.valor;
      t.placeholder = c.exemplo || "";
      t.setAttribute("aria-label", c.rotulo + ": " + c.ajuda);
      li.append(t);
    }
    if (p) {
      for (const [acao, texto, rotuloBotao, inativo] of [
        ["subir", "↑", "Contar antes", ordem === 1], ["descer", "↓", "Contar depois", ordem === total]]) {
        const b = elemento("button", "", texto);
        b.type = "button";
        b.dataset[acao] = c.nome;
        b.disabled = inativo;
        b.setAttribute("aria-label", rotuloBotao + ": " + c.rotulo);
        li.append(b);
      }
    }
    return li;
  }

  // ---------------------------------------------------------------------
  // Preferences, rules, from the controls.

  function linhaDoCriterio(nome) {
    const li = $("#preferencias li[data-preferencia='" + nome + "']");
    const campo = li && $("[data-parametro]", li);
    const valor = campo ? campo.value.trim() : "";
    return "preferir " + nome + (valor ? " " + valor : "");
  }

  function marcar(nome, ligado) {
    const linha = linhaDoCriterio(nome);
    mudar((texto) => {
      const p = preferencias(texto).find((x) => x.criterio === nome);
      if (ligado && !p) return acrescentar(texto, linha);
      if (!ligado && p) return retirarLinha(texto, p.linha);
      return null;
    });
  }

  function mover(nome, passo) {
    mudar((texto) => {
      const vistos = new Set();
      const primeiras = preferencias(texto).filter((p) => !vistos.has(p.criterio) && vistos.add(p.criterio));
      const i = primeiras.findIndex((p) => p.criterio === nome);
      const j = i + passo;
      if (i < 0 || j < 0 || j >= primeiras.length) return null;
      const a = primeiras[i], b = primeiras[j];
      return trocarLinha(trocarLinha(texto, a.linha, b.texto), b.linha, a.texto);
    });
  }

  function parametroMudou(nome) {
    const linha = linhaDoCriterio(nome);
    mudar((texto) => {
      const p = preferencias(texto).find((x) => x.criterio === nome);
      return p ? trocarLinha(texto, p.linha, linha) : null;
    });
  }

  function diasDaRegra(dias) {
    // Consecutive days as a range, the others listed: "seg-qua", "seg,qua".
    const ordenados = [...dias].sort((a, b) => a - b);
    const seguidos = ordenados.every((d, i) => i === 0 || d === ordenados[i - 1] + 1);
    if (ordenados.length > 2 && seguidos) return DIAS_REGRA[ordenados[0]] + "-" + DIAS_REGRA[ordenados[ordenados.length - 1]];
    return ordenados.map((d) => DIAS_REGRA[d]).join(",");
  }

  function bloquear(selecao) {
    const linha = "bloquear " + diasDaRegra(selecao.dias) + " " + relogio(selecao.inicio) + "-" + relogio(selecao.fim);
    return mudar((texto) => acrescentar(texto, linha));
  }

  // ---------------------------------------------------------------------
  // The menu of a lesson or of a selected time.

  let menuDe = null;  // the element to focus again when the menu closes
  // After a change made from the grid, where the focus goes back once the
  // grid is drawn again: the same lesson when it is still there, else the
  // cursor cell.
  let focoDepois = null;

  function reporFoco() {
    if (!focoDepois) return;
    const f = focoDepois;
    focoDepois = null;
    const a = f.aula && $$("#grelha .a").find((x) => x.dataset.disciplina === f.aula.disciplina &&
      x.dataset.turma === f.aula.turma && x.dataset.inicio === f.aula.inicio && x.dataset.dia === f.aula.dia);
    if (a) a.focus();
    else cursorNaGrelha(true);
  }

  function abrirMenu(alvo, itens) {
    const menu = $("#menu");
    menu.replaceChildren();
    for (const [texto, acao, nome] of itens) {
      const b = elemento("button", "", texto);
      b.type = "button";
      b.setAttribute("role", "menuitem");
      b.tabIndex = -1;
      b.dataset.menu = nome;
      b.addEventListener("click", () => {
        const origem = menuDe;
        fecharMenu(false);
        if (origem && origem.closest("#grelha")) {
          focoDepois = {aula: origem.classList.contains("a") ? {...origem.dataset} : null};
        }
        acao();
        // Nothing was changed (Cancelar): the focus goes straight back.
        if (pendentes === 0) reporFoco();
      });
      menu.append(b);
    }
    const r = alvo.getBoundingClientRect();
    menu.style.setProperty("left", Math.round(r.left + window.scrollX) + "px");
    menu.style.setProperty("top", Math.round(r.bottom + window.scrollY + 2) + "px");
    menu.hidden = false;
    menuDe = alvo;
    menu.firstChild.focus();
  }

  function fecharMenu(voltar = true) {
    const menu = $("#menu");
    if (menu.hidden) return;
    menu.hidden = true;
    menu.replaceChildren();
    if (voltar && menuDe && document.contains(menuDe)) menuDe.focus();
    menuDe = null;
  }

  function menuDaAula(a) {
    const disciplina = a.dataset.disciplina, turma = a.dataset.turma;
    const nome = visivel(turma) + " de " + visivel(disciplina);
    abrirMenu(a, [
      ["Fixar a turma " + nome, () => mudar((t) => acrescentar(t, "fixar " + disciplina + "=" + turma)), "fixar"],
      ["Excluir a turma " + nome, () => mudar((t) => acrescentar(t, "excluir " + disciplina + "=" + turma)), "excluir"],
      ["Cancelar", () => {}, "cancelar"],
    ]);
  }

  function menuDaSelecao(alvo, s) {
    const dias = [...s.dias].sort((x, y) => x - y).map((d) => DIAS_MINUSCULOS[d]);
    abrirMenu(alvo, [
      ["Bloquear " + lista(dias) + " " + intervalo(s.inicio, s.fim), () => { limparSelecao(); bloquear(s); }, "bloquear"],
      ["Cancelar", () => {}, "cancelar"],
    ]);
  }

  // ---------------------------------------------------------------------
  // Selecting time on the grid: with the pointer (drag) or the keyboard
  // (the arrows move the cursor cell, Shift extends, Enter opens the menu).

  let ancora = null;     // {dia, inicio}: where the selection started
  let cursor = null;     // {dia, inicio}: the cell that has the focus
  let arrasto = null;    // {inicio: {dia, inicio}, moveu}

  function celulaEm(dia, inicio) {
    return $("#grelha .celula[data-dia='" + dia + "'][data-inicio='" + inicio + "']");
  }

  function selecaoEntre(a, b) {
    const g = estado.catalogo.grelha;
    const i = g.dias.indexOf(a.dia), j = g.dias.indexOf(b.dia);
    const dias = new Set(g.dias.slice(Math.min(i, j), Math.max(i, j) + 1));
    return {dias, inicio: Math.min(a.inicio, b.inicio), fim: Math.max(a.inicio, b.inicio) + g.passo};
  }

  function mostrarSelecao(s) {
    for (const c of $$("#grelha .celula")) {
      const m = Number(c.dataset.inicio);
      c.classList.toggle("selecionada", Boolean(s) && s.dias.has(Number(c.dataset.dia)) && m >= s.inicio && m < s.fim);
    }
  }

  function limparSelecao() {
    ancora = null;
    mostrarSelecao(null);
  }

  // The cursor cell is the grid's one tab stop.
  function cursorNaGrelha(focar) {
    const g = estado.catalogo.grelha;
    if (g.dias.length === 0) return;
    if (!cursor || !celulaEm(cursor.dia, cursor.inicio)) cursor = {dia: g.dias[0], inicio: g.inicio};
    for (const c of $$("#grelha .celula")) c.tabIndex = -1;
    const c = celulaEm(cursor.dia, cursor.inicio);
    c.tabIndex = 0;
    if (focar) c.focus();
  }

  function celulaDoPonto(x, y) {
    const g = estado.catalogo.grelha;
    const colunas = $$("#grelha .col");
    if (colunas.length === 0) return null;
    let col = colunas.find((c) => { const r = c.getBoundingClientRect(); return x >= r.left && x < r.right; });
    if (!col) col = x < colunas[0].getBoundingClientRect().left ? colunas[0] : colunas[colunas.length - 1];
    const r = col.getBoundingClientRect();
    const minuto = (y - r.top) / (r.height / (g.fim - g.inicio));
    const passos = Math.floor(minuto / g.passo);
    const ultimo = (g.fim - g.inicio) / g.passo - 1;
    return {dia: Number(col.dataset.dia), inicio: g.inicio + Math.max(0, Math.min(ultimo, passos)) * g.passo};
  }

  function iniciarArrasto(ev) {
    if (ev.button !== 0 || ev.target.closest(".a") || !ev.target.closest(".col")) return;
    const c = celulaDoPonto(ev.clientX, ev.clientY);
    if (!c) return;
    ev.preventDefault();
    fecharMenu(false);
    arrasto = {inicio: c, moveu: false};
    ancora = c;
    cursor = c;
    $("#grelha").setPointerCapture(ev.pointerId);
    mostrarSelecao(selecaoEntre(c, c));
  }

  function continuarArrasto(ev) {
    if (!arrasto) return;
    const c = celulaDoPonto(ev.clientX, ev.clientY);
    if (!c) return;
    if (c.dia !== arrasto.inicio.dia || c.inicio !== arrasto.inicio.inicio) arrasto.moveu = true;
    cursor = c;
    mostrarSelecao(selecaoEntre(arrasto.inicio, c));
  }

  function acabarArrasto(ev) {
    if (!arrasto) return;
    const c = celulaDoPonto(ev.clientX, ev.clientY) || cursor;
    const a = arrasto;
    arrasto = null;
    cursor = c;
    cursorNaGrelha(true);
    if (!a.moveu && c.dia === a.inicio.dia && c.inicio === a.inicio.inicio) {
      // A click only puts the cursor there.
      mostrarSelecao(selecaoEntre(c, c));
      return;
    }
    limparSelecao();
    focoDepois = {aula: null};
    bloquear(selecaoEntre(a.inicio, c));
  }

  function teclaNaGrelha(ev) {
    const c = ev.target.closest(".celula");
    if (!c) return false;
    const g = estado.catalogo.grelha;
    const aqui = {dia: Number(c.dataset.dia), inicio: Number(c.dataset.inicio)};
    const i = g.dias.indexOf(aqui.dia);
    let novo = null;
    if (ev.key === "ArrowUp") novo = {dia: aqui.dia, inicio: Math.max(g.inicio, aqui.inicio - g.passo)};
    if (ev.key === "ArrowDown") novo = {dia: aqui.dia, inicio: Math.min(g.fim - g.passo, aqui.inicio + g.passo)};
    if (ev.key === "ArrowLeft") novo = {dia: g.dias[Math.max(0, i - 1)], inicio: aqui.inicio};
    if (ev.key === "ArrowRight") novo = {dia: g.dias[Math.min(g.dias.length - 1, i + 1)], inicio: aqui.inicio};
    if (novo) {
      if (ev.shiftKey && !ancora) ancora = aqui;
      if (!ev.shiftKey) ancora = null;
      cursor = novo;
      cursorNaGrelha(true);
      mostrarSelecao(ancora ? selecaoEntre(ancora, novo) : null);
      return true;
    }
    if (ev.key === "Enter" || ev.key === " ") {
      menuDaSelecao(c, selecaoEntre(ancora || aqui, aqui));
      return true;
    }
    if (ev.key === "Escape") {
      limparSelecao();
      return true;
    }
    return false;
  }

  function teclaNoMenu(ev) {
    const menu = $("#menu");
    if (menu.hidden || !menu.contains(ev.target)) return false;
    const itens = $$("[role=menuitem]", menu);
    const i = itens.indexOf(document.activeElement);
    if (ev.key === "ArrowDown") itens[(i + 1) % itens.length].focus();
    else if (ev.key === "ArrowUp") itens[(i - 1 + itens.length) % itens.length].focus();
    else if (ev.key === "Home") itens[0].focus();
    else if (ev.key === "End") itens[itens.length - 1].focus();
    else if (ev.key === "Escape" || ev.key === "Tab") fecharMenu(true);
    else return false;
    return true;
  }

  // ---------------------------------------------------------------------
  // Downloads.

  function salvar(blob, nome) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = nome;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  function nomeDoFicheiro(cabecalhos, omissao) {
    const m = /filename="([^"]+)"/.exec(cabecalhos.get("Content-Disposition") || "");
    return m ? m[1] : omissao;
  }

  async function transferir(qual) {
    if (qual === "regras") {
      const nome = estado.catalogo.regras.split("/").pop() || "horario.regras";
      salvar(new Blob([estado.texto], {type: "text/plain;charset=utf-8"}), nome);
      return;
    }
    let r;
    if (qual === "catalogo") {
      r = await api("POST", "/api/catalogo-filtrado", {regras: estado.texto});
    } else {
      const campo = (n) => $("[data-campo=" + n + "]").value.trim();
      if (!campo("inicio") || !campo("fim")) {
        avisar("Indique o início e o fim do semestre para o calendário.");
        return;
      }
      r = await api("POST", "/api/calendario", {
        regras: estado.texto, horario: estado.k, inicio: campo("inicio"), fim: campo("fim"),
        sem: campo("sem").split(/[\s,;]+/).filter(Boolean), fuso: campo("fuso"),
      });
    }
    if (r.estado !== 200) {
      avisar("Não foi possível transferir: " + ((r.dados && r.dados.erro) || r.estado));
      return;
    }
    const avisos = r.cabecalhos.get("X-Horarios-Avisos");
    avisar(avisos ? JSON.parse(avisos).join(" ") : "");
    salvar(r.dados, nomeDoFicheiro(r.cabecalhos, qual === "catalogo" ? "catalogo-filtrado.txt" : "horario.ics"));
  }

  // ---------------------------------------------------------------------
  // Events.

  function ligar() {
    const grelha = $("#grelha");
    grelha.addEventListener("pointerdown", iniciarArrasto);
    grelha.addEventListener("pointermove", continuarArrasto);
    grelha.addEventListener("pointerup", acabarArrasto);
    grelha.addEventListener("pointercancel", () => { arrasto = null; limparSelecao(); });
    grelha.addEventListener("click", (ev) => {
      const a = ev.target.closest(".a");
      if (a) menuDaAula(a);
    });
    document.addEventListener("keydown", (ev) => {
      if (teclaNoMenu(ev)) { ev.preventDefault(); return; }
      const a = ev.target.closest && ev.target.closest("#grelha .a");
      if (a && (ev.key === "Enter" || ev.key === " ")) { ev.preventDefault(); menuDaAula(a); return; }
      if (teclaNaGrelha(ev)) { ev.preventDefault(); return; }
      const escrever = ev.target.closest && ev.target.closest("input, select, textarea");
      if (escrever) return;
      const ctrl = ev.ctrlKey || ev.metaKey;
      if (ctrl && !ev.shiftKey && ev.key.toLowerCase() === "z") { ev.preventDefault(); desfazer(); }
      else if (ctrl && (ev.key.toLowerCase() === "y" || (ev.shiftKey && ev.key.toLowerCase() === "z"))) { ev.preventDefault(); refazer(); }
      else if (!ctrl && !ev.altKey && ev.key === "ArrowLeft") { ev.preventDefault(); emFila(() => irPara(estado.k - 1)); }
      else if (!ctrl && !ev.altKey && ev.key === "ArrowRight") { ev.preventDefault(); emFila(() => irPara(estado.k + 1)); }
    });
    document.addEventListener("pointerdown", (ev) => {
      if (!$("#menu").hidden && !ev.target.closest("#menu")) fecharMenu(false);
    });
    document.addEventListener("click", (ev) => {
      const b = ev.target.closest("button");
      if (!b || b.closest("#menu")) return;
      if (b.dataset.acao === "anterior") emFila(() => irPara(estado.k - 1));
      else if (b.dataset.acao === "seguinte") emFila(() => irPara(estado.k + 1));
      else if (b.dataset.acao === "desfazer" || b.dataset.acao === "desfazer-ultima") desfazer();
      else if (b.dataset.acao === "refazer") refazer();
      else if (b.dataset.remover !== undefined) {
        const i = Number(b.dataset.remover), igual = b.closest("li").dataset.regra;
        mudar((t) => retirarRegra(t, i, igual));
      }
      else if (b.dataset.subir) mover(b.dataset.subir, -1);
      else if (b.dataset.descer) mover(b.dataset.descer, 1);
      else if (b.dataset.transferir) emFila(() => transferir(b.dataset.transferir));
    });
    document.addEventListener("change", (ev) => {
      const t = ev.target;
      if (t.dataset.criterio) marcar(t.dataset.criterio, t.checked);
      else if (t.dataset.parametro) parametroMudou(t.dataset.parametro);
    });
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "visible") emFila(recarregar);
    });
    window.addEventListener("focus", () => emFila(recarregar));
  }

  async function comecar() {
    const c = await api("GET", "/api/catalogo");
    if (c.estado !== 200) throw new Error(c.dados.erro || "o catálogo não veio");
    estado.catalogo = c.dados;
    document.title = "Planear horários — " + c.dados.catalogo;
    $("#nome-catalogo").textContent = c.dados.catalogo;
    const avisos = $("#avisos");
    for (const a of c.dados.avisos) avisos.append(elemento("li", "", a));
    avisos.hidden = c.dados.avisos.length === 0;
    const r = await api("GET", "/api/regras");
    estado.texto = r.dados.regras;
    estado.versao = r.dados.versao;
    ligar();
    await calcular();
  }

  emFila(comecar);
})();
