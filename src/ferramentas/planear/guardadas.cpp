#include "ferramentas/planear/guardadas.h"

#include <cerrno>

#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/terminal.h"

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

int RegrasGuardadas::Abrir(bool* lendo, bool* convertido) {
  std::lock_guard<std::mutex> so(mutex_);
  *lendo = true;
  *convertido = false;
  std::string bytes;
  if (int erro = LerFicheiro(caminho_, &bytes, kMaximoRegras); erro != 0 && erro != ENOENT) return erro;
  texto_ = TextoDasRegras(bytes, convertido);
  *lendo = false;
  return Escrever();
}

int RegrasGuardadas::Sincronizar() {
  std::string bytes;
  // A file removed meanwhile is written again from memory; one that is
  // there but cannot be read is not written over.
  if (int erro = LerFicheiro(caminho_, &bytes, kMaximoRegras); erro != 0) return erro == ENOENT ? 0 : erro;
  if (disco_ && bytes == *disco_) return 0;
  bool convertido;
  texto_ = TextoDasRegras(bytes, &convertido);
  disco_ = std::move(bytes);
  ++versao_;
  return 0;
}

int RegrasGuardadas::Escrever() {
  if (int erro = EscreverFicheiroSeguro(caminho_, texto_); erro != 0) return erro;
  disco_ = texto_;
  return 0;
}

EstadoRegras RegrasGuardadas::Atual() {
  std::lock_guard<std::mutex> so(mutex_);
  (void)Sincronizar();  // what cannot be read is told when it would be written
  return {texto_, versao_};
}

RegrasGuardadas::Gravacao RegrasGuardadas::Gravar(std::string_view texto, uint64_t versao) {
  std::lock_guard<std::mutex> so(mutex_);
  if (int erro = Sincronizar(); erro != 0) return {Resultado::FalhaDeEscrita, {texto_, versao_}, erro};
  if (versao != versao_) return {Resultado::Conflito, {texto_, versao_}, 0};
  texto_ = std::string(texto);
  ++versao_;
  const int erro = Escrever();
  return {erro == 0 ? Resultado::Gravado : Resultado::FalhaDeEscrita, {texto_, versao_}, erro};
}

int RegrasGuardadas::Terminar() {
  std::lock_guard<std::mutex> so(mutex_);
  if (int erro = Sincronizar(); erro != 0) return erro;
  return Escrever();
}

}  // namespace horarios::ferramentas::planear
