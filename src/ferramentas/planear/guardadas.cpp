#include "ferramentas/planear/guardadas.h"

#include <cerrno>

#include "ferramentas/comum/mensagens.h"

namespace horarios::ferramentas::planear {

namespace {

// A rules file is text of a few lines; anything near this is not one.
constexpr std::size_t kMaximoRegras = std::size_t(1) << 20;

bool Utf8Valido(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t c;
    if (!DecodificarUtf8(s, i, &c)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> RegrasAoLado(std::string_view catalogo) {
  if (catalogo == "-" || catalogo.empty()) return std::nullopt;
  const std::size_t barra = catalogo.rfind('/');
  const std::size_t nome = barra == std::string_view::npos ? 0 : barra + 1;
  const std::size_t ponto = catalogo.rfind('.');
  std::string r(catalogo);
  if (ponto != std::string_view::npos && ponto > nome) r.resize(ponto);
  r.append(".regras");
  return r;
}

std::string TextoDasRegras(std::string_view bytes, bool* convertido) {
  *convertido = !Utf8Valido(bytes);
  return *convertido ? Latin1ParaUtf8(bytes) : std::string(bytes);
}

std::string TextoDaFalha(std::string_view programa, std::string_view caminho, const FalhaRegras& falha,
                         Codificacao cod) {
  if (falha.leitura != 0) return FalhaDeFicheiro(programa, caminho, Acesso::Ler, falha.leitura, cod);
  return FalhaDeFicheiro(programa, caminho, falha.escrita, cod);
}

FalhaRegras RegrasGuardadas::Abrir(bool* convertido) {
  std::lock_guard<std::mutex> so(mutex_);
  *convertido = false;
  std::string bytes;
  if (int erro = LerFicheiro(sistema_, caminho_, &bytes, kMaximoRegras); erro != 0 && erro != ENOENT) {
    return {erro, {}};
  }
  texto_ = TextoDasRegras(bytes, convertido);
  return Escrever();
}

int RegrasGuardadas::Sincronizar() {
  std::string bytes;
  // A file removed meanwhile is written again from memory; one that is
  // there but cannot be read is not written over.
  if (int erro = LerFicheiro(sistema_, caminho_, &bytes, kMaximoRegras); erro != 0) return erro == ENOENT ? 0 : erro;
  if (disco_ && bytes == *disco_) return 0;
  bool convertido;
  texto_ = TextoDasRegras(bytes, &convertido);
  disco_ = std::move(bytes);
  ++versao_;
  return 0;
}

FalhaRegras RegrasGuardadas::Escrever() {
  const Escrita e = EscreverFicheiroSeguro(sistema_, caminho_, texto_);
  // A folder not synced after the rename still holds the new file.
  if (e.erro == 0 || e.passo == Passo::SincronizarPasta) disco_ = texto_;
  return {0, e};
}

EstadoRegras RegrasGuardadas::Atual() {
  std::lock_guard<std::mutex> so(mutex_);
  (void)Sincronizar();  // what cannot be read is told when it would be written
  return {texto_, versao_};
}

RegrasGuardadas::Gravacao RegrasGuardadas::Gravar(std::string_view texto, uint64_t versao) {
  std::lock_guard<std::mutex> so(mutex_);
  if (int erro = Sincronizar(); erro != 0) return {Resultado::FalhaDeEscrita, {texto_, versao_}, {erro, {}}};
  if (versao != versao_) return {Resultado::Conflito, {texto_, versao_}, {}};
  texto_ = std::string(texto);
  ++versao_;
  const FalhaRegras falha = Escrever();
  return {falha ? Resultado::FalhaDeEscrita : Resultado::Gravado, {texto_, versao_}, falha};
}

FalhaRegras RegrasGuardadas::Terminar() {
  std::lock_guard<std::mutex> so(mutex_);
  if (int erro = Sincronizar(); erro != 0) return {erro, {}};
  return Escrever();
}

}  // namespace horarios::ferramentas::planear
