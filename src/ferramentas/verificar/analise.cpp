#include "ferramentas/verificar/analise.h"

#include <vector>

#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::verificar {

namespace {

// The pass over the file buffer by buffer, with what carries over from one
// buffer to the next.
class Analisador {
 public:
  explicit Analisador(Analise* a) : a_(a) {}

  // The byte-order mark, from the first buffer.
  void LerMarca(std::string_view primeiro) {
    if (primeiro.substr(0, 3) == "\xEF\xBB\xBF") {
      a_->marca = Marca::Utf8;
    } else if (primeiro.substr(0, 2) == "\xFF\xFE") {
      a_->marca = Marca::Utf16le;
    } else if (primeiro.substr(0, 2) == "\xFE\xFF") {
      a_->marca = Marca::Utf16be;
    }
  }

  // UTF-8, over the character cut at the last buffer's end and this buffer,
  // until the first byte that is not UTF-8; the first byte above 7F. `fim`:
  // no buffer follows. Before FinsDeLinha moves on past the buffer.
  void Utf8(std::string_view bloco, bool fim) {
    if (!a_->utf8Valido) return;
    junto_.assign(pendente_);
    junto_.append(bloco);
    PosicaoTexto p = pendente_.empty() ? pos_ : posPendente_;
    pendente_.clear();
    for (std::size_t i = 0; i < junto_.size();) {
      unsigned char c = static_cast<unsigned char>(junto_[i]);
      if (c < 0x80) {
        Avancar(p, c);
        ++i;
        continue;
      }
      if (!a_->temAlto) {
        a_->temAlto = true;
        a_->primeiroAlto = p;
      }
      std::size_t j = i;
      char32_t codigo;
      if (DecodificarUtf8(junto_, j, &codigo)) {
        if (a_->caracterAlto.empty() && a_->primeiroAlto.byte == p.byte) a_->caracterAlto = junto_.substr(i, j - i);
        Avancar(p, codigo, static_cast<int64_t>(j - i));
        i = j;
        continue;
      }
      if (!fim && junto_.size() - i < 4) {
        pendente_ = junto_.substr(i);
        posPendente_ = p;
        return;
      }
      a_->utf8Valido = false;
      a_->primeiroInvalido = p;
      return;
    }
  }

  // Line ends: only the bytes CR and LF need a look. Moves the position on
  // past the buffer.
  void FinsDeLinha(std::string_view bloco) {
    std::size_t ultimo = 0;  // where the current line's bytes in this buffer start
    for (std::size_t i = 0; i < bloco.size(); ++i) {
      const char ch = bloco[i];
      if (ch != '\n' && ch != '\r') {
        if (anteriorCr_) CrSozinho();
        anteriorCr_ = false;
        continue;
      }
      PosicaoTexto aqui = pos_;
      aqui.coluna += static_cast<int64_t>(i - ultimo);
      aqui.byte += static_cast<int64_t>(i - ultimo);
      if (ch == '\n') {
        FimDeLinha(anteriorCr_, anteriorCr_ ? posCr_ : aqui);
        anteriorCr_ = false;
        pos_.linha = aqui.linha + 1;
        pos_.coluna = 1;
        pos_.byte = aqui.byte + 1;
        ultimo = i + 1;
      } else {
        if (anteriorCr_) CrSozinho();
        anteriorCr_ = true;
        posCr_ = aqui;
      }
    }
    pos_.coluna += static_cast<int64_t>(bloco.size() - ultimo);
    pos_.byte += static_cast<int64_t>(bloco.size() - ultimo);
  }

 private:
  void FimDeLinha(bool crlf, PosicaoTexto onde) {
    if (!a_->temFimLinha) {
      a_->temFimLinha = true;
      a_->primeiroCrLf = crlf;
      a_->primeiroFim = onde;
    } else if (crlf != a_->primeiroCrLf && !a_->misturado) {
      a_->misturado = true;
      a_->primeiroDiferente = onde;
    }
  }

  // The CR before this byte ends no line.
  void CrSozinho() {
    if (a_->crSozinho) return;
    a_->crSozinho = true;
    a_->primeiroCrSozinho = posCr_;
  }

  Analise* a_;
  std::string pendente_;  // the start of a UTF-8 character cut by the buffer's end
  std::string junto_;     // that start and the next buffer
  PosicaoTexto pos_;      // of the next byte
  PosicaoTexto posPendente_;
  bool anteriorCr_ = false;
  PosicaoTexto posCr_;
};

}  // namespace

int Analisar(Entrada& entrada, Analise* a) {
  *a = Analise{};
  Analisador analisador(a);
  std::vector<char> buf(65536);
  uint64_t lidos = 0;
  for (;;) {
    int erro = 0;
    long n = entrada.LerEm(lidos, buf.data(), buf.size(), &erro);
    if (n < 0) return erro;
    const bool fim = n == 0;
    const std::string_view bloco(buf.data(), static_cast<std::size_t>(n));
    if (lidos == 0 && !fim) analisador.LerMarca(bloco);
    analisador.Utf8(bloco, fim);
    analisador.FinsDeLinha(bloco);
    if (fim) break;
    lidos += static_cast<uint64_t>(n);
  }
  // A CR that ends the file ends its last line as well as any line end would.
  a->tamanho = lidos;
  if (a->marca == Marca::Utf16le || a->marca == Marca::Utf16be) a->utf8Valido = false;
  return 0;
}

}  // namespace horarios::ferramentas::verificar
