// gerar_catalogo KIND SEED [SIZE | NxM] [-o FILE] [--contar] [--avisos]
// Writes a generated catalogue (stdout by default). With --contar it prints
// the number of complete clash-free combinations instead, with --avisos the
// number of turma-incoherence warnings the search writes (both: both, on one
// line).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "gerador.h"

namespace {

// Does not return, so callers need no exit path of their own after a failed check.
void Uso() {
  std::fprintf(stderr,
               "usage: gerar_catalogo KIND SEED [SIZE | NxM] [-o FILE] [--contar] [--avisos]\n"
               "  realista | livre [N] | livre8 | livre10 | colisoes [L] | iguais [N] | avisos [E]\n"
               "  vagas [N] | espalhadas [N] | variado [N] | mesmodia [N] | empates [N] | universidade\n"
               "  sinais [N] | inundacao [N | NxM]\n");
  std::exit(2);
}

// An empty string is refused here because strtoull would read it as 0, and a leading minus because
// strtoull would wrap "-1" to a huge value.
bool Numero(const char* s, unsigned long long* v) {
  if (*s == '\0' || *s == '-') return false;
  char* fim = nullptr;
  errno = 0;
  *v = std::strtoull(s, &fim, 10);
  // errno, cleared beforehand, reveals overflow; the end pointer rejects trailing text such as
  // "12a".
  return errno == 0 && *fim == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> posicionais;
  std::string saida;
  bool contar = false, avisos = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A final -o with no file name falls through to the positionals, where the count or number
    // checks reject it.
    if (a == "-o" && i + 1 < argc) {
      saida = argv[++i];
    } else if (a == "--contar") {
      contar = true;
    } else if (a == "--avisos") {
      avisos = true;
    } else {
      posicionais.push_back(a);
    }
  }
  if (posicionais.size() < 2 || posicionais.size() > 3) Uso();
  unsigned long long semente = 0, tamanho = 0;
  if (!Numero(posicionais[1].c_str(), &semente)) Uso();
  unsigned long long tamanho2 = 0;
  if (posicionais.size() == 3) {
    // SIZE, or NxM for the kinds with two dimensions.
    std::string t = posicionais[2];
    const std::size_t x = t.find('x');
    if (x != std::string::npos) {
      // "8x5" puts 5 in tamanho2 and cuts t to "8"; "8x" and "x5" each leave an empty half, which
      // Numero refuses.
      if (!Numero(t.substr(x + 1).c_str(), &tamanho2) || tamanho2 > 100) Uso();
      t.resize(x);
    }
    // The cap of 100 keeps the casts to int exact; Gerar applies each kind's own range and throws.
    if (!Numero(t.c_str(), &tamanho) || tamanho > 100) Uso();
  }
  try {
    horarios::bancada::CatalogoG cat = horarios::bancada::Gerar(posicionais[0], static_cast<int>(tamanho), semente,
                                                                static_cast<int>(tamanho2));
    std::string bytes;
    if (contar || avisos) {
      if (contar) bytes += std::to_string(horarios::bancada::ContarCombinacoes(cat));
      if (contar && avisos) bytes += ' ';
      if (avisos) bytes += std::to_string(horarios::bancada::ContarAvisos(cat));
      bytes += '\n';
    } else {
      bytes = horarios::bancada::Texto(cat);
    }
    // Opened only after generation succeeds, so a rejected kind or size does not truncate an
    // existing file.
    std::FILE* f = saida.empty() ? stdout : std::fopen(saida.c_str(), "wb");
    if (f == nullptr) {
      std::perror(saida.c_str());
      return 1;
    }
    // Buffered bytes may fail only when flushed, so fclose is checked too, even on stdout.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
      std::perror("write");
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gerar_catalogo: %s\n", e.what());
    return 2;
  }
  return 0;
}
