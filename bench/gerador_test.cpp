// The benchmark catalogues: the same bytes for the same kind, size and seed,
// within the program's limits, counted the way the program walks them, and
// each with the property it is there to test.
#include "gerador.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/fonte_memoria.h"
#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/texto.h"
#include "search/avaliar.h"
#include "search/lista.h"
#include "search/procura.h"

namespace horarios::bancada {
namespace {

struct Tipo {
  const char* tipo;
  int tamanho;  // 0: the kind's default
};

// Every kind, at its default size and at a small one.
const Tipo kTipos[] = {
    {"realista", 0},   {"livre", 0},      {"livre", 3},        {"livre8", 0},      {"livre10", 0},
    {"colisoes", 0},   {"colisoes", 1},   {"iguais", 0},       {"iguais", 4},      {"avisos", 0},
    {"avisos", 3},     {"vagas", 0},      {"vagas", 4},        {"espalhadas", 0},  {"espalhadas", 4},
    {"variado", 0},    {"variado", 4},    {"mesmodia", 0},     {"mesmodia", 5},    {"empates", 0},
    {"empates", 4},    {"universidade", 0}, {"sinais", 0},     {"sinais", 4},       {"inundacao", 0},
    {"inundacao", 5},
};

std::string Nome(const Tipo& t) {
  std::string s = t.tipo;
  s += ' ';
  s += std::to_string(t.tamanho);
  return s;
}

// Collects the console text and counts the lines that start with a prefix.
class Consola final : public SaidaTexto {
 public:
  void Escrever(std::string_view b) override { texto_.append(b); }
  void FimOperacao() override {}
  int64_t Linhas(std::string_view prefixo) const {
    int64_t n = 0;
    for (std::size_t p = 0; p < texto_.size();) {
      std::size_t fim = texto_.find('\n', p);
      if (fim == std::string::npos) fim = texto_.size();
      if (std::string_view(texto_).substr(p, fim - p).starts_with(prefixo)) ++n;
      p = fim + 1;
    }
    return n;
  }

 private:
  std::string texto_;
};

constexpr std::string_view kAvisoTurma = "Aviso: Incoer\xEAncia no hor\xE1rio da Turma";
constexpr std::string_view kAvisoDuracao = "Aviso: Incoer\xEAncia na dura\xE7\xE3o";

// The catalogue as the program reads it, with the reader's console text.
std::unique_ptr<Catalogo> Ler(const CatalogoG& g, Consola* eco) {
  auto cat = std::make_unique<Catalogo>();
  std::string bytes = Texto(g);
  FonteMemoria fonte(bytes);
  LerCatalogo(fonte, *cat, *eco);
  return cat;
}

// The walk's odometer over the catalogue the program read, with the
// program's own clash test: calls folha(choices) on each complete clash-free
// combination, in walk order.
template <typename F>
void Percorrer(const Catalogo& cat, F folha) {
  const int n = cat.NumDisciplinas;
  std::array<int, MaxDisciplinas + 1> escolha{};
  auto andar = [&](auto& self, int l) -> void {
    if (l > n) {
      folha(escolha);
      return;
    }
    for (int c = 1; c <= cat.TurmasDe(l); ++c) {
      int t = cat.TurmaEscolhida(l, c);
      bool livre = true;
      for (int j = 1; j < l && livre; ++j) livre = !TurmasColidem(cat, t, cat.TurmaEscolhida(j, escolha[j]));
      if (!livre) continue;
      escolha[l] = c;
      self(self, l + 1);
    }
  };
  if (n > 0) andar(andar, 1);
}

uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

TEST(Gerador, MesmaSementeMesmosBytesOutraSementeOutros) {
  for (const Tipo& t : kTipos) {
    SCOPED_TRACE(Nome(t));
    std::string a = Texto(Gerar(t.tipo, t.tamanho, 1));
    EXPECT_EQ(a, Texto(Gerar(t.tipo, t.tamanho, 1)));
    EXPECT_NE(a, Texto(Gerar(t.tipo, t.tamanho, 2)));
  }
}

// The generator uses its own integer PRNG and no floating point, so these
// bytes are the same with every compiler and library; a change here changes
// what every earlier benchmark figure was measured on.
TEST(Gerador, BytesFixadosPorTipo) {
  const std::pair<Tipo, uint64_t> kFixados[] = {
      {{"realista", 0}, 0xfdf0dbbe48cf0f8full},
      {{"livre", 10}, 0x2d94ea82186ef251ull},
      {{"colisoes", 0}, 0xae1a0b28bde543bbull},
      {{"iguais", 10}, 0xde23797885bc3bc5ull},
      {{"avisos", 6}, 0x4230878eaf2d7c10ull},
      {{"vagas", 10}, 0x627d59bffe7cd40cull},
      {{"espalhadas", 10}, 0x29313642c675b837ull},
      {{"variado", 10}, 0x69e9d5448adde8a2ull},
      {{"mesmodia", 10}, 0x191493be86da88acull},
      {{"empates", 10}, 0xf0beebcbb8eb80d5ull},
      {{"universidade", 0}, 0x79773020ad10b4e8ull},
      {{"sinais", 10}, 0x71583c3643e51cdaull},
      {{"inundacao", 10}, 0xe3865de9522e0fbaull},
  };

  for (const auto& [t, h] : kFixados) {
    SCOPED_TRACE(Nome(t));
    EXPECT_EQ(Fnv1a(Texto(Gerar(t.tipo, t.tamanho, 1))), h);
  }
}

TEST(Gerador, DentroDosLimitesEmCadaTamanho) {
  struct Faixa {
    const char* tipo;
    int menor, maior;
  };
  const Faixa kFaixas[] = {{"livre", 1, 10},      {"colisoes", 1, 2}, {"iguais", 1, 10},   {"avisos", 2, 9},
                           {"vagas", 1, 10},      {"espalhadas", 1, 10}, {"variado", 1, 10}, {"mesmodia", 1, 10},
                           {"empates", 4, 10},    {"sinais", 1, 10},  {"inundacao", 2, 10}};
  for (const Faixa& f : kFaixas) {
    for (int tamanho = f.menor; tamanho <= f.maior; ++tamanho) {
      for (uint64_t semente = 1; semente <= 3; ++semente) {
        SCOPED_TRACE(std::string(f.tipo) + " " + std::to_string(tamanho) + " seed " + std::to_string(semente));
        // Gerar checks the limits itself; this is the check made again on the catalogue as read.
        CatalogoG g = Gerar(f.tipo, tamanho, semente);
        EXPECT_NO_THROW(VerificarLimites(g));
        Consola eco;
        auto cat = Ler(g, &eco);
        EXPECT_EQ(cat->NumDisciplinas, static_cast<int>(g.disciplinas.size()));
      }
    }
    if (f.menor > 1) {  // size 0 is the kind's default
      EXPECT_THROW(Gerar(f.tipo, f.menor - 1, 1), std::invalid_argument) << f.tipo;
    }
    EXPECT_THROW(Gerar(f.tipo, f.maior + 1, 1), std::invalid_argument) << f.tipo;
  }
  EXPECT_THROW(Gerar("nenhum", 0, 1), std::invalid_argument);
}

// No kind makes the reader warn about turmas of one discipline with different
// weekly time: the console carries only what the search writes.
TEST(Gerador, SemAvisosDeDuracao) {
  for (const Tipo& t : kTipos) {
    SCOPED_TRACE(Nome(t));
    Consola eco;
    Ler(Gerar(t.tipo, t.tamanho, 1), &eco);
    EXPECT_EQ(eco.Linhas(kAvisoDuracao), 0);
  }
}

// The combination and warning counts the bench prints are the walk's: the
// combinations its odometer completes and the warning lines it writes.
TEST(Contagens, IguaisAsDoPercursoLiteral) {
  const Tipo kPequenos[] = {{"realista", 0}, {"livre", 4},    {"iguais", 4},
                            {"avisos", 3},   {"avisos", 4},   {"vagas", 4},    {"espalhadas", 4},
                            {"variado", 5},  {"mesmodia", 6}, {"empates", 4},  {"universidade", 0},
                            {"sinais", 4},   {"inundacao", 5}, {"inundacao", 6}};
  for (const Tipo& t : kPequenos) {
    SCOPED_TRACE(Nome(t));
    CatalogoG g = Gerar(t.tipo, t.tamanho, 1);
    Consola eco;
    auto cat = Ler(g, &eco);
    uint64_t combinacoes = 0;
    Percorrer(*cat, [&](const auto&) { ++combinacoes; });
    EXPECT_EQ(ContarCombinacoes(g), combinacoes);

    Horario atual;
    Avaliacao aval;
    auto lista = std::make_unique<ListaHorarios>();
    Consola consola;
    ProcurarHorariosLiteral(*cat, atual, aval, *lista, consola);
    EXPECT_EQ(ContarAvisos(g), static_cast<uint64_t>(consola.Linhas(kAvisoTurma)));
  }
}

TEST(Contagens, UniversidadePerto2e5CombinacoesE5e4Avisos) {
  for (uint64_t semente = 1; semente <= 3; ++semente) {
    SCOPED_TRACE(semente);
    CatalogoG g = Gerar("universidade", 0, semente);
    EXPECT_EQ(g.disciplinas.size(), 10u);
    uint64_t c = ContarCombinacoes(g), a = ContarAvisos(g);
    EXPECT_GE(c, 220000u);
    EXPECT_LE(c, 300000u);
    EXPECT_GE(a, 45000u);
    EXPECT_LE(a, 55000u);
  }
}

// The spread vacancies reach from a handful to hundreds, so the vacancy term
// tells timetables apart.
TEST(Propriedades, VagasEspalhadas) {
  for (const char* tipo : {"vagas", "variado", "mesmodia"}) {
    SCOPED_TRACE(tipo);
    int menor = 1 << 20, maior = 0;
    for (const DisciplinaG& d : Gerar(tipo, 10, 1).disciplinas) {
      for (const TurmaG& t : d.turmas) {
        menor = std::min(menor, t.vagas);
        maior = std::max(maior, t.vagas);
      }
    }
    EXPECT_LE(menor, 10);
    EXPECT_GE(maior, 200);
  }
}

// Lessons over the whole day, on all seven days; a discipline's turmas on
// different days from one another; no clash between disciplines.
TEST(Propriedades, EspalhadasPeloDiaInteiro) {
  for (const char* tipo : {"espalhadas", "variado"}) {
    SCOPED_TRACE(tipo);
    CatalogoG g = Gerar(tipo, 10, 1);
    std::set<int> dias;
    int cedo = 1440, tarde = 0;
    for (const DisciplinaG& d : g.disciplinas) {
      std::set<std::vector<int>> diasDasTurmas;
      for (const TurmaG& t : d.turmas) {
        std::vector<int> seus;
        for (const AulaG& a : t.aulas) {
          dias.insert(a.dia);
          seus.push_back(a.dia);
          cedo = std::min(cedo, a.inicio);
          tarde = std::max(tarde, a.inicio + a.duracao);
        }
        diasDasTurmas.insert(seus);
      }
      EXPECT_GT(diasDasTurmas.size(), 1u) << d.nome;
    }
    EXPECT_EQ(dias.size(), 7u);
    EXPECT_LE(cedo, 9 * 60);
    EXPECT_GE(tarde, 23 * 60);
    EXPECT_EQ(ContarCombinacoes(g), 10000000000ull);
  }
}

// All of a discipline's turmas on the same two days, each at its own hour.
TEST(Propriedades, MesmoDia) {
  CatalogoG g = Gerar("mesmodia", 10, 1);
  for (const DisciplinaG& d : g.disciplinas) {
    SCOPED_TRACE(d.nome);
    std::set<std::pair<int, int>> dias;
    std::set<int> horas;
    for (const TurmaG& t : d.turmas) {
      ASSERT_EQ(t.aulas.size(), 2u);
      dias.insert({t.aulas[0].dia, t.aulas[1].dia});
      horas.insert(t.aulas[0].inicio);
      EXPECT_EQ(t.aulas[0].inicio, t.aulas[1].inicio);
    }
    EXPECT_EQ(dias.size(), 1u);
    EXPECT_EQ(horas.size(), d.turmas.size());
  }
  uint64_t c = ContarCombinacoes(g);
  EXPECT_GT(c, 0u);
  EXPECT_LT(c, 10000000000ull / 10);  // disciplines that share a day clash
}

// The 1000th index is tied with more combinations than the list keeps, so the
// walk order decides which of them stay.
TEST(Propriedades, EmpateNoMilesimo) {
  CatalogoG g = Gerar("empates", 5, 1);
  Consola eco;
  auto cat = Ler(g, &eco);
  Horario atual;
  Avaliacao aval;
  auto lista = std::make_unique<ListaHorarios>();
  Consola consola;
  ProcurarHorariosLiteral(*cat, atual, aval, *lista, consola);
  ASSERT_EQ(lista->NumHorarios, MaxHorarios);
  const int32_t milesimo = lista->Horarios[MaxHorarios].Indice;
  int naLista = 0;
  for (int i = 1; i <= MaxHorarios; ++i) naLista += lista->Horarios[i].Indice == milesimo ? 1 : 0;
  int64_t empatados = 0;
  Percorrer(*cat, [&](const auto& escolha) {
    Horario h;
    for (int l = 1; l <= cat->NumDisciplinas; ++l) h.Escolha[l] = static_cast<int16_t>(escolha[l]);
    Avaliacao a;
    Avaliar(*cat, h, a);
    empatados += h.Indice == milesimo ? 1 : 0;
  });
  EXPECT_GT(naLista, 0);
  EXPECT_GT(empatados, naLista);
}

// Floods: M turmas named T1 ... TM in each of N disciplines, of which some
// clash across disciplines, and many more warnings than disciplines.
TEST(Propriedades, Inundacao) {
  const std::pair<int, int> kDimensoes[] = {{8, 5}, {8, 8}, {10, 10}, {5, 20}};
  for (const auto& [n, m] : kDimensoes) {
    SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(m));
    CatalogoG g = Gerar("inundacao", n, 1, m);
    ASSERT_EQ(g.disciplinas.size(), static_cast<std::size_t>(n));
    for (const DisciplinaG& d : g.disciplinas) {
      ASSERT_EQ(d.turmas.size(), static_cast<std::size_t>(m));
      for (int j = 0; j < m; ++j) {
        std::string nome = "T";  // appended: GCC 12 warns falsely on "T" + std::string
        nome.append(std::to_string(j + 1));
        EXPECT_EQ(d.turmas[static_cast<std::size_t>(j)].nome, nome);
      }
    }
  }
  EXPECT_THROW(Gerar("inundacao", 10, 1, 11), std::invalid_argument);  // 110 turmas
  EXPECT_GT(ContarAvisos(Gerar("inundacao", 8, 1, 8)), 100000u);
  EXPECT_LT(ContarCombinacoes(Gerar("inundacao", 8, 1, 8)), 16777216u / 4);  // clashes cut most combinations
}

// Both signs: eight turmas of each discipline at -20000, the rest positive,
// and no two disciplines clash.
TEST(Propriedades, Sinais) {
  CatalogoG g = Gerar("sinais", 10, 1);
  for (const DisciplinaG& d : g.disciplinas) {
    int negativas = 0;
    for (const TurmaG& t : d.turmas) {
      if (t.vagas == -20000) {
        ++negativas;
      } else {
        EXPECT_GE(t.vagas, 10);
        EXPECT_LE(t.vagas, 60);
      }
    }
    EXPECT_EQ(negativas, 8) << d.nome;
  }
  EXPECT_EQ(ContarCombinacoes(g), 10000000000ull);
}

}  // namespace
}  // namespace horarios::bancada
