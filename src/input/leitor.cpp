/*
 * Reads a catalogue from a byte source into tables of disciplines, turmas and lessons, echoing the
 * values as it goes. Bytes arrive in blocks and are taken one at a time, and the integer, field
 * and line-end reads are built on that. A step chains such reads and ends in FimPasso, where a
 * pending failure becomes a stop, so the reads between need no test of their own. The counts read
 * from the file drive the nested loops, and running totals give each turma and lesson its table
 * index. An optional observer hears of each step without changing what is read.
 */
#include "input/leitor.h"

#include "model/erro.h"
#include "model/latin1.h"
#include "model/texto.h"

namespace horarios {

namespace {

constexpr TextoLatin1 kMaxDisciplinas{"Erro: Número máximo de disciplinas ("};
constexpr TextoLatin1 kMaxTurmas{"Erro: Número máximo de turmas ("};
constexpr TextoLatin1 kMaxAulas{"Erro: Número máximo de aulas ("};
constexpr std::string_view kExcedido = ") excedido";
constexpr TextoLatin1 kAvisoDuracao{"Aviso: Incoerência na duração da disciplina '"};
constexpr std::string_view kEntreTurmas = "' entre as turmas '";
constexpr std::string_view kE = "' e '";

// Line ends count as blanks here, so LerInteiro looks for its token across empty lines; a missing
// number makes it take the one on a later line.
bool EBranco(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

// Loads the next block once the current one is used up. The end and a failure both set fim_, so
// the source is not called again after either.
bool Leitor::Encher() {
  if (fim_) return false;
  // The old block's size goes into base_ before pos_ returns to 0, so the byte offset base_ + pos_
  // stays continuous across blocks.
  base_ += fimBuffer_;
  pos_ = 0;
  fimBuffer_ = 0;
  int erro = 0;
  long n = fonte_.Ler(buffer_, sizeof buffer_, &erro);
  if (n > 0) {
    fimBuffer_ = static_cast<std::size_t>(n);
    return true;
  }
  fim_ = true;
  if (n < 0 && pendente_ == 0) {
    pendente_ = erro != 0 ? erro : 5;
    posicaoPendente_ = Aqui();
  }
  return false;
}

int Leitor::Espiar() {
  // The cast keeps bytes from 128 up positive, so none of them can be mistaken for the -1 that
  // means no more bytes.
  if (pos_ < fimBuffer_) return static_cast<unsigned char>(buffer_[pos_]);
  if (!Encher()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

// Takes blanks, an optional sign, an optional base mark and then digits, stopping at the first
// byte that is no digit of that base. "12x" gives 12 and leaves the "x" for SaltarLinha.
bool Leitor::LerInteiro(int32_t* valor) {
  if (pendente_ != 0) return false;
  int c = Espiar();
  while (c >= 0 && EBranco(c)) {
    Avancar();
    c = Espiar();
  }
  inicioToken_ = Aqui();
  bool negativo = false;
  if (c == '+' || c == '-') {
    negativo = c == '-';
    Avancar();
    c = Espiar();
  }
  int base = 10;
  if (c == '$' || c == '%') {
    base = c == '$' ? 16 : 2;
    Avancar();
    c = Espiar();
  }
  // Magnitudes are kept up to just past 32 bits; any longer value is invalid.
  uint64_t magnitude = 0;
  bool digitos = false;
  bool grande = false;
  for (int d; c >= 0 && (d = ValorDigito(c, base)) >= 0; c = Espiar()) {
    digitos = true;
    if (!grande) {
      // The magnitude is at most 0xFFFFFFFF before each multiplication, so the 64-bit product
      // cannot overflow. Once it is too large the digits are still taken, but no longer added.
      magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      if (magnitude > 0xFFFFFFFFull) grande = true;
    }
    Avancar();
  }
  // A read error in the middle of the token is already pending here and must not be replaced by
  // the invalid-number error.
  if (pendente_ != 0) return false;
  bool valido = digitos && !grande;
  int32_t resultado = 0;
  if (valido && base == 10) {
    if (magnitude <= 2147483647ull) {
      resultado = static_cast<int32_t>(magnitude);
      if (negativo) resultado = -resultado;
    } else if (negativo && magnitude == 2147483648ull) {
      resultado = INT32_MIN;
    } else {
      valido = false;
    }
  } else if (valido) {
    // Hexadecimal and binary values may fill all 32 bits and are taken as a bit pattern:
    // "$FFFFFFFF" gives -1, and so does "-$1".
    uint32_t padrao = static_cast<uint32_t>(magnitude);
    if (negativo) padrao = 0u - padrao;
    resultado = static_cast<int32_t>(padrao);
  }
  if (!valido) {
    pendente_ = kErroNumero;
    posicaoPendente_ = inicioToken_;
    return false;
  }
  *valor = resultado;
  if (observador_ != nullptr) observador_->Inteiro(resultado, inicioToken_, Aqui());
  return true;
}

// The view returned points into campo_ and lasts until the next call; `max` must not exceed that
// buffer's 32 bytes. The LF is left in place, so SaltarLinha must follow to reach the next line.
std::string_view Leitor::LerLinha(int max) {
  if (pendente_ != 0) return {};
  const PosicaoTexto inicio = Aqui();
  int n = 0;
  for (int c = Espiar(); n < max && c >= 0 && c != '\n'; c = Espiar()) {
    campo_[n++] = static_cast<char>(c);
    Avancar();
  }
  // A CR counts as part of the line end only when an LF follows; elsewhere it stays in the field.
  // The test also works when the CR is the last byte that fits.
  if (n > 0 && campo_[n - 1] == '\r' && Espiar() == '\n') --n;
  std::string_view campo(campo_, static_cast<std::size_t>(n));
  if (observador_ != nullptr && pendente_ == 0) observador_->Nome(campo, inicio);
  return campo;
}

void Leitor::SaltarLinha() {
  if (pendente_ != 0) return;
  if (observador_ == nullptr) {
    for (int c = Espiar(); c >= 0; c = Espiar()) {
      Avancar();
      if (c == '\n') return;
    }
    return;
  }
  const PosicaoTexto inicio = Aqui();
  char amostra[ObservadorLeitura::kAmostraResto];
  uint64_t tamanho = 0;
  bool lf = false;
  for (int c = Espiar(); c >= 0; c = Espiar()) {
    Avancar();
    if (c == '\n') {
      lf = true;
      break;
    }
    // The sample stops growing when full while tamanho goes on counting: a rest of 300 bytes is
    // reported as 256 bytes of sample and a length of 300.
    if (tamanho < sizeof amostra) amostra[tamanho] = static_cast<char>(c);
    ++tamanho;
  }
  if (pendente_ != 0) return;  // the host failed on the way: the step stops
  std::string_view vista(amostra, tamanho < sizeof amostra ? static_cast<std::size_t>(tamanho) : sizeof amostra);
  observador_->Resto(vista, tamanho, inicio, lf);
}

void Leitor::FimPasso() {
  if (pendente_ != 0) ErroFatal(pendente_, posicaoPendente_);
}

std::string_view TiraBrancos(std::string_view s) {
  if (s.empty()) return s;
  std::size_t i = 0;
  while (i < s.size() && Branco(s[i])) ++i;
  // With nothing but blanks, i has run off the end; stepping back keeps one byte, so a space
  // followed by a TAB becomes the TAB.
  if (i == s.size()) i = s.size() - 1;
  std::size_t j = s.size() - 1;
  while (j > i && Branco(s[j])) --j;
  return s.substr(i, j - i + 1);
}

namespace {

// The reading steps of one catalogue, each ending in the pending-failure check.
class LeituraCatalogo {
 public:
  LeituraCatalogo(FonteBytes& fonte, Catalogo& cat, SaidaTexto& consola, ObservadorLeitura* observador)
      : leitor_(fonte, observador), cat_(cat), consola_(consola), observador_(observador) {}

  void Executar();

 private:
  void Ler();
  // An integer line into a 16-bit field: 201 at once when out of range.
  bool LinhaInteira16(int16_t* campo, int32_t* lido) {
    // An out-of-range value stops before the rest of the line is taken. When no value could be
    // read, `lido` is left unset, but FimPasso raises before a caller can use it.
    bool ok = leitor_.LerInteiro(lido);
    if (ok) *campo = Para16Token(*lido);
    leitor_.SaltarLinha();
    leitor_.FimPasso();
    return ok;
  }
  int16_t Para16Token(int32_t v) {
    if (v < -32768 || v > 32767) ErroFatal(kErroIntervalo, leitor_.InicioToken());
    return static_cast<int16_t>(v);
  }
  template <int Max>
  void LinhaNome(NomeFixo<Max>* nome) {
    std::string_view campo = leitor_.LerLinha(Max);
    leitor_.SaltarLinha();
    leitor_.FimPasso();
    // The view still points into the reader's field buffer, which SaltarLinha does not touch;
    // Atribuir copies it before the next field is read.
    nome->Atribuir(TiraBrancos(campo));
  }
  void LinhaNumero(std::string_view prefixo, int32_t v) {
    consola_.Escrever(prefixo);
    consola_.Inteiro(v);
    consola_.FimLinha();
  }
  [[noreturn]] void Excedido(std::string_view texto, int limite, PosicaoTexto onde) {
    consola_.Escrever(texto);
    consola_.Inteiro(limite);
    consola_.Escrever(kExcedido);
    consola_.FimLinha();
    Parar(kEstadoTratado, onde);
  }
  void LerTurma(int d, int j);
  void Devido(ObservadorLeitura::Campo campo, int d = 0, int t = 0, int j = 0, int a = 0, int k = 0) {
    if (observador_ != nullptr) observador_->Devido({campo, d, t, j, a, k}, leitor_.Posicao());
  }
  void Limite(ObservadorLeitura::Campo campo, int d, int t, int j, int a = 0, int k = 0) {
    if (observador_ != nullptr) observador_->Limite({campo, d, t, j, a, k}, leitor_.Posicao());
  }

  Leitor leitor_;
  Catalogo& cat_;
  SaidaTexto& consola_;
  ObservadorLeitura* observador_;
  // Weekly minutes by the turma's ordinal within its discipline, reused from one discipline to the
  // next. The ordinal never exceeds TotalTurmas, so the turma limit also bounds this index.
  int32_t duracaoTurma_[MaxTurmas + 1] = {};
};

void LeituraCatalogo::LerTurma(int d, int j) {
  Disciplina& disc = cat_.Disciplinas[d];
  // The total is raised before the limit test, so the observer is told index 101, and the stop
  // comes before the table is indexed with it.
  cat_.TotalTurmas = Para16(Soma32(cat_.TotalTurmas, 1));
  using C = ObservadorLeitura::Campo;
  if (cat_.TotalTurmas > MaxTurmas) {
    Limite(C::NomeTurma, d, cat_.TotalTurmas, j);
    Excedido(kMaxTurmas, MaxTurmas, leitor_.Posicao());
  }
  const int t = cat_.TotalTurmas;
  Turma& turma = cat_.Turmas[t];
  Devido(C::NomeTurma, d, t, j);
  LinhaNome(&turma.Nome);
  consola_.Escrever("\t");
  consola_.Escrever(turma.Nome.Vista());
  consola_.FimLinha();
  int32_t lido;
  Devido(C::Vagas, d, t, j);
  LinhaInteira16(&turma.Vagas, &lido);
  LinhaNumero("\t", lido);
  Devido(C::NumAulas, d, t, j);
  LinhaInteira16(&turma.NumAulas, &lido);
  LinhaNumero("\t", lido);
  // Set even for a turma without lessons, where it is merely the index the next lesson would get.
  turma.PrimeiraAula = Para16(Soma32(cat_.TotalAulas, 1));
  duracaoTurma_[j] = 0;
  for (int k = 1; k <= turma.NumAulas; ++k) {
    cat_.TotalAulas = Para16(Soma32(cat_.TotalAulas, 1));
    if (cat_.TotalAulas > MaxAulas) {
      Limite(C::Aula, d, t, j, cat_.TotalAulas, k);
      Excedido(kMaxAulas, MaxAulas, leitor_.Posicao());
    }
    Aula& aula = cat_.Aulas[cat_.TotalAulas];
    Devido(C::Aula, d, t, j, cat_.TotalAulas, k);
    int32_t dia = 0, inicio = 0, duracao = 0;
    // The day is range-checked before the two times are read, so a bad day stops at its own token.
    // If a read fails, those after it do nothing and FimPasso raises the first failure.
    if (leitor_.LerInteiro(&dia)) aula.Dia = Para16Token(dia);
    leitor_.LerInteiro(&inicio);
    leitor_.LerInteiro(&duracao);
    leitor_.SaltarLinha();
    leitor_.FimPasso();
    consola_.Escrever("\t\t");
    consola_.Inteiro(dia);
    consola_.Escrever("\t");
    consola_.Inteiro(inicio);
    consola_.Escrever("\t");
    consola_.Inteiro(duracao);
    consola_.FimLinha();
    // Times are HHMM numbers: a start of 1030 is 630 minutes, a duration of 150 is 110, and the
    // end is 740. The echo above has already shown the values as read.
    aula.Inicio = HoraParaMinutos(inicio);
    int32_t minutos = HoraParaMinutos(duracao);
    if (__builtin_add_overflow(aula.Inicio, minutos, &aula.Fim) ||
        __builtin_add_overflow(duracaoTurma_[j], minutos, &duracaoTurma_[j])) {
      ErroFatal(kErroTransbordo, leitor_.InicioToken());
    }
  }
  // Compares this turma with each earlier one of the discipline, one warning per difference: with
  // 120, 120 and 90 minutes, the third turma gives two lines. A turma without lessons takes part
  // with 0.
  for (int k = 1; k < j; ++k) {
    if (duracaoTurma_[j] == duracaoTurma_[k]) continue;
    consola_.Escrever(kAvisoDuracao);
    consola_.Escrever(disc.Nome.Vista());
    consola_.Escrever(kEntreTurmas);
    consola_.Escrever(turma.Nome.Vista());
    consola_.Escrever(kE);
    consola_.Escrever(cat_.Turmas[disc.PrimeiraTurma + k - 1].Nome.Vista());
    consola_.Escrever("'");
    consola_.FimLinha();
  }
}

void LeituraCatalogo::Ler() {
  using C = ObservadorLeitura::Campo;
  int32_t lido;
  Devido(C::NumDisciplinas);
  LinhaInteira16(&cat_.NumDisciplinas, &lido);
  LinhaNumero("", lido);
  if (cat_.NumDisciplinas > MaxDisciplinas) {
    // The count's line has already been taken, so the token's start is given instead of the read
    // position, which is past it.
    if (observador_ != nullptr) observador_->Limite({C::NumDisciplinas}, leitor_.InicioToken());
    Excedido(kMaxDisciplinas, MaxDisciplinas, leitor_.InicioToken());
  }
  for (int d = 1; d <= cat_.NumDisciplinas; ++d) {
    Disciplina& disc = cat_.Disciplinas[d];
    Devido(C::NomeDisciplina, d);
    LinhaNome(&disc.Nome);
    consola_.Escrever(disc.Nome.Vista());
    consola_.FimLinha();
    Devido(C::NumTurmas, d);
    LinhaInteira16(&disc.NumTurmas, &lido);
    LinhaNumero("", lido);
    // Must be set before LerTurma raises the total: after 3 turmas the next discipline starts at
    // 4. The duration warnings find earlier turmas' names through it.
    disc.PrimeiraTurma = Para16(Soma32(cat_.TotalTurmas, 1));
    for (int j = 1; j <= disc.NumTurmas; ++j) LerTurma(d, j);
  }
  if (observador_ != nullptr) observador_->Fim(leitor_.Posicao());
  consola_.FimLinha();
}

}  // namespace

void LerCatalogo(FonteBytes& fonte, Catalogo& cat, SaidaTexto& consola, ObservadorLeitura* observador) {
  LeituraCatalogo leitura(fonte, cat, consola, observador);
  leitura.Executar();
}

void LeituraCatalogo::Executar() {
  try {
    Ler();
  } catch (Parada& parada) {
    // A stop raised below the reader (a console write) still says where the
    // reading was.
    if (!parada.temPosicao) {
      parada.temPosicao = true;
      parada.posicao = leitor_.Posicao();
    }
    // Rethrows the same object, caught by reference, so the position filled in above reaches the
    // caller.
    throw;
  }
}

}  // namespace horarios
