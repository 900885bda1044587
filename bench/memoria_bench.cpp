// memoria_bench [--mib N] [--pasta DIR] [--programas DIR]
// The companions' memory on hostile inputs: for each input of about N MiB
// (default 64), generated into DIR (default a fresh directory under /tmp,
// removed at the end), the program runs once as a whole process and one line
// gives the input's size, the peak resident memory (ru_maxrss) and its ratio
// to the input, what the program wrote (standard output and error together)
// and its ratio to the input, the exit status and the start of its first
// line on standard error. The first rows run each program on a real input at
// horarios's limits (200 lessons), for the fixed cost of a process. The
// programs are those of this build, or those in the --programas directory
// (another build's, to compare).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gerador.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Corrida {
  int estado = -1;
  long rssKiB = 0;
  std::uintmax_t escrito = 0;
  std::string primeiraLinha;
};

std::string Ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the program in `pasta` with standard input /dev/null and its two
// outputs into files there.
Corrida Correr(const fs::path& pasta, std::vector<std::string> args) {
  const fs::path saida = pasta / ".saida", erro = pasta / ".erro";
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&acoes, 2, erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Corrida c;
  const fs::path antes = fs::current_path();
  fs::current_path(pasta);
  pid_t pid;
  const int falhou = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
  fs::current_path(antes);
  posix_spawn_file_actions_destroy(&acoes);
  if (falhou != 0) return c;
  int estado = 0;
  rusage uso{};
  while (wait4(pid, &estado, 0, &uso) < 0 && errno == EINTR) {
  }
  c.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  c.rssKiB = uso.ru_maxrss;
  c.escrito = fs::file_size(saida) + fs::file_size(erro);
  std::string e = Ler(erro);
  std::size_t fim = std::min(e.find('\n'), std::size_t(72));
  while (fim < e.size() && (static_cast<unsigned char>(e[fim]) & 0xC0) == 0x80) --fim;  // not inside a character
  c.primeiraLinha = e.substr(0, fim);
  fs::remove(saida);
  fs::remove(erro);
  return c;
}

void Escrever(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

std::string Repetido(std::string_view s, std::size_t bytes) {
  std::string r;
  r.reserve(bytes + s.size());
  while (r.size() < bytes) r.append(s);
  return r;
}

std::string Hora(int minutos) {
  char b[16];
  std::snprintf(b, sizeof b, "%d:%02d", minutos / 60, minutos % 60);
  return b;
}

// The catalogue as a spreadsheet's table: one row per lesson.
std::string Tabela(const horarios::bancada::CatalogoG& cat) {
  std::string r = "disciplina;turma;vagas;dia;inicio;duracao\n";
  for (const auto& d : cat.disciplinas) {
    for (const auto& t : d.turmas) {
      for (const auto& a : t.aulas) {
        r.append(d.nome).append(";").append(t.nome).append(";").append(std::to_string(t.vagas)).append(";");
        r.append(std::to_string(a.dia)).append(";").append(Hora(a.inicio)).append(";").append(Hora(a.duracao));
        r.append("\n");
      }
    }
  }
  return r;
}

struct Caso {
  const char* programa;  // as the table shows it
  const char* sobre;
  std::string binario;
  std::vector<std::string> args;       // after the program; the input file is the last but for filtrar
  std::function<std::string()> gerar;  // the input, made only when its turn comes
  std::string nome;                    // the input's file
};

}  // namespace

int main(int argc, char** argv) {
  std::size_t mib = 64;
  fs::path pasta, programas;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--mib" && i + 1 < argc) {
      mib = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--pasta" && i + 1 < argc) {
      pasta = argv[++i];
    } else if (a == "--programas" && i + 1 < argc) {
      programas = fs::absolute(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: memoria_bench [--mib N] [--pasta DIR] [--programas DIR]\n");
      return 2;
    }
  }
  if (mib == 0) mib = 1;
  const bool temporaria = pasta.empty();
  if (temporaria) pasta = fs::temp_directory_path() / ("memoria_bench-" + std::to_string(getpid()));
  fs::create_directories(pasta);
  const std::size_t n = mib << 20;

  // A real catalogue at the limits: ten disciplines of ten turmas, 200 lessons.
  horarios::bancada::CatalogoG real = horarios::bancada::Gerar("colisoes", 2, 1);
  const std::string catalogo = horarios::bancada::Texto(real);
  Escrever(pasta / "cat.txt", catalogo);
  const std::string cabecalho = "disciplina;turma;vagas;dia;inicio;duracao\n";

  // Text made of a prefix and `s` repeated to about n bytes.
  auto feito = [n](std::string prefixo, std::string s) {
    return [n, prefixo, s] {
      std::string r = prefixo;
      r.append(Repetido(s, n));
      return r;
    };
  };
  auto fixo = [](std::string texto) { return [texto] { return texto; }; };
  std::vector<Caso> casos = {
      {"importar", "a table of 200 lessons", HORARIOS_IMPORTAR, {}, fixo(Tabela(real)), "t.csv"},
      {"converter", "a catalogue of 200 lessons", HORARIOS_VERIFICAR, {"--converter", "novo.txt"}, fixo(catalogo),
       "c.txt"},
      {"filtrar", "two rules on 200 lessons", HORARIOS_FILTRAR, {"--regras", "regras.txt", "cat.txt"},
       fixo("bloquear sexta\ncom-vagas\n"), "regras.txt"},
      {"importar", "one line of separators", HORARIOS_IMPORTAR, {}, feito("", ";"), "t.csv"},
      {"importar", "a header, then a row of separators", HORARIOS_IMPORTAR, {}, feito(cabecalho, ";"), "t.csv"},
      {"importar", "a header, then Latin-1 rows of 0x80", HORARIOS_IMPORTAR, {},
       feito(cabecalho, std::string(999, '\x80').append("\n")), "t.csv"},
      {"importar", "a quote that never closes", HORARIOS_IMPORTAR, {}, feito(std::string(cabecalho).append("\""), "x"),
       "t.csv"},
      {"converter", "UTF-8, every character transliterated", HORARIOS_VERIFICAR, {"--converter", "novo.txt"},
       feito("", "\xE2\x80\x9C"), "c.txt"},
      {"converter", "UTF-8, no character with a Latin-1 form", HORARIOS_VERIFICAR, {"--converter", "novo.txt"},
       feito("", "\xE2\x9C\x93"), "c.txt"},
      {"converter", "UTF-16, every character three bytes", HORARIOS_VERIFICAR, {"--converter", "novo.txt"},
       feito("\xFF\xFE", std::string("\x26\x20", 2)), "c.txt"},
      {"filtrar", "lines of bad rules", HORARIOS_FILTRAR, {"--regras", "regras.txt", "cat.txt"},
       feito("", "retirar Nenhuma\n"), "regras.txt"},
      {"filtrar", "lines that are no rule", HORARIOS_FILTRAR, {"--regras", "regras.txt", "cat.txt"},
       feito("", "nenhuma\n"), "regras.txt"},
      {"filtrar", "one rule of one long line", HORARIOS_FILTRAR, {"--regras", "regras.txt", "cat.txt"},
       feito("retirar ", "x"), "regras.txt"},
  };

  std::printf("%-9s  %-40s %9s %9s %7s %10s %8s %6s  %s\n", "program", "input", "in MiB", "peak MiB", "peak/in",
              "out MiB", "out/in", "status", "first line of standard error");
  for (Caso& c : casos) {
    const std::size_t tamanho = [&] {
      std::string entrada = c.gerar();
      Escrever(pasta / c.nome, entrada);
      return entrada.size();
    }();
    std::vector<std::string> args{programas.empty() ? c.binario
                                                    : (programas / fs::path(c.binario).filename()).string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (std::string_view(c.programa) != "filtrar") args.push_back(c.nome);
    Corrida r = Correr(pasta, args);
    const double entrada = static_cast<double>(tamanho);
    const double pico = static_cast<double>(r.rssKiB) * 1024.0;
    const double escrito = static_cast<double>(r.escrito);
    std::printf("%-9s  %-40s %9.2f %9.1f %7.2f %10.3f %8.3f %6d  %s\n", c.programa, c.sobre,
                entrada / 1048576.0, pico / 1048576.0, pico / entrada, escrito / 1048576.0, escrito / entrada,
                r.estado, r.primeiraLinha.c_str());
    std::fflush(stdout);
    fs::remove(pasta / c.nome);
  }
  if (temporaria) fs::remove_all(pasta);
  return 0;
}
