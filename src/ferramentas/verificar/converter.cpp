/*
 * Turns the bytes of a catalogue into Latin-1 and writes the Portuguese listing of what changed.
 * ConverterParaLatin1 chooses its path from the first bytes: a UTF-16 mark leads straight to
 * decoding by units, otherwise a first pass finds out whether the bytes are valid UTF-8 with
 * something above 7F, and only then does a second pass convert them. Both converting paths send
 * each character through Por, which fills the one Conversao. TextoDaConversao needs nothing but
 * that result and the two names to show.
 */
#include "ferramentas/verificar/converter.h"

#include <cstdio>

#include "ferramentas/comum/terminal.h"
#include "ferramentas/verificar/entrada.h"

namespace horarios::ferramentas::verificar {

namespace {

// One character into the copy; anything that is not its own Latin-1 byte is listed.
void Por(Conversao& c, char32_t codigo, PosicaoTexto pos) {
  // Code points up to FF have the number of their Latin-1 byte: U+00E7 becomes the byte E7 and
  // counts in recodificados, while U+0041 is written without being counted.
  if (codigo <= 0xFF) {
    c.bytes += static_cast<char>(codigo);
    if (codigo >= 0x80) ++c.recodificados;
    return;
  }
  Alteracao a;
  a.pos = pos;
  AcrescentarUtf8(a.antes, codigo);
  // Without a transliteration the copy gets one '?', and semEquivalente lets TextoDaConversao
  // count these losses apart.
  if (std::optional<std::string_view> t = Transliterar(codigo)) {
    a.depois.assign(t->data(), t->size());
  } else {
    a.depois.assign(1, '?');
    a.semEquivalente = true;
  }
  c.bytes += a.depois;
  c.alteracoes.push_back(std::move(a));
}

}  // namespace

Conversao ConverterParaLatin1(std::string_view s) {
  Conversao c;
  PosicaoTexto pos;
  if (s.substr(0, 2) == "\xFF\xFE" || s.substr(0, 2) == "\xFE\xFF") {
    c.origem = Conversao::Origem::Utf16;
    // FF FE puts the low byte of each unit first, FE FF the high one.
    const bool le = s[0] == '\xFF';
    Alteracao marca;
    marca.marca = true;
    c.alteracoes.push_back(marca);
    Avancar(pos, 0xFEFF, 2);
    // Reads the bytes i and i + 1, so the caller must know that both exist. After FF FE the bytes
    // 41 00 give 0x41.
    auto unidade = [&](std::size_t i) -> char32_t {
      unsigned char a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
      return le ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
    };
    for (std::size_t i = 2; i < s.size();) {
      if (i + 1 >= s.size()) {  // an odd last byte
        Por(c, 0xFFFD, pos);
        break;
      }
      char32_t u = unidade(i);
      int64_t n = 2;
      // A high half is joined only when the whole next unit is there: D83D DE00 gives 0x10000 +
      // (0x3D << 10) + 0x200 = 0x1F600, and four bytes are consumed.
      if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
        char32_t v = unidade(i + 2);
        if (v >= 0xDC00 && v <= 0xDFFF) {
          u = 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
          n = 4;
        }
      }
      // Only an unpaired half is still in this range; n stays 2, so the unit after it is decoded
      // on its own.
      if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;  // half a pair
      Por(c, u, pos);
      Avancar(pos, u, n);
      i += static_cast<std::size_t>(n);
    }
    return c;
  }
  std::string_view resto = s;
  if (resto.substr(0, 3) == "\xEF\xBB\xBF") {
    Alteracao marca;
    marca.marca = true;
    c.alteracoes.push_back(marca);
    resto.remove_prefix(3);
    Avancar(pos, 0xFEFF, 3);
  }
  bool alto = false, valido = true;
  // The first pass moves a copy, because the second one must start again from pos.
  PosicaoTexto p = pos;
  for (std::size_t i = 0; i < resto.size();) {
    char32_t codigo;
    std::size_t j = i;
    if (!DecodificarUtf8(resto, j, &codigo)) {
      valido = false;
      c.primeiroInvalido = p;
      break;
    }
    alto = alto || codigo >= 0x80;
    Avancar(p, codigo, static_cast<int64_t>(j - i));
    i = j;
  }
  // ASCII is the same in both encodings, and a single invalid sequence makes the whole rest count
  // as Latin-1, even if valid UTF-8 came before it.
  if (!valido || !alto) {
    c.bytes.assign(resto);
    c.naoUtf8 = !valido;
    return c;
  }
  c.origem = Conversao::Origem::Utf8;
  c.bytes.reserve(resto.size());
  for (std::size_t i = 0; i < resto.size();) {
    char32_t codigo;
    std::size_t j = i;
    // The result needs no check: the first pass decoded these same bytes to the end.
    DecodificarUtf8(resto, j, &codigo);
    Por(c, codigo, pos);
    Avancar(pos, codigo, static_cast<int64_t>(j - i));
    i = j;
  }
  return c;
}

std::string TextoDaConversao(std::string_view nome, std::string_view saida, const Conversao& c) {
  std::string r;
  int substituidos = 0;
  for (const Alteracao& a : c.alteracoes) {
    r.append(nome).append(":").append(std::to_string(a.pos.linha)).append(":").append(std::to_string(a.pos.coluna));
    if (a.marca) {
      r.append(": marca de ordem de bytes (BOM) removida\n");
      continue;
    }
    r.append(": '").append(a.antes).append("'");
    if (a.semEquivalente) {
      // The longest text, for U+10FFFF, takes 11 characters and the final null.
      char codigo[16];
      char32_t u = 0;
      std::size_t i = 0;
      DecodificarUtf8(a.antes, i, &u);
      std::snprintf(codigo, sizeof codigo, " (U+%04X)", static_cast<unsigned>(u));
      r.append(codigo).append(" não existe em Latin-1");
      ++substituidos;
    }
    // The listing is UTF-8, so the Latin-1 bytes are converted back to be shown.
    r.append(" → '").append(Latin1ParaUtf8(a.depois)).append("'\n");
  }
  r.append(nome).append(": ");
  switch (c.origem) {
    case Conversao::Origem::Utf8:
    case Conversao::Origem::Utf16:
      r.append(c.origem == Conversao::Origem::Utf8 ? "convertido de UTF-8" : "convertido de UTF-16");
      r.append(" para Latin-1 ");
      if (saida == "-") {
        r.append("na saída padrão");
      } else {
        r.append("em ").append(saida);
      }
      r.append(" (");
      r.append(std::to_string(c.recodificados)).append(c.recodificados == 1 ? " carácter" : " caracteres");
      r.append(" passa").append(c.recodificados == 1 ? "" : "m").append(" a um byte, ");
      // This count includes a dropped mark and the characters written as '?', but none of those in
      // recodificados.
      r.append(std::to_string(c.alteracoes.size())).append(c.alteracoes.size() == 1 ? " alteração" : " alterações");
      if (substituidos > 0) {
        r.append(", ").append(std::to_string(substituidos)).append(substituidos == 1 ? " carácter" : " caracteres");
        r.append(" sem equivalente escrito '?'");
      }
      r.append(")\n");
      break;
    case Conversao::Origem::Latin1:
      if (c.naoUtf8) {
        r.append("não é UTF-8 (byte inválido na linha ").append(std::to_string(c.primeiroInvalido.linha));
        r.append(", coluna ").append(std::to_string(c.primeiroInvalido.coluna)).append("): copiado como Latin-1");
      } else {
        r.append("já está em Latin-1: copiado");
      }
      // Por is not called on this path, so an entry here can only be the UTF-8 mark.
      r.append(c.alteracoes.empty() ? " sem alterações" : " sem a marca de ordem de bytes");
      r.append(" para ").append(saida == "-" ? std::string_view("a saída padrão") : saida).append("\n");
      break;
  }
  return r;
}

}  // namespace horarios::ferramentas::verificar
