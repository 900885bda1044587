// The whole program in-process on arbitrary catalogue bytes, run several ways:
//   A  horarios cat.txt out.txt        (the reference run, every request logged)
//   E  horarios "" out.txt             (the catalogue on standard input)
//   C  horarios cat.txt ""             (report and console share standard output)
//   D  horarios cat.txt                (standard output a character device)
//   M  horarios cat.txt cat.txt        (the report replaces the catalogue)
//   F  run A again with one fault chosen from the input's hash: a failed,
//      empty, partial or interrupted write at some request; a failed,
//      interrupted or short read; or a failed close of the report file.
// Each run must end with an allowed status and the texts its way of running
// implies: E equals A; C is A's requests in order on one stream; D is A's
// console with the summary right after the echo and the report at the end;
// M equals A, the catalogue read whole before it is emptied for the report;
// F loses nothing that A had written before the fault and ends with 101, the
// errno, or exactly A's result when the fault is one the program must absorb.
// Catalogues whose search would take long are skipped.
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "comum.h"
#include "model/latin1.h"
#include "report/relatorio.h"

namespace horarios::fuzz {
namespace {

constexpr TextoLatin1 kErroLimite{"Erro: Número máximo de "};

enum class Modo { Nomeado, Entrada, Partilhado, Dispositivo, Mesmo };

enum class Falta {
  Nenhuma,
  EscritaFalha,     // the write request fails with EIO
  EscritaVazia,     // the write request takes nothing
  EscritaMetade,    // the write request takes half (the rest is retried)
  EscritaEintr,     // the write request is interrupted before taking anything
  LeituraFalha,     // the read request fails with `erro`
  LeituraEintr,     // the read request is interrupted
  LeiturasCurtas,   // every read request serves at most `tamanho` bytes
  FechoFalha,       // closing the report file fails with `erro`
};

struct Configuracao {
  Modo modo = Modo::Nomeado;
  Falta falta = Falta::Nenhuma;
  std::size_t pedido = 0;  // which request the fault hits, from 0
  int erro = 0;
  std::size_t tamanho = 0;
};

struct Pedido {
  int fd;
  std::size_t tomados;
};

// The in-memory host with every write request logged and one fault injected.
class PlataformaEnsaio final : public Plataforma {
 public:
  explicit PlataformaEnsaio(const Configuracao& c) : cfg_(c) {}

  teste::PlataformaFalsa base;
  std::vector<Pedido> escritas;
  std::size_t leituras = 0;
  std::size_t pedidosNaCriacao = SIZE_MAX;  // write requests made before the report file was created
  std::size_t consolaNaCriacao = SIZE_MAX;  // bytes on standard output at that moment
  int fdRelatorio = -1;
  std::string relatorio;  // what was written to the report file

  Abertura AbrirLeitura(const std::string& nome) override { return base.AbrirLeitura(nome); }
  Abertura CriarEscrita(const std::string& nome) override {
    pedidosNaCriacao = escritas.size();
    consolaNaCriacao = base.saida.size();
    Abertura a = base.CriarEscrita(nome);
    fdRelatorio = a.fd;
    return a;
  }
  long Ler(int fd, char* destino, std::size_t n, int* erro) override {
    std::size_t i = leituras++;
    if (cfg_.falta == Falta::LeituraFalha && i == cfg_.pedido) {
      *erro = cfg_.erro;
      return -1;
    }
    if (cfg_.falta == Falta::LeituraEintr && i == cfg_.pedido) {
      *erro = EINTR;
      return -1;
    }
    if (cfg_.falta == Falta::LeiturasCurtas && n > cfg_.tamanho) n = cfg_.tamanho;
    return base.Ler(fd, destino, n, erro);
  }
  long Escrever(int fd, const char* origem, std::size_t n, int* erro) override {
    std::size_t i = escritas.size();
    long r;
    // The report file is kept here: the in-memory host copies a whole file on
    // every write, which makes long reports quadratic.
    auto escrever = [&](std::size_t k) -> long {
      if (fd != fdRelatorio || fdRelatorio < 0) return base.Escrever(fd, origem, k, erro);
      relatorio.append(origem, k);
      return static_cast<long>(k);
    };
    if (i == cfg_.pedido && cfg_.falta == Falta::EscritaFalha) {
      *erro = EIO;
      r = -1;
    } else if (i == cfg_.pedido && cfg_.falta == Falta::EscritaVazia) {
      r = 0;
    } else if (i == cfg_.pedido && cfg_.falta == Falta::EscritaEintr) {
      *erro = EINTR;
      r = -1;
    } else if (i == cfg_.pedido && cfg_.falta == Falta::EscritaMetade) {
      r = escrever(n / 2);
    } else {
      r = escrever(n);
    }
    escritas.push_back({fd, r > 0 ? static_cast<std::size_t>(r) : 0});
    return r;
  }
  int Fechar(int fd) override {
    int r = base.Fechar(fd);
    if (cfg_.falta == Falta::FechoFalha && fd == fdRelatorio && r == 0) return cfg_.erro;
    return r;
  }
  bool DispositivoCaracteres(int fd) override { return base.DispositivoCaracteres(fd); }
  bool Diretorio(int fd) override { return base.Diretorio(fd); }
  [[noreturn]] void Terminar(int estado) override { base.Terminar(estado); }

 private:
  Configuracao cfg_;
};

struct Corrida {
  int estado = 0;
  std::string saida;
  bool temRelatorio = false;
  std::string relatorio;
  std::vector<Pedido> escritas;
  std::size_t leituras = 0;
  std::size_t pedidosNaCriacao = SIZE_MAX;
  std::size_t consolaNaCriacao = SIZE_MAX;
};

Corrida Correr(std::string_view catalogo, const Configuracao& cfg) {
  PlataformaEnsaio p(cfg);
  p.base.ficheiros["cat.txt"] = std::string(catalogo);
  p.base.saidaDispositivo = cfg.modo == Modo::Dispositivo;
  std::vector<const char*> argv;
  switch (cfg.modo) {
    case Modo::Nomeado:
      argv = {"horarios", "cat.txt", "out.txt"};
      break;
    case Modo::Entrada:
      p.base.entrada = std::string(catalogo);
      argv = {"horarios", "", "out.txt"};
      break;
    case Modo::Partilhado:
      argv = {"horarios", "cat.txt", ""};
      break;
    case Modo::Dispositivo:
      argv = {"horarios", "cat.txt"};
      break;
    case Modo::Mesmo:
      argv = {"horarios", "cat.txt", "cat.txt"};
      break;
  }
  int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  Corrida r;
  {
    Opcoes opcoes;
    opcoes.trabalhadores = 1;
    try {
      r.estado = Executar(argc, argv.data(), p, opcoes);
    } catch (const teste::ParadaProcesso& parada) {
      r.estado = parada.estado;
    }
  }
  r.saida = std::move(p.base.saida);
  // With the report in cat.txt the file always exists; it was created when
  // it was emptied for the report.
  r.temRelatorio = cfg.modo == Modo::Mesmo ? p.pedidosNaCriacao != SIZE_MAX : p.base.ficheiros.count("out.txt") != 0;
  r.relatorio = std::move(p.relatorio);
  r.escritas = std::move(p.escritas);
  r.leituras = p.leituras;
  r.pedidosNaCriacao = p.pedidosNaCriacao;
  r.consolaNaCriacao = p.consolaNaCriacao;
  return r;
}

bool Fatal(int estado) { return estado != 0 && estado != 1; }

// Standard output without its final stop report (checked to be well formed).
std::string_view SemRelatorio(const Corrida& r, const char* nome) {
  RelatorioFatal f = RelatorioNoFim(r.saida);
  int n = ContaRelatorios(r.saida);
  if (!Fatal(r.estado)) {
    if (n != 0) Falha("run %s ends with %d and has a stop report: %s", nome, r.estado, Escapado(r.saida).c_str());
    return r.saida;
  }
  if (!f.presente || f.codigo != r.estado || n != 1) {
    Falha("run %s stops with %d; standard output has %d reports, ends: %s", nome, r.estado, n,
          Escapado(std::string_view(r.saida).substr(r.saida.size() > 200 ? r.saida.size() - 200 : 0)).c_str());
  }
  std::string_view antes = std::string_view(r.saida).substr(0, f.inicio);
  if (!antes.empty() && antes.substr(antes.size() - 1) != "\n") {
    Falha("run %s: the stop report follows an unfinished line", nome);
  }
  return antes;
}

void Estado(const char* nome, int esperado, int obtido) {
  if (esperado != obtido) Falha("run %s ends with %d, expected %d", nome, obtido, esperado);
}

// The reference run on its own.
void VerificaReferencia(const Corrida& a) {
  if (a.estado != 0 && a.estado != 1 && a.estado != 106 && a.estado != 201 && a.estado != 215) {
    Falha("status %d outside the statuses of an in-memory run", a.estado);
  }
  std::string_view consola = SemRelatorio(a, "A");
  if (a.temRelatorio != (a.pedidosNaCriacao != SIZE_MAX)) Falha("report file exists without being created");
  if (a.estado == 1) {
    if (a.temRelatorio) Falha("a limit stop created the report file");
    std::size_t i = consola.size() < 3 ? std::string_view::npos : ProcuraUltima(consola.substr(0, consola.size() - 1), "\r\n");
    i = i == std::string_view::npos ? 0 : i + 2;
    if (consola.substr(i, std::string_view(kErroLimite).size()) != std::string_view(kErroLimite)) {
      Falha("status 1 whose last line is %s", Escapado(consola.substr(i)).c_str());
    }
    return;
  }
  if (a.estado == 0) {
    if (!a.temRelatorio) Falha("status 0 without the report file");
    std::string_view eco = consola.substr(0, a.consolaNaCriacao);
    if (eco.size() < 4 || eco.substr(eco.size() - 4) != "\r\n\r\n") Falha("the echo does not end in an empty line");
    std::string primeira(eco.substr(0, Procura(eco, "\r\n")));
    if (!Em(a.relatorio, 0, primeira + " disciplinas\r\n")) {
      Falha("report file does not start with the summary of %s: %s", primeira.c_str(),
            Escapado(a.relatorio, 80).c_str());
    }
    if (a.relatorio.size() < 2 || a.relatorio.substr(a.relatorio.size() - 2) != "\r\n") {
      Falha("report file does not end with a line end");
    }
    std::string_view avisos = consola.substr(a.consolaNaCriacao);
    for (std::size_t i = 0; i < avisos.size();) {
      if (avisos.substr(i, 7) != "Aviso: ") Falha("after the echo, a line that is no warning: %s", Escapado(avisos.substr(i), 80).c_str());
      std::size_t fim = Procura(avisos, "\r\n", i);
      if (fim == std::string_view::npos) Falha("unfinished warning line");
      i = fim + 2;
    }
  } else if (a.temRelatorio && a.relatorio.size() % 256 != 0) {
    Falha("stopped with %d, the report file holds %zu bytes: not whole buffers", a.estado, a.relatorio.size());
  }
}

// What A wrote on each stream before its request k.
std::string AntesDe(const Corrida& a, std::size_t k, bool consola) {
  std::string r;
  std::size_t pos1 = 0, posR = 0;
  for (std::size_t i = 0; i < k && i < a.escritas.size(); ++i) {
    const Pedido& p = a.escritas[i];
    if (p.fd == 1) {
      if (consola) r.append(a.saida, pos1, p.tomados);
      pos1 += p.tomados;
    } else {
      if (!consola) r.append(a.relatorio, posR, p.tomados);
      posR += p.tomados;
    }
  }
  return r;
}

// C: every request of A, in A's order, on the one stream.
void VerificaPartilhado(const Corrida& a, const Corrida& c) {
  Estado("C", a.estado, c.estado);
  std::string esperado;
  std::size_t pos1 = 0, posR = 0;
  for (const Pedido& p : a.escritas) {
    if (p.fd == 1) {
      esperado.append(a.saida, pos1, p.tomados);
      pos1 += p.tomados;
    } else {
      esperado.append(a.relatorio, posR, p.tomados);
      posR += p.tomados;
    }
  }
  Iguais("C standard output / A's requests in order", esperado, c.saida);
  if (c.temRelatorio) Falha("run C created a report file");
}

// The report stream's text in program order: D writes it through at once, so
// it is D's standard output after the echo, less A's warnings and stop report.
std::string TextoRelatorio(const Corrida& a, const Corrida& d, const std::string& resumo) {
  std::string_view xa = SemRelatorio(a, "A");
  std::string_view xd = SemRelatorio(d, "D");
  std::size_t resto = xd.size() - xa.size() - resumo.size();
  return resumo + std::string(xd.substr(xd.size() - resto));
}

// C, from the order the program writes in: the echo; the summary's whole
// buffers, written while the summary is stored; the search's warnings; the
// rest of the report in whole buffers, and at the end what is left (unless
// a stop loses it); then the stop report.
void VerificaOrdemPartilhada(const Corrida& a, const Corrida& c, const std::string& texto,
                             std::size_t tamanhoResumo) {
  if (a.pedidosNaCriacao == SIZE_MAX) return;
  std::string_view xa = SemRelatorio(a, "A");
  std::size_t k = a.consolaNaCriacao;
  std::size_t cheios = tamanhoResumo / 256 * 256;
  std::size_t fim = a.estado == 0 ? texto.size() : texto.size() / 256 * 256;
  std::string esperado = std::string(xa.substr(0, k)) + texto.substr(0, cheios) + std::string(xa.substr(k)) +
                         texto.substr(cheios, fim - cheios) + std::string(std::string_view(a.saida).substr(xa.size()));
  Iguais("C standard output / program order", esperado, c.saida);
}

// D: the summary right after the echo, the search's warnings, then the report.
void VerificaDispositivo(const Corrida& a, const Corrida& d, const std::string& resumo) {
  Estado("D", a.estado, d.estado);
  if (a.pedidosNaCriacao == SIZE_MAX) {
    Iguais("D / A standard output (no report opened)", a.saida, d.saida);
    return;
  }
  std::string_view xa = SemRelatorio(a, "A");
  std::string_view xd = SemRelatorio(d, "D");
  std::size_t k = a.consolaNaCriacao;
  if (xd.size() < xa.size() + resumo.size()) Falha("run D wrote less than the echo, the summary and A's warnings");
  std::size_t tamanhoRelatorio = xd.size() - xa.size() - resumo.size();
  Iguais("D echo", xa.substr(0, k), xd.substr(0, k));
  Iguais("D summary", resumo, xd.substr(k, resumo.size()));
  Iguais("D warnings", xa.substr(k), xd.substr(k + resumo.size(), xa.size() - k));
  std::string texto = resumo + std::string(xd.substr(xd.size() - tamanhoRelatorio));
  if (a.estado == 0) {
    Iguais("A report file / D report text", texto, a.relatorio);
  } else {
    Iguais("A report file / whole buffers of D report text", texto.substr(0, texto.size() / 256 * 256),
           a.relatorio);
  }
  Iguais("D / A stop report", std::string_view(a.saida).substr(xa.size()), std::string_view(d.saida).substr(xd.size()));
}

void Identicas(const char* nome, const Corrida& a, const Corrida& f) {
  Estado(nome, a.estado, f.estado);
  Iguais("standard output", a.saida, f.saida);
  if (a.temRelatorio != f.temRelatorio) Falha("run %s: report file exists %d, expected %d", nome, f.temRelatorio, a.temRelatorio);
  Iguais("report file", a.relatorio, f.relatorio);
}

// F must end with `codigo` after exactly `consola` on standard output and
// `relatorio` in the report file (when `temRelatorio`).
void Parou(const Corrida& f, int codigo, std::string_view consola, bool temRelatorio, std::string_view relatorio) {
  Estado("F", codigo, f.estado);
  std::string_view antes = SemRelatorio(f, "F");
  Iguais("F standard output before its stop", consola, antes);
  if (f.temRelatorio != temRelatorio) Falha("run F: report file exists %d, expected %d", f.temRelatorio, temRelatorio);
  Iguais("F report file", relatorio, f.relatorio);
}

void VerificaFalta(const Corrida& a, const Configuracao& cfg, const Corrida& f) {
  switch (cfg.falta) {
    case Falta::Nenhuma:
      return;
    case Falta::EscritaMetade:
    case Falta::EscritaEintr:
    case Falta::LeituraEintr:
    case Falta::LeiturasCurtas:
      Identicas("F (absorbed fault)", a, f);
      return;
    case Falta::FechoFalha:
      if (a.estado != 0) {
        Identicas("F (close not reached)", a, f);
      } else {
        Parou(f, cfg.erro, a.saida, true, a.relatorio);
      }
      return;
    case Falta::EscritaFalha:
    case Falta::EscritaVazia: {
      std::size_t k = cfg.pedido;
      bool ultimo = k + 1 == a.escritas.size();
      if (Fatal(a.estado) && ultimo) {
        // The stop report's own write fails: ignored, same status.
        Estado("F", a.estado, f.estado);
        Iguais("F standard output without its stop report", SemRelatorio(a, "A"), f.saida);
        Iguais("F report file", a.relatorio, f.relatorio);
        return;
      }
      bool criado = a.pedidosNaCriacao <= k;
      Parou(f, 101, AntesDe(a, k, true), criado, criado ? AntesDe(a, k, false) : "");
      return;
    }
    case Falta::LeituraFalha: {
      Estado("F", cfg.erro, f.estado);
      std::string_view antes = SemRelatorio(f, "F");
      if (!MesmosBytes(std::string_view(a.saida).substr(0, antes.size()), antes)) {
        Falha("F with a read error at request %zu wrote what A did not: %s", cfg.pedido, Escapado(antes).c_str());
      }
      if (f.temRelatorio) Falha("F with a read error created the report file");
      return;
    }
  }
}

Configuracao EscolheFalta(uint64_t h, const Corrida& a) {
  Configuracao c;
  uint64_t quanto = h >> 8;
  switch (h % 8) {
    case 0:
      break;
    case 1:
    case 2:
    case 3:
    case 4: {
      if (a.escritas.empty()) break;
      static constexpr Falta kEscritas[] = {Falta::EscritaFalha, Falta::EscritaVazia, Falta::EscritaMetade,
                                            Falta::EscritaEintr};
      c.falta = kEscritas[h % 8 - 1];
      c.pedido = quanto % a.escritas.size();
      if (c.falta == Falta::EscritaMetade && a.escritas[c.pedido].tomados < 2) c.falta = Falta::EscritaEintr;
      break;
    }
    case 5: {
      static constexpr int kErros[] = {EIO, ENOMEM, EOVERFLOW, EISDIR};
      c.falta = (quanto & 1) != 0 ? Falta::LeituraFalha : Falta::LeituraEintr;
      c.pedido = (quanto >> 1) % (a.leituras > 0 ? a.leituras : 1);
      c.erro = kErros[(quanto >> 8) % 4];
      break;
    }
    case 6:
      c.falta = Falta::LeiturasCurtas;
      c.tamanho = 1 + quanto % 13;
      break;
    case 7:
      c.falta = Falta::FechoFalha;
      c.erro = (quanto & 1) != 0 ? EIO : ENOSPC;
      break;
  }
  return c;
}

}  // namespace
}  // namespace horarios::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  using namespace horarios::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(dados), n);
  static const double kLimite = LimiteAmbiente("HORARIOS_FUZZ_COMBINACOES", 3e3);
  Leitura previa = LerEmMemoria(bytes, 0);
  if (previa.estado == kNormal && CombinacoesSemVazias(*previa.cat) > kLimite) return 0;
  std::string resumo;
  if (previa.estado == kNormal) {
    horarios::teste::Gravador r;
    horarios::EscreverCabecalho(r, *previa.cat);
    resumo = std::move(r.texto);
  }

  Configuracao cfg;
  Corrida a = Correr(bytes, cfg);
  VerificaReferencia(a);

  cfg.modo = Modo::Entrada;
  Identicas("E", a, Correr(bytes, cfg));

  cfg.modo = Modo::Mesmo;
  Identicas("M", a, Correr(bytes, cfg));

  cfg.modo = Modo::Dispositivo;
  Corrida d = Correr(bytes, cfg);
  VerificaDispositivo(a, d, resumo);

  cfg.modo = Modo::Partilhado;
  Corrida c = Correr(bytes, cfg);
  VerificaPartilhado(a, c);
  if (a.pedidosNaCriacao != SIZE_MAX) VerificaOrdemPartilhada(a, c, TextoRelatorio(a, d, resumo), resumo.size());

  Configuracao falta = EscolheFalta(Hash(bytes), a);
  if (falta.falta != Falta::Nenhuma) VerificaFalta(a, falta, Correr(bytes, falta));
  return 0;
}
