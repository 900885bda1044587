#include "ferramentas/filtrar/reescrita.h"

#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/silencioso.h"
#include "input/fonte_memoria.h"
#include "input/leitor.h"
#include "model/texto.h"

namespace horarios::ferramentas {

namespace {

// Keeps the start and duration tokens of every lesson and where the reading
// ended.
class Observador final : public ObservadorLeitura {
 public:
  explicit Observador(CatalogoReescrito* lido) : lido_(lido) {}

  void Devido(const Lugar& lugar, PosicaoTexto) override {
    aula_ = lugar.campo == Campo::Aula ? lugar.aula : 0;
    numero_ = 0;
  }
  void Inteiro(int32_t valor, PosicaoTexto, PosicaoTexto) override {
    if (aula_ < 1 || aula_ > MaxAulas) return;
    // The day, then the start, then the duration.
    if (numero_ == 1) lido_->inicio[aula_] = valor;
    if (numero_ == 2) lido_->duracao[aula_] = valor;
    ++numero_;
  }
  void Fim(PosicaoTexto posicao) override {
    fim_ = posicao;
    terminou_ = true;
  }

  bool Terminou() const { return terminou_; }
  PosicaoTexto PosicaoFim() const { return fim_; }

 private:
  CatalogoReescrito* lido_;
  int aula_ = 0;
  int numero_ = 0;
  bool terminou_ = false;
  PosicaoTexto fim_;
};

// CR LF when every line end the reader went through (the LFs before line
// `fim.linha`, plus any on that line before the end position) is one.
std::string FimDeLinha(std::string_view bytes, PosicaoTexto fim) {
  bool algum = false;
  std::size_t de = 0;
  for (int64_t linha = 1;; ++linha) {
    std::size_t lf = bytes.find('\n', de);
    if (linha == fim.linha) {
      std::size_t ate = de + static_cast<std::size_t>(fim.coluna - 1);
      if (lf == std::string_view::npos || lf >= ate) break;
    }
    if (lf == std::string_view::npos) break;
    if (lf == 0 || bytes[lf - 1] != '\r') return "\n";
    algum = true;
    de = lf + 1;
  }
  return algum ? "\r\n" : "\n";
}

}  // namespace

std::optional<Parada> LerParaReescrever(std::string_view bytes, CatalogoReescrito* lido) {
  FonteMemoria fonte(bytes);
  SaidaNula nula;
  Observador observador(lido);
  try {
    LerCatalogo(fonte, *lido->cat, nula, &observador);
  } catch (const Parada& parada) {
    return parada;
  }
  if (observador.Terminou()) lido->fimLinha = FimDeLinha(bytes, observador.PosicaoFim());
  return std::nullopt;
}

std::string LinhaNome(std::string_view nome, std::string_view fimLinha) {
  // A CR at the end of the field would be taken for half of a CR LF and
  // dropped; a blank after it keeps it, and the reader strips the blank.
  return fmt::format("{}{}{}", nome, !nome.empty() && nome.back() == '\r' ? " " : "", fimLinha);
}

std::string EscreverCatalogo(const CatalogoReescrito& lido, const Selecao& selecao) {
  const Catalogo& cat = *lido.cat;
  const std::string_view fl = lido.fimLinha;
  Texto r;
  int disciplinas = 0;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) disciplinas += selecao.disciplina[d] ? 1 : 0;
  r("{}{}", disciplinas == cat.NumDisciplinas || cat.NumDisciplinas <= 0 ? cat.NumDisciplinas : disciplinas, fl);
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    if (!selecao.disciplina[d]) continue;
    const Disciplina& disc = cat.Disciplinas[d];
    r << LinhaNome(disc.Nome.Vista(), fl);
    const int primeira = disc.PrimeiraTurma, n = cat.TurmasDe(d);
    int turmas = 0;
    for (int t = primeira; t < primeira + n; ++t) turmas += selecao.Fica(t) ? 1 : 0;
    r("{}{}", turmas == n ? disc.NumTurmas : turmas, fl);
    for (int t = primeira; t < primeira + n; ++t) {
      if (!selecao.Fica(t)) continue;
      const Turma& turma = cat.Turmas[t];
      r << LinhaNome(selecao.nomes ? std::string_view((*selecao.nomes)[static_cast<std::size_t>(t)]) : turma.Nome.Vista(),
                     fl);
      r("{}{}{}{}", turma.Vagas, fl, turma.NumAulas, fl);
      for (int a = turma.PrimeiraAula; a < turma.PrimeiraAula + cat.AulasDe(t); ++a) {
        r("{} {} {}{}", cat.Aulas[a].Dia, lido.inicio[a], lido.duracao[a], fl);
      }
    }
  }
  return r.Tirar();
}

}  // namespace horarios::ferramentas
