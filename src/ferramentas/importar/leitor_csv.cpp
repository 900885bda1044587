#include "ferramentas/importar/leitor_csv.h"

#include <csv.h>

namespace horarios::ferramentas::importar {

namespace {

// The end of the line that starts at `inicio`: just past its LF, its CR LF or
// its lone CR, or the end of the text.
std::size_t FimDaLinha(std::string_view texto, std::size_t inicio) {
  for (std::size_t i = inicio; i < texto.size(); ++i) {
    if (texto[i] == '\n') return i + 1;
    if (texto[i] == '\r') return i + 1 < texto.size() && texto[i + 1] == '\n' ? i + 2 : i + 1;
  }
  return texto.size();
}

struct Estado {
  const std::function<bool(Registo&)>* porRegisto;
  Registo atual;
  int64_t linha = 0;      // the line being given to libcsv
  int64_t inicio = 0;     // where the row in progress began; 0 before its first line
  std::size_t bytes = 0;  // of the row in progress, in the lines given before this one
  bool fimDeLinha = false;  // libcsv ended a row or met a line end outside one on this line
  bool camposDemais = false;  // the row in progress went past kMaxCamposRegisto fields
  bool parar = false;
};

void AoCampo(void* dados, std::size_t n, void* contexto) {
  Estado& e = *static_cast<Estado*>(contexto);
  if (e.parar) return;
  if (e.atual.campos.size() == kMaxCamposRegisto) {
    e.camposDemais = true;
    e.parar = true;
    return;
  }
  e.atual.campos.emplace_back(static_cast<const char*>(dados), n);
}

void AoFimDeRegisto(int, void* contexto) {
  Estado& e = *static_cast<Estado*>(contexto);
  e.fimDeLinha = true;
  if (e.parar) return;
  // With CSV_REPALL_NL every line end outside a field comes here, also those
  // of blank lines and the LF of a CR LF: only a row with fields is one.
  if (e.atual.campos.empty()) return;
  e.atual.linha = e.inicio;
  e.atual.linhaFim = e.linha;
  if (!(*e.porRegisto)(e.atual)) e.parar = true;
  e.atual.campos.clear();
}

// Gives libcsv the lines of `texto`, one at a time, so that each row knows
// its lines: a row ends only at a line end, which is where each piece ends.
std::optional<FalhaCsv> DarLinhas(csv_parser& p, std::string_view texto, Estado& e) {
  for (std::size_t i = 0; i < texto.size() && !e.parar;) {
    std::size_t fim = FimDaLinha(texto, i);
    ++e.linha;
    if (e.inicio == 0) e.inicio = e.linha;
    if (e.bytes + (fim - i) > kMaxBytesRegisto) return FalhaCsv{FalhaCsv::Tipo::RegistoLongo, e.inicio};
    e.fimDeLinha = false;
    std::size_t n = csv_parse(&p, texto.data() + i, fim - i, AoCampo, AoFimDeRegisto, &e);
    if (e.camposDemais) return FalhaCsv{FalhaCsv::Tipo::CamposDemais, e.inicio};
    if (n != fim - i) {
      return FalhaCsv{csv_error(&p) == CSV_EPARSE ? FalhaCsv::Tipo::Aspas : FalhaCsv::Tipo::Memoria, e.linha};
    }
    e.bytes += fim - i;
    if (e.fimDeLinha) {
      e.inicio = 0;
      e.bytes = 0;
    }
    i = fim;
  }
  return std::nullopt;
}

}  // namespace

int64_t LinhaDoByte(std::string_view texto, std::size_t posicao) {
  int64_t linha = 1;
  for (std::size_t i = 0; i < posicao && i < texto.size(); ++i) {
    if (texto[i] == '\n' || (texto[i] == '\r' && (i + 1 >= texto.size() || texto[i + 1] != '\n'))) ++linha;
  }
  return linha;
}

std::optional<FalhaCsv> LerCsv(std::string_view texto, char separador,
                               const std::function<bool(Registo&)>& porRegisto) {
  csv_parser p;
  if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) {
    return FalhaCsv{FalhaCsv::Tipo::Memoria, 1};
  }
  csv_set_delim(&p, static_cast<unsigned char>(separador));
  Estado e;
  e.porRegisto = &porRegisto;
  std::optional<FalhaCsv> falha = DarLinhas(p, texto, e);
  if (!falha && !e.parar) {
    // The last row may lack its line end; a quoted field still open fails.
    if (csv_fini(&p, AoCampo, AoFimDeRegisto, &e) != 0) {
      falha = FalhaCsv{FalhaCsv::Tipo::AspasAbertas, e.inicio != 0 ? e.inicio : e.linha};
    } else if (e.camposDemais) {
      falha = FalhaCsv{FalhaCsv::Tipo::CamposDemais, e.inicio != 0 ? e.inicio : e.linha};
    }
  }
  csv_free(&p);
  return falha;
}

}  // namespace horarios::ferramentas::importar
