/*
 * Turns a finished ranking into output, either Portuguese text or a JSON object. Both forms walk
 * the timetables in the order given, numbering them from 1, and look up each discipline's chosen
 * turma in the catalogue held by the same CatalogoEscolhido. The criteria's keys are formed once
 * per ranking and matched by index with the criteria and with each timetable's values, so the
 * three must keep one order. Nothing is printed here: each function returns its whole output as a
 * value.
 */
#include "ferramentas/preferir/escrita.h"

#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/json.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/escrita.h"

namespace horarios::ferramentas::preferir {

namespace {

// The one place each output decodes the catalogue's names, as the
// catalogue given says (CatalogoEscolhido::nomes).
std::string NomeEmTexto(std::string_view nome, NomesEm em) { return nome.empty() ? "(sem nome)" : NomeVisivel(nome, em); }
// Unlike the text form, an empty name gets no "(sem nome)" here; it goes to NomeJson as it is.
Json NomeEmJson(std::string_view nome, NomesEm em) { return NomeJson(nome, em); }

// `chaves` comes from the caller so that it is formed once for all timetables; it needs an entry
// for each of e.criterios.
void EscreverHorario(Texto& t, const CatalogoEscolhido& e, const std::vector<std::string>& chaves, int posicao,
                     const HorarioPreferido& h) {
  const Catalogo& cat = e.Cat();
  t("Horário {} (Índice: {})\n", posicao, h.horario.Indice);
  const char* recuo = "  ";
  if (!e.criterios.empty()) {
    t << "  Preferências:\n";
    for (std::size_t c = 0; c < e.criterios.size(); ++c) {
      t("    {}: {}\n", chaves[c], ValorEmTexto(e.criterios[c], h.valores[c]));
    }
    t << "  Turmas:\n";
    // Without criteria there is no "Turmas:" heading, and the turmas stay at two spaces; under the
    // heading they go two deeper.
    recuo = "    ";
  }
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    // Escolha holds a choice within discipline d, which TurmaEscolhida turns into an index of
    // cat.Turmas; disciplines count from 1.
    const Turma& tu = cat.Turmas[cat.TurmaEscolhida(d, h.horario.Escolha[d])];
    t("{}{}: {} ({})\n", recuo, NomeEmTexto(cat.Disciplinas[d].Nome.Vista(), e.nomes), NomeEmTexto(tu.Nome.Vista(), e.nomes),
      Plural(tu.Vagas, "vaga", "vagas"));
  }
}

}  // namespace

std::string TextoDoRanking(const CatalogoEscolhido& e, const Preferencia& p) {
  const std::vector<std::string> chaves = Chaves(e.criterios);
  Texto t;
  for (std::size_t k = 0; k < p.horarios.size(); ++k) {
    EscreverHorario(t, e, chaves, static_cast<int>(k) + 1, p.horarios[k]);
    t << "\n";
  }
  t("Horários considerados: {}{}\n", p.considerados.exata ? "" : "pelo menos ", explicar::Agrupado(p.considerados.valor));
  if (!p.considerados.exata) {
    t << "  (\"pelo menos\": a contagem parou ao fim de meio segundo; o valor é o que já tinha contado)\n";
  }
  return t.Tirar();
}

std::string TextoSemHorarios(bool comRegras, const Convite& explicar) {
  Texto t;
  t("Nenhum horário: {}nenhuma combinação de uma turma por disciplina sem colisões tem índice positivo.\n",
    comRegras ? "com estas regras, " : "");
  t("{} {}\n", explicar.antes, explicar.comando);
  return t.Tirar();
}

Json ObjetoDoRanking(const CatalogoEscolhido& e, const Preferencia& p) {
  const Catalogo& cat = e.Cat();
  const std::vector<std::string> chaves = Chaves(e.criterios);
  Json horarios = Json::array();
  for (std::size_t k = 0; k < p.horarios.size(); ++k) {
    const HorarioPreferido& h = p.horarios[k];
    Json o = Json::object();
    o["posicao"] = k + 1;
    o["indice"] = h.horario.Indice;
    Json criterios = Json::object();
    // Keyed by canonical form: two criteria with equal keys would leave one entry, holding the
    // later value.
    for (std::size_t c = 0; c < chaves.size(); ++c) criterios[chaves[c]] = h.valores[c];
    o["criterios"] = std::move(criterios);
    Json turmas = Json::array();
    for (int d = 1; d <= cat.NumDisciplinas; ++d) {
      const int t = cat.TurmaEscolhida(d, h.horario.Escolha[d]);
      Json u = Json::object();
      u["disciplina"] = NomeEmJson(cat.Disciplinas[d].Nome.Vista(), e.nomes);
      u["turma"] = NomeEmJson(cat.Turmas[t].Nome.Vista(), e.nomes);
      // numeroOriginal is indexed by the turma's place in the table, not by the choice within the
      // discipline.
      u["numero"] = e.numeroOriginal[static_cast<std::size_t>(t)];
      u["vagas"] = cat.Turmas[t].Vagas;
      turmas.push_back(std::move(u));
    }
    o["turmas"] = std::move(turmas);
    horarios.push_back(std::move(o));
  }
  Json r = Json::object();
  r["horarios"] = std::move(horarios);
  if (p.considerados.exata) {
    r["considerados"] = p.considerados.valor;
  } else {
    // The null keeps a script from taking a lower bound for the exact count.
    r["considerados"] = nullptr;
    r["pelo_menos"] = p.considerados.valor;
  }
  return r;
}

std::string JsonDoRanking(const CatalogoEscolhido& e, const Preferencia& p, bool soAscii) {
  return EscreverJson(ObjetoDoRanking(e, p), soAscii) + "\n";
}

}  // namespace horarios::ferramentas::preferir
