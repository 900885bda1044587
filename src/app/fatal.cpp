// The fatal-error stop: a report of where the fault was detected, then the end
// of the process with the code as status. No I/O test and no buffer flush.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/fluxo.h"
#include "app/plataforma.h"
#include "model/erro.h"
#include "model/texto.h"

namespace horarios {

namespace {

// A stable identifier of a code position: FNV-1a of the file's base name and line.
uint32_t Posicao(const Local& onde) {
  const char* nome = onde.ficheiro;
  if (const char* barra = std::strrchr(nome, '/')) nome = barra + 1;
  uint32_t h = 2166136261u;
  for (const char* p = nome; *p != '\0'; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  for (uint32_t l = onde.linha; l != 0; l /= 10) h = (h ^ ('0' + l % 10)) * 16777619u;
  return h;
}

char* Hex8(uint32_t v, char* p) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  for (int i = 7; i >= 0; --i) *p++ = kDigitos[(v >> (4 * i)) & 0xF];
  return p;
}

}  // namespace

void ErroFatal(int codigo, Local onde) {
  char texto[96];
  char* p = texto;
  auto poe = [&p](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  char num[24];
  uint32_t pos = Posicao(onde);
  poe("Runtime error ");
  poe(Decimal(codigo, num));
  poe(" at 0x");
  p = Hex8(pos, p);
  poe("\r\n  0x");
  p = Hex8(pos, p);
  poe("\r\n\r\n");
  Plataforma& plataforma = PlataformaAtual();
  EscreverTudo(plataforma, 1, texto, static_cast<std::size_t>(p - texto));
  plataforma.Terminar(codigo);
  std::abort();  // Terminar never returns; this keeps the promise if one does
}

}  // namespace horarios
