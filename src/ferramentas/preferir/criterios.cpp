/*
 * Turns the typed text of one ranking criterion into a Criterio, and a Criterio back into one
 * canonical spelling. LerCriterio matches the folded first word against a name table and hands the
 * rest to Leitura, which parses it by the type found and stops at the first failure with a message
 * in Portuguese. A turma criterion leaves that step as typed text only: ResolverTurma has to look
 * its names up in a catalogue before the turma indices exist. SemRepetidos compares canonical
 * forms, so different spellings of one turma are matched by their catalogue names only once both
 * are resolved.
 */
#include "ferramentas/preferir/criterios.h"

#include <array>
#include <utility>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/filtrar/nomes.h"
#include "ferramentas/filtrar/regras.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::preferir {

namespace {

// The words of `s`, split at runs of blanks.
std::vector<std::string_view> Palavras(std::string_view s) {
  // The views point into the text behind `s`, which has to outlive them.
  std::vector<std::string_view> r;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && Branco(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !Branco(s[j])) ++j;
    // Trailing blanks take i to the end with j equal to it, and the test keeps that from adding an
    // empty word.
    if (j > i) r.push_back(s.substr(i, j - i));
    i = j;
  }
  return r;
}

// The dashes people type between two times (en dash, minus sign) as '-'.
std::string HifensSimples(std::string_view utf8) {
  std::string r;
  for (std::size_t i = 0; i < utf8.size();) {
    // Both characters take three bytes in UTF-8. Near the end substr gives a shorter piece, which
    // compares unequal, so nothing is read past the text.
    if (utf8.substr(i, 3) == "\xE2\x80\x93" || utf8.substr(i, 3) == "\xE2\x88\x92") {
      r += '-';
      i += 3;
    } else {
      r += utf8[i++];
    }
  }
  return r;
}

// The criterion's name in lower case with its accents dropped: "Almoço" and
// "SAÍDA" are "almoco" and "saida".
std::string NomeDobrado(std::string_view s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Both accented letters are 0xC3 and a second byte that tells the case. Any other sequence is
    // copied byte by byte, so a word with another accent keeps it and matches no name.
    if (c == 0xC3 && i + 1 < s.size()) {
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d == 0xA7 || d == 0x87) {  // ç Ç
        r += 'c';
        ++i;
        continue;
      }
      if (d == 0xAD || d == 0x8D) {  // í Í
        r += 'i';
        ++i;
        continue;
      }
    }
    r += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return r;
}

struct Nome {
  std::string_view nome;
  TipoCriterio tipo;
};
// The names must stand here already folded (lower case, no accents), as LerCriterio compares them
// with the folded word. They are also the spelling used in messages and canonical forms.
constexpr std::array<Nome, 8> kNomes = {{
    {"dias-livres", TipoCriterio::DiasLivres},
    {"entrada", TipoCriterio::Entrada},
    {"saida", TipoCriterio::Saida},
    {"buracos", TipoCriterio::Buracos},
    {"almoco", TipoCriterio::Almoco},
    {"evitar", TipoCriterio::Evitar},
    {"seguidas", TipoCriterio::Seguidas},
    {"turma", TipoCriterio::Turma},
}};

std::string_view NomeDe(TipoCriterio tipo) {
  for (const Nome& n : kNomes) {
    if (n.tipo == tipo) return n.nome;
  }
  return "";
}

// How each criterion is written, for the messages.
std::string_view Exemplo(TipoCriterio tipo) {
  switch (tipo) {
    case TipoCriterio::DiasLivres:
      return "'dias-livres' ou 'dias-livres sex'";
    case TipoCriterio::Entrada:
      return "'entrada 9:00'";
    case TipoCriterio::Saida:
      return "'saida 18:00'";
    case TipoCriterio::Buracos:
      return "'buracos'";
    case TipoCriterio::Almoco:
      return "'almoco 12:00-14:00 60'";
    case TipoCriterio::Evitar:
      return "'evitar sex' ou 'evitar seg-sex 8:00-9:00'";
    case TipoCriterio::Seguidas:
      return "'seguidas 4:00'";
    case TipoCriterio::Turma:
      return "'turma Cálculo=T1'";
  }
  return "";
}

// The values of one criterion read into *c; false with the message in *erro.
class Leitura {
 public:
  Leitura(Criterio* c, std::string* erro) : c_(*c), erro_(*erro) {}

  bool Ler(std::string_view nome, std::string_view valores) {
    nome_ = nome;
    const std::vector<std::string_view> p = Palavras(valores);
    switch (c_.tipo) {
      case TipoCriterio::DiasLivres:
        c_.dias = 0x7C;  // 2..6
        if (p.empty()) return true;
        // Remembers that the days were typed: FormaCanonica writes them only then, and not when
        // the default of 2 to 6 applies.
        c_.diasDados = true;
        return Dias(SemBrancos(valores), &c_.dias);
      case TipoCriterio::Entrada:
      case TipoCriterio::Saida:
        // The count is checked first, as p[0] exists only when it holds. The same order guards the
        // cases below.
        return Quantos(p, 1, "uma hora") && Hora(p[0], &c_.hora);
      case TipoCriterio::Seguidas:
        return Quantos(p, 1, "uma duração") && Hora(p[0], &c_.hora);
      case TipoCriterio::Buracos:
        return Quantos(p, 0, "");
      case TipoCriterio::Almoco:
        // Minimo has to come after Intervalo: it checks the minutes against the window that
        // Intervalo stores in c_.
        return Quantos(p, 2, "um intervalo de horas e os minutos livres") && Intervalo(p[0]) && Minimo(p[1]);
      case TipoCriterio::Evitar:
        return Evitar(valores);
      case TipoCriterio::Turma:
        return Turma(valores);
    }
    return false;
  }

 private:
  // Returns false so that a reader can store its message and give up in one return statement.
  bool Falha(std::string mensagem) {
    erro_ = std::move(mensagem);
    return false;
  }
  // Exactly `n` words: none missing, none left over.
  bool Quantos(const std::vector<std::string_view>& p, std::size_t n, std::string_view falta) {
    if (p.size() == n) return true;
    Texto t;
    if (p.size() < n) {
      t << "o critério '" << nome_ << "' precisa de " << falta << " (por exemplo " << Exemplo(c_.tipo) << ")";
    } else if (n == 0) {
      t << "o critério '" << nome_ << "' não leva valores, mas tem ";
      t << Citado(p[0], Codificacao::Utf8);
    } else {
      t << "o critério '" << nome_ << "' tem ";
      // With more than n words, p[n] is the first one left over: for 'entrada 9:00 10:00', n is 1
      // and the message quotes 10:00.
      t << Citado(p[n], Codificacao::Utf8);
      t << " a mais (por exemplo " << Exemplo(c_.tipo) << ")";
    }
    return Falha(t.Tirar());
  }
  bool Dias(std::string_view texto, uint8_t* dias) {
    std::optional<uint8_t> d = LerDias(texto);
    // A mask without days is refused like unreadable text, and *dias keeps its earlier value in
    // both cases.
    if (d && *d != 0) {
      *dias = *d;
      return true;
    }
    Texto t;
    t << "dias inválidos ";
    t << Citado(texto, Codificacao::Utf8);
    t << " no critério '" << nome_ << "' (por exemplo 6, 2-6, seg-sex, sexta ou seg,qua)";
    return Falha(t.Tirar());
  }
  bool Hora(std::string_view texto, int32_t* minutos) {
    if (std::optional<int32_t> h = LerHora(texto)) {
      *minutos = *h;
      return true;
    }
    Texto t;
    t << (c_.tipo == TipoCriterio::Seguidas ? "duração inválida " : "hora inválida ");
    t << Citado(texto, Codificacao::Utf8);
    t << " no critério '" << nome_ << "' (escreva "
      << (c_.tipo == TipoCriterio::Seguidas ? "4:00, 0400, 4h ou 1h30" : "9:00, 09:00, 0900, 9h ou 9h30") << ")";
    return Falha(t.Tirar());
  }
  // Splits at the first dash, after the longer dashes are made plain. Without a dash both ends
  // stay empty and the first message covers it. Messages quote the text as typed, not the
  // simplified copy.
  bool Intervalo(std::string_view texto) {
    const std::string simples = HifensSimples(texto);
    const std::size_t hifen = simples.find('-');
    std::optional<int32_t> de, ate;
    if (hifen != std::string::npos) {
      de = LerHora(std::string_view(simples).substr(0, hifen));
      ate = LerHora(std::string_view(simples).substr(hifen + 1));
    }
    Texto t;
    if (!de || !ate) {
      t << "intervalo de horas inválido ";
      t << Citado(texto, Codificacao::Utf8);
      t << " no critério '" << nome_ << "' (escreva HH:MM-HH:MM, por exemplo 12:00-14:00 ou 12h-14h)";
      return Falha(t.Tirar());
    }
    // Equal ends are refused too, so a stored window lasts at least one minute and Minimo has a
    // range to accept.
    if (*ate <= *de) {
      t << "o intervalo de horas ";
      t << Citado(texto, Codificacao::Utf8);
      t << " do critério '" << nome_ << "' tem de acabar depois de começar (e não passa da meia-noite)";
      return Falha(t.Tirar());
    }
    c_.inicio = *de;
    c_.fim = *ate;
    return true;
  }
  bool Minimo(std::string_view texto) {
    // -1 marks bad text and sticks: "60" goes 0, 6, 60, while "6a0" goes 0, 6, -1, -1. At most six
    // characters are taken, so the value cannot overflow the cast below.
    int64_t v = texto.empty() || texto.size() > 6 ? -1 : 0;
    for (char ch : texto) v = v >= 0 && ch >= '0' && ch <= '9' ? v * 10 + (ch - '0') : -1;
    const int32_t janela = c_.fim - c_.inicio;
    if (v >= 1 && v <= janela) {
      c_.minimo = static_cast<int32_t>(v);
      return true;
    }
    Texto t;
    t << "os minutos livres ";
    t << Citado(texto, Codificacao::Utf8);
    t << " do critério '" << nome_ << "' têm de ser um número de 1 a " << std::to_string(janela) << " (a duração do intervalo)";
    return Falha(t.Tirar());
  }
  bool Evitar(std::string_view valores) {
    valores = SemBrancos(valores);
    if (valores.empty()) {
      Texto t;
      t << "o critério '" << nome_ << "' precisa dos dias (por exemplo " << Exemplo(c_.tipo) << ")";
      return Falha(t.Tirar());
    }
    std::string porque;
    std::optional<Bloqueio> b = LerBloqueio(valores, &porque);
    if (!b || b->dias == 0) {
      Texto t;
      t << (b ? "nenhum dia" : porque) << " no critério '" << nome_ << "'";
      return Falha(t.Tirar());
    }
    c_.dias = b->dias;
    c_.comHoras = b->comHoras;
    // Without hours the window becomes the whole day, so inicio and fim hold a range either way.
    // comHoras still tells the two apart for the canonical form.
    c_.inicio = b->comHoras ? b->inicio : 0;
    c_.fim = b->comHoras ? b->fim : kMinutosDia;
    return true;
  }
  bool Turma(std::string_view valores) {
    valores = SemBrancos(valores);
    const std::size_t igual = valores.find('=');
    // Only asks for something on both sides of the first '=': "=T1" and "Cálculo=" fail. The names
    // are not split or looked up here, as that takes a catalogue; ResolverTurma works from the
    // whole text.
    if (igual == std::string_view::npos || igual == 0 || igual + 1 == valores.size()) {
      Texto t;
      t << "o critério '" << nome_ << "' precisa da disciplina e da turma separadas por '=' (por exemplo "
        << Exemplo(c_.tipo) << ")";
      if (!valores.empty()) {
        t << ", não ";
        t << Citado(valores, Codificacao::Utf8);
      }
      return Falha(t.Tirar());
    }
    c_.pedido = std::string(valores);
    return true;
  }

  Criterio& c_;
  std::string& erro_;
  // Set by Ler before a reader runs, since the messages quote it.
  std::string_view nome_;
};

}  // namespace

// For the other types less is better. The search negates their values so that a larger score is
// better throughout, and negates them back in its result.
bool MaisEMelhor(TipoCriterio tipo) { return tipo == TipoCriterio::DiasLivres || tipo == TipoCriterio::Turma; }

// `erro` must not be null, even for text that reads well, as Leitura binds a reference to it. It
// is written only on failure.
std::optional<Criterio> LerCriterio(std::string_view utf8, std::string* erro) {
  const std::string_view s = SemBrancos(utf8);
  std::size_t fim = 0;
  while (fim < s.size() && !Branco(s[fim])) ++fim;
  const std::string_view palavra = s.substr(0, fim);
  const std::string dobrado = NomeDobrado(palavra);
  Criterio c;
  bool conhecido = false;
  for (const Nome& n : kNomes) {
    if (dobrado == n.nome) {
      c.tipo = n.tipo;
      conhecido = true;
    }
  }
  if (!conhecido) {
    Texto t;
    if (palavra.empty()) {
      t << "critério vazio";
    } else {
      t << "critério desconhecido ";
      t << Citado(palavra, Codificacao::Utf8);
    }
    t << " (os critérios são dias-livres, entrada, saida, buracos, almoco, evitar, seguidas e turma)";
    *erro = t.Tirar();
    return std::nullopt;
  }
  // The table's name is passed, not the typed word, so the messages for "SAÍDA" speak of 'saida'.
  if (!Leitura(&c, erro).Ler(NomeDe(c.tipo), s.substr(fim))) return std::nullopt;
  return c;
}

// Hours are not padded but minutes are: 545 gives "9:05".
std::string HoraCanonica(int32_t minutos) {
  std::string r = std::to_string(minutos / 60);
  r += ':';
  const int32_t m = minutos % 60;
  if (m < 10) r += '0';
  r.append(std::to_string(m));
  return r;
}

// Bit d stands for day d, and bit 0 is ignored. Runs are joined: 0x4C has bits 2, 3 and 6 and
// gives "2-3,6". An empty mask gives an empty string.
std::string DiasCanonicos(uint8_t dias) {
  std::string r;
  for (int d = 1; d <= NumDias;) {
    if ((dias & (1u << d)) == 0) {
      ++d;
      continue;
    }
    int ate = d;
    while (ate + 1 <= NumDias && (dias & (1u << (ate + 1))) != 0) ++ate;
    if (!r.empty()) r += ',';
    r.append(std::to_string(d));
    if (ate > d) {
      r += '-';
      r.append(std::to_string(ate));
    }
    d = ate + 1;
  }
  return r;
}

std::string FormaCanonica(const Criterio& c) {
  std::string r(NomeDe(c.tipo));
  auto mais = [&r](std::string_view s) {
    r += ' ';
    r.append(s);
  };
  switch (c.tipo) {
    case TipoCriterio::DiasLivres:
      if (c.diasDados) mais(DiasCanonicos(c.dias));
      break;
    case TipoCriterio::Entrada:
    case TipoCriterio::Saida:
    case TipoCriterio::Seguidas:
      mais(HoraCanonica(c.hora));
      break;
    case TipoCriterio::Buracos:
      break;
    case TipoCriterio::Almoco: {
      std::string janela = HoraCanonica(c.inicio);
      janela += '-';
      janela.append(HoraCanonica(c.fim));
      mais(janela);
      mais(std::to_string(c.minimo));
      break;
    }
    case TipoCriterio::Evitar:
      mais(DiasCanonicos(c.dias));
      if (c.comHoras) {
        std::string janela = HoraCanonica(c.inicio);
        janela += '-';
        janela.append(HoraCanonica(c.fim));
        mais(janela);
      }
      break;
    case TipoCriterio::Turma:
      // Once resolved, the catalogue's names replace the typed ones, so two ways of typing the
      // same pair come to one form.
      if (c.resolvido) {
        std::string nomes = NomeVisivel(c.disciplina, c.nomes);
        nomes += '=';
        nomes.append(NomeVisivel(c.turma, c.nomes));
        mais(nomes);
      } else {
        mais(TextoDigitado(c.pedido, Codificacao::Utf8));
      }
      break;
  }
  return r;
}

// Keeps the first of equal forms and the order of the rest, which matters because earlier criteria
// outrank later ones. "Saída 18:00" after "saida 18:00" is dropped, as both are written "saida
// 18:00".
std::vector<Criterio> SemRepetidos(const std::vector<Criterio>& criterios) {
  std::vector<Criterio> r;
  std::vector<std::string> vistas;
  for (const Criterio& c : criterios) {
    std::string forma = FormaCanonica(c);
    bool repetido = false;
    for (const std::string& v : vistas) repetido = repetido || v == forma;
    if (repetido) continue;
    vistas.push_back(std::move(forma));
    r.push_back(c);
  }
  return r;
}

// An empty optional means success, or a criterion of another type, left as it is. A string is the
// error message, and then `c` is unchanged.
std::optional<std::string> ResolverTurma(const Catalogo& cat, Criterio& c, NomesEm nomes) {
  if (c.tipo != TipoCriterio::Turma) return std::nullopt;
  const std::vector<FormaDoNome> formas = FormasDoNome(c.pedido, Codificacao::Utf8, nomes);
  if (formas.empty()) return std::string("os nomes não são texto UTF-8 válido ou têm caracteres que o Latin-1 dos catálogos não tem");
  Nomeados achados;
  std::optional<NomeNaoAchado> falta;
  // Later forms are tried only while none has resolved. The failure reported is the first form's:
  // a later failure does not replace it, and a later success clears it and ends the loop.
  for (std::size_t i = 0; i < formas.size() && (i == 0 || falta); ++i) {
    Nomeados estes;
    std::optional<NomeNaoAchado> f = ResolverPar(cat, nomes, formas[i], &estes);
    if (!f) achados = std::move(estes);
    if (i == 0 || !f) falta = std::move(f);
  }
  if (falta) return MensagemCompleta(cat, nomes, *falta);
  c.resolvido = true;
  c.nomes = nomes;
  // The names are copied out before achados.turmas is moved below, as front() needs the list still
  // in place. Several turmas may have matched: `turma` takes the first one's name, `turmas` keeps
  // them all.
  c.disciplina = std::string(cat.Disciplinas[achados.disciplinas.front()].Nome.Vista());
  c.turma = std::string(cat.Turmas[achados.turmas.front()].Nome.Vista());
  c.turmas = std::move(achados.turmas);
  return std::nullopt;
}

}  // namespace horarios::ferramentas::preferir
