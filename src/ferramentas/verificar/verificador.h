// The reading as the checker follows it: an observer on horarios's own
// reader that keeps what each field showed and turns it into findings, and
// the findings about the stop the reading ends in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/verificar/analise.h"
#include "ferramentas/verificar/entrada.h"
#include "ferramentas/verificar/nomes.h"
#include "ferramentas/verificar/incoerencia.h"
#include "ferramentas/verificar/paragem.h"
#include "ferramentas/verificar/reparos.h"
#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/erro.h"

namespace horarios::ferramentas::verificar {

// Above this many turma-incoherence lines, they are a finding.
inline constexpr uint64_t kMaxLinhasIncoerencia = 1000;

// One finding: where, whether it is an erro, its text (UTF-8, without the
// "NOME:L:C: aviso: " before it), and the order it came in, which keeps
// findings at one position in that order. A duration aviso repeats a line
// horarios writes, so it says when horarios will not get that far; an erro's
// text says last how horarios ends there.
struct Achado {
  PosicaoTexto pos;
  bool erro = false;
  std::string texto;
  int ordem = 0;
  bool duracao = false;
  int estado = 0;  // an erro's: the status horarios ends with there
  int64_t escrito = 0;  // a duration aviso's: the byte up to which horarios has read when it writes it
};

class Verificador final : public ObservadorLeitura {
 public:
  // `reparos`: the tokens already replaced to go on past earlier erros.
  Verificador(const Catalogo& cat, Entrada& entrada, const Analise& analise, const std::vector<Reparo>& reparos)
      : cat_(cat), entrada_(entrada), analise_(analise), reparos_(reparos), nomes_(cat, analise.EUtf8()) {}

  // The console to give the reader, which tells the lines it writes beyond
  // the echo: its duration warnings.
  SaidaTexto& Consola() { return consola_; }
  // A name of the catalogue as UTF-8 for --json.
  std::string NomeEmTexto(std::string_view bytes) const { return nomes_.Texto(bytes); }
  int AvisosDeDuracao() const { return avisosDeDuracao_; }

  void Devido(const Lugar& l, PosicaoTexto p) override;
  void Inteiro(int32_t v, PosicaoTexto inicio, PosicaoTexto fim) override;
  void Nome(std::string_view campo, PosicaoTexto p) override;
  void Resto(std::string_view amostra, uint64_t tamanho, PosicaoTexto p, bool lf) override;
  void Fim(PosicaoTexto p) override;
  void Limite(const Lugar& l, PosicaoTexto p) override {
    linhasDesdeCampo_ = 0;
    limite_ = l;
    posLimite_ = p;
  }

  // The erro for the reader's stop; false when it was the host failing to read.
  bool ErroDaParada(const Parada& parada);
  // After ErroDaParada: how to read on past the erro, when the catalogue's
  // shape still allows.
  const std::optional<Reparo>& ReparoDaParada() const { return reparo_; }
  // What the file pass found (mixed line ends, a CR alone) and what the
  // names show of the file's encoding: UTF-8 names in a UTF-8 file, or UTF-8
  // pieces in the names of one that is not (text the reader skips is never
  // shown, so its bytes do not matter).
  void AvisosDoFicheiro();
  // The aviso for a stop of the search with `estado`, at the timetable where
  // it comes when that is known; `depois`: what follows it when it is seen
  // only past repaired erros.
  void AvisoDaProcura(int estado, const std::optional<Testemunha>& w, std::string_view depois = "");
  // The aviso for a flood of turma-incoherence lines (above
  // kMaxLinhasIncoerencia), or for fewer the text of a line beside the
  // summary (returned; then no finding).
  std::string AvisoDeIncoerencia(const Incoerencias& r, std::string_view depois);
  // "'T3' de 'Química' com 'T3' de 'Física' (linhas 40 e 12): 20000": the
  // kinds with most lines, at most `max` of them.
  std::string ParesIncoerentes(const Incoerencias& r, std::size_t max) const;

  std::vector<Achado> achados;

 private:
  struct Token {
    int32_t v = 0;
    PosicaoTexto inicio, fim;
  };
  struct AulaLida {
    int32_t dia, inicio, fim;
    PosicaoTexto pos;
    bool ignorada;  // its values were put there to read on
  };

  // A finding at a token that was replaced to go on says nothing of the file.
  void Aviso(PosicaoTexto p, std::string texto, bool duracao = false);
  void Erro(PosicaoTexto p, std::string_view texto, int estado);

  std::string Aspas(std::string_view bytes) const { return nomes_.Aspas(bytes); }
  std::string Turma(int t, int j, int d) const { return nomes_.Turma(t, j, d); }
  std::string Turma(const Lugar& l) const { return nomes_.Turma(l.turma, l.ordemTurma, l.disciplina); }
  std::string Trecho(uint64_t byte, std::size_t n) const { return verificar::Trecho(entrada_, byte, n); }
  bool NoFim(PosicaoTexto p) const { return static_cast<uint64_t>(p.byte) >= analise_.tamanho; }

  // The findings of each field as its integers come (campos.cpp).
  void NumeroDeDisciplinas(int32_t v, PosicaoTexto inicio, bool em16);
  void NumeroDeTurmas(int32_t v, PosicaoTexto inicio, bool em16);
  void Vagas(int32_t v, PosicaoTexto inicio, bool em16);
  void NumeroDeAulas(int32_t v, PosicaoTexto inicio, bool em16);
  void DiaDaAula(int32_t v, PosicaoTexto inicio, bool em16);
  void HoraDaAula(int32_t v, PosicaoTexto inicio);
  void ValoresDaAula();
  // A name repeated in its discipline, or a discipline's name repeated.
  void NomeRepetidoDeDisciplina(int d);
  void NomeRepetidoDeTurma(const Lugar& l);
  void FecharDisciplina(int d);

  // What a line end skips (restos.cpp).
  void RestoDeNome(std::string_view amostra, uint64_t tamanho, PosicaoTexto p, bool lf);
  bool CortaAlgo(std::string_view amostra, uint64_t n, PosicaoTexto p);
  std::string CorteUtf8(std::string_view amostra) const;
  void RestoDeNumero(std::string_view amostra, PosicaoTexto p);
  void TextoColado(std::string_view amostra, int qual);
  void TextoDepoisDoFim();
  std::optional<PosicaoTexto> PrimeiroTextoDepoisDoFim();
  std::string ContagemBaixaNoFim(const std::vector<std::string_view>& linhas) const;

  // What the reader writes beyond the echo (duracao.cpp).
  class ConsolaVigiada final : public SaidaTexto {
   public:
    explicit ConsolaVigiada(Verificador& v) : v_(v) {}
    void Escrever(std::string_view) override {}
    void FimOperacao() override { v_.LinhaEscrita(); }

   private:
    Verificador& v_;
  };
  void LinhaEscrita();
  void AvisoDeDuracao(int qual);
  bool Reparado(PosicaoTexto p) const;

  // The erro of each kind of stop (paradas.cpp).
  void ErroDeLimite();
  void ErroDeIntervalo(PosicaoTexto p);
  void ErroDeTransbordo(PosicaoTexto p);
  void ErroDeNumero(PosicaoTexto p);
  bool ErroDeMarca(PosicaoTexto p);
  std::string FaltaNoFim(int qual) const;
  // An erro's text and, where the catalogue's shape allows, how to go on.
  struct Pista {
    std::string texto;
    std::optional<Reparo> reparo;
  };
  Pista SimboloInvalido(PosicaoTexto p, int qual) const;
  std::optional<Pista> PalavraColada(PosicaoTexto p, std::string_view achado) const;
  std::optional<Pista> PalavraDoCampo(PosicaoTexto p, std::string_view palavra, int qual) const;
  Pista PistaGeral(PosicaoTexto p, std::string_view aqui, int qual) const;
  // A stand-in for the token at p, `n` bytes, where the shape allows.
  std::optional<Reparo> Substituto(PosicaoTexto p, std::size_t n, int qual) const;

  // The shape of the catalogue's lines, for the erros that come from a count
  // (formas.cpp).
  enum class Forma { Vazia, Numero, Aula, Nome };
  Forma FormaDaLinha(uint64_t byte) const;
  uint64_t LinhaSeguinte(uint64_t byte) const;
  bool LinhaDeAula(PosicaoTexto p) const;
  bool LinhaDeVagas(PosicaoTexto p) const;
  std::string ContagemErrada() const;
  std::optional<std::string> ContagemBaixa() const;
  std::string ContagemAlta() const;

  void NomesEmUtf8();
  void PedacosUtf8();

  // The timetable of a search stop, for its aviso (procura.cpp).
  std::string ListaDoHorario(const Testemunha& t, int estado) const;
  void AvisoDe201(const std::optional<Testemunha>& w);
  void AvisoDe215(const std::optional<Testemunha>& w);

  const Catalogo& cat_;
  Entrada& entrada_;
  const Analise& analise_;
  const std::vector<Reparo>& reparos_;
  Nomes nomes_;
  int ordem_ = 0;
  ConsolaVigiada consola_{*this};
  // Lines the reader wrote since it last told of a field: each field's echo
  // is one, and any after it, past a turma's last lesson, a duration warning.
  int linhasDesdeCampo_ = 0;
  int avisosDeDuracao_ = 0;
  // Each turma's weekly minutes, by its number in the discipline being read,
  // and whether a lesson's duration in it was a stand-in put there to go on.
  std::array<int64_t, MaxTurmas + 2> duracaoDaTurma_{};
  std::array<bool, MaxTurmas + 2> duracaoIncerta_{};
  int64_t lidoAte_ = 0;  // the end of the last integer read
  std::optional<Reparo> reparo_;

  Lugar atual_{Campo::NumDisciplinas};
  int inteiros_ = 0;  // integers read for the field due
  std::array<Token, 3> tok_{};
  std::string nomeCru_;  // the name field as taken, before stripping
  struct NomeLido {
    PosicaoTexto pos;
    std::string bytes;  // as taken, before stripping
  };
  std::vector<NomeLido> nomesLidos_;
  // The field past a limit: the reader tells it before every stop with status 1.
  Lugar limite_{Campo::NumDisciplinas};
  PosicaoTexto posLimite_;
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

}  // namespace horarios::ferramentas::verificar
