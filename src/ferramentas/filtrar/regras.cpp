#include "ferramentas/filtrar/regras.h"

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/dias.h"
#include "search/procura.h"

namespace horarios::ferramentas {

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
  }
  return "";
}

bool RegraTemValor(TipoRegra tipo) { return tipo != TipoRegra::ComVagas; }

std::optional<TipoRegra> TipoDeNome(std::string_view nome) {
  if (nome.substr(0, 2) == "--") nome.remove_prefix(2);
  std::string minusculas;
  for (char c : nome) minusculas += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (TipoRegra t : {TipoRegra::Bloquear, TipoRegra::Fixar, TipoRegra::Excluir, TipoRegra::Retirar,
                      TipoRegra::ComVagas}) {
    if (minusculas == NomeRegra(t)) return t;
  }
  return std::nullopt;
}

std::string RotuloRegra(const TextoRegra& regra, Codificacao cod) {
  std::string r;
  if (regra.origem.empty()) {
    r = "--";
  } else {
    r = TextoDigitado(regra.origem, cod);
    r += ": ";
  }
  r += NomeRegra(regra.tipo);
  if (RegraTemValor(regra.tipo)) {
    r += " '";
    r += TextoDigitado(regra.valor, cod);
    r += "'";
  }
  return r;
}

namespace {

// One line of a rules file, already stripped and neither blank nor a remark:
// its rule, or the message saying why it is none.
void LerLinhaRegra(std::string_view linha, std::string origem, Codificacao cod, std::vector<TextoRegra>* regras,
                   std::vector<std::string>* erros) {
  std::string erro = TextoDigitado(origem, cod);
  if (linha.size() > kMaxBytesRegra) {
    erro += ": a linha tem mais de ";
    erro += std::to_string(kMaxBytesRegra);
    erro += " bytes, e nenhuma regra é tão longa";
    erros->push_back(erro);
    return;
  }
  std::size_t espaco = 0;
  while (espaco < linha.size() && !Branco(linha[espaco])) ++espaco;
  std::string_view palavra = linha.substr(0, espaco), valor = SemBrancos(linha.substr(espaco));
  std::optional<TipoRegra> tipo = TipoDeNome(palavra);
  if (!tipo) {
    erro += ": regra desconhecida '";
    erro += TextoDigitado(palavra, cod);
    erro += "' (as regras são bloquear, fixar, excluir, retirar e com-vagas)";
    erros->push_back(erro);
  } else if (RegraTemValor(*tipo) && valor.empty()) {
    erro += ": a regra ";
    erro += NomeRegra(*tipo);
    erro += " precisa de um valor";
    erros->push_back(erro);
  } else if (!RegraTemValor(*tipo) && !valor.empty()) {
    erro += ": a regra ";
    erro += NomeRegra(*tipo);
    erro += " não leva valor";
    erros->push_back(erro);
  } else {
    regras->push_back({*tipo, std::string(valor), std::move(origem)});
  }
}

}  // namespace

void LerFicheiroRegras(std::string_view conteudo, std::string_view nome, Codificacao cod,
                       std::vector<TextoRegra>* regras, std::vector<std::string>* erros) {
  if (cod == Codificacao::Utf8 && conteudo.substr(0, 3) == "\xEF\xBB\xBF") conteudo.remove_prefix(3);
  int64_t numero = 0;
  while (!conteudo.empty() && regras->size() <= kMaxRegras && erros->size() <= kMaxErrosRegras) {
    ++numero;
    std::size_t fim = conteudo.find('\n');
    std::string_view linha = conteudo.substr(0, fim);
    conteudo.remove_prefix(fim == std::string_view::npos ? conteudo.size() : fim + 1);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    linha = SemBrancos(linha);
    if (linha.empty() || linha.front() == '#') continue;
    std::string origem(nome);
    origem += ":";
    origem += std::to_string(numero);
    LerLinhaRegra(linha, std::move(origem), cod, regras, erros);
  }
}

std::optional<Bloqueio> LerBloqueio(std::string_view utf8, std::string* erro) {
  // Dashes people type between two times or days.
  std::string texto;
  for (std::size_t i = 0; i < utf8.size();) {
    if (utf8.substr(i, 3) == "\xE2\x80\x93" || utf8.substr(i, 3) == "\xE2\x88\x92") {
      texto += '-';
      i += 3;
    } else {
      texto += utf8[i++];
    }
  }
  std::string_view s = SemBrancos(texto);
  Bloqueio b;
  std::string_view dias = s;
  std::size_t ultimo = s.size();
  while (ultimo > 0 && !Branco(s[ultimo - 1])) --ultimo;
  std::string_view horas = s.substr(ultimo);
  // The last word is the time when it looks like one: it holds a colon, or
  // both its halves read as times ("800-1000").
  std::optional<int32_t> de, ate;
  std::size_t hifen = horas.find('-');
  if (hifen != std::string_view::npos) {
    de = LerHora(horas.substr(0, hifen));
    ate = LerHora(horas.substr(hifen + 1));
  }
  const bool pareceHoras = horas.find(':') != std::string_view::npos || (de && ate);
  auto falha = [&](std::string_view antes, std::string_view texto, std::string_view depois) {
    erro->assign(antes);
    erro->append(TextoDigitado(texto, Codificacao::Utf8));
    erro->append(depois);
    return std::nullopt;
  };
  if (pareceHoras && ultimo == 0) {
    return falha("falta o dia antes de '", horas, "' (por exemplo 'seg-sex 8:00-10:00')");
  }
  if (pareceHoras) {
    if (!de || !ate) {
      return falha("intervalo de horas inválido '", horas, "' (escreva HH:MM-HH:MM, por exemplo 8:00-10:00)");
    }
    if (*ate <= *de) {
      return falha("o intervalo de horas '", horas, "' tem de acabar depois de começar (e não passa da meia-noite)");
    }
    b.comHoras = true;
    b.inicio = *de;
    b.fim = *ate;
    dias = SemBrancos(s.substr(0, ultimo));
  }
  std::optional<uint8_t> d = LerDias(dias);
  if (!d) return falha("dias inválidos '", dias, "' (por exemplo 6, 2-6, seg-sex, sexta ou seg,qua)");
  b.dias = *d;
  return b;
}

bool Bloqueia(const Bloqueio& bloqueio, const Aula& aula) {
  if (aula.Dia < 1 || aula.Dia > NumDias || (bloqueio.dias & (1u << aula.Dia)) == 0) return false;
  if (!bloqueio.comHoras) return true;
  Aula bloqueada;
  bloqueada.Dia = aula.Dia;
  bloqueada.Inicio = bloqueio.inicio;
  bloqueada.Fim = bloqueio.fim;
  return AulasColidem(aula, bloqueada);
}

std::string DobrarLatin1(std::string_view s) {
  s = SemBrancos(s);
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    unsigned char b = static_cast<unsigned char>(c);
    // A-Z and À-Þ less ×: their lower case is 32 above.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) b = static_cast<unsigned char>(b + 32);
    r += static_cast<char>(b);
  }
  return r;
}

Procura ProcurarNome(const std::vector<Candidato>& candidatos, std::string_view procurado) {
  Procura r;
  for (const Candidato& c : candidatos) {
    if (c.nome == procurado) r.indices.push_back(c.indice);
  }
  if (!r.indices.empty()) {
    r.resultado = Procura::Resultado::Achado;
    return r;
  }
  const std::string chave = DobrarLatin1(procurado);
  for (const Candidato& c : candidatos) {
    if (DobrarLatin1(c.nome) != chave) continue;
    r.indices.push_back(c.indice);
    bool novo = true;
    for (std::string_view n : r.nomes) novo = novo && n != c.nome;
    if (novo) r.nomes.push_back(c.nome);
  }
  if (r.nomes.size() == 1) {
    r.resultado = Procura::Resultado::Achado;
    r.nomes.clear();
  } else if (r.nomes.size() > 1) {
    r.resultado = Procura::Resultado::Ambiguo;
    r.indices.clear();
  } else {
    r.resultado = Procura::Resultado::Desconhecido;
  }
  return r;
}

}  // namespace horarios::ferramentas
