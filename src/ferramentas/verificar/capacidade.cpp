#include "ferramentas/verificar/capacidade.h"

#include "ferramentas/explicar/colisoes.h"
#include "ferramentas/explicar/positivas.h"
#include "model/erro.h"
#include "search/avaliar.h"

namespace horarios::ferramentas::verificar {

namespace {

constexpr uint32_t kPassosPorConsulta = 1024;
// The short walk tried first: this many questions to the clock, about 16
// thousand steps.
constexpr int64_t kConsultasDaCaminhadaCurta = 16;

// Walks the clash-free timetables in the search's order, evaluating each as
// the search does, until the 1000th of positive index, the stop or the end.
// A turma with no vacancies gives every timetable it is in the index 0, so
// those are not walked.
class Caminhada {
 public:
  Caminhada(const Catalogo& cat, const explicar::GrafoColisoes& g, const std::optional<Escolhas>& paragem,
            explicar::Prazo& prazo)
      : cat_(cat), g_(g), paragem_(paragem), prazo_(prazo) {}

  // The verdict, or nothing when the time ran out.
  std::optional<bool> Andar() {
    Mascara vivas;
    g_.todas.ParaCada([&](int t) {
      if (cat_.Turmas[t].Vagas != 0) vivas.Por(t);
    });
    Descer(1, vivas, true);
    if (parado_) return std::nullopt;
    return positivas_ >= MaxHorarios;
  }

 private:
  // `noCaminho`: the choices so far are those of the stop's timetable.
  // False once the walk is over (the verdict is reached, the stop met, or the
  // time ran out).
  bool Descer(int l, const Mascara& vivas, bool noCaminho) {
    const int limite = noCaminho && paragem_ ? (*paragem_)[static_cast<std::size_t>(l)] : cat_.TurmasDe(l);
    for (int c = 1; c <= limite; ++c) {
      if (++passos_ % kPassosPorConsulta == 0 && prazo_.Esgotado()) parado_ = true;
      if (parado_) return false;
      const int t = cat_.TurmaEscolhida(l, c);
      const bool caminho = noCaminho && paragem_ && c == limite;
      // The stop's own timetable is clash-free: a turma of it left out has no
      // vacancies, and every timetable still before the stop has it.
      if (!vivas.Tem(t)) {
        if (caminho) return false;
        continue;
      }
      atual_.Escolha[static_cast<std::size_t>(l)] = static_cast<int16_t>(c);
      if (l < g_.n) {
        if (!Descer(l + 1, vivas & g_.compativel[t], caminho)) return false;
        continue;
      }
      if (caminho) return false;  // the timetable where the search stops
      try {
        Avaliar(cat_, atual_, aval_);
      } catch (const Parada&) {
        return false;  // a stop not known beforehand: nothing after it counts
      }
      if (atual_.Indice > 0 && ++positivas_ >= MaxHorarios) return false;
    }
    return true;
  }

  const Catalogo& cat_;
  const explicar::GrafoColisoes& g_;
  const std::optional<Escolhas>& paragem_;
  explicar::Prazo& prazo_;
  Horario atual_;
  Avaliacao aval_;
  int positivas_ = 0;
  uint32_t passos_ = 0;
  bool parado_ = false;
};

}  // namespace

std::optional<bool> AvisoDeCapacidade(const Catalogo& cat, const std::optional<Escolhas>& paragem,
                                      explicar::Prazo& prazo) {
  const explicar::GrafoColisoes g = explicar::ConstruirGrafo(cat);
  if (g.n < 1) return false;
  for (int l = 1; l <= g.n; ++l) {
    if (g.nivel[l].Vazia()) return false;  // no timetable at all
  }
  // Most catalogues show their first 1000 positive timetables within a short
  // walk; the others are settled by the whole count, or the whole walk.
  {
    explicar::PrazoDeConsultas curto(kConsultasDaCaminhadaCurta);
    Caminhada caminhada(cat, g, paragem, curto);
    if (std::optional<bool> r = caminhada.Andar()) return r;
  }
  // Where every positive index comes from turmas with vacancies alone, the
  // timetables of those are counted over the clash graph.
  if (!paragem && explicar::PositivasPelasVagas(cat, g)) {
    const explicar::Contagem c =
        explicar::ContarEscolhas(g, g.TodasDisciplinas(), explicar::TurmasComVagas(cat, g), prazo);
    if (c.valor >= MaxHorarios) return true;
    if (c.exata) return false;
  }
  Caminhada caminhada(cat, g, paragem, prazo);
  return caminhada.Andar();
}

}  // namespace horarios::ferramentas::verificar
