/*
 * Builds the page as one string, top down from PaginaHtml: each timetable is evaluated and laid
 * out again, then written as a table, a grid and, if there are any, a list of lessons outside the
 * grid. Catalogue names are escaped once at the start and shared by all the sections. The markup
 * gives positions in minutes through custom properties, and the style sheet multiplies them by
 * --ppm, so the same markup scales for screen and print. Class and property names must therefore
 * agree between kEstilo and the functions that write markup.
 */
#include "ferramentas/grelha/html.h"

#include <vector>

#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/grelha/semana.h"
#include "search/avaliar.h"

namespace horarios::ferramentas::grelha {

// Copies whole stretches between special characters: for "a<b" it appends "a", then the entity,
// then "b" after the loop. Going byte by byte suits UTF-8, whose multi-byte characters hold no
// ASCII bytes. `utf8` must not be a view of `saida`, which may reallocate.
void AnexarEscapado(std::string& saida, std::string_view utf8) {
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char* entidade;
    switch (utf8[i]) {
      case '&': entidade = "&amp;"; break;
      case '<': entidade = "&lt;"; break;
      case '>': entidade = "&gt;"; break;
      case '"': entidade = "&quot;"; break;
      case '\'': entidade = "&#39;"; break;
      default: continue;
    }
    saida.append(utf8.substr(inicio, i - inicio));
    saida.append(entidade);
    inicio = i + 1;
  }
  saida.append(utf8.substr(inicio));
}

std::string EscaparHtml(std::string_view utf8) {
  std::string r;
  AnexarEscapado(r, utf8);
  return r;
}

namespace {

// One colour per discipline (there are at most MaxDisciplinas), light enough
// for dark text, and kept when printed.
constexpr std::string_view kEstilo =
    "*{box-sizing:border-box}"
    "body{font:14px/1.35 system-ui,sans-serif;margin:1.5em;color:#1a1a1a;background:#fff}"
    "h1{font-size:1.5em;margin:0 0 .3em}h2{font-size:1.2em;margin:0 0 .6em}h3{font-size:1em;margin:.8em 0 .3em}"
    "nav ol{columns:15em;margin:.3em 0;padding-left:3em}"
    ".horario{border-top:2px solid #555;margin-top:2em;padding-top:.8em}"
    ".corpo{display:flex;flex-wrap:wrap;gap:1.2em;align-items:flex-start}"
    ".info{flex:0 1 26em}.semana{flex:1 1 36em;min-width:0}"
    "table{border-collapse:collapse}td,th{padding:.15em .5em;text-align:left;border-bottom:1px solid #ddd}"
    "td+td+td{text-align:right}tr>td:first-child,.fora li{border-left:.8em solid var(--c)}"
    ".fora li{padding-left:.4em;margin:.2em 0}"
    ".fora ul{list-style:none;padding:0}"
    ".grelha{--ppm:1px;display:flex;padding-bottom:.7em}"
    ".horas{flex:0 0 3.4em;padding-top:calc(1.6rem + var(--o,0)*var(--ppm));text-align:right}"
    ".horas b{display:block;height:calc(60*var(--ppm));padding-right:.4em;transform:translateY(-.5em);"
    "font-weight:normal;font-size:.75em;line-height:1;color:#555}"
    ".dia{flex:1 1 0;min-width:5.5em}"
    ".cab{height:1.6rem;line-height:1.6rem;text-align:center;font-weight:bold;font-size:.9em;white-space:nowrap;overflow:hidden}"
    ".col{position:relative;height:calc(var(--m)*var(--ppm));border-left:1px solid #bbb;border-bottom:1px solid #bbb;"
    "background:repeating-linear-gradient(#bbb 0 1px,transparent 1px calc(60*var(--ppm))) 0 calc(var(--o,0)*var(--ppm)),"
    "repeating-linear-gradient(#e6e6e6 0 1px,transparent 1px calc(30*var(--ppm)))}"
    ".dia:last-child .col{border-right:1px solid #bbb}"
    ".a{position:absolute;top:calc(var(--i)*var(--ppm));height:calc(var(--n)*var(--ppm));"
    "left:calc(var(--f,0)*100%/var(--w,1));width:calc(100%/var(--w,1));overflow:hidden;padding:1px 4px;"
    "border:1px solid rgba(0,0,0,.4);border-radius:3px;background:var(--c);font-size:.78em;line-height:1.2}"
    ".a:hover{height:auto;min-height:calc(var(--n)*var(--ppm));z-index:1;box-shadow:0 2px 6px rgba(0,0,0,.4)}"
    ".a b,.a i{display:block}.a i{font-style:normal}"
    ".c1{--c:#9ecae1}.c2{--c:#fdae6b}.c3{--c:#a1d99b}.c4{--c:#fc9fb5}.c5{--c:#bcbddc}"
    ".c6{--c:#ffe066}.c7{--c:#80cbc4}.c8{--c:#d7b899}.c9{--c:#f4b6f4}.c10{--c:#ff8a80}"
    "@page{size:A4 landscape;margin:10mm}"
    "@media print{body{margin:0;font-size:9pt}nav{display:none}"
    ".horario{break-before:page;break-inside:avoid;border:0;margin:0;padding:0}"
    ".horario:first-of-type{break-before:auto}.corpo{flex-wrap:nowrap}.info{flex:0 0 80mm}"
    ".grelha{--ppm:min(1.5px,calc(135mm/var(--m)))}.semana.f .grelha{--ppm:min(1.5px,calc(100mm/var(--m)))}"
    ".a,td,li{print-color-adjust:exact;-webkit-print-color-adjust:exact}.a:hover{height:calc(var(--n)*var(--ppm))}}";

// Names decoded and escaped once per page, not once per lesson.
struct Nomes {
  // Indexed by the catalogue's own numbers, from 1, so entry 0 stays empty. The text is already
  // escaped and goes into the markup as it is; escaping it again would show the entities to the
  // reader.
  std::vector<std::string> disciplinas, turmas;
  explicit Nomes(const Catalogo& cat) : disciplinas(MaxDisciplinas + 1), turmas(MaxTurmas + 1) {
    for (int i = 1; i <= cat.NumDisciplinas; ++i) {
      AnexarEscapado(disciplinas[i], NomeEmDocumento(cat.Disciplinas[i].Nome.Vista()));
    }
    for (int t = 1; t <= cat.TotalTurmas; ++t) AnexarEscapado(turmas[t], NomeEmDocumento(cat.Turmas[t].Nome.Vista()));
  }
};

std::string CabecalhoHorario(int k, int32_t indice) { return fmt::format("Horário {} (Índice: {})", k, indice); }

// The lesson's place, for scripts and tests.
std::string Fatos(int dia, int32_t inicio, int32_t fim) {
  // The leading blank lets the result follow directly after a quoted attribute.
  return fmt::format(" data-dia=\"{}\" data-inicio=\"{}\" data-fim=\"{}\"", dia, inicio, fim);
}

std::string Intervalo(int32_t inicio, int32_t fim) { return fmt::format("{}–{}", Relogio(inicio, kCasasHora), Relogio(fim, kCasasHora)); }

// With a grid that starts at 480, a lesson from 540 to 660 gets --i:60 and --n:120: one hour down
// and two hours tall.
void AnexarBloco(Texto& t, const Semana& sem, const Bloco& x, const Nomes& nomes) {
  t("<div class=\"a c{}\"{} style=\"--i:{};--n:{}", x.disciplina, Fatos(x.dia, x.inicio, x.fim), x.inicio - sem.inicio,
    x.fim - x.inicio);
  // Lanes count from 0: --f:1 with --w:2 puts the lesson in the right half of the column. When
  // left out, the style sheet's defaults of 0 and 1 give it the full width.
  if (x.faixas > 1) t(";--f:{};--w:{}", x.faixa, x.faixas);
  t("\"><b>{}</b> {} <i>{}</i></div>\n", nomes.disciplinas[x.disciplina], nomes.turmas[x.turma],
    Intervalo(x.inicio, x.fim));
}

// Hour labels start at the first whole hour not before the grid's start: from 510, (510 + 59) / 60
// * 60 is 540, which is the 30 minutes that --o moves labels and hour lines down. From 480 it is
// 480 and --o is left out. An hour that falls on the end is labelled too.
void AnexarGrelha(Texto& t, const Semana& sem, const Nomes& nomes) {
  // Where the first whole hour falls, for the darker hour lines.
  t("<div class=\"grelha\" data-inicio=\"{}\" data-fim=\"{}\" style=\"--m:{}{}\">\n<div class=\"horas\">", sem.inicio,
    sem.fim, sem.fim - sem.inicio, sem.inicio % 60 != 0 ? ";--o:30" : "");
  // Each label is an hour tall, so each stands on its own hour line.
  for (int32_t h = (sem.inicio + 59) / 60 * 60; h <= sem.fim; h += 60) t("<b>{}</b>", Relogio(h, kCasasHora));
  t << "</div>\n";
  // One cursor serves all the days, so the blocks must be grouped by day in the order of
  // sem.Dias(); a block out of that order would stop the cursor and keep those after it off the
  // page.
  std::size_t b = 0;
  for (int d : sem.Dias()) {
    t("<div class=\"dia\"><div class=\"cab\">{}</div><div class=\"col\" data-dia=\"{}\">\n", NomeDia(d), d);
    for (; b < sem.blocos.size() && sem.blocos[b].dia == d; ++b) AnexarBloco(t, sem, sem.blocos[b], nomes);
    t << "</div></div>\n";
  }
  t << "</div>\n";
}

void AnexarFora(Texto& t, const Semana& sem, const Nomes& nomes) {
  t << "<div class=\"fora\"><h3>Aulas fora da grelha</h3><ul>\n";
  for (const AulaFora& f : sem.fora) {
    t("<li class=\"c{}\"{}><b>{}</b> ({}): {}, {} — {}</li>\n", f.disciplina, Fatos(f.dia, f.inicio, f.fim),
      nomes.disciplinas[f.disciplina], nomes.turmas[f.turma], NomeDia(f.dia), Intervalo(f.inicio, f.fim),
      TextoMotivos(f.motivos));
  }
  t << "</ul></div>\n";
}

void AnexarHorario(Texto& t, const Catalogo& cat, const Horario& listado, int k, const Nomes& nomes) {
  // `listado` is const and the list must stay as it was, so the evaluation works on a copy. All
  // that follows reads the copy.
  Horario h = listado;
  Avaliacao a;
  Avaliar(cat, h, a);
  const Semana sem = MontarSemana(cat, h);

  // This id is the target of the "#h" links in the page's index, so both must use the same `k`.
  t("<section class=\"horario\" id=\"h{}\"><h2>{}</h2>\n<div class=\"corpo\"><div class=\"info\">\n", k,
    CabecalhoHorario(k, h.Indice));
  t << "<table><tr><th>Disciplina<th>Turma<th>Vagas\n";
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    // Escolha holds the choice within discipline `i`; TurmaEscolhida turns it into an index into
    // cat.Turmas, which nomes.turmas shares.
    const int tu = cat.TurmaEscolhida(i, h.Escolha[i]);
    t("<tr class=\"c{}\"><td>{}<td>{}<td>{}\n", i, nomes.disciplinas[i], nomes.turmas[tu], cat.Turmas[tu].Vagas);
  }
  t("</table>\n<p>Manhãs: {} · Tardes: {} · Noites: {}<br>Carga semanal: {}</p>\n", a.Manhas, a.Tardes, a.Noites,
    Duracao(a.CargaSemanal));
  // The class f tells the print styles that a list follows the grid, which is then held to 100mm
  // instead of 135mm.
  t("</div><div class=\"semana{}\">\n", sem.fora.empty() ? "" : " f");
  if (sem.blocos.empty()) {
    t << "<p>Nenhuma aula na grelha.</p>\n";
  } else {
    AnexarGrelha(t, sem, nomes);
  }
  if (!sem.fora.empty()) AnexarFora(t, sem, nomes);
  t << "</div></div></section>\n";
}

// "6 horários; aqui os 3 primeiros." and the like, for the page's header.
std::string Resumo(int total, int mostrados, int primeiro) {
  if (total == 0) return "nenhum horário.";
  Texto t;
  t << Plural(total, "horário", "horários");
  // Tested before the comparison with `total`, so a single timetable is named by its number: "6
  // horários; aqui o horário 4."
  if (mostrados == 1) {
    t("; aqui o horário {}", primeiro);
  } else if (mostrados < total) {
    t("; aqui os {} primeiros", mostrados);
  }
  t << ".";
  return t.Tirar();
}

}  // namespace

std::string_view EstiloGrelha() { return kEstilo; }

std::string PaginaHtml(const Catalogo& cat, const ListaHorarios& lista, const Pagina& pagina) {
  const Nomes nomes(cat);
  const std::string catalogo = EscaparHtml(pagina.catalogo);
  // An empty range must give 0, not a negative count, which the cast below would turn into an
  // enormous size.
  const int mostrados = pagina.ultimo >= pagina.primeiro ? pagina.ultimo - pagina.primeiro + 1 : 0;

  Texto t;
  t.Reservar(4096 + static_cast<std::size_t>(mostrados) * 4096);
  // The policy stands before the style element because a policy in a meta element governs only
  // what comes after it. The style sheet is passed as an argument, so its braces are plain text
  // and not format fields.
  t("<!DOCTYPE html>\n<html lang=\"pt\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"{}\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Horários — {}</title>\n"
    "<style>{}</style>\n</head>\n<body>\n<header><h1>Horários</h1>\n<p>Catálogo <b>{}</b>: {}</p></header>\n",
    kPoliticaSeguranca, catalogo, kEstilo, catalogo, Resumo(lista.NumHorarios, mostrados, pagina.primeiro));
  if (mostrados > 0) {
    t << "<nav><ol>\n";
    for (int k = pagina.primeiro; k <= pagina.ultimo; ++k) {
      // The explicit value keeps the list's numbers equal to `k` when the range does not start at
      // 1.
      t("<li value=\"{0}\"><a href=\"#h{0}\">{1}</a>\n", k, CabecalhoHorario(k, lista.Horarios[k].Indice));
    }
    t << "</ol></nav>\n";
  }
  for (int k = pagina.primeiro; k <= pagina.ultimo; ++k) AnexarHorario(t, cat, lista.Horarios[k], k, nomes);
  t << "</body>\n</html>\n";
  return t.Tirar();
}

}  // namespace horarios::ferramentas::grelha
