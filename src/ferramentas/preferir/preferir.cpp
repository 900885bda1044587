#include "ferramentas/preferir/preferir.h"

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/explicar/positivas.h"
#include "ferramentas/preferir/avaliacao.h"
#include "ferramentas/preferir/quadro.h"
#include "search/preparacao.h"

namespace horarios::ferramentas::preferir {

namespace {

// The count of the timetables ranked, on a thread of its own beside the
// search: it is over the clash graph, and needs nothing the search finds.
class Contador {
 public:
  Contador(const Catalogo& cat, explicar::Prazo* prazo) : cat_(cat), prazo_(prazo) {
    fio_ = std::thread([this] { Contar(); });
  }
  ~Contador() {
    if (fio_.joinable()) fio_.join();
  }
  // Waits for the count; rethrows what it raised.
  explicar::Contagem Resultado() {
    fio_.join();
    if (falha_) std::rethrow_exception(falha_);
    return contagem_;
  }

 private:
  void Contar() {
    try {
      std::unique_ptr<explicar::Prazo> proprio;
      explicar::Prazo* prazo = prazo_;
      if (prazo == nullptr) {
        proprio = std::make_unique<explicar::PrazoRelogio>(std::chrono::milliseconds(kPrazoContagemMs));
        prazo = proprio.get();
      }
      auto g = std::make_unique<explicar::GrafoColisoes>(explicar::ConstruirGrafo(cat_));
      contagem_ = explicar::ContarPositivas(cat_, *g, *prazo);
    } catch (...) {
      falha_ = std::current_exception();
    }
  }

  const Catalogo& cat_;
  explicar::Prazo* prazo_;
  explicar::Contagem contagem_;
  std::exception_ptr falha_;
  std::thread fio_;
};

}  // namespace

int CriterioQueDecide(const HorarioPreferido& a, const HorarioPreferido& b) {
  for (std::size_t c = 0; c < a.valores.size() && c < b.valores.size(); ++c) {
    if (a.valores[c] != b.valores[c]) return static_cast<int>(c);
  }
  return -1;
}

Preferencia Preferir(const Catalogo& cat, const std::vector<Criterio>& criterios, const OpcoesPreferir& opcoes) {
  Preferencia r;
  if (criterios.size() > static_cast<std::size_t>(kMaxCriterios)) {
    r.erro = "há mais de ";
    r.erro.append(std::to_string(kMaxCriterios)).append(" critérios diferentes");
    return r;
  }
  if (cat.NumDisciplinas <= 0) return r;  // nothing to choose: horarios ranks nothing
  auto pp = std::make_unique<rapida::Preparacao>();
  rapida::Preparar(cat, *pp);
  // Only where horarios's own judgement finds a stop possible is its search
  // run to see whether it comes; elsewhere no evaluation can stop.
  if (pp->risco201 || pp->risco215) {
    auto lista = std::make_unique<ListaHorarios>();
    r.parada = ProcurarSilencioso(cat, *lista);
    if (r.parada) return r;
  }
  Contador contador(cat, opcoes.prazo);
  auto quadro = std::make_unique<Quadro>(MontarQuadro(cat));
  const Medidas medidas(criterios, *quadro);
  for (const Achado& a : ProcurarPreferidos(cat, *pp, medidas, opcoes.primeiros, opcoes.busca, &r.contas)) {
    HorarioPreferido h;
    for (int i = 1; i <= cat.NumDisciplinas; ++i) h.horario.Escolha[i] = a.escolha[i];
    h.horario.Indice = a.indice;
    h.valores.assign(a.valores.begin(), a.valores.begin() + medidas.Quantos());
    r.horarios.push_back(std::move(h));
  }
  r.considerados = contador.Resultado();
  return r;
}

}  // namespace horarios::ferramentas::preferir
