// The findings as text for people, in Portuguese.
#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/escrita.h"

namespace horarios::ferramentas::explicar {

namespace {

std::string Nome(std::string_view nome, NomesEm em) {
  if (nome.empty()) return "(sem nome)";
  return NomeVisivel(nome, em);
}

std::string NomeDisciplina(const Catalogo& cat, NomesEm em, int d) { return Nome(cat.Disciplinas[d].Nome.Vista(), em); }

// "Cálculo T1"
std::string NomeTurma(const Catalogo& cat, NomesEm em, int d, int t) {
  // The discipline goes first because turma names can repeat from one discipline to another; the
  // third term of the index counts just such repeats.
  return fmt::format("{} {}", NomeDisciplina(cat, em, d), Nome(cat.Turmas[t].Nome.Vista(), em));
}

// "segunda 8:00–10:00"
std::string AulaTexto(const Aula& a) {
  return fmt::format("{} {}–{}", NomeDiaMinusculo(a.Dia), Relogio(a.Inicio), Relogio(a.Fim));
}

// Names in ascending discipline number, where bit d - 1 stands for discipline d: 0b110 gives the
// names of disciplines 2 and 3.
std::vector<std::string> NomesDe(const Catalogo& cat, NomesEm em, Disciplinas ds) {
  std::vector<std::string> r;
  for (int d = 1; d <= MaxDisciplinas; ++d) {
    if (ds & (1u << (d - 1))) r.push_back(NomeDisciplina(cat, em, d));
  }
  return r;
}

std::string Contado(const Contagem& c) { return fmt::format("{}{}", c.exata ? "" : "pelo menos ", Agrupado(c.valor)); }

// Adds only the plus, which zero gets too; the minus of a negative value is left to Decimal.
std::string ComSinal(long double v) { return fmt::format("{}{}", v >= 0 ? "+" : "", Decimal(v)); }

void EscreverImpossiveis(Texto& t, const Catalogo& cat, NomesEm em, const std::vector<Impossivel>& conjuntos) {
  for (const Impossivel& c : conjuntos) {
    // A set of one discipline has no partner to clash with, so it gets a sentence of its own
    // instead of a list. Exactly one bit is set, which also means __builtin_ctz is not called on
    // 0, where its result is undefined: 0b100 gives 2, hence discipline 3.
    if (__builtin_popcount(c.disciplinas) == 1) {
      t("  {}: não tem nenhuma turma\n", NomeDisciplina(cat, em, __builtin_ctz(c.disciplinas) + 1));
      continue;
    }
    t("  {}:\n", Enumeracao(NomesDe(cat, em, c.disciplinas)));
    for (const Colisao& k : c.colisoes) {
      t("    {}, {}, colide com {}, {}", NomeTurma(cat, em, k.disciplina, k.turma), AulaTexto(cat.Aulas[k.aula]),
        NomeTurma(cat, em, k.outraDisciplina, k.outraTurma), AulaTexto(cat.Aulas[k.outraAula]));
      // The line is still open here, so that the number of further clashes between the same two
      // turmas can follow it; the newline comes after.
      if (k.outras > 0) t(" (e mais {} entre estas turmas)", Plural(k.outras, "colisão", "colisões"));
      t << "\n";
    }
  }
}

void EscreverSemVagas(Texto& t, const Catalogo& cat, NomesEm em, const Achados& a) {
  // Tells a discipline whose turmas are all full from one that has no turmas at all.
  for (int d : a.semVagas) t("  {}{}\n", NomeDisciplina(cat, em, d), cat.TurmasDe(d) == 0 ? " (não tem nenhuma turma)" : "");
}

// What removing one discipline would leave, when nothing fits.
void EscreverRemocoes(Texto& t, const Catalogo& cat, NomesEm em, const Achados& a) {
  // The pointers refer to elements of a.remocoes, which must not change while they are in use. An
  // entry with count 0 goes to `porSaber` and is worded as a count that was cut short, so a
  // removal known exactly to leave nothing must not be in the list.
  std::vector<const Remocao*> deixam, porSaber;
  for (const Remocao& r : a.remocoes) (r.positivas.valor > 0 ? deixam : porSaber).push_back(&r);
  // Three openings: nothing listed, only undecided removals, or some that leave timetables. In the
  // last two the undecided ones follow under the same heading.
  if (deixam.empty() && porSaber.empty()) {
    t << "Nenhuma disciplina, retirada sozinha, deixa horários.\n";
  } else if (deixam.empty()) {
    t << "Retirando uma só disciplina:\n";
  } else {
    t << "Retirando uma só disciplina ficaria com horários:\n";
    for (const Remocao* r : deixam) {
      // The singular is kept for an exact 1. A lower bound of 1 may stand for more, so "pelo menos
      // 1" takes the plural.
      t("  sem {}: {} {} sem colisões com índice positivo\n", NomeDisciplina(cat, em, r->disciplina), Contado(r->positivas),
        r->positivas.valor == 1 && r->positivas.exata ? "combinação" : "combinações");
    }
  }
  for (const Remocao* r : porSaber) {
    t("  sem {}: não se sabe; a contagem parou ao fim de meio segundo sem encontrar nenhuma combinação com índice "
      "positivo\n",
      NomeDisciplina(cat, em, r->disciplina));
  }
}

// Goes from the general to the particular: the counts, the disciplines without vacancies, the sets
// that clash whatever the vacancies, the sets that clash only once full turmas are left out, and
// last what removing one discipline would change.
void EscreverSemHorario(Texto& t, const Catalogo& cat, NomesEm em, const Achados& a) {
  t << "Não há nenhum horário: nenhuma combinação de uma turma por disciplina sem colisões tem índice positivo.\n";
  // The caller comes here only with an empty report, so any clash-free combination counted must
  // have an index of 0 or less. With a count of 0 the remark would speak of nothing and is left
  // out.
  t("Combinações sem colisões: {}{}\n\n", Contado(a.semColisao), a.semColisao.valor > 0 ? " (todas com índice 0 ou menos)" : "");

  if (a.semVagas.empty()) {
    t << "Todas as disciplinas têm alguma turma com vagas.\n\n";
  } else {
    t << "Disciplinas sem nenhuma turma com vagas (uma turma sem vagas dá índice 0):\n";
    EscreverSemVagas(t, cat, em, a);
    t << "\n";
  }

  if (a.impossiveis.empty()) {
    t << "Sem contar as vagas, todas as disciplinas se podem fazer juntas: há combinações sem colisões.\n\n";
  } else {
    t << "Disciplinas que não se podem fazer juntas (qualquer escolha de uma turma de cada uma colide; "
         "sem uma qualquer delas, as outras já se juntam sem colisões):\n";
    EscreverImpossiveis(t, cat, em, a.impossiveis);
    t << "\n";
  }

  std::vector<Impossivel> novos;  // the sets that only turmas without vacancies let be taken together
  for (const Impossivel& c : a.impossiveisComVagas) {
    bool visto = false;
    // Sets are matched by their discipline mask alone, not by their clashes. If {1, 2} is in both
    // lists it was already printed above and is dropped, while {1, 3}, or a smaller set inside one
    // already printed, is new and stays.
    for (const Impossivel& x : a.impossiveis) visto = visto || x.disciplinas == c.disciplinas;
    if (!visto) novos.push_back(c);
  }
  if (!novos.empty()) {
    t << "Contando só as turmas com vagas (as outras dão índice 0), também não se podem fazer juntas:\n";
    EscreverImpossiveis(t, cat, em, novos);
    t << "\n";
  }
  EscreverRemocoes(t, cat, em, a);
}

// Each phrase brings its own preposition, because it completes "difere primeiro ..." in
// EscreverComparacao. That caller deals with Criterio::Nenhum beforehand, so the empty string does
// not reach the sentence.
std::string_view NomeCriterio(Criterio c) {
  switch (c) {
    case Criterio::Periodos:
      return "nos períodos ocupados";
    case Criterio::Vagas:
      return "na média harmónica das vagas";
    case Criterio::Comuns:
      return "nas turmas com o nome de outra já escolhida";
    case Criterio::Carga:
      return "na carga semanal";
    case Criterio::Nenhum:
      break;
  }
  return "";
}

// Gives the raw value behind a term, not its points, in the unit a reader knows: the weekly load,
// held in minutes, goes through Duracao. A new criterion needs a case here, in NomeCriterio and in
// ChaveCriterio of the JSON output.
std::string ValorCriterio(const Decomposicao& d, Criterio c) {
  switch (c) {
    case Criterio::Periodos:
      return fmt::format("{}", d.periodos);
    case Criterio::Vagas:
      return fmt::format("{}", d.aval.MediaVagas);
    case Criterio::Comuns:
      return fmt::format("{}", d.repetem.size());
    case Criterio::Carga:
      return Duracao(d.aval.CargaSemanal);
    case Criterio::Nenhum:
      break;
  }
  return "";
}

// Prints each term beside the formula it comes from, with the timetable's own numbers filled in.
// The points are the ones already held in `d`; nothing is worked out again here, so the formulas
// in these strings must be kept in step with the code that computes the terms.
void EscreverDecomposicao(Texto& t, const Catalogo& cat, NomesEm em, const Decomposicao& d) {
  t("Horário {} (Índice: {})\n", d.posicao, d.horario.Indice);
  for (int i = 1; i <= d.n; ++i) {
    const int tu = cat.TurmaEscolhida(i, d.horario.Escolha[i]);
    t("  {}: {} ({})\n", NomeDisciplina(cat, em, i), Nome(cat.Turmas[tu].Nome.Vista(), em), Plural(cat.Turmas[tu].Vagas, "vaga", "vagas"));
  }
  t << "\nO índice é a soma de quatro parcelas, da que mais pesa para a que menos pesa:\n";
  // With 7 periods taken the formula gives 100 000 000 × (1 - 7/21) = 66 666 666.67 points. One
  // period fewer is worth more than the whole vacancy term can usually make up.
  t("  1. Períodos ocupados: {} de 21 ({}, {}, {}) → {} pontos = 100 000 000 × (1 - {}/21).\n", d.periodos,
    Plural(d.aval.Manhas, "manhã", "manhãs"), Plural(d.aval.Tardes, "tarde", "tardes"),
    Plural(d.aval.Noites, "noite", "noites"), Decimal(d.parcelaPeriodos), d.periodos);
  t << "     Um dia ocupa a manhã, a tarde ou a noite (8:00–14:00, 14:00–21:00, 21:00–24:00) quando o tempo\n"
       "     da sua primeira entrada à última saída entra nela; cada período ocupado custa cerca de\n"
       "     4,8 milhões de pontos (100 000 000 / 21 = 4 761 904,76).\n";
  // The mean appears twice, hence the numbered fields. A mean of 20 gives 1 000 000 × (1 - 1/20) =
  // 950 000 points.
  t("  2. Média harmónica das vagas: {0} → {1} pontos = 1 000 000 × (1 - 1/{0}).\n", d.aval.MediaVagas,
    Decimal(d.parcelaVagas));
  t("  3. Turmas com o nome de outra já escolhida: {}", d.repetem.size());
  if (!d.repetem.empty()) {
    std::vector<std::string> quais;
    // `repetem` holds discipline numbers, so the turma chosen for each one still has to be looked
    // up.
    for (int i : d.repetem) quais.push_back(NomeTurma(cat, em, i, cat.TurmaEscolhida(i, d.horario.Escolha[i])));
    t(" ({})", Enumeracao(quais));
  }
  // Two repeated names among 5 disciplines give 10 000 × (1 + 7 × 2) / 5 = 30 000 points; none
  // among 10 gives 1 000.
  t(" → {} pontos = 10 000 × (1 + 7 × {}) / {}.\n", Decimal(d.parcelaComuns), d.repetem.size(), d.n);
  // 10080 is the number of minutes in a week. A load of 1200 minutes gives 100 × (1 - 1200/10080),
  // about 88.10 points.
  t("  4. Carga semanal: {} → {} pontos = 100 × (1 - {}/10080), com a carga em minutos,\n"
    "     somando em cada dia o tempo da primeira entrada à última saída, intervalos incluídos.\n",
    Duracao(d.aval.CargaSemanal), Decimal(d.parcelaCarga), d.aval.CargaSemanal);
  t("  Soma: {} pontos, arredondada ao índice {}.\n", Decimal(d.soma), d.horario.Indice);
}

// The term that gives the largest lead: with large vacancy means the first
// difference need not be what decides.
void EscreverMaiorVantagem(Texto& t, const Decomposicao& d, const Decomposicao& s) {
  // Each name carries its own "de" contraction, to follow "vem" in the sentence below. The
  // differences are K minus K + 1, so a positive one speaks for K.
  const struct {
    const char* nome;
    long double diferenca;
  } parcelas[] = {
      {"dos períodos ocupados", d.parcelaPeriodos - s.parcelaPeriodos},
      {"da média harmónica das vagas", d.parcelaVagas - s.parcelaVagas},
      {"das turmas com o nome de outra já escolhida", d.parcelaComuns - s.parcelaComuns},
      {"da carga semanal", d.parcelaCarga - s.parcelaCarga},
  };
  const auto* maior = &parcelas[0];
  for (const auto& p : parcelas) {
    // The strict comparison keeps the earlier entry on a tie, and the entries run from the
    // heaviest term to the lightest. Differences of -500, +900, 0 and +2 pick the vacancies.
    if (p.diferenca > maior->diferenca) maior = &p;
  }
  // When no term is ahead there is no advantage to name, and the line is left out.
  if (maior->diferenca > 0) t("  A maior vantagem vem {}: {} pontos.\n", maior->nome, ComSinal(maior->diferenca));
}

// `d` is the timetable being explained and `s` the one after it. Raw values are shown for the
// first term that differs, then the difference in points for every term.
void EscreverComparacao(Texto& t, const Decomposicao& d, const Decomposicao& s) {
  const Criterio c = PrimeiraDiferenca(d, s);
  t("\nComparado com o horário {} (Índice: {}), ", s.posicao, s.horario.Indice);
  if (c == Criterio::Nenhum) {
    t << "tem as mesmas parcelas.\n";
  } else {
    t("difere primeiro {}: {} contra {}.\n", NomeCriterio(c), ValorCriterio(d, c), ValorCriterio(s, c));
    t("  Diferença de pontos, parcela a parcela: períodos {}; vagas {}; nomes repetidos {}; carga {}; no total {}.\n",
      ComSinal(d.parcelaPeriodos - s.parcelaPeriodos), ComSinal(d.parcelaVagas - s.parcelaVagas),
      ComSinal(d.parcelaComuns - s.parcelaComuns), ComSinal(d.parcelaCarga - s.parcelaCarga), ComSinal(d.soma - s.soma));
    EscreverMaiorVantagem(t, d, s);
  }
  // Tested apart from the terms because the index is a rounded sum: sums of 1000.1 and 1000.3
  // differ in their terms yet both give 1000, and then the order of discovery settles the place.
  if (d.horario.Indice == s.horario.Indice) {
    t << "  Os dois têm o mesmo índice: fica à frente por vir primeiro na ordem em que o horarios os encontra "
         "(a das turmas no catálogo).\n";
  }
}

// Under preferences: K's criteria, and why K comes before K + 1.
void EscreverPreferencias(Texto& t, const Achados& a) {
  // Needs a.horario to be set; TextoDosAchados calls this only after testing it.
  const Decomposicao& d = *a.horario;
  t << "\nPelas preferências, por ordem:\n";
  for (const ValorPreferencia& v : d.preferencias) t("  {}: {}\n", v.chave, v.texto);
  if (!a.seguinte) {
    t << "\nÉ o último horário por estas preferências.\n";
    return;
  }
  const Decomposicao& s = *a.seguinte;
  // a.decide is a position in the list of preferences, the same one for both timetables because
  // JuntarPreferencias fills their lists in the same order. A negative value means they tie on all
  // of them.
  if (a.decide >= 0) {
    const std::size_t c = static_cast<std::size_t>(a.decide);
    t("\nFica à frente do horário {} (Índice: {}) pela preferência {}: {} contra {}.\n", s.posicao, s.horario.Indice,
      d.preferencias[c].chave, d.preferencias[c].texto, s.preferencias[c].texto);
    return;
  }
  t("\nO horário {} tem os mesmos valores em todas as preferências; fica atrás pela ordem do horarios.\n", s.posicao);
  // With the preferences tied, the terms of the index are what is left to compare.
  EscreverComparacao(t, d, s);
}

}  // namespace

std::string TextoDosAchados(const Catalogo& cat, const Achados& a, NomesEm em) {
  Texto t;
  t("Catálogo com {} e {}.\n\n", Plural(a.n, "disciplina", "disciplinas"), Plural(a.totalTurmas, "turma", "turmas"));
  // Must come first: the explanations below speak of "all the disciplines" and would be empty
  // claims about a catalogue without any.
  if (a.n == 0) {
    t << "Não há nenhum horário: o catálogo não tem nenhuma disciplina.\n";
    return t.Tirar();
  }
  if (a.noRelatorio == 0) {
    EscreverSemHorario(t, cat, em, a);
    return t.Tirar();
  }
  t("Combinações sem colisões: {}\n", Contado(a.semColisao));
  t("  com índice positivo: {}\n", Contado(a.positivas));
  // A report of exactly MaxHorarios is marked as full, since the count of positive combinations
  // above may then be larger.
  t("  no relatório do horarios: {}{}\n", Plural(a.noRelatorio, "horário", "horários"),
    a.noRelatorio == MaxHorarios ? " (o máximo que guarda)" : "");
  if (!a.semColisao.exata || !a.positivas.exata) {
    t << "  (\"pelo menos\": a contagem parou ao fim de meio segundo; o valor é o que já tinha contado)\n";
  }
  if (!a.semVagas.empty()) {
    t << "Disciplinas sem nenhuma turma com vagas:\n";
    EscreverSemVagas(t, cat, em, a);
  }
  if (a.horario) {
    t << "\n";
    EscreverDecomposicao(t, cat, em, *a.horario);
    // EscreverPreferencias has its own sentence for the last timetable, so the two branches after
    // it are only for the plain ranking by index.
    if (a.comPreferencias) {
      EscreverPreferencias(t, a);
    } else if (a.seguinte) {
      EscreverComparacao(t, *a.horario, *a.seguinte);
    } else {
      t << "\nÉ o último horário do relatório.\n";
    }
  }
  return t.Tirar();
}

}  // namespace horarios::ferramentas::explicar
