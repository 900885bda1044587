// A built program run as a child process whose address space is capped, so
// that a test can tell that it keeps to a bounded amount of memory without
// timing or measuring it: past the cap an allocation fails and the program
// cannot end with the status and message the test expects.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace horarios::teste {

// AddressSanitizer reserves terabytes of address space for its shadow, so
// under it no cap can be set; the run still shows the status and messages.
#if defined(__SANITIZE_ADDRESS__)
#define HORARIOS_TESTE_COM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HORARIOS_TESTE_COM_ASAN 1
#endif
#endif
#if defined(HORARIOS_TESTE_COM_ASAN)
inline constexpr bool kLimiteDeMemoriaPossivel = false;
#else
inline constexpr bool kLimiteDeMemoriaPossivel = true;
#endif

struct CorridaLimitada {
  int estado = -1;  // the exit status; -1 when the program did not exit (a signal) or could not start
  std::string saida;
  std::string erro;
};

inline std::string LerTudo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs `programa` with `argumentos` in the directory `pasta`, standard input
// /dev/null, standard output and error into files there, its address space
// capped at `limite` bytes where kLimiteDeMemoriaPossivel (0: no cap).
inline CorridaLimitada CorrerLimitado(const std::string& programa, const std::vector<std::string>& argumentos,
                                      const std::filesystem::path& pasta, std::size_t limite) {
  const std::filesystem::path saida = pasta / ".saida", erro = pasta / ".erro";
  std::vector<std::string> args{programa};
  args.insert(args.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  CorridaLimitada r;
  pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    // Only async-signal-safe calls from here to the exec.
    int entrada = open("/dev/null", O_RDONLY);
    int fs = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = open(erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (entrada < 0 || fs < 0 || fe < 0 || dup2(entrada, 0) < 0 || dup2(fs, 1) < 0 || dup2(fe, 2) < 0 ||
        chdir(pasta.c_str()) != 0) {
      _exit(127);
    }
    if (kLimiteDeMemoriaPossivel && limite > 0) {
      rlimit l{static_cast<rlim_t>(limite), static_cast<rlim_t>(limite)};
      if (setrlimit(RLIMIT_AS, &l) != 0) _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int estado = 0;
  while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
  r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  r.saida = LerTudo(saida);
  r.erro = LerTudo(erro);
  std::filesystem::remove(saida);
  std::filesystem::remove(erro);
  return r;
}

}  // namespace horarios::teste
