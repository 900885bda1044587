/*
 * Formats integers in a caller's stack buffer and passes the pieces to Escrever, leaving the write
 * operation open for the caller to end.
 */
#include "model/texto.h"

namespace horarios {

std::string_view Decimal(int64_t v, char* buf) {
  // Negating in unsigned arithmetic keeps the lowest int64_t value from overflowing.
  uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  int digitos = 1;
  for (uint64_t r = m; r >= 10; r /= 10) ++digitos;
  int k = v < 0 ? 1 : 0;
  // Without a sign k is 0, so the first digit overwrites this: 7 gives "7", -7 gives "-7".
  buf[0] = '-';
  int fim = k + digitos;
  for (int i = fim - 1; i >= k; --i) {
    buf[i] = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  return {buf, static_cast<std::size_t>(fim)};
}

void SaidaTexto::Inteiro(int64_t v) {
  char buf[24];
  Escrever(Decimal(v, buf));
}

void SaidaTexto::Alinhado(std::string_view s, int largura) {
  static constexpr std::string_view kBrancos = "                                ";
  // A gap wider than kBrancos takes several writes.
  for (int falta = largura - static_cast<int>(s.size()); falta > 0;) {
    int n = falta < static_cast<int>(kBrancos.size()) ? falta : static_cast<int>(kBrancos.size());
    Escrever(kBrancos.substr(0, static_cast<std::size_t>(n)));
    falta -= n;
  }
  Escrever(s);
}

void SaidaTexto::InteiroAlinhado(int64_t v, int largura) {
  char buf[24];
  Alinhado(Decimal(v, buf), largura);
}

}  // namespace horarios
