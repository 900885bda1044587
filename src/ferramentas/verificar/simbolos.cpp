// A token that is no number where the reader wanted one: what stands there,
// the likely reason, and whether the reading can go on past it.
#include <fmt/format.h>

#include <algorithm>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/dias.h"
#include "ferramentas/verificar/pistas.h"
#include "ferramentas/verificar/verificador.h"

namespace horarios::ferramentas::verificar {

namespace {

// A word longer than this is not mended: no number of a catalogue is.
constexpr std::size_t kMaxPalavra = 4096;

}  // namespace

Verificador::Pista Verificador::SimboloInvalido(PosicaoTexto p, int qual) const {
  const std::string aqui = Trecho(static_cast<uint64_t>(p.byte), 48);
  // The reader skips every blank and line end before a token, so the word
  // there holds at least the byte it stopped on.
  const std::string_view achado = Palavra(aqui, 32);
  const std::string campo = nomes_.Campo(atual_, qual);
  if (PareceNumero(aqui)) {
    const std::string mostrado = Aspas(achado) + (achado.size() == 32 && aqui.size() > 32 ? "..." : "");
    const std::size_t n = Palavra(Trecho(static_cast<uint64_t>(p.byte), kMaxPalavra), kMaxPalavra).size();
    return {fmt::format("{}: o número {} não cabe em 32 bits", campo, mostrado), Substituto(p, n, qual)};
  }
  if (std::optional<Pista> r = PalavraColada(p, achado)) return *r;
  if (std::optional<Pista> r = PalavraDoCampo(p, achado, qual)) return *r;
  return PistaGeral(p, aqui, qual);
}

// The token began right after the number before it, with no blank between:
// the word the user wrote starts at that number ("10:00", "8OO", "2ª").
std::optional<Verificador::Pista> Verificador::PalavraColada(PosicaoTexto p, std::string_view achado) const {
  if (atual_.campo != Campo::Aula || inteiros_ == 0) return std::nullopt;
  const Token& antes = tok_[static_cast<std::size_t>(inteiros_ - 1)];
  if (antes.fim.byte != p.byte) return std::nullopt;
  const int qualAntes = inteiros_ - 1;
  const std::string desde = Trecho(static_cast<uint64_t>(antes.inicio.byte), 64);
  const std::string_view w = Palavra(desde, 64);
  if (w.size() >= 64) return std::nullopt;
  const std::string campo = nomes_.Campo(atual_, qualAntes);
  const std::string lido = fmt::format("o horarios lê {} e para em {}", antes.v, Aspas(achado));
  const uint64_t inicio = static_cast<uint64_t>(antes.inicio.byte);
  if (qualAntes >= 1) {
    if (std::optional<int32_t> h = HoraComSeparador(w)) {
      const bool minutos = *h % 100 < 60;
      return Pista{minutos ? fmt::format("{}: {} escreve-se {} (horas e durações escrevem-se HHMM, só com algarismos); {}",
                                         campo, Aspas(w), *h, lido)
                           : fmt::format("{}: {} não é uma hora, os minutos vão de 00 a 59 (e horas e durações "
                                         "escrevem-se HHMM, só com algarismos); {}",
                                         campo, Aspas(w), lido),
                   Reparo{inicio, NumeroComLargura(*h, w.size()), !minutos}};
    }
  }
  if (NumeroComLetraO(w)) {
    std::string zeros(w);
    std::replace(zeros.begin(), zeros.end(), 'O', '0');
    std::replace(zeros.begin(), zeros.end(), 'o', '0');
    return Pista{fmt::format("{}: {} tem a letra O em vez do algarismo 0; {}", campo, Aspas(w), lido),
                 Reparo{inicio, zeros, false}};
  }
  if (qualAntes == 0) {
    if (std::optional<int> d = DiaEscrito(w, analise_.EUtf8())) {
      return Pista{fmt::format("{}: {} escreve-se só com o número do dia, {} ({}); {}", campo, Aspas(w), *d,
                               NomeDiaMinusculo(*d), lido),
                   Reparo{inicio, NumeroComLargura(*d, w.size()), false}};
    }
  }
  if (std::optional<std::string> s = SeparadosPorVirgulas(w)) {
    return Pista{fmt::format("{}: esperava-se um número inteiro, mas está aqui {} (separe os números com espaços)",
                             nomes_.Campo(atual_, inteiros_), Aspas(achado)),
                 Reparo{inicio, *s, false}};
  }
  return std::nullopt;
}

// A word that means a number, though not written as one: a day's name, the
// letter O for a zero.
std::optional<Verificador::Pista> Verificador::PalavraDoCampo(PosicaoTexto p, std::string_view w, int qual) const {
  const std::string campo = nomes_.Campo(atual_, qual);
  const uint64_t inicio = static_cast<uint64_t>(p.byte);
  if (atual_.campo == Campo::Aula && inteiros_ == 0) {
    if (std::optional<int> d = DiaEscrito(w, analise_.EUtf8())) {
      std::optional<Reparo> r;
      if (LinhaDeAula(p)) r = Reparo{inicio, NumeroComLargura(*d, w.size()), false};
      return Pista{fmt::format("{}: o dia escreve-se com o seu número, de 1 (domingo) a 7 (sábado), e {} é o {}", campo,
                               Aspas(w), *d),
                   r};
    }
  }
  if (NumeroComLetraO(w)) {
    std::string zeros(w);
    std::replace(zeros.begin(), zeros.end(), 'O', '0');
    std::replace(zeros.begin(), zeros.end(), 'o', '0');
    return Pista{fmt::format("{}: {} tem a letra O em vez do algarismo 0", campo, Aspas(w)),
                 Reparo{inicio, zeros, false}};
  }
  return std::nullopt;
}

// Any other token: the few characters that tell their reason, else the
// shape of the lines around.
Verificador::Pista Verificador::PistaGeral(PosicaoTexto p, std::string_view a, int qual) const {
  const std::string_view achado = Palavra(a, 32);
  const std::string inicio = fmt::format("{}: esperava-se um número inteiro, mas está aqui {}{}",
                                         nomes_.Campo(atual_, qual), Aspas(achado),
                                         achado.size() == 32 && a.size() > 32 ? "..." : "");
  const std::size_t n = Palavra(Trecho(static_cast<uint64_t>(p.byte), kMaxPalavra), kMaxPalavra).size();
  const uint64_t byte = static_cast<uint64_t>(p.byte);
  const char c = a.empty() ? '\0' : a[0];
  if (a.substr(0, 3) == "\xEF\xBB\xBF") {
    return {inicio + " (uma marca de ordem de bytes de UTF-8 a meio do ficheiro)", Reparo{byte, "   ", false}};
  }
  if (a.substr(0, 3) == "\xE2\x88\x92" || a.substr(0, 3) == "\xE2\x80\x93") {
    std::optional<Reparo> r;
    if (a.size() > 3 && a[3] >= '0' && a[3] <= '9') r = Reparo{byte, "-00", false};  // "−5" reads as "-005"
    return {inicio + " (um traço que não é o sinal menos '-')", r};
  }
  if (atual_.campo == Campo::Aula && inteiros_ >= 1 && (c == ':' || c == 'h' || c == 'H' || c == '.')) {
    return {inicio + " (horas e durações escrevem-se HHMM, só com algarismos: 8:00 é 800, 1h30 é 130)",
            Substituto(p, n, qual)};
  }
  if (c == ',' || c == ';') {
    return {inicio + " (separe os números com espaços)", Reparo{byte, " ", false}};
  }
  if (c == '+' || c == '-' || c == '$' || c == '%') {
    return {inicio + " (um sinal ou prefixo sem algarismos a seguir)", Substituto(p, n, qual)};
  }
  if (atual_.campo == Campo::NumDisciplinas) return {inicio, std::nullopt};
  if (std::optional<Reparo> r = Substituto(p, n, qual)) {
    const std::string_view pista = atual_.campo == Campo::Vagas ? " (as vagas escrevem-se com algarismos)"
                                   : qual == 0                  ? " (o dia é um número, de 1, domingo, a 7, sábado)"
                                                                : " (horas e durações escrevem-se HHMM, só com algarismos)";
    return {inicio + std::string(pista), r};
  }
  return {fmt::format("{} ({})", inicio, ContagemErrada()), std::nullopt};
}

// A stand-in for a value that cannot be read, where the line is the one the
// reader wanted there, so the reading can go on in step: 1 for vacancies and
// a day, 0 for a time.
std::optional<Reparo> Verificador::Substituto(PosicaoTexto p, std::size_t n, int qual) const {
  if (n == 0 || n >= kMaxPalavra) return std::nullopt;
  // A day is the first word of its line, else the line is no lesson.
  const bool primeira = SemBrancos(Trecho(static_cast<uint64_t>(p.byte - (p.coluna - 1)),
                                          static_cast<std::size_t>(p.coluna - 1)))
                            .empty();
  const bool aula = atual_.campo == Campo::Aula && LinhaDeAula(p) && (qual > 0 || primeira);
  const bool vagas = atual_.campo == Campo::Vagas && LinhaDeVagas(p);
  if (!aula && !vagas) return std::nullopt;
  return Reparo{static_cast<uint64_t>(p.byte), NumeroComLargura(vagas || qual == 0 ? 1 : 0, n), true};
}

}  // namespace horarios::ferramentas::verificar
