// Helpers shared by the fuzz targets: byte sources and sinks, the stop report
// parser, a catalogue read that never ends the process, and failure reports.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/plataforma.h"
#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/texto.h"
#include "support/gravador.h"
#include "support/parada_teste.h"
#include "support/plataforma_falsa.h"

namespace horarios::fuzz {

// A broken invariant: says which on standard error and aborts, which the fuzzer
// records as a crash with the input that caused it.
[[noreturn]] inline void Falha(const char* formato, ...) {
  std::va_list args;
  va_start(args, formato);
  std::fputs("fuzz invariant broken: ", stderr);
  std::vfprintf(stderr, formato, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::abort();
}

// Printable form of bytes for failure messages (C escapes, cut when long).
inline std::string Escapado(std::string_view s, std::size_t max = 400) {
  std::string r;
  for (std::size_t i = 0; i < s.size() && i < max; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\') {
      r += "\\\\";
    } else if (c >= 32 && c < 127) {
      r += static_cast<char>(c);
    } else if (c == '\r') {
      r += "\\r";
    } else if (c == '\n') {
      r += "\\n";
    } else if (c == '\t') {
      r += "\\t";
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      r += b;
    }
  }
  if (s.size() > max) r += "...";
  return r;
}

// Position of the first difference of a and b (the shorter size when one is a
// prefix of the other). A plain loop: memcmp would feed every compared byte
// to the fuzzer's comparison tracing.
inline std::size_t PrimeiraDiferenca(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

inline bool MesmosBytes(std::string_view a, std::string_view b) {
  return a.size() == b.size() && PrimeiraDiferenca(a, b) == a.size();
}

// Fails with both texts when they differ.
inline void Iguais(std::string_view o_que, std::string_view esperado, std::string_view obtido) {
  if (MesmosBytes(esperado, obtido)) return;
  std::size_t i = PrimeiraDiferenca(esperado, obtido);
  std::size_t de = i > 40 ? i - 40 : 0;
  Falha("%.*s differ at byte %zu (sizes %zu and %zu)\n  expected ...%s\n  got      ...%s",
        static_cast<int>(o_que.size()), o_que.data(), i, esperado.size(), obtido.size(),
        Escapado(esperado.substr(de), 160).c_str(), Escapado(obtido.substr(de), 160).c_str());
}

// Searches by plain loops, for the same reason (the library's searches compare
// at every position through the traced memcmp).
inline bool Em(std::string_view s, std::size_t i, std::string_view alvo) {
  return i <= s.size() && s.size() - i >= alvo.size() && PrimeiraDiferenca(s.substr(i, alvo.size()), alvo) == alvo.size();
}

inline std::size_t Procura(std::string_view s, std::string_view alvo, std::size_t de = 0) {
  for (std::size_t i = de; i + alvo.size() <= s.size(); ++i) {
    if (s[i] == alvo[0] && Em(s, i, alvo)) return i;
  }
  return std::string_view::npos;
}

inline std::size_t ProcuraUltima(std::string_view s, std::string_view alvo) {
  for (std::size_t i = s.size() >= alvo.size() ? s.size() - alvo.size() + 1 : 0; i-- > 0;) {
    if (s[i] == alvo[0] && Em(s, i, alvo)) return i;
  }
  return std::string_view::npos;
}

// Text made of pieces and integers, appended one by one (gcc 12 warns
// wrongly about chains of "literal" + std::string).
inline void Anexa(std::string& r, std::string_view s) { r.append(s); }
inline void Anexa(std::string& r, long long v) { r += std::to_string(v); }
template <typename... T>
std::string Junta(const T&... partes) {
  std::string r;
  (Anexa(r, partes), ...);
  return r;
}

inline uint64_t Hash(std::string_view s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Catalogue bytes from memory. With a seed, each request is served in a short
// piece of pseudo-random length (1 to 17 bytes), to cross every refill point.
class FonteMemoria final : public FonteBytes {
 public:
  FonteMemoria(std::string_view dados, uint64_t semente) : dados_(dados), estado_(semente) {}
  long Ler(char* destino, std::size_t n, int* /*erro*/) override {
    std::size_t resta = dados_.size() - pos_;
    std::size_t k = n < resta ? n : resta;
    if (estado_ != 0) {
      estado_ = estado_ * 6364136223846793005ull + 1442695040888963407ull;
      std::size_t pedaco = 1 + static_cast<std::size_t>((estado_ >> 33) % 17);
      if (k > pedaco) k = pedaco;
    }
    for (std::size_t i = 0; i < k; ++i) destino[i] = dados_[pos_ + i];
    pos_ += k;
    return static_cast<long>(k);
  }

 private:
  std::string_view dados_;
  std::size_t pos_ = 0;
  uint64_t estado_;
};

// The "Runtime error" report at the end of a console text.
struct RelatorioFatal {
  bool presente = false;
  int codigo = 0;
  std::size_t inicio = 0;  // where the report starts in the text
};

// Length of a well-formed report starting at s[i], or 0. Requires the header
// line and at least the first location line; caller lines up to nine more.
inline std::size_t TamanhoRelatorio(std::string_view s, std::size_t i, int* codigo) {
  auto hex8 = [&](std::size_t p) {
    if (p + 8 > s.size()) return false;
    for (std::size_t k = p; k < p + 8; ++k) {
      char c = s[k];
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
  };
  std::string_view cab = "Runtime error ";
  if (s.substr(i, cab.size()) != cab) return 0;
  std::size_t p = i + cab.size();
  int v = 0;
  std::size_t digitos = 0;
  while (p < s.size() && s[p] >= '0' && s[p] <= '9' && digitos < 4) {
    v = v * 10 + (s[p] - '0');
    ++p;
    ++digitos;
  }
  if (digitos == 0 || (digitos > 1 && s[i + cab.size()] == '0')) return 0;
  if (s.substr(p, 6) != " at 0x" || !hex8(p + 6)) return 0;
  p += 14;
  if (s.substr(p, 2) != "\r\n") return 0;
  p += 2;
  int linhas = 0;
  while (s.substr(p, 4) == "  0x" && hex8(p + 4) && s.substr(p + 12, 2) == "\r\n") {
    p += 14;
    ++linhas;
  }
  if (linhas < 1 || linhas > 10 || s.substr(p, 2) != "\r\n") return 0;
  if (codigo != nullptr) *codigo = v;
  return p + 2 - i;
}

// Counts well-formed reports anywhere in s.
inline int ContaRelatorios(std::string_view s) {
  int n = 0;
  for (std::size_t i = Procura(s, "Runtime error "); i != std::string_view::npos;
       i = Procura(s, "Runtime error ", i + 1)) {
    if (TamanhoRelatorio(s, i, nullptr) != 0) ++n;
  }
  return n;
}

inline RelatorioFatal RelatorioNoFim(std::string_view s) {
  RelatorioFatal r;
  std::size_t i = ProcuraUltima(s, "Runtime error ");
  if (i == std::string_view::npos) return r;
  int codigo = 0;
  std::size_t n = TamanhoRelatorio(s, i, &codigo);
  if (n == 0 || i + n != s.size()) return r;
  r.presente = true;
  r.codigo = codigo;
  r.inicio = i;
  return r;
}

// Each report block reduced to "Runtime error N" CR LF: the location digits
// depend on where in the code a stop was detected.
inline std::string SemLocalizacao(std::string_view s) {
  std::string r;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = Procura(s, "Runtime error ", i);
    if (j == std::string_view::npos) break;
    int codigo = 0;
    std::size_t n = TamanhoRelatorio(s, j, &codigo);
    r.append(s.substr(i, j - i));
    if (n == 0) {
      r.append(s.substr(j, 1));
      i = j + 1;
      continue;
    }
    r += Junta("Runtime error ", codigo, "\r\n");
    i = j + n;
  }
  r.append(s.substr(i));
  return r;
}

inline constexpr int kNormal = -1;  // a run that did not stop

// One catalogue read in-process: how it ended, the console echo, what the stop
// wrote on standard output, and the tables.
struct Leitura {
  int estado = kNormal;
  std::string consola;
  std::string saida;
  std::unique_ptr<Catalogo> cat = std::make_unique<Catalogo>();
};

inline Leitura LerEmMemoria(std::string_view bytes, uint64_t semente) {
  Leitura r;
  FonteMemoria fonte(bytes, semente);
  teste::Gravador consola;
  if (std::optional<Parada> p = teste::ParadaDe([&] { LerCatalogo(fonte, *r.cat, consola); })) {
    r.estado = p->estado;
    r.saida = teste::TextoDaParada(*p);
  }
  r.consola = std::move(consola.texto);
  return r;
}

// The product of turma counts with a discipline without turmas counted as
// one: what a search may walk before it meets the empty discipline (horarios
// warns all the way there), and what counting without each discipline in
// turn may reach. The plain product is no measure: one count of -1 makes it
// negative however long the walk.
inline double CombinacoesSemVazias(const Catalogo& cat) {
  double p = 1;
  for (int i = 1; i <= cat.NumDisciplinas && i <= MaxDisciplinas; ++i) p *= cat.TurmasDe(i) > 0 ? cat.TurmasDe(i) : 1;
  return p;
}

// Choices drawn from an input's hash, so that one input always makes the
// same ones: Ate(m) is in [0, m).
class Sorte {
 public:
  explicit Sorte(uint64_t h) : h_(h) {}
  int64_t Ate(uint64_t m) {
    uint64_t v = h_ % m;
    h_ = h_ / m * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    h_ ^= h_ >> 29;
    return static_cast<int64_t>(v);
  }

 private:
  uint64_t h_;
};

// A limit from the environment, or the default.
inline double LimiteAmbiente(const char* nome, double padrao) {
  const char* v = std::getenv(nome);
  return v != nullptr && *v != '\0' ? std::atof(v) : padrao;
}

}  // namespace horarios::fuzz
