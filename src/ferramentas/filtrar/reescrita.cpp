#include "ferramentas/filtrar/reescrita.h"

#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "input/fonte_memoria.h"
#include "input/leitor.h"
#include "model/texto.h"

namespace horarios::ferramentas {

namespace {

// The field `campo`, which starts at byte `inicio` of `bytes` (valid UTF-8
// throughout) and holds `maximo` bytes, with the bytes after it that end
// the character it was cut inside; empty when it ends between characters.
std::string CampoInteiro(std::string_view bytes, std::string_view campo, std::size_t inicio, std::size_t maximo) {
  if (campo.size() < maximo || inicio > bytes.size() || bytes.substr(inicio, campo.size()) != campo) return "";
  // The last character's first byte: continuation bytes are 10xxxxxx.
  std::size_t primeiro = campo.size();
  while (primeiro > 0 && campo.size() - primeiro < 4) {
    --primeiro;
    if ((static_cast<unsigned char>(campo[primeiro]) & 0xC0) != 0x80) break;
  }
  std::size_t fim = inicio + primeiro;
  char32_t c;
  if (!DecodificarUtf8(bytes, fim, &c) || fim <= inicio + campo.size()) return "";
  return std::string(bytes.substr(inicio, fim - inicio));
}

// Keeps the start and duration tokens of every lesson, where the reading
// ended, and, in a file saved as UTF-8, the names cut inside a character.
class Observador final : public ObservadorLeitura {
 public:
  Observador(CatalogoReescrito* lido, std::string_view bytes)
      : lido_(lido), bytes_(bytes), utf8_(PareceUtf8(bytes)) {}

  void Devido(const Lugar& lugar, PosicaoTexto) override {
    aula_ = lugar.campo == Campo::Aula ? lugar.aula : 0;
    numero_ = 0;
    nome_ = nullptr;
    if (lugar.campo == Campo::NomeDisciplina && lugar.disciplina >= 1 && lugar.disciplina <= MaxDisciplinas) {
      nome_ = &lido_->campoDisciplina[static_cast<std::size_t>(lugar.disciplina)];
      maximo_ = sizeof(Disciplina{}.Nome.bytes);
    } else if (lugar.campo == Campo::NomeTurma && lugar.turma >= 1 && lugar.turma <= MaxTurmas) {
      nome_ = &lido_->campoTurma[static_cast<std::size_t>(lugar.turma)];
      maximo_ = sizeof(Turma{}.Nome.bytes);
    }
  }
  void Nome(std::string_view campo, PosicaoTexto inicio) override {
    if (!utf8_ || nome_ == nullptr || inicio.byte < 0) return;
    *nome_ = CampoInteiro(bytes_, campo, static_cast<std::size_t>(inicio.byte), maximo_);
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
  std::string_view bytes_;
  bool utf8_;
  std::string* nome_ = nullptr;  // where the name due is kept when it was cut
  std::size_t maximo_ = 0;       // the bytes horarios keeps of it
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
  Observador observador(lido, bytes);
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
    const std::string& campoD = lido.campoDisciplina[static_cast<std::size_t>(d)];
    if (campoD.empty()) {
      r << LinhaNome(disc.Nome.Vista(), fl);
    } else {
      r << campoD << fl;
    }
    const int primeira = disc.PrimeiraTurma, n = cat.TurmasDe(d);
    int turmas = 0;
    for (int t = primeira; t < primeira + n; ++t) turmas += selecao.Fica(t) ? 1 : 0;
    r("{}{}", turmas == n ? disc.NumTurmas : turmas, fl);
    for (int t = primeira; t < primeira + n; ++t) {
      if (!selecao.Fica(t)) continue;
      const Turma& turma = cat.Turmas[t];
      const std::string& campoT = lido.campoTurma[static_cast<std::size_t>(t)];
      if (selecao.nomes) {
        r << LinhaNome((*selecao.nomes)[static_cast<std::size_t>(t)], fl);
      } else if (campoT.empty()) {
        r << LinhaNome(turma.Nome.Vista(), fl);
      } else {
        r << campoT << fl;
      }
      r("{}{}{}{}", turma.Vagas, fl, turma.NumAulas, fl);
      for (int a = turma.PrimeiraAula; a < turma.PrimeiraAula + cat.AulasDe(t); ++a) {
        r("{} {} {}{}", cat.Aulas[a].Dia, lido.inicio[a], lido.duracao[a], fl);
      }
    }
  }
  return r.Tirar();
}

}  // namespace horarios::ferramentas
