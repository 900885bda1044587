#include "ferramentas/verificar/converter.h"

#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/verificar/entrada.h"

namespace horarios::ferramentas::verificar {

namespace {

void Listar(Conversao& c, Alteracao a) {
  ++c.numAlteracoes;
  if (a.semEquivalente) ++c.semEquivalente;
  if (c.alteracoes.size() < static_cast<std::size_t>(kMaxAlteracoesListadas)) c.alteracoes.push_back(std::move(a));
}

// One character into the copy; anything that is not its own Latin-1 byte is listed.
void Por(Conversao& c, char32_t codigo, PosicaoTexto pos) {
  if (codigo <= 0xFF) {
    c.bytes += static_cast<char>(codigo);
    if (codigo >= 0x80) ++c.recodificados;
    return;
  }
  Alteracao a;
  a.pos = pos;
  AcrescentarUtf8(a.antes, codigo);
  if (std::optional<std::string_view> t = Transliterar(codigo)) {
    a.depois.assign(t->data(), t->size());
  } else {
    a.depois.assign(1, '?');
    a.semEquivalente = true;
  }
  c.bytes += a.depois;
  Listar(c, std::move(a));
}

void TirarMarca(Conversao& c, PosicaoTexto& pos, int bytes) {
  Alteracao marca;
  marca.marca = true;
  Listar(c, std::move(marca));
  Avancar(pos, 0xFEFF, bytes);
}

// The text after a UTF-16 byte-order mark (`s` holds the mark).
void DeUtf16(std::string_view s, Conversao& c) {
  c.origem = Conversao::Origem::Utf16;
  const bool le = s[0] == '\xFF';
  PosicaoTexto pos;
  TirarMarca(c, pos, 2);
  // Two bytes give at most three ("…" is "..."): room for the longest copy
  // at once, so that it never grows by doubling; pages left unwritten cost nothing.
  c.bytes.reserve((s.size() - 2) / 2 * 3 + 1);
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
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
      char32_t v = unidade(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
        n = 4;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;  // half a pair
    Por(c, u, pos);
    Avancar(pos, u, n);
    i += static_cast<std::size_t>(n);
  }
}

// Whether `s` (which starts at `pos`) is valid UTF-8 with some character past
// ASCII, the only text that is converted; the first invalid byte is kept in `c`.
bool Utf8ParaConverter(std::string_view s, PosicaoTexto pos, Conversao& c) {
  bool alto = false;
  for (std::size_t i = 0; i < s.size();) {
    char32_t codigo;
    std::size_t j = i;
    if (!DecodificarUtf8(s, j, &codigo)) {
      c.naoUtf8 = true;
      c.primeiroInvalido = pos;
      return false;
    }
    alto = alto || codigo >= 0x80;
    Avancar(pos, codigo, static_cast<int64_t>(j - i));
    i = j;
  }
  return alto;
}

void DeUtf8(std::string_view s, PosicaoTexto pos, Conversao& c) {
  c.origem = Conversao::Origem::Utf8;
  c.bytes.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t codigo;
    std::size_t j = i;
    DecodificarUtf8(s, j, &codigo);
    Por(c, codigo, pos);
    Avancar(pos, codigo, static_cast<int64_t>(j - i));
    i = j;
  }
}

}  // namespace

Conversao ConverterParaLatin1(std::string_view s) {
  Conversao c;
  if (s.substr(0, 2) == "\xFF\xFE" || s.substr(0, 2) == "\xFE\xFF") {
    DeUtf16(s, c);
    return c;
  }
  PosicaoTexto pos;
  std::string_view resto = s;
  if (resto.substr(0, 3) == "\xEF\xBB\xBF") {
    TirarMarca(c, pos, 3);
    resto.remove_prefix(3);
  }
  if (Utf8ParaConverter(resto, pos, c)) {
    DeUtf8(resto, pos, c);
  } else {
    c.bytes.assign(resto);
  }
  return c;
}

namespace {

// One change listed: "NOME:L:C: 'antes' → 'depois'".
void Listar(Texto& r, std::string_view nome, const Alteracao& a) {
  r("{}:{}:{}", nome, a.pos.linha, a.pos.coluna);
  if (a.marca) {
    r << ": marca de ordem de bytes (BOM) removida\n";
    return;
  }
  r(": '{}'", a.antes);
  if (a.semEquivalente) {
    char32_t u = 0;
    std::size_t i = 0;
    DecodificarUtf8(a.antes, i, &u);
    r(" (U+{:04X}) não existe em Latin-1", static_cast<unsigned>(u));
  }
  r(" → '{}'\n", Latin1ParaUtf8(a.depois));
}

// What was written, for a copy converted from UTF-8 or UTF-16.
void Convertido(Texto& r, std::string_view saida, const Conversao& c) {
  r("{} para Latin-1 ", c.origem == Conversao::Origem::Utf8 ? "convertido de UTF-8" : "convertido de UTF-16");
  if (saida == "-") {
    r << "na saída padrão";
  } else {
    r("em {}", saida);
  }
  r(" ({} passa{} a um byte, {}", Plural(c.recodificados, "carácter", "caracteres"), c.recodificados == 1 ? "" : "m",
    Plural(c.numAlteracoes, "alteração", "alterações"));
  if (c.semEquivalente > 0) r(", {} sem equivalente escrito '?'", Plural(c.semEquivalente, "carácter", "caracteres"));
  r << ")\n";
}

// What was written, for a copy of a file that was not converted.
void Copiado(Texto& r, std::string_view saida, const Conversao& c) {
  if (c.naoUtf8) {
    r("não é UTF-8 (byte inválido na linha {}, coluna {}): copiado como Latin-1", c.primeiroInvalido.linha,
      c.primeiroInvalido.coluna);
  } else {
    r << "já está em Latin-1: copiado";
  }
  r("{} para {}\n", c.numAlteracoes == 0 ? " sem alterações" : " sem a marca de ordem de bytes",
    saida == "-" ? std::string_view("a saída padrão") : saida);
}

}  // namespace

std::string TextoDaConversao(std::string_view nome, std::string_view saida, const Conversao& c) {
  Texto r;
  for (const Alteracao& a : c.alteracoes) Listar(r, nome, a);
  if (const int64_t mais = c.numAlteracoes - static_cast<int64_t>(c.alteracoes.size()); mais > 0) {
    r("{}: e mais {}, não listadas (só se listam as primeiras {}; um catálogo do horarios não precisa de tantas)\n",
      nome, Plural(mais, "alteração", "alterações"), kMaxAlteracoesListadas);
  }
  r("{}: ", nome);
  if (c.origem == Conversao::Origem::Latin1) {
    Copiado(r, saida, c);
  } else {
    Convertido(r, saida, c);
  }
  return r.Tirar();
}

}  // namespace horarios::ferramentas::verificar
