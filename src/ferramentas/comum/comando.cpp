#include "ferramentas/comum/comando.h"

#include <algorithm>

namespace horarios::ferramentas {

namespace {

bool Seguro(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(static_cast<char>(c)) != std::string_view::npos;
}

// The bytes as characters of `cod`, each with whether text can carry it.
struct Pedaco {
  std::string_view bytes;
  bool texto;
};

template <typename F>
void PorCaracter(std::string_view s, Codificacao cod, F&& f) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t inicio = i;
    char32_t c = static_cast<unsigned char>(s[i]);
    if (cod == Codificacao::Utf8) {
      if (!DecodificarUtf8(s, i, &c)) {
        f(Pedaco{s.substr(inicio, 1), false});
        i = inicio + 1;
        continue;
      }
    } else {
      ++i;
    }
    f(Pedaco{s.substr(inicio, i - inicio), !Controlo(c)});
  }
}

}  // namespace

std::string ArgumentoDeShell(std::string_view bytes, Codificacao cod) {
  if (!bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char c) { return Seguro(static_cast<unsigned char>(c)); })) {
    return std::string(bytes);
  }
  bool soTexto = true;
  PorCaracter(bytes, cod, [&](const Pedaco& p) { soTexto = soTexto && p.texto; });
  // Latin-1 bytes stay Latin-1 characters, so that the text converted back
  // to the terminal is the same bytes.
  auto comoTexto = [&](std::string_view b) { return cod == Codificacao::Utf8 ? std::string(b) : Latin1ParaUtf8(b); };
  std::string r;
  if (soTexto) {
    r = "'";
    PorCaracter(bytes, cod, [&](const Pedaco& p) { r += p.bytes == "'" ? "'\\''" : comoTexto(p.bytes); });
    return r + "'";
  }
  r = "$'";
  PorCaracter(bytes, cod, [&](const Pedaco& p) {
    if (!p.texto) {
      for (char b : p.bytes) AcrescentarHex(r, static_cast<unsigned char>(b));
    } else if (p.bytes == "'" || p.bytes == "\\") {
      r += '\\';
      r += p.bytes;
    } else {
      r += comoTexto(p.bytes);
    }
  });
  return r + "'";
}

Convite ConviteExplicar(std::string_view caminho, Codificacao cod) {
  if (caminho == "-") {
    return {"Para ver porquê, com o mesmo catálogo na entrada padrão:", "horarios-explicar -"};
  }
  // A name that starts with "-" would be read as an option.
  const char* fim = !caminho.empty() && caminho[0] == '-' ? "-- " : "";
  return {"Para ver porquê:", std::string("horarios-explicar ") + fim + ArgumentoDeShell(caminho, cod)};
}

}  // namespace horarios::ferramentas
