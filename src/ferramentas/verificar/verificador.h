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
#include "ferramentas/verificar/paragem.h"
#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/erro.h"

namespace horarios::ferramentas::verificar {

// One finding: where, whether it is an erro, its text (UTF-8, without the
// "NOME:L:C: aviso: " before it), and the order it came in, which keeps
// findings at one position in that order.
struct Achado {
  PosicaoTexto pos;
  bool erro = false;
  std::string texto;
  int ordem = 0;
};

class Verificador final : public ObservadorLeitura {
 public:
  Verificador(const Catalogo& cat, Entrada& entrada, const Analise& analise)
      : cat_(cat), entrada_(entrada), analise_(analise), nomes_(cat, analise.EUtf8()) {}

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
  // What the file pass found: UTF-8, mixed line ends, a CR alone.
  void AvisosDoFicheiro();
  // The aviso for a stop of the search with `estado`, at the timetable where
  // it comes when that is known.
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
  std::string ContagemBaixa(const std::vector<std::string_view>& linhas) const;

  // The erro of each kind of stop (paradas.cpp).
  void ErroDeLimite();
  void ErroDeIntervalo(PosicaoTexto p);
  void ErroDeTransbordo(PosicaoTexto p);
  void ErroDeNumero(PosicaoTexto p);
  bool ErroDeMarca(PosicaoTexto p);
  std::string FaltaNoFim(int qual) const;
  std::string SimboloInvalido(PosicaoTexto p, int qual) const;

  // The timetable of a search stop, for its aviso (procura.cpp).
  std::string ListaDoHorario(const Testemunha& t, int estado) const;
  void AvisoDe201(const std::optional<Testemunha>& w);
  void AvisoDe215(const std::optional<Testemunha>& w);

  const Catalogo& cat_;
  Entrada& entrada_;
  const Analise& analise_;
  Nomes nomes_;
  int ordem_ = 0;

  Lugar atual_{Campo::NumDisciplinas};
  int inteiros_ = 0;  // integers read for the field due
  std::array<Token, 3> tok_{};
  std::string nomeCru_;  // the name field as taken, before stripping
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
