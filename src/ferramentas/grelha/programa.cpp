#include "ferramentas/grelha/programa.h"

#include <getopt.h>

#include <algorithm>
#include <memory>

#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/grelha/html.h"
#include "ferramentas/grelha/texto.h"

namespace horarios::ferramentas::grelha {

namespace {

constexpr int kOpcaoPrimeiros = 1000;
constexpr int kOpcaoHorario = 1001;
constexpr int kOpcaoTexto = 1002;

// What the user typed, shown back: typed in the locale's encoding.
std::string Citado(std::string_view texto, Codificacao cod) {
  std::string r = "'";
  r += TextoDigitado(texto, cod);
  r += "'";
  return r;
}

LinhaDeComando Erro(std::string mensagem) {
  LinhaDeComando l;
  l.pedido = Pedido::Erro;
  l.erro = std::move(mensagem);
  return l;
}

}  // namespace

LinhaDeComando LerLinhaDeComando(int argc, char* const argv[], Codificacao cod) {
  static const option kLongas[] = {
      {"primeiros", required_argument, nullptr, kOpcaoPrimeiros},
      {"horario", required_argument, nullptr, kOpcaoHorario},
      {"saida", required_argument, nullptr, 'o'},
      {"texto", no_argument, nullptr, kOpcaoTexto},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  LinhaDeComando l;
  l.pedido = Pedido::Executar;
  bool primeiros = false;
  optind = 0;  // a fresh scan (GNU), also on a second call
  opterr = 0;  // messages are ours, in Portuguese
  for (;;) {
    const int c = getopt_long(argc, argv, ":o:hV", kLongas, nullptr);
    if (c == -1) break;
    switch (c) {
      case kOpcaoPrimeiros: {
        std::optional<int64_t> n = LerNumeroOpcao(optarg, 1, MaxHorarios);
        if (!n) {
          return Erro("--primeiros pede um número de 1 a " + std::to_string(MaxHorarios) + ", não " +
                      Citado(optarg, cod));
        }
        l.opcoes.primeiros = *n;
        primeiros = true;
        break;
      }
      case kOpcaoHorario: {
        std::optional<int64_t> n = LerNumeroOpcao(optarg, 1, INT32_MAX);
        if (!n) return Erro(HorarioInvalido(optarg, cod));
        l.opcoes.horario = *n;
        break;
      }
      case 'o':
        if (*optarg == '\0') return Erro("o nome do ficheiro de -o está vazio");
        l.opcoes.saida = optarg;
        break;
      case kOpcaoTexto:
        l.opcoes.texto = true;
        break;
      case 'h':
        l.pedido = Pedido::Ajuda;
        return l;
      case 'V':
        l.pedido = Pedido::Versao;
        return l;
      default:
        return Erro(OpcaoRecusada(c, kLongas, argv, cod));
    }
  }
  if (primeiros && l.opcoes.horario) return Erro("--primeiros e --horario não se usam juntas");
  if (optind >= argc) return Erro("falta o catálogo");
  if (optind + 1 < argc) return Erro("só se lê um catálogo; argumento a mais: " + Citado(argv[optind + 1], cod));
  l.opcoes.catalogo = argv[optind];
  return l;
}

std::string TextoAjuda() {
  std::string r = "Uso: horarios-grelha [opções] CATALOGO\n";
  r +=
      "Mostra a semana de cada horário que o horarios encontra no CATALOGO: uma página\n"
      "HTML (UTF-8, sem nada de fora, pronta a imprimir em A4 ao baixo) com uma grelha\n"
      "semanal por horário, ou as mesmas grelhas no terminal. \"Horário K\" é o horário K\n"
      "do relatório do horarios. O CATALOGO \"-\" é a entrada padrão.\n\n"
      "Opções:\n"
      "      --primeiros N   os N primeiros horários (1 a 1000; por omissão 10)\n"
      "      --horario K     só o horário K\n"
      "  -o, --saida FICHEIRO\n"
      "                      escreve em FICHEIRO em vez da saída padrão (por inteiro:\n"
      "                      nunca fica a meio)\n"
      "      --texto         as grelhas no terminal, na codificação do local: linhas de\n"
      "                      caixa em UTF-8, senão linhas ASCII e nomes em Latin-1\n"
      "  -h, --help          mostra esta ajuda e termina\n"
      "  -V, --version       mostra a versão e termina\n\n"
      "Estado de saída: 0 feito; 2 o horarios para neste catálogo, ou não há o horário K;\n"
      "3 uso errado, ou um ficheiro que não se lê ou não se escreve.\n";
  return r;
}

Resultado Executar(std::string_view bytes, const Opcoes& opcoes, Codificacao cod) {
  const std::string nome = TextoDigitado(opcoes.catalogo, cod);
  Resultado r;
  auto parar = [&](const Parada& p) {
    r.estado = kEstadoEntrada;
    r.saida.clear();
    r.erros = ExplicarParada(kPrograma, nome, p);
    return r;
  };
  auto cat = std::make_unique<Catalogo>();
  if (std::optional<Parada> p = LerCatalogoSilencioso(bytes, *cat)) return parar(*p);
  auto lista = std::make_unique<ListaHorarios>();
  if (std::optional<Parada> p = ProcurarSilencioso(*cat, *lista)) return parar(*p);

  int primeiro = 1;
  int ultimo = static_cast<int>(std::min<int64_t>(opcoes.primeiros, lista->NumHorarios));
  if (opcoes.horario) {
    if (*opcoes.horario > lista->NumHorarios) {
      r.estado = kEstadoEntrada;
      r.erros = std::string(kPrograma) + ": " + nome + ": " + HorarioInexistente(*opcoes.horario, lista->NumHorarios) +
                "\n";
      return r;
    }
    primeiro = ultimo = static_cast<int>(*opcoes.horario);
  }
  try {
    if (opcoes.texto) {
      r.saida = GrelhasEmTexto(*cat, *lista, primeiro, ultimo, cod);
    } else {
      const std::string titulo =
          opcoes.catalogo == "-" ? "(entrada padrão)" : TextoDigitadoEmDocumento(opcoes.catalogo, cod);
      r.saida = PaginaHtml(*cat, *lista, Pagina{primeiro, ultimo, titulo});
    }
  } catch (const Parada& p) {
    return parar(p);
  }
  return r;
}

}  // namespace horarios::ferramentas::grelha
