#include "ferramentas/comum/mensagens.h"

#include <cstring>

#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/ficheiros.h"

namespace horarios::ferramentas {

namespace {

std::string Citado(std::string_view texto, Codificacao cod) {
  std::string r = "'";
  r += TextoDigitado(texto, cod);
  r += "'";
  return r;
}

// An option by the value getopt_long gives for it: "-o" for one with a short
// form, "--horario" for a long one alone.
std::string NomeDaOpcao(const option* longas, int codigo) {
  if (codigo > 0 && codigo < 256) return std::string("-") + static_cast<char>(codigo);
  for (const option* o = longas; o->name != nullptr; ++o) {
    if (o->val == codigo && o->flag == nullptr) return std::string("--") + o->name;
  }
  return "?";
}

}  // namespace

std::string OpcaoRecusada(int codigo, const option* longas, char* const argv[], Codificacao cod) {
  // Appended piece by piece: GCC 12 warns falsely on chains of string +.
  std::string m;
  // The element getopt_long stopped at; for a long option, the one it passed.
  const std::string_view elemento = optind > 0 ? argv[optind - 1] : "";
  const bool longa = elemento.size() > 2 && elemento.substr(0, 2) == "--";
  const std::string_view nome = longa ? elemento.substr(2, elemento.find('=') - 2) : std::string_view{};
  std::vector<std::string> candidatas;
  bool semArgumento = false;
  for (const option* o = longas; longa && o->name != nullptr; ++o) {
    if (std::strncmp(o->name, nome.data(), nome.size()) != 0) continue;
    candidatas.push_back(std::string("--") + o->name);
    semArgumento = semArgumento || (o->has_arg == no_argument && o->flag == nullptr && o->val == optopt);
  }
  if (codigo == ':') {
    // Named as typed, short or long; an abbreviation in full.
    const std::string opcao = longa && candidatas.size() == 1 ? candidatas[0] : NomeDaOpcao(longas, optopt);
    m.append("a opção ").append(Citado(opcao, cod)).append(" precisa de um argumento");
    return m;
  }
  if (optopt != 0 && semArgumento && elemento.find('=') != std::string_view::npos) {
    // A long option that takes no value was given one ("--texto=sim").
    m.append("a opção ").append(Citado(candidatas.size() == 1 ? candidatas[0] : elemento.substr(0, nome.size() + 2), cod));
    m.append(" não leva argumento");
    return m;
  }
  if (optopt > 0 && optopt < 256) {
    m.append("opção desconhecida ").append(Citado(std::string("-") + static_cast<char>(optopt), cod));
    return m;
  }
  if (candidatas.size() > 1) {
    m.append("a opção ").append(Citado(elemento.substr(0, nome.size() + 2), cod)).append(" é ambígua (");
    for (std::size_t i = 0; i < candidatas.size(); ++i) {
      if (i > 0) m.append(", ");
      m.append(candidatas[i]);
    }
    m.append(")");
    return m;
  }
  m.append("opção desconhecida ").append(Citado(elemento, cod));
  return m;
}

std::string Enumeracao(const std::vector<std::string>& itens) {
  std::string r;
  for (std::size_t i = 0; i < itens.size(); ++i) {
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

// What the write was doing when `escrita` failed, to stand in brackets after
// the target's name: "ao abrir a pasta 'x'". The target's own name is not
// repeated.
std::string Contexto(std::string_view nome, const Escrita& escrita, Codificacao cod) {
  const bool proprio = escrita.ficheiro == nome;
  const std::string f = Citado(escrita.ficheiro, cod);
  std::string m;
  switch (escrita.passo) {
    case Passo::AbrirPasta: m.append("ao abrir a pasta ").append(f); break;
    case Passo::Examinar: m.append("ao examinar ").append(proprio ? "o destino" : f); break;
    case Passo::SeguirLigacao: m.append("ao seguir a ligação simbólica"); if (!proprio) m.append(" ").append(f); break;
    case Passo::CriarTemporario: m.append("ao criar o ficheiro temporário ").append(f); break;
    case Passo::Permissoes: m.append("ao dar ao ficheiro temporário ").append(f).append(" as permissões do antigo"); break;
    case Passo::EscreverTemporario: m.append("ao escrever o ficheiro temporário ").append(f); break;
    case Passo::SincronizarTemporario: m.append("ao sincronizar com o disco o ficheiro temporário ").append(f); break;
    case Passo::FecharTemporario: m.append("ao fechar o ficheiro temporário ").append(f); break;
    case Passo::Renomear: m.append("ao pôr o ficheiro temporário ").append(f).append(" no lugar do destino"); break;
    case Passo::Nenhum: case Passo::Alvo: case Passo::LigacaoRecusada: case Passo::SincronizarPasta: break;
  }
  return m;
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
        m.append("é uma ligação simbólica");
      } else {
        m.append("a ligação simbólica ").append(Citado(escrita.ficheiro, cod));
      }
      m.append(" de outro utilizador numa pasta partilhada (sticky e com escrita para todos, como /tmp),");
      m.append(" que não se segue\n");
      return m;
    case Passo::SincronizarPasta:
      m.append(": ").append(Citado(nome, cod)).append(" foi escrito, mas não foi possível sincronizar a pasta ");
      m.append(Citado(escrita.ficheiro, cod)).append(" com o disco: ").append(Razao(escrita.erro)).append("\n");
      return m;
    default:
      break;
  }
  m.append(": não foi possível escrever ").append(Citado(nome, cod));
  m.append(" (").append(Contexto(nome, escrita, cod)).append("): ").append(Razao(escrita.erro)).append("\n");
  return m;
}

void EscreverErro(Sistema& sistema, std::string_view utf8, Codificacao cod) {
  if (!utf8.empty()) (void)EscreverTudoNoHandle(sistema, 2, ParaTerminal(utf8, cod));
}

void EscreverErro(std::string_view utf8, Codificacao cod) { EscreverErro(SistemaReal(), utf8, cod); }

int EscreverResultado(Sistema& sistema, std::string_view programa, const std::string& destino,
                      std::string_view bytes, Codificacao cod) {
  if (const Escrita e = EscreverFicheiroSeguro(sistema, destino, bytes); e.erro != 0) {
    EscreverErro(sistema, FalhaDeFicheiro(programa, destino, e, cod), cod);
    return kEstadoUso;
  }
  return kEstadoOk;
}

int EscreverResultado(std::string_view programa, const std::string& destino, std::string_view bytes,
                      Codificacao cod) {
  return EscreverResultado(SistemaReal(), programa, destino, bytes, cod);
}

}  // namespace horarios::ferramentas
