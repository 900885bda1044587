// horarios-grelha on any catalogue bytes, as a page or as text in either
// encoding, with --primeiros N or --horario K and a file name (hostile ones
// too) drawn from the input's hash. When horarios stops on the catalogue
// (reading or searching): status 2, nothing to write, and the line that
// explains the stop. K beyond the report: status 2, nothing to write. Else
// status 0, nothing on standard error but the encoding warning of
// LerCatalogoParaMostrar (one for a UTF-8 file whose names are not all
// ASCII), and
// - the page: valid UTF-8 without raw control characters; markup made only
//   of the page's own elements and attributes, every attribute value quoted
//   and free of < > ", and text between tags free of < > " ' and of bare &
//   (so no catalogue or file name can open an element, end an attribute or
//   smuggle an entity); the CSP meta tag, once, before anything from the
//   catalogue; one section a timetable shown, with each of its discipline
//   and turma names there escaped, decoded as UTF-8 when the file is valid
//   UTF-8 with a byte above 7F and as Latin-1 otherwise;
// - the text: each line at most 100 columns (characters), no raw control
//   characters, valid UTF-8 in a UTF-8 locale, one heading a timetable.
// With the catalogue named "-", the whole program run in-process on the same
// options, the catalogue on its standard input, gives the same status,
// output and messages.
// The search is exponential in the worst case, so catalogues of more than
// HORARIOS_FUZZ_COMBINACOES combinations (product of turma counts, a
// discipline without turmas counted as one; 20000 by default) are only
// read, not drawn.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum.h"
#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/grelha/html.h"
#include "ferramentas/grelha/programa.h"

namespace horarios::fuzz {
namespace {

using ferramentas::Codificacao;
namespace grelha = ferramentas::grelha;

constexpr std::string_view kNomes[] = {
    "cat.txt", "-", "a<b>\"c'&d;.txt", "\x1b[31m\xff\xe9\x85.txt", "caf\xc3\xa9 <i>.txt",
};

bool Controlo(char32_t c) { return (c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// The page's own elements and attributes.
bool ElementoConhecido(std::string_view e) {
  static constexpr std::string_view k[] = {"html", "head", "meta", "title", "style", "body", "header", "h1", "h2",
                                           "h3",   "p",    "b",    "i",     "br",    "nav",  "ol",     "li", "a",
                                           "section", "div", "table", "tr", "th", "td", "ul", "code"};
  for (std::string_view x : k) {
    if (x == e) return true;
  }
  return false;
}

bool AtributoConhecido(std::string_view a) {
  static constexpr std::string_view k[] = {"lang",  "charset", "http-equiv", "content",     "name",     "class",
                                           "id",    "style",   "value",      "href",        "data-dia", "data-inicio",
                                           "data-fim", "title"};
  for (std::string_view x : k) {
    if (x == a) return true;
  }
  return false;
}

bool Letra(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// Checks the page's markup.
void VerificaMarcacao(std::string_view s) {
  std::string_view doctype = "<!DOCTYPE html>\n";
  if (s.substr(0, doctype.size()) != doctype) Falha("the page does not start with its doctype");
  std::size_t i = doctype.size();
  while (i < s.size()) {
    char c = s[i];
    if (c != '<') {
      if (c == '>' || c == '"' || c == '\'') Falha("a bare %c in the page's text at byte %zu: %s", c, i, Escapado(s.substr(i > 60 ? i - 60 : 0, 120)).c_str());
      if (c == '&') {
        static constexpr std::string_view kEntidades[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
        bool conhecida = false;
        for (std::string_view e : kEntidades) conhecida = conhecida || Em(s, i, e);
        if (!conhecida) Falha("a bare & in the page's text at byte %zu: %s", i, Escapado(s.substr(i, 40)).c_str());
      }
      ++i;
      continue;
    }
    // A tag.
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '/') ++j;
    std::size_t inicioNome = j;
    while (j < s.size() && Letra(s[j])) ++j;
    std::string_view nome = s.substr(inicioNome, j - inicioNome);
    if (!ElementoConhecido(nome)) Falha("an element <%s> in the page at byte %zu", Escapado(nome).c_str(), i);
    for (;;) {
      while (j < s.size() && s[j] == ' ') ++j;
      if (j >= s.size()) Falha("a tag never closed");
      if (s[j] == '>') break;
      std::size_t inicioAtributo = j;
      while (j < s.size() && Letra(s[j])) ++j;
      std::string_view atributo = s.substr(inicioAtributo, j - inicioAtributo);
      if (!AtributoConhecido(atributo)) Falha("an attribute '%s' in <%s> at byte %zu", Escapado(atributo).c_str(), Escapado(nome).c_str(), j);
      if (j >= s.size() || s[j] != '=') continue;
      if (j + 1 >= s.size() || s[j + 1] != '"') Falha("an unquoted value of %s at byte %zu", Escapado(atributo).c_str(), j);
      j += 2;
      while (j < s.size() && s[j] != '"') {
        if (s[j] == '<' || s[j] == '>' || s[j] == '\n') Falha("a %c inside the value of %s at byte %zu", s[j], Escapado(atributo).c_str(), j);
        ++j;
      }
      if (j >= s.size()) Falha("a value never closed");
      ++j;
    }
    i = j + 1;
    if (nome == "style" && s[inicioNome - 1] != '/') {
      std::size_t fim = Procura(s, "</style>", i);
      if (fim == std::string_view::npos) Falha("a style never closed");
      i = fim;
    }
  }
}

void VerificaPagina(std::string_view pagina, const Catalogo& cat, ferramentas::NomesEm em, const ListaHorarios& lista,
                    int primeiro, int ultimo, const std::string& explicar) {
  for (std::size_t i = 0; i < pagina.size();) {
    char32_t c;
    if (!ferramentas::DecodificarUtf8(pagina, i, &c)) Falha("the page is not UTF-8 at byte %zu", i);
    if (Controlo(c)) Falha("a raw control character U+%04X in the page at byte %zu", static_cast<unsigned>(c), i);
  }
  VerificaMarcacao(pagina);
  const std::string csp = Junta("<meta http-equiv=\"Content-Security-Policy\" content=\"", grelha::kPoliticaSeguranca, "\">");
  const std::size_t onde = Procura(pagina, csp);
  if (onde == std::string_view::npos) Falha("no CSP meta tag");
  if (Procura(pagina, csp, onde + 1) != std::string_view::npos) Falha("two CSP meta tags");
  if (onde > Procura(pagina, "<title>")) Falha("the CSP meta tag comes after the title");
  int secoes = 0;
  for (std::size_t p = Procura(pagina, "<section "); p != std::string_view::npos; p = Procura(pagina, "<section ", p + 1)) ++secoes;
  const int esperadas = ultimo >= primeiro ? ultimo - primeiro + 1 : 0;
  if (secoes != esperadas) Falha("%d timetables on the page, expected %d", secoes, esperadas);
  std::size_t fim = 0;
  for (int k = primeiro; k <= ultimo; ++k) {
    const std::size_t sec = Procura(pagina, Junta("<section class=\"horario\" id=\"h", k, "\">"), fim);
    if (sec == std::string_view::npos) Falha("no section for timetable %d, in order", k);
    fim = Procura(pagina, "</section>", sec);
    std::string_view s = pagina.substr(sec, fim - sec);
    const Horario& h = lista.Horarios[static_cast<std::size_t>(k)];
    for (int d = 1; d <= cat.NumDisciplinas; ++d) {
      const int t = cat.TurmaEscolhida(d, h.Escolha[d]);
      const std::string nd = grelha::EscaparHtml(ferramentas::NomeEmDocumento(cat.Disciplinas[d].Nome.Vista(), em));
      const std::string nt = grelha::EscaparHtml(ferramentas::NomeEmDocumento(cat.Turmas[t].Nome.Vista(), em));
      if (Procura(s, Junta("<td>", nd, "<td>", nt, "<td>", cat.Turmas[t].Vagas, "\n")) == std::string_view::npos) {
        Falha("timetable %d: no row for discipline %d with its turma", k, d);
      }
    }
    if (Procura(s, Junta("Horário ", k, " (Índice: ", h.Indice, ")")) == std::string_view::npos) Falha("timetable %d: no heading", k);
    int aulas = 0, listadas = 0;
    for (int d = 1; d <= cat.NumDisciplinas; ++d) aulas += cat.AulasDe(cat.TurmaEscolhida(d, h.Escolha[d]));
    for (std::size_t p = Procura(s, "<li class=\"c"); p != std::string_view::npos; p = Procura(s, "<li class=\"c", p + 1)) ++listadas;
    if (listadas != aulas) Falha("timetable %d: %d lessons listed of %d", k, listadas, aulas);
  }
  const bool convite = Procura(pagina, Junta("<code>", grelha::EscaparHtml(explicar), "</code>")) != std::string_view::npos;
  if (convite != (lista.NumHorarios == 0)) Falha("the horarios-explicar command %s", convite ? "with timetables" : "missing");
}

void VerificaTexto(std::string_view t, Codificacao cod, int primeiro, int ultimo, int largura) {
  if (t.empty() || t.back() != '\n') Falha("the text does not end with a line end");
  int colunas = 0, titulos = 0;
  bool comando = false;  // the one line that may be wider: a command to copy whole
  bool inicioDeLinha = true;
  const std::string_view titulo = cod == Codificacao::Utf8 ? "Horário " : "Hor\xe1rio ";
  for (std::size_t i = 0; i < t.size();) {
    if (inicioDeLinha && Em(t, i, titulo)) ++titulos;
    if (inicioDeLinha) comando = Em(t, i, "  horarios-explicar ");
    inicioDeLinha = false;
    char32_t c;
    if (cod == Codificacao::Utf8) {
      if (!ferramentas::DecodificarUtf8(t, i, &c)) Falha("the text is not UTF-8 at byte %zu", i);
    } else {
      c = static_cast<unsigned char>(t[i++]);
    }
    if (Controlo(c)) Falha("a raw control character U+%04X in the text at byte %zu", static_cast<unsigned>(c), i);
    if (c == '\n') {
      colunas = 0;
      inicioDeLinha = true;
      continue;
    }
    if (++colunas > largura && !comando) {
      std::size_t linha = t.rfind('\n', i);
      Falha("a line of more than %d columns: %s", largura, Escapado(t.substr(linha == std::string_view::npos ? 0 : linha + 1, 600)).c_str());
    }
  }
  const int esperados = ultimo >= primeiro ? ultimo - primeiro + 1 : 0;
  if (titulos != esperados) Falha("%d timetable headings in the text, expected %d", titulos, esperados);
}

}  // namespace
}  // namespace horarios::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  using namespace horarios;
  using namespace horarios::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(dados), n);
  static const double limite = LimiteAmbiente("HORARIOS_FUZZ_COMBINACOES", 2e4);
  Sorte sorte(Hash(bytes));
  auto tira = [&](uint64_t m) { return static_cast<int64_t>(sorte.Ate(m)); };

  grelha::Opcoes op;
  op.catalogo = std::string(kNomes[tira(std::size(kNomes))]);
  op.texto = tira(2) == 0;
  op.largura = tira(2) == 0 ? grelha::kLarguraMinima + static_cast<int>(tira(64)) : static_cast<int>(tira(4) == 0 ? 1000 : 80);
  const Codificacao cod = tira(2) == 0 ? Codificacao::Utf8 : Codificacao::Latin1;
  const bool umSo = tira(3) == 0;
  const int64_t escolhido = tira(4) == 0 ? 1 + tira(1000) : 1 + tira(12);
  if (!umSo) op.primeiros = tira(3) == 0 ? grelha::kPrimeirosPorOmissao : escolhido;
  const std::string nome = ferramentas::TextoDigitado(op.catalogo, cod);

  auto cat = std::make_unique<Catalogo>();
  auto lista = std::make_unique<ListaHorarios>();
  std::optional<Parada> parada = ferramentas::LerCatalogoSilencioso(bytes, *cat);
  if (!parada) {
    if (CombinacoesSemVazias(*cat) > limite) return 0;
    parada = ferramentas::ProcurarSilencioso(*cat, *lista);
  }
  if (umSo) op.horario = tira(3) == 0 ? escolhido : 1 + tira(static_cast<uint64_t>(lista->NumHorarios) + 2);
  // The file's encoding decides the names' for the whole run.
  const ferramentas::NomesEm em = ferramentas::PareceUtf8(bytes) ? ferramentas::NomesEm::Utf8 : ferramentas::NomesEm::Latin1;
  const std::string aviso = parada ? "" : ferramentas::LerCatalogoParaMostrar(bytes, grelha::kPrograma, nome).aviso;

  ferramentas::Resultado r = grelha::Executar(bytes, op, cod);
  if (op.catalogo == "-") {
    // The whole program in-process on the same options, the catalogue on its
    // standard input: what Executar gives, written out.
    std::vector<std::string> args = {"-"};
    if (op.texto) args.insert(args.end(), {"--texto", "--largura", std::to_string(op.largura)});
    if (op.horario) args.insert(args.end(), {"--horario", std::to_string(*op.horario)});
    if (!op.horario && op.primeiros != grelha::kPrimeirosPorOmissao) args.insert(args.end(), {"--primeiros", std::to_string(op.primeiros)});
    ferramentas::AmbienteEmMemoria a;
    a.entrada = std::string(bytes);
    a.cod = cod;
    const int estado = grelha::Correr(args, a);
    if (estado != r.estado) Falha("the program ends with %d, Executar gives %d", estado, r.estado);
    Iguais("the program's standard output", r.saida.value_or(""), a.saida);
    Iguais("the program's standard error", ferramentas::ParaTerminal(r.mensagens, cod), a.erro);
  }
  if (parada) {
    if (r.estado != 2 || r.saida) Falha("horarios stops with %d, grelha gives %d", parada->estado, r.estado);
    Iguais("the stop's line", ferramentas::ExplicarParada(grelha::kPrograma, nome, *parada), r.mensagens);
    return 0;
  }
  if (op.horario && *op.horario > lista->NumHorarios) {
    if (r.estado != 2 || r.saida) Falha("timetable %lld of %d: status %d", static_cast<long long>(*op.horario), lista->NumHorarios, r.estado);
    Iguais("the missing timetable's line",
           Junta(aviso, grelha::kPrograma, ": ", nome, ": ", ferramentas::HorarioInexistente(*op.horario, lista->NumHorarios), "\n"),
           r.mensagens);
    return 0;
  }
  if (r.estado != 0 || r.mensagens != aviso || !r.saida) Falha("status %d: %s", r.estado, r.mensagens.c_str());
  int primeiro = 1, ultimo = static_cast<int>(op.primeiros < lista->NumHorarios ? op.primeiros : lista->NumHorarios);
  if (op.horario) primeiro = ultimo = static_cast<int>(*op.horario);
  if (op.texto) {
    VerificaTexto(*r.saida, cod, primeiro, ultimo, op.largura);
    const std::string comando = ferramentas::ParaTerminal(ferramentas::ConviteExplicar(op.catalogo, cod).comando, cod);
    if ((Procura(*r.saida, Junta("  ", comando, "\n")) != std::string_view::npos) != (lista->NumHorarios == 0)) {
      Falha("the horarios-explicar command in the text: %s", lista->NumHorarios == 0 ? "missing" : "with timetables");
    }
  } else {
    VerificaPagina(*r.saida, *cat, em, *lista, primeiro, ultimo, ferramentas::ConviteExplicar(op.catalogo, cod).comando);
  }
  return 0;
}
