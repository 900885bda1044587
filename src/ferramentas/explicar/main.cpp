// horarios-explicar [opções] CATALOGO: see explicar.h.
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/explicar.h"

namespace fe = horarios::ferramentas;
namespace ex = horarios::ferramentas::explicar;

namespace {

int Uso(const std::string& mensagem, fe::Codificacao cod) {
  fe::EscreverTudoNoHandle(2, fe::ParaTerminal(fe::ErroDeUso(ex::kPrograma, mensagem), cod));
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
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, ":k:jhV", longas, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'k': {
        char* fim = nullptr;
        errno = 0;
        long long k = std::strtoll(optarg, &fim, 10);
        if (fim == optarg || *fim != '\0' || errno != 0 || k < 1 || k > INT_MAX) {
          return Uso("--horario espera um número inteiro positivo, não '" + fe::TextoDigitado(optarg, cod) + "'",
                     cod);
        }
        opcoes.horario = k;
        break;
      }
      case 'j':
        opcoes.json = true;
        break;
      case 'h':
        return fe::EscreverTudoNoHandle(1, fe::ParaTerminal(ex::TextoAjuda(), cod)) == 0 ? fe::kEstadoOk
                                                                                          : fe::kEstadoUso;
      case 'V':
        return fe::EscreverTudoNoHandle(1, fe::LinhaVersao(ex::kPrograma)) == 0 ? fe::kEstadoOk : fe::kEstadoUso;
      case ':':
        return Uso(std::string("a opção '") + fe::TextoDigitado(argv[optind - 1], cod) + "' precisa de um valor", cod);
      default: {
        std::string opcao = optopt != 0 ? std::string(1, '-') + static_cast<char>(optopt) : argv[optind - 1];
        return Uso("opção desconhecida '" + fe::TextoDigitado(opcao, cod) + "'", cod);
      }
    }
  }
  if (argc - optind != 1) {
    return Uso(argc - optind == 0 ? "falta o catálogo" : "só se explica um catálogo de cada vez", cod);
  }
  opcoes.catalogo = argv[optind];
  std::string bytes;
  if (int erro = fe::LerFicheiro(opcoes.catalogo, &bytes); erro != 0) {
    std::string m(ex::kPrograma);
    m.append(": não foi possível ler ").append(fe::TextoDigitado(opcoes.catalogo, cod)).append(": ");
    m.append(fe::Razao(erro)).append("\n");
    fe::EscreverTudoNoHandle(2, fe::ParaTerminal(m, cod));
    return fe::kEstadoUso;
  }
  ex::ResultadoExplicar r = ex::Explicar(bytes, opcoes);
  int estado = r.estado;
  if (!r.saida.empty()) {
    if (int erro = fe::EscreverTudoNoHandle(1, r.saida); erro != 0) {
      r.erros.append(fe::ParaTerminal(std::string(ex::kPrograma) + ": não foi possível escrever a saída: " +
                                          fe::Razao(erro) + "\n",
                                      cod));
      estado = fe::kEstadoUso;
    }
  }
  if (!r.erros.empty()) fe::EscreverTudoNoHandle(2, r.erros);
  return estado;
}
