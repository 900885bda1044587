#include "ferramentas/verificar/verificar.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/verificar/analise.h"
#include "ferramentas/verificar/paragem.h"
#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/erro.h"
#include "model/texto.h"

namespace horarios::ferramentas::verificar {

namespace {

using Campo = ObservadorLeitura::Campo;
using Lugar = ObservadorLeitura::Lugar;

constexpr std::string_view kTermina = "; o horarios termina aqui com o estado ";

// Whether s starts the way an integer token of the reader does: digits, after
// an optional sign and base prefix.
bool PareceNumero(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  int base = 10;
  if (i < s.size() && (s[i] == '$' || s[i] == '%')) {
    base = s[i] == '$' ? 16 : 2;
    ++i;
  }
  return i < s.size() && ValorDigito(s[i], base) >= 0;
}

// The bytes up to the first blank, CR or LF, at most `max` of them.
std::string_view Palavra(std::string_view s, std::size_t max = 32) {
  std::size_t i = 0;
  while (i < s.size() && i < max && !Branco(s[i]) && s[i] != '\r' && s[i] != '\n') ++i;
  return s.substr(0, i);
}

std::string Numero(int64_t v) { return std::to_string(v); }

struct Achado {
  PosicaoTexto pos;
  bool erro = false;
  std::string texto;
  int ordem = 0;
};

// What the reading showed, kept as it went, and the findings it gave.
class Verificador final : public ObservadorLeitura {
 public:
  Verificador(const Catalogo& cat, Entrada& entrada, const Analise& analise)
      : cat_(cat), entrada_(entrada), analise_(analise) {}

  void Devido(const Lugar& l, PosicaoTexto p) override;
  void Inteiro(int32_t v, PosicaoTexto inicio, PosicaoTexto fim) override;
  void Nome(std::string_view campo, PosicaoTexto p) override;
  void Resto(std::string_view amostra, uint64_t tamanho, PosicaoTexto p, bool lf) override;
  void Fim(PosicaoTexto p) override;
  void Limite(const Lugar& l, PosicaoTexto p) override {
    limite_ = l;
    posLimite_ = p;
  }

  // The erro for the reader's stop; false when it was the host failing to read.
  bool ErroDaParada(const Parada& parada);
  void AvisosDoFicheiro();
  // The aviso for a stop of the search with `estado`, at the timetable where it comes when known.
  void AvisoDaProcura(int estado, const std::optional<Testemunha>& w);

  std::vector<Achado> achados;

 private:
  struct Token {
    int32_t v = 0;
    PosicaoTexto inicio, fim;
  };
  struct AulaLida {
    int32_t dia, inicio, fim;
    PosicaoTexto pos;
  };

  void Aviso(PosicaoTexto p, std::string texto) { achados.push_back({p, false, std::move(texto), ordem_++}); }
  void Erro(PosicaoTexto p, std::string texto, int estado) {
    texto.append(kTermina).append(std::to_string(estado));
    achados.push_back({p, true, std::move(texto), 1 << 30});
  }

  // Catalogue text for the messages: UTF-8 as it is when the file is UTF-8,
  // Latin-1 otherwise; control and stray bytes as \xNN.
  std::string Vis(std::string_view bytes) const;
  std::string Aspas(std::string_view bytes) const {
    std::string r = "'";
    r.append(Vis(bytes)).append("'");
    return r;
  }
  bool NomeVazio(std::string_view nome) const { return nome.empty() || (nome.size() == 1 && Branco(nome[0])); }
  // "de 'Cálculo'" or "da disciplina n.º 2".
  std::string DeDisciplina(int d) const {
    std::string_view nome = cat_.Disciplinas[d].Nome.Vista();
    if (NomeVazio(nome)) return "da disciplina n.º " + std::to_string(d);
    return "de " + Aspas(nome);
  }
  std::string Disciplina(int d) const {
    std::string_view nome = cat_.Disciplinas[d].Nome.Vista();
    if (NomeVazio(nome)) return "a disciplina n.º " + std::to_string(d);
    return "a disciplina " + Aspas(nome);
  }
  // "turma 'T1' de 'Cálculo'" or "turma n.º 3 de 'Cálculo'".
  std::string Turma(int t, int j, int d) const {
    std::string_view nome = cat_.Turmas[t].Nome.Vista();
    std::string r = NomeVazio(nome) ? "turma n.º " + std::to_string(j) : "turma " + Aspas(nome);
    r.append(" ").append(DeDisciplina(d));
    return r;
  }
  // The field of `l`; for a lesson, its number `qual` (0 day, 1 start, 2 duration).
  std::string Descrever(const Lugar& l, int qual) const;
  std::string Trecho(uint64_t byte, std::size_t n) const { return verificar::Trecho(entrada_, byte, n); }
  // The position `n` bytes after p on its line.
  static PosicaoTexto Adiante(PosicaoTexto p, int64_t n) {
    p.coluna += n;
    p.byte += n;
    return p;
  }
  bool NoFim(PosicaoTexto p) const { return static_cast<uint64_t>(p.byte) >= analise_.tamanho; }
  void RestoDeNome(std::string_view amostra, uint64_t tamanho, PosicaoTexto p, bool lf);
  void RestoDeNumero(std::string_view amostra, PosicaoTexto p);
  void FecharDisciplina(int d);
  void TextoDepoisDoFim();
  void ValoresDaAula();

  const Catalogo& cat_;
  Entrada& entrada_;
  const Analise& analise_;
  int ordem_ = 0;

  Lugar atual_{Campo::NumDisciplinas};
  PosicaoTexto posDevido_;
  int inteiros_ = 0;  // integers read for the field due
  std::array<Token, 3> tok_{};
  std::string nomeCru_;  // the name field as taken, before stripping
  std::optional<Lugar> limite_;
  PosicaoTexto posLimite_;
  bool fim_ = false;
  PosicaoTexto posFim_;

  PosicaoTexto posNumDisciplinas_;
  int32_t numDisciplinas_ = 0;
  std::array<PosicaoTexto, MaxDisciplinas + 2> posNomeDisc_{};
  std::array<PosicaoTexto, MaxDisciplinas + 2> posNumTurmas_{};
  std::array<int32_t, MaxDisciplinas + 2> numTurmas_{};
  std::array<int, MaxDisciplinas + 2> turmasComVagas_{};  // turmas whose vacancies were read
  std::array<bool, MaxDisciplinas + 2> algumaComVagas_{};
  std::array<PosicaoTexto, MaxTurmas + 2> posNomeTurma_{};
  std::array<PosicaoTexto, MaxTurmas + 2> posVagas_{};
  std::array<PosicaoTexto, MaxTurmas + 2> posNumAulas_{};
  std::array<int32_t, MaxTurmas + 2> numAulas_{};
  int ultimaTurma_ = 0, ultimaOrdemTurma_ = 0;
  std::array<PosicaoTexto, MaxAulas + 2> posAula_{};
  std::vector<AulaLida> aulasDaTurma_;
};

std::string Verificador::Vis(std::string_view bytes) const {
  // The bytes in the file's own encoding, shown as typed text is.
  return TextoDigitado(bytes, analise_.EUtf8() ? Codificacao::Utf8 : Codificacao::Latin1);
}

std::string Verificador::Descrever(const Lugar& l, int qual) const {
  switch (l.campo) {
    case Campo::NumDisciplinas:
      return "o número de disciplinas";
    case Campo::NomeDisciplina:
      return "o nome da disciplina n.º " + std::to_string(l.disciplina);
    case Campo::NumTurmas:
      return "o número de turmas " + DeDisciplina(l.disciplina);
    case Campo::NomeTurma: {
      std::string r = "o nome da turma n.º " + std::to_string(l.ordemTurma);
      r.append(" ").append(DeDisciplina(l.disciplina));
      return r;
    }
    case Campo::Vagas:
      return "as vagas da " + Turma(l.turma, l.ordemTurma, l.disciplina);
    case Campo::NumAulas:
      return "o número de aulas da " + Turma(l.turma, l.ordemTurma, l.disciplina);
    case Campo::Aula: {
      static constexpr std::string_view kQual[] = {"o dia", "a hora de início", "a duração"};
      std::string r(kQual[std::clamp(qual, 0, 2)]);
      r.append(" da aula n.º ").append(std::to_string(l.ordemAula)).append(" da ");
      r.append(Turma(l.turma, l.ordemTurma, l.disciplina));
      return r;
    }
  }
  return {};
}

void Verificador::FecharDisciplina(int d) {
  if (d < 1 || d > MaxDisciplinas) return;
  if (numTurmas_[d] > 0 && turmasComVagas_[d] == numTurmas_[d] && !algumaComVagas_[d]) {
    std::string r = "todas as turmas ";
    r.append(DeDisciplina(d)).append(" têm 0 vagas: não há nenhum horário possível");
    Aviso(posNomeDisc_[d], r);
  }
}

void Verificador::Devido(const Lugar& l, PosicaoTexto p) {
  atual_ = l;
  posDevido_ = p;
  inteiros_ = 0;
  switch (l.campo) {
    case Campo::NumDisciplinas:
      posNumDisciplinas_ = p;
      break;
    case Campo::NomeDisciplina:
      FecharDisciplina(l.disciplina - 1);
      posNomeDisc_[l.disciplina] = p;
      break;
    case Campo::NumTurmas: {
      // The discipline's name is stored by now.
      const int d = l.disciplina;
      std::string_view nome = cat_.Disciplinas[d].Nome.Vista();
      if (NomeVazio(nome)) break;
      for (int e = 1; e < d; ++e) {
        if (cat_.Disciplinas[e].Nome.Vista() == nome) {
          std::string r = "a disciplina ";
          r.append(Aspas(nome)).append(" tem o mesmo nome que a disciplina da linha ");
          r.append(Numero(posNomeDisc_[e].linha)).append(": no relatório não se distinguem");
          Aviso(posNomeDisc_[d], r);
          break;
        }
      }
      break;
    }
    case Campo::NomeTurma:
      posNomeTurma_[l.turma] = p;
      break;
    case Campo::Vagas: {
      const int t = l.turma;
      std::string_view nome = cat_.Turmas[t].Nome.Vista();
      if (NomeVazio(nome)) break;
      for (int u = cat_.Disciplinas[l.disciplina].PrimeiraTurma; u < t; ++u) {
        if (cat_.Turmas[u].Nome.Vista() == nome) {
          std::string r = "a ";
          r.append(Turma(t, l.ordemTurma, l.disciplina)).append(" tem o mesmo nome que a turma da linha ");
          r.append(Numero(posNomeTurma_[u].linha)).append(": no relatório não se distinguem");
          Aviso(posNomeTurma_[t], r);
          break;
        }
      }
      break;
    }
    case Campo::NumAulas:
      break;
    case Campo::Aula:
      break;
  }
}

void Verificador::Inteiro(int32_t v, PosicaoTexto inicio, PosicaoTexto fim) {
  if (inteiros_ < 3) tok_[static_cast<std::size_t>(inteiros_)] = {v, inicio, fim};
  ++inteiros_;
  const Lugar& l = atual_;
  const bool em16 = v >= -32768 && v <= 32767;  // outside, the reader stops with 201 here
  switch (l.campo) {
    case Campo::NumDisciplinas:
      numDisciplinas_ = v;
      if (em16 && v == 0) Aviso(inicio, "o número de disciplinas é 0: o catálogo está vazio");
      if (em16 && v < 0) {
        Aviso(inicio, "o número de disciplinas é " + Numero(v) + ": o horarios não lê disciplina nenhuma");
      }
      break;
    case Campo::NumTurmas: {
      const int d = l.disciplina;
      numTurmas_[d] = v;
      posNumTurmas_[d] = inicio;
      if (em16 && v <= 0) {
        std::string r(Disciplina(d));
        r.append(" tem ").append(Numero(v)).append(" turmas: ");
        r.append(v < 0 ? "o horarios não lê turmas para ela, e " : "");
        r.append("não há nenhum horário possível");
        Aviso(inicio, r);
      }
      break;
    }
    case Campo::Vagas: {
      const int d = l.disciplina;
      posVagas_[l.turma] = inicio;
      if (!em16) break;
      ++turmasComVagas_[d];
      if (v != 0) algumaComVagas_[d] = true;
      if (v == 0) {
        std::string r = "a ";
        r.append(Turma(l.turma, l.ordemTurma, d)).append(" tem 0 vagas: está cheia e nunca entra num horário");
        Aviso(inicio, r);
      } else if (v < 0) {
        std::string r = "a ";
        r.append(Turma(l.turma, l.ordemTurma, d)).append(" tem vagas negativas (").append(Numero(v));
        r.append("): o horarios aceita-as, mas põe-nas à frente de todas as positivas, e vagas de sinais ");
        r.append("opostos podem parar a procura com o estado 201");
        Aviso(inicio, r);
      }
      break;
    }
    case Campo::NumAulas:
      numAulas_[l.turma] = v;
      posNumAulas_[l.turma] = inicio;
      ultimaTurma_ = l.turma;
      ultimaOrdemTurma_ = l.ordemTurma;
      aulasDaTurma_.clear();
      if (em16 && v <= 0) {
        std::string r = "a ";
        r.append(Turma(l.turma, l.ordemTurma, l.disciplina)).append(" tem ").append(Numero(v)).append(" aulas");
        if (v < 0) r.append(": o horarios não lê aulas para ela");
        Aviso(inicio, r);
      }
      break;
    case Campo::Aula:
      if (inteiros_ == 1) {
        posAula_[l.aula] = inicio;
        if (em16 && (v < 1 || v > 7)) {
          std::string r = Descrever(l, 0);
          r.append(": ").append(Numero(v));
          r.append(" está fora de 1 (domingo) a 7 (sábado): o horarios aceita-o, mas a aula não conta em nenhum dia");
          Aviso(inicio, r);
        }
      } else {
        const int qual = inteiros_ - 1;
        if (inicio.linha != tok_[0].inicio.linha && tok_[static_cast<std::size_t>(qual - 1)].inicio.linha ==
                                                         tok_[0].inicio.linha) {
          std::string r = "a aula n.º ";
          r.append(Numero(l.ordemAula)).append(" da ").append(Turma(l.turma, l.ordemTurma, l.disciplina));
          r.append(" começa na linha ").append(Numero(tok_[0].inicio.linha));
          r.append(" e continua nesta: o horarios lê aqui ").append(qual == 1 ? "a hora de início" : "a duração");
          r.append(" (").append(Numero(v)).append("); os três números de uma aula devem estar na mesma linha");
          Aviso(inicio, r);
        }
        const int64_t resto = (v < 0 ? -static_cast<int64_t>(v) : v) % 100;
        if (resto >= 60) {
          std::string r = Descrever(l, qual);
          r.append(": ").append(Numero(v)).append(" tem ").append(Numero(resto));
          r.append(" na parte dos minutos (HHMM): o horarios lê ");
          r.append(qual == 1 ? Relogio(HoraParaMinutos(v)) : Numero(HoraParaMinutos(v)) + " minutos");
          Aviso(inicio, r);
        }
        if (v < 0) {
          std::string r = Descrever(l, qual);
          r.append(": valor negativo (").append(Numero(v)).append(")");
          if (qual == 2) r.append(": a aula acaba antes de começar");
          Aviso(inicio, r);
        }
        if (qual == 2) ValoresDaAula();
      }
      break;
    case Campo::NomeDisciplina:
    case Campo::NomeTurma:
      break;
  }
}

void Verificador::ValoresDaAula() {
  const Lugar& l = atual_;
  int32_t inicio = HoraParaMinutos(tok_[1].v), fim;
  if (__builtin_add_overflow(inicio, HoraParaMinutos(tok_[2].v), &fim)) return;  // the reader stops with 215
  if (fim > kMinutosDia && fim >= inicio) {
    std::string r = "a aula n.º ";
    r.append(Numero(l.ordemAula)).append(" da ").append(Turma(l.turma, l.ordemTurma, l.disciplina));
    r.append(" acaba às ").append(Relogio(fim));
    r.append(", depois da meia-noite: o horarios não a passa para o dia seguinte");
    Aviso(tok_[2].inicio, r);
  }
  const int32_t dia = tok_[0].v;
  for (std::size_t k = 0; k < aulasDaTurma_.size(); ++k) {
    const AulaLida& a = aulasDaTurma_[k];
    if (a.dia == dia && a.inicio < fim && a.fim > inicio) {
      std::string r = "a aula n.º ";
      r.append(Numero(l.ordemAula)).append(" da ").append(Turma(l.turma, l.ordemTurma, l.disciplina));
      r.append(" sobrepõe-se à aula n.º ").append(Numero(static_cast<int64_t>(k) + 1));
      r.append(" (linha ").append(Numero(a.pos.linha)).append(") da mesma turma");
      Aviso(tok_[0].inicio, r);
      break;
    }
  }
  aulasDaTurma_.push_back({dia, inicio, fim, tok_[0].inicio});
}

void Verificador::Nome(std::string_view campo, PosicaoTexto p) {
  nomeCru_.assign(campo);
  bool branco = std::all_of(campo.begin(), campo.end(), Branco);
  if (branco && !NoFim(p)) {
    std::string r = "linha em branco onde era devido ";
    r.append(Descrever(atual_, 0));
    r.append(": o horarios toma-a como nome vazio e lê tudo o que se segue uma linha mais tarde");
    Aviso(p, r);
  }
}

void Verificador::Resto(std::string_view amostra, uint64_t tamanho, PosicaoTexto p, bool lf) {
  if (atual_.campo == Campo::NomeDisciplina || atual_.campo == Campo::NomeTurma) {
    RestoDeNome(amostra, tamanho, p, lf);
  } else {
    RestoDeNumero(amostra, p);
  }
}

void Verificador::RestoDeNome(std::string_view amostra, uint64_t tamanho, PosicaoTexto p, bool lf) {
  // The bytes cut off, without the CR of a CR LF line end.
  uint64_t n = tamanho;
  if (lf && n > 0) {
    char ultimo = n <= amostra.size() ? amostra[n - 1] : Trecho(static_cast<uint64_t>(p.byte) + n - 1, 1)[0];
    if (ultimo == '\r') --n;
  }
  bool cortaAlgo = false;
  std::string bloco;
  for (uint64_t i = 0; i < n && !cortaAlgo;) {
    if (i < amostra.size()) {
      bloco.assign(amostra.substr(i));
    } else {
      TrechoEm(entrada_, static_cast<uint64_t>(p.byte) + i, 65536, &bloco);
    }
    if (bloco.empty()) break;
    for (std::size_t k = 0; k < bloco.size() && i + k < n; ++k) {
      if (!Branco(bloco[k])) {
        cortaAlgo = true;
        break;
      }
    }
    i += bloco.size();
  }
  if (!cortaAlgo) return;
  const int max = atual_.campo == Campo::NomeDisciplina ? 32 : 8;
  std::string cortado(amostra.substr(0, std::min<uint64_t>(n, 40)));
  std::string r = Descrever(atual_, 0);
  r.append(": mais de ").append(Numero(max)).append(" bytes: o horarios guarda ");
  r.append(Aspas(TiraBrancos(nomeCru_))).append(" e corta ").append(Aspas(cortado));
  if (n > 40) r.append("...");
  // A UTF-8 character whose first bytes are kept and whose last ones are cut.
  for (std::size_t k = 1; k <= 3 && k <= nomeCru_.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(nomeCru_[nomeCru_.size() - k]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t largura = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (largura > k) {
      std::string inteiro = nomeCru_.substr(nomeCru_.size() - k);
      inteiro.append(amostra.substr(0, largura - k));
      std::size_t i = 0;
      char32_t codigo;
      if (DecodificarUtf8(inteiro, i, &codigo) && i == inteiro.size()) {
        r.append("; o corte cai a meio de um carácter UTF-8");
      }
    }
    break;
  }
  Aviso(p, r);
}

void Verificador::RestoDeNumero(std::string_view amostra, PosicaoTexto p) {
  if (inteiros_ == 0) return;
  const int qual = std::min(inteiros_, 3) - 1;
  const Token& t = tok_[static_cast<std::size_t>(qual)];
  if (!amostra.empty() && !Branco(amostra[0]) && amostra[0] != '\r') {
    std::string_view colado = Palavra(amostra, 24);
    // A valid token may hold any number of leading zeros: only its start is shown.
    const int64_t largura = t.fim.byte - t.inicio.byte;
    std::string escrito = Trecho(static_cast<uint64_t>(t.inicio.byte), static_cast<std::size_t>(std::min<int64_t>(largura, 24)));
    if (largura > 24) escrito.append("...");
    std::string r = Descrever(atual_, qual);
    r.append(": texto colado ao número (").append(Aspas(escrito + std::string(colado)));
    r.append("): o horarios lê ").append(Numero(t.v));
    if (atual_.campo == Campo::Aula && qual == 1) r.append(" (").append(Relogio(HoraParaMinutos(t.v))).append(")");
    if (atual_.campo == Campo::Aula && qual == 2) {
      r.append(" (").append(Numero(HoraParaMinutos(t.v))).append(HoraParaMinutos(t.v) == 1 ? " minuto)" : " minutos)");
    }
    r.append(" e ignora ").append(Aspas(colado));
    if (colado.size() < amostra.size() && colado.size() == 24) r.append("...");
    Aviso(t.inicio, r);
    return;
  }
  std::size_t i = 0;
  while (i < amostra.size() && (Branco(amostra[i]) || amostra[i] == '\r')) ++i;
  if (i < amostra.size() && PareceNumero(amostra.substr(i))) {
    std::string r;
    if (atual_.campo == Campo::Aula) {
      r = "a aula n.º ";
      r.append(Numero(atual_.ordemAula)).append(" da ").append(Turma(atual_.turma, atual_.ordemTurma, atual_.disciplina));
      r.append(" tem um quarto número (");
    } else {
      r = Descrever(atual_, 0);
      r.append(": outro número a seguir (");
    }
    r.append(Aspas(Palavra(amostra.substr(i)))).append("), que o horarios ignora");
    Aviso(Adiante(p, static_cast<int64_t>(i)), r);
  }
}

void Verificador::Fim(PosicaoTexto p) {
  fim_ = true;
  posFim_ = p;
  if (numDisciplinas_ >= 1) FecharDisciplina(std::min<int>(numDisciplinas_, MaxDisciplinas));
  TextoDepoisDoFim();
}

void Verificador::TextoDepoisDoFim() {
  // The first byte after the end that is not blank; a DOS end-of-file mark
  // (Ctrl-Z) with nothing but blanks after it is no text.
  PosicaoTexto p = posFim_;
  std::optional<PosicaoTexto> primeiro;
  bool soCtrlZ = true;
  std::string bloco;
  for (uint64_t byte = static_cast<uint64_t>(p.byte);;) {
    TrechoEm(entrada_, byte, 65536, &bloco);
    if (bloco.empty()) break;
    for (char c : bloco) {
      bool branco = Branco(c) || c == '\r' || c == '\n';
      if (!branco) {
        if (!primeiro) primeiro = p;
        if (c != '\x1A') soCtrlZ = false;
      }
      if (!primeiro) Avancar(p, static_cast<unsigned char>(c));
    }
    if (primeiro && !soCtrlZ) break;
    byte += bloco.size();
  }
  if (!primeiro || soCtrlZ) return;
  // Which count may be too low, from the shape of what follows: a lesson
  // line, a turma (a name, then its vacancies and lesson count) or a discipline.
  std::string seguinte = Trecho(static_cast<uint64_t>(primeiro->byte), 4096);
  std::vector<std::string_view> linhas;
  for (std::size_t i = 0; i < seguinte.size() && linhas.size() < 3;) {
    std::size_t f = seguinte.find('\n', i);
    if (f == std::string::npos) f = seguinte.size();
    std::string_view linha = std::string_view(seguinte).substr(i, f - i);
    while (!linha.empty() && (Branco(linha.back()) || linha.back() == '\r')) linha.remove_suffix(1);
    std::string_view semBrancos = linha;
    while (!semBrancos.empty() && Branco(semBrancos.front())) semBrancos.remove_prefix(1);
    if (!semBrancos.empty()) linhas.push_back(semBrancos);
    i = f + 1;
  }
  std::string contagem;
  const int nd = std::min<int>(numDisciplinas_, MaxDisciplinas);
  if (!linhas.empty() && PareceNumero(linhas[0]) && ultimaTurma_ > 0) {
    int d = atual_.disciplina;
    contagem = "o número de aulas da ";
    contagem.append(Turma(ultimaTurma_, ultimaOrdemTurma_, d)).append(" (linha ");
    contagem.append(Numero(posNumAulas_[ultimaTurma_].linha)).append(")");
  } else if (linhas.size() >= 3 && !PareceNumero(linhas[0]) && PareceNumero(linhas[1]) && PareceNumero(linhas[2]) &&
             nd >= 1 && numTurmas_[nd] > 0) {
    contagem = "o número de turmas ";
    contagem.append(DeDisciplina(nd)).append(" (linha ").append(Numero(posNumTurmas_[nd].linha)).append(")");
  } else {
    contagem = "o número de disciplinas (linha ";
    contagem.append(Numero(posNumDisciplinas_.linha)).append(")");
  }
  std::string amostra(linhas.empty() ? std::string_view() : linhas[0].substr(0, 40));
  std::string r = "texto depois do fim do catálogo, que o horarios não lê (";
  r.append(Aspas(amostra));
  if (!linhas.empty() && linhas[0].size() > 40) r.append("...");
  r.append("): talvez ").append(contagem).append(" esteja baixo");
  Aviso(*primeiro, r);
}

bool Verificador::ErroDaParada(const Parada& parada) {
  const PosicaoTexto p = parada.posicao;
  const Lugar& l = atual_;
  const int qual = l.campo == Campo::Aula ? std::min(inteiros_, 2) : 0;
  switch (parada.estado) {
    case kEstadoTratado: {
      if (!limite_) return false;
      std::string r;
      if (limite_->campo == Campo::NumDisciplinas) {
        r = "o número de disciplinas é " + Numero(numDisciplinas_) + ", acima do máximo de 10";
      } else if (limite_->campo == Campo::NomeTurma) {
        r = "aqui começaria a turma n.º " + Numero(limite_->ordemTurma);
        r.append(" ").append(DeDisciplina(limite_->disciplina));
        r.append(", a 101.ª do catálogo, acima do máximo de 100 turmas");
      } else {
        r = "aqui começaria a aula n.º " + Numero(limite_->ordemAula);
        r.append(" da ").append(Turma(limite_->turma, limite_->ordemTurma, limite_->disciplina));
        r.append(", a 201.ª do catálogo, acima do máximo de 200 aulas");
      }
      Erro(posLimite_, r, kEstadoTratado);
      return true;
    }
    case kErroIntervalo: {
      std::string r = Descrever(l, l.campo == Campo::Aula ? 0 : 0);
      r.append(": ").append(Numero(tok_[static_cast<std::size_t>(std::max(inteiros_, 1) - 1)].v));
      r.append(" está fora de -32768..32767");
      Erro(p, r, kErroIntervalo);
      return true;
    }
    case kErroTransbordo: {
      int32_t inicio = HoraParaMinutos(tok_[1].v), fim;
      std::string r = Descrever(l, 2);
      if (__builtin_add_overflow(inicio, HoraParaMinutos(tok_[2].v), &fim)) {
        r.append(": o fim da aula, em minutos (").append(Numero(inicio)).append(" + ");
        r.append(Numero(HoraParaMinutos(tok_[2].v))).append("), passa de 32 bits");
      } else {
        r.append(": com ela os minutos semanais da ").append(Turma(l.turma, l.ordemTurma, l.disciplina));
        r.append(" passam de 32 bits");
      }
      Erro(p, r, kErroTransbordo);
      return true;
    }
    case kErroNumero:
      break;
    default:
      return false;  // the host failed to read
  }
  // 106: a number missing or invalid.
  if (p.byte == 0 && analise_.marca == Marca::Utf8) {
    Erro(p,
         "o ficheiro começa com uma marca de ordem de bytes (BOM) de UTF-8, que o horarios não sabe ler, "
         "e por isso não lê o número de disciplinas; converta o ficheiro com --converter SAIDA",
         kErroNumero);
    return true;
  }
  if (p.byte == 0 && (analise_.marca == Marca::Utf16le || analise_.marca == Marca::Utf16be)) {
    Erro(p,
         "o ficheiro está em UTF-16 (começa com uma marca de ordem de bytes), que o horarios não sabe ler; "
         "converta o ficheiro com --converter SAIDA",
         kErroNumero);
    return true;
  }
  const std::string campo = Descrever(l, qual);
  if (NoFim(p)) {
    std::string r;
    switch (l.campo) {
      case Campo::NumDisciplinas:
        r = analise_.tamanho == 0 ? "o ficheiro está vazio: falta o número de disciplinas"
                                  : "o ficheiro só tem linhas em branco: falta o número de disciplinas";
        break;
      case Campo::NumTurmas:
        r = campo + ": o ficheiro acaba antes deste número; ";
        if (NoFim(posNomeDisc_[l.disciplina])) {
          r.append("o número de disciplinas é ").append(Numero(numDisciplinas_)).append(" (linha ");
          r.append(Numero(posNumDisciplinas_.linha)).append("), mas o ficheiro acaba antes da disciplina n.º ");
          r.append(Numero(l.disciplina));
        } else {
          r.append(Disciplina(l.disciplina)).append(" começa na linha ").append(Numero(posNomeDisc_[l.disciplina].linha));
        }
        break;
      case Campo::Vagas:
      case Campo::NumAulas:
        r = campo + ": o ficheiro acaba antes deste número; ";
        if (NoFim(posNomeTurma_[l.turma])) {
          r.append(Disciplina(l.disciplina)).append(" tem ").append(Numero(numTurmas_[l.disciplina]));
          r.append(" turmas (linha ").append(Numero(posNumTurmas_[l.disciplina].linha));
          r.append("), mas o ficheiro acaba antes da turma n.º ").append(Numero(l.ordemTurma));
        } else {
          r.append("a ").append(Turma(l.turma, l.ordemTurma, l.disciplina)).append(" começa na linha ");
          r.append(Numero(posNomeTurma_[l.turma].linha));
        }
        break;
      default:
        r = campo + ": o ficheiro acaba antes deste número; ";
        if (inteiros_ == 0) {
          r.append("a ").append(Turma(l.turma, l.ordemTurma, l.disciplina)).append(" tem ");
          r.append(Numero(numAulas_[l.turma])).append(" aulas (linha ").append(Numero(posNumAulas_[l.turma].linha));
          r.append("), mas o ficheiro acaba antes da aula n.º ").append(Numero(l.ordemAula));
        } else {
          r.append("o ficheiro acaba a meio da aula, que começa na linha ").append(Numero(tok_[0].inicio.linha));
        }
        break;
    }
    Erro(p, r, kErroNumero);
    return true;
  }
  std::string aqui = Trecho(static_cast<uint64_t>(p.byte), 48);
  std::string_view achado = Palavra(aqui, 32);
  if (achado.empty()) achado = std::string_view(aqui).substr(0, 1);
  std::string mostrado = Aspas(achado);
  if (achado.size() == 32 && aqui.size() > 32) mostrado.append("...");
  // A token of digits that was invalid is too large for 32 bits.
  std::size_t i = 0;
  if (i < aqui.size() && (aqui[i] == '+' || aqui[i] == '-')) ++i;
  int base = 10;
  if (i < aqui.size() && (aqui[i] == '$' || aqui[i] == '%')) base = aqui[i++] == '$' ? 16 : 2;
  std::string r = campo;
  if (i < aqui.size() && ValorDigito(aqui[i], base) >= 0) {
    r.append(": o número ").append(mostrado).append(" não cabe em 32 bits");
    Erro(p, r, kErroNumero);
    return true;
  }
  r.append(": esperava-se um número inteiro, mas está aqui ").append(mostrado);
  const char c = aqui[0];
  if (std::string_view(aqui).substr(0, 3) == "\xEF\xBB\xBF") {
    r.append(" (uma marca de ordem de bytes de UTF-8 a meio do ficheiro)");
  } else if (std::string_view(aqui).substr(0, 3) == "\xE2\x88\x92" || std::string_view(aqui).substr(0, 3) == "\xE2\x80\x93") {
    r.append(" (um traço que não é o sinal menos '-')");
  } else if (l.campo == Campo::Aula && inteiros_ >= 1 && (c == ':' || c == 'h' || c == 'H' || c == '.')) {
    r.append(" (horas e durações escrevem-se HHMM, só com algarismos: 8:00 é 800, 1h30 é 130)");
  } else if (c == ',' || c == ';') {
    r.append(" (separe os números com espaços)");
  } else if (c == '+' || c == '-' || c == '$' || c == '%') {
    r.append(" (um sinal ou prefixo sem algarismos a seguir)");
  } else if (l.campo != Campo::NumDisciplinas) {
    r.append(" (talvez uma contagem acima esteja alta, ou falte uma linha)");
  }
  Erro(p, r, kErroNumero);
  return true;
}

void Verificador::AvisosDoFicheiro() {
  if (analise_.EUtf8() && analise_.marca != Marca::Utf8) {
    std::string r = "o ficheiro está em UTF-8, mas o horarios lê cada byte como um carácter Latin-1: ";
    r.append(Aspas(analise_.caracterAlto)).append(" sai ").append("'" + NomeVisivel(analise_.caracterAlto) + "'");
    r.append(" e conta ").append(Numero(static_cast<int64_t>(analise_.caracterAlto.size())));
    r.append(" bytes nos nomes; converta o ficheiro com --converter SAIDA");
    Aviso(analise_.primeiroAlto, r);
  }
  if (analise_.misturado) {
    std::string r = "fins de linha misturados: esta linha acaba em ";
    r.append(analise_.primeiroCrLf ? "LF" : "CR LF").append(" e a linha ");
    r.append(Numero(analise_.primeiroFim.linha)).append(" em ").append(analise_.primeiroCrLf ? "CR LF" : "LF");
    r.append(" (o horarios aceita ambos, mas o ficheiro foi escrito por programas diferentes)");
    Aviso(analise_.primeiroDiferente, r);
  }
  if (analise_.crSozinho) {
    Aviso(analise_.primeiroCrSozinho,
          "um CR sem LF a seguir: o horarios só termina as linhas em LF, e o CR fica no texto da linha");
  }
}

void Verificador::AvisoDaProcura(int estado, const std::optional<Testemunha>& w) {
  const int n = cat_.NumDisciplinas;
  auto lista = [&](const Testemunha& t) {
    std::string r;
    for (int i = 1; i <= n; ++i) {
      const int u = t.turma[static_cast<std::size_t>(i)];
      if (i > 1) r.append(i == n ? " e " : ", ");
      r.append(NomeVazio(cat_.Turmas[u].Nome.Vista()) ? "a turma n.º " + Numero(u - cat_.Disciplinas[i].PrimeiraTurma + 1)
                                                        : Aspas(cat_.Turmas[u].Nome.Vista()));
      r.append(" ").append(DeDisciplina(i));
      if (estado == kErroIntervalo) r.append(" (").append(Numero(cat_.Turmas[u].Vagas)).append(" vagas)");
    }
    return r;
  };
  if (estado == kErroIntervalo) {
    // Where: the first turma with negative vacancies in that timetable, or in the catalogue.
    int alvo = 0;
    for (int i = 1; w && i <= n && alvo == 0; ++i) {
      if (cat_.Turmas[w->turma[static_cast<std::size_t>(i)]].Vagas < 0) alvo = w->turma[static_cast<std::size_t>(i)];
    }
    for (int t = 1; t <= cat_.TotalTurmas && alvo == 0; ++t) {
      if (cat_.Turmas[t].Vagas < 0) alvo = t;
    }
    std::string r = "a procura de horários do horarios para com o estado 201 ";
    if (w) {
      r.append("no horário com ").append(lista(*w)).append(": ");
    } else {
      r.append("num dos horários: ");
    }
    r.append("as vagas de sinais opostos quase se anulam e a média harmónica das vagas não cabe em 32 bits; ");
    r.append("use só vagas positivas (0 para uma turma cheia)");
    Aviso(alvo > 0 ? posVagas_[alvo] : PosicaoTexto{}, r);
    return;
  }
  // 215: the lesson reaching farthest outside the day, in that timetable or in the catalogue.
  int alvo = 0;
  int64_t alcance = -1;
  auto ver = [&](int t) {
    for (int k = 0; k < cat_.AulasDe(t); ++k) {
      const int a = cat_.Turmas[t].PrimeiraAula + k;
      const Aula& x = cat_.Aulas[a];
      if (x.Dia < 1 || x.Dia > NumDias) continue;
      int64_t longe = std::max<int64_t>(static_cast<int64_t>(x.Fim) - kMinutosDia, -static_cast<int64_t>(x.Inicio));
      if (longe > alcance) {
        alcance = longe;
        alvo = a;
      }
    }
  };
  if (w) {
    for (int i = 1; i <= n; ++i) ver(w->turma[static_cast<std::size_t>(i)]);
  } else {
    for (int t = 1; t <= cat_.TotalTurmas; ++t) ver(t);
  }
  std::string r = "a procura de horários do horarios para com o estado 215 ";
  if (w) {
    r.append("no horário com ").append(lista(*w)).append(": ");
  } else {
    r.append("num dos horários: ");
  }
  r.append("a carga semanal (a soma, dia a dia, da primeira entrada à última saída) passa de 32 bits em minutos");
  if (alvo > 0) {
    r.append(", por aulas como esta, de ").append(Relogio(cat_.Aulas[alvo].Inicio)).append(" a ");
    r.append(Relogio(cat_.Aulas[alvo].Fim));
  }
  Aviso(alvo > 0 ? posAula_[alvo] : PosicaoTexto{}, r);
}

}  // namespace

Verificacao Verificar(std::string_view nome, Entrada& entrada, const Opcoes& opcoes) {
  Verificacao v;
  Analise analise;
  if (int erro = Analisar(entrada, &analise); erro != 0) {
    v.estado = 3;
    v.erroLeitura = erro;
    return v;
  }
  auto cat = std::make_unique<Catalogo>();
  Verificador verificador(*cat, entrada, analise);
  FonteDeEntrada fonte(entrada);
  SaidaNula nula;
  std::optional<Parada> parada;
  try {
    LerCatalogo(fonte, *cat, nula, &verificador);
  } catch (const Parada& p) {
    parada = p;
  }
  if (parada && !verificador.ErroDaParada(*parada)) {
    v.estado = 3;
    v.erroLeitura = parada->estado;
    return v;
  }
  verificador.AvisosDoFicheiro();
  if (!parada && opcoes.procura && ProcuraPodeParar(*cat)) {
    // The first timetable whose evaluation stops is the stop of horarios's
    // search; when it cannot be settled within the budget, horarios's own
    // search decides, at its own cost.
    bool decidido = false;
    std::optional<Testemunha> w = PrimeiraParagem(*cat, opcoes.orcamentoTestemunha, &decidido);
    if (decidido) {
      if (w) verificador.AvisoDaProcura(w->estado, w);
    } else {
      auto lista = std::make_unique<ListaHorarios>();
      if (std::optional<Parada> p = ProcurarSilencioso(*cat, *lista)) {
        if (p->estado == kErroIntervalo || p->estado == kErroTransbordo) verificador.AvisoDaProcura(p->estado, std::nullopt);
      }
    }
  }
  std::vector<Achado>& achados = verificador.achados;
  std::stable_sort(achados.begin(), achados.end(), [](const Achado& a, const Achado& b) {
    return a.pos.byte != b.pos.byte ? a.pos.byte < b.pos.byte : a.ordem < b.ordem;
  });
  // Nothing after the erro: horarios reads no further.
  auto erro = std::find_if(achados.begin(), achados.end(), [](const Achado& a) { return a.erro; });
  if (erro != achados.end()) achados.erase(erro + 1, achados.end());
  for (const Achado& a : achados) {
    v.texto.append(nome).append(":").append(Numero(a.pos.linha)).append(":").append(Numero(a.pos.coluna));
    v.texto.append(a.erro ? ": erro: " : ": aviso: ").append(a.texto).append("\n");
    (a.erro ? v.erros : v.avisos) += 1;
  }
  v.texto.append(nome).append(": ");
  if (v.erros + v.avisos == 0) {
    v.texto.append("nenhum problema encontrado (").append(Plural(cat->NumDisciplinas, "disciplina", "disciplinas"));
    v.texto.append(", ").append(Plural(cat->TotalTurmas, "turma", "turmas")).append(", ");
    v.texto.append(Plural(cat->TotalAulas, "aula", "aulas")).append(")\n");
  } else {
    if (v.erros > 0) v.texto.append(Plural(v.erros, "erro", "erros")).append(v.avisos > 0 ? ", " : "");
    if (v.avisos > 0) v.texto.append(Plural(v.avisos, "aviso", "avisos"));
    v.texto.append("\n");
  }
  v.estado = v.erros > 0 ? 2 : v.avisos > 0 ? 1 : 0;
  return v;
}

Verificacao VerificarBytes(std::string_view nome, std::string_view bytes, const Opcoes& opcoes) {
  EntradaMemoria entrada(bytes);
  return Verificar(nome, entrada, opcoes);
}

}  // namespace horarios::ferramentas::verificar
