/*
 * Copies the text, looking for each "Runtime error " and checking the report after it piece by
 * piece; only a complete match is shortened.
 */
#include "support/texto_teste.h"

#include <string_view>

namespace horarios::teste {

std::string SemLocais(const std::string& s) {
  auto hex8 = [&s](std::size_t p) {
    if (p + 8 > s.size()) return false;
    for (std::size_t i = p; i < p + 8; ++i) {
      if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'A' && s[i] <= 'F'))) return false;
    }
    return true;
  };
  // compare throws past the end of the text, so each offset is tested only after the bytes before
  // it matched.
  auto em = [&s](std::size_t p, std::string_view t) { return s.compare(p, t.size(), t) == 0; };
  const std::string_view kInicio = "Runtime error ";
  std::string r;
  std::size_t p = 0;
  for (std::size_t q; (q = s.find(kInicio, p)) != std::string::npos;) {
    std::size_t fim = q + kInicio.size();
    while (fim < s.size() && s[fim] >= '0' && s[fim] <= '9') ++fim;
    // Skips " at 0x" (6), the digits (8) and CR LF (2).
    std::size_t k = fim + 16;
    // The location twice: on the first line and as the first "  0x" line.
    bool ok = fim > q + kInicio.size() && em(fim, " at 0x") && hex8(fim + 6) && em(fim + 14, "\r\n") &&
              em(k, "  0x") && s.compare(k + 4, 8, s, fim + 6, 8) == 0 && em(k + 12, "\r\n");
    if (ok) {
      k += 14;
      for (int chamadores = 0; chamadores < 9 && em(k, "  0x") && hex8(k + 4) && em(k + 12, "\r\n"); ++chamadores) {
        k += 14;
      }
      ok = em(k, "\r\n");
    }
    r.append(s, p, q - p);
    if (ok) {
      r.append(s, q, fim - q).append("\r\n");
      p = k + 2;
    } else {
      // Only the prefix is consumed, so a report starting inside the malformed text is still
      // found.
      r.append(kInicio);
      p = q + kInicio.size();
    }
  }
  return r.append(s, p, std::string::npos);
}

}  // namespace horarios::teste
