// What the reader skips: the rest of a name line past its maximum, text after
// a number, and whatever follows the end of the catalogue.
#include <fmt/format.h>

#include <algorithm>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/verificar/pistas.h"
#include "ferramentas/verificar/verificador.h"

namespace horarios::ferramentas::verificar {

void Verificador::Nome(std::string_view campo, PosicaoTexto p) {
  nomeCru_.assign(campo);
  nomesLidos_.push_back({p, nomeCru_});
  bool branco = std::all_of(campo.begin(), campo.end(), Branco);
  if (branco && !NoFim(p)) {
    Aviso(p, fmt::format("linha em branco onde era devido {}: o horarios toma-a como nome vazio e lê tudo o que se "
                         "segue uma linha mais tarde",
                         nomes_.Campo(atual_, 0)));
  }
}

void Verificador::Resto(std::string_view amostra, uint64_t tamanho, PosicaoTexto p, bool lf) {
  if (atual_.campo == Campo::NomeDisciplina || atual_.campo == Campo::NomeTurma) {
    RestoDeNome(amostra, tamanho, p, lf);
  } else {
    RestoDeNumero(amostra, p);
  }
}

// Whether the first n bytes cut off a name, which start at p (the first of
// them in `amostra`), hold anything but blanks.
bool Verificador::CortaAlgo(std::string_view amostra, uint64_t n, PosicaoTexto p) {
  std::string bloco;
  for (uint64_t i = 0; i < n;) {
    if (i < amostra.size()) {
      bloco.assign(amostra.substr(i));
    } else {
      TrechoEm(entrada_, static_cast<uint64_t>(p.byte) + i, 65536, &bloco);
    }
    if (bloco.empty()) return false;
    for (std::size_t k = 0; k < bloco.size() && i + k < n; ++k) {
      if (!Branco(bloco[k])) return true;
    }
    i += bloco.size();
  }
  return false;
}

// "; o corte cai a meio de um carácter UTF-8" when the name kept ends with the
// first bytes of a UTF-8 character whose last ones start `amostra`.
std::string Verificador::CorteUtf8(std::string_view amostra) const {
  for (std::size_t k = 1; k <= 3 && k <= nomeCru_.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(nomeCru_[nomeCru_.size() - k]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t largura = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (largura <= k) return {};
    std::string inteiro = nomeCru_.substr(nomeCru_.size() - k);
    inteiro.append(amostra.substr(0, largura - k));
    std::size_t i = 0;
    char32_t codigo;
    if (DecodificarUtf8(inteiro, i, &codigo) && i == inteiro.size()) return "; o corte cai a meio de um carácter UTF-8";
    return {};
  }
  return {};
}

void Verificador::RestoDeNome(std::string_view amostra, uint64_t tamanho, PosicaoTexto p, bool lf) {
  // The bytes cut off, without the CR of a CR LF line end.
  uint64_t n = tamanho;
  if (lf && n > 0) {
    char ultimo = n <= amostra.size() ? amostra[n - 1] : Trecho(static_cast<uint64_t>(p.byte) + n - 1, 1)[0];
    if (ultimo == '\r') --n;
  }
  if (!CortaAlgo(amostra, n, p)) return;
  const int max = atual_.campo == Campo::NomeDisciplina ? 32 : 8;
  const std::string_view cortado = amostra.substr(0, std::min<uint64_t>(n, 40));
  Aviso(p, fmt::format("{}: mais de {} bytes: o horarios guarda {} e corta {}{}{}", nomes_.Campo(atual_, 0), max,
                       Aspas(TiraBrancos(nomeCru_)), Aspas(cortado), n > 40 ? "..." : "", CorteUtf8(amostra)));
}

// Text right after the number just read, with no blank between.
void Verificador::TextoColado(std::string_view amostra, int qual) {
  const Token& t = tok_[static_cast<std::size_t>(qual)];
  std::string_view colado = Palavra(amostra, 24);
  // A valid token may hold any number of leading zeros: only its start is shown.
  const int64_t largura = t.fim.byte - t.inicio.byte;
  const std::string escrito = fmt::format(
      "{}{}", Trecho(static_cast<uint64_t>(t.inicio.byte), static_cast<std::size_t>(std::min<int64_t>(largura, 24))),
      largura > 24 ? "..." : "");
  const std::string palavra = escrito + std::string(colado);
  Texto r;
  r("{}: ", nomes_.Campo(atual_, qual));
  const std::optional<int32_t> hora = atual_.campo == Campo::Aula && qual >= 1 ? HoraComSeparador(palavra) : std::nullopt;
  if (NumeroComLetraO(palavra)) {
    r("{} tem a letra O em vez do algarismo 0", Aspas(palavra));
  } else if (hora && *hora % 100 < 60) {
    r("{} escreve-se {} (horas e durações escrevem-se HHMM, só com algarismos)", Aspas(palavra), *hora);
  } else {
    r("texto colado ao número ({})", Aspas(palavra));
  }
  r(": o horarios lê {}", t.v);
  const int32_t minutos = HoraParaMinutos(t.v);
  if (atual_.campo == Campo::Aula && qual == 1) r(" ({})", Relogio(minutos));
  if (atual_.campo == Campo::Aula && qual == 2) r(" ({})", Plural(minutos, "minuto", "minutos"));
  r(" e ignora {}", Aspas(colado));
  if (colado.size() < amostra.size() && colado.size() == 24) r << "...";
  Aviso(t.inicio, r.Tirar());
}

void Verificador::RestoDeNumero(std::string_view amostra, PosicaoTexto p) {
  if (inteiros_ == 0) return;
  const int qual = std::min(inteiros_, 3) - 1;
  if (!amostra.empty() && !Branco(amostra[0]) && amostra[0] != '\r') {
    TextoColado(amostra, qual);
    return;
  }
  std::size_t i = 0;
  while (i < amostra.size() && (Branco(amostra[i]) || amostra[i] == '\r')) ++i;
  if (i >= amostra.size() || !PareceNumero(amostra.substr(i))) return;
  std::string antes = atual_.campo == Campo::Aula
                          ? fmt::format("a aula n.º {} da {} tem um quarto número (", atual_.ordemAula, Turma(atual_))
                          : fmt::format("{}: outro número a seguir (", nomes_.Campo(atual_, 0));
  Aviso(Adiante(p, static_cast<int64_t>(i)),
        fmt::format("{}{}), que o horarios ignora", antes, Aspas(Palavra(amostra.substr(i)))));
}

void Verificador::Fim(PosicaoTexto p) {
  linhasDesdeCampo_ = 0;
  posFim_ = p;
  if (numDisciplinas_ >= 1) FecharDisciplina(std::min<int>(numDisciplinas_, MaxDisciplinas));
  TextoDepoisDoFim();
}

// The first byte after the end that is not blank; none when there is none,
// or when it is a DOS end-of-file mark (Ctrl-Z) with nothing but blanks and
// more such marks after it.
std::optional<PosicaoTexto> Verificador::PrimeiroTextoDepoisDoFim() {
  PosicaoTexto p = posFim_;
  std::optional<PosicaoTexto> primeiro;
  bool soCtrlZ = true;
  std::string bloco;
  for (uint64_t byte = static_cast<uint64_t>(p.byte);;) {
    TrechoEm(entrada_, byte, 65536, &bloco);
    if (bloco.empty()) break;
    for (char c : bloco) {
      bool branco = Branco(c) || c == '\r' || c == '\n';
      if (!branco) {
        if (!primeiro) primeiro = p;
        if (c != '\x1A') soCtrlZ = false;
      }
      if (!primeiro) Avancar(p, static_cast<unsigned char>(c));
    }
    if (primeiro && !soCtrlZ) break;
    byte += bloco.size();
  }
  if (soCtrlZ) return std::nullopt;
  return primeiro;
}

// Which count may be too low, from the shape of what follows the end: a
// lesson line, a turma (a name, then its vacancies and lesson count) or a
// discipline.
std::string Verificador::ContagemBaixaNoFim(const std::vector<std::string_view>& linhas) const {
  const int nd = std::min<int>(numDisciplinas_, MaxDisciplinas);
  if (!linhas.empty() && PareceNumero(linhas[0]) && ultimaTurma_ > 0) {
    return fmt::format("o número de aulas da {} (linha {})", Turma(ultimaTurma_, ultimaOrdemTurma_, atual_.disciplina),
                       posNumAulas_[ultimaTurma_].linha);
  }
  if (linhas.size() >= 3 && !PareceNumero(linhas[0]) && PareceNumero(linhas[1]) && PareceNumero(linhas[2]) &&
      nd >= 1 && numTurmas_[nd] > 0) {
    return fmt::format("o número de turmas {} (linha {})", nomes_.DeDisciplina(nd), posNumTurmas_[nd].linha);
  }
  return fmt::format("o número de disciplinas (linha {})", posNumDisciplinas_.linha);
}

void Verificador::TextoDepoisDoFim() {
  const std::optional<PosicaoTexto> primeiro = PrimeiroTextoDepoisDoFim();
  if (!primeiro) return;
  // Its first three lines that are not blank (the first holds that byte,
  // unless the file shrank since it was read).
  std::string seguinte = Trecho(static_cast<uint64_t>(primeiro->byte), 4096);
  std::vector<std::string_view> linhas;
  for (std::size_t i = 0; i < seguinte.size() && linhas.size() < 3;) {
    std::size_t f = seguinte.find('\n', i);
    if (f == std::string::npos) f = seguinte.size();
    std::string_view linha = std::string_view(seguinte).substr(i, f - i);
    while (!linha.empty() && (Branco(linha.back()) || linha.back() == '\r')) linha.remove_suffix(1);
    linha = SemBrancos(linha);
    if (!linha.empty()) linhas.push_back(linha);
    i = f + 1;
  }
  const std::string_view amostra = linhas.empty() ? std::string_view() : linhas[0];
  Aviso(*primeiro, fmt::format("texto depois do fim do catálogo, que o horarios não lê ({}{}): talvez {} esteja baixo",
                               Aspas(amostra.substr(0, 40)), amostra.size() > 40 ? "..." : "", ContagemBaixaNoFim(linhas)));
}

}  // namespace horarios::ferramentas::verificar
