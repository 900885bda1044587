/*
 * Interprets words found where a number was expected. Palavra cuts a word out of the text, and
 * separate readers then try it as a clock time, a number with letter O, a day or a list of
 * numbers. They share no state and give nothing when the word doesn't fit, so they can be tried
 * one by one. Digitos finds the end of a run of digits for them.
 */
#include "ferramentas/verificar/pistas.h"

#include <cctype>

#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/terminal.h"
#include "model/texto.h"

namespace horarios::ferramentas::verificar {

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }

std::size_t Digitos(std::string_view s, std::size_t i) {
  while (i < s.size() && Digito(s[i])) ++i;
  return i;
}

}  // namespace

bool PareceNumero(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  int base = 10;
  if (i < s.size() && (s[i] == '$' || s[i] == '%')) {
    base = s[i] == '$' ? 16 : 2;
    ++i;
  }
  // One digit valid in the base is enough; what follows it is not looked at.
  return i < s.size() && ValorDigito(s[i], base) >= 0;
}

std::string_view Palavra(std::string_view s, std::size_t max) {
  std::size_t i = 0;
  while (i < s.size() && i < max && !Branco(s[i]) && s[i] != '\r' && s[i] != '\n') ++i;
  return s.substr(0, i);
}

std::optional<int32_t> HoraComSeparador(std::string_view p) {
  const std::size_t h = Digitos(p, 0);
  if (h == 0 || h > 2 || h == p.size()) return std::nullopt;
  const char sep = p[h];
  if (sep != ':' && sep != 'h' && sep != 'H' && sep != '.') return std::nullopt;
  const int32_t horas = (p[0] - '0') * (h == 2 ? 10 : 1) + (h == 2 ? p[1] - '0' : 0);
  std::string_view resto = p.substr(h + 1);
  // Only h may end the word: "8h" is 800, while "8:" and "8." give nothing.
  if (resto.empty()) return sep == 'h' || sep == 'H' ? std::optional<int32_t>(horas * 100) : std::nullopt;
  if (resto.size() == 3 && (resto[2] == 'm' || resto[2] == 'M')) resto.remove_suffix(1);  // "1h30m"
  if (resto.size() != 2 || !Digito(resto[0]) || !Digito(resto[1])) return std::nullopt;
  return horas * 100 + (resto[0] - '0') * 10 + (resto[1] - '0');
}

std::optional<int32_t> NumeroComLetraO(std::string_view p) {
  std::size_t i = p.size() > 1 && (p[0] == '-' || p[0] == '+') ? 1 : 0;
  bool letra = false;
  int64_t v = 0;
  // At most nine digits are taken, so the value stays below 1000000000 and fits int32_t with
  // either sign.
  if (i == p.size() || p.size() - i > 9) return std::nullopt;
  for (; i < p.size(); ++i) {
    const char c = p[i];
    if (c == 'O' || c == 'o') {
      letra = true;
    } else if (!Digito(c)) {
      return std::nullopt;
    }
    v = v * 10 + (Digito(c) ? c - '0' : 0);
  }
  if (!letra) return std::nullopt;
  return static_cast<int32_t>(p[0] == '-' ? -v : v);
}

std::optional<int> DiaEscrito(std::string_view p, bool utf8) {
  // Digits alone are no day's name, but "2ª" goes on to LerDia because its digits end before the
  // word does.
  if (p.empty() || (PareceNumero(p) && Digitos(p, 0) == p.size())) return std::nullopt;
  return LerDia(utf8 ? std::string(p) : Latin1ParaUtf8(p));
}

std::optional<std::string> SeparadosPorVirgulas(std::string_view p) {
  if (p.find_first_of(",;") == std::string_view::npos) return std::nullopt;
  std::string r(p);
  int numeros = 0;
  for (std::size_t i = 0; i < r.size();) {
    if (r[i] == ',' || r[i] == ';') {
      r[i++] = ' ';
      continue;
    }
    std::size_t f = i;
    if (r[f] == '-' || r[f] == '+') ++f;
    const std::size_t fim = Digitos(r, f);
    if (fim == f) return std::nullopt;
    ++numeros;
    i = fim;
  }
  // "800," leaves a single number, so the comma separated nothing.
  if (numeros < 2) return std::nullopt;
  return r;
}

}  // namespace horarios::ferramentas::verificar
