#include "ferramentas/comum/dias.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/numeros.h"
#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"

namespace horarios::ferramentas {

namespace {

// Lower-case ASCII, with the accented letters of the day names (UTF-8) folded
// to their plain letter; other bytes are kept.
std::string Dobrar(std::string_view s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // In UTF-8 these letters are C3 plus a second byte, so "á" (C3 A1) becomes one "a" and both
    // bytes are consumed. A pair not listed passes through unchanged.
    if (c == 0xC3 && i + 1 < s.size()) {
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      char plano = 0;
      switch (d) {
        case 0xA1: case 0x81: case 0xA0: case 0x80: case 0xA2: case 0x82: case 0xA3: case 0x83:
          plano = 'a';
          break;
        case 0xA7: case 0x87:
          plano = 'c';
          break;
        default:
          break;
      }
      if (plano != 0) {
        r += plano;
        ++i;
        continue;
      }
    }
    r += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return r;
}

}  // namespace

std::optional<int> LerDia(std::string_view texto) {
  std::string s = Dobrar(SemBrancos(texto));
  if (s.size() == 1 && s[0] >= '1' && s[0] <= '7') return s[0] - '0';
  // Ordinals 2ª..6ª: the digit, then "a", "ª" (C2 AA), ".a" or ".ª".
  if (s.size() >= 2 && s[0] >= '2' && s[0] <= '6') {
    std::string_view resto = std::string_view(s).substr(1);
    if (!resto.empty() && resto.front() == '.') resto.remove_prefix(1);
    if (resto == "a" || resto == "\xC2\xAA" || resto == "o" || resto == "\xC2\xBA") return s[0] - '0';
    if (resto == "a-feira" || resto == "\xC2\xAA-feira" || resto == "a feira" || resto == "\xC2\xAA feira") {
      return s[0] - '0';
    }
  }
  // The report's day names folded as the text is ("terca"); their first
  // three letters or more are a short form ("ter", "sext"), with or without
  // the dot of an abbreviation ("qua.", "sab."): no two names share three.
  static const std::array<std::string, NumDias> kNomes = [] {
    std::array<std::string, NumDias> r;
    for (int d = 1; d <= NumDias; ++d) r[static_cast<std::size_t>(d - 1)] = Dobrar(NomeDia(d));
    return r;
  }();
  std::string_view v = s;
  for (std::string_view sufixo : {"-feira", " feira"}) {
    if (v.size() > sufixo.size() && v.substr(v.size() - sufixo.size()) == sufixo) {
      v.remove_suffix(sufixo.size());
      break;
    }
  }
  const bool ponto = v.size() > 1 && v.back() == '.';
  if (ponto) v.remove_suffix(1);
  for (std::size_t d = 0; d < kNomes.size(); ++d) {
    const bool inteiro = v == kNomes[d] && !ponto;
    if (inteiro || (v.size() >= 3 && v.size() < kNomes[d].size() && kNomes[d].substr(0, v.size()) == v)) {
      return static_cast<int>(d) + 1;
    }
  }
  return std::nullopt;
}

namespace {

// The days of one item of a list: a day, or a range of two with a hyphen
// ("segunda-feira" holds a hyphen too: the range is the split whose two sides
// are both days). Nothing when it is neither; then *errado is the word that
// is not a day: the side after the last split whose first side is one, or
// else the first side.
std::optional<uint8_t> LerItemDias(std::string_view item, std::string_view* errado) {
  if (std::optional<int> d = LerDia(item)) return static_cast<uint8_t>(1u << *d);
  std::string_view mau = SemBrancos(item);
  const std::size_t primeiro = item.find('-');
  for (std::size_t h = primeiro; h != std::string_view::npos; h = item.find('-', h + 1)) {
    std::optional<int> de = LerDia(item.substr(0, h)), ate = LerDia(item.substr(h + 1));
    if (de && ate) {
      uint8_t dias = 0;
      for (int x = *de;; x = x % 7 + 1) {
        dias |= static_cast<uint8_t>(1u << x);
        if (x == *ate) break;
      }
      return dias;
    }
    if (de) {
      mau = SemBrancos(item.substr(h + 1));
    } else if (h == primeiro) {
      mau = SemBrancos(item.substr(0, h));
    }
  }
  *errado = mau;
  return std::nullopt;
}

}  // namespace

std::optional<uint8_t> LerDias(std::string_view texto, std::string_view* errado) {
  std::string_view mau;
  if (errado == nullptr) errado = &mau;
  uint8_t dias = 0;
  for (;;) {
    std::size_t virgula = texto.find(',');
    std::optional<uint8_t> item = LerItemDias(texto.substr(0, virgula), errado);
    if (!item) return std::nullopt;
    dias |= *item;
    if (virgula == std::string_view::npos) return dias;
    texto.remove_prefix(virgula + 1);
  }
}

std::optional<int32_t> LerHora(std::string_view texto) {
  std::string_view s = SemBrancos(texto);
  std::string_view horas, minutos;
  std::size_t separador = s.find_first_of(":hH");
  if (separador != std::string_view::npos) {
    // 14:00, 9:30; 14h00, 14H00, 9h30, and 14h with no minutes.
    horas = s.substr(0, separador);
    minutos = s.substr(separador + 1);
    if (s[separador] != ':' && minutos.empty()) minutos = "00";
    if (horas.size() > 2 || minutos.size() != 2) return std::nullopt;
  } else {
    if (s.size() < 3 || s.size() > 4) return std::nullopt;
    horas = s.substr(0, s.size() - 2);
    minutos = s.substr(s.size() - 2);
  }
  const std::optional<int64_t> h = LerNatural(horas, 99), m = LerNatural(minutos, 99);
  if (!h || !m || *m >= 60 || *h > 24 || (*h == 24 && *m != 0)) return std::nullopt;
  return static_cast<int32_t>(*h * 60 + *m);
}

std::string NomeDia(int dia) {
  if (dia >= 1 && dia <= NumDias) return Latin1ParaUtf8(DiasSemana(dia));
  return fmt::format("dia {}", dia);
}

std::string NomeDiaMinusculo(int dia) {
  std::string r = NomeDia(dia);
  if (!r.empty() && r[0] >= 'A' && r[0] <= 'Z') r[0] = static_cast<char>(r[0] - 'A' + 'a');
  return r;
}

std::string Relogio(int64_t minutos, int casasHora) {
  // In unsigned arithmetic: the magnitude of the least int64 does not fit int64.
  const uint64_t a = minutos < 0 ? 0 - static_cast<uint64_t>(minutos) : static_cast<uint64_t>(minutos);
  return fmt::format("{}{:0{}}:{:02}", minutos < 0 ? "-" : "", a / 60, casasHora, a % 60);
}

std::string Duracao(int32_t minutos) {
  const int32_t h = minutos / 60, r = minutos - 60 * h;
  return r == 0 ? fmt::format("{}h", h) : fmt::format("{}h {}min", h, r);
}

}  // namespace horarios::ferramentas
