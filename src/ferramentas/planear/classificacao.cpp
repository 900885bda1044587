/*
 * Splits a rules text into hard rules and preferences, and ranks a catalogue's timetables by those
 * preferences. SepararPreferencias keeps each preference's line number, which Classificar later
 * needs to report a criterion that does not read or resolve. Classificar resolves the criteria
 * against the filtered catalogue, falling back on the original, drops repeats, runs the preference
 * engine and pairs each timetable's values with the criteria's canonical forms.
 */
#include "ferramentas/planear/classificacao.h"

#include <fmt/format.h>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/preferir/criterios.h"
#include "ferramentas/preferir/preferir.h"

namespace horarios::ferramentas::planear {

namespace {

// Folds ASCII letters only, whatever the locale. The whole word must match, so "preferir:" is not
// one.
bool EPreferir(std::string_view palavra) {
  static constexpr std::string_view kPalavra = "preferir";
  if (palavra.size() != kPalavra.size()) return false;
  for (std::size_t i = 0; i < palavra.size(); ++i) {
    char c = palavra[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPalavra[i]) return false;
  }
  return true;
}

}  // namespace

RegrasSeparadas SepararPreferencias(std::string_view texto) {
  RegrasSeparadas r;
  // Enough for any input: a line is either copied whole or cut down to its line end.
  r.duras.reserve(texto.size());
  int64_t numero = 0;
  while (!texto.empty()) {
    ++numero;
    const std::size_t fim = texto.find('\n');
    // Keeps the line end, so that a hard rule is copied byte for byte; the last line may have
    // none.
    const std::string_view linha = texto.substr(0, fim == std::string_view::npos ? texto.size() : fim + 1);
    texto.remove_prefix(linha.size());
    std::string_view conteudo = linha;
    if (!conteudo.empty() && conteudo.back() == '\n') conteudo.remove_suffix(1);
    if (!conteudo.empty() && conteudo.back() == '\r') conteudo.remove_suffix(1);
    // The byte-order mark the reader skips at the start of the file.
    if (numero == 1 && conteudo.substr(0, 3) == "\xEF\xBB\xBF") conteudo.remove_prefix(3);
    conteudo = SemBrancos(conteudo);
    std::size_t espaco = 0;
    while (espaco < conteudo.size() && !Branco(conteudo[espaco])) ++espaco;
    if (!EPreferir(conteudo.substr(0, espaco))) {
      // Appends `linha`, not the trimmed `conteudo`: the hard rules' reader gets the original
      // bytes, byte-order mark and blanks included.
      r.duras.append(linha);
      continue;
    }
    r.preferencias.push_back({numero, std::string(SemBrancos(conteudo.substr(espaco)))});
    if (linha.back() == '\n') r.duras += '\n';
  }
  return r;
}

namespace {

// The criterion of line `p`, read and resolved; nothing, with the message in
// *erro, when it is bad.
std::optional<preferir::Criterio> Criterio(const Catalogo& cat, const Catalogo& original, std::string_view nomeRegras,
                                           const LinhaPreferir& p, std::string* erro) {
  std::string porque;
  std::optional<preferir::Criterio> c = preferir::LerCriterio(p.criterio, &porque);
  std::optional<std::string> naoAchada;
  // ResolverTurma returns a message when it fails. The one for `cat` is dropped, as only a name
  // missing from `original` too is an error.
  if (c && c->tipo == preferir::TipoCriterio::Turma && preferir::ResolverTurma(cat, *c)) {
    // A copy, so that *c changes only if the second lookup succeeds.
    preferir::Criterio noOriginal = *c;
    naoAchada = preferir::ResolverTurma(original, noOriginal);
    if (!naoAchada) {
      // Taken out by a hard rule: kept by its names, met by no timetable.
      *c = std::move(noOriginal);
      // What was found belongs to `original` and must not be matched against `cat`.
      c->turmas.clear();
    }
  }
  // Past this point either the criterion did not read, and `porque` says why, or its turma is in
  // neither catalogue.
  if (c && !naoAchada) return c;
  *erro = fmt::format("{}:{}: preferir '{}': {}", TextoDigitado(nomeRegras, Codificacao::Utf8), p.linha,
                      TextoDigitado(p.criterio, Codificacao::Utf8), c ? *naoAchada : porque);
  return std::nullopt;
}

}  // namespace

Classificacao Classificar(const Catalogo& cat, const Catalogo& original, std::string_view nomeRegras,
                          const std::vector<LinhaPreferir>& preferencias, int64_t primeiros, explicar::Prazo& prazo) {
  Classificacao r;
  std::vector<preferir::Criterio> criterios;
  for (const LinhaPreferir& p : preferencias) {
    std::optional<preferir::Criterio> c = Criterio(cat, original, nomeRegras, p, &r.erro);
    // The first bad preference ends it: `r` then carries only the message.
    if (!c) return r;
    criterios.push_back(std::move(*c));
  }
  // Must come before `chaves` is built: keys and values are paired by position below, so both have
  // to follow this same list.
  criterios = preferir::SemRepetidos(criterios);
  std::vector<std::string> chaves;
  for (const preferir::Criterio& c : criterios) chaves.push_back(preferir::FormaCanonica(c));
  preferir::OpcoesPreferir opcoes;
  opcoes.primeiros = primeiros;
  opcoes.prazo = &prazo;
  preferir::Preferencia p = preferir::Preferir(cat, criterios, opcoes);
  if (!p.erro.empty()) {
    // Names the file without a line, since this error is the engine's for the criteria as a whole.
    r.erro = fmt::format("{}: {}", TextoDigitado(nomeRegras, Codificacao::Utf8), p.erro);
    return r;
  }
  r.parada = p.parada;
  r.considerados = p.considerados;
  for (const preferir::HorarioPreferido& h : p.horarios) {
    HorarioClassificado c{h.horario, {}};
    for (std::size_t i = 0; i < chaves.size() && i < h.valores.size(); ++i) c.criterios.emplace_back(chaves[i], h.valores[i]);
    r.horarios.push_back(std::move(c));
  }
  return r;
}

}  // namespace horarios::ferramentas::planear
