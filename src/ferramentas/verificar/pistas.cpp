#include "ferramentas/verificar/pistas.h"

#include "model/texto.h"

namespace horarios::ferramentas::verificar {

bool PareceNumero(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  int base = 10;
  if (i < s.size() && (s[i] == '$' || s[i] == '%')) {
    base = s[i] == '$' ? 16 : 2;
    ++i;
  }
  return i < s.size() && ValorDigito(s[i], base) >= 0;
}

std::string_view Palavra(std::string_view s, std::size_t max) {
  std::size_t i = 0;
  while (i < s.size() && i < max && !Branco(s[i]) && s[i] != '\r' && s[i] != '\n') ++i;
  return s.substr(0, i);
}

}  // namespace horarios::ferramentas::verificar
