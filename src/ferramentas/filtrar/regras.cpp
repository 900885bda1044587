/*
 * Turns what the user typed into checked values, or into Portuguese messages saying what is wrong
 * with it. Rules text is cut into lines, and each line that counts becomes a rule, a preference or
 * an error; a rule's value is only stored at that point. A blocked time is parsed separately by
 * LerBloqueio, and Bloqueia tests the result against one lesson at a time. Catalogue names take
 * another path, through ProcurarNome and the folding in DobrarNome. No state is kept between
 * calls.
 */
#include "ferramentas/filtrar/regras.h"

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "search/procura.h"

namespace horarios::ferramentas {

// TipoDeNome compares lower-cased text with these names, so they must stay lower case and differ
// from one another. A new kind needs a case here, an entry in the list TipoDeNome walks and, if it
// takes no value, a mention in RegraTemValor.
std::string_view NomeRegra(TipoRegra tipo) {
  switch (tipo) {
    case TipoRegra::Bloquear:
      return "bloquear";
    case TipoRegra::Fixar:
      return "fixar";
    case TipoRegra::Excluir:
      return "excluir";
    case TipoRegra::Retirar:
      return "retirar";
    case TipoRegra::ComVagas:
      return "com-vagas";
    case TipoRegra::DistinguirTurmas:
      return "distinguir-turmas";
  }
  return "";
}

bool RegraTemValor(TipoRegra tipo) { return tipo != TipoRegra::ComVagas && tipo != TipoRegra::DistinguirTurmas; }

namespace {

// Only A-Z change; every other byte, those of accented letters included, passes through whatever
// the locale.
std::string Minusculas(std::string_view s) {
  std::string r;
  for (char c : s) r += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return r;
}

// Text the user wrote in UTF-8 between quotes, as messages show it.
std::string Citado(std::string_view utf8) { return fmt::format("'{}'", TextoDigitado(utf8, Codificacao::Utf8)); }

}  // namespace

std::optional<TipoRegra> TipoDeNome(std::string_view nome) {
  if (nome.substr(0, 2) == "--") nome.remove_prefix(2);
  const std::string minusculas = Minusculas(nome);
  for (TipoRegra t : {TipoRegra::Bloquear, TipoRegra::Fixar, TipoRegra::Excluir, TipoRegra::Retirar,
                      TipoRegra::ComVagas, TipoRegra::DistinguirTurmas}) {
    if (minusculas == NomeRegra(t)) return t;
  }
  return std::nullopt;
}

std::string RotuloRegra(const TextoRegra& regra, Codificacao cod) {
  Texto t;
  if (regra.origem.empty()) {
    t << "--";
  } else {
    t("{}: ", TextoDigitado(regra.origem, cod));
  }
  t << NomeRegra(regra.tipo);
  if (RegraTemValor(regra.tipo)) t(" '{}'", TextoDigitado(regra.valor, regra.cod));
  return t.Tirar();
}

namespace {

// One line of a rules file, already decoded, stripped and neither blank nor a
// remark: its rule or preference, or the message saying why it is none
// (`mostrada` is `origem` as messages show it).
void LerLinhaRegra(std::string_view linha, std::string origem, std::string_view mostrada, int64_t numero,
                   FicheiroRegras* f) {
  std::size_t espaco = 0;
  while (espaco < linha.size() && !Branco(linha[espaco])) ++espaco;
  // Both are views into `linha`, which may be a temporary of the caller, so whatever is kept is
  // copied into strings before returning.
  const std::string_view palavra = linha.substr(0, espaco), valor = SemBrancos(linha.substr(espaco));
  // "--preferir" as "--bloquear": a line copied from a command line.
  if (Minusculas(palavra.substr(palavra.substr(0, 2) == "--" ? 2 : 0)) == "preferir") {
    if (valor.empty()) {
      f->erros.push_back(fmt::format("{}: a linha preferir precisa de um critério (por exemplo 'preferir "
                                     "dias-livres sex')",
                                     mostrada));
    } else {
      f->preferencias.push_back({std::string(valor), std::move(origem), numero});
    }
    // "preferir" is no TipoRegra: going on to TipoDeNome would also report the line as an unknown
    // rule.
    return;
  }
  std::optional<TipoRegra> tipo = TipoDeNome(palavra);
  if (!tipo) {
    f->erros.push_back(fmt::format("{}: regra desconhecida {} (as regras são bloquear, fixar, excluir, retirar, "
                                   "com-vagas e distinguir-turmas, e as preferências escrevem-se preferir CRITERIO)",
                                   mostrada, Citado(palavra)));
  } else if (RegraTemValor(*tipo) && valor.empty()) {
    f->erros.push_back(fmt::format("{}: a regra {} precisa de um valor", mostrada, NomeRegra(*tipo)));
  } else if (!RegraTemValor(*tipo) && !valor.empty()) {
    f->erros.push_back(fmt::format("{}: a regra {} não leva valor", mostrada, NomeRegra(*tipo)));
  } else {
    f->regras.push_back({*tipo, std::string(valor), std::move(origem), Codificacao::Utf8, numero});
  }
}

// Whether every byte of `s` is ASCII or part of a valid UTF-8 character.
bool TextoUtf8(std::string_view s) {
  // Only the ASCII branch advances `i` itself; for the rest the loop depends on DecodificarUtf8
  // moving `i` past the character it read.
  for (std::size_t i = 0; i < s.size();) {
    char32_t c;
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
    } else if (!DecodificarUtf8(s, i, &c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

FicheiroRegras LerFicheiroRegras(std::string_view conteudo, std::string_view nome, Codificacao cod) {
  if (conteudo.substr(0, 3) == "\xEF\xBB\xBF") conteudo.remove_prefix(3);
  // Read as a catalogue is told apart: UTF-8 when it is, else the terminal's.
  const bool latin1 = cod == Codificacao::Latin1 && !TextoUtf8(conteudo);
  FicheiroRegras f;
  // Counts skipped lines too, so the number in a message is the line's real place in the file.
  int64_t numero = 0;
  // Both limits use <=, so one entry beyond them can be stored: 10001 rules and preferences, or 51
  // errors, show the caller that the limit was passed.
  while (!conteudo.empty() && f.regras.size() + f.preferencias.size() <= kMaxRegras &&
         f.erros.size() <= kMaxErrosRegras) {
    ++numero;
    std::size_t fim = conteudo.find('\n');
    std::string_view linha = conteudo.substr(0, fim);
    // On a last line without a line end `fim` is npos: the line is all that remains, and emptying
    // `conteudo` ends the loop.
    conteudo.remove_prefix(fim == std::string_view::npos ? conteudo.size() : fim + 1);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    linha = SemBrancos(linha);
    if (linha.empty() || linha.front() == '#') continue;
    std::string origem = fmt::format("{}:{}", nome, numero);
    const std::string mostrada = TextoDigitado(origem, cod);
    if (linha.size() > kMaxBytesRegra) {
      f.erros.push_back(fmt::format("{}: a linha tem mais de {} bytes, e nenhuma regra é tão longa", mostrada,
                                    kMaxBytesRegra));
    } else if (latin1) {
      // `latin1` was settled on the whole content, so all lines are decoded alike, even one that
      // would pass as UTF-8 by itself.
      LerLinhaRegra(Latin1ParaUtf8(linha), std::move(origem), mostrada, numero, &f);
    } else if (!TextoUtf8(linha)) {
      // Only this line is refused; the ones after it are still read, up to the limits above.
      f.erros.push_back(fmt::format("{}: a linha tem bytes que não são UTF-8, a codificação do terminal; guarde o "
                                    "ficheiro de regras em UTF-8",
                                    mostrada));
    } else {
      LerLinhaRegra(linha, std::move(origem), mostrada, numero, &f);
    }
  }
  return f;
}

namespace {

constexpr std::string_view kExemploDias = "(por exemplo 6, 2-6, seg-sex, sexta ou seg,qua)";

// Whether the last word of a rule is meant as its time: a digit with a
// colon, an h or a hyphen ("8:00-9:00", "14h-18h", "800-1000").
bool PareceHoras(std::string_view palavra) {
  // The two signs may come in any order: "18h" has both and so gets a message about hours, while
  // "sexta" has no digit and "6" no mark. "2-6" has both too, which is why LerBloqueio tries the
  // whole text as days first.
  bool digito = false, marca = false;
  for (char c : palavra) {
    digito = digito || (c >= '0' && c <= '9');
    marca = marca || c == ':' || c == 'h' || c == 'H' || c == '-';
  }
  return digito && marca;
}

// The days half of a rule; nothing, with why in *erro, naming the word that
// is not a day.
std::optional<uint8_t> DiasDaRegra(std::string_view dias, std::string* erro) {
  std::string_view errado;
  if (std::optional<uint8_t> d = LerDias(dias, &errado)) return d;
  dias = SemBrancos(dias);
  if (errado.empty() && !dias.empty()) {
    *erro = fmt::format("dias inválidos {}: falta um dia {}", Citado(dias), kExemploDias);
  } else if (errado != dias) {
    *erro = fmt::format("dias inválidos {}: {} não é um dia {}", Citado(dias), Citado(errado), kExemploDias);
  } else {
    // "seg qua": days with blanks between them, not commas.
    bool todos = dias.find_first_of(" \t") != std::string_view::npos;
    // Tests each word by itself: "seg qua" passes and gets the advice about commas, while one word
    // that is no day stops the loop and brings the examples instead. Two blanks in a row give j ==
    // i, an empty word that is skipped.
    for (std::size_t i = 0; i < dias.size() && todos;) {
      std::size_t j = dias.find_first_of(" \t", i);
      if (j == std::string_view::npos) j = dias.size();
      if (j > i) todos = LerDia(dias.substr(i, j - i)).has_value();
      i = j + 1;
    }
    *erro = todos ? fmt::format("dias inválidos {}: separe os dias com vírgulas (seg,qua)", Citado(dias))
                  : fmt::format("dias inválidos {} {}", Citado(dias), kExemploDias);
  }
  return std::nullopt;
}

// The hours half of a rule into *b; false, with why in *erro, naming the word
// that is not a time.
bool HorasDaRegra(std::string_view horas, Bloqueio* b, std::string* erro) {
  const std::size_t hifen = horas.find('-');
  if (hifen == std::string_view::npos) {
    *erro = fmt::format("intervalo de horas inválido {} (escreva HH:MM-HH:MM, por exemplo 8:00-10:00 ou 14h-18h)",
                        Citado(horas));
    return false;
  }
  const std::string_view antes = horas.substr(0, hifen), depois = horas.substr(hifen + 1);
  const std::optional<int32_t> de = LerHora(antes), ate = LerHora(depois);
  if (!de || !ate) {
    const std::string_view errada = !de ? antes : depois;
    if (errada.empty()) {
      *erro = fmt::format("intervalo de horas inválido {}: falta a hora {}", Citado(horas),
                          !de ? "do início" : "do fim");
    } else {
      *erro = fmt::format("intervalo de horas inválido {}: {} não é uma hora (escreva 8:00, 08:00, 0800, 8h ou 8h30, "
                          "até 24:00)",
                          Citado(horas), Citado(errada));
    }
    return false;
  }
  // Equal ends are refused too, since [inicio, fim) would then be empty.
  if (*ate <= *de) {
    *erro = fmt::format("o intervalo de horas {} tem de acabar depois de começar (e não passa da meia-noite)",
                        Citado(horas));
    return false;
  }
  // *b is written only here, after every check has passed: "14h-18h" gives 840 and 1080.
  b->comHoras = true;
  b->inicio = *de;
  b->fim = *ate;
  return true;
}

}  // namespace

std::optional<Bloqueio> LerBloqueio(std::string_view utf8, std::string* erro) {
  // Dashes people type between two times or days.
  std::string texto;
  // Rewriting the dashes first leaves the parsers below only the hyphen to handle. `s` and `horas`
  // are views into `texto`, which must not change after this loop.
  for (std::size_t i = 0; i < utf8.size();) {
    if (utf8.substr(i, 3) == "\xE2\x80\x93" || utf8.substr(i, 3) == "\xE2\x88\x92") {
      texto += '-';
      i += 3;
    } else {
      texto += utf8[i++];
    }
  }
  const std::string_view s = SemBrancos(texto);
  Bloqueio b;
  // Days alone ("seg, qua" has blanks too); else the last word is the time
  // when it looks like one.
  if (std::optional<uint8_t> d = LerDias(s)) {
    b.dias = *d;
    return b;
  }
  // Walks back to the start of the last word: in "seg-sex 8:00-10:00" it stops at 8, so the hours
  // are "8:00-10:00" and the days "seg-sex ".
  std::size_t ultimo = s.size();
  while (ultimo > 0 && !Branco(s[ultimo - 1])) --ultimo;
  const std::string_view horas = s.substr(ultimo);
  if (!PareceHoras(horas)) {
    // LerDias has already refused `s`, so this call is made for its message alone.
    DiasDaRegra(s, erro);
    return std::nullopt;
  }
  if (ultimo == 0) {
    *erro = fmt::format("falta o dia antes de {} (por exemplo 'seg-sex 8:00-10:00')", Citado(horas));
    return std::nullopt;
  }
  // Each half has its own message and both are read even if the first fails, so one answer can
  // report both.
  std::string erroDias, erroHoras;
  const std::optional<uint8_t> dias = DiasDaRegra(s.substr(0, ultimo), &erroDias);
  const bool comHoras = HorasDaRegra(horas, &b, &erroHoras);
  if (dias && comHoras) {
    b.dias = *dias;
    return b;
  }
  *erro = erroDias.empty() || erroHoras.empty() ? erroDias + erroHoras : fmt::format("{}; {}", erroDias, erroHoras);
  return std::nullopt;
}

bool Bloqueia(const Bloqueio& bloqueio, const Aula& aula) {
  // The range is checked before the shift, which a wild day would make undefined. For day 6 the
  // bit tested is 1 << 6, or 64.
  if (aula.Dia < 1 || aula.Dia > NumDias || (bloqueio.dias & (1u << aula.Dia)) == 0) return false;
  if (!bloqueio.comHoras) return true;
  // The blocked time is put as a lesson on the same day so that AulasColidem decides, keeping one
  // definition of overlap.
  Aula bloqueada;
  bloqueada.Dia = aula.Dia;
  bloqueada.Inicio = bloqueio.inicio;
  bloqueada.Fim = bloqueio.fim;
  return AulasColidem(aula, bloqueada);
}

namespace {

// A-Z and À-Þ less ×: their lower case is 32 above.
constexpr bool Maiuscula(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }

}  // namespace

std::string DobrarNome(std::string_view s, NomesEm em) {
  s = SemBrancos(s);
  std::string r;
  // Folding keeps a letter's size: 0xC9 becomes 0xE9, one byte in Latin-1 and two in UTF-8, so
  // this space is enough.
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // Without the unsigned cast a negative char would become a huge char32_t and miss the ranges
    // in Maiuscula.
    char32_t c = static_cast<unsigned char>(s[i]);
    if (em == NomesEm::Latin1 || c < 0x80) {
      r += static_cast<char>(Maiuscula(c) ? c + 32 : c);
      ++i;
    } else if (DecodificarUtf8(s, i, &c)) {
      AcrescentarUtf8(r, Maiuscula(c) ? c + 32 : c);
    } else {
      r += s[i++];  // no character: a byte, kept
    }
  }
  return r;
}

Procura ProcurarNome(const std::vector<Candidato>& candidatos, std::string_view procurado, NomesEm em) {
  Procura r;
  // Exact matches win outright: with "Física" and "FÍSICA" both present, typing either one exactly
  // finds it, though folded they are equal.
  for (const Candidato& c : candidatos) {
    if (c.nome == procurado) r.indices.push_back(c.indice);
  }
  if (!r.indices.empty()) {
    r.resultado = Procura::Resultado::Achado;
    return r;
  }
  const std::string chave = DobrarNome(procurado, em);
  for (const Candidato& c : candidatos) {
    if (DobrarNome(c.nome, em) != chave) continue;
    r.indices.push_back(c.indice);
    bool novo = true;
    for (std::string_view n : r.nomes) novo = novo && n != c.nome;
    if (novo) r.nomes.push_back(c.nome);
  }
  if (r.nomes.size() == 1) {
    // One name, perhaps in several entries: "física" against "Física" at indices 0 and 4 returns
    // both indices.
    r.resultado = Procura::Resultado::Achado;
    r.nomes.clear();
  } else if (r.nomes.size() > 1) {
    r.resultado = Procura::Resultado::Ambiguo;
    // Only the names are left, for the user to choose from. They are views of the candidates'
    // text, which must outlive the result.
    r.indices.clear();
  } else {
    r.resultado = Procura::Resultado::Desconhecido;
  }
  return r;
}

}  // namespace horarios::ferramentas
