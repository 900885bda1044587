// What the horarios-filtrar tests share: horarios run in-process on a
// catalogue in its three report modes, and odd but readable catalogues made
// from a seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/plataforma_falsa.h"

namespace horarios::teste {

// Everything horarios gives for one run: status, standard output (echo,
// warnings, stop report and, without a report file, the report) and the
// report file.
struct SaidaHorarios {
  int estado = 0;
  std::string saida;
  bool temRelatorio = false;
  std::string relatorio;
  friend bool operator==(const SaidaHorarios&, const SaidaHorarios&) = default;
};

// The report modes: to standard output (one argument), to a file, and to the
// empty name, which is standard output again.
enum class ModoRelatorio { Saida, Ficheiro, Vazio };
inline constexpr ModoRelatorio kModos[] = {ModoRelatorio::Saida, ModoRelatorio::Ficheiro, ModoRelatorio::Vazio};

inline SaidaHorarios CorrerHorarios(std::string_view catalogo, ModoRelatorio modo) {
  PlataformaFalsa p;
  p.ficheiros["cat.txt"] = std::string(catalogo);
  std::vector<std::string> args{"horarios", "cat.txt"};
  if (modo == ModoRelatorio::Ficheiro) args.push_back("rel.txt");
  if (modo == ModoRelatorio::Vazio) args.push_back("");
  SaidaHorarios r;
  r.estado = ExecutarFalso(p, args);
  r.saida = p.saida;
  auto it = p.escritos.find("rel.txt");
  r.temRelatorio = it != p.escritos.end();
  if (r.temRelatorio) r.relatorio = it->second;
  return r;
}

// A catalogue that horarios reads in full most of the time, written in every
// way the reader allows: numbers in decimal with zeros and signs, in hex and
// binary, followed by text, after blank lines, a lesson over two lines, LF and
// CR LF; names with blanks around, only blanks, empty, cut, holding or ending
// in CR, control and Latin-1 bytes; negative and zero counts, odd days and
// times, unequal durations and equally named turmas; sometimes more after the
// end. Some come out past a limit or with an overflow, so that stops are met too.
class GeradorCatalogos {
 public:
  explicit GeradorCatalogos(uint32_t semente) : g_(semente) {}

  std::string Gerar() {
    std::string r;
    crlf_ = Sorte(30);
    int n = Entre(0, 5);
    if (Sorte(25)) n = -Entre(1, 3);
    Inteiro(r, n);
    for (int d = 0; d < n; ++d) {
      Nome(r, 32, kDisciplinas);
      int turmas = Entre(0, 4);
      if (Sorte(15)) turmas = -Entre(1, 2);
      Inteiro(r, turmas);
      for (int t = 0; t < turmas; ++t) {
        Nome(r, 8, kTurmas);
        Inteiro(r, Escolha<int>({10, 30, 0, -5, 1, 3, 9, 32767, -32768, 25, 5}));
        int aulas = Entre(0, 3);
        if (Sorte(15)) aulas = -Entre(1, 2);
        Inteiro(r, aulas);
        for (int a = 0; a < aulas; ++a) Aula(r);
      }
    }
    if (Sorte(5)) r += Escolha<std::string>({"sobra\n", "7\n", "\x1A", "T1\n30\n"});
    return r;
  }

 private:
  static constexpr const char* kDisciplinas[] = {
      "Calculo", "  Fisica  ", "C\xE1lculo", "\tAlgebra Linear\t", "", "   ", "\t", " \t ",
      "Quimica\r  ", "A\rB", "x\x01\x1B[31m", "Programa\xE7\xE3o em C", "#1", "$1E", "-",
      "Uma disciplina com um nome muito maior que trinta e dois bytes", "                              \rZ",
      "Calculo", "\xC3\xA1gua"};
  static constexpr const char* kTurmas[] = {"T1", "T1", "t1", "T2", "  TP1 ", "", "  ", "\t",
                                            "1234567\rX", "T\r ", "Turma-12345", "\xE1\x00z", "PL\x7F", "T2"};

  bool Sorte(int emCem) { return std::uniform_int_distribution<int>(0, 99)(g_) < emCem; }
  int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g_); }
  template <typename T>
  T Escolha(std::initializer_list<T> v) {
    return *(v.begin() + Entre(0, static_cast<int>(v.size()) - 1));
  }
  template <std::size_t N>
  std::string_view Escolha(const char* const (&v)[N]) {
    std::string_view s = v[Entre(0, static_cast<int>(N) - 1)];
    // "\xE1\x00z": a NUL inside the name.
    if (s == "\xE1") return {"\xE1\x00z", 3};
    return s;
  }

  void FimLinha(std::string& r) { r += crlf_ ? "\r\n" : "\n"; }

  // A token for v as the reader takes it.
  void Token(std::string& r, int64_t v) {
    static const char* kHex = "0123456789ABCDEF";
    switch (Entre(0, 9)) {
      case 0:
        if (v < 0) r += '-';
        r += "00";
        r += std::to_string(v < 0 ? -v : v);
        return;
      case 1:
        if (v >= 0) {
          r += '+';
          r += std::to_string(v);
          return;
        }
        break;
      case 2: {
        // $ and the 32-bit pattern; a negative value as its two's complement.
        uint32_t padrao = static_cast<uint32_t>(static_cast<int32_t>(v));
        std::string h;
        do {
          h.insert(h.begin(), kHex[padrao & 15]);
          padrao >>= 4;
        } while (padrao != 0);
        r += '$';
        r += h;
        return;
      }
      case 3:
        if (v < 0 && v > -100000) {
          r += "-$";
          std::string h;
          for (uint32_t m = static_cast<uint32_t>(-v); m != 0; m >>= 4) h.insert(h.begin(), kHex[m & 15]);
          r += h;
          return;
        }
        break;
      case 4:
        if (v >= 0 && v < 1024) {
          std::string b;
          for (uint32_t m = static_cast<uint32_t>(v); m != 0; m >>= 1) b.insert(b.begin(), static_cast<char>('0' + (m & 1)));
          r += '%';
          r += b.empty() ? "0" : b;
          return;
        }
        break;
      default:
        break;
    }
    r += std::to_string(v);
  }

  void Inteiro(std::string& r, int64_t v) {
    if (Sorte(10)) r += Escolha<std::string>({"\n", "  \n", "\r\n", "\t\n"});
    if (Sorte(10)) r += Escolha<std::string>({" ", "\t", "  "});
    Token(r, v);
    // Nothing a token of any base could go on with.
    if (Sorte(15)) r += Escolha<std::string>({" vagas", "\tz", "!", " ...", "  "});
    FimLinha(r);
  }

  template <std::size_t N>
  void Nome(std::string& r, int /*max*/, const char* const (&nomes)[N]) {
    r.append(Escolha(nomes));
    FimLinha(r);
  }

  void Aula(std::string& r) {
    int dia = Escolha<int>({2, 3, 4, 5, 6, 2, 4, 1, 7, 0, 8, 40, -3});
    int64_t inicio = Escolha<int64_t>({800, 930, 1000, 1400, 1600, 2100, 2330, 75, 0, -130, 9999, 815, 1200});
    int64_t duracao = Escolha<int64_t>({100, 130, 200, 90, 0, 300, 45, -100, 400});
    if (Sorte(3)) inicio = Escolha<int64_t>({-2147483648LL, 2147483647LL, 99999999LL});
    if (Sorte(2)) duracao = 2147483647LL;
    Token(r, dia);
    r += Escolha<std::string>({" ", "\t", "  ", " "});
    Token(r, inicio);
    if (Sorte(8)) {
      r += Escolha<std::string>({"\n", "\r\n", "\n\n"});
    } else {
      r += ' ';
    }
    Token(r, duracao);
    if (Sorte(15)) r += Escolha<std::string>({" sala 3", "\tB12", "!"});
    FimLinha(r);
  }

  std::mt19937 g_;
  bool crlf_ = false;
};

}  // namespace horarios::teste
