// The catalogue reader on arbitrary bytes. Besides surviving them, it checks:
// - the same bytes served in small pieces read exactly the same (echo, stop,
//   tables), so no refill point changes a token, a field or a line end;
// - every end is one of the reader's own: a complete read ending in the empty
//   line, a limit message with the counter past that limit, or one stop report
//   with 106, 201 or 215;
// - a complete read leaves tables that are consistent and that, written back
//   as a catalogue, read back to the same tables and the same warnings;
// - the three reading steps, called in an order taken from the input, give
//   what a plain model of the token, field and line-end rules gives.
#include <cstdint>
#include <string>
#include <string_view>

#include "comum.h"
#include "model/latin1.h"

namespace horarios::fuzz {
namespace {

constexpr TextoLatin1 kMaxDisciplinas{"Erro: Número máximo de disciplinas (10) excedido\r\n"};
constexpr TextoLatin1 kMaxTurmas{"Erro: Número máximo de turmas (100) excedido\r\n"};
constexpr TextoLatin1 kMaxAulas{"Erro: Número máximo de aulas (200) excedido\r\n"};

bool TerminaCom(std::string_view s, std::string_view fim) {
  return s.size() >= fim.size() && s.substr(s.size() - fim.size()) == fim;
}

// Every field of every table entry, so two reads can be compared whole.
std::string Descreve(const Catalogo& cat) {
  std::string r = Junta(cat.NumDisciplinas, " ", cat.TotalTurmas, " ", cat.TotalAulas, "\n");
  for (int i = 1; i <= MaxDisciplinas; ++i) {
    const Disciplina& d = cat.Disciplinas[i];
    r += Junta("D", i, " [", d.Nome.Vista(), "] ", d.NumTurmas, " ", d.PrimeiraTurma, "\n");
  }
  for (int t = 1; t <= MaxTurmas; ++t) {
    const Turma& u = cat.Turmas[t];
    r += Junta("T", t, " [", u.Nome.Vista(), "] ", u.NumAulas, " ", u.PrimeiraAula, " ", u.Vagas, "\n");
  }
  for (int a = 1; a <= MaxAulas; ++a) {
    const Aula& l = cat.Aulas[a];
    r += Junta("A", a, " ", l.Dia, " ", l.Inicio, " ", l.Fim, "\n");
  }
  return r;
}

bool MesmasTabelas(const Catalogo& a, const Catalogo& b) {
  if (a.NumDisciplinas != b.NumDisciplinas || a.TotalTurmas != b.TotalTurmas || a.TotalAulas != b.TotalAulas) {
    return false;
  }
  for (int i = 1; i <= MaxDisciplinas; ++i) {
    const Disciplina& x = a.Disciplinas[i];
    const Disciplina& y = b.Disciplinas[i];
    if (!(x.Nome == y.Nome) || x.NumTurmas != y.NumTurmas || x.PrimeiraTurma != y.PrimeiraTurma) return false;
  }
  for (int t = 1; t <= MaxTurmas; ++t) {
    const Turma& x = a.Turmas[t];
    const Turma& y = b.Turmas[t];
    if (!(x.Nome == y.Nome) || x.NumAulas != y.NumAulas || x.PrimeiraAula != y.PrimeiraAula || x.Vagas != y.Vagas) {
      return false;
    }
  }
  for (int k = 1; k <= MaxAulas; ++k) {
    const Aula& x = a.Aulas[k];
    const Aula& y = b.Aulas[k];
    if (x.Dia != y.Dia || x.Inicio != y.Inicio || x.Fim != y.Fim) return false;
  }
  return true;
}

// Compares two reads' tables, describing them only when they differ.
void MesmasTabelas(std::string_view o_que, const Catalogo& a, const Catalogo& b) {
  if (!MesmasTabelas(a, b)) Iguais(o_que, Descreve(a), Descreve(b));
}

// The HHMM integer whose conversion gives m minutes (exists for every m that a
// conversion produced).
int64_t ParaHHMM(int64_t m) { return (m / 60) * 100 + m % 60; }

// The tables written back as a catalogue file. Every name goes out with an
// extra CR LF, so a name that ends in CR keeps it when read again.
std::string Canonico(const Catalogo& cat) {
  std::string r = Junta(cat.NumDisciplinas, "\n");
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const Disciplina& d = cat.Disciplinas[i];
    r += Junta(d.Nome.Vista(), "\r\n", d.NumTurmas, "\n");
    for (int c = 1; c <= cat.TurmasDe(i); ++c) {
      int t = cat.TurmaEscolhida(i, c);
      const Turma& u = cat.Turmas[t];
      r += Junta(u.Nome.Vista(), "\r\n", u.Vagas, "\n", u.NumAulas, "\n");
      for (int k = 0; k < cat.AulasDe(t); ++k) {
        const Aula& a = cat.Aulas[u.PrimeiraAula + k];
        int64_t inicio = ParaHHMM(a.Inicio);
        int64_t duracao = ParaHHMM(static_cast<int64_t>(a.Fim) - a.Inicio);
        if (inicio < INT32_MIN || inicio > INT32_MAX || duracao < INT32_MIN || duracao > INT32_MAX ||
            HoraParaMinutos(static_cast<int32_t>(inicio)) != a.Inicio ||
            HoraParaMinutos(static_cast<int32_t>(duracao)) != static_cast<int64_t>(a.Fim) - a.Inicio) {
          Falha("lesson %d holds Inicio %d and Fim %d, which no HHMM start and duration give",
                u.PrimeiraAula + k, a.Inicio, a.Fim);
        }
        r += Junta(a.Dia, " ", inicio, " ", duracao, "\n");
      }
    }
  }
  return r;
}

std::string Avisos(std::string_view consola) {
  std::string r;
  for (std::size_t i = 0; i < consola.size();) {
    std::size_t fim = consola.find('\n', i);
    fim = fim == std::string_view::npos ? consola.size() : fim + 1;
    std::string_view linha = consola.substr(i, fim - i);
    if (linha.substr(0, 7) == "Aviso: ") r.append(linha);
    i = fim;
  }
  return r;
}

void VerificaTabelas(const Catalogo& cat) {
  if (cat.NumDisciplinas > MaxDisciplinas) Falha("complete read with %d disciplines", cat.NumDisciplinas);
  if (cat.TotalTurmas > MaxTurmas || cat.TotalAulas > MaxAulas) {
    Falha("complete read with %d turmas and %d lessons", cat.TotalTurmas, cat.TotalAulas);
  }
  int turmas = 0;
  int aulas = 0;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    if (cat.Disciplinas[i].PrimeiraTurma != turmas + 1) {
      Falha("discipline %d starts at turma %d after %d turmas", i, cat.Disciplinas[i].PrimeiraTurma, turmas);
    }
    for (int c = 1; c <= cat.TurmasDe(i); ++c) {
      const Turma& u = cat.Turmas[cat.TurmaEscolhida(i, c)];
      if (u.PrimeiraAula != aulas + 1) Falha("turma starts at lesson %d after %d lessons", u.PrimeiraAula, aulas);
      aulas += cat.AulasDe(cat.TurmaEscolhida(i, c));
    }
    turmas += cat.TurmasDe(i);
  }
  if (turmas != cat.TotalTurmas || aulas != cat.TotalAulas) {
    Falha("counts say %d turmas and %d lessons, tables %d and %d", cat.TotalTurmas, cat.TotalAulas, turmas, aulas);
  }
}

void VerificaFim(const Leitura& r) {
  if (r.estado == kNormal) {
    if (!r.saida.empty()) Falha("complete read wrote on standard output: %s", Escapado(r.saida).c_str());
    if (!TerminaCom(r.consola, "\r\n\r\n")) Falha("echo does not end with an empty line");
    VerificaTabelas(*r.cat);
  } else if (r.estado == 1) {
    if (!r.saida.empty()) Falha("limit stop wrote a report: %s", Escapado(r.saida).c_str());
    const Catalogo& c = *r.cat;
    bool ok = (TerminaCom(r.consola, kMaxDisciplinas) && c.NumDisciplinas > MaxDisciplinas) ||
              (TerminaCom(r.consola, kMaxTurmas) && c.TotalTurmas == MaxTurmas + 1) ||
              (TerminaCom(r.consola, kMaxAulas) && c.TotalAulas == MaxAulas + 1);
    if (!ok) Falha("status 1 without its limit: %s", Escapado(r.consola.substr(r.consola.size() > 120 ? r.consola.size() - 120 : 0)).c_str());
  } else {
    RelatorioFatal f = RelatorioNoFim(r.saida);
    if (!f.presente || f.inicio != 0 || ContaRelatorios(r.saida) != 1 || f.codigo != r.estado) {
      Falha("stop %d reported as: %s", r.estado, Escapado(r.saida).c_str());
    }
    if (r.estado != 106 && r.estado != 201 && r.estado != 215) Falha("the reader stopped with %d", r.estado);
    if (!r.consola.empty() && !TerminaCom(r.consola, "\r\n")) Falha("stop in the middle of an echo line");
  }
}

// The reading steps over a whole string, written plainly from their rules.
class Modelo {
 public:
  explicit Modelo(std::string_view s) : s_(s) {}

  bool LerInteiro(int32_t* valor) {
    if (falhou_) return false;
    while (p_ < s_.size() && (s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == ' ')) ++p_;
    bool negativo = false;
    if (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) negativo = s_[p_++] == '-';
    int base = 10;
    if (p_ < s_.size() && (s_[p_] == '$' || s_[p_] == '%')) base = s_[p_++] == '$' ? 16 : 2;
    std::string digitos;
    while (p_ < s_.size() && Digito(s_[p_], base) >= 0) digitos += s_[p_++];
    std::size_t zeros = 0;
    while (zeros + 1 < digitos.size() && digitos[zeros] == '0') ++zeros;
    std::string_view sig = std::string_view(digitos).substr(zeros);
    bool valido = !digitos.empty();
    uint64_t m = 0;
    if (valido && base == 10) {
      // By the digits themselves: at most ten, and at most 2147483647 (or
      // 2147483648 after a minus).
      valido = sig.size() < 10 || (sig.size() == 10 && sig <= (negativo ? "2147483648" : "2147483647"));
    } else if (valido) {
      int bitsPrimeiro = 0;
      for (int v = Digito(sig[0], base); v > 0; v >>= 1) ++bitsPrimeiro;
      std::size_t bits = (sig.size() - 1) * (base == 16 ? 4 : 1) + static_cast<std::size_t>(bitsPrimeiro);
      valido = bits <= 32;
    }
    if (!valido) {
      falhou_ = true;
      return false;
    }
    for (char c : sig) m = m * static_cast<uint64_t>(base) + static_cast<uint64_t>(Digito(c, base));
    uint32_t padrao = static_cast<uint32_t>(m);
    if (negativo) padrao = 0u - padrao;
    *valor = static_cast<int32_t>(padrao);
    return true;
  }

  std::string LerLinha(int max) {
    if (falhou_) return {};
    std::size_t inicio = p_;
    while (p_ < s_.size() && p_ - inicio < static_cast<std::size_t>(max) && s_[p_] != '\n') ++p_;
    std::string campo(s_.substr(inicio, p_ - inicio));
    if (!campo.empty() && campo.back() == '\r' && p_ < s_.size() && s_[p_] == '\n') campo.pop_back();
    return campo;
  }

  void SaltarLinha() {
    if (falhou_) return;
    while (p_ < s_.size()) {
      if (s_[p_++] == '\n') return;
    }
  }

  bool Falhou() const { return falhou_; }

 private:
  static int Digito(char c, int base) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
    return v < base ? v : -1;
  }

  std::string_view s_;
  std::size_t p_ = 0;
  bool falhou_ = false;
};

// Steps chosen by the input's hash, on the reader (fed in pieces) and on the
// model, until both have failed or the ops run out.
void ComparaPassos(std::string_view bytes) {
  uint64_t h = Hash(bytes);
  FonteMemoria fonte(bytes, h | 1);
  auto leitor = std::make_unique<Leitor>(fonte);
  Modelo modelo(bytes);
  uint64_t escolhas = h;
  for (int passo = 0; passo < 400; ++passo) {
    if (passo % 32 == 0) escolhas = escolhas * 6364136223846793005ull + 1442695040888963407ull;
    unsigned op = static_cast<unsigned>((escolhas >> (2 * (passo % 32))) & 3);
    if (op <= 1) {
      int32_t a = 0, b = 0;
      bool ra = leitor->LerInteiro(&a);
      bool rb = modelo.LerInteiro(&b);
      if (ra != rb || (ra && a != b)) {
        Falha("step %d LerInteiro: reader %d (%d), model %d (%d)", passo, ra, a, rb, b);
      }
    } else if (op == 2) {
      int max = (escolhas >> 62) != 0 ? 32 : 8;
      std::string a(leitor->LerLinha(max));
      std::string b = modelo.LerLinha(max);
      Iguais("LerLinha, model / reader", b, a);
    } else {
      leitor->SaltarLinha();
      modelo.SaltarLinha();
    }
    if ((leitor->Pendente() != 0) != modelo.Falhou()) {
      Falha("step %d: reader pending %d, model failed %d", passo, leitor->Pendente(), modelo.Falhou());
    }
    if (modelo.Falhou()) break;
  }
}

}  // namespace
}  // namespace horarios::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  using namespace horarios::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(dados), n);
  ComparaPassos(bytes);
  Leitura inteira = LerEmMemoria(bytes, 0);
  VerificaFim(inteira);

  Leitura aos_pedacos = LerEmMemoria(bytes, Hash(bytes) | 1);
  if (inteira.estado != aos_pedacos.estado) {
    Falha("read whole ends with %d, in pieces with %d", inteira.estado, aos_pedacos.estado);
  }
  Iguais("echo read whole / in pieces", inteira.consola, aos_pedacos.consola);
  Iguais("stop report read whole / in pieces", inteira.saida, aos_pedacos.saida);
  MesmasTabelas("tables read whole / in pieces", *inteira.cat, *aos_pedacos.cat);

  if (inteira.estado == kNormal) {
    std::string texto = Canonico(*inteira.cat);
    Leitura de_novo = LerEmMemoria(texto, 0);
    if (de_novo.estado != kNormal) {
      Falha("tables written back (%s) stop with %d", Escapado(texto).c_str(), de_novo.estado);
    }
    MesmasTabelas("tables read back", *inteira.cat, *de_novo.cat);
    Iguais("warnings read back", Avisos(inteira.consola), Avisos(de_novo.consola));
  }
  return 0;
}
