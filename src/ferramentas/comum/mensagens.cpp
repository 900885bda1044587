#include "ferramentas/comum/mensagens.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstring>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"

namespace horarios::ferramentas {

std::string Citado(std::string_view texto, Codificacao cod) { return fmt::format("'{}'", TextoDigitado(texto, cod)); }

namespace {

// An option by the value getopt_long gives for it: "-o" for one with a short
// form, "--horario" for a long one alone.
std::string NomeDaOpcao(const option* longas, int codigo) {
  if (codigo > 0 && codigo < 256) return fmt::format("-{}", static_cast<char>(codigo));
  for (const option* o = longas; o->name != nullptr; ++o) {
    if (o->val == codigo && o->flag == nullptr) return fmt::format("--{}", o->name);
  }
  return "?";
}

}  // namespace

std::string OpcaoRecusada(int codigo, const option* longas, char* const argv[], Codificacao cod) {
  // The element getopt_long stopped at; for a long option, the one it passed.
  const std::string_view elemento = optind > 0 ? argv[optind - 1] : "";
  const bool longa = elemento.size() > 2 && elemento.substr(0, 2) == "--";
  const std::string_view nome = longa ? elemento.substr(2, elemento.find('=') - 2) : std::string_view{};
  // "--=x" names no option at all (getopt_long finds every name begins with "").
  if (longa && nome.empty()) return fmt::format("opção desconhecida {}", Citado(elemento, cod));
  std::vector<std::string> candidatas;
  bool semArgumento = false;
  for (const option* o = longas; longa && o->name != nullptr; ++o) {
    if (std::strncmp(o->name, nome.data(), nome.size()) != 0) continue;
    candidatas.push_back(fmt::format("--{}", o->name));
    semArgumento = semArgumento || (o->has_arg == no_argument && o->flag == nullptr && o->val == optopt);
  }
  if (codigo == ':') {
    // Named as typed, short or long; an abbreviation in full.
    const std::string opcao = longa && candidatas.size() == 1 ? candidatas[0] : NomeDaOpcao(longas, optopt);
    return fmt::format("a opção {} precisa de um argumento", Citado(opcao, cod));
  }
  if (optopt != 0 && semArgumento && elemento.find('=') != std::string_view::npos) {
    // A long option that takes no value was given one ("--texto=sim").
    const std::string opcao = candidatas.size() == 1 ? candidatas[0] : std::string(elemento.substr(0, nome.size() + 2));
    return fmt::format("a opção {} não leva argumento", Citado(opcao, cod));
  }
  if (optopt > 0 && optopt < 256) {
    return fmt::format("opção desconhecida {}", Citado(std::string("-") + static_cast<char>(optopt), cod));
  }
  if (candidatas.size() > 1) {
    return fmt::format("a opção {} é ambígua ({})", Citado(elemento.substr(0, nome.size() + 2), cod),
                       fmt::join(candidatas, ", "));
  }
  return fmt::format("opção desconhecida {}", Citado(elemento, cod));
}

std::string Enumeracao(const std::vector<std::string>& itens) {
  std::string r;
  for (std::size_t i = 0; i < itens.size(); ++i) {
    // Only the last item gets " e ": with three items, the second is preceded by ", " and the
    // third by " e ".
    if (i > 0) r += i + 1 == itens.size() ? " e " : ", ";
    r += itens[i];
  }
  return r;
}

std::string FalhaDeFicheiro(std::string_view programa, std::string_view nome, Acesso acesso, int erro,
                            Codificacao cod) {
  const bool ler = acesso == Acesso::Ler;
  std::string m(programa);
  m += ler ? ": não foi possível ler " : ": não foi possível escrever ";
  if (nome == "-") {
    m += ler ? "a entrada padrão" : "na saída padrão";
  } else {
    m += Citado(nome, cod);
  }
  m += ": ";
  m += Razao(erro);
  m += "\n";
  return m;
}

namespace {

// What a write was doing at each step, to stand in brackets after the
// target's name: the words before and after the file's name, and the words
// when that file is the target itself (not named twice).
struct Contexto {
  Passo passo;
  const char* antes;
  const char* depois;
  const char* proprio;
};
constexpr Contexto kContextos[] = {
    {Passo::AbrirPasta, "ao abrir a pasta ", "", nullptr},
    {Passo::Examinar, "ao examinar ", "", "ao examinar o destino"},
    {Passo::SeguirLigacao, "ao seguir a ligação simbólica ", "", "ao seguir a ligação simbólica"},
    {Passo::CriarTemporario, "ao criar o ficheiro temporário ", "", nullptr},
    {Passo::Permissoes, "ao dar ao ficheiro temporário ", " as permissões do antigo", nullptr},
    {Passo::EscreverTemporario, "ao escrever o ficheiro temporário ", "", nullptr},
    {Passo::SincronizarTemporario, "ao sincronizar com o disco o ficheiro temporário ", "", nullptr},
    {Passo::FecharTemporario, "ao fechar o ficheiro temporário ", "", nullptr},
    {Passo::Renomear, "ao pôr o ficheiro temporário ", " no lugar do destino", nullptr},
};

std::string TextoDoContexto(std::string_view nome, const Escrita& escrita, Codificacao cod) {
  for (const Contexto& c : kContextos) {
    if (c.passo != escrita.passo) continue;
    if (c.proprio != nullptr && escrita.ficheiro == nome) return c.proprio;
    return std::string(c.antes).append(Citado(escrita.ficheiro, cod)).append(c.depois);
  }
  return "";
}

}  // namespace

std::string FalhaDeFicheiro(std::string_view programa, std::string_view nome, const Escrita& escrita,
                            Codificacao cod) {
  // Appended piece by piece: GCC 12 warns falsely on chains of string +.
  std::string m(programa);
  switch (escrita.passo) {
    case Passo::Nenhum:
    case Passo::Alvo:
      return FalhaDeFicheiro(programa, nome, Acesso::Escrever, escrita.erro, cod);
    case Passo::LigacaoRecusada:
      m.append(": não foi possível escrever ").append(Citado(nome, cod)).append(": ");
      if (escrita.ficheiro == nome) {
        m.append("é uma ligação simbólica de outro utilizador");
      } else {
        m.append("a ligação simbólica ").append(Citado(escrita.ficheiro, cod)).append(" é de outro utilizador");
      }
      m.append(" numa pasta partilhada (sticky e com escrita para todos, como /tmp) e, por segurança,");
      m.append(" não é seguida\n");
      return m;
    case Passo::SincronizarPasta:
      m.append(": ").append(Citado(nome, cod)).append(" foi escrito, mas não foi possível sincronizar a pasta ");
      m.append(Citado(escrita.ficheiro, cod)).append(" com o disco: ").append(Razao(escrita.erro)).append("\n");
      return m;
    default:
      break;
  }
  m.append(": não foi possível escrever ").append(Citado(nome, cod));
  m.append(" (").append(TextoDoContexto(nome, escrita, cod)).append("): ").append(Razao(escrita.erro)).append("\n");
  return m;
}

}  // namespace horarios::ferramentas
