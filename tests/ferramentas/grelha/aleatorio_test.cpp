// Seeded random catalogues, far-off times and hostile bytes included, through
// the real search and both outputs: nothing lost, no line wider than asked,
// always valid text.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/grelha/html.h"
#include "ferramentas/grelha/semana.h"
#include "ferramentas/grelha/texto.h"
#include "support/montador.h"

namespace horarios::ferramentas::grelha {
namespace {

// Resumes one character past each hit, so it would count overlapping matches; the tag openings
// passed in here cannot overlap themselves, and each adds exactly one.
int Contar(const std::string& s, std::string_view agulha) {
  int n = 0;
  for (std::size_t p = s.find(agulha); p != std::string::npos; p = s.find(agulha, p + 1)) ++n;
  return n;
}

TEST(Aleatorio, CatalogosQuaisquer) {
  // The fixed seed repeats the engine's sequence, and all draws share it: one draw added or
  // removed anywhere changes the cases after it. Both bounds of `entre` are inclusive.
  std::mt19937 rng(20261222);
  auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  const int32_t tempos[] = {INT32_MIN, -2000000000, -1, 0, 1439, 1440, 1441, 2000000000, INT32_MAX};
  auto tempo = [&]() -> int32_t {
    // One draw in ten takes an extreme from the table. The others are half-hour marks from 0 to
    // 1440 moved by -5, 0 or 5 minutes, so -5 and 1445 fall just outside the day.
    return entre(0, 9) == 0 ? tempos[entre(0, 8)] : entre(0, 48) * 30 + entre(-1, 1) * 5;
  };
  auto nome = [&](int maximo) {
    std::string s;
    for (int n = entre(0, maximo); n > 0; --n) {
      // A quarter of the characters are arbitrary bytes, NUL and line ends among them.
      s += static_cast<char>(entre(0, 3) == 0 ? entre(0, 255) : entre('a', 'z'));
    }
    return s;
  };
  int paginas = 0;
  for (int caso = 0; caso < 300; ++caso) {
    teste::Montador m;
    int aulas = 0;
    for (int d = entre(1, 6); d > 0; --d) {
      m.Disciplina(nome(32));
      for (int t = entre(1, 3); t > 0; --t) {
        m.Turma(nome(8), entre(-3, 40));
        // The cap counts lessons over the whole catalogue, so turmas added after it is reached get
        // none.
        for (int a = entre(0, 4); a > 0 && aulas < MaxAulas; --a, ++aulas) {
          int32_t inicio = tempo();
          // Mostly a plain length after the start, kept inside 32 bits.
          const int64_t depois = static_cast<int64_t>(inicio) + entre(0, 240);
          // One end in six is drawn apart from the start and may come before it. Otherwise a start
          // of INT32_MAX plus 240 is clamped back to INT32_MAX, giving a lesson of no length.
          int32_t fim = entre(0, 5) == 0 ? tempo() : static_cast<int32_t>(std::min<int64_t>(depois, INT32_MAX));
          m.AulaMinutos(entre(0, 6) == 0 ? entre(-3, 12) : entre(1, 7), inicio, fim);
        }
      }
    }
    const Catalogo& cat = m.Pronto();
    auto lista = std::make_unique<ListaHorarios>();
    if (ProcurarSilencioso(cat, *lista)) continue;  // horarios stops on it: covered elsewhere
    if (lista->NumHorarios == 0) continue;
    ++paginas;
    const int ultimo = std::min<int>(lista->NumHorarios, 20);

    std::string p = PaginaHtml(cat, *lista, Pagina{1, ultimo, "c", {}});
    int blocos = 0, fora = 0;
    for (int k = 1; k <= ultimo; ++k) {
      Semana s = MontarSemana(cat, lista->Horarios[k]);
      blocos += static_cast<int>(s.blocos.size());
      fora += static_cast<int>(s.fora.size());
      EXPECT_LE(s.Linhas(), 48);
      int aulasDoHorario = 0;
      for (int i = 1; i <= cat.NumDisciplinas; ++i) {
        // The expected count comes from the catalogue itself, so a lesson dropped from the week,
        // or put in both of its lists, breaks the equality.
        aulasDoHorario += cat.AulasDe(cat.TurmaEscolhida(i, lista->Horarios[k].Escolha[i]));
      }
      EXPECT_EQ(static_cast<int>(s.blocos.size() + s.fora.size()), aulasDoHorario);
    }
    EXPECT_EQ(Contar(p, "<div class=\"a c"), blocos) << caso;
    // Each lesson of the grid listed again under it, and each other one
    // with its reasons: every lesson once in a list.
    EXPECT_EQ(Contar(p, "<li class=\"c"), blocos + fora) << caso;
    EXPECT_EQ(Contar(p, "<section"), ultimo);
    EXPECT_EQ(Contar(p, "<style>"), 1);
    EXPECT_EQ(Contar(p, "<script"), 0);
    // The loop has no step of its own: the decoder moves `i` on.
    for (std::size_t i = 0; i < p.size();) {
      char32_t c;
      ASSERT_TRUE(DecodificarUtf8(p, i, &c)) << caso;
    }

    const int larguras[] = {kLarguraMinima, 47, 63, kLarguraPorOmissao, 100, 161};
    const int largura = larguras[entre(0, 5)];
    for (Codificacao cod : {Codificacao::Utf8, Codificacao::Latin1}) {
      std::string t = GrelhasEmTexto(cat, *lista, Quadro{1, ultimo, largura, {}}, cod);
      std::size_t inicio = 0;
      while (inicio < t.size()) {
        std::size_t fim = t.find('\n', inicio);
        // Must stay an ASSERT: with npos, `fim + 1` wraps to 0 and the loop would start over for
        // ever.
        ASSERT_NE(fim, std::string::npos);
        std::string_view linha(t.data() + inicio, fim - inicio);
        // A UTF-8 character may take several bytes, so its columns are counted; in Latin-1 a byte
        // is a column.
        const int colunas = cod == Codificacao::Utf8 ? Colunas(linha) : static_cast<int>(linha.size());
        EXPECT_LE(colunas, largura) << caso << ": " << linha;
        for (unsigned char c : linha) {
          // Bytes 0x80 to 0x9F are ordinary continuation bytes in UTF-8 but control characters in
          // Latin-1, so only the latter refuses them.
          EXPECT_TRUE(c >= 0x20 && c != 0x7F && (cod == Codificacao::Utf8 || c < 0x80 || c > 0x9F)) << caso;
        }
        inicio = fim + 1;
      }
    }
  }
  EXPECT_GT(paginas, 100);  // the sample is not all stops and empty lists
}

}  // namespace
}  // namespace horarios::ferramentas::grelha
