// The ranked list: order by index, ties in offer order, the 1000-entry limit
// and its one warning.
#include "search/lista.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/gravador.h"

namespace horarios {
namespace {

using teste::Gravador;

const std::string kAviso = "Aviso: N\xFAmero m\xE1ximo de hor\xE1rios (1000) atingido\r\n";

// A candidate whose choices carry its offer number, so entries can be traced
// back to their offer; the first and last choice both carry it, as the list
// must copy the whole record.
Horario Candidato(int oferta, int32_t indice) {
  Horario h;
  h.Escolha[1] = static_cast<int16_t>(oferta);
  h.Escolha[MaxDisciplinas] = static_cast<int16_t>(-oferta);
  h.Escolha[5] = 3;
  h.Indice = indice;
  return h;
}

struct Oferta {
  int oferta;
  int32_t indice;
};

// The list after offers, as a whole: the positive offers sorted by index from
// highest to lowest, equal indices in offer order, the first 1000 of them.
std::vector<Oferta> Esperado(const std::vector<Oferta>& ofertas) {
  std::vector<Oferta> r;
  for (const Oferta& o : ofertas) {
    if (o.indice > 0) r.push_back(o);
  }
  std::stable_sort(r.begin(), r.end(), [](const Oferta& a, const Oferta& b) { return a.indice > b.indice; });
  if (r.size() > static_cast<std::size_t>(MaxHorarios)) r.resize(MaxHorarios);
  return r;
}

class Lista : public ::testing::Test {
 protected:
  void Oferecer(int32_t indice) {
    int n = static_cast<int>(ofertas_.size()) + 1;
    ofertas_.push_back({n, indice});
    InserirHorario(*lista_, Candidato(n, indice), consola_);
  }
  void OferecerVarios(std::initializer_list<int32_t> indices) {
    for (int32_t i : indices) Oferecer(i);
  }

  // Compares every entry in use with what the offers so far call for.
  void Confere(const char* onde) {
    std::vector<Oferta> esperado = Esperado(ofertas_);
    ASSERT_EQ(lista_->NumHorarios, static_cast<int>(esperado.size())) << onde;
    for (std::size_t p = 0; p < esperado.size(); ++p) {
      const Horario& h = lista_->Horarios[p + 1];
      ASSERT_EQ(h.Indice, esperado[p].indice) << onde << ", position " << p + 1;
      ASSERT_EQ(h.Escolha[1], esperado[p].oferta) << onde << ", position " << p + 1;
      ASSERT_EQ(h.Escolha[MaxDisciplinas], -esperado[p].oferta) << onde << ", position " << p + 1;
      ASSERT_EQ(h.Escolha[5], 3) << onde << ", position " << p + 1;
    }
  }

  std::unique_ptr<ListaHorarios> lista_ = std::make_unique<ListaHorarios>();
  Gravador consola_;
  std::vector<Oferta> ofertas_;
};

TEST_F(Lista, OrdemDescendenteComEmpatesPelaOrdemDeOferta) {
  OferecerVarios({5, 9, 5, 7});
  ASSERT_EQ(lista_->NumHorarios, 4);
  const int ofertaEsperada[] = {2, 4, 1, 3};
  const int32_t indiceEsperado[] = {9, 7, 5, 5};
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(lista_->Horarios[p].Escolha[1], ofertaEsperada[p - 1]) << p;
    EXPECT_EQ(lista_->Horarios[p].Indice, indiceEsperado[p - 1]) << p;
  }
  EXPECT_EQ(consola_.texto, "");
}

TEST_F(Lista, IndicesNaoPositivosNaoEntram) {
  OferecerVarios({0, -1, INT32_MIN});
  EXPECT_EQ(lista_->NumHorarios, 0);
  OferecerVarios({3, 0, 8, -5, 1, INT32_MIN, 0});
  Confere("mixed");
  EXPECT_EQ(lista_->NumHorarios, 3);
  EXPECT_EQ(consola_.texto, "");
}

TEST_F(Lista, GuardaUmaCopiaDoCandidato) {
  Horario c = Candidato(1, 50);
  InserirHorario(*lista_, c, consola_);
  c.Escolha[1] = 99;
  c.Indice = 1;
  EXPECT_EQ(lista_->Horarios[1].Escolha[1], 1);
  EXPECT_EQ(lista_->Horarios[1].Indice, 50);
}

// The warning comes exactly with the offer that fills the list, once, and
// nothing more is written when later offers are turned away or push out.
TEST_F(Lista, MilOfertasAvisamUmaVezNaMilesima) {
  for (int i = 1; i <= MaxHorarios; ++i) {
    Oferecer((i * 37) % 11 + 1);  // indices 1..11, many ties
    ASSERT_EQ(consola_.texto, i < MaxHorarios ? "" : kAviso) << "after offer " << i;
  }
  Confere("1000 offers");
  // Offers that do not get in, get in, or are not positive write nothing more.
  OferecerVarios({1, 12, 0, 11, 2, -4, 5});
  Confere("after the list is full");
  EXPECT_EQ(consola_.texto, kAviso);
}

TEST_F(Lista, NaoPositivosNaoContamParaOAviso) {
  for (int i = 1; i < MaxHorarios; ++i) Oferecer(i);
  OferecerVarios({0, -1, 0});
  EXPECT_EQ(consola_.texto, "");
  EXPECT_EQ(lista_->NumHorarios, MaxHorarios - 1);
  Oferecer(1);
  EXPECT_EQ(consola_.texto, kAviso);
  Confere("filled by the 1000th positive offer");
}

// A full list whose last entry has index 40: 40 stays out, 41 gets in after
// the other 41s and pushes the last 40 out.
TEST_F(Lista, CheiaComUltimoQuarenta) {
  for (int i = 0; i < 600; ++i) Oferecer(100);
  for (int i = 0; i < 200; ++i) Oferecer(41);
  for (int i = 0; i < 200; ++i) Oferecer(40);
  Confere("full");
  ASSERT_EQ(lista_->Horarios[MaxHorarios].Escolha[1], 1000);
  consola_.texto.clear();

  auto antes = std::make_unique<ListaHorarios>(*lista_);
  Oferecer(40);
  EXPECT_EQ(lista_->NumHorarios, MaxHorarios);
  for (int p = 1; p <= MaxHorarios; ++p) {
    ASSERT_EQ(lista_->Horarios[p].Escolha, antes->Horarios[p].Escolha) << p;
    ASSERT_EQ(lista_->Horarios[p].Indice, antes->Horarios[p].Indice) << p;
  }

  Oferecer(41);
  Confere("after 41");
  EXPECT_EQ(lista_->Horarios[801].Escolha[1], 1002);  // the offer of 41
  EXPECT_EQ(lista_->Horarios[800].Escolha[1], 800);   // the last earlier 41
  EXPECT_EQ(lista_->Horarios[MaxHorarios].Escolha[1], 999);
  EXPECT_EQ(consola_.texto, "");
}

TEST_F(Lista, CheiaComTodosIguais) {
  for (int i = 0; i < MaxHorarios; ++i) Oferecer(7);
  consola_.texto.clear();
  Oferecer(7);
  Confere("an equal index stays out");
  Oferecer(6);
  Confere("a lower index stays out");
  Oferecer(8);
  Confere("a higher index goes first");
  EXPECT_EQ(lista_->Horarios[1].Escolha[1], 1003);
  EXPECT_EQ(lista_->Horarios[MaxHorarios].Escolha[1], 999);
  EXPECT_EQ(consola_.texto, "");
}

// Many offers with few distinct indices, zeros and negatives among them,
// well past the limit: the list always equals the sorted prefix.
TEST_F(Lista, SequenciaLongaIgualAoModelo) {
  uint32_t x = 12345;
  for (int i = 1; i <= 4000; ++i) {
    x = x * 1103515245u + 12345u;
    Oferecer(static_cast<int32_t>((x >> 16) % 40) - 5);  // -5..34
    if (i % 250 == 0) Confere(std::to_string(i).c_str());
  }
  EXPECT_EQ(consola_.texto, kAviso);
}

}  // namespace
}  // namespace horarios
