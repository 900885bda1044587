/*
 * Builds the catalogue's JSON by walking its disciplines and their turmas in index order. Each
 * turma is laid out alone in a scratch copy of the catalogue, and that week supplies its grid
 * blocks and the lessons left off the grid. A single Quadro goes through every turma gathering the
 * days and hours used, so the "grelha" object can only be written after the loop.
 */
#include "ferramentas/planear/descricao.h"

#include <algorithm>
#include <memory>

#include "ferramentas/comum/terminal.h"
#include "ferramentas/grelha/semana.h"
#include "ferramentas/planear/json.h"

namespace horarios::ferramentas::planear {

namespace {

// Turma t's lessons as horarios-grelha places them: its week in a timetable
// of that turma alone. The grid's lanes only ever split lessons of one turma
// (lessons of two turmas that overlap clash), so this is where they stand in
// every timetable that holds it.
grelha::Semana SemanaDaTurma(const Catalogo& cat, Catalogo& so, int d, int t) {
  // `so` must start as a copy of `cat`: only the count and discipline 1 are rewritten here, so
  // index t has to mean the same turma in both.
  so.NumDisciplinas = 1;
  so.Disciplinas[1] = cat.Disciplinas[d];
  so.Disciplinas[1].NumTurmas = 1;
  so.Disciplinas[1].PrimeiraTurma = static_cast<int16_t>(t);
  Horario h;
  h.Escolha[1] = 1;
  return grelha::MontarSemana(so, h);
}

// The bounds start inverted, so the first turma with blocks sets both: weeks of 540-660 and
// 600-780 give 540-780.
struct Quadro {
  std::array<bool, NumDias + 1> dias{};
  int32_t inicio = kMinutosDia, fim = 0;
};

Json TurmaJson(const Catalogo& cat, NomesEm nomes, int t, int numero, const grelha::Semana& s, Quadro& q) {
  const Turma& turma = cat.Turmas[t];
  Json j;
  j["nome"] = NomeJson(turma.Nome.Vista(), nomes);
  j["numero"] = numero;
  j["vagas"] = turma.Vagas;
  j["aulas"] = Json::array();
  for (int k = 0; k < cat.AulasDe(t); ++k) {
    const Aula& a = cat.Aulas[turma.PrimeiraAula + k];
    j["aulas"].push_back({{"dia", a.Dia}, {"inicio", a.Inicio}, {"fim", a.Fim}});
  }
  j["blocos"] = Json::array();
  for (const grelha::Bloco& b : s.blocos) {
    j["blocos"].push_back(
        {{"dia", b.dia}, {"inicio", b.inicio}, {"fim", b.fim}, {"faixa", b.faixa}, {"faixas", b.faixas}});
    q.dias[b.dia] = true;
  }
  // A turma with no blocks must not move the shared bounds.
  if (!s.blocos.empty()) {
    q.inicio = std::min(q.inicio, s.inicio);
    q.fim = std::max(q.fim, s.fim);
  }
  j["fora"] = Json::array();
  for (const grelha::AulaFora& f : s.fora) {
    j["fora"].push_back(
        {{"dia", f.dia}, {"inicio", f.inicio}, {"fim", f.fim}, {"motivos", grelha::TextoMotivos(f.motivos)}});
  }
  return j;
}

}  // namespace

std::string DescreverCatalogo(const Catalogo& cat, NomesEm nomes, std::string_view aviso, std::string_view nomeCatalogo,
                              std::string_view nomeRegras) {
  Json j;
  j["catalogo"] = std::string(nomeCatalogo);
  j["regras"] = std::string(nomeRegras);
  j["disciplinas"] = Json::array();
  // One copy serves all turmas; its discipline 1 is overwritten each time, so the loop reads from
  // `cat`.
  auto so = std::make_unique<Catalogo>(cat);
  Quadro q;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    Json disciplina;
    disciplina["nome"] = NomeJson(cat.Disciplinas[d].Nome.Vista(), nomes);
    disciplina["numero"] = d;
    disciplina["turmas"] = Json::array();
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      const int t = cat.TurmaEscolhida(d, c);
      disciplina["turmas"].push_back(TurmaJson(cat, nomes, t, c, SemanaDaTurma(cat, *so, d, t), q));
    }
    j["disciplinas"].push_back(std::move(disciplina));
  }
  Json dias = Json::array();
  for (int d = 1; d <= NumDias; ++d) {
    if (q.dias[d]) dias.push_back(d);
  }
  // Without blocks `inicio` would still be kMinutosDia, so both bounds are written as 0.
  const bool vazia = q.fim == 0;
  j["grelha"] = {{"dias", dias}, {"inicio", vazia ? 0 : q.inicio}, {"fim", vazia ? 0 : q.fim}, {"passo", grelha::kPasso}};
  j["avisos"] = Json::array();
  constexpr std::string_view kAviso = "aviso: ";
  // The prefix is dropped only when the text starts with it.
  if (!aviso.empty()) j["avisos"].push_back(std::string(aviso.substr(aviso.rfind(kAviso, 0) == 0 ? kAviso.size() : 0)));
  return CorpoJson(j);
}

}  // namespace horarios::ferramentas::planear
