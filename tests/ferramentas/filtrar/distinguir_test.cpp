// Turma names made independent across disciplines: the codes, the names they
// make, and, on generated catalogues, that horarios then sees no shared name
// while everything else stays as it was.
#include "ferramentas/filtrar/distinguir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apoio_filtrar.h"
#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/filtrar/filtrar.h"
#include "search/avaliar.h"

namespace horarios::ferramentas {
namespace {

TEST(Distinguir, CodigoDoNome) {
  struct Caso {
    std::string nome;  // Latin-1
    std::string codigo;
  } casos[] = {
      {"C\xE1lculo Diferencial e Integral", "CDI"},
      {"C\xE1lculo Diferencial e Integral I", "CD1"},  // the number keeps its place
      {"F\xEDsica Geral", "FG"},
      {"Qu\xEDmica", "QUI"},
      {"F\xEDsica II", "FI2"},
      {"C\xE1lculo I", "CA1"},
      {"F\xEDsica 12", "F12"},
      {"F\xEDsica 2023", "F2"},  // no number of a course: a word
      {"Introdu\xE7\xE3o \xE0 Engenharia", "IE"},
      {"Arquitetura de Computadores e Sistemas Operativos", "ACS"},
      {"Programa\xE7\xE3o em C", "PC"},
      {"  redes  ", "RED"},
      {"\xC1GUA", "AGU"},
      {"\xC6sthetik", "AST"},
      {"De A", "DA"},  // only joining words: they count
      {"I", "I"},      // a number alone is the name
      {"#1", "1"},
      {"x\x01\x1B[31m", "X3"},
      {"", ""},
      {"???", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(CodigoPedido(c.nome), c.codigo) << c.nome;
  // Saved as UTF-8, each name asks for the same code; beyond Latin-1, as its
  // Latin-1 copy does, so converting the file keeps the codes.
  for (const Caso& c : casos) EXPECT_EQ(CodigoPedido(Latin1ParaUtf8(c.nome), NomesEm::Utf8), c.codigo) << c.nome;
  const Caso utf8[] = {
      {"F\xC3\xADsica \xE2\x80\x93 \xC3\x93ptica", "FO"},  // the dash is no letter
      {"\xCE\x91\xCE\xB2 Redes", "RED"},                 // nor are Greek ones, with no Latin-1 byte
      {"Laborat\xC3", "LAB"},                          // cut inside a character by horarios
  };
  for (const Caso& c : utf8) EXPECT_EQ(CodigoPedido(c.nome, NomesEm::Utf8), c.codigo) << c.nome;
}

TEST(Distinguir, CodigosUnicosPelaOrdemDoCatalogo) {
  auto codigos = [](std::vector<std::string> nomes) {
    auto cat = std::make_unique<Catalogo>();
    cat->NumDisciplinas = static_cast<int16_t>(nomes.size());
    for (std::size_t d = 0; d < nomes.size(); ++d) cat->Disciplinas[d + 1].Nome.Atribuir(nomes[d]);
    std::array<std::string, MaxDisciplinas + 1> c = CodigosDisciplinas(*cat);
    return std::vector<std::string>(c.begin() + 1, c.begin() + 1 + static_cast<std::ptrdiff_t>(nomes.size()));
  };
  EXPECT_EQ(codigos({"Qu\xEDmica", "Qu\xEDmica", "Quimica Geral", "F\xEDsica II", "F\xEDsica II", "", " "}),
            (std::vector<std::string>{"QUI", "QU2", "QG", "FI2", "FI3", "D", "D2"}));
  // Ten of one name: a two-digit number leaves one letter.
  EXPECT_EQ(codigos(std::vector<std::string>(10, "Algebra")),
            (std::vector<std::string>{"ALG", "AL2", "AL3", "AL4", "AL5", "AL6", "AL7", "AL8", "AL9", "A10"}));
}

TEST(Distinguir, NomeDeCadaTurma) {
  constexpr NomesEm L = NomesEm::Latin1, U = NomesEm::Utf8;
  struct Caso {
    std::string codigo, nome;
    int numero;
    NomesEm em;
    std::string distinto;
  } casos[] = {
      {"CDI", "T1", 1, L, "CDI-T1"},
      {"CDI", "TP12", 2, L, "CDI-TP12"},  // exactly 8 bytes
      {"CDI", "TP123", 3, L, "CDI#3"},
      {"QG", "Turma A", 4, L, "QG#4"},
      {"A", " ", 2, L, "A#2"},  // would end in a blank, which the reader drops
      {"A", "", 1, L, "A-"},
      {"AB", "T\r", 5, L, "AB-T\r"},
      {"A10", "12345", 100, L, "A10#100"},
      {"QG", "\xC3\x81rea", 1, U, "QG-\xC3\x81rea"},
      // A name horarios cut inside a character (after blanks it stripped, so
      // it is short) would stay cut: in UTF-8 it takes its number.
      {"A", "BCDE\xC3", 2, U, "A#2"},
      {"A", "BCDE\xC3", 2, L, "A-BCDE\xC3"},
  };
  for (const Caso& c : casos) EXPECT_EQ(NomeDistinto(c.codigo, c.nome, c.numero, c.em), c.distinto) << c.nome;
}

// The discipline (from 1) that turma t belongs to.
int DisciplinaDe(const Catalogo& cat, int t) {
  int d = 1;
  while (!(t >= cat.Disciplinas[d].PrimeiraTurma && t < cat.Disciplinas[d].PrimeiraTurma + cat.TurmasDe(d))) ++d;
  return d;
}

TEST(Distinguir, CatalogosGeradosSemNomesPartilhados) {
  int comparados = 0, comNomesIguais = 0, emUtf8 = 0;
  for (uint32_t semente = 1; semente <= 600; ++semente) {
    SCOPED_TRACE(semente);
    const std::string original = teste::GeradorCatalogos(semente).Gerar();
    auto cat = std::make_unique<Catalogo>();
    if (LerCatalogoSilencioso(original, *cat)) continue;
    PedidoFiltrar p;
    p.nomeCatalogo = "cat.txt";
    p.regras = {{TipoRegra::DistinguirTurmas, "", ""}};
    const Resultado r = Filtrar(original, p);
    ASSERT_EQ(r.estado, kEstadoOk) << r.mensagens;
    auto novo = std::make_unique<Catalogo>();
    ASSERT_FALSE(LerCatalogoSilencioso(r.saida.value(), *novo));

    // Read back whole, as the names were made from the names as the file
    // holds them (some are UTF-8); apart across disciplines, equal within
    // one exactly where they were; a file in UTF-8 still all UTF-8.
    const NomesEm em = DecidirNomes(original, *cat, "horarios-filtrar", "cat.txt").em;
    const std::array<std::string, MaxTurmas + 1> nomes = NomesDistintos(*cat, CodigosDisciplinas(*cat, em), em);
    if (em == NomesEm::Utf8) {
      EXPECT_TRUE(PareceUtf8(r.saida.value()));
      ++emUtf8;
    }
    ASSERT_EQ(novo->TotalTurmas, cat->TotalTurmas);
    ASSERT_EQ(novo->TotalAulas, cat->TotalAulas);
    for (int t = 1; t <= cat->TotalTurmas; ++t) {
      EXPECT_EQ(novo->Turmas[t].Nome.Vista(), nomes[static_cast<std::size_t>(t)]);
      for (int u = 1; u < t; ++u) {
        const bool iguais = novo->Turmas[u].Nome == novo->Turmas[t].Nome;
        if (DisciplinaDe(*cat, u) != DisciplinaDe(*cat, t)) {
          EXPECT_FALSE(iguais) << u << " " << t;
          comNomesIguais += cat->Turmas[u].Nome == cat->Turmas[t].Nome ? 1 : 0;
        } else {
          EXPECT_EQ(iguais, cat->Turmas[u].Nome == cat->Turmas[t].Nome) << u << " " << t;
        }
      }
    }

    // horarios warns of no incoherence, and each timetable it ranks scores
    // as on the original but for the shared-name term.
    const teste::SaidaHorarios h = teste::CorrerHorarios(r.saida.value(), teste::ModoRelatorio::Saida);
    EXPECT_EQ(h.saida.find("Incoer\xEAncia no hor\xE1rio"), std::string::npos);
    auto lista = std::make_unique<ListaHorarios>();
    if (ProcurarSilencioso(*novo, *lista)) continue;
    for (int k = 1; k <= lista->NumHorarios; ++k) {
      Horario a = lista->Horarios[k], b = lista->Horarios[k];
      Avaliacao va, vb;
      Avaliar(*novo, a, va);
      Avaliar(*cat, b, vb);
      EXPECT_EQ(va.TurmasComuns, 1);
      if (vb.TurmasComuns == 1) {
        EXPECT_EQ(a.Indice, b.Indice) << "timetable " << k;
      }
    }
    ++comparados;
  }
  EXPECT_GT(comparados, 300);
  EXPECT_GT(comNomesIguais, 100);  // the generator repeats names across disciplines
  EXPECT_GT(emUtf8, 10);           // and saves some catalogues as UTF-8
}

}  // namespace
}  // namespace horarios::ferramentas
