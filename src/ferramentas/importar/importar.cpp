#include "ferramentas/importar/importar.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/numeros.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/importar/leitor_csv.h"
#include "ferramentas/importar/texto_tabela.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::importar {

namespace {

// Past this many errors a table is not worth reading on: the rest would
// mostly repeat the same fault.
constexpr int kMaxErros = 50;
// A value quoted in a message is shown up to this many characters.
constexpr std::size_t kMaxMostrado = 60;
// These two limits count Latin-1 bytes after conversion, not characters of the table, so a
// character replaced by several letters takes several.
constexpr std::size_t kMaxNomeDisciplina = 32;
constexpr std::size_t kMaxNomeTurma = 8;
constexpr int kMaxVagas = 32767;
// Why a start or an end is not a time.

enum Coluna { kDisciplina, kTurma, kVagas, kDia, kInicio, kDuracao, kFim, kNumColunas };

// The header names each column is known by, folded (lower case, no accents,
// one blank between words): the plain name first, then those the usual
// sheets of timetables use.
constexpr std::string_view kChavesDisciplina[] = {"disciplina", "unidade curricular", "uc"};
constexpr std::string_view kChavesTurma[] = {"turma", "turno"};
constexpr std::string_view kChavesVagas[] = {"vagas"};
constexpr std::string_view kChavesDia[] = {"dia", "dia da semana"};
constexpr std::string_view kChavesInicio[] = {"inicio", "hora inicio", "hora de inicio"};
constexpr std::string_view kChavesDuracao[] = {"duracao"};
constexpr std::string_view kChavesFim[] = {"fim", "hora fim", "hora de fim"};
constexpr std::array<std::span<const std::string_view>, kNumColunas> kChaves{
    kChavesDisciplina, kChavesTurma, kChavesVagas, kChavesDia, kChavesInicio, kChavesDuracao, kChavesFim};
// Each column as messages name it.
constexpr std::array<std::string_view, kNumColunas> kMostrar{"disciplina", "turma", "vagas", "dia",
                                                             "início",     "duração", "fim"};
// How messages ask for a time of day.
constexpr std::string_view kHoraInvalida =
    "inválido: escreva a hora como 8:00, 08:00, 0800, 8h ou 8h30, de 0:00 a 24:00";

// A row of the sheet with nothing in it but blanks.
bool RegistoEmBranco(const Registo& r) {
  for (const std::string& c : r.campos) {
    if (!SemBrancos(c).empty()) return false;
  }
  return true;
}

// A value from the table (UTF-8) as a message shows it: control characters
// as \xNN, at most kMaxMostrado characters.
std::string Visivel(std::string_view utf8) {
  std::string r;
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (n == kMaxMostrado) {
      r += "…";
      break;
    }
    char32_t c;
    if (!DecodificarUtf8(utf8, i, &c)) {
      c = static_cast<unsigned char>(utf8[i]);
      ++i;
    }
    if (Controlo(c)) {
      AcrescentarHex(r, static_cast<unsigned char>(c));
    } else {
      AcrescentarUtf8(r, c);
    }
    ++n;
  }
  return r;
}

std::string Citado(std::string_view utf8) { return fmt::format("'{}'", Visivel(utf8)); }

// A header name folded for matching: blanks around it dropped and each run
// of them inside made one space, lower case, Latin letters without their
// accents.
std::string Dobrar(std::string_view utf8) {
  std::string r;
  std::string_view s = SemBrancos(utf8);
  for (std::size_t i = 0; i < s.size();) {
    char32_t c;
    if (!DecodificarUtf8(s, i, &c)) {
      ++i;
      continue;
    }
    if (c < 0x80 && Branco(static_cast<char>(c))) {
      if (!r.empty() && r.back() != ' ') r += ' ';
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if (c >= 0xC0 && c <= 0xFF) {
      // À..ÿ folded to their base letter; × ÷ ß Æ æ Ð ð Þ þ kept.
      static constexpr char kBase[] =
          "aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0\0"
          "aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y";
      static_assert(sizeof kBase == 0x40 + 1);
      char b = kBase[c - 0xC0];
      if (b != '\0') c = static_cast<unsigned char>(b);
    }
    AcrescentarUtf8(r, c);
  }
  return r;
}

// The column a header cell names, or nothing when it names none.
std::optional<int> ColunaDe(std::string_view cabecalho) {
  const std::string chave = Dobrar(cabecalho);
  for (int c = 0; c < kNumColunas; ++c) {
    for (std::string_view k : kChaves[c]) {
      if (chave == k) return c;
    }
  }
  return std::nullopt;
}

// "A", "B", ..., "Z", "AA": a column as the spreadsheet names it (from 1).
std::string LetraDaColuna(std::size_t n) {
  std::string r;
  while (n > 0) {
    // The letters have no zero, hence the step down before each division: 28 becomes 27, which
    // gives 'B' and leaves 1, and that becomes 0, which gives 'A': "AB". Without it 26 would not
    // come out as "Z".
    --n;
    r.insert(r.begin(), static_cast<char>('A' + n % 26));
    n /= 26;
  }
  return r;
}

// A clock time as spreadsheets export it: the forms people type, and also
// with seconds ":00", which some spreadsheets add to every time cell.
std::optional<int32_t> LerHoraDaFolha(std::string_view texto) {
  std::string_view s = SemBrancos(texto);
  std::size_t dois = s.find(':');
  // Seconds are dropped only when there is a second colon, so "08:30:00" is read as "08:30" while
  // "8:00" keeps its minutes. Seconds other than 00 are refused, not rounded.
  if (dois != std::string_view::npos && s.find(':', dois + 1) != std::string_view::npos) {
    if (s.size() < 3 || s.substr(s.size() - 3) != ":00") return std::nullopt;
    s.remove_suffix(3);
  }
  return LerHora(s);
}

// Vacancies: a whole number 0..32767, optionally with "+".
std::optional<int> LerVagas(std::string_view texto) {
  std::string_view s = SemBrancos(texto);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::optional<int64_t> v = LerNatural(s, kMaxVagas);
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

// HHMM as horarios reads it back to exactly these minutes.
int32_t ParaHhmm(int32_t minutos) { return minutos / 60 * 100 + minutos % 60; }

// A name as the catalogue will hold it. An empty latin1 means the conversion failed and its error
// was already reported.
struct Nome {
  std::string latin1;
  bool cortado = false;
};

// Times in minutes, the start counted from midnight. Linha stores a lesson only when its three
// values are known and the duration is positive.
struct AulaI {
  int dia;
  int32_t inicio;
  int32_t duracao;
};

// `linha` is the row where the turma first appeared. `vagas` stays empty until a row gives a valid
// number, and `linhaVagas` remembers that row for the message about a later one that disagrees.
struct TurmaI {
  std::string chave;  // the name as the table writes it (UTF-8, blanks stripped)
  Nome nome;
  int64_t linha;
  std::optional<int> vagas;
  int64_t linhaVagas = 0;
  std::vector<AulaI> aulas;
};

// Its turmas keep the order in which the table first names them, which is also the order they are
// written in.
struct DisciplinaI {
  std::string chave;
  Nome nome;
  int64_t linha;
  std::vector<TurmaI> turmas;
};

// The error when the name `n` becomes the same as that of one of `outros`
// (the disciplines, or one discipline's turmas) met before: "o nome OQUE fica
// igual AO'X' (linha N) em Latin-1: 'Y'".
template <typename Outro>
std::optional<std::string> NomeRepetido(const std::vector<Outro>& outros, const Nome& n, std::string_view oque,
                                        std::string_view ao) {
  for (const Outro& outra : outros) {
    if (outra.nome.latin1.empty() || outra.nome.latin1 != n.latin1) continue;
    return fmt::format("o nome {} fica igual {}{} (linha {}) {}: {}", oque, ao, Citado(outra.chave), outra.linha,
                       n.cortado || outra.nome.cortado ? "depois de cortado" : "em Latin-1",
                       Citado(Latin1ParaUtf8(n.latin1)));
  }
  return std::nullopt;
}

class Importador {
 public:
  Importador(std::string_view tabela, const OpcoesImportar& opcoes, char separador)
      : tabela_(tabela), opcoes_(opcoes), separador_(separador) {
    disciplinas_.reserve(MaxDisciplinas);  // a row keeps a pointer to its discipline while it adds a turma
  }

  // The header row; false when it lacks what the rows need.
  bool Cabecalho(const Registo& r);
  // A data row; false once there are too many errors to go on.
  bool Linha(const Registo& r);
  // After the last row.
  void Fim();

  void Erro(int64_t linha, std::string_view mensagem);
  bool Parou() const { return parou_; }
  bool TemErros() const { return numErros_ > 0; }
  std::string Erros() { return erros_.Tirar(); }
  // The catalogue file, once the table is read without errors.
  std::string TextoDoCatalogo() const;

 private:
  std::string NomeDaColuna(std::size_t i) const;
  // Reports the columns the header lacks; true when it has them all.
  bool TemAsColunas(const Registo& r);
  // The table's name converted as the catalogue holds it; nothing after
  // reporting why it cannot be (`oque`: "da disciplina 'X'" and the like).
  std::optional<Nome> ConverterNome(int64_t linha, std::string_view utf8, std::size_t maximo, std::string_view oque);
  DisciplinaI* AchaDisciplina(int64_t linha, std::string_view chave);
  TurmaI* AchaTurma(int64_t linha, DisciplinaI& d, std::string_view chave);

  // The steps of a data row, in order. Each reports what it finds; the
  // first three, when they report, leave the rest of the row unread.
  struct Valores {
    std::optional<int> vagas;
    std::optional<int> dia;
    std::optional<int32_t> inicio;
    int32_t duracao = -1;  // minutes; -1 while unknown (GCC 12 warns falsely on an optional here)
  };
  // The value of column `c` on the row, blanks stripped; empty where it has none.
  std::string_view Valor(const Registo& r, int c) const;
  // The columns every lesson needs a value in: the end's or the duration's, as the header has.
  std::array<int, 6> ColunasDaAula() const {
    return {kDisciplina, kTurma, kVagas, kDia, kInicio, coluna_[kDuracao] ? int{kDuracao} : int{kFim}};
  }
  bool CamposAMais(const Registo& r);
  bool CamposPartidos(const Registo& r);
  bool RepeteCabecalho(const Registo& r);
  void FaltamValores(const Registo& r);
  // Reports a value the sheet cannot mean: "CAMPO 'VALOR' PORQUE".
  void Invalido(int64_t linha, std::string_view campo, std::string_view valor, std::string_view porque);
  Valores LerValores(const Registo& r);
  // The lesson's length in minutes from its duration, or from its end; -1 after reporting why not.
  int32_t LerDuracao(int64_t linha, std::string_view texto, std::optional<int32_t> inicio);
  int32_t LerFim(int64_t linha, std::string_view texto, std::optional<int32_t> inicio);
  // The row's turma, found or added; nothing when the row names none that can be kept.
  TurmaI* Agrupar(const Registo& r, const Valores& v);
  // Counts the row's lesson against horarios's limit, and keeps it when it is whole.
  void JuntarAula(int64_t linha, TurmaI& turma, const Valores& v);

  std::string tabela_;
  OpcoesImportar opcoes_;
  char separador_;
  Texto erros_;
  int numErros_ = 0;
  bool parou_ = false;

  int64_t linhaCabecalho_ = 0;
  std::vector<std::string> cabecalho_;
  std::size_t largura_ = 0;  // up to the last named column
  // Each known column's position in a row, from 0; empty when the header does not have it.
  std::array<std::optional<std::size_t>, kNumColunas> coluna_{};

  std::vector<DisciplinaI> disciplinas_;
  // Both totals run over the whole table, not per discipline, as the limits they are compared with
  // do.
  int totalTurmas_ = 0;
  int totalAulas_ = 0;
  // Set when a limit is first passed, so that it is reported once and not for each row after it.
  bool excedeuDisciplinas_ = false, excedeuTurmas_ = false, excedeuAulas_ = false;
  bool temLinhas_ = false;
};

void Importador::Erro(int64_t linha, std::string_view mensagem) {
  if (parou_) return;
  erros_("{}:{}: erro: ", tabela_, linha);
  if (numErros_ == kMaxErros) {
    erros_("demasiados erros (mais de {}); a tabela não foi verificada até ao fim\n", kMaxErros);
    parou_ = true;
    return;
  }
  erros_("{}\n", mensagem);
  ++numErros_;
}

std::string Importador::NomeDaColuna(std::size_t i) const {
  std::string_view nome = i < cabecalho_.size() ? SemBrancos(cabecalho_[i]) : std::string_view{};
  if (nome.empty()) return LetraDaColuna(i + 1);
  return fmt::format("{} ({})", Citado(nome), LetraDaColuna(i + 1));
}

bool Importador::Cabecalho(const Registo& r) {
  linhaCabecalho_ = r.linha;
  cabecalho_ = r.campos;
  std::array<std::vector<std::size_t>, kNumColunas> onde;
  for (std::size_t i = 0; i < r.campos.size(); ++i) {
    if (!SemBrancos(r.campos[i]).empty()) largura_ = i + 1;
    if (std::optional<int> c = ColunaDe(r.campos[i])) onde[*c].push_back(i);
  }
  bool bom = true;
  for (int c = 0; c < kNumColunas; ++c) {
    if (onde[c].size() > 1) {
      std::vector<std::string> letras;
      for (std::size_t i : onde[c]) letras.push_back(LetraDaColuna(i + 1));
      Erro(r.linha, fmt::format("a coluna '{}' aparece {} vezes no cabeçalho (colunas {}); deixe só uma", kMostrar[c],
                                onde[c].size(), Enumeracao(letras)));
      bom = false;
    }
    if (!onde[c].empty()) coluna_[c] = onde[c].front();
  }
  if (coluna_[kDuracao] && coluna_[kFim] && onde[kDuracao].size() == 1 && onde[kFim].size() == 1) {
    Erro(r.linha, fmt::format("o cabeçalho tem a coluna 'duração' ({}) e a coluna 'fim' ({}): deixe só uma delas",
                              LetraDaColuna(*coluna_[kDuracao] + 1), LetraDaColuna(*coluna_[kFim] + 1)));
    bom = false;
  }
  return TemAsColunas(r) && bom;
}

bool Importador::TemAsColunas(const Registo& r) {
  std::vector<std::string> faltam;
  for (int c : {kDisciplina, kTurma, kVagas, kDia, kInicio}) {
    if (!coluna_[c]) faltam.push_back(fmt::format("'{}'", kMostrar[c]));
  }
  if (!coluna_[kDuracao] && !coluna_[kFim]) faltam.push_back("'duração' (ou 'fim')");
  if (faltam.empty()) return true;
  Texto m;
  m("{} {} no cabeçalho", faltam.size() == 1 ? "falta a coluna" : "faltam as colunas", Enumeracao(faltam));
  std::vector<std::string> tem;
  for (const std::string& c : r.campos) {
    if (!SemBrancos(c).empty()) tem.push_back(Citado(SemBrancos(c)));
  }
  if (tem.empty()) {
    m << ", que está vazio";
  } else {
    m("{}{})", tem.size() == 1 ? " (tem só a coluna " : " (tem as colunas ", Enumeracao(tem));
    if (tem.size() == 1) m << "; as colunas separam-se com ';' ou ','";
  }
  Erro(r.linha, m.Ver());
  return false;
}

std::optional<Nome> Importador::ConverterNome(int64_t linha, std::string_view utf8, std::size_t maximo,
                                              std::string_view oque) {
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!DecodificarUtf8(utf8, i, &c)) {  // cannot happen: the text was decoded
      c = 0xFFFD;
      ++i;
    }
    if (Controlo(c)) {
      Erro(linha, fmt::format("o nome {} tem um carácter de controlo (\\x{:02X})", oque, static_cast<unsigned>(c)));
      return std::nullopt;
    }
    if (c <= 0xFF) {
      latin1 += static_cast<char>(c);
    } else if (std::optional<std::string_view> t = Transliterar(c)) {
      latin1 += *t;
    } else {
      std::string letra;
      AcrescentarUtf8(letra, c);
      Erro(linha, fmt::format("o nome {} tem o carácter '{}' (U+{:04X}), que não existe em Latin-1; troque-o por outro",
                              oque, letra, static_cast<unsigned>(c)));
      return std::nullopt;
    }
  }
  Nome n;
  n.latin1 = std::string(SemBrancos(latin1));
  if (n.latin1.empty()) {
    Erro(linha, fmt::format("o nome {} fica vazio em Latin-1", oque));
    return std::nullopt;
  }
  if (n.latin1.size() > maximo) {
    std::string cortado(SemBrancos(std::string_view(n.latin1).substr(0, maximo)));
    if (!opcoes_.cortar) {
      Erro(linha, fmt::format("o nome {} tem {} bytes em Latin-1, mais do que os {} que o horarios lê (ficaria {}); "
                              "encurte-o ou use --cortar",
                              oque, n.latin1.size(), maximo, Citado(Latin1ParaUtf8(cortado))));
      return std::nullopt;
    }
    n.latin1 = cortado;
    n.cortado = true;
  }
  return n;
}

DisciplinaI* Importador::AchaDisciplina(int64_t linha, std::string_view chave) {
  for (DisciplinaI& d : disciplinas_) {
    if (d.chave == chave) return &d;
  }
  if (excedeuDisciplinas_) return nullptr;
  if (disciplinas_.size() == static_cast<std::size_t>(MaxDisciplinas)) {
    Erro(linha, fmt::format("mais de {0} disciplinas: {1} seria a {2}.ª, e o horarios lê no máximo {0}", MaxDisciplinas,
                            Citado(chave), MaxDisciplinas + 1));
    excedeuDisciplinas_ = true;
    return nullptr;
  }
  const std::string oque = fmt::format("da disciplina {}", Citado(chave));
  DisciplinaI d{std::string(chave), {}, linha, {}};
  if (std::optional<Nome> n = ConverterNome(linha, chave, kMaxNomeDisciplina, oque)) {
    if (std::optional<std::string> m = NomeRepetido(disciplinas_, *n, oque, "ao de ")) Erro(linha, *m);
    d.nome = *n;
  }
  disciplinas_.push_back(std::move(d));
  return &disciplinas_.back();
}

TurmaI* Importador::AchaTurma(int64_t linha, DisciplinaI& d, std::string_view chave) {
  for (TurmaI& t : d.turmas) {
    if (t.chave == chave) return &t;
  }
  if (excedeuTurmas_) return nullptr;
  if (totalTurmas_ == MaxTurmas) {
    Erro(linha, fmt::format("mais de {0} turmas: a turma {1} de {2} seria a {3}.ª, e o horarios lê no máximo {0}",
                            MaxTurmas, Citado(chave), Citado(d.chave), MaxTurmas + 1));
    excedeuTurmas_ = true;
    return nullptr;
  }
  ++totalTurmas_;
  const std::string oque = fmt::format("da turma {} de {}", Citado(chave), Citado(d.chave));
  TurmaI t{std::string(chave), {}, linha, std::nullopt, 0, {}};
  if (std::optional<Nome> n = ConverterNome(linha, chave, kMaxNomeTurma, oque)) {
    if (std::optional<std::string> m = NomeRepetido(d.turmas, *n, oque, "ao da turma ")) Erro(linha, *m);
    t.nome = *n;
  }
  d.turmas.push_back(std::move(t));
  return &d.turmas.back();
}

bool Importador::Linha(const Registo& r) {
  if (RegistoEmBranco(r)) return true;  // a blank row of the sheet
  temLinhas_ = true;
  if (CamposAMais(r) || CamposPartidos(r) || RepeteCabecalho(r)) return !parou_;
  FaltamValores(r);
  const Valores v = LerValores(r);
  TurmaI* turma = Agrupar(r, v);
  if (turma != nullptr) JuntarAula(r.linha, *turma, v);
  return !parou_;
}

std::string_view Importador::Valor(const Registo& r, int c) const {
  if (!coluna_[c] || *coluna_[c] >= r.campos.size()) return {};
  return SemBrancos(r.campos[*coluna_[c]]);
}

bool Importador::CamposAMais(const Registo& r) {
  // Values past the named columns: a value holding the separator unquoted
  // splits in two and shifts the rest, so nothing else on the row is sure.
  for (std::size_t i = largura_; i < r.campos.size(); ++i) {
    if (!SemBrancos(r.campos[i]).empty()) {
      Erro(r.linha, fmt::format("a linha tem {} campos, mais do que as {} colunas do cabeçalho; um valor que contenha "
                                "'{}' tem de estar entre aspas",
                                r.campos.size(), largura_, separador_));
      return true;
    }
  }
  return false;
}

bool Importador::CamposPartidos(const Registo& r) {
  bool partida = false;
  for (std::size_t i = 0; i < r.campos.size(); ++i) {
    const std::string& c = r.campos[i];
    if (c.find_first_of("\r\n") != std::string::npos) {
      Erro(r.linha, fmt::format("o valor da coluna {} tem uma mudança de linha dentro de aspas, e a linha só acaba na "
                                "linha {}; feche as aspas ou tire a mudança de linha",
                                NomeDaColuna(i), r.linhaFim));
      partida = true;
    } else if (c.find('\0') != std::string::npos) {
      Erro(r.linha, fmt::format("o valor da coluna {} tem um byte nulo (NUL)", NomeDaColuna(i)));
      partida = true;
    }
  }
  return partida;
}

bool Importador::RepeteCabecalho(const Registo& r) {
  // Two exports pasted into one file: the second header, said once.
  for (int c : ColunasDaAula()) {
    if (ColunaDe(Valor(r, c)) != c) return false;
  }
  Erro(r.linha, fmt::format("esta linha repete o cabeçalho da linha {}; tire-a", linhaCabecalho_));
  return true;
}

void Importador::FaltamValores(const Registo& r) {
  std::vector<std::string> faltam;
  for (int c : ColunasDaAula()) {
    if (Valor(r, c).empty()) faltam.push_back(fmt::format("'{}'", kMostrar[c]));
  }
  if (faltam.empty()) return;
  Erro(r.linha, fmt::format("{} {}", faltam.size() == 1 ? "falta o valor de" : "faltam os valores de",
                            Enumeracao(faltam)));
}

void Importador::Invalido(int64_t linha, std::string_view campo, std::string_view valor, std::string_view porque) {
  Erro(linha, fmt::format("{} {} {}", campo, Citado(valor), porque));
}

Importador::Valores Importador::LerValores(const Registo& r) {
  Valores v;
  const int64_t linha = r.linha;
  if (!Valor(r, kVagas).empty()) {
    v.vagas = LerVagas(Valor(r, kVagas));
    if (!v.vagas) {
      Invalido(linha, "vagas", Valor(r, kVagas),
               fmt::format("inválidas: escreva um número inteiro de 0 a {}", kMaxVagas));
    }
  }
  if (!Valor(r, kDia).empty()) {
    v.dia = LerDia(Valor(r, kDia));
    if (!v.dia) {
      Invalido(linha, "dia", Valor(r, kDia),
               "inválido: escreva 1 a 7 (1 = domingo, 2 = segunda, …, 7 = sábado) ou o nome do dia "
               "(segunda, seg, seg., 2ª…)");
    }
  }
  if (!Valor(r, kInicio).empty()) {
    v.inicio = LerHoraDaFolha(Valor(r, kInicio));
    if (!v.inicio) Invalido(linha, "início", Valor(r, kInicio), kHoraInvalida);
  }
  if (coluna_[kDuracao] && !Valor(r, kDuracao).empty()) {
    v.duracao = LerDuracao(linha, Valor(r, kDuracao), v.inicio);
  } else if (!coluna_[kDuracao] && !Valor(r, kFim).empty()) {
    v.duracao = LerFim(linha, Valor(r, kFim), v.inicio);
  }
  return v;
}

int32_t Importador::LerDuracao(int64_t linha, std::string_view texto, std::optional<int32_t> inicio) {
  std::optional<int32_t> lida = LerHoraDaFolha(texto);
  if (!lida) {
    Invalido(linha, "duração", texto, "inválida: escreva-a como 1:30, 01:30, 0130, 1h30 ou 2h");
  } else if (*lida == 0) {
    Erro(linha, "a duração é 0:00: uma aula tem de durar pelo menos um minuto");
  } else if (inicio && *inicio + *lida > kMinutosDia) {
    Erro(linha, fmt::format("a aula começa às {} e dura {}: acabaria às {}, depois da meia-noite", Relogio(*inicio),
                            Relogio(*lida), Relogio(*inicio + *lida)));
  } else {
    return *lida;
  }
  return -1;
}

int32_t Importador::LerFim(int64_t linha, std::string_view texto, std::optional<int32_t> inicio) {
  std::optional<int32_t> fim = LerHoraDaFolha(texto);
  if (!fim) {
    Invalido(linha, "fim", texto, kHoraInvalida);
  } else if (inicio && *fim <= *inicio) {
    Erro(linha, fmt::format("o fim ({}) não é depois do início ({})", Relogio(*fim), Relogio(*inicio)));
  } else if (inicio) {
    return *fim - *inicio;
  }
  return -1;
}

TurmaI* Importador::Agrupar(const Registo& r, const Valores& v) {
  // By discipline, then by turma within it, as the table names them.
  if (Valor(r, kDisciplina).empty()) return nullptr;
  DisciplinaI* d = AchaDisciplina(r.linha, Valor(r, kDisciplina));
  if (d == nullptr || Valor(r, kTurma).empty()) return nullptr;
  TurmaI* turma = AchaTurma(r.linha, *d, Valor(r, kTurma));
  if (turma == nullptr || !v.vagas) return turma;
  if (!turma->vagas) {
    turma->vagas = v.vagas;
    turma->linhaVagas = r.linha;
  } else if (*turma->vagas != *v.vagas) {
    Erro(r.linha, fmt::format("as vagas da turma {} de {} são {} nesta linha e {} na linha {}; têm de ser iguais em "
                              "todas as linhas da turma",
                              Citado(turma->chave), Citado(d->chave), *v.vagas, *turma->vagas, turma->linhaVagas));
  }
  return turma;
}

void Importador::JuntarAula(int64_t linha, TurmaI& turma, const Valores& v) {
  if (excedeuAulas_) return;
  if (totalAulas_ == MaxAulas) {
    Erro(linha, fmt::format("mais de {0} aulas: esta seria a {1}.ª, e o horarios lê no máximo {0}", MaxAulas,
                            MaxAulas + 1));
    excedeuAulas_ = true;
    return;
  }
  ++totalAulas_;
  if (v.dia && v.inicio && v.duracao > 0) turma.aulas.push_back({*v.dia, *v.inicio, v.duracao});
}

void Importador::Fim() {
  // Rows with faults count as rows, so this is for a table with nothing but blank rows under its
  // header.
  if (!temLinhas_ && !TemErros()) Erro(linhaCabecalho_, "a tabela só tem o cabeçalho: não há nenhuma aula");
}

std::string Importador::TextoDoCatalogo() const {
  Texto r;
  r("{}\n", disciplinas_.size());
  for (const DisciplinaI& d : disciplinas_) {
    r("{}\n{}\n", d.nome.latin1, d.turmas.size());
    for (const TurmaI& t : d.turmas) {
      r("{}\n{}\n{}\n", t.nome.latin1, t.vagas.value_or(0), t.aulas.size());
      for (const AulaI& a : t.aulas) r("{} {} {}\n", a.dia, ParaHhmm(a.inicio), ParaHhmm(a.duracao));
    }
  }
  return r.Tirar();
}

// The separator the header row is written with: the one under which it names
// more of the known columns, then the one that splits it into more fields,
// then the one it holds more of.
char EscolherSeparador(std::string_view texto) {
  struct Leitura {
    int conhecidas = -1;
    std::size_t campos = 0;
    std::size_t vezes = 0;
  };
  auto ler = [&](char sep) {
    Leitura l;
    LerCsv(texto, sep, [&](Registo& r) {
      if (RegistoEmBranco(r)) return true;
      l.conhecidas = 0;
      for (const std::string& c : r.campos) l.conhecidas += ColunaDe(c) ? 1 : 0;
      l.campos = r.campos.size();
      return false;
    });
    // The first non-blank line's bytes, for the last tie.
    std::size_t i = 0;
    while (i < texto.size() && (texto[i] == '\n' || texto[i] == '\r' || texto[i] == ' ' || texto[i] == '\t')) ++i;
    for (; i < texto.size() && texto[i] != '\n' && texto[i] != '\r'; ++i) l.vezes += texto[i] == sep;
    return l;
  };
  Leitura pv = ler(';'), v = ler(',');
  if (pv.conhecidas != v.conhecidas) return pv.conhecidas > v.conhecidas ? ';' : ',';
  if (pv.campos != v.campos) return pv.campos > v.campos ? ';' : ',';
  return pv.vezes > v.vezes ? ';' : ',';
}

std::string MensagemCsv(const FalhaCsv& f) {
  switch (f.tipo) {
    case FalhaCsv::Tipo::Aspas:
      return "aspas fora do lugar: um valor com aspas tem de estar todo entre aspas, e cada aspa dentro dele "
             "escreve-se duas vezes (\"\")";
    case FalhaCsv::Tipo::AspasAbertas:
      return "as aspas abertas nesta linha não se fecham até ao fim do ficheiro";
    case FalhaCsv::Tipo::RegistoLongo:
      return fmt::format("a linha tem mais de {} bytes, e nenhuma tabela de aulas tem linhas tão longas; confirme "
                         "que o ficheiro é a folha exportada em CSV",
                         kMaxBytesRegisto);
    case FalhaCsv::Tipo::CamposDemais:
      return fmt::format("a linha tem mais de {} campos, mais do que as colunas de uma folha de cálculo; confirme "
                         "que o ficheiro é a folha exportada em CSV",
                         kMaxCamposRegisto);
    case FalhaCsv::Tipo::Memoria:
      break;
  }
  return "memória insuficiente para ler a tabela";
}

}  // namespace

Resultado Importar(std::string_view bytes, std::string_view tabela, const OpcoesImportar& opcoes) {
  Resultado resultado;
  auto falhar = [&](int64_t linha, std::string_view mensagem) {
    Importador i(tabela, opcoes, ',');
    i.Erro(linha, mensagem);
    resultado.estado = kEstadoEntrada;
    resultado.mensagens = i.Erros();
    return resultado;
  };

  TextoTabela texto;
  if (std::optional<FalhaTexto> f = DecodificarTabela(bytes, &texto)) return falhar(f->linha, f->mensagem);

  const char separador = EscolherSeparador(texto.utf8);
  Importador importador(tabela, opcoes, separador);
  bool temCabecalho = false, seguir = true;
  std::optional<FalhaCsv> falha =
      LerCsv(texto.utf8, separador, [&](Registo& r) {
        if (temCabecalho) return seguir = importador.Linha(r);
        if (RegistoEmBranco(r)) return true;
        temCabecalho = true;
        return seguir = importador.Cabecalho(r);
      });
  if (falha) {
    importador.Erro(falha->linha, MensagemCsv(*falha));
  } else if (!temCabecalho) {
    importador.Erro(1,
                    "a tabela está vazia: a primeira linha tem de ser o cabeçalho, com as colunas disciplina, "
                    "turma, vagas, dia, início e duração (ou fim)");
  } else if (seguir) {
    importador.Fim();
  }
  if (importador.TemErros() || importador.Parou()) {
    resultado.estado = kEstadoEntrada;
    resultado.mensagens = importador.Erros();
    return resultado;
  }
  resultado.estado = kEstadoOk;
  resultado.saida = importador.TextoDoCatalogo();
  return resultado;
}

}  // namespace horarios::ferramentas::importar
