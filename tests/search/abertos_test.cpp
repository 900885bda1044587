#include "search/abertos.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <tuple>

namespace horarios::rapida {
namespace {

struct Item {
  int32_t limite;
  uint32_t ordem;  // unique: the tie-break among equal bounds
};

// As the look orders its open nodes: the greater bound first, then the
// lesser order.
bool DepoisDe(const Item& a, const Item& b) {
  return a.limite != b.limite ? a.limite < b.limite : a.ordem > b.ordem;
}

struct PrimeiroAntes {
  bool operator()(const Item& a, const Item& b) const { return DepoisDe(b, a); }
};

// Random puts and takes against an ordered set, with tiers small enough to
// split, fill and empty often, and bounds from a narrow range so that many
// tie at the line (where the heap cannot split and must grow instead).
TEST(Abertos, TiraPelaMesmaOrdemQueUmaFilaOrdenada) {
  struct Caso {
    std::size_t maxQuentes, aquecer;
    int32_t faixa;
  };
  for (const Caso& caso : {Caso{8, 3, 5}, Caso{8, 8, 1000}, Caso{4, 1, 2}, Caso{16, 5, 1}, Caso{4096, 1024, 50}}) {
    SCOPED_TRACE(testing::Message() << "tiers " << caso.maxQuentes << "/" << caso.aquecer << ", bounds 0.."
                                    << caso.faixa);
    std::mt19937 rng(static_cast<uint32_t>(caso.maxQuentes * 31 + caso.aquecer));
    Abertos<Item, &DepoisDe> abertos(caso.maxQuentes, caso.aquecer);
    std::set<Item, PrimeiroAntes> referencia;
    uint32_t ordem = 0;
    int32_t topo = caso.faixa;  // bounds put mostly fall, as a node's children's do
    for (int passo = 0; passo < 20000; ++passo) {
      const bool por = referencia.empty() || std::uniform_int_distribution<int>(0, 9)(rng) < 6;
      if (por) {
        const int32_t limite = std::uniform_int_distribution<int32_t>(0, topo)(rng);
        const Item item{limite, std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? ordem : 1000000 - ordem};
        ++ordem;
        abertos.Por(item);
        referencia.insert(item);
      } else {
        ASSERT_FALSE(abertos.Vazio());
        const Item& a = abertos.Topo();
        const Item& b = *referencia.begin();
        ASSERT_EQ(std::tie(a.limite, a.ordem), std::tie(b.limite, b.ordem)) << "step " << passo;
        topo = a.limite;
        abertos.TirarTopo();
        referencia.erase(referencia.begin());
      }
      ASSERT_EQ(abertos.Tamanho(), referencia.size()) << "step " << passo;
      ASSERT_EQ(abertos.Vazio(), referencia.empty()) << "step " << passo;
      if (topo == 0 && passo % 500 == 0) topo = caso.faixa;  // a new run from the top
    }
    while (!referencia.empty()) {
      ASSERT_FALSE(abertos.Vazio());
      ASSERT_EQ(abertos.Topo().ordem, referencia.begin()->ordem);
      abertos.TirarTopo();
      referencia.erase(referencia.begin());
    }
    EXPECT_TRUE(abertos.Vazio());
    EXPECT_EQ(abertos.Tamanho(), 0u);
  }
}

}  // namespace
}  // namespace horarios::rapida
