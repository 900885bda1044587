// Whether horarios writes its list-capacity warning, against the literal
// walk itself, on catalogues whose timetables number around 1000: some with
// full turmas, vacancies of both signs, stops in the search.
#include "ferramentas/verificar/capacidade.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "catalogos.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/verificar/paragem.h"
#include "search/procura.h"

namespace horarios::ferramentas::verificar {
namespace {

// Whether the walk writes the capacity line before it ends or stops.
class Capacidade final : public SaidaTexto {
 public:
  bool escrito = false;
  void Escrever(std::string_view b) override { atual_.append(b); }
  void FimOperacao() override {
    if (atual_.rfind("Aviso: N\xFAmero m\xE1ximo de hor\xE1rios (1000) atingido", 0) == 0) escrito = true;
    atual_.clear();
  }

 private:
  std::string atual_;
};

// n disciplines of about m turmas each, no clashes but a few, so that the
// timetables number about m^n; full turmas and negative vacancies here and
// there, and now and then lessons far outside the day (a 215).
teste::CatalogoT Perto(horarios::teste::Aleatorio& a) {
  teste::CatalogoT cat;
  const int n = a.Entre(2, 4);
  const int m = n == 2 ? a.Entre(25, 40) : n == 3 ? a.Entre(8, 12) : a.Entre(5, 7);
  for (int i = 0; i < n; ++i) {
    teste::DisciplinaT d{fmt::format("D{}", i + 1), {}};
    for (int j = 0; j < m && 100 / n > j; ++j) {
      teste::TurmaT t{fmt::format("T{}", j + 1), a.Vez(8) ? 0 : a.Entre(1, 40), {}};
      if (a.Vez(12)) t.vagas = -t.vagas;
      t.aulas.push_back({2 + i, 800 + 100 * a.Entre(0, 6), 100});
      if (a.Vez(40)) t.aulas.push_back({1 + i, -2000000000, 2000000000});
      d.turmas.push_back(std::move(t));
    }
    cat.push_back(std::move(d));
  }
  return cat;
}

TEST(Capacidade, ComoAProcuraLiteral) {
  horarios::teste::Aleatorio a(1000);
  int avisos = 0, semAviso = 0, paragens = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string texto = teste::Texto(Perto(a));
    SCOPED_TRACE(fmt::format("n.º {}\n{}", i, texto));
    auto cat = std::make_unique<Catalogo>();
    ASSERT_FALSE(LerCatalogoSilencioso(texto, *cat).has_value());
    Capacidade consola;
    Horario atual;
    Avaliacao aval;
    auto lista = std::make_unique<ListaHorarios>();
    try {
      ProcurarHorariosLiteral(*cat, atual, aval, *lista, consola);
    } catch (const Parada&) {
    }
    std::optional<Escolhas> paragem;
    if (std::optional<Testemunha> w = PrimeiraParagem(*cat, UINT64_MAX)) {
      Escolhas e{};
      for (int l = 1; l <= cat->NumDisciplinas; ++l) e[l] = w->turma[l] - cat->Disciplinas[l].PrimeiraTurma + 1;
      paragem = e;
      ++paragens;
    }
    explicar::SemPrazo sem;
    EXPECT_EQ(AvisoDeCapacidade(*cat, paragem, sem), std::optional<bool>(consola.escrito));
    (consola.escrito ? avisos : semAviso) += 1;
    if (HasFailure()) break;
  }
  EXPECT_GT(avisos, 40);
  EXPECT_GT(semAviso, 40);
  EXPECT_GT(paragens, 10);
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
