// horarios-explicar [opções] CATALOGO: see explicar.h.
#include <getopt.h>

#include <climits>
#include <string>

#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/explicar.h"

namespace fe = horarios::ferramentas;
namespace ex = horarios::ferramentas::explicar;

namespace {

// Returns the status as well as writing the message, so that a caller can end with `return
// Uso(...)`.
int Uso(const std::string& mensagem, fe::Codificacao cod) {
  fe::EscreverErro(fe::ErroDeUso(ex::kPrograma, mensagem), cod);
  return fe::kEstadoUso;
}

}  // namespace

int main(int argc, char** argv) {
  const fe::Codificacao cod = fe::CodificacaoDoLocal();
  ex::OpcoesExplicar opcoes;
  opcoes.codificacao = cod;
  static const option longas[] = {
      {"horario", required_argument, nullptr, 'k'}, {"json", no_argument, nullptr, 'j'},
      {"help", no_argument, nullptr, 'h'},          {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // Silences getopt's own messages. With the leading ':' in the option string, a missing argument
  // comes back as ':' and an unknown option as '?'; both fall to `default`, which words the
  // refusal from `c`.
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, ":k:jhV", longas, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'k': {
        // The upper limit is INT_MAX because the report's count is an int. Whether timetable K
        // exists is known only after the search, so Explicar checks that.
        std::optional<int64_t> k = fe::LerNumeroOpcao(optarg, 1, INT_MAX);
        if (!k) return Uso(fe::HorarioInvalido(optarg, cod), cod);
        opcoes.horario = *k;
        break;
      }
      case 'j':
        opcoes.json = true;
        break;
      // Help and version act as soon as they are met: options after them are not looked at, but a
      // bad one before them has already ended the run.
      case 'h':
        return fe::EscreverResultado(ex::kPrograma, "-", fe::ParaTerminal(ex::TextoAjuda(), cod), cod);
      case 'V':
        return fe::EscreverResultado(ex::kPrograma, "-", fe::LinhaVersao(ex::kPrograma), cod);
      default:
        return Uso(fe::OpcaoRecusada(c, longas, argv, cod), cod);
    }
  }
  // GNU getopt_long moves operands behind the options, so `CATALOGO -j` works too. A lone "-"
  // counts as an operand and arrives here as the catalogue.
  if (optind >= argc) return Uso("falta o catálogo", cod);
  if (argc - optind > 1) {
    std::string m = "só se lê um catálogo; argumento a mais: '";
    m.append(fe::TextoDigitado(argv[optind + 1], cod)).append("'");
    return Uso(m, cod);
  }
  opcoes.catalogo = argv[optind];
  std::string bytes;
  if (int erro = fe::LerFicheiro(opcoes.catalogo, &bytes); erro != 0) {
    fe::EscreverErro(fe::FalhaDeFicheiro(ex::kPrograma, opcoes.catalogo, fe::Acesso::Ler, erro, cod), cod);
    return fe::kEstadoUso;
  }
  ex::ResultadoExplicar r = ex::Explicar(bytes, opcoes);
  int estado = r.estado;
  // Standard error is written even when standard output failed, so warnings are not lost. The
  // failure then replaces the status, or a script could take a cut output for a complete result.
  const int erroSaida = r.saida.empty() ? 0 : fe::EscreverTudoNoHandle(1, r.saida);
  if (!r.erros.empty()) fe::EscreverTudoNoHandle(2, r.erros);
  if (erroSaida != 0) {
    fe::EscreverErro(fe::FalhaDeFicheiro(ex::kPrograma, "-", fe::Acesso::Escrever, erroSaida, cod), cod);
    estado = fe::kEstadoUso;
  }
  return estado;
}
