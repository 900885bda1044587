#include "ferramentas/grelha/html.h"

#include <vector>

#include "ferramentas/comum/terminal.h"
#include "ferramentas/comum/dias.h"
#include "ferramentas/grelha/semana.h"
#include "search/avaliar.h"

namespace horarios::ferramentas::grelha {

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

void AnexarInteiro(std::string& s, int64_t v) { s.append(std::to_string(v)); }

// Names decoded and escaped once per page, not once per lesson.
struct Nomes {
  std::vector<std::string> disciplinas, turmas;
  explicit Nomes(const Catalogo& cat) : disciplinas(MaxDisciplinas + 1), turmas(MaxTurmas + 1) {
    for (int i = 1; i <= cat.NumDisciplinas; ++i) {
      AnexarEscapado(disciplinas[i], NomeEmDocumento(cat.Disciplinas[i].Nome.Vista()));
    }
    for (int t = 1; t <= cat.TotalTurmas; ++t) AnexarEscapado(turmas[t], NomeEmDocumento(cat.Turmas[t].Nome.Vista()));
  }
};

void AnexarCabecalhoHorario(std::string& s, int k, int32_t indice) {
  s.append("Horário ");
  AnexarInteiro(s, k);
  s.append(" (Índice: ");
  AnexarInteiro(s, indice);
  s.append(")");
}

void AnexarFatos(std::string& s, int dia, int32_t inicio, int32_t fim) {
  s.append(" data-dia=\"");
  AnexarInteiro(s, dia);
  s.append("\" data-inicio=\"");
  AnexarInteiro(s, inicio);
  s.append("\" data-fim=\"");
  AnexarInteiro(s, fim);
  s.append("\"");
}

void AnexarIntervalo(std::string& s, int32_t inicio, int32_t fim) {
  s.append(Relogio(inicio, kCasasHora));
  s.append("–");
  s.append(Relogio(fim, kCasasHora));
}

void AnexarGrelha(std::string& s, const Semana& sem, const Nomes& nomes) {
  const int32_t total = sem.fim - sem.inicio;
  s.append("<div class=\"grelha\" data-inicio=\"");
  AnexarInteiro(s, sem.inicio);
  s.append("\" data-fim=\"");
  AnexarInteiro(s, sem.fim);
  s.append("\" style=\"--m:");
  AnexarInteiro(s, total);
  // Where the first whole hour falls, for the darker hour lines.
  if (sem.inicio % 60 != 0) s.append(";--o:30");
  s.append("\">\n<div class=\"horas\">");
  // Each label is an hour tall, so each stands on its own hour line.
  for (int32_t h = (sem.inicio + 59) / 60 * 60; h <= sem.fim; h += 60) {
    s.append("<b>");
    s.append(Relogio(h, kCasasHora));
    s.append("</b>");
  }
  s.append("</div>\n");
  std::size_t b = 0;
  for (int d : sem.Dias()) {
    s.append("<div class=\"dia\"><div class=\"cab\">");
    s.append(NomeDia(d));
    s.append("</div><div class=\"col\" data-dia=\"");
    AnexarInteiro(s, d);
    s.append("\">\n");
    for (; b < sem.blocos.size() && sem.blocos[b].dia == d; ++b) {
      const Bloco& x = sem.blocos[b];
      s.append("<div class=\"a c");
      AnexarInteiro(s, x.disciplina);
      s.append("\"");
      AnexarFatos(s, x.dia, x.inicio, x.fim);
      s.append(" style=\"--i:");
      AnexarInteiro(s, x.inicio - sem.inicio);
      s.append(";--n:");
      AnexarInteiro(s, x.fim - x.inicio);
      if (x.faixas > 1) {
        s.append(";--f:");
        AnexarInteiro(s, x.faixa);
        s.append(";--w:");
        AnexarInteiro(s, x.faixas);
      }
      s.append("\"><b>");
      s.append(nomes.disciplinas[x.disciplina]);
      s.append("</b> ");
      s.append(nomes.turmas[x.turma]);
      s.append(" <i>");
      AnexarIntervalo(s, x.inicio, x.fim);
      s.append("</i></div>\n");
    }
    s.append("</div></div>\n");
  }
  s.append("</div>\n");
}

void AnexarFora(std::string& s, const Semana& sem, const Nomes& nomes) {
  s.append("<div class=\"fora\"><h3>Aulas fora da grelha</h3><ul>\n");
  for (const AulaFora& f : sem.fora) {
    s.append("<li class=\"c");
    AnexarInteiro(s, f.disciplina);
    s.append("\"");
    AnexarFatos(s, f.dia, f.inicio, f.fim);
    s.append("><b>");
    s.append(nomes.disciplinas[f.disciplina]);
    s.append("</b> (");
    s.append(nomes.turmas[f.turma]);
    s.append("): ");
    s.append(NomeDia(f.dia));
    s.append(", ");
    AnexarIntervalo(s, f.inicio, f.fim);
    s.append(" — ");
    s.append(TextoMotivos(f.motivos));
    s.append("</li>\n");
  }
  s.append("</ul></div>\n");
}

void AnexarHorario(std::string& s, const Catalogo& cat, const Horario& listado, int k, const Nomes& nomes) {
  Horario h = listado;
  Avaliacao a;
  Avaliar(cat, h, a);
  const Semana sem = MontarSemana(cat, h);

  s.append("<section class=\"horario\" id=\"h");
  AnexarInteiro(s, k);
  s.append("\"><h2>");
  AnexarCabecalhoHorario(s, k, h.Indice);
  s.append("</h2>\n<div class=\"corpo\"><div class=\"info\">\n");
  s.append("<table><tr><th>Disciplina<th>Turma<th>Vagas\n");
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const int t = cat.TurmaEscolhida(i, h.Escolha[i]);
    s.append("<tr class=\"c");
    AnexarInteiro(s, i);
    s.append("\"><td>");
    s.append(nomes.disciplinas[i]);
    s.append("<td>");
    s.append(nomes.turmas[t]);
    s.append("<td>");
    AnexarInteiro(s, cat.Turmas[t].Vagas);
    s.append("\n");
  }
  s.append("</table>\n<p>Manhãs: ");
  AnexarInteiro(s, a.Manhas);
  s.append(" · Tardes: ");
  AnexarInteiro(s, a.Tardes);
  s.append(" · Noites: ");
  AnexarInteiro(s, a.Noites);
  s.append("<br>Carga semanal: ");
  s.append(Duracao(a.CargaSemanal));
  s.append("</p>\n</div><div class=\"semana");
  if (!sem.fora.empty()) s.append(" f");
  s.append("\">\n");
  if (sem.blocos.empty()) {
    s.append("<p>Nenhuma aula na grelha.</p>\n");
  } else {
    AnexarGrelha(s, sem, nomes);
  }
  if (!sem.fora.empty()) AnexarFora(s, sem, nomes);
  s.append("</div></div></section>\n");
}

}  // namespace

std::string_view EstiloGrelha() { return kEstilo; }

std::string PaginaHtml(const Catalogo& cat, const ListaHorarios& lista, const Pagina& pagina) {
  const Nomes nomes(cat);
  const std::string catalogo = EscaparHtml(pagina.catalogo);
  const int mostrados = pagina.ultimo >= pagina.primeiro ? pagina.ultimo - pagina.primeiro + 1 : 0;

  std::string s;
  s.reserve(4096 + static_cast<std::size_t>(mostrados) * 4096);
  s.append("<!DOCTYPE html>\n<html lang=\"pt\">\n<head>\n<meta charset=\"utf-8\">\n");
  s.append("<meta http-equiv=\"Content-Security-Policy\" content=\"");
  s.append(kPoliticaSeguranca);
  s.append("\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Horários — ");
  s.append(catalogo);
  s.append("</title>\n<style>");
  s.append(kEstilo);
  s.append("</style>\n</head>\n<body>\n<header><h1>Horários</h1>\n<p>Catálogo <b>");
  s.append(catalogo);
  s.append("</b>: ");
  const int total = lista.NumHorarios;
  if (total == 0) {
    s.append("nenhum horário.");
  } else {
    AnexarInteiro(s, total);
    s.append(total == 1 ? " horário" : " horários");
    if (mostrados == 1) {
      s.append("; aqui o horário ");
      AnexarInteiro(s, pagina.primeiro);
    } else if (mostrados < total) {
      s.append("; aqui os ");
      AnexarInteiro(s, mostrados);
      s.append(" primeiros");
    }
    s.append(".");
  }
  s.append("</p></header>\n");
  if (mostrados > 0) {
    s.append("<nav><ol>\n");
    for (int k = pagina.primeiro; k <= pagina.ultimo; ++k) {
      s.append("<li value=\"");
      AnexarInteiro(s, k);
      s.append("\"><a href=\"#h");
      AnexarInteiro(s, k);
      s.append("\">");
      AnexarCabecalhoHorario(s, k, lista.Horarios[k].Indice);
      s.append("</a>\n");
    }
    s.append("</ol></nav>\n");
  }
  for (int k = pagina.primeiro; k <= pagina.ultimo; ++k) AnexarHorario(s, cat, lista.Horarios[k], k, nomes);
  s.append("</body>\n</html>\n");
  return s;
}

}  // namespace horarios::ferramentas::grelha
