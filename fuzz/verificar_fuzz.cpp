// horarios-verificar on any bytes: it never crashes or hangs, its verdict
// agrees with the reader (the first erro where the reader stops, with its
// status, and findings past it only when the summary says it read on; none
// when the reader reads to the end), its text is clean UTF-8,
// the quick test that skips the search never skips a stop, and the Latin-1
// copy of --converter keeps every character it can.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "comum.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/verificar/converter.h"
#include "ferramentas/verificar/paragem.h"
#include "ferramentas/verificar/verificar.h"

namespace horarios::fuzz {
namespace {

using namespace horarios::ferramentas;
using namespace horarios::ferramentas::verificar;

// Searches stay small: the search's own cost is not what this target explores.
constexpr double kMaxCombinacoes = 20000;

bool ComecaPor(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

void VerificaTexto(const Verificacao& v) {
  std::string_view t = v.texto;
  if (t.empty() || t.back() != '\n') Falha("the text does not end with a line end: %s", Escapado(t).c_str());
  for (std::size_t i = 0; i < t.size();) {
    char32_t c;
    if (!ferramentas::DecodificarUtf8(t, i, &c)) Falha("the text is not UTF-8: %s", Escapado(t).c_str());
    if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
      Falha("a raw control character in the text: %s", Escapado(t).c_str());
    }
  }
}

void VerificaConversao(std::string_view bytes) {
  Conversao c = ConverterParaLatin1(bytes);
  std::string_view sem = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
  if (c.origem == Conversao::Origem::Latin1) {
    Iguais("a copy left as it was", sem, c.bytes);
  } else if (c.origem == Conversao::Origem::Utf8) {
    if (c.bytes.size() > sem.size()) Falha("the Latin-1 copy is longer than the UTF-8 text");
    if (c.alteracoes.empty() || (c.alteracoes.size() == 1 && c.alteracoes[0].marca)) {
      Iguais("UTF-8 text and its Latin-1 copy read back", sem, ferramentas::Latin1ParaUtf8(c.bytes));
    }
  }
  (void)TextoDaConversao("c", "s", c);
}

}  // namespace
}  // namespace horarios::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  using namespace horarios;
  using namespace horarios::fuzz;
  using namespace horarios::ferramentas::verificar;
  std::string_view bytes(reinterpret_cast<const char*>(dados), n);
  auto cat = std::make_unique<Catalogo>();
  std::optional<Parada> parada = ferramentas::LerCatalogoSilencioso(bytes, *cat);
  ferramentas::verificar::Opcoes opcoes;  // not the driver's, which the test support brings in
  opcoes.procura = !parada && CombinacoesSemVazias(*cat) <= kMaxCombinacoes;
  opcoes.orcamentoTestemunha = 100000;
  Verificacao v = VerificarBytes("c", bytes, opcoes);
  VerificaTexto(v);
  std::string_view t = v.texto;
  std::size_t ultima = t.rfind('\n', t.size() - 2);
  std::string_view resumo = t.substr(ultima == std::string_view::npos ? 0 : ultima + 1);
  if (!ComecaPor(resumo, "c: ")) Falha("no summary line: %s", Escapado(t).c_str());
  const std::size_t erro = Procura(t, ": erro: ");
  if (parada) {
    if (v.estado != 2 || erro == std::string_view::npos) Falha("the reader stops with %d, the checker says %d", parada->estado, v.estado);
    std::size_t inicio = t.rfind('\n', erro);
    inicio = inicio == std::string_view::npos ? 0 : inicio + 1;
    const std::string onde = Junta("c:", parada->posicao.linha, ":", parada->posicao.coluna, ": erro: ");
    if (!ComecaPor(t.substr(inicio), onde)) Falha("the erro is not at %s: %s", onde.c_str(), Escapado(t).c_str());
    const std::size_t fim = t.find('\n', erro);
    const std::string estado = Junta("o horarios termina aqui com o estado ", parada->estado);
    if (t.substr(fim - estado.size(), estado.size()) != estado) Falha("the erro does not name %d", parada->estado);
    if (v.estadoHorarios != parada->estado) Falha("horarios ends with %d, the checker says %d", parada->estado, v.estadoHorarios);
    // Findings after it come from reading on past it, which the summary says.
    if ((fim + 1 != ultima + 1) != (Procura(resumo, "o horarios para no primeiro erro") != std::string_view::npos)) {
      Falha("findings after the erro and the summary disagree: %s", Escapado(t).c_str());
    }
  } else {
    if (erro != std::string_view::npos || v.estado > 1) Falha("a complete read, yet an erro: %s", Escapado(t).c_str());
    if ((v.estado == 0) != ComecaPor(resumo, "c: nenhum problema")) Falha("status %d with %s", v.estado, Escapado(resumo).c_str());
    if (opcoes.procura) {
      // The stop the checker finds is the one horarios's search makes.
      auto lista = std::make_unique<ListaHorarios>();
      std::optional<Parada> p = ferramentas::ProcurarSilencioso(*cat, *lista);
      if (v.estadoHorarios != (p ? p->estado : 0)) Falha("the search ends with %d, the checker says %d", p ? p->estado : 0, v.estadoHorarios);
      if (!ProcuraPodeParar(*cat)) {
        if (p) Falha("the search was ruled out, yet it stops with %d", p->estado);
      } else {
        bool decidido = false;
        std::optional<Testemunha> w = PrimeiraParagem(*cat, 1000000, &decidido, bytes.size() % 2 == 0 ? 1u << 18 : 4u);
        if (decidido && (w.has_value() != p.has_value() || (w && w->estado != p->estado))) {
          Falha("the first stopping timetable says %d, the search %d", w ? w->estado : 0, p ? p->estado : 0);
        }
      }
    }
  }
  VerificaConversao(bytes);
  return 0;
}
