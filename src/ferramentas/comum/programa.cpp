#include "ferramentas/comum/programa.h"

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/mensagens.h"

namespace horarios::ferramentas {

// ---------------------------------------------------------------------------
// Ambientes.

AmbienteDoProcesso::AmbienteDoProcesso(Sistema& sistema) : sistema_(sistema), cod_(CodificacaoDoLocal()) {}

int AmbienteDoProcesso::LerEntrada(std::string* bytes) { return LerTudoDoHandle(sistema_, 0, bytes); }

int AmbienteDoProcesso::EscreverSaida(std::string_view bytes) { return EscreverTudoNoHandle(sistema_, 1, bytes); }

void AmbienteDoProcesso::EscreverErro(std::string_view bytes) { (void)EscreverTudoNoHandle(sistema_, 2, bytes); }

std::optional<std::string> AmbienteDoProcesso::Variavel(const char* nome) const {
  const char* v = std::getenv(nome);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

int64_t AmbienteDoProcesso::Agora() const { return static_cast<int64_t>(std::time(nullptr)); }

int AmbienteEmMemoria::LerEntrada(std::string* bytes) {
  if (falhaEntrada != 0) return falhaEntrada;
  bytes->append(entrada);
  return 0;
}

int AmbienteEmMemoria::EscreverSaida(std::string_view bytes) {
  if (falhaSaida != 0) return falhaSaida;
  saida.append(bytes);
  return 0;
}

std::optional<std::string> AmbienteEmMemoria::Variavel(const char* nome) const {
  for (const auto& [n, v] : variaveis) {
    if (n == nome) return v;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Sessao.

std::string Sessao::Citado(std::string_view texto) const { return fmt::format("'{}'", TextoDigitado(texto, Cod())); }

void Sessao::Dizer(std::string_view utf8) {
  if (!utf8.empty()) a_.EscreverErro(ParaTerminal(utf8, Cod()));
}

int Sessao::ErroDeUso(std::string_view mensagem) {
  Dizer(ferramentas::ErroDeUso(d_.nome, mensagem));
  return kEstadoUso;
}

int Sessao::Falhar(int estado, std::string_view mensagem) {
  Dizer(fmt::format("{}: {}\n", d_.nome, mensagem));
  return estado;
}

int Sessao::Ler(const std::string& caminho, std::string* bytes) {
  bytes->clear();
  const int erro = caminho == "-" ? a_.LerEntrada(bytes) : LerFicheiro(a_.Ficheiros(), caminho, bytes);
  if (erro == 0) return kEstadoOk;
  Dizer(FalhaDeFicheiro(d_.nome, caminho, Acesso::Ler, erro, Cod()));
  return kEstadoUso;
}

int Sessao::Escrever(const std::string& destino, std::string_view bytes) {
  Escrita e;
  if (destino == "-") {
    // Standard output is the Ambiente's, so that in-process runs keep it.
    e.erro = a_.EscreverSaida(bytes);
    if (e.erro != 0) e = {e.erro, Passo::Alvo, destino};
  } else {
    e = EscreverFicheiroSeguro(a_.Ficheiros(), destino, bytes);
  }
  if (e.erro == 0) return kEstadoOk;
  Dizer(FalhaDeFicheiro(d_.nome, destino, e, Cod()));
  return kEstadoUso;
}

int Sessao::Terminar(const Resultado& r, const std::string& destino) {
  Dizer(r.mensagens);
  if (!r.saida) return r.estado;
  if (int estado = Escrever(destino, *r.saida); estado != kEstadoOk) return estado;
  return r.estado;
}

// ---------------------------------------------------------------------------
// The table.

namespace {

// Every program answers these two the same way.
constexpr int kIdAjuda = -2;
constexpr int kIdVersao = -3;
constexpr Opcao kAjuda{kIdAjuda, 'h', "help", "", "mostra esta ajuda e termina"};
constexpr Opcao kVersao{kIdVersao, 'V', "version", "", "mostra a versão e termina"};

// getopt_long's value for entry i of the table: its letter, or a number
// above every letter for a long name alone.
int ValorGetopt(const Opcao& o, std::size_t i) { return o.curta != '\0' ? o.curta : 256 + static_cast<int>(i); }

// The table with -h and -V, in --help's order within each heading.
std::vector<Opcao> Completa(const Descricao& d) {
  std::vector<Opcao> r = d.opcoes;
  const int ultima = d.secoes.empty() ? 0 : static_cast<int>(d.secoes.size()) - 1;
  for (Opcao o : {kAjuda, kVersao}) {
    o.secao = ultima;
    r.push_back(o);
  }
  return r;
}

// "  -o, --saida FICHEIRO", as the layout writes an option's names.
std::string Nomes(const Opcao& o, const Disposicao& disp) {
  Texto t;
  t << "  ";
  if (o.curta != '\0') {
    t("-{}, ", o.curta);
  } else if (disp.recuarLongas) {
    t << "    ";
  }
  t("--{}", o.longa);
  if (!o.valor.empty()) t("{}{}", disp.comIgual ? "=" : " ", o.valor);
  return t.Tirar();
}

void AnexarOpcao(Texto& t, const Opcao& o, const Disposicao& disp) {
  const std::string nomes = Nomes(o, disp);
  const std::size_t coluna = static_cast<std::size_t>(disp.coluna);
  t << nomes;
  if (nomes.size() < coluna) {
    t.Brancos(coluna - nomes.size());
  } else if (disp.largasNaLinha) {
    t.Brancos(2);
  } else {
    t << "\n";
    t.Brancos(coluna);
  }
  std::string_view ajuda = o.ajuda;
  for (bool primeira = true;; primeira = false) {
    const std::size_t fim = ajuda.find('\n');
    if (!primeira) t.Brancos(coluna);
    t << ajuda.substr(0, fim) << "\n";
    if (fim == std::string_view::npos) break;
    ajuda.remove_prefix(fim + 1);
  }
}

}  // namespace

std::string TextoAjuda(const Descricao& d) {
  const std::vector<Opcao> opcoes = Completa(d);
  Texto t;
  t("Uso: {} {}\n{}", d.nome, d.sinopse, d.texto);
  for (std::size_t s = 0; s < d.secoes.size(); ++s) {
    t("\n{}\n", d.secoes[s]);
    for (const Opcao& o : opcoes) {
      if (o.secao == static_cast<int>(s)) AnexarOpcao(t, o, d.disposicao);
    }
  }
  t("\n{}", d.fim);
  return t.Tirar();
}

// ---------------------------------------------------------------------------
// The run.

namespace {

// The arguments as getopt_long takes them: argument 0 first, each one its
// own writable copy (getopt_long reorders the pointers).
class Argv {
 public:
  Argv(std::string_view programa, std::span<const std::string> argumentos) {
    copias_.emplace_back(programa);
    copias_.insert(copias_.end(), argumentos.begin(), argumentos.end());
    for (std::string& c : copias_) ponteiros_.push_back(c.data());
    ponteiros_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(copias_.size()); }
  char** argv() { return ponteiros_.data(); }

 private:
  std::vector<std::string> copias_;
  std::vector<char*> ponteiros_;
};

struct TabelaGetopt {
  std::string curtas = ":";  // ':' first: a missing value is told apart from an unknown option
  std::vector<option> longas;
};

TabelaGetopt ParaGetopt(const std::vector<Opcao>& opcoes) {
  TabelaGetopt t;
  for (std::size_t i = 0; i < opcoes.size(); ++i) {
    const Opcao& o = opcoes[i];
    const int tipo = o.valor.empty() ? no_argument : required_argument;
    if (o.curta != '\0') {
      t.curtas += o.curta;
      if (tipo == required_argument) t.curtas += ':';
    }
    // The names live in the program's table (string literals), ended by NUL.
    t.longas.push_back({o.longa.data(), tipo, nullptr, ValorGetopt(o, i)});
  }
  t.longas.push_back({nullptr, 0, nullptr, 0});
  return t;
}

// The options, in order, up to the first that ends the run. kSeguir when
// the operands come next.
int LerOpcoes(const std::vector<Opcao>& opcoes, Programa& p, Argv& args, Sessao& s, const Descricao& d) {
  const TabelaGetopt tabela = ParaGetopt(opcoes);
  optind = 0;  // a fresh scan (GNU), also on a later run in the same process
  opterr = 0;  // the messages are ours, in Portuguese
  for (;;) {
    const int c = getopt_long(args.argc(), args.argv(), tabela.curtas.c_str(), tabela.longas.data(), nullptr);
    if (c == -1) return kSeguir;
    if (c == ':' || c == '?') return s.ErroDeUso(OpcaoRecusada(c, tabela.longas.data(), args.argv(), s.Cod()));
    std::size_t i = 0;  // getopt_long gives only the values of the table
    while (ValorGetopt(opcoes[i], i) != c) ++i;
    switch (opcoes[i].id) {
      case kIdAjuda:
        return s.Escrever("-", ParaTerminal(TextoAjuda(d), s.Cod()));
      case kIdVersao:
        return s.Escrever("-", LinhaVersao(d.nome));
      default:
        if (int e = p.Opcao(opcoes[i].id, optarg != nullptr ? optarg : "", s); e != kSeguir) return e;
    }
  }
}

}  // namespace

int CorrerPrograma(const Descricao& d, Programa& p, std::span<const std::string> argumentos, Ambiente& ambiente) {
  Sessao s(d, ambiente);
  Argv args(d.nome, argumentos);
  const std::vector<Opcao> opcoes = Completa(d);
  if (int e = LerOpcoes(opcoes, p, args, s, d); e != kSeguir) return e;
  if (int e = p.FimDasOpcoes(s); e != kSeguir) return e;
  const int primeiro = optind;
  std::vector<std::string> operandos(args.argv() + primeiro, args.argv() + args.argc());
  const int n = static_cast<int>(operandos.size());
  if (n < d.operandos.minimo) return s.ErroDeUso(d.operandos.falta);
  if (n > d.operandos.maximo) {
    return s.ErroDeUso(fmt::format("{}; argumento a mais: {}", d.operandos.aMais,
                                   s.Citado(operandos[static_cast<std::size_t>(d.operandos.maximo)])));
  }
  return p.Executar(operandos, s);
}

namespace {

// A standard handle that was closed stays taken, by /dev/null opened the
// other way round: reads or writes on it still fail (EBADF) as they would on
// the closed handle, but no file the program opens can take its number and
// receive what was meant for the stream.
void ReservarHandle(int fd) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  const int novo = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
  if (novo >= 0 && novo != fd) {
    dup2(novo, fd);
    close(novo);
  }
}

}  // namespace

int Processo(int argc, char** argv, FuncaoPrograma programa) {
  for (int fd = 0; fd <= 2; ++fd) ReservarHandle(fd);
  std::setlocale(LC_ALL, "");
  // Numbers are written and read the C way in every locale: files, pages and
  // JSON are read by programs, and the texts spell numbers as the report does.
  std::setlocale(LC_NUMERIC, "C");
  // A closed pipe or a file-size limit on an output is a failed write, told
  // with status 3, not a death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  AmbienteDoProcesso ambiente;
  const std::vector<std::string> argumentos(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  return programa(argumentos, ambiente);
}

}  // namespace horarios::ferramentas
