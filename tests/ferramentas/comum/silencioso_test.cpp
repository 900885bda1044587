// The reader and the search run without echo, and the line that explains a stop.
#include "ferramentas/comum/silencioso.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "search/procura.h"

namespace horarios::ferramentas {
namespace {

TEST(Silencioso, LeituraQueParaDizOnde) {
  auto cat = std::make_unique<Catalogo>();
  std::optional<Parada> p = LerCatalogoSilencioso("1\nD\n1\nT\n5\n1\n2 8:00 200\n", *cat);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->estado, 106);
  EXPECT_EQ(ExplicarParada("horarios-grelha", "cat.txt", *p),
            "horarios-grelha: cat.txt:7:4: o horarios para ao ler o catálogo com o estado 106 "
            "(um número inválido ou em falta); veja horarios-verificar cat.txt\n");
}

TEST(Silencioso, ProcuraDaAListaDoRelatorio) {
  const char* texto = "2\nA\n2\nA1\n10\n1\n2 800 200\nA2\n20\n1\n2 900 100\nB\n1\nB1\n5\n1\n3 800 100\n";
  auto cat = std::make_unique<Catalogo>();
  ASSERT_FALSE(LerCatalogoSilencioso(texto, *cat).has_value());
  auto lista = std::make_unique<ListaHorarios>();
  ASSERT_FALSE(ProcurarSilencioso(*cat, *lista).has_value());
  // The plain walk, with its own console, finds the same list.
  auto esperada = std::make_unique<ListaHorarios>();
  Horario atual;
  Avaliacao aval;
  SaidaNula nula;
  ProcurarHorariosLiteral(*cat, atual, aval, *esperada, nula);
  ASSERT_EQ(lista->NumHorarios, esperada->NumHorarios);
  for (int i = 1; i <= lista->NumHorarios; ++i) {
    EXPECT_EQ(lista->Horarios[i].Escolha, esperada->Horarios[i].Escolha);
    EXPECT_EQ(lista->Horarios[i].Indice, esperada->Horarios[i].Indice);
  }
}

TEST(Silencioso, ParagemDaProcura) {
  // 1/5 and -1/5 leave a residue near 1e-17: the mean does not fit 32 bits.
  auto cat = std::make_unique<Catalogo>();
  ASSERT_FALSE(LerCatalogoSilencioso("2\nA\n1\nT\n5\n0\nB\n1\nU\n-5\n0\n", *cat).has_value());
  auto lista = std::make_unique<ListaHorarios>();
  std::optional<Parada> p = ProcurarSilencioso(*cat, *lista);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->estado, 201);
  EXPECT_EQ(ExplicarParada("x", "c.txt", *p),
            "x: c.txt: o horarios para durante a procura de horários com o estado 201 "
            "(um valor fora do intervalo permitido); veja horarios-verificar c.txt\n");
}

}  // namespace
}  // namespace horarios::ferramentas
