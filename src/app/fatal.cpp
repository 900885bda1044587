/*
 * Builds the fatal report in a fixed array, writes it on handle 1 and ends the process; a handled
 * stop has a report of length 0 and goes straight to the end.
 */
#include "app/fatal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/fluxo.h"
#include "model/texto.h"

namespace horarios {

namespace {

// A stable identifier of a code position: FNV-1a of the file's base name and line.
uint32_t Posicao(const Local& onde) {
  const char* nome = onde.ficheiro;
  // Only the base name counts, so the digits do not change with the build folder.
  if (const char* barra = std::strrchr(nome, '/')) nome = barra + 1;
  uint32_t h = 2166136261u;
  for (const char* p = nome; *p != '\0'; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  // The line's digits go in lowest first: 120 feeds '0', '2', '1'.
  for (uint32_t l = onde.linha; l != 0; l /= 10) h = (h ^ ('0' + l % 10)) * 16777619u;
  return h;
}

char* Hex8(uint32_t v, char* p) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  for (int i = 7; i >= 0; --i) *p++ = kDigitos[(v >> (4 * i)) & 0xF];
  return p;
}

}  // namespace

std::size_t RelatorioFatal(const Parada& parada, char (&texto)[96]) {
  if (!parada.fatal) return 0;
  char* p = texto;
  // Nothing checks the bounds here: the pieces must fit. Even an 11-character status gives 57 of
  // the 96 bytes.
  auto poe = [&p](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  char num[24];
  uint32_t pos = Posicao(parada.onde);
  poe("Runtime error ");
  poe(Decimal(parada.estado, num));
  poe(" at 0x");
  p = Hex8(pos, p);
  poe("\r\n  0x");
  p = Hex8(pos, p);
  poe("\r\n\r\n");
  return static_cast<std::size_t>(p - texto);
}

void TerminarParada(Plataforma& plataforma, const Parada& parada) {
  char texto[96];
  std::size_t n = RelatorioFatal(parada, texto);
  if (n > 0) EscreverTudo(plataforma, 1, texto, n);
  plataforma.Terminar(parada.estado);
  std::abort();  // Terminar never returns; this keeps the promise if one does
}

}  // namespace horarios
