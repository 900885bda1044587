// horarios-importar on any bytes, with or without --cortar. The status is 0
// or 2 (the library leaves 3, an unreadable or unwritable file, to main).
// On 2 there is no catalogue and every error line is "t.csv:N: erro: ...",
// clean UTF-8, at a line of the file, at most 50 and the line that stops.
// On 0 there are no errors, the catalogue is plain (Latin-1 names without
// control bytes, LF line ends, decimal numbers), horarios reads it to its
// last byte, --cortar changes nothing, and its tables are what a plain
// reading of the sheet's rows gives: disciplines and turmas grouped by name
// in the order they first appear, lessons in row order, with the sheet's
// vacancies, days and minutes. And the other way round: a catalogue that a
// sheet can hold, written as a sheet in a form drawn from the input's hash,
// imports back to the same tables.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum.h"
#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/importar/importar.h"
#include "ferramentas/importar/texto_tabela.h"

namespace horarios::fuzz {
namespace {

using ferramentas::importar::Importar;
using ferramentas::importar::OpcoesImportar;
using ferramentas::Resultado;

// Whether every character of `s` is UTF-8 and no raw control character
// other than the line feed.
bool Utf8Limpo(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t c;
    if (!ferramentas::DecodificarUtf8(s, i, &c)) return false;
    if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return false;
  }
  return true;
}

// Lines of the file as the import counts them: LF, CR LF or a lone CR end one.
int64_t Linhas(std::string_view s) {
  int64_t n = 1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'))) ++n;
  }
  return n;
}

void VerificaErros(std::string_view bytes, const Resultado& r) {
  if (r.saida) Falha("status 2 and a catalogue");
  if (r.mensagens.empty() || r.mensagens.back() != '\n') Falha("status 2 without error lines: %s", Escapado(r.mensagens).c_str());
  if (!Utf8Limpo(r.mensagens)) Falha("error lines not clean UTF-8: %s", Escapado(r.mensagens).c_str());
  const int64_t linhas = Linhas(bytes);
  int n = 0;
  for (std::size_t i = 0; i < r.mensagens.size();) {
    std::size_t fim = r.mensagens.find('\n', i);
    std::string_view l = std::string_view(r.mensagens).substr(i, fim - i);
    i = fim + 1;
    ++n;
    if (l.substr(0, 6) != "t.csv:") Falha("an error line without the table's name: %s", Escapado(l).c_str());
    std::size_t p = 6;
    int64_t linha = 0;
    while (p < l.size() && l[p] >= '0' && l[p] <= '9' && linha < 1000000000) linha = linha * 10 + (l[p++] - '0');
    if (linha < 1 || linha > linhas) Falha("error at line %lld of a file of %lld lines", static_cast<long long>(linha), static_cast<long long>(linhas));
    if (l.substr(p, 8) != ": erro: " || l.size() == p + 8) Falha("a malformed error line: %s", Escapado(l).c_str());
  }
  if (n > 51) Falha("%d error lines: more than 50 and the one that stops", n);
}

// ---- A plain reading of the sheet, for status 0 ----

std::string_view SemBrancos(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// RFC 4180 with libcsv's habits: blanks around an unquoted field dropped,
// blanks around a quoted one allowed, and a line end (LF, CR LF or CR) outside
// quotes ends the row. Rows with no non-blank field are left out. Nothing when
// a quote is out of place or never closed.
std::optional<std::vector<std::vector<std::string>>> LinhasCsv(std::string_view t, char sep) {
  std::vector<std::vector<std::string>> linhas;
  std::vector<std::string> atual;
  std::size_t i = 0;
  auto fimDaLinha = [&] {
    bool vazia = true;
    for (const std::string& c : atual) vazia = vazia && SemBrancos(c).empty();
    if (!vazia) linhas.push_back(atual);
    atual.clear();
  };
  while (i < t.size()) {
    // One field.
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    std::string campo;
    if (i < t.size() && t[i] == '"') {
      ++i;
      for (;;) {
        if (i >= t.size()) return std::nullopt;
        if (t[i] == '"') {
          if (i + 1 < t.size() && t[i + 1] == '"') {
            campo += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        campo += t[i++];
      }
      while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
      if (i < t.size() && t[i] != sep && t[i] != '\n' && t[i] != '\r') return std::nullopt;
    } else {
      while (i < t.size() && t[i] != sep && t[i] != '\n' && t[i] != '\r') {
        if (t[i] == '"') return std::nullopt;
        campo += t[i++];
      }
      campo = std::string(SemBrancos(campo));
    }
    atual.push_back(std::move(campo));
    if (i >= t.size()) break;
    if (t[i] == sep) {
      ++i;
      if (i >= t.size()) atual.emplace_back();
      continue;
    }
    // A line end.
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    ++i;
    fimDaLinha();
  }
  fimDaLinha();
  return linhas;
}

// A header name folded: lower case, Latin letters without accents, a run of
// blanks inside as one space.
std::string Dobrar(std::string_view utf8) {
  // À..ÿ to their base letters; 0 keeps the character.
  static constexpr char kBase[] = "aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0\0aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y";
  std::string r;
  std::string_view s = SemBrancos(utf8);
  for (std::size_t i = 0; i < s.size();) {
    std::size_t antes = i;
    char32_t c;
    if (!ferramentas::DecodificarUtf8(s, i, &c)) {
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (!r.empty() && r.back() != ' ') r += ' ';
    } else if (c >= 'A' && c <= 'Z') {
      r += static_cast<char>(c - 'A' + 'a');
    } else if (c >= 0xC0 && c <= 0xFF && kBase[c - 0xC0] != '\0') {
      r += kBase[c - 0xC0];
    } else {
      r.append(s.substr(antes, i - antes));
    }
  }
  return r;
}

enum Coluna { kDisciplina, kTurma, kVagas, kDia, kInicio, kDuracao, kFim, kNumColunas };
// The names each column goes by, folded.
const std::vector<std::string_view> kChaves[kNumColunas] = {
    {"disciplina", "unidade curricular", "uc"}, {"turma", "turno"}, {"vagas"}, {"dia", "dia da semana"},
    {"inicio", "hora inicio", "hora de inicio"}, {"duracao"}, {"fim", "hora fim", "hora de fim"}};

// The known columns of a header row (-1 where absent; -2 where repeated).
std::vector<int> Colunas(const std::vector<std::string>& cabecalho) {
  std::vector<int> col(kNumColunas, -1);
  for (std::size_t i = 0; i < cabecalho.size(); ++i) {
    std::string c = Dobrar(cabecalho[i]);
    for (int k = 0; k < kNumColunas; ++k) {
      for (std::string_view nome : kChaves[k]) {
        if (c == nome) col[k] = col[k] == -1 ? static_cast<int>(i) : -2;
      }
    }
  }
  return col;
}

bool CabecalhoCompleto(const std::vector<int>& col) {
  for (int k : {kDisciplina, kTurma, kVagas, kDia, kInicio}) {
    if (col[k] < 0) return false;
  }
  return (col[kDuracao] >= 0) != (col[kFim] >= 0) && col[kDuracao] != -2 && col[kFim] != -2;
}

std::optional<int32_t> Hora(std::string_view s) {
  s = SemBrancos(s);
  std::size_t dois = s.find(':');
  if (dois != std::string_view::npos && s.find(':', dois + 1) != std::string_view::npos) {
    if (s.size() < 3 || s.substr(s.size() - 3) != ":00") return std::nullopt;
    s.remove_suffix(3);
  }
  return ferramentas::LerHora(s);
}

// A name as the catalogue holds it: Latin-1 (with the usual stand-ins), the
// blanks around it dropped, cut when the option says so.
std::string NomeLatin1(std::string_view utf8, std::size_t maximo, bool cortar) {
  std::string r;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!ferramentas::DecodificarUtf8(utf8, i, &c)) Falha("a name of a sheet read as valid is not UTF-8");
    if (c <= 0xFF) {
      r += static_cast<char>(c);
    } else if (std::optional<std::string_view> t = ferramentas::Transliterar(c)) {
      r += *t;
    } else {
      Falha("a name with U+%04X, which Latin-1 lacks, was imported", static_cast<unsigned>(c));
    }
  }
  std::string n(SemBrancos(r));
  if (n.size() > maximo) {
    if (!cortar) Falha("a name of %zu bytes was imported without --cortar", n.size());
    n = std::string(SemBrancos(std::string_view(n).substr(0, maximo)));
  }
  return n;
}

struct AulaM {
  int dia;
  int32_t inicio, fim;
};
struct TurmaM {
  std::string chave, nome;
  int vagas = 0;
  std::vector<AulaM> aulas;
};
struct DisciplinaM {
  std::string chave, nome;
  std::vector<TurmaM> turmas;
};

// The disciplines a plain reading of the imported sheet gives; nothing when
// the reading cannot tell (a header valid under both separators).
std::optional<std::vector<DisciplinaM>> LeituraSimples(std::string_view texto, bool cortar) {
  std::optional<std::vector<std::vector<std::string>>> linhas;
  std::vector<int> col;
  int leituras = 0;
  for (char sep : {';', ','}) {
    auto l = LinhasCsv(texto, sep);
    if (!l || l->empty()) continue;
    std::vector<int> c = Colunas(l->front());
    if (!CabecalhoCompleto(c)) continue;
    ++leituras;
    linhas = std::move(l);
    col = c;
  }
  if (leituras == 0) Falha("imported, yet no separator gives a CSV text with a complete header");
  if (leituras > 1) return std::nullopt;
  const int tempo = col[kDuracao] >= 0 ? kDuracao : kFim;
  std::vector<DisciplinaM> ds;
  for (std::size_t r = 1; r < linhas->size(); ++r) {
    const std::vector<std::string>& l = (*linhas)[r];
    auto valor = [&](int k) -> std::string_view {
      return static_cast<std::size_t>(col[k]) < l.size() ? SemBrancos(l[static_cast<std::size_t>(col[k])]) : "";
    };
    std::optional<int> dia = ferramentas::LerDia(valor(kDia));
    std::optional<int32_t> inicio = Hora(valor(kInicio)), t = Hora(valor(tempo));
    std::string_view vagas = valor(kVagas);
    if (!vagas.empty() && vagas.front() == '+') vagas.remove_prefix(1);
    int v = 0;
    for (char c : vagas) {
      if (c < '0' || c > '9') Falha("row %zu: vacancies '%s' were imported", r, Escapado(valor(kVagas)).c_str());
      v = v * 10 + (c - '0');
      if (v > 32767) Falha("row %zu: vacancies above 32767 were imported", r);
    }
    if (!dia || !inicio || !t || vagas.empty() || valor(kDisciplina).empty() || valor(kTurma).empty()) {
      Falha("row %zu lacks a value or has a bad one, yet the sheet was imported", r);
    }
    const int32_t fim = tempo == kDuracao ? *inicio + *t : *t;
    if (fim <= *inicio || fim > 24 * 60) Falha("row %zu: a lesson of %d to %d was imported", r, *inicio, fim);

    DisciplinaM* d = nullptr;
    for (DisciplinaM& e : ds) {
      if (e.chave == valor(kDisciplina)) d = &e;
    }
    if (d == nullptr) {
      ds.push_back({std::string(valor(kDisciplina)), NomeLatin1(valor(kDisciplina), 32, cortar), {}});
      d = &ds.back();
    }
    TurmaM* tu = nullptr;
    for (TurmaM& e : d->turmas) {
      if (e.chave == valor(kTurma)) tu = &e;
    }
    if (tu == nullptr) {
      d->turmas.push_back({std::string(valor(kTurma)), NomeLatin1(valor(kTurma), 8, cortar), v, {}});
      tu = &d->turmas.back();
    }
    if (tu->vagas != v) Falha("row %zu: vacancies %d after %d in one turma were imported", r, v, tu->vagas);
    tu->aulas.push_back({*dia, *inicio, fim});
  }
  return ds;
}

// The catalogue's tables against the disciplines expected.
void MesmasTabelas(const Catalogo& cat, const std::vector<DisciplinaM>& ds, const char* o_que) {
  if (cat.NumDisciplinas != static_cast<int>(ds.size())) {
    Falha("%s: %d disciplines, expected %zu", o_que, cat.NumDisciplinas, ds.size());
  }
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const DisciplinaM& d = ds[static_cast<std::size_t>(i - 1)];
    if (cat.Disciplinas[i].Nome.Vista() != d.nome) {
      Falha("%s: discipline %d is '%s', expected '%s'", o_que, i, Escapado(cat.Disciplinas[i].Nome.Vista()).c_str(),
            Escapado(d.nome).c_str());
    }
    if (cat.Disciplinas[i].NumTurmas != static_cast<int>(d.turmas.size())) {
      Falha("%s: discipline %d has %d turmas, expected %zu", o_que, i, cat.Disciplinas[i].NumTurmas, d.turmas.size());
    }
    for (int c = 1; c <= cat.TurmasDe(i); ++c) {
      const TurmaM& tm = d.turmas[static_cast<std::size_t>(c - 1)];
      const Turma& t = cat.Turmas[cat.TurmaEscolhida(i, c)];
      if (t.Nome.Vista() != tm.nome || t.Vagas != tm.vagas || t.NumAulas != static_cast<int>(tm.aulas.size())) {
        Falha("%s: turma %d of discipline %d is '%s' with %d vacancies and %d lessons, expected '%s', %d and %zu",
              o_que, c, i, Escapado(t.Nome.Vista()).c_str(), t.Vagas, t.NumAulas, Escapado(tm.nome).c_str(), tm.vagas,
              tm.aulas.size());
      }
      for (int k = 0; k < t.NumAulas; ++k) {
        const Aula& a = cat.Aulas[t.PrimeiraAula + k];
        const AulaM& m = tm.aulas[static_cast<std::size_t>(k)];
        if (a.Dia != m.dia || a.Inicio != m.inicio || a.Fim != m.fim) {
          Falha("%s: lesson %d of turma %d of discipline %d is %d %d-%d, expected %d %d-%d", o_que, k + 1, c, i, a.Dia,
                a.Inicio, a.Fim, m.dia, m.inicio, m.fim);
        }
      }
    }
  }
}

// The observer's end of reading: where the reader stood after the last line.
class FimDaLeitura final : public ObservadorLeitura {
 public:
  std::optional<PosicaoTexto> fim;
  void Fim(PosicaoTexto p) override { fim = p; }
};

std::unique_ptr<Catalogo> LerAteAoFim(std::string_view catalogo, const char* o_que) {
  auto cat = std::make_unique<Catalogo>();
  FonteMemoria fonte(catalogo, 0);
  ferramentas::SaidaNula nula;
  FimDaLeitura fim;
  if (std::optional<Parada> p = teste::ParadaDe([&] { LerCatalogo(fonte, *cat, nula, &fim); })) {
    Falha("%s: horarios stops with %d at %lld:%lld: %s", o_que, p->estado, static_cast<long long>(p->posicao.linha),
          static_cast<long long>(p->posicao.coluna), Escapado(catalogo).c_str());
  }
  if (!fim.fim || fim.fim->byte != static_cast<int64_t>(catalogo.size())) {
    Falha("%s: horarios stops reading at byte %lld of %zu", o_que, fim.fim ? static_cast<long long>(fim.fim->byte) : -1LL,
          catalogo.size());
  }
  return cat;
}

// A catalogue as the import writes it: decimal numbers, LF line ends, names
// without control bytes.
void VerificaForma(std::string_view c) {
  for (unsigned char b : c) {
    if ((b < 0x20 && b != '\n') || b == 0x7F || (b >= 0x80 && b <= 0x9F)) Falha("a control byte 0x%02x in the catalogue", b);
  }
  if (c.empty() || c.back() != '\n') Falha("the catalogue does not end with a line end");
}

// ---- The other way round: a catalogue written as a sheet ----

bool NomeExprimivel(std::string_view nome) {
  if (nome.empty() || nome.front() == ' ' || nome.front() == '\t' || nome.back() == ' ' || nome.back() == '\t') return false;
  for (unsigned char b : nome) {
    if (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) return false;
  }
  return true;
}

// One row a lesson: every count at least 1, days 1..7, lessons inside one
// day, vacancies 0 or more, and names a cell holds as they are and that tell
// apart disciplines, and turmas within one.
std::optional<std::vector<DisciplinaM>> Exprimivel(const Catalogo& cat) {
  if (cat.NumDisciplinas < 1) return std::nullopt;
  std::vector<DisciplinaM> ds;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const Disciplina& d = cat.Disciplinas[i];
    if (d.NumTurmas < 1 || !NomeExprimivel(d.Nome.Vista())) return std::nullopt;
    for (const DisciplinaM& e : ds) {
      if (e.nome == d.Nome.Vista()) return std::nullopt;
    }
    DisciplinaM dm{ferramentas::Latin1ParaUtf8(d.Nome.Vista()), std::string(d.Nome.Vista()), {}};
    for (int c = 1; c <= d.NumTurmas; ++c) {
      const Turma& t = cat.Turmas[cat.TurmaEscolhida(i, c)];
      if (t.NumAulas < 1 || t.Vagas < 0 || !NomeExprimivel(t.Nome.Vista())) return std::nullopt;
      for (const TurmaM& e : dm.turmas) {
        if (e.nome == t.Nome.Vista()) return std::nullopt;
      }
      TurmaM tm{ferramentas::Latin1ParaUtf8(t.Nome.Vista()), std::string(t.Nome.Vista()), t.Vagas, {}};
      for (int k = 0; k < t.NumAulas; ++k) {
        const Aula& a = cat.Aulas[t.PrimeiraAula + k];
        if (a.Dia < 1 || a.Dia > 7 || a.Inicio < 0 || a.Fim <= a.Inicio || a.Fim > 24 * 60) return std::nullopt;
        tm.aulas.push_back({a.Dia, a.Inicio, a.Fim});
      }
      dm.turmas.push_back(std::move(tm));
    }
    ds.push_back(std::move(dm));
  }
  return ds;
}

class Sorte {
 public:
  explicit Sorte(uint64_t s) : s_(s) {}
  uint64_t Proximo() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Ate(int n) { return static_cast<int>(Proximo() % static_cast<uint64_t>(n)); }

 private:
  uint64_t s_;
};

std::string Dois(int v) { return Junta(v < 10 ? "0" : "", v); }

std::string HoraEscrita(int32_t m, Sorte& s) {
  switch (s.Ate(4)) {
    case 0: return Junta(m / 60, ":", Dois(m % 60));
    case 1: return Junta(Dois(m / 60), ":", Dois(m % 60));
    case 2: return Junta(Dois(m / 60), Dois(m % 60));
    default: return Junta(m / 60, ":", Dois(m % 60), ":00");
  }
}

void Campo(std::string& linha, std::string_view valor, char sep, Sorte& s) {
  if (s.Ate(6) != 0 && valor.find_first_of(std::string{sep, '"'}) == std::string_view::npos) {
    linha += valor;
    return;
  }
  linha += '"';
  for (char c : valor) {
    if (c == '"') linha += '"';
    linha += c;
  }
  linha += '"';
}

// The sheet of `ds`: separator, encoding, line ends, column order, the end
// column or the duration, interleaved rows and blank rows drawn from `s`.
std::string Folha(const std::vector<DisciplinaM>& ds, Sorte& s) {
  const char sep = s.Ate(2) == 0 ? ';' : ',';
  const bool crlf = s.Ate(2) == 0, fim = s.Ate(2) == 0, marca = s.Ate(4) == 0;
  std::vector<int> ordem{kDisciplina, kTurma, kVagas, kDia, kInicio, fim ? kFim : kDuracao, -1};
  for (std::size_t i = ordem.size(); i > 1; --i) std::swap(ordem[i - 1], ordem[static_cast<std::size_t>(s.Ate(static_cast<int>(i)))]);
  static constexpr std::string_view kCabecalho[] = {"Disciplina", "Turma", "Vagas", "Dia", "In\xC3\xAD" "cio", "Dura\xC3\xA7\xC3\xA3o", "Fim"};
  const std::string eol = crlf ? "\r\n" : "\n";
  std::string r = marca ? "\xEF\xBB\xBF" : "";
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    if (i > 0) r += sep;
    r += ordem[i] < 0 ? "Sala" : kCabecalho[ordem[i]];
  }
  r += eol;
  // Rows, one a lesson; with interleaving, turmas' rows are mixed but each
  // keeps its lessons in order and its first row where the order needs it.
  struct Linha {
    const DisciplinaM* d;
    const TurmaM* t;
    const AulaM* a;
  };
  std::vector<Linha> linhas;
  for (const DisciplinaM& d : ds) {
    for (const TurmaM& t : d.turmas) {
      for (const AulaM& a : t.aulas) linhas.push_back({&d, &t, &a});
    }
  }
  for (const Linha& l : linhas) {
    std::string linha;
    for (std::size_t i = 0; i < ordem.size(); ++i) {
      if (i > 0) linha += sep;
      switch (ordem[i]) {
        case kDisciplina: Campo(linha, l.d->chave, sep, s); break;
        case kTurma: Campo(linha, l.t->chave, sep, s); break;
        case kVagas: Campo(linha, Junta(l.t->vagas), sep, s); break;
        case kDia: Campo(linha, Junta(l.a->dia), sep, s); break;
        case kInicio: Campo(linha, HoraEscrita(l.a->inicio, s), sep, s); break;
        case kFim: Campo(linha, HoraEscrita(l.a->fim, s), sep, s); break;
        case kDuracao: Campo(linha, HoraEscrita(l.a->fim - l.a->inicio, s), sep, s); break;
        default: Campo(linha, s.Ate(2) == 0 ? "" : "B1", sep, s); break;
      }
    }
    r += linha;
    r += eol;
    if (s.Ate(8) == 0) r += eol;
  }
  return r;
}

void IdaEVolta(const Catalogo& cat, uint64_t h) {
  std::optional<std::vector<DisciplinaM>> ds = Exprimivel(cat);
  if (!ds) return;
  Sorte s(h);
  std::string folha = Folha(*ds, s);
  if (s.Ate(3) == 0) {
    // As a Latin-1 sheet, when no run of its bytes could be read as UTF-8
    // (which the import would take as a file of mixed encodings).
    std::string_view semMarca = std::string_view(folha).substr(folha.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0);
    std::optional<std::string> convertida = ferramentas::DoTerminalParaLatin1(semMarca, ferramentas::Codificacao::Utf8);
    if (!convertida) Falha("a sheet of Latin-1 names does not convert to Latin-1");
    std::string latin1 = *convertida;
    bool multibyte = false;
    for (std::size_t i = 0; i < latin1.size();) {
      char32_t c;
      std::size_t antes = i;
      if (ferramentas::DecodificarUtf8(latin1, i, &c)) {
        multibyte = multibyte || i - antes > 1;
      } else {
        ++i;
      }
    }
    if (!multibyte) folha = latin1;
  }
  Resultado r = Importar(folha, "t.csv", {});
  if (r.estado != 0) Falha("a catalogue written as a sheet is refused: %s\nsheet: %s", r.mensagens.c_str(), Escapado(folha).c_str());
  MesmasTabelas(*LerAteAoFim(r.saida.value(), "the catalogue of a sheet written from one"), *ds, "a sheet written from a catalogue");
}

}  // namespace
}  // namespace horarios::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  using namespace horarios;
  using namespace horarios::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(dados), n);
  const uint64_t h = Hash(bytes);
  OpcoesImportar opcoes;
  opcoes.cortar = (h & 1) != 0;
  Resultado r = Importar(bytes, "t.csv", opcoes);
  if (r.estado == 2) {
    VerificaErros(bytes, r);
  } else if (r.estado == 0) {
    if (!r.mensagens.empty()) Falha("status 0 with errors: %s", r.mensagens.c_str());
    VerificaForma(r.saida.value());
    auto cat = LerAteAoFim(r.saida.value(), "the imported catalogue");
    OpcoesImportar outras = opcoes;
    outras.cortar = !opcoes.cortar;
    Resultado s = Importar(bytes, "t.csv", outras);
    if (!opcoes.cortar) {
      if (s.estado != 0) Falha("imported without --cortar, refused with it: %s", s.mensagens.c_str());
      Iguais("the catalogue with --cortar", r.saida.value(), s.saida.value());
    }
    ferramentas::importar::TextoTabela texto;
    if (ferramentas::importar::DecodificarTabela(bytes, &texto)) Falha("imported, yet the text does not decode");
    if (auto ds = LeituraSimples(texto.utf8, opcoes.cortar)) MesmasTabelas(*cat, *ds, "the imported catalogue");
  } else {
    Falha("status %d", r.estado);
  }

  // The bytes as a catalogue, written as a sheet and imported back.
  auto cat = std::make_unique<Catalogo>();
  if (!ferramentas::LerCatalogoSilencioso(bytes, *cat)) IdaEVolta(*cat, h >> 1);
  return 0;
}
