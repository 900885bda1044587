// The count of turma-incoherence lines against the literal walk itself, which
// writes them: every line, each kind's figures, their bytes, and the lines
// before a search that stops.
#include "ferramentas/verificar/incoerencia.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "catalogos.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/verificar/paragem.h"
#include "search/procura.h"
#include "support/gravador.h"

namespace horarios::ferramentas::verificar {
namespace {

using teste::CatalogoT;

// What the walk writes: the turma-incoherence lines, counted by their text.
class Linhas final : public SaidaTexto {
 public:
  std::map<std::string, uint64_t> porTexto;
  uint64_t linhas = 0, bytes = 0;
  void Escrever(std::string_view b) override { atual_.append(b); }
  void FimOperacao() override {
    if (atual_.rfind("Aviso: Incoer\xEAncia no hor\xE1rio", 0) == 0) {
      ++porTexto[atual_];
      ++linhas;
      bytes += atual_.size();
    }
    atual_.clear();
  }

 private:
  std::string atual_;
};

// The walk's lines on `cat`, up to its stop if it stops.
Linhas DaProcura(const Catalogo& cat) {
  Linhas l;
  Horario atual;
  Avaliacao aval;
  auto lista = std::make_unique<ListaHorarios>();
  try {
    ProcurarHorariosLiteral(cat, atual, aval, *lista, l);
  } catch (const Parada&) {
  }
  return l;
}

std::optional<Escolhas> Paragem(const Catalogo& cat) {
  std::optional<Testemunha> w = PrimeiraParagem(cat, UINT64_MAX);
  if (!w) return std::nullopt;
  Escolhas e{};
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    e[static_cast<std::size_t>(i)] = w->turma[static_cast<std::size_t>(i)] - cat.Disciplinas[i].PrimeiraTurma + 1;
  }
  return e;
}

// What the catalogues compared showed, so that a test can tell its set covers
// what it must.
struct Cobertura {
  int comLinhas = 0, paragens = 0, linhasAntesDeParagem = 0;
};

void Compara(const std::string& texto, const std::string& origem, Cobertura* cobertura = nullptr) {
  SCOPED_TRACE(fmt::format("{}\n{}", origem, texto));
  auto cat = std::make_unique<Catalogo>();
  ASSERT_FALSE(LerCatalogoSilencioso(texto, *cat).has_value());
  const Linhas esperado = DaProcura(*cat);
  explicar::SemPrazo sem;
  const std::optional<Escolhas> paragem = Paragem(*cat);
  const Incoerencias r = ContarIncoerencias(*cat, paragem, sem);
  if (cobertura != nullptr) {
    cobertura->comLinhas += r.linhas > 0;
    cobertura->paragens += paragem.has_value();
    cobertura->linhasAntesDeParagem += paragem && r.linhas > 0;
  }
  EXPECT_TRUE(r.exata);
  EXPECT_EQ(r.linhas, esperado.linhas);
  EXPECT_EQ(r.bytes, esperado.bytes);
  std::map<std::string, uint64_t> porTexto;
  uint64_t anterior = UINT64_MAX;
  for (const ParIncoerente& p : r.pares) {
    horarios::teste::Gravador g;
    AvisoIncoerencia(*cat, g, p.turma, p.disciplina, p.outra);
    EXPECT_EQ(p.bytes, p.linhas * g.texto.size());
    EXPECT_EQ(std::string(cat->Turmas[p.turma].Nome.Vista()), p.nome);
    EXPECT_LE(p.linhas, anterior);
    anterior = p.linhas;
    porTexto[g.texto] += p.linhas;
  }
  EXPECT_EQ(porTexto, esperado.porTexto);
}

TEST(Incoerencias, InundacoesPequenas) {
  for (int n = 2; n <= 6; ++n) {
    for (int m = 1; m <= 5; ++m) Compara(teste::Texto(teste::Inundacao(n, m, 100 * n + m)), "inundação");
  }
}

// Every discipline's turma Tk at one hour of its own: a prefix is a choice of
// distinct names, and at level L each of its L - 1 names writes a line, so
// the lines are the sum over L of P(m, L - 1) (L - 1). Too many to walk, and
// with hundreds of kinds of lines, a value per state far larger than a few.
TEST(Incoerencias, UmaHoraPorNome) {
  for (const auto& [n, m] : {std::pair{10, 10}, std::pair{7, 9}, std::pair{4, 25}}) {
    teste::CatalogoT cat = teste::Inundacao(n, m, 1);
    for (auto& d : cat) {
      for (int k = 0; k < m; ++k) d.turmas[static_cast<std::size_t>(k)].aulas = {{1 + k % 7, 800 + 100 * (k / 7), 100}};
    }
    auto c = std::make_unique<Catalogo>();
    ASSERT_FALSE(LerCatalogoSilencioso(teste::Texto(cat), *c).has_value());
    uint64_t esperado = 0, prefixos = 1;
    for (int l = 2; l <= n; ++l) {
      prefixos *= static_cast<uint64_t>(m - (l - 2));
      esperado += prefixos * static_cast<uint64_t>(l - 1);
    }
    explicar::SemPrazo sem;
    const Incoerencias r = ContarIncoerencias(*c, std::nullopt, sem);
    EXPECT_EQ(r.linhas, esperado) << n << "x" << m;
    EXPECT_EQ(r.pares.size(), static_cast<std::size_t>(n * (n - 1) / 2 * m)) << n << "x" << m;
  }
}

TEST(Incoerencias, CatalogosQuaisquer) {
  horarios::teste::Aleatorio a(2027);
  Cobertura c;
  for (int i = 0; i < 1500; ++i) {
    Compara(teste::Texto(teste::Pequeno(a, i % 3 == 0, i % 4 == 0)), fmt::format("n.º {}", i), &c);
    if (HasFailure()) break;
  }
  EXPECT_GT(c.comLinhas, 300);
  EXPECT_GT(c.paragens, 50);
  EXPECT_GT(c.linhasAntesDeParagem, 20);
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
