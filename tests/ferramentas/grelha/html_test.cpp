// The page: escaping, its fixed safety parts, headings and contents, lesson
// blocks with their facts, colours and the lessons kept out of the grid.
#include "ferramentas/grelha/html.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ferramentas/comum/terminal.h"
#include "search/avaliar.h"
#include "support/montador.h"

namespace horarios::ferramentas::grelha {
namespace {

using teste::Montador;

// A list of the given choices (one vector of turma ordinals per timetable),
// each with its index, as the search would keep them.
std::unique_ptr<ListaHorarios> Lista(const Catalogo& cat, std::initializer_list<std::vector<int>> escolhas) {
  auto lista = std::make_unique<ListaHorarios>();
  for (const std::vector<int>& e : escolhas) {
    Horario h;
    // Choices are numbered from 1 by discipline: {2, 1} puts turma 2 in Escolha[1] and turma 1 in
    // Escolha[2].
    for (std::size_t i = 0; i < e.size(); ++i) h.Escolha[i + 1] = static_cast<int16_t>(e[i]);
    Avaliacao a;
    // Has to run before `h` is copied into the list; anything it set in `h` later would not reach
    // the stored timetable.
    Avaliar(cat, h, a);
    // The increment comes first, so the first timetable lands in slot 1 and NumHorarios is also
    // the position of the last one, matching the 1-based range given to the page.
    lista->Horarios[++lista->NumHorarios] = h;
  }
  return lista;
}

std::string Pagina(const Catalogo& cat, const ListaHorarios& lista, int primeiro, int ultimo) {
  // The struct needs its `grelha::` prefix because this helper has the same name and hides it
  // inside the unnamed namespace. The range includes both ends: 1 to 2 renders two timetables.
  return PaginaHtml(cat, lista, grelha::Pagina{primeiro, ultimo, "cat.txt", ConviteExplicar("cat.txt", Codificacao::Utf8)});
}

// Tests compare the count with an exact number where a plain find would not notice a piece written
// twice.
int Contar(const std::string& s, std::string_view agulha) {
  int n = 0;
  for (std::size_t p = s.find(agulha); p != std::string::npos; p = s.find(agulha, p + 1)) ++n;
  return n;
}

// The rows also pin the order of replacement: if ampersands were escaped after angle brackets,
// "<script>" would come out as "&amp;lt;script&amp;gt;".
TEST(Html, Escapar) {
  struct {
    const char *texto, *escapado;
  } casos[] = {
      {"Redes", "Redes"},
      {"a&b", "a&amp;b"},
      {"<script>", "&lt;script&gt;"},
      {"\"'", "&quot;&#39;"},
      {"</style>", "&lt;/style&gt;"},
      {"&amp;", "&amp;amp;"},  // an entity in a name is text, shown as typed
      {"C\xC3\xA1lculo \xE2\x80\x93 x", "C\xC3\xA1lculo \xE2\x80\x93 x"},  // UTF-8 untouched
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(EscaparHtml(c.texto), c.escapado) << c.texto;
}

// The names try to open an element, leave a quoted attribute and close the style sheet. The third
// lesson is on day 9, outside the week, so its name is tested in the list of lessons kept out of
// the grid rather than in a block.
TEST(Html, NomesHostisSoComoTexto) {
  Catalogo cat = Montador()
                     .Disciplina("<svg/onload=document.title=1>")
                     .Turma("\"'&<>")
                     .Aula(2, 800, 1000)
                     .Disciplina("</style><script>x</script>")
                     .Turma("<b>t</b>")
                     .Aula(3, 800, 1000)
                     .Disciplina("C\xE1lculo\x01\x9B[31m")
                     .Turma("T\x7F")
                     .AulaMinutos(9, 60, 120)
                     .Pronto();
  auto lista = Lista(cat, {{1, 1, 1}});
  std::string p = Pagina(cat, *lista, 1, 1);

  // Absence alone would also pass if the names were dropped, so the checks after this loop look
  // for their escaped forms. "</style" is not among these strings because the page has one of its
  // own; the count below covers it.
  for (const char* cru : {"<svg", "<script", "</script", "<b>t", "\"'&<>"}) {
    EXPECT_EQ(p.find(cru), std::string::npos) << cru;
  }
  EXPECT_NE(p.find("&lt;svg/onload=document.title=1&gt;"), std::string::npos);
  EXPECT_NE(p.find("&lt;/style&gt;&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(p.find("&quot;&#39;&amp;&lt;&gt;"), std::string::npos);
  EXPECT_NE(p.find("&lt;b&gt;t&lt;/b&gt;"), std::string::npos);
  // Latin-1 decoded as such; control bytes, C1 ones too, as \xNN text.
  EXPECT_NE(p.find("C\xC3\xA1lculo\\x01\\x9B[31m"), std::string::npos);
  EXPECT_NE(p.find("T\\x7F"), std::string::npos);
  // One style sheet, its own; valid UTF-8; no control byte but line ends.
  EXPECT_EQ(Contar(p, "<style>"), 1);
  // A closing tag let through from the second discipline's name would make this 2.
  EXPECT_EQ(Contar(p, "</style>"), 1);
  for (std::size_t i = 0; i < p.size();) {
    char32_t c;
    ASSERT_TRUE(DecodificarUtf8(p, i, &c)) << "byte " << i;
    // Tested on the decoded character, not on bytes: the dash in a time range is E2 80 93, whose
    // last two bytes would look like C1 controls if taken singly.
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F))) << "U+" << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(Html, PaginaSegura) {
  Catalogo cat = Montador().Disciplina("D").Turma("T").Aula(2, 800, 900).Pronto();
  auto lista = Lista(cat, {{1}});
  std::string p = Pagina(cat, *lista, 1, 1);
  // Searching backwards from position 0 can match only at 0, so this asks whether the page starts
  // with the text.
  EXPECT_EQ(p.rfind("<!DOCTYPE html>\n<html lang=\"pt\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u);
  EXPECT_NE(p.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                   "style-src 'unsafe-inline'\">"),
            std::string::npos);
  // Nothing that fetches or runs: no sources, imports, URLs or scripts; the
  // only links are the contents' own anchors.
  for (const char* nada : {"src=", "url(", "@import", "http:", "https:", "//", "<script", "<link", " on"}) {
    // These are plain substring searches over the whole page, visible text included. New wording
    // with a space before "on", or with "//" in it, fails here even when it is harmless.
    EXPECT_EQ(p.find(nada), std::string::npos) << nada;
  }
  // Kept in a named variable because the iterators hold a pointer to it while the loop runs.
  std::regex href("href=\"([^\"]*)\"");
  for (auto m = std::sregex_iterator(p.begin(), p.end(), href); m != std::sregex_iterator(); ++m) {
    // The whole target must match, so "#h1x" would fail. A page with no href passes this loop
    // unchecked; that the links exist is tested in CabecalhosConteudoEBlocos.
    EXPECT_TRUE(std::regex_match((*m)[1].str(), std::regex("#h[0-9]+"))) << (*m)[1];
  }
  EXPECT_NE(p.find("@page{size:A4 landscape"), std::string::npos);
  EXPECT_NE(p.find("break-before:page"), std::string::npos);
}

// `Aula` takes clock times written as hours times 100 plus minutes, while the page gives minutes
// since midnight: 815 becomes 8 * 60 + 15 = 495.
TEST(Html, CabecalhosConteudoEBlocos) {
  // Two timetables: A's turma changes, B's stays, so B's colour must too.
  Catalogo cat = Montador()
                     .Disciplina("A")
                     .Turma("A1", 30).Aula(2, 815, 945).Aula(4, 1400, 1600)
                     .Turma("A2", 10).Aula(6, 1000, 1100)
                     .Disciplina("B")
                     .Turma("B1", 20).Aula(2, 1000, 1200)
                     .Pronto();
  auto lista = Lista(cat, {{1, 1}, {2, 1}});
  std::string p = Pagina(cat, *lista, 1, 2);

  for (int k = 1; k <= 2; ++k) {
    // The index is read from the list instead of being written out here, so the heading and the
    // contents link must both agree with what the evaluation stored.
    std::string titulo = "Horário " + std::to_string(k) + " (Índice: " + std::to_string(lista->Horarios[k].Indice) + ")";
    EXPECT_EQ(Contar(p, "<h2>" + titulo + "</h2>"), 1) << titulo;
    std::string ligacao = "<a href=\"#h" + std::to_string(k) + "\">" + titulo + "</a>";
    EXPECT_EQ(Contar(p, ligacao), 1);
    EXPECT_EQ(Contar(p, "<section class=\"horario\" id=\"h" + std::to_string(k) + "\">"), 1);
  }

  struct Bloco {
    // `i` is the distance in minutes from the top of the grid and `n` the length. For the first
    // block the grid starts at 480, so `i` is 495 - 480 = 15 and `n` is 585 - 495 = 90.
    int cor, dia, inicio, fim, i, n;
    std::string rotulo;
  };
  std::vector<Bloco> blocos;
  // The label is matched lazily, or it could run on to a later closing tag on the same line. The
  // class must end right after the colour number, so blocks marked `curta` are not captured; the
  // lessons here all last an hour or more.
  std::regex re("<div class=\"a c([0-9]+)\" data-dia=\"([0-9]+)\" data-inicio=\"([0-9]+)\" data-fim=\"([0-9]+)\" "
                "style=\"--i:([0-9]+);--n:([0-9]+)\" title=\"[^\"]*\">(.*?)</div>");
  // Matches arrive in page order, so comparing by position also checks the order: timetable by
  // timetable, then by day and by start.
  for (auto m = std::sregex_iterator(p.begin(), p.end(), re); m != std::sregex_iterator(); ++m) {
    blocos.push_back({std::stoi((*m)[1]), std::stoi((*m)[2]), std::stoi((*m)[3]), std::stoi((*m)[4]),
                      std::stoi((*m)[5]), std::stoi((*m)[6]), (*m)[7]});
  }
  // Timetable 1: grid 08:00-16:00 (08:15 rounded down, 16:00 kept).
  // Timetable 2: grid 10:00-12:00.
  const std::vector<Bloco> esperados = {
      {1, 2, 495, 585, 15, 90, "<b>A</b> A1 <i>08:15–09:45</i>"},
      {2, 2, 600, 720, 120, 120, "<b>B</b> B1 <i>10:00–12:00</i>"},
      {1, 4, 840, 960, 360, 120, "<b>A</b> A1 <i>14:00–16:00</i>"},
      {2, 2, 600, 720, 0, 120, "<b>B</b> B1 <i>10:00–12:00</i>"},
      {1, 6, 600, 660, 0, 60, "<b>A</b> A2 <i>10:00–11:00</i>"},
  };
  // Must stop the test on a mismatch, since the loop below uses one index for both vectors.
  ASSERT_EQ(blocos.size(), esperados.size());
  for (std::size_t k = 0; k < blocos.size(); ++k) {
    EXPECT_EQ(blocos[k].cor, esperados[k].cor) << k;
    EXPECT_EQ(blocos[k].dia, esperados[k].dia) << k;
    EXPECT_EQ(blocos[k].inicio, esperados[k].inicio) << k;
    EXPECT_EQ(blocos[k].fim, esperados[k].fim) << k;
    EXPECT_EQ(blocos[k].i, esperados[k].i) << k;
    EXPECT_EQ(blocos[k].n, esperados[k].n) << k;
    EXPECT_EQ(blocos[k].rotulo, esperados[k].rotulo) << k;
  }
  // `--m` is the span of the grid in minutes, 960 - 480 = 480 here and 720 - 600 = 120 in the
  // second timetable. Each grid is fitted to its own timetable.
  EXPECT_EQ(Contar(p, "<div class=\"grelha\" data-inicio=\"480\" data-fim=\"960\" style=\"--m:480\">"), 1);
  EXPECT_EQ(Contar(p, "<div class=\"grelha\" data-inicio=\"600\" data-fim=\"720\" style=\"--m:120\">"), 1);
  // Columns only for the days used, in day order, each named.
  EXPECT_EQ(Contar(p, "<div class=\"cab\">Segunda</div><div class=\"col\" data-dia=\"2\">"), 2);
  EXPECT_EQ(Contar(p, "<div class=\"cab\">Quarta</div><div class=\"col\" data-dia=\"4\">"), 1);
  EXPECT_EQ(Contar(p, "<div class=\"cab\">Sexta</div><div class=\"col\" data-dia=\"6\">"), 1);
  EXPECT_EQ(Contar(p, "data-dia=\"3\""), 0);
  // The turma table with the vacancies, in the disciplines' colours.
  EXPECT_EQ(Contar(p, "<tr class=\"c1\"><td>A<td>A1<td>30\n"), 1);
  // A2 is chosen only in the second timetable and appears once; B1 is chosen in both, so its row
  // appears twice.
  EXPECT_EQ(Contar(p, "<tr class=\"c1\"><td>A<td>A2<td>10\n"), 1);
  EXPECT_EQ(Contar(p, "<tr class=\"c2\"><td>B<td>B1<td>20\n"), 2);

  // Only the range asked for.
  std::string so2 = Pagina(cat, *lista, 2, 2);
  EXPECT_EQ(Contar(so2, "<section"), 1);
  // The section keeps its number in the list, 2, although it is the only one on the page.
  EXPECT_EQ(Contar(so2, "id=\"h2\""), 1);
  EXPECT_EQ(Contar(so2, "href=\"#h1\""), 0);
}

// Of the four lessons only Monday's fits the grid. The others fail in different ways: a start
// before midnight, a day outside the week, and an end past 24:00.
TEST(Html, AulasForaDaGrelhaNaoEsticamAPagina) {
  Catalogo cat = Montador()
                     .Disciplina("D")
                     .Turma("T")
                     .Aula(2, 900, 1000)
                     .AulaMinutos(3, -2000000000, -1999999940)
                     .AulaMinutos(9, 600, 660)
                     .AulaMinutos(5, 1400, 1500)
                     .Pronto();
  auto lista = Lista(cat, {{1}});
  std::string p = Pagina(cat, *lista, 1, 1);
  // The bounds are those of the 09:00 to 10:00 lesson alone, 540 and 600; lessons kept out must
  // not widen them.
  EXPECT_NE(p.find("<div class=\"grelha\" data-inicio=\"540\" data-fim=\"600\" style=\"--m:60\">"),
            std::string::npos);
  // The sign is written once and the minutes stay positive: -2000000000 is -(33333333 * 60 + 20),
  // shown as -33333333:20.
  EXPECT_NE(p.find("<li class=\"c1\" data-dia=\"3\" data-inicio=\"-2000000000\" data-fim=\"-1999999940\"><b>D</b> "
                   "(T): Terça, -33333333:20–-33333332:20 — começa antes das 00:00</li>"),
            std::string::npos);
  EXPECT_NE(p.find("data-dia=\"9\" data-inicio=\"600\" data-fim=\"660\"><b>D</b> (T): dia 9, 10:00–11:00 — dia fora "
                   "de 1 a 7</li>"),
            std::string::npos);
  // 1400 minutes is 23:20, inside the day, but the end at 1500 is 25:00; the whole lesson is
  // listed apart instead of being cut at midnight.
  EXPECT_NE(p.find("Quinta, 23:20–25:00 — acaba depois das 24:00</li>"), std::string::npos);
  EXPECT_EQ(Contar(p, "<div class=\"a "), 1);
  // Bounds the page so that a time billions of minutes away cannot turn into rows or padding.
  EXPECT_LT(p.size(), 20000u);

  // Nothing in the grid at all: said so, no empty grid.
  Catalogo longe = Montador().Disciplina("D").Turma("T").AulaMinutos(0, 60, 120).Pronto();
  auto listaLonge = Lista(longe, {{1}});
  std::string q = Pagina(longe, *listaLonge, 1, 1);
  EXPECT_NE(q.find("<p>Nenhuma aula na grelha.</p>"), std::string::npos);
  EXPECT_EQ(q.find("class=\"grelha\""), std::string::npos);
}

TEST(Html, SemHorariosApontaOExplicar) {
  Catalogo cat = Montador().Disciplina("D").Turma("T", 0).Aula(2, 800, 900).Pronto();
  ListaHorarios vazia;
  // The range 1 to 0 is empty, matching the empty list. The file name is quoted twice over, first
  // for the shell and then for HTML: its apostrophe becomes '\'' inside the quoted argument, and
  // each of those apostrophes is then written as &#39;.
  std::string p = PaginaHtml(cat, vazia, grelha::Pagina{1, 0, "a'b <c>.txt", ConviteExplicar("a'b <c>.txt", Codificacao::Utf8)});
  EXPECT_NE(p.find("<b>a&#39;b &lt;c&gt;.txt</b>: nenhum horário.</p>\n"
                   "<p class=\"explicar\">Para ver porquê: <code>horarios-explicar &#39;a&#39;\\&#39;&#39;b &lt;c&gt;.txt&#39;</code></p>\n"
                   "</header>\n"),
            std::string::npos)
      << p;
  EXPECT_EQ(p.find("class=\"indice\""), std::string::npos);  // no index to explain
  EXPECT_EQ(p.find("<section"), std::string::npos);
  EXPECT_EQ(p.find("<nav>"), std::string::npos);
  // The two closing tags with their line ends are exactly 16 characters, so nothing may follow
  // them.
  EXPECT_EQ(p.substr(p.size() - 16), "</body>\n</html>\n");
}

TEST(Html, OIndiceExplicadoQuandoHaHorarios) {
  Catalogo cat = Montador().Disciplina("D").Turma("T").Aula(2, 800, 900).Pronto();
  auto lista = Lista(cat, {{1}});
  std::string p = Pagina(cat, *lista, 1, 1);
  EXPECT_EQ(Contar(p, "<p class=\"indice\">" + EscaparHtml(kFraseIndice) + "</p>\n</header>"), 1);
  // The helper passes the invitation every time, so this shows that the page leaves it out when
  // there are timetables to show.
  EXPECT_EQ(p.find("horarios-explicar"), std::string::npos);
}

// The first discipline's lessons are added out of order, Tuesday before Monday, so the expected
// list can come only from sorting. Redes on Monday at 11:00 must also fall between two lessons of
// the other discipline.
TEST(Html, CadaAulaListadaETituloInteiro) {
  // Lessons of 15, 30, 44 and 45 minutes and one of hours: all listed by day
  // and start, each block titled with its whole label, the short ones on one
  // line; names escaped in the title as in the text.
  Catalogo cat = Montador()
                     .Disciplina("F\xEDsica \"<b>\"").Turma("T'1")
                     .Aula(3, 1000, 1015).Aula(2, 900, 930).Aula(2, 1000, 1044).Aula(4, 800, 845)
                     .Disciplina("Redes").Turma("P1")
                     .Aula(2, 1100, 1400)
                     .Pronto();
  auto lista = Lista(cat, {{1, 1}});
  std::string p = Pagina(cat, *lista, 1, 1);
  // The catalogue holds the accented letter as one Latin-1 byte; the page is expected to show it
  // in UTF-8, with the quotes and brackets escaped.
  const std::string f = "Física &quot;&lt;b&gt;&quot;";
  EXPECT_NE(p.find("<div class=\"listas\">\n<h3>Aulas da semana</h3><ul class=\"aulas\">\n"
                   "<li class=\"c1\" data-dia=\"2\" data-inicio=\"540\" data-fim=\"570\">Segunda, 09:00–09:30: <b>" + f + "</b> (T&#39;1)</li>\n"
                   "<li class=\"c1\" data-dia=\"2\" data-inicio=\"600\" data-fim=\"644\">Segunda, 10:00–10:44: <b>" + f + "</b> (T&#39;1)</li>\n"
                   "<li class=\"c2\" data-dia=\"2\" data-inicio=\"660\" data-fim=\"840\">Segunda, 11:00–14:00: <b>Redes</b> (P1)</li>\n"
                   "<li class=\"c1\" data-dia=\"3\" data-inicio=\"600\" data-fim=\"615\">Terça, 10:00–10:15: <b>" + f + "</b> (T&#39;1)</li>\n"
                   "<li class=\"c1\" data-dia=\"4\" data-inicio=\"480\" data-fim=\"525\">Quarta, 08:00–08:45: <b>" + f + "</b> (T&#39;1)</li>\n"
                   "</ul>\n</div></section>\n"),
            std::string::npos)
      << p;
  // The earliest lesson starts at 08:00, so this one sits 600 - 480 = 120 minutes down. The title
  // is a quoted attribute, so a raw quote from the name would end it early.
  EXPECT_NE(p.find("<div class=\"a c1 curta\" data-dia=\"3\" data-inicio=\"600\" data-fim=\"615\" style=\"--i:120;--n:15\" "
                   "title=\"" + f + " (T&#39;1), Terça, 10:00–10:15\"><b>" + f + "</b> T&#39;1 <i>10:00–10:15</i></div>"),
            std::string::npos)
      << p;
  EXPECT_EQ(Contar(p, "<div class=\"a c1 curta\""), 3);  // 15, 30 and 44 minutes
  // The quote right after `c1` rules out the `curta` mark. With 44 minutes counted as short above
  // and 45 not, the two checks fix the limit to the minute.
  EXPECT_EQ(Contar(p, "<div class=\"a c1\" data-dia=\"4\""), 1);  // 45 minutes holds its label
  EXPECT_EQ(Contar(p, "<div class=\"a c2\""), 1);
}

}  // namespace
}  // namespace horarios::ferramentas::grelha
