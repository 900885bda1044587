#include "search/avaliar.h"

#include <cmath>

#include "model/erro.h"
#include "search/dia.h"

namespace horarios {

namespace {

long double PesoDe(long double exato) {
  long double w = exato;
  for (int i = 0; i < 8; ++i) w = std::nextafterl(w, HUGE_VALL);
  return w;
}

// Round to nearest, ties to even, as nearbyintl in the default rounding mode
// but without its call: adding and taking away 2^63 leaves no fraction bits in
// a 64-bit significand. Values of 2^63 or more are integers already.
long double ArredondarPar(long double v) {
  constexpr long double k263 = 9223372036854775808.0L;
  if (v >= 0) return v < k263 ? (v + k263) - k263 : v;
  return v > -k263 ? (v - k263) + k263 : v;
}

// An integral value within the int32 range as an int32. Through double, which
// holds every such value exactly: a direct conversion from the 80-bit format
// switches the x87 control word twice, which costs more than the whole index.
int32_t ParaInt32(long double r) { return static_cast<int32_t>(static_cast<double>(r)); }

int32_t Arredondar32(long double v) {
  long double r = ArredondarPar(v);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) ErroFatal(kErroIntervalo);
  return ParaInt32(r);
}

}  // namespace

const Pesos& PesosIndice() {
  static const Pesos kPesos{PesoDe(100000000.0L), PesoDe(1000000.0L), PesoDe(10000.0L), PesoDe(100.0L)};
  return kPesos;
}

namespace {
long double InversoMedia(double sv, int n) {
  long double q = static_cast<long double>(sv) / static_cast<long double>(n);
  return 1.0L / q;
}
}  // namespace

int32_t MediaVagasDe(double sv, int n) { return Arredondar32(InversoMedia(sv, n)); }

bool MediaVagasSe(double sv, int n, int32_t* mediaVagas) {
  long double r = ArredondarPar(InversoMedia(sv, n));
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) return false;
  *mediaVagas = ParaInt32(r);
  return true;
}

namespace {

long double TermoPeriodos(int periodos) {
  long double c = 1.0L - (static_cast<long double>(periodos) / 21.0L);
  return c * PesosIndice().W4;
}

long double TermoComuns(int turmasComuns, int n) {
  long double d = static_cast<long double>(turmasComuns) / static_cast<long double>(n);
  return d * PesosIndice().W2;
}

// The weighted period and common-turma terms for every value they take, formed
// once by the same operations (an extended real stored keeps every bit).
struct TermosFixos {
  long double periodos[3 * NumDias + 1];
  long double comuns[MaxDisciplinas + 1][MaxDisciplinas];  // [n][m], TurmasComuns = 1 + 7m
  TermosFixos() {
    for (int p = 0; p <= 3 * NumDias; ++p) periodos[p] = TermoPeriodos(p);
    for (int n = 1; n <= MaxDisciplinas; ++n) {
      for (int m = 0; m < n; ++m) comuns[n][m] = TermoComuns(TurmasComunsDe(m), n);
    }
  }
};

const TermosFixos& Fixos() {
  static const TermosFixos kFixos;
  return kFixos;
}

}  // namespace

int32_t IndiceDeTermos(long double a, int32_t carga, int periodos, int turmasComuns, int n) {
  const Pesos& p = PesosIndice();
  const TermosFixos& fixos = Fixos();
  long double b = 1.0L - (static_cast<long double>(carga) / 10080.0L);
  long double cW4 = periodos >= 0 && periodos <= 3 * NumDias ? fixos.periodos[periodos] : TermoPeriodos(periodos);
  int m = RepetidasDe(turmasComuns);
  long double dW2 =
      n >= 1 && n <= MaxDisciplinas && m >= 0 && m < n ? fixos.comuns[n][m] : TermoComuns(turmasComuns, n);
  long double v = ((a * p.W3 + b * p.W1) + cW4) + dW2;
  return Arredondar32(v);
}

void Avaliar(const Catalogo& cat, Horario& h, Avaliacao& a) {
  const int n = cat.NumDisciplinas;
  int turmas[MaxDisciplinas + 1];
  for (int i = 1; i <= n; ++i) {
    int t = Para16(cat.TurmaEscolhida(i, h.Escolha[i]));
    if (t < 1 || t > MaxTurmas) ErroFatal(kErroIntervalo);
    turmas[i] = t;
  }
  a.CargaSemanal = 0;
  a.Manhas = a.Tardes = a.Noites = 0;
  // The disciplines whose turma repeats an earlier discipline's turma name.
  int repetidas = 0;
  for (int i = 2; i <= n; ++i) {
    for (int i2 = 1; i2 < i; ++i2) {
      if (cat.Turmas[turmas[i]].Nome == cat.Turmas[turmas[i2]].Nome) {
        ++repetidas;
        break;
      }
    }
  }
  a.TurmasComuns = static_cast<int16_t>(TurmasComunsDe(repetidas));
  for (int d = 1; d <= NumDias; ++d) {
    int32_t entrada = kEntradaVazia, saida = kSaidaVazia;
    for (int i = 1; i <= n; ++i) {
      const Turma& t = cat.Turmas[turmas[i]];
      for (int k = 1; k <= cat.AulasDe(turmas[i]); ++k) {
        int idx = t.PrimeiraAula + k - 1;
        if (idx < 1 || idx > MaxAulas) ErroFatal(kErroIntervalo);
        const Aula& aula = cat.Aulas[idx];
        if (aula.Dia != d) continue;
        if (aula.Fim > saida) saida = aula.Fim;
        if (aula.Inicio < entrada) entrada = aula.Inicio;
      }
    }
    a.Entrada[d] = entrada;
    a.Saida[d] = saida;
    if (DiaUsado(entrada, saida)) {
      if (NaManha(entrada, saida)) ++a.Manhas;
      if (NaTarde(entrada, saida)) ++a.Tardes;
      if (NaNoite(entrada, saida)) ++a.Noites;
      a.CargaSemanal = Subtrai32(Soma32(saida, a.CargaSemanal), entrada);
    }
  }
  double sv = 0.0;
  for (int i = 1; i <= n; ++i) {
    int v = cat.Turmas[turmas[i]].Vagas;
    if (v == 0) {
      sv = 0.0;
      break;
    }
    sv = SomaVagas(sv, v);
  }
  if (sv == 0.0) {
    h.Indice = 0;
    return;
  }
  a.MediaVagas = MediaVagasDe(sv, n);
  h.Indice = IndiceDe(a.MediaVagas, a.CargaSemanal, a.Manhas + a.Tardes + a.Noites, a.TurmasComuns, n);
}

}  // namespace horarios
