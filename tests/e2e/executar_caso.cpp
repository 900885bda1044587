// Runs a built program on one end-to-end case folder and compares what it
// did with what the folder expects.
//
//   executar_caso PATH_TO_HORARIOS CASE_DIR
//
// The case's files are copied into a fresh scratch directory, where the
// program runs with argument 0 its own name, under an environment without
// locale variables (LANG, LANGUAGE, LC_*) or COLUMNS except those `env` sets.
// Files of a case:
//   program          one line: the program to run, a name beside horarios in the
//                    build (horarios-verificar, ...); without it, horarios
//   env              NAME=VALUE lines added to the environment (LC_ALL=C.UTF-8)
//   cat.txt          the catalogue (any bytes); optional when `args` does not name it
//   args             one argument per line (argument 0 excluded); an empty line is
//                    the empty argument. Without it the arguments are `cat.txt`.
//   stdin            bytes on standard input; without it standard input is /dev/null
//   stdout-to        one line: a path that standard output is opened on (such as
//                    /dev/full), or `closed` to start with standard output closed.
//                    Without it standard output is a regular file, then compared.
//   expected.status  the exit status, decimal
//   expected.stdout  the exact standard-output bytes (not checked with stdout-to)
//   expected.stderr  the exact standard-error bytes; without it standard error
//                    must stay empty
//   expected.out     the exact bytes of out.txt in the scratch directory afterwards
//   expected.no-out  out.txt must not exist afterwards
//   expected.files/  each file in it must exist in the scratch directory
//                    afterwards, at the same relative path, with the same bytes
//   about            one line saying what the case shows
// Each fatal-error report in standard output is reduced to "Runtime error N"
// CR LF before comparing, since its location digits depend on the build.
// Exits 0 when the case passes; on failure the scratch directory is kept for a
// look.
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr auto kLimite = std::chrono::seconds(120);

std::optional<std::string> Ler(const fs::path& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Lines of a file; a final line end does not start another line.
std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> r;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    r.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return r;
}

bool Hex8(const std::string& s, std::size_t p) {
  if (p + 8 > s.size()) return false;
  for (std::size_t i = p; i < p + 8; ++i) {
    char c = s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

bool Em(const std::string& s, std::size_t p, std::string_view texto) { return s.compare(p, texto.size(), texto) == 0; }

// "Runtime error N at 0x" 8 hex CR LF, any "  0x" 8 hex CR LF lines, CR LF
// becomes "Runtime error N" CR LF; anything else is kept as it is.
std::string SemLocais(const std::string& s) {
  static constexpr std::string_view kInicio = "Runtime error ";
  std::string r;
  std::size_t p = 0;
  while (p < s.size()) {
    std::size_t q = s.find(kInicio, p);
    if (q == std::string::npos) break;
    r.append(s, p, q - p);
    std::size_t d = q + kInicio.size(), fim = d;
    while (fim < s.size() && s[fim] >= '0' && s[fim] <= '9') ++fim;
    std::size_t k = fim;
    bool ok = fim > d && Em(s, k, " at 0x") && Hex8(s, k + 6) && Em(s, k + 14, "\r\n");
    if (ok) {
      k += 16;
      while (Em(s, k, "  0x") && Hex8(s, k + 4) && Em(s, k + 12, "\r\n")) k += 14;
      ok = Em(s, k, "\r\n");
    }
    if (ok) {
      r.append(s, q, fim - q);
      r += "\r\n";
      p = k + 2;
    } else {
      r.append(s, q, kInicio.size());
      p = q + kInicio.size();
    }
  }
  r.append(s, p, std::string::npos);
  return r;
}

// Printable form of a line for the failure message.
std::string Visivel(const std::string& s) {
  std::string r;
  for (unsigned char c : s.substr(0, 160)) {
    if (c == '\t') {
      r += "\\t";
    } else if (c == '\r') {
      r += "\\r";
    } else if (c < 32 || c >= 127) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      r += b;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

std::string PrimeiraDiferenca(const std::string& esperado, const std::string& obtido) {
  std::vector<std::string> e = Linhas(esperado), o = Linhas(obtido);
  for (std::size_t i = 0; i < std::max(e.size(), o.size()); ++i) {
    std::string a = i < e.size() ? e[i] : "<end>", b = i < o.size() ? o[i] : "<end>";
    if (a != b) {
      return "line " + std::to_string(i + 1) + ": expected \"" + Visivel(a) + "\", got \"" + Visivel(b) + "\"";
    }
  }
  return "same lines, different final bytes (" + std::to_string(esperado.size()) + " vs " +
         std::to_string(obtido.size()) + " bytes)";
}

[[noreturn]] void Morrer(const std::string& msg) {
  std::cerr << "executar_caso: " << msg << "\n";
  std::exit(2);
}

// In the child: set up the three standard handles and run the program. Only
// async-signal-safe calls from here on.
[[noreturn]] void Filho(const char* programa, char* const* argv, const char* dir, const char* entrada,
                        const char* saida, bool saidaFechada, const char* erros) {
  auto falhar = [](const char* o) {
    (void)!write(2, o, std::strlen(o));
    _exit(126);
  };
  int e = open(erros, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (e < 0 || dup2(e, 2) < 0) _exit(126);
  if (chdir(dir) != 0) falhar("chdir falhou\n");
  int in = open(entrada, O_RDONLY | O_CLOEXEC);
  if (in < 0 || dup2(in, 0) < 0) falhar("stdin falhou\n");
  if (saidaFechada) {
    close(1);
  } else {
    int out = open(saida, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || dup2(out, 1) < 0) falhar("stdout falhou\n");
  }
  signal(SIGPIPE, SIG_DFL);
  execv(programa, argv);
  falhar("execv falhou\n");
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Morrer("usage: executar_caso PATH_TO_HORARIOS CASE_DIR");
  fs::path programa = fs::absolute(argv[1]);
  const fs::path caso = fs::absolute(argv[2]);
  if (!fs::is_directory(caso)) Morrer("not a case folder: " + caso.string());
  std::string nomePrograma = "horarios";
  if (std::optional<std::string> p = Ler(caso / "program")) {
    std::vector<std::string> l = Linhas(*p);
    if (l.empty() || l[0].empty() || l[0].find('/') != std::string::npos) Morrer("bad program file");
    nomePrograma = l[0];
    programa = programa.parent_path() / nomePrograma;
  }
  for (const char* v : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_COLLATE", "LC_NUMERIC",
                        "LC_TIME", "LC_MONETARY", "COLUMNS"}) {
    unsetenv(v);
  }
  if (std::optional<std::string> e = Ler(caso / "env")) {
    for (const std::string& l : Linhas(*e)) {
      std::size_t igual = l.find('=');
      if (igual == std::string::npos || igual == 0) Morrer("bad env line: " + l);
      setenv(l.substr(0, igual).c_str(), l.substr(igual + 1).c_str(), 1);
    }
  }

  std::optional<std::string> estadoTexto = Ler(caso / "expected.status");
  if (!estadoTexto) Morrer("the case has no expected.status");
  const int estadoEsperado = std::atoi(estadoTexto->c_str());

  const char* tmp = std::getenv("TMPDIR");
  std::string modelo = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/horarios-e2e-XXXXXX";
  if (mkdtemp(modelo.data()) == nullptr) Morrer("mkdtemp: " + std::string(std::strerror(errno)));
  const fs::path dir = modelo;
  fs::copy(caso, dir, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  // Outside the scratch directory, so no case file or argument can clash with them.
  const fs::path saidaReal = dir.string() + ".stdout", errosReais = dir.string() + ".stderr";

  std::vector<std::string> argumentos{nomePrograma};
  if (std::optional<std::string> a = Ler(caso / "args")) {
    for (const std::string& l : Linhas(*a)) argumentos.push_back(l);
  } else {
    argumentos.push_back("cat.txt");
  }
  std::vector<char*> av;
  for (std::string& a : argumentos) av.push_back(a.data());
  av.push_back(nullptr);

  std::string entrada = fs::exists(caso / "stdin") ? (dir / "stdin").string() : "/dev/null";
  std::optional<std::string> destino = Ler(caso / "stdout-to");
  bool saidaFechada = false;
  std::string saida = saidaReal.string();
  if (destino) {
    std::vector<std::string> l = Linhas(*destino);
    std::string d = l.empty() ? "" : l[0];
    if (d == "closed") {
      saidaFechada = true;
    } else {
      saida = d;  // relative paths are taken in the scratch directory
    }
  }

  pid_t pid = fork();
  if (pid < 0) Morrer("fork: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    Filho(programa.c_str(), av.data(), dir.c_str(), entrada.c_str(), saida.c_str(), saidaFechada,
          errosReais.c_str());
  }
  int status = 0;
  auto limite = std::chrono::steady_clock::now() + kLimite;
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) Morrer("waitpid: " + std::string(std::strerror(errno)));
    if (std::chrono::steady_clock::now() > limite) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      std::cerr << "FAIL: no end within " << kLimite.count() << " s\n";
      std::cerr << "scratch directory kept: " << dir << "\n";
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  std::vector<std::string> falhas;
  if (WIFSIGNALED(status)) {
    falhas.push_back("killed by signal " + std::to_string(WTERMSIG(status)));
  } else if (WEXITSTATUS(status) != estadoEsperado) {
    falhas.push_back("status " + std::to_string(WEXITSTATUS(status)) + ", expected " +
                     std::to_string(estadoEsperado));
  }
  std::string erros = Ler(errosReais).value_or("");
  if (std::optional<std::string> esperado = Ler(caso / "expected.stderr")) {
    if (erros != *esperado) falhas.push_back("standard error: " + PrimeiraDiferenca(*esperado, erros));
  } else if (!erros.empty()) {
    falhas.push_back("standard error is not empty: " + Visivel(erros));
  }
  if (!destino) {
    if (std::optional<std::string> esperado = Ler(caso / "expected.stdout")) {
      std::string obtido = SemLocais(Ler(saidaReal).value_or(""));
      if (obtido != *esperado) falhas.push_back("standard output: " + PrimeiraDiferenca(*esperado, obtido));
    }
  }
  if (std::optional<std::string> esperado = Ler(caso / "expected.out")) {
    std::optional<std::string> obtido = Ler(dir / "out.txt");
    if (!obtido) {
      falhas.push_back("out.txt was not written");
    } else if (*obtido != *esperado) {
      falhas.push_back("out.txt: " + PrimeiraDiferenca(*esperado, *obtido));
    }
  }
  if (fs::exists(caso / "expected.no-out") && fs::exists(fs::symlink_status(dir / "out.txt"))) {
    falhas.push_back("out.txt exists");
  }
  if (fs::is_directory(caso / "expected.files")) {
    for (const fs::directory_entry& f : fs::recursive_directory_iterator(caso / "expected.files")) {
      if (!f.is_regular_file()) continue;
      fs::path relativo = fs::relative(f.path(), caso / "expected.files");
      std::optional<std::string> obtido = Ler(dir / relativo);
      std::string esperado = Ler(f.path()).value_or("");
      if (!obtido) {
        falhas.push_back(relativo.string() + " was not written");
      } else if (*obtido != esperado) {
        falhas.push_back(relativo.string() + ": " + PrimeiraDiferenca(esperado, *obtido));
      }
    }
  }

  if (falhas.empty()) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove(saidaReal, ec);
    fs::remove(errosReais, ec);
    return 0;
  }
  std::cerr << "FAIL " << caso.filename().string();
  if (std::optional<std::string> sobre = Ler(caso / "about"); sobre && !Linhas(*sobre).empty()) {
    std::cerr << " (" << Linhas(*sobre)[0] << ")";
  }
  std::cerr << "\n";
  for (const std::string& f : falhas) std::cerr << "  " << f << "\n";
  std::cerr << "  scratch directory kept: " << dir.string() << " (standard output in " << saidaReal.string()
            << ")\n";
  return 1;
}
