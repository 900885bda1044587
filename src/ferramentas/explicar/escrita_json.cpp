// The findings as one JSON object for scripts.
#include <cstdint>

#include "ferramentas/comum/json.h"
#include "ferramentas/explicar/escrita.h"

namespace horarios::ferramentas::explicar {

namespace {

Json NomeDisciplina(const Catalogo& cat, NomesEm em, int d) { return NomeJson(cat.Disciplinas[d].Nome.Vista(), em); }
Json NomeTurma(const Catalogo& cat, NomesEm em, int t) { return NomeJson(cat.Turmas[t].Nome.Vista(), em); }

// An exact count under `chave`; one cut short as null there and its lower
// bound under `chaveMinimo`.
void JuntarContagem(Json& o, const char* chave, const char* chaveMinimo, const Contagem& c) {
  // With an exact count `chaveMinimo` is left out altogether, so a script tells the two cases
  // apart by the null. An exact 12 gives just 12 under `chave`; a count stopped at 5000 gives null
  // there and 5000 under `chaveMinimo`.
  if (c.exata) {
    o[chave] = static_cast<int64_t>(c.valor);
  } else {
    o[chave] = nullptr;
    o[chaveMinimo] = static_cast<int64_t>(c.valor);
  }
}

// One inner array of names per set, in the order of `conjuntos`. Colisoes walks the same vector in
// the same order, so entry i of one output belongs to entry i of the other.
Json Conjuntos(const Catalogo& cat, NomesEm em, const std::vector<Impossivel>& conjuntos) {
  Json r = Json::array();
  for (const Impossivel& c : conjuntos) {
    Json nomes = Json::array();
    for (int d = 1; d <= MaxDisciplinas; ++d) {
      // Bit d - 1 stands for discipline d, so a mask of 0b101 lists disciplines 1 and 3. The test
      // also keeps the loop, which runs to MaxDisciplinas, from naming disciplines outside the
      // set.
      if (c.disciplinas & (1u << (d - 1))) nomes.push_back(NomeDisciplina(cat, em, d));
    }
    r.push_back(std::move(nomes));
  }
  return r;
}

// The discipline and turma come from the caller, because the lesson is used here only for its day
// and times. Those go out as the catalogue's raw numbers; the text output formats them instead.
Json AulaJson(const Catalogo& cat, NomesEm em, int d, int t, int aula) {
  const Aula& a = cat.Aulas[aula];
  Json o = Json::object();
  o["disciplina"] = NomeDisciplina(cat, em, d);
  o["turma"] = NomeTurma(cat, em, t);
  o["dia"] = a.Dia;
  o["inicio"] = a.Inicio;
  o["fim"] = a.Fim;
  return o;
}

Json Colisoes(const Catalogo& cat, NomesEm em, const std::vector<Impossivel>& conjuntos) {
  Json r = Json::array();
  for (const Impossivel& c : conjuntos) {
    Json deste = Json::array();
    for (const Colisao& k : c.colisoes) {
      Json o = Json::object();
      o["aula"] = AulaJson(cat, em, k.disciplina, k.turma, k.aula);
      o["colide_com"] = AulaJson(cat, em, k.outraDisciplina, k.outraTurma, k.outraAula);
      // Counts the further clashes between the same two turmas, beyond the one pair of lessons
      // written here.
      o["outras"] = k.outras;
      deste.push_back(std::move(o));
    }
    // Pushed even when the set has no clashes: an empty array keeps the positions in step with
    // Conjuntos.
    r.push_back(std::move(deste));
  }
  return r;
}

// What timetable K and K + 1 share: their place, index and statistics.
Json Resumo(const Decomposicao& d) {
  // HorarioJson uses this for K and again for K + 1, so a script can compare the two key by key.
  Json o = Json::object();
  o["posicao"] = d.posicao;
  o["indice"] = d.horario.Indice;
  o["manhas"] = d.aval.Manhas;
  o["tardes"] = d.aval.Tardes;
  o["noites"] = d.aval.Noites;
  o["periodos"] = d.periodos;
  o["media_vagas"] = d.aval.MediaVagas;
  o["turmas_comuns"] = d.aval.TurmasComuns;
  o["nomes_repetidos"] = static_cast<int64_t>(d.repetem.size());
  o["carga_semanal"] = d.aval.CargaSemanal;
  // Without preferences the key is absent, not an empty object.
  if (!d.preferencias.empty()) {
    Json criterios = Json::object();
    for (const ValorPreferencia& v : d.preferencias) criterios[v.chave] = v.valor;
    o["criterios"] = std::move(criterios);
  }
  return o;
}

// The strings must stay equal to the keys written by Resumo and under "parcelas": a script can
// take this value and look up both the raw figure and the points of the deciding term.
Json ChaveCriterio(Criterio c) {
  switch (c) {
    case Criterio::Periodos:
      return "periodos";
    case Criterio::Vagas:
      return "media_vagas";
    case Criterio::Comuns:
      return "turmas_comuns";
    case Criterio::Carga:
      return "carga_semanal";
    case Criterio::Nenhum:
      break;
  }
  // Criterio::Nenhum ends here as null. The switch has no default label, so a compiler that checks
  // enum switches can point out a new criterion left unhandled.
  return nullptr;
}

// Timetable K taken apart: its statistics, turmas, the terms of its index,
// and K + 1 with the first term where they differ.
Json HorarioJson(const Catalogo& cat, NomesEm em, const Decomposicao& d, const std::optional<Decomposicao>& seguinte) {
  Json o = Resumo(d);
  Json turmas = Json::array();
  for (int i = 1; i <= d.n; ++i) {
    // Escolha[i] is the position of the turma inside discipline i, counted from 1, not its number
    // in the catalogue. TurmaEscolhida makes that step, and only its result may index cat.Turmas.
    const int t = cat.TurmaEscolhida(i, d.horario.Escolha[i]);
    Json e = Json::object();
    e["disciplina"] = NomeDisciplina(cat, em, i);
    e["turma"] = NomeTurma(cat, em, t);
    e["vagas"] = cat.Turmas[t].Vagas;
    turmas.push_back(std::move(e));
  }
  o["turmas_escolhidas"] = std::move(turmas);
  // The same four keys as in Resumo, here with the points each term adds instead of the raw value,
  // and their sum.
  Json parcelas = Json::object();
  parcelas["periodos"] = Real6(d.parcelaPeriodos);
  parcelas["media_vagas"] = Real6(d.parcelaVagas);
  parcelas["turmas_comuns"] = Real6(d.parcelaComuns);
  parcelas["carga_semanal"] = Real6(d.parcelaCarga);
  parcelas["soma"] = Real6(d.soma);
  o["parcelas"] = std::move(parcelas);
  // Both keys are written for the last timetable too, with null, so a script need not test whether
  // they exist.
  o["seguinte"] = seguinte ? Resumo(*seguinte) : Json(nullptr);
  o["difere_primeiro_em"] = seguinte ? ChaveCriterio(PrimeiraDiferenca(d, *seguinte)) : Json(nullptr);
  return o;
}

}  // namespace

// Sections that do not apply keep their key with null, as "horario" and "retirar_uma" do. The
// lower bounds, "criterios" and "criterio_que_decide" are the exceptions: they appear only when
// they have a meaning.
Json ObjetoDosAchados(const Catalogo& cat, const Achados& a, NomesEm em) {
  Json o = Json::object();
  o["disciplinas"] = a.n;
  o["turmas"] = a.totalTurmas;
  Json semVagas = Json::array();
  for (int d : a.semVagas) semVagas.push_back(NomeDisciplina(cat, em, d));
  o["sem_vagas"] = std::move(semVagas);
  o["conjuntos_impossiveis"] = Conjuntos(cat, em, a.impossiveis);
  // Takes the same vector as the line above, which is what lets scripts pair the two arrays by
  // position. The sets that count only turmas with vacancies go out without their clashes.
  o["colisoes_dos_conjuntos"] = Colisoes(cat, em, a.impossiveis);
  o["conjuntos_impossiveis_com_vagas"] = Conjuntos(cat, em, a.impossiveisComVagas);
  JuntarContagem(o, "combinacoes_sem_colisao", "pelo_menos", a.semColisao);
  // Both counts share this object, so their lower bounds need different keys; a second
  // "pelo_menos" would overwrite the first.
  JuntarContagem(o, "combinacoes_indice_positivo", "indice_positivo_pelo_menos", a.positivas);
  o["horarios_no_relatorio"] = a.noRelatorio;
  o["horario"] = a.horario ? HorarioJson(cat, em, *a.horario, a.seguinte) : Json(nullptr);
  // Testing a.horario as well keeps this from adding a key to the null written just above.
  if (a.comPreferencias && a.horario) {
    // The criterion that puts K before K + 1, in canonical form; null when
    // they tie on all of them (or K is the last).
    o["horario"]["criterio_que_decide"] =
        a.seguinte && a.decide >= 0 ? Json(a.horario->preferencias[static_cast<std::size_t>(a.decide)].chave) : Json(nullptr);
  }
  // Null means the question does not arise because timetables exist. An array, even an empty one,
  // means it was asked: empty says that no removal is listed.
  if (a.noRelatorio > 0) {
    o["retirar_uma"] = nullptr;
  } else {
    Json remocoes = Json::array();
    for (const Remocao& r : a.remocoes) {
      Json e = Json::object();
      e["disciplina"] = NomeDisciplina(cat, em, r.disciplina);
      // Each removal has its own object, so "pelo_menos" can be used again here without a
      // conflict.
      JuntarContagem(e, "combinacoes_indice_positivo", "pelo_menos", r.positivas);
      remocoes.push_back(std::move(e));
    }
    o["retirar_uma"] = std::move(remocoes);
  }
  return o;
}

// Explicar sets `soAscii` whenever the output encoding is not UTF-8, and so does not pass this
// string through ParaTerminal as it does the text.
std::string JsonDosAchados(const Catalogo& cat, const Achados& a, bool soAscii, NomesEm em) {
  return EscreverJson(ObjetoDosAchados(cat, a, em), soAscii) + "\n";
}

}  // namespace horarios::ferramentas::explicar
