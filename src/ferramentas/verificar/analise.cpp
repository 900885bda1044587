#include "ferramentas/verificar/analise.h"

#include <vector>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::verificar {

int Analisar(Entrada& entrada, Analise* a) {
  *a = Analise{};
  std::vector<char> buf(65536);
  std::string pendente;  // the start of a UTF-8 character cut by the buffer's end
  std::string junto;     // that start and the next buffer
  PosicaoTexto pos;      // of the next byte
  PosicaoTexto posPendente;
  bool anteriorCr = false;
  PosicaoTexto posCr;
  uint64_t lidos = 0;
  auto fimDeLinha = [&](bool crlf, PosicaoTexto onde) {
    if (!a->temFimLinha) {
      a->temFimLinha = true;
      a->primeiroCrLf = crlf;
      a->primeiroFim = onde;
    } else if (crlf != a->primeiroCrLf && !a->misturado) {
      a->misturado = true;
      a->primeiroDiferente = onde;
    }
  };
  auto invalido = [&](PosicaoTexto onde) {
    if (a->utf8Valido) {
      a->utf8Valido = false;
      a->primeiroInvalido = onde;
    }
  };
  for (;;) {
    int erro = 0;
    long n = entrada.LerEm(lidos, buf.data(), buf.size(), &erro);
    if (n < 0) return erro;
    const bool fim = n == 0;
    std::string_view bloco(buf.data(), static_cast<std::size_t>(n));
    if (lidos == 0 && !fim) {
      std::string_view b = bloco;
      if (b.substr(0, 3) == "\xEF\xBB\xBF") {
        a->marca = Marca::Utf8;
      } else if (b.substr(0, 2) == "\xFF\xFE") {
        a->marca = Marca::Utf16le;
      } else if (b.substr(0, 2) == "\xFE\xFF") {
        a->marca = Marca::Utf16be;
      }
    }
    // UTF-8, over the character cut at the last buffer's end and this
    // buffer, until the first byte that is not UTF-8.
    if (a->utf8Valido) {
      junto.assign(pendente);
      junto.append(bloco);
      PosicaoTexto p = pendente.empty() ? pos : posPendente;
      pendente.clear();
      for (std::size_t i = 0; i < junto.size();) {
        unsigned char c = static_cast<unsigned char>(junto[i]);
        if (c < 0x80) {
          Avancar(p, c);
          ++i;
          continue;
        }
        if (!a->temAlto) {
          a->temAlto = true;
          a->primeiroAlto = p;
        }
        std::size_t j = i;
        char32_t codigo;
        if (DecodificarUtf8(junto, j, &codigo)) {
          if (a->caracterAlto.empty() && a->primeiroAlto.byte == p.byte) a->caracterAlto = junto.substr(i, j - i);
          Avancar(p, codigo, static_cast<int64_t>(j - i));
          i = j;
          continue;
        }
        if (!fim && junto.size() - i < 4) {
          pendente = junto.substr(i);
          posPendente = p;
          break;
        }
        invalido(p);
        break;
      }
    }
    // Line ends: only the bytes CR and LF need a look.
    const char* b = bloco.data();
    std::size_t ultimo = 0;  // where the current line's bytes in this buffer start
    for (std::size_t i = 0; i < bloco.size(); ++i) {
      const char ch = b[i];
      if (ch != '\n' && ch != '\r') {
        if (anteriorCr) {
          if (!a->crSozinho) {
            a->crSozinho = true;
            a->primeiroCrSozinho = posCr;
          }
          anteriorCr = false;
        }
        continue;
      }
      PosicaoTexto aqui = pos;
      aqui.coluna += static_cast<int64_t>(i - ultimo);
      aqui.byte += static_cast<int64_t>(i - ultimo);
      if (ch == '\n') {
        fimDeLinha(anteriorCr, anteriorCr ? posCr : aqui);
        anteriorCr = false;
        pos.linha = aqui.linha + 1;
        pos.coluna = 1;
        pos.byte = aqui.byte + 1;
        ultimo = i + 1;
      } else {
        if (anteriorCr && !a->crSozinho) {
          a->crSozinho = true;
          a->primeiroCrSozinho = posCr;
        }
        anteriorCr = true;
        posCr = aqui;
      }
    }
    pos.coluna += static_cast<int64_t>(bloco.size() - ultimo);
    pos.byte += static_cast<int64_t>(bloco.size() - ultimo);
    if (fim) break;
    lidos += static_cast<uint64_t>(n);
  }
  // A CR that ends the file ends its last line as well as any line end would.
  a->tamanho = lidos;
  if (a->marca == Marca::Utf16le || a->marca == Marca::Utf16be) a->utf8Valido = false;
  return 0;
}

}  // namespace horarios::ferramentas::verificar
