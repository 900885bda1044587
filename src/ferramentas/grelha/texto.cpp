#include "ferramentas/grelha/texto.h"

#include <algorithm>

#include "ferramentas/comum/dias.h"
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
  if (largura < reticencias) return std::string(static_cast<std::size_t>(std::max(largura, 0)), '.');
  int usadas = 0;
  for (const Glifo& x : g) {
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
void Regua(std::string& s, const Linhas& l, int dias, int largura, const char* esq, const char* meio,
           const char* dir) {
  auto traco = [&](int n) {
    for (int i = 0; i < n; ++i) s += l.horizontal;
  };
  s += esq;
  traco(kLarguraHora);
  for (int d = 0; d < dias; ++d) {
    s += meio;
    traco(largura);
  }
  s += dir;
  s += "\n";
}

// The grid of one week. `incompletas` receives the blocks whose label the
// grid cannot show whole, because another lesson shares one of its half
// hours (lessons that overlap, or that start or end off the half hour), so
// they can be listed below it.
void AnexarGrade(std::string& s, const Semana& sem, const Catalogo& cat, Codificacao cod,
                 std::vector<const Bloco*>& incompletas) {
  const Linhas& l = cod == Codificacao::Utf8 ? kCaixa : kAscii;
  const std::vector<int> dias = sem.Dias();
  const int n = static_cast<int>(dias.size());
  // "│08:00" then "│cell" per day, then the closing "│".
  const int largura = std::min(kLarguraDia, (kLarguraMaxima - kLarguraHora - 2) / n - 1);
  const int linhas = sem.Linhas();

  // Which block, and which of its label lines, each cell shows.
  struct Celula {
    const Bloco* bloco = nullptr;
    int linha = 0;
  };
  std::vector<Celula> celulas(static_cast<std::size_t>(n * linhas));
  auto celula = [&](int coluna, int linha) -> Celula& {
    return celulas[static_cast<std::size_t>(coluna * linhas + linha)];
  };
  auto primeiraLinha = [&](const Bloco& b) { return (b.inicio - sem.inicio) / kPasso; };
  auto ultimaLinha = [&](const Bloco& b) { return (b.fim - sem.inicio + kPasso - 1) / kPasso - 1; };
  for (int c = 0; c < n; ++c) {
    const int dia = dias[static_cast<std::size_t>(c)];
    for (const Bloco& b : sem.blocos) {
      if (b.dia != dia) continue;
      const int primeira = primeiraLinha(b);
      for (int r = primeira; r <= ultimaLinha(b); ++r) {
        Celula& x = celula(c, r);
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
      const int rotulo = std::min(ultimaLinha(b) - primeiraLinha(b) + 1, 3);
      for (int k = 0; k < rotulo; ++k) {
        const Celula& x = celula(c, primeiraLinha(b) + k);
        if (x.bloco != &b || x.linha != k) {
          incompletas.push_back(&b);
          break;
        }
      }
    }
  }

  Regua(s, l, n, largura, l.cantoSE, l.tSuperior, l.cantoSD);
  s += l.vertical;
  s.append(static_cast<std::size_t>(kLarguraHora), ' ');
  for (int d : dias) {
    s += l.vertical;
    s += " ";
    s += Ajustar(GlifosDeTexto(NomeDia(d)), largura - 1, cod);
  }
  s += l.vertical;
  s += "\n";
  Regua(s, l, n, largura, l.tEsquerdo, l.cruz, l.tDireito);
  for (int r = 0; r < linhas; ++r) {
    s += l.vertical;
    s += Relogio(sem.inicio + r * kPasso, kCasasHora);
    for (int c = 0; c < n; ++c) {
      s += l.vertical;
      const Celula& x = celula(c, r);
      if (x.bloco == nullptr) {
        s.append(static_cast<std::size_t>(largura), ' ');
        continue;
      }
      const Bloco& b = *x.bloco;
      const int primeira = (b.inicio - sem.inicio) / kPasso;
      const int ultima = (b.fim - sem.inicio + kPasso - 1) / kPasso - 1;
      const int altura = ultima - primeira + 1;
      const Glifos disciplina = GlifosDeNome(cat.Disciplinas[b.disciplina].Nome.Vista());
      const Glifos turma = GlifosDeNome(cat.Turmas[b.turma].Nome.Vista());
      std::string tempo = Relogio(b.inicio, kCasasHora);
      tempo += "-";
      tempo += Relogio(b.fim, kCasasHora);
      // The label over the block's rows: as much as its height holds.
      Glifos texto;
      if (altura == 1) {
        texto = Juntar(Juntar(disciplina, GlifosDeTexto(" ")), turma);
      } else if (x.linha == 0) {
        texto = disciplina;
      } else if (altura == 2) {
        texto = Juntar(Juntar(turma, GlifosDeTexto(" ")), GlifosDeTexto(tempo));
      } else if (x.linha == 1) {
        texto = turma;
      } else if (x.linha == 2) {
        texto = GlifosDeTexto(tempo);
      }
      s += l.barra;
      s += Ajustar(texto, largura - 1, cod);
    }
    s += l.vertical;
    s += "\n";
  }
  Regua(s, l, n, largura, l.cantoIE, l.tInferior, l.cantoID);
}

// "  Disciplina (Turma): Segunda, 08:00-09:00" and, on the same line when
// it fits or else on the next, the note after it.
void AnexarAulaListada(std::string& s, const Catalogo& cat, int disciplina, int turma, int dia, int32_t inicio,
                       int32_t fim, std::string_view nota, Codificacao cod) {
  std::string linha = "  ";
  const Glifos nome = GlifosDeNome(cat.Disciplinas[disciplina].Nome.Vista());
  const Glifos nomeTurma = GlifosDeNome(cat.Turmas[turma].Nome.Vista());
  // Cut to their widths, then the padding dropped: the text runs on.
  auto semFolga = [](std::string t) {
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  };
  linha += semFolga(Ajustar(nome, kLarguraNomeFora, cod));
  linha += " (";
  linha += semFolga(Ajustar(nomeTurma, kLarguraTurma, cod));
  linha += "): ";
  linha += NomeDia(dia);
  linha += ", ";
  linha += Relogio(inicio, kCasasHora);
  linha += "-";
  linha += Relogio(fim, kCasasHora);
  if (Colunas(linha) + 2 + Colunas(nota) <= kLarguraMaxima) {
    linha += ": ";
  } else {
    linha += ":\n      ";
  }
  linha += nota;
  s += linha;
  s += "\n";
}

void AnexarHorario(std::string& s, const Catalogo& cat, const Horario& listado, int k, Codificacao cod) {
  Horario h = listado;
  Avaliacao a;
  Avaliar(cat, h, a);
  const Semana sem = MontarSemana(cat, h);

  s += "Horário ";
  s += std::to_string(k);
  s += " (Índice: ";
  s += std::to_string(h.Indice);
  s += ")\n";
  int largDisciplina = 0, largTurma = 0;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    auto largura = [](const Glifos& g) {
      int n = 0;
      for (const Glifo& x : g) n += x.largura;
      return n;
    };
    const int t = cat.TurmaEscolhida(i, h.Escolha[i]);
    largDisciplina = std::max(largDisciplina, largura(GlifosDeNome(cat.Disciplinas[i].Nome.Vista())));
    largTurma = std::max(largTurma, largura(GlifosDeNome(cat.Turmas[t].Nome.Vista())));
  }
  largDisciplina = std::min(largDisciplina, kLarguraDisciplina);
  largTurma = std::min(largTurma, kLarguraTurma);
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const int t = cat.TurmaEscolhida(i, h.Escolha[i]);
    s += "  ";
    s += Ajustar(GlifosDeNome(cat.Disciplinas[i].Nome.Vista()), largDisciplina, cod);
    s += "  ";
    s += Ajustar(GlifosDeNome(cat.Turmas[t].Nome.Vista()), largTurma, cod);
    s += "  (";
    s += std::to_string(cat.Turmas[t].Vagas);
    s += " vagas)\n";
  }
  s += "  Manhãs: ";
  s += std::to_string(a.Manhas);
  s += " · Tardes: ";
  s += std::to_string(a.Tardes);
  s += " · Noites: ";
  s += std::to_string(a.Noites);
  s += " · Carga semanal: ";
  s += Duracao(a.CargaSemanal);
  s += "\n";

  std::vector<const Bloco*> incompletas;
  if (sem.blocos.empty()) {
    s += "  (nenhuma aula na grelha)\n";
  } else {
    AnexarGrade(s, sem, cat, cod, incompletas);
  }
  if (!incompletas.empty()) {
    s += "Aulas que a grelha não mostra inteiras:\n";
    for (const Bloco* b : incompletas) {
      AnexarAulaListada(s, cat, b->disciplina, b->turma, b->dia, b->inicio, b->fim,
                        "partilha meia hora com outra aula", cod);
    }
  }
  if (!sem.fora.empty()) {
    s += "Aulas fora da grelha:\n";
    for (const AulaFora& f : sem.fora) {
      AnexarAulaListada(s, cat, f.disciplina, f.turma, f.dia, f.inicio, f.fim, TextoMotivos(f.motivos), cod);
    }
  }
}

}  // namespace

std::string GrelhasEmTexto(const Catalogo& cat, const ListaHorarios& lista, int primeiro, int ultimo,
                           Codificacao cod) {
  std::string s;
  if (lista.NumHorarios == 0) {
    s = "O catálogo não dá nenhum horário.\n";
  }
  for (int k = primeiro; k <= ultimo; ++k) {
    if (k > primeiro) s += "\n";
    AnexarHorario(s, cat, lista.Horarios[k], k, cod);
  }
  return ParaTerminal(s, cod);
}

}  // namespace horarios::ferramentas::grelha
