#include "ferramentas/grelha/texto.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <utility>

#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/grelha/semana.h"
#include "search/avaliar.h"

namespace horarios::ferramentas::grelha {

Glifos GlifosDeNome(std::string_view nome, NomesEm em, Codificacao cod) {
  Glifos r;
  r.reserve(nome.size());
  for (std::size_t i = 0; i < nome.size();) {
    // A byte in Latin-1; a character in UTF-8, or a byte that is not one.
    const std::size_t antes = i;
    char32_t c;
    if (em == NomesEm::Latin1 || !DecodificarUtf8(nome, i, &c)) i = antes + 1;
    std::string v = NomeVisivel(nome.substr(antes, i - antes), em);
    if (v[0] == '\\') {
      r.push_back({v, static_cast<int>(v.size())});  // \xNN (one or more) or \\, all ASCII
    } else if (em == NomesEm::Utf8 && cod == Codificacao::Latin1) {
      // A Latin-1 terminal gets the character's stand-in ("..." for "…"):
      // as many cells as it writes.
      for (char b : ParaTerminal(v, cod)) r.push_back({Latin1ParaUtf8(std::string_view(&b, 1)), 1});
    } else {
      r.push_back({std::move(v), 1});
    }
  }
  return r;
}

Glifos GlifosDeTexto(std::string_view utf8) {
  Glifos r;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t antes = i;
    char32_t c;
    if (!DecodificarUtf8(utf8, i, &c)) i = antes + 1;  // never from the program's own texts
    r.push_back({std::string(utf8.substr(antes, i - antes)), 1});
  }
  return r;
}

int Colunas(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

namespace {

int Largura(const Glifos& g) {
  int n = 0;
  for (const Glifo& x : g) n += x.largura;
  return n;
}

}  // namespace

std::string Ajustar(const Glifos& g, int largura, Codificacao cod) {
  const int total = Largura(g);
  std::string r;
  if (total <= largura) {
    for (const Glifo& x : g) r += x.utf8;
    r.append(static_cast<std::size_t>(largura - total), ' ');
    return r;
  }
  // Without "…", three dots; in a field too narrow to spare them, one, as
  // an abbreviation ends ("Cálc.").
  const std::string_view fim = cod == Codificacao::Utf8 ? "…" : largura >= kReticenciasInteiras ? "..." : ".";
  const int reticencias = Colunas(fim);
  if (largura < reticencias) return std::string(static_cast<std::size_t>(std::max(largura, 0)), '.');
  int usadas = 0;
  for (const Glifo& x : g) {
    if (usadas + x.largura > largura - reticencias) break;
    r += x.utf8;
    usadas += x.largura;
  }
  r += fim;
  usadas += reticencias;
  r.append(static_cast<std::size_t>(largura - usadas), ' ');
  return r;
}

int LarguraDoTexto(std::optional<int64_t> opcao, std::optional<int> terminal, const std::optional<std::string>& colunas) {
  int64_t l = kLarguraPorOmissao;
  if (opcao) {
    l = *opcao;
  } else if (terminal) {
    l = *terminal;
  } else if (colunas) {
    int64_t n = 0;
    const char* fim = colunas->data() + colunas->size();
    auto [p, erro] = std::from_chars(colunas->data(), fim, n);
    if (erro == std::errc() && p == fim && !colunas->empty()) l = n;
  }
  return static_cast<int>(std::clamp<int64_t>(l, kLarguraMinima, kLarguraMaxima));
}

namespace {

struct Linhas {
  const char *horizontal, *vertical, *barra;
  const char *cantoSE, *tSuperior, *cantoSD;  // top: ┌ ┬ ┐
  const char *tEsquerdo, *cruz, *tDireito;    // middle: ├ ┼ ┤
  const char *cantoIE, *tInferior, *cantoID;  // bottom: └ ┴ ┘
};
constexpr Linhas kCaixa{"─", "│", "▌", "┌", "┬", "┐", "├", "┼", "┤", "└", "┴", "┘"};
constexpr Linhas kAscii{"-", "|", "#", "+", "+", "+", "+", "+", "+", "+", "+", "+"};

constexpr int kLarguraHora = 5;     // "08:30"
constexpr int kLarguraDia = 24;     // widest day column
constexpr int kLarguraDisciplina = 40;
constexpr int kLarguraTurma = 12;
constexpr int kLarguraNomeFora = 32;
constexpr int kRecuo = 2;           // every line under a heading
constexpr int kRecuoNota = 6;       // a note on the lines after its lesson
constexpr int kLetrasDia = 3;       // "Seg", "Sáb": a day's name where the whole does not fit

Glifos Juntar(Glifos a, const Glifos& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Cut to a width, then the padding dropped: for text that runs on.
std::string Cortado(const Glifos& g, int largura, Codificacao cod) {
  std::string s = Ajustar(g, std::min(largura, Largura(g)), cod);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The widths of two names side by side in `total` columns: their own when
// both fit; otherwise the second keeps up to a third and the first the rest.
std::pair<int, int> Repartir(int primeiro, int segundo, int total) {
  if (primeiro + segundo <= total) return {primeiro, segundo};
  int s = std::min(segundo, std::max(total / 3, 1));
  const int p = std::min(primeiro, std::max(total - s, 1));
  s = std::min(segundo, std::max(total - p, 1));
  return {p, s};
}

// Pieces of the program's own text after column `coluna`, `separador`
// between them, each on the current line when it fits within `largura` and
// else on a new line `recuo` blanks in (no separator there). The column
// where the last line stands, not ended.
int Encadear(Texto& t, const std::vector<std::string>& pecas, std::string_view separador, int coluna, int largura,
             int recuo) {
  bool primeira = true;
  for (const std::string& p : pecas) {
    const int sep = primeira ? 0 : Colunas(separador);
    if (!primeira && coluna + sep + Colunas(p) > largura) {
      t << "\n";
      t.Brancos(static_cast<std::size_t>(recuo));
      coluna = recuo;
    } else if (!primeira) {
      t << separador;
      coluna += sep;
    }
    t << p;
    coluna += Colunas(p);
    primeira = false;
  }
  return coluna;
}

std::vector<std::string> Palavras(std::string_view texto) {
  std::vector<std::string> r;
  for (std::size_t i = 0; i <= texto.size();) {
    const std::size_t fim = std::min(texto.find(' ', i), texto.size());
    r.emplace_back(texto.substr(i, fim - i));
    i = fim + 1;
  }
  return r;
}

// A rule across the grid: the left, middle and right joints for its place.
void Regua(Texto& t, const Linhas& l, int dias, int largura, const char* esq, const char* meio, const char* dir) {
  auto traco = [&](int n) {
    for (int i = 0; i < n; ++i) t << l.horizontal;
  };
  t << esq;
  traco(kLarguraHora);
  for (int d = 0; d < dias; ++d) {
    t << meio;
    traco(largura);
  }
  t << dir << "\n";
}

// Which block, and which of its label lines, a cell of the grid shows.
struct Celula {
  const Bloco* bloco = nullptr;
  int linha = 0;
};

// The rows a block spans: from the one its start falls in to the one its end
// reaches into.
int PrimeiraLinha(const Semana& sem, const Bloco& b) { return (b.inicio - sem.inicio) / kPasso; }
int UltimaLinha(const Semana& sem, const Bloco& b) { return (b.fim - sem.inicio + kPasso - 1) / kPasso - 1; }

// The cells of day `dia`'s column (`coluna`, one per row). `incompletas`
// receives the blocks whose label the grid cannot show whole, because another
// lesson shares one of its half hours (lessons that overlap, or that start or
// end off the half hour), so they can be listed below it.
void OcuparColuna(const Semana& sem, int dia, Celula* coluna, std::vector<const Bloco*>& incompletas) {
  for (const Bloco& b : sem.blocos) {
    if (b.dia != dia) continue;
    const int primeira = PrimeiraLinha(sem, b);
    for (int r = primeira; r <= UltimaLinha(sem, b); ++r) {
      Celula& x = coluna[r];
      // A block takes a cell that is free, or its own first row from a
      // block that started earlier; never the first row of another.
      const bool livre = x.bloco == nullptr;
      const bool tomar = r == primeira && !livre && x.linha != 0;
      if (!livre && !tomar) continue;
      x.bloco = &b;
      x.linha = r - primeira;
    }
  }
  for (const Bloco& b : sem.blocos) {
    if (b.dia != dia) continue;
    // Its label takes up to three rows: name, turma, times.
    const int rotulo = std::min(UltimaLinha(sem, b) - PrimeiraLinha(sem, b) + 1, 3);
    for (int k = 0; k < rotulo; ++k) {
      const Celula& x = coluna[PrimeiraLinha(sem, b) + k];
      if (x.bloco != &b || x.linha != k) {
        incompletas.push_back(&b);
        break;
      }
    }
  }
}

// A time as "8h" or "8h30", the short Portuguese form.
std::string HoraCurta(int32_t m) {
  const std::string r = Relogio(m);  // "8:30", "-0:30"
  const std::size_t p = r.find(':');
  return r.substr(p + 1) == "00" ? r.substr(0, p) + "h" : r.substr(0, p) + "h" + r.substr(p + 1);
}

// A block's times in at most `largura` columns, the longest form that
// fits: "08:00-09:30", "8:00-9:30", "8h-9h30", then the start alone;
// nothing when none does.
std::string Tempo(const Bloco& b, int largura) {
  const std::string formas[] = {
      Relogio(b.inicio, kCasasHora) + "-" + Relogio(b.fim, kCasasHora),
      Relogio(b.inicio) + "-" + Relogio(b.fim),
      HoraCurta(b.inicio) + "-" + HoraCurta(b.fim),
      Relogio(b.inicio, kCasasHora),
  };
  for (const std::string& f : formas) {
    if (Colunas(f) <= largura) return f;
  }
  return "";
}

// What a cell of a block shows of its label, `largura` columns wide: as
// much as the block's height holds, line by line.
Glifos Rotulo(const Catalogo& cat, NomesEm em, Codificacao cod, const Semana& sem, const Celula& x, int largura) {
  const Bloco& b = *x.bloco;
  const int altura = UltimaLinha(sem, b) - PrimeiraLinha(sem, b) + 1;
  const Glifos disciplina = GlifosDeNome(cat.Disciplinas[b.disciplina].Nome.Vista(), em, cod);
  const Glifos turma = GlifosDeNome(cat.Turmas[b.turma].Nome.Vista(), em, cod);
  if (altura == 1) return Juntar(Juntar(disciplina, GlifosDeTexto(" ")), turma);
  if (x.linha == 0) return disciplina;
  if (altura == 2) {
    // The turma first: the times go when they do not fit beside it.
    const std::string tempo = Tempo(b, largura - Largura(turma) - 1);
    return tempo.empty() ? turma : Juntar(Juntar(turma, GlifosDeTexto(" ")), GlifosDeTexto(tempo));
  }
  if (x.linha == 1) return turma;
  if (x.linha == 2) return GlifosDeTexto(Tempo(b, largura));
  return {};
}

// The days' names over their columns, `largura` wide: whole, or all of
// them as their first three letters when one does not fit.
void AnexarCabecalhos(Texto& t, const Linhas& l, const std::vector<int>& dias, int largura, Codificacao cod) {
  bool cortar = false;
  for (int d : dias) cortar = cortar || Colunas(NomeDia(d)) > largura;
  t("{}{:{}}", l.vertical, "", kLarguraHora);
  for (int d : dias) {
    Glifos nome = GlifosDeTexto(NomeDia(d));
    if (cortar) nome.resize(kLetrasDia);
    t("{} {}", l.vertical, Ajustar(nome, largura, cod));
  }
  t("{}\n", l.vertical);
}

// The width of each day column for `dias` of them in `largura` columns:
// "│08:00" then "│cell" per day, then the closing "│".
int LarguraDaCelula(int dias, int largura) {
  return std::min(kLarguraDia, (largura - kLarguraHora - 2) / dias - 1);
}

// The grid of one week: a column per day used, a row per half hour.
void AnexarGrade(Texto& t, const Semana& sem, const Catalogo& cat, Codificacao cod, NomesEm em, int larguraTotal,
                 std::vector<const Bloco*>& incompletas) {
  const Linhas& l = cod == Codificacao::Utf8 ? kCaixa : kAscii;
  const std::vector<int> dias = sem.Dias();
  const int n = static_cast<int>(dias.size());
  const int largura = LarguraDaCelula(n, larguraTotal);
  const int linhas = sem.Linhas();
  std::vector<Celula> celulas(static_cast<std::size_t>(n * linhas));
  auto coluna = [&](int c) { return &celulas[static_cast<std::size_t>(c * linhas)]; };
  for (int c = 0; c < n; ++c) OcuparColuna(sem, dias[static_cast<std::size_t>(c)], coluna(c), incompletas);

  Regua(t, l, n, largura, l.cantoSE, l.tSuperior, l.cantoSD);
  AnexarCabecalhos(t, l, dias, largura - 1, cod);
  Regua(t, l, n, largura, l.tEsquerdo, l.cruz, l.tDireito);
  // Pieces appended as they are: a page of a thousand grids is mostly these.
  for (int r = 0; r < linhas; ++r) {
    t << l.vertical << Relogio(sem.inicio + r * kPasso, kCasasHora);
    for (int c = 0; c < n; ++c) {
      const Celula& x = coluna(c)[r];
      t << l.vertical;
      if (x.bloco == nullptr) {
        t.Brancos(static_cast<std::size_t>(largura));
      } else {
        t << l.barra << Ajustar(Rotulo(cat, em, cod, sem, x, largura - 1), largura - 1, cod);
      }
    }
    t << l.vertical << "\n";
  }
  Regua(t, l, n, largura, l.cantoIE, l.tInferior, l.cantoID);
}

// "Disciplina (Turma)" in at most `total` columns, the names cut to fit
// (each at most `maxDisciplina` and kLarguraTurma).
std::string NomeETurma(const Catalogo& cat, int disciplina, int turma, int maxDisciplina, int total, Codificacao cod,
                       NomesEm em) {
  const Glifos d = GlifosDeNome(cat.Disciplinas[disciplina].Nome.Vista(), em, cod);
  const Glifos tu = GlifosDeNome(cat.Turmas[turma].Nome.Vista(), em, cod);
  const auto [ld, lt] = Repartir(std::min(Largura(d), maxDisciplina), std::min(Largura(tu), kLarguraTurma), total - 3);
  return fmt::format("{} ({})", Cortado(d, ld, cod), Cortado(tu, lt, cod));
}

// "  Disciplina (Turma): Segunda, 08:00-09:00" and then the note's pieces
// ("dia fora de 1 a 7", ...): on the same line when they fit, else on the
// lines after, six blanks in. When even short names leave no room for the
// day and times, those go on the next line too.
void AnexarAulaListada(Texto& t, const Catalogo& cat, int disciplina, int turma, int dia, int32_t inicio,
                       int32_t fim, const std::vector<std::string>& nota, Codificacao cod, NomesEm em, int largura) {
  const std::vector<std::string> quando = {
      NomeDia(dia) + ",", Relogio(inicio, kCasasHora) + "-" + Relogio(fim, kCasasHora)};
  // Names cut below this go to a line of their own, the times to the next.
  constexpr int kNomesLegiveis = 20;  // "Cálculo Diferen… (T1)"
  // "  " + names + ": " + day and times + the ":" before the note.
  const int fixo = kRecuo + 2 + Colunas(quando[0]) + 1 + Colunas(quando[1]) + 1;
  const int inteiros = Colunas(NomeETurma(cat, disciplina, turma, kLarguraNomeFora, kLarguraMaxima, cod, em));
  const bool partir = fixo + std::min(inteiros, kNomesLegiveis) > largura;
  const std::string nomes =
      NomeETurma(cat, disciplina, turma, kLarguraNomeFora, partir ? largura - kRecuo - 1 : largura - fixo, cod, em);
  t.Brancos(kRecuo);
  t << nomes << ":";
  int coluna;
  if (partir) {
    t << "\n";
    t.Brancos(kRecuoNota);
    coluna = Encadear(t, quando, " ", kRecuoNota, largura - 1, kRecuoNota);
  } else {
    t << " ";
    coluna = Encadear(t, quando, " ", kRecuo + Colunas(nomes) + 2, largura, kRecuoNota);
  }
  // Each reason but the last keeps its comma, at the end of its line.
  std::vector<std::string> pecas = nota;
  int total = -1;
  for (std::size_t i = 0; i < pecas.size(); ++i) {
    if (i + 1 < pecas.size()) pecas[i] += ",";
    total += 1 + Colunas(pecas[i]);
  }
  if (coluna + 2 + total <= largura) {
    t << ": ";
    coluna += 2;
  } else {
    t << ":\n";
    t.Brancos(kRecuoNota);
    coluna = kRecuoNota;
  }
  Encadear(t, pecas, " ", coluna, largura, kRecuoNota);
  t << "\n";
}

// The week as a list, day by day, for a grid that does not fit.
void AnexarLista(Texto& t, const Semana& sem, const Catalogo& cat, Codificacao cod, NomesEm em, int largura) {
  t("Aulas (a grelha pede {} colunas):\n", LarguraMinimaDaGrelha(static_cast<int>(sem.Dias().size())));
  int dia = 0;
  for (const Bloco& b : sem.blocos) {
    if (b.dia != dia) t("  {}\n", NomeDia(dia = b.dia));
    const std::string quando = Relogio(b.inicio, kCasasHora) + "-" + Relogio(b.fim, kCasasHora);
    t("    {} {}\n", quando, NomeETurma(cat, b.disciplina, b.turma, kLarguraDisciplina, largura - 5 - Colunas(quando), cod, em));
  }
}

// "  Disciplina  Turma  (N vagas)" for each discipline, the columns aligned
// and the names cut to fit.
void AnexarTurmas(Texto& t, const Catalogo& cat, const Horario& h, Codificacao cod, NomesEm em, int largura) {
  int largDisciplina = 0, largTurma = 0, largVagas = 0;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const int tu = cat.TurmaEscolhida(i, h.Escolha[i]);
    largDisciplina = std::max(largDisciplina, Largura(GlifosDeNome(cat.Disciplinas[i].Nome.Vista(), em, cod)));
    largTurma = std::max(largTurma, Largura(GlifosDeNome(cat.Turmas[tu].Nome.Vista(), em, cod)));
    largVagas = std::max(largVagas, Colunas(fmt::format("({} vagas)", cat.Turmas[tu].Vagas)));
  }
  std::tie(largDisciplina, largTurma) = Repartir(std::min(largDisciplina, kLarguraDisciplina),
                                                 std::min(largTurma, kLarguraTurma), largura - 3 * kRecuo - largVagas);
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const int tu = cat.TurmaEscolhida(i, h.Escolha[i]);
    t("  {}  {}  ({} vagas)\n", Ajustar(GlifosDeNome(cat.Disciplinas[i].Nome.Vista(), em, cod), largDisciplina, cod),
      Ajustar(GlifosDeNome(cat.Turmas[tu].Nome.Vista(), em, cod), largTurma, cod), cat.Turmas[tu].Vagas);
  }
}

void AnexarHorario(Texto& t, const Catalogo& cat, const Horario& listado, int k, Codificacao cod, NomesEm em,
                   int largura) {
  Horario h = listado;
  Avaliacao a;
  Avaliar(cat, h, a);
  const Semana sem = MontarSemana(cat, h);

  t("Horário {} (Índice: {})\n", k, h.Indice);
  AnexarTurmas(t, cat, h, cod, em, largura);
  t.Brancos(kRecuo);
  Encadear(t,
           {fmt::format("Manhãs: {}", a.Manhas), fmt::format("Tardes: {}", a.Tardes),
            fmt::format("Noites: {}", a.Noites), fmt::format("Carga semanal: {}", Duracao(a.CargaSemanal))},
           " · ", kRecuo, largura, kRecuo);
  t << "\n";

  std::vector<const Bloco*> incompletas;
  if (sem.blocos.empty()) {
    t << "  (nenhuma aula na grelha)\n";
  } else if (LarguraDaCelula(static_cast<int>(sem.Dias().size()), largura) < kCelulaMinima) {
    AnexarLista(t, sem, cat, cod, em, largura);
  } else {
    AnexarGrade(t, sem, cat, cod, em, largura, incompletas);
  }
  if (!incompletas.empty()) {
    t << "Aulas que a grelha não mostra inteiras:\n";
    for (const Bloco* b : incompletas) {
      AnexarAulaListada(t, cat, b->disciplina, b->turma, b->dia, b->inicio, b->fim,
                        {"partilha meia hora com outra aula"}, cod, em, largura);
    }
  }
  if (!sem.fora.empty()) {
    t << "Aulas fora da grelha:\n";
    for (const AulaFora& f : sem.fora) {
      AnexarAulaListada(t, cat, f.disciplina, f.turma, f.dia, f.inicio, f.fim, Motivos(f.motivos), cod, em, largura);
    }
  }
}

}  // namespace

std::string GrelhasEmTexto(const Catalogo& cat, const ListaHorarios& lista, const Quadro& quadro, Codificacao cod) {
  Texto t;
  if (lista.NumHorarios == 0) {
    t << "O catálogo não dá nenhum horário.\n";
    Encadear(t, Palavras(quadro.explicar.antes), " ", 0, quadro.largura, 0);
    t << "\n";
    t.Brancos(kRecuo);
    t << quadro.explicar.comando << "\n";
  }
  for (int k = quadro.primeiro; k <= quadro.ultimo; ++k) {
    if (k > quadro.primeiro) t << "\n";
    AnexarHorario(t, cat, lista.Horarios[k], k, cod, quadro.nomes, quadro.largura);
  }
  return ParaTerminal(t.Ver(), cod);
}

}  // namespace horarios::ferramentas::grelha
