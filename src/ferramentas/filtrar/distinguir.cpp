/*
 * Builds short discipline codes and puts them at the front of turma names. CodigoPedido splits a
 * name into plain upper-case words, takes off a trailing number and shortens the rest;
 * CodigosDisciplinas then settles ties in catalogue order, so a code can depend on the disciplines
 * before it. NomesDistintos needs those finished codes and the same `em`, and leaves the choice
 * between the hyphen and "#" forms to NomeDistinto. The catalogue is only read: results are arrays
 * indexed from 1, like its tables.
 */
#include "ferramentas/filtrar/distinguir.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "model/texto.h"

namespace horarios::ferramentas {

namespace {

// The bytes horarios keeps of a turma name.
constexpr std::size_t kMaxNomeTurma = sizeof(Turma{}.Nome.bytes);

// The words of a Latin-1 name: runs of letters and digits, upper case,
// accents dropped (À..ÿ to their base letter; × and ÷ end a word).
std::vector<std::string> Palavras(std::string_view latin1) {
  // Indexed by byte minus 0xC0. The two \0 entries are × (0xD7) and ÷ (0xF7), which leave `letra`
  // at 0 and so end the word.
  static constexpr char kBase[] =
      "AAAAAAACEEEEIIIIDNOOOOO\0OUUUUYTS"
      "AAAAAAACEEEEIIIIDNOOOOO\0OUUUUYTY";
  // 64 entries plus the literal's own terminator; a letter missing from a row would shift all
  // those after it.
  static_assert(sizeof kBase == 0x40 + 1);
  std::vector<std::string> r;
  std::string atual;
  for (char ch : latin1) {
    const unsigned char c = static_cast<unsigned char>(ch);
    char letra = 0;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) letra = static_cast<char>(c);
    if (c >= 'a' && c <= 'z') letra = static_cast<char>(c - 'a' + 'A');
    if (c >= 0xC0) letra = kBase[c - 0xC0];
    if (letra != 0) {
      atual += letra;
    } else if (!atual.empty()) {
      r.push_back(std::move(atual));
      // A moved-from string has an unspecified value, so it is emptied before the next word.
      atual.clear();
    }
  }
  if (!atual.empty()) r.push_back(std::move(atual));
  return r;
}

// Whether every byte of `s` is part of a valid UTF-8 character.
bool Utf8Inteiro(std::string_view s) {
  char32_t c;
  // No increment here: the loop relies on DecodificarUtf8 moving `i` past each character.
  for (std::size_t i = 0; i < s.size();) {
    if (!DecodificarUtf8(s, i, &c)) return false;
  }
  return true;
}

// The small words that join the others in a Portuguese name.
bool Ligacao(std::string_view p) {
  static constexpr std::string_view kLigacoes[] = {"A",  "AS", "O",   "OS",  "E",    "DE",  "DO",  "DA",  "DOS",
                                                   "DAS", "EM", "NO",  "NA",  "NOS",  "NAS", "AO",  "AOS", "PARA",
                                                   "COM", "POR", "PELO", "PELA", "PELOS", "PELAS", "UM", "UMA"};
  return std::find(std::begin(kLigacoes), std::end(kLigacoes), p) != std::end(kLigacoes);
}

// The number a word spells, in digits (up to 99) or Roman (I to X), as
// digits; empty when it spells none.
std::string Numeral(std::string_view p) {
  static constexpr std::string_view kRomanos[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
  for (std::size_t i = 0; i < std::size(kRomanos); ++i) {
    if (p == kRomanos[i]) return std::to_string(i + 1);
  }
  // The two-digit limit leaves room for a letter in a three-character code and keeps std::stoi in
  // range; the conversion drops leading zeros, so "07" gives "7".
  if (p.empty() || p.size() > 2 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return "";
  }
  return std::to_string(std::stoi(std::string(p)));
}

}  // namespace

std::string CodigoPedido(std::string_view nome, NomesEm em) {
  // Palavras takes each byte as a character: left in UTF-8, É (C3 89) would read as an A and a
  // word break.
  std::vector<std::string> palavras =
      Palavras(em == NomesEm::Utf8 ? ParaTerminal(nome, Codificacao::Latin1) : std::string(nome));
  std::string numero;
  // A name that is only a number keeps it as its word, so there is still something to build the
  // code from.
  if (palavras.size() >= 2) numero = Numeral(palavras.back());
  if (!numero.empty()) palavras.pop_back();
  std::vector<std::string> principais;
  for (const std::string& p : palavras) {
    if (!Ligacao(p)) principais.push_back(p);
  }
  // A name made only of joining words, such as "A", falls back on them.
  if (principais.empty()) principais = palavras;
  const std::size_t letras = kMaxCodigo - numero.size();
  std::string r;
  if (principais.size() == 1) {
    r = principais.front().substr(0, letras);
  } else {
    for (std::size_t i = 0; i < principais.size() && r.size() < letras; ++i) r += principais[i].front();
  }
  r.append(numero);
  return r;
}

std::array<std::string, MaxDisciplinas + 1> CodigosDisciplinas(const Catalogo& cat, NomesEm em) {
  std::array<std::string, MaxDisciplinas + 1> r;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    std::string base = CodigoPedido(cat.Disciplinas[d].Nome.Vista(), em);
    if (base.empty()) base.push_back('D');  // GCC 12 warns falsely on assigning a literal here
    auto tomado = [&](const std::string& c) { return std::find(r.begin() + 1, r.begin() + d, c) != r.begin() + d; };
    std::string codigo = base;
    // Each candidate is checked whole, since a shortened one may equal another discipline's code:
    // a second "Física II" asks for FI2, tries FI2 again at k = 2 and gets FI3.
    for (int k = 2; tomado(codigo); ++k) {
      const std::string n = std::to_string(k);
      codigo.assign(base, 0, std::min(base.size(), kMaxCodigo - n.size()));
      codigo.append(n);
    }
    r[static_cast<std::size_t>(d)] = std::move(codigo);
  }
  return r;
}

std::string NomeDistinto(std::string_view codigo, std::string_view nome, int numero, NomesEm em) {
  // Sizes are in bytes: a three-character code leaves four for the name, so "CDI-LAB1" fits and
  // "LAB-A" becomes "CDI#" and its number.
  if (codigo.size() + 1 + nome.size() <= kMaxNomeTurma && (nome.empty() || !Branco(nome.back())) &&
      (em == NomesEm::Latin1 || Utf8Inteiro(nome))) {
    return fmt::format("{}-{}", codigo, nome);
  }
  return fmt::format("{}#{}", codigo, numero);
}

std::array<std::string, MaxTurmas + 1> NomesDistintos(const Catalogo& cat,
                                                      const std::array<std::string, MaxDisciplinas + 1>& codigos,
                                                      NomesEm em) {
  std::array<std::string, MaxTurmas + 1> r;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      const std::string_view nome = cat.Turmas[cat.TurmaEscolhida(d, c)].Nome.Vista();
      // The search stops at `c` at the latest, where the turma meets its own name. Equal names
      // stop at the same first position, so they also stay equal in the "#" form.
      int numero = 1;
      while (cat.Turmas[cat.TurmaEscolhida(d, numero)].Nome.Vista() != nome) ++numero;
      r[static_cast<std::size_t>(cat.TurmaEscolhida(d, c))] = NomeDistinto(codigos[static_cast<std::size_t>(d)], nome, numero, em);
    }
  }
  return r;
}

}  // namespace horarios::ferramentas
