// How explicar spells numbers in its text.
#include "ferramentas/explicar/escrita.h"

#include <cstdio>

namespace horarios::ferramentas::explicar {

std::string Agrupado(uint64_t v) {
  std::string d = std::to_string(v), r;
  for (std::size_t i = 0; i < d.size(); ++i) {
    // A space goes in where the digits still to come are a multiple of three. For 1234567 that is
    // before the digits at 1 and 4, giving "1 234 567"; the test on i keeps 123456 from starting
    // with a space.
    if (i > 0 && (d.size() - i) % 3 == 0) r += ' ';
    r += d[i];
  }
  return r;
}

// Two decimals, a decimal comma and the integer part in groups of three: -1234567.891 becomes "-1
// 234 567,89".
std::string Decimal(long double v) {
  // printf rounds long doubles exactly ({fmt} cannot be trusted with them);
  // the numeric locale is always C (Processo).
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2Lf", v);
  std::string s = buf;
  bool negativo = !s.empty() && s[0] == '-';
  // The sign comes off before grouping, or it would be counted as a digit and -123456 would read
  // "- 123 456".
  if (negativo) s.erase(0, 1);
  // Relies on the C numeric locale, where snprintf writes a point.
  std::size_t ponto = s.find('.');
  // A negative value that rounds to zero loses its sign, so "-0,00" is not written.
  std::string inteiro = s.substr(0, ponto), r = negativo && s != "0.00" ? "-" : "";
  for (std::size_t i = 0; i < inteiro.size(); ++i) {
    if (i > 0 && (inteiro.size() - i) % 3 == 0) r += ' ';
    r += inteiro[i];
  }
  if (ponto != std::string::npos) {
    r += ',';
    r += s.substr(ponto + 1);
  }
  return r;
}

}  // namespace horarios::ferramentas::explicar
