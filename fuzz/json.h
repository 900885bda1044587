// A strict JSON reader for the fuzz targets (RFC 8259): one value and
// nothing after it but blanks; strings of valid UTF-8 without raw control
// characters, with only the standard escapes and paired surrogates; numbers
// in JSON's own form; no repeated name within an object. Small and slow, for
// checking, not for speed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/terminal.h"

namespace horarios::fuzz::json {

// Parses by recursive descent, building a tree of Valor nodes whose tipo says which of the other
// fields count. Ler skips blanks, lets LerValor pick a branch from the first byte, and then
// requires the end of the text. The reading steps share the position i_ and move it past what they
// accept; a false from one of them unwinds through its callers, with the message left in erro_.
// Neither is reset, so a Leitor serves for one Ler, and the text behind s_ must outlive it.
struct Valor {
  enum class Tipo { Nulo, Logico, Numero, Texto, Lista, Objeto } tipo = Tipo::Nulo;
  bool logico = false;
  std::string numero;  // as written
  std::string texto;   // decoded, UTF-8
  std::vector<Valor> lista;
  // Entry i here belongs to entry i of membros; both grow together, once per finished member.
  std::vector<std::string> nomes;  // an object's member names, in order
  std::vector<Valor> membros;      // and their values

  // Null also when this is not an object, since nomes is then empty. The pointer goes into
  // membros, so it lasts only while that vector is left unchanged.
  const Valor* Membro(std::string_view nome) const {
    for (std::size_t i = 0; i < nomes.size(); ++i) {
      if (nomes[i] == nome) return &membros[i];
    }
    return nullptr;
  }
  // A whole number that fits 64 bits, written without fraction or exponent.
  std::optional<int64_t> Inteiro() const {
    if (tipo != Tipo::Numero || numero.find_first_of(".eE") != std::string::npos || numero.size() > 19) return std::nullopt;
    return std::stoll(numero);
  }
};

class Leitor {
 public:
  explicit Leitor(std::string_view s) : s_(s) {}

  // The value, or nothing with erro() saying what is wrong and where.
  std::optional<Valor> Ler() {
    Valor v;
    Brancos();
    if (!LerValor(v, 0)) return std::nullopt;
    Brancos();
    if (i_ != s_.size()) return Erro("text after the value");
    return v;
  }
  const std::string& erro() const { return erro_; }

 private:
  // The first message wins. The position is where reading stood at that moment, which can be past
  // the culprit: Hex4 has already stepped over a bad digit.
  std::nullopt_t Erro(const char* o_que) {
    if (erro_.empty()) erro_ = std::string(o_que) + " at byte " + std::to_string(i_);
    return std::nullopt;
  }
  bool Falhar(const char* o_que) {
    Erro(o_que);
    return false;
  }
  void Brancos() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool Literal(std::string_view l) {
    // substr cuts itself short at the end of the text, so "nul" simply compares unequal. In
    // "nullx" the word is accepted here and the x is left for the caller to refuse.
    if (s_.substr(i_, l.size()) != l) return Falhar("an unknown literal");
    i_ += l.size();
    return true;
  }
  bool LerValor(Valor& v, int fundo) {
    // Bounds the recursion, and so the stack. The outermost value has depth 0, so 64 lists around
    // a number still pass and 65 do not.
    if (fundo > 64) return Falhar("nesting too deep");
    if (i_ >= s_.size()) return Falhar("a value missing");
    switch (s_[i_]) {
      case 'n': v.tipo = Valor::Tipo::Nulo; return Literal("null");
      case 't': v.tipo = Valor::Tipo::Logico; v.logico = true; return Literal("true");
      case 'f': v.tipo = Valor::Tipo::Logico; return Literal("false");
      case '"': v.tipo = Valor::Tipo::Texto; return LerTexto(v.texto);
      case '[': {
        v.tipo = Valor::Tipo::Lista;
        ++i_;
        Brancos();
        if (i_ < s_.size() && s_[i_] == ']') {
          ++i_;
          return true;
        }
        for (;;) {
          Brancos();
          v.lista.emplace_back();
          // The element is filled in place; the reference holds because the recursion grows only
          // the element's own vectors, not this list.
          if (!LerValor(v.lista.back(), fundo + 1)) return false;
          Brancos();
          if (i_ < s_.size() && s_[i_] == ',') {
            ++i_;
            // A comma commits to another element: in "[1,]" the ] reaches LerNumero and fails as
            // "not a value".
            continue;
          }
          if (i_ < s_.size() && s_[i_] == ']') {
            ++i_;
            return true;
          }
          return Falhar("neither , nor ] after an element");
        }
      }
      case '{': {
        v.tipo = Valor::Tipo::Objeto;
        ++i_;
        Brancos();
        if (i_ < s_.size() && s_[i_] == '}') {
          ++i_;
          return true;
        }
        for (;;) {
          Brancos();
          std::string nome;
          if (i_ >= s_.size() || s_[i_] != '"') return Falhar("a member without a quoted name");
          if (!LerTexto(nome)) return false;
          if (v.Membro(nome) != nullptr) return Falhar("a repeated member name");
          Brancos();
          if (i_ >= s_.size() || s_[i_] != ':') return Falhar("no : after a member name");
          ++i_;
          Brancos();
          Valor m;
          if (!LerValor(m, fundo + 1)) return false;
          v.nomes.push_back(std::move(nome));
          v.membros.push_back(std::move(m));
          Brancos();
          if (i_ < s_.size() && s_[i_] == ',') {
            ++i_;
            continue;
          }
          if (i_ < s_.size() && s_[i_] == '}') {
            ++i_;
            return true;
          }
          return Falhar("neither , nor } after a member");
        }
      }
      // Stray bytes land here too, and LerNumero refuses those that start no number.
      default:
        v.tipo = Valor::Tipo::Numero;
        return LerNumero(v.numero);
    }
  }
  bool Digitos() {
    std::size_t antes = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > antes;
  }
  bool LerNumero(std::string& n) {
    std::size_t inicio = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    // A leading zero stands alone: "01" yields "0" and leaves the 1, which no caller accepts after
    // a value.
    if (i_ < s_.size() && s_[i_] == '0') {
      ++i_;
    } else if (!Digitos()) {
      return Falhar("not a value");
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (!Digitos()) return Falhar("no digit after the point");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!Digitos()) return Falhar("no digit in the exponent");
    }
    n = std::string(s_.substr(inicio, i_ - inicio));
    return true;
  }
  bool Hex4(uint32_t* v) {
    if (i_ + 4 > s_.size()) return Falhar("a short \\u escape");
    *v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = s_[i_++];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return Falhar("a bad \\u escape");
      *v = *v * 16 + static_cast<uint32_t>(d);
    }
    return true;
  }
  // U+20AC, for example, takes the three-byte branch and gives E2 82 AC. LerTexto passes no lone
  // surrogates, and a joined pair reaches at most 0x10FFFF, so four bytes are enough.
  static void PorUtf8(std::string& r, uint32_t c) {
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (c < 0x800) {
      r += static_cast<char>(0xC0 | (c >> 6));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      r += static_cast<char>(0xE0 | (c >> 12));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      r += static_cast<char>(0xF0 | (c >> 18));
      r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  bool LerTexto(std::string& r) {
    ++i_;  // the opening quote
    for (;;) {
      if (i_ >= s_.size()) return Falhar("a string never closed");
      // Where char is signed, bytes from 0x80 up would be negative and fall under the control
      // character test below.
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return Falhar("a raw control character in a string");
      if (c == '\\') {
        if (++i_ >= s_.size()) return Falhar("a string never closed");
        char e = s_[i_++];
        switch (e) {
          case '"': r += '"'; break;
          case '\\': r += '\\'; break;
          case '/': r += '/'; break;
          case 'b': r += '\b'; break;
          case 'f': r += '\f'; break;
          case 'n': r += '\n'; break;
          case 'r': r += '\r'; break;
          case 't': r += '\t'; break;
          case 'u': {
            uint32_t v;
            if (!Hex4(&v)) return false;
            if (v >= 0xDC00 && v <= 0xDFFF) return Falhar("a lone low surrogate");
            if (v >= 0xD800 && v <= 0xDBFF) {
              uint32_t baixo;
              if (s_.substr(i_, 2) != "\\u") return Falhar("a high surrogate alone");
              i_ += 2;
              if (!Hex4(&baixo)) return false;
              if (baixo < 0xDC00 || baixo > 0xDFFF) return Falhar("a high surrogate without its low one");
              // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
              // 0x1F600.
              v = 0x10000 + ((v - 0xD800) << 10) + (baixo - 0xDC00);
            }
            PorUtf8(r, v);
            break;
          }
          default:
            return Falhar("an unknown escape");
        }
        continue;
      }
      std::size_t j = i_;
      char32_t u;
      // Works on the copy j, so on failure i_ still marks the start of the bad sequence for the
      // message. On success the original bytes are copied, not re-encoded from u.
      if (!ferramentas::DecodificarUtf8(s_, j, &u)) return Falhar("a string that is not UTF-8");
      r.append(s_.substr(i_, j - i_));
      i_ = j;
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string erro_;
};

}  // namespace horarios::fuzz::json
