#include "ferramentas/grelha/texto.h"

#include <algorithm>

#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/grelha/semana.h"
#include "search/avaliar.h"

namespace horarios::ferramentas::grelha {

Glifos GlifosDeNome(std::string_view latin1) {
  Glifos r;
  r.reserve(latin1.size());
  for (char b : latin1) {
    std::string v = NomeVisivel(std::string_view(&b, 1));
    const int largura = v[0] == '\\' ? static_cast<int>(v.size()) : 1;  // \xNN or \\, all ASCII
    r.push_back({std::move(v), largura});
  }
  return r;
}

Glifos GlifosDeTexto(std::string_view utf8) {
  Glifos r;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t antes = i;
    char32_t c;
    // Stepping one byte on keeps the loop moving when nothing was decoded.
    if (!DecodificarUtf8(utf8, i, &c)) i = antes + 1;  // never from the program's own texts
    r.push_back({std::string(utf8.substr(antes, i - antes)), 1});
  }
  return r;
}

int Colunas(std::string_view utf8) {
  int n = 0;
  // Continuation bytes (10xxxxxx) are skipped, so "ç", which is C3 A7, counts once.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Measures first, then pads or cuts. "Álgebra" (7 cells) in 6 columns becomes "Álgeb…" in UTF-8
// and "Álg..." otherwise.
std::string Ajustar(const Glifos& g, int largura, Codificacao cod) {
  int total = 0;
  for (const Glifo& x : g) total += x.largura;
  std::string r;
  if (total <= largura) {
    for (const Glifo& x : g) r += x.utf8;
    r.append(static_cast<std::size_t>(largura - total), ' ');
    return r;
  }
  const bool utf8 = cod == Codificacao::Utf8;
  const int reticencias = utf8 ? 1 : 3;
  // Too narrow even for the ellipsis: dots fill what there is, and a negative width gives an empty
  // text.
  if (largura < reticencias) return std::string(static_cast<std::size_t>(std::max(largura, 0)), '.');
  int usadas = 0;
  for (const Glifo& x : g) {
    // An escape that does not fit whole is left out, which can leave up to three columns free; the
    // blanks appended at the end make up for them.
    if (usadas + x.largura > largura - reticencias) break;
    r += x.utf8;
    usadas += x.largura;
  }
  r += utf8 ? "…" : "...";
  usadas += reticencias;
  r.append(static_cast<std::size_t>(largura - usadas), ' ');
  return r;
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

Glifos Juntar(Glifos a, const Glifos& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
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

// What a cell of a block shows of its label: as much as the block's height
// holds, line by line.
Glifos Rotulo(const Catalogo& cat, const Semana& sem, const Celula& x) {
  const Bloco& b = *x.bloco;
  const int altura = UltimaLinha(sem, b) - PrimeiraLinha(sem, b) + 1;
  const Glifos disciplina = GlifosDeNome(cat.Disciplinas[b.disciplina].Nome.Vista());
  const Glifos turma = GlifosDeNome(cat.Turmas[b.turma].Nome.Vista());
  const std::string tempo = Relogio(b.inicio, kCasasHora) + "-" + Relogio(b.fim, kCasasHora);
  if (altura == 1) return Juntar(Juntar(disciplina, GlifosDeTexto(" ")), turma);
  if (x.linha == 0) return disciplina;
  if (altura == 2) return Juntar(Juntar(turma, GlifosDeTexto(" ")), GlifosDeTexto(tempo));
  if (x.linha == 1) return turma;
  if (x.linha == 2) return GlifosDeTexto(tempo);
  return {};
}

// The grid of one week: a column per day used, a row per half hour.
void AnexarGrade(Texto& t, const Semana& sem, const Catalogo& cat, Codificacao cod,
                 std::vector<const Bloco*>& incompletas) {
  const Linhas& l = cod == Codificacao::Utf8 ? kCaixa : kAscii;
  const std::vector<int> dias = sem.Dias();
  const int n = static_cast<int>(dias.size());
  // "│08:00" then "│cell" per day, then the closing "│".
  const int largura = std::min(kLarguraDia, (kLarguraMaxima - kLarguraHora - 2) / n - 1);
  const int linhas = sem.Linhas();
  std::vector<Celula> celulas(static_cast<std::size_t>(n * linhas));
  auto coluna = [&](int c) { return &celulas[static_cast<std::size_t>(c * linhas)]; };
  for (int c = 0; c < n; ++c) OcuparColuna(sem, dias[static_cast<std::size_t>(c)], coluna(c), incompletas);

  Regua(t, l, n, largura, l.cantoSE, l.tSuperior, l.cantoSD);
  t("{}{:{}}", l.vertical, "", kLarguraHora);
  for (int d : dias) t("{} {}", l.vertical, Ajustar(GlifosDeTexto(NomeDia(d)), largura - 1, cod));
  t("{}\n", l.vertical);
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
        t << l.barra << Ajustar(Rotulo(cat, sem, x), largura - 1, cod);
      }
    }
    t << l.vertical << "\n";
  }
  Regua(t, l, n, largura, l.cantoIE, l.tInferior, l.cantoID);
}

// "  Disciplina (Turma): Segunda, 08:00-09:00" and, on the same line when
// it fits or else on the next, the note after it.
void AnexarAulaListada(Texto& t, const Catalogo& cat, int disciplina, int turma, int dia, int32_t inicio,
                       int32_t fim, std::string_view nota, Codificacao cod) {
  // Cut to their widths, then the padding dropped: the text runs on.
  auto semFolga = [](std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  };
  const std::string linha =
      fmt::format("  {} ({}): {}, {}-{}", semFolga(Ajustar(GlifosDeNome(cat.Disciplinas[disciplina].Nome.Vista()), kLarguraNomeFora, cod)),
                  semFolga(Ajustar(GlifosDeNome(cat.Turmas[turma].Nome.Vista()), kLarguraTurma, cod)), NomeDia(dia),
                  Relogio(inicio, kCasasHora), Relogio(fim, kCasasHora));
  const bool cabe = Colunas(linha) + 2 + Colunas(nota) <= kLarguraMaxima;
  t("{}{}{}\n", linha, cabe ? ": " : ":\n      ", nota);
}

int Largura(const Glifos& g) {
  int n = 0;
  for (const Glifo& x : g) n += x.largura;
  return n;
}

void AnexarHorario(Texto& t, const Catalogo& cat, const Horario& listado, int k, Codificacao cod) {
  Horario h = listado;
  Avaliacao a;
  Avaliar(cat, h, a);
  const Semana sem = MontarSemana(cat, h);

  t("Horário {} (Índice: {})\n", k, h.Indice);
  int largDisciplina = 0, largTurma = 0;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const int tu = cat.TurmaEscolhida(i, h.Escolha[i]);
    largDisciplina = std::max(largDisciplina, Largura(GlifosDeNome(cat.Disciplinas[i].Nome.Vista())));
    largTurma = std::max(largTurma, Largura(GlifosDeNome(cat.Turmas[tu].Nome.Vista())));
  }
  largDisciplina = std::min(largDisciplina, kLarguraDisciplina);
  largTurma = std::min(largTurma, kLarguraTurma);
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const int tu = cat.TurmaEscolhida(i, h.Escolha[i]);
    t("  {}  {}  ({} vagas)\n", Ajustar(GlifosDeNome(cat.Disciplinas[i].Nome.Vista()), largDisciplina, cod),
      Ajustar(GlifosDeNome(cat.Turmas[tu].Nome.Vista()), largTurma, cod), cat.Turmas[tu].Vagas);
  }
  t("  Manhãs: {} · Tardes: {} · Noites: {} · Carga semanal: {}\n", a.Manhas, a.Tardes, a.Noites,
    Duracao(a.CargaSemanal));

  std::vector<const Bloco*> incompletas;
  if (sem.blocos.empty()) {
    t << "  (nenhuma aula na grelha)\n";
  } else {
    AnexarGrade(t, sem, cat, cod, incompletas);
  }
  if (!incompletas.empty()) {
    t << "Aulas que a grelha não mostra inteiras:\n";
    for (const Bloco* b : incompletas) {
      AnexarAulaListada(t, cat, b->disciplina, b->turma, b->dia, b->inicio, b->fim,
                        "partilha meia hora com outra aula", cod);
    }
  }
  if (!sem.fora.empty()) {
    t << "Aulas fora da grelha:\n";
    for (const AulaFora& f : sem.fora) {
      AnexarAulaListada(t, cat, f.disciplina, f.turma, f.dia, f.inicio, f.fim, TextoMotivos(f.motivos), cod);
    }
  }
}

}  // namespace

std::string GrelhasEmTexto(const Catalogo& cat, const ListaHorarios& lista, int primeiro, int ultimo,
                           Codificacao cod) {
  Texto t;
  if (lista.NumHorarios == 0) t << "O catálogo não dá nenhum horário.\n";
  for (int k = primeiro; k <= ultimo; ++k) {
    if (k > primeiro) t << "\n";
    AnexarHorario(t, cat, lista.Horarios[k], k, cod);
  }
  return ParaTerminal(t.Ver(), cod);
}

}  // namespace horarios::ferramentas::grelha
