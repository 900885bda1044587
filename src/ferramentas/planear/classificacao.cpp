#include "ferramentas/planear/classificacao.h"

#include <memory>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/explicar/positivas.h"

namespace horarios::ferramentas::planear {

namespace {

bool Branco(char c) { return c == ' ' || c == '\t'; }

std::string_view SemBrancos(std::string_view s) {
  while (!s.empty() && Branco(s.front())) s.remove_prefix(1);
  while (!s.empty() && Branco(s.back())) s.remove_suffix(1);
  return s;
}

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
  r.duras.reserve(texto.size());
  int64_t numero = 0;
  while (!texto.empty()) {
    ++numero;
    const std::size_t fim = texto.find('\n');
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
      r.duras.append(linha);
      continue;
    }
    r.preferencias.push_back({numero, std::string(SemBrancos(conteudo.substr(espaco)))});
    if (linha.back() == '\n') r.duras += '\n';
  }
  return r;
}

Classificacao Classificar(const Catalogo& cat, const std::vector<LinhaPreferir>& preferencias, int64_t primeiros,
                          explicar::Prazo& prazo) {
  Classificacao r;
  if (!preferencias.empty()) {
    // Where the preference engine plugs in: read the criteria, resolve their
    // names in `cat`, rank, and give each timetable its values.
    r.erro = "linha " + std::to_string(preferencias.front().linha) + ": 'preferir " + preferencias.front().criterio +
             "': esta versão do horarios-planear ainda não ordena os horários por preferências; "
             "retire as linhas 'preferir' para ver os horários pelas outras regras";
    return r;
  }
  auto lista = std::make_unique<ListaHorarios>();
  if (std::optional<Parada> parada = ProcurarSilencioso(cat, *lista)) {
    r.parada = parada;
    return r;
  }
  const int n = lista->NumHorarios;
  for (int k = 1; k <= n && k <= primeiros; ++k) r.horarios.push_back({lista->Horarios[k], {}});
  if (n < MaxHorarios) {
    // The report holds every combination of positive index when it is not full.
    r.considerados = {static_cast<uint64_t>(n), true};
  } else {
    r.considerados = explicar::ContarPositivas(cat, explicar::ConstruirGrafo(cat), prazo);
  }
  return r;
}

}  // namespace horarios::ferramentas::planear
