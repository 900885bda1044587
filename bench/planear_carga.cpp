// planear_carga PROGRAMA CATALOGO [CLIENTES [PEDIDOS]]: a bounded load on
// horarios-planear over loopback. Starts the planner on CATALOGO (its rules
// file in a temporary folder), signs in with the printed address, and has
// CLIENTES threads (20 by default), each on its own kept-alive connection,
// send PEDIDOS requests each (200) to POST /api/horarios, cycling through a
// few rules texts. Prints the latencies (median, 90th and 99th percentile,
// slowest) and the throughput; then ends the planner with SIGINT.
//
// Exit status 0 when every request got 200 with a ranking and the planner
// ended with status 0; 1 otherwise. The times are printed, never judged.
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ferramentas/comum/json.h"

// Measures a planner process from outside, as real clients would. main spawns it, takes port and
// token from its first output line, trades the token for a cookie and shares port and cookie, read
// only, with the client threads. Each thread records into its own Medida, and main merges these
// only after joining them all, so no lock is needed. The planner is stopped after the last
// request, and its folder is removed only once it has ended.
extern char** environ;

namespace {

using Relogio = std::chrono::steady_clock;

const char* const kRegras[] = {
    "",
    "com-vagas\n",
    "bloquear sex\n",
    "bloquear 2-6 8:00-9:00\n",
    "retirar Química\n",
};

struct Planeador {
  pid_t pid = -1;
  int porta = 0;
  std::string token;
};

// The planner with its standard output on a pipe, and the address it prints.
bool Iniciar(const char* programa, const char* catalogo, const std::string& regras, Planeador* p) {
  int tubo[2];
  if (pipe(tubo) != 0) return false;
  posix_spawn_file_actions_t accoes;
  posix_spawn_file_actions_init(&accoes);
  // In the child, the pipe's write end becomes standard output; the read end belongs to the parent
  // alone.
  posix_spawn_file_actions_adddup2(&accoes, tubo[1], 1);
  posix_spawn_file_actions_addclose(&accoes, tubo[0]);
  std::vector<std::string> args = {programa, catalogo, "--regras", regras, "--sem-navegador"};
  std::vector<char*> argv;
  // argv holds pointers into the strings of args, so args must stay unchanged until posix_spawn
  // returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int r = posix_spawn(&p->pid, programa, &accoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&accoes);
  // With the parent's copy of the write end closed, a planner that dies before printing a newline
  // gives end of file below instead of blocking the read for ever.
  close(tubo[1]);
  if (r != 0) return false;
  std::string linha;
  char c;
  while (read(tubo[0], &c, 1) == 1 && c != '\n') linha += c;
  close(tubo[0]);
  std::smatch m;
  // regex_match needs the whole line to fit, so any extra text before or after the address is a
  // failure.
  if (!std::regex_match(linha, m, std::regex(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))"))) {
    std::fprintf(stderr, "planear_carga: a primeira linha não é o endereço: '%s'\n", linha.c_str());
    return false;
  }
  p->porta = std::stoi(m[1]);
  p->token = m[2];
  return true;
}

// Returns an empty string when sign-in fails, which makes main exit with 1. httplib does not
// follow redirects by default, so the 303 and its Set-Cookie header are seen here.
std::string Entrar(const Planeador& p) {
  httplib::Client c("127.0.0.1", p.porta);
  auto r = c.Get("/?token=" + p.token);
  if (!r || r->status != 303) return "";
  const std::string cookie = r->get_header_value("Set-Cookie");
  // Keeps the name=value pair and drops the attributes: "a=b; Path=/" gives "a=b".
  return cookie.substr(0, cookie.find(';'));
}

struct Medida {
  std::vector<double> ms;
  int erros = 0;
  std::string primeiroErro;
};

void Cliente(const Planeador& p, const std::string& cookie, int pedidos, int n, Medida* m) {
  httplib::Client c("127.0.0.1", p.porta);
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  c.set_read_timeout(60, 0);
  const httplib::Headers cabecalhos = {{"Cookie", cookie}};
  for (int i = 0; i < pedidos; ++i) {
    // Client n starts at text n mod 5, so neighbouring clients begin with different rules: client
    // 3 sends texts 3, 4, 0, 1 and so on.
    const char* regras = kRegras[static_cast<std::size_t>(n + i) % std::size(kRegras)];
    horarios::ferramentas::Json pedido;
    pedido["regras"] = regras;
    pedido["primeiros"] = 10;
    const std::string corpo = horarios::ferramentas::EscreverJson(pedido, false);
    // The body is built before the clock starts; a client's first request also includes opening
    // its connection.
    const auto antes = Relogio::now();
    auto r = c.Post("/api/horarios", cabecalhos, corpo, "application/json");
    // Failed requests are timed too, so they count in the percentiles and throughput.
    m->ms.push_back(std::chrono::duration<double, std::milli>(Relogio::now() - antes).count());
    if (!r || r->status != 200 || r->body.rfind("{\"horarios\": ", 0) != 0) {
      if (m->erros++ == 0) {
        m->primeiroErro = r ? std::to_string(r->status) + " " + r->body.substr(0, 200) : httplib::to_string(r.error());
      }
    }
  }
}

// Nearest rank in a sorted, non-empty list. With 4000 values and p = 0.99, 0.99 * 3999 + 0.5 =
// 3959.51 picks index 3959.
double Percentil(const std::vector<double>& ordenadas, double p) {
  const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(ordenadas.size() - 1) + 0.5);
  return ordenadas[std::min(i, ordenadas.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "uso: planear_carga PROGRAMA CATALOGO [CLIENTES [PEDIDOS]]\n");
    return 2;
  }
  const int clientes = argc > 3 ? std::atoi(argv[3]) : 20;
  const int pedidos = argc > 4 ? std::atoi(argv[4]) : 200;
  // atoi gives 0 for text that is not a number, so that is refused here as well.
  if (clientes < 1 || pedidos < 1) return 2;
  std::string pasta = (std::filesystem::temp_directory_path() / "planear-carga-XXXXXX").string();
  // mkdtemp writes the final name into pasta itself.
  if (mkdtemp(pasta.data()) == nullptr) return 1;
  Planeador p;
  if (!Iniciar(argv[1], argv[2], pasta + "/carga.regras", &p)) return 1;
  const std::string cookie = Entrar(p);
  std::vector<Medida> medidas(static_cast<std::size_t>(clientes));
  const auto comeco = Relogio::now();
  {
    std::vector<std::thread> fios;
    for (int n = 0; n < clientes; ++n) {
      // medidas already has its full size, so these element pointers stay valid while the threads
      // run.
      fios.emplace_back(Cliente, std::cref(p), std::cref(cookie), pedidos, n, &medidas[static_cast<std::size_t>(n)]);
    }
    for (std::thread& f : fios) f.join();
  }
  const double segundos = std::chrono::duration<double>(Relogio::now() - comeco).count();
  kill(p.pid, SIGINT);
  int estado = 0;
  waitpid(p.pid, &estado, 0);
  std::filesystem::remove_all(pasta);

  std::vector<double> todas;
  int erros = 0;
  std::string primeiro;
  for (const Medida& m : medidas) {
    todas.insert(todas.end(), m.ms.begin(), m.ms.end());
    // This is the first error of the lowest-numbered failing client, not necessarily the earliest
    // in time.
    if (m.erros > 0 && primeiro.empty()) primeiro = m.primeiroErro;
    erros += m.erros;
  }
  std::sort(todas.begin(), todas.end());
  std::printf("POST /api/horarios em %s: %d clientes x %d pedidos, ligações mantidas\n",
              std::filesystem::path(argv[2]).filename().c_str(), clientes, pedidos);
  std::printf("  pedidos      %zu (%d com erro)\n", todas.size(), erros);
  std::printf("  mediana      %.2f ms\n", Percentil(todas, 0.50));
  std::printf("  percentil 90 %.2f ms\n", Percentil(todas, 0.90));
  std::printf("  percentil 99 %.2f ms\n", Percentil(todas, 0.99));
  std::printf("  o mais lento %.2f ms\n", todas.back());
  std::printf("  débito       %.0f pedidos/s em %.2f s\n", static_cast<double>(todas.size()) / segundos, segundos);
  // Death by the signal itself does not count: the planner must handle SIGINT and exit with 0.
  const bool fim = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
  if (!fim) std::printf("  o planeador não terminou com o estado 0 depois do SIGINT\n");
  if (erros > 0) std::printf("  primeiro erro: %s\n", primeiro.c_str());
  return erros == 0 && fim && !cookie.empty() ? 0 : 1;
}
