#include "ferramentas/explicar/escrita.h"

#include <cstdio>

#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"

namespace horarios::ferramentas::explicar {

namespace {

// Appended piece by piece: GCC 12 warns falsely on chains of string +.
class Texto {
 public:
  Texto& operator<<(std::string_view s) {
    r_.append(s);
    return *this;
  }
  Texto& operator<<(int v) {
    r_.append(std::to_string(v));
    return *this;
  }
  std::string& Str() { return r_; }

 private:
  std::string r_;
};

std::string Plural(long long n, std::string_view um, std::string_view varios) {
  std::string r = std::to_string(n);
  r += ' ';
  r += n == 1 ? um : varios;
  return r;
}

std::string Nome(std::string_view latin1) {
  if (latin1.empty()) return "(sem nome)";
  return NomeVisivel(latin1);
}

std::string NomeDisciplina(const Catalogo& cat, int d) { return Nome(cat.Disciplinas[d].Nome.Vista()); }

// "Cálculo T1"
std::string NomeTurma(const Catalogo& cat, int d, int t) {
  std::string r = NomeDisciplina(cat, d);
  r += ' ';
  r += Nome(cat.Turmas[t].Nome.Vista());
  return r;
}

// "segunda 8:00–10:00"
std::string AulaTexto(const Aula& a) {
  std::string r = NomeDiaMinusculo(a.Dia);
  r += ' ';
  r += Relogio(a.Inicio);
  r += "–";
  r += Relogio(a.Fim);
  return r;
}

std::vector<std::string> NomesDe(const Catalogo& cat, Disciplinas ds) {
  std::vector<std::string> r;
  for (int d = 1; d <= MaxDisciplinas; ++d) {
    if (ds & (1u << (d - 1))) r.push_back(NomeDisciplina(cat, d));
  }
  return r;
}

std::string Contado(const Contagem& c) {
  std::string r = c.exata ? "" : "pelo menos ";
  r += Agrupado(c.valor);
  return r;
}

std::string ComSinal(long double v) {
  std::string r = v >= 0 ? "+" : "";
  r += Decimal(v);
  return r;
}

void EscreverImpossiveis(Texto& t, const Catalogo& cat, const std::vector<Impossivel>& conjuntos) {
  for (const Impossivel& c : conjuntos) {
    if (__builtin_popcount(c.disciplinas) == 1) {
      int d = __builtin_ctz(c.disciplinas) + 1;
      t << "  " << NomeDisciplina(cat, d) << ": não tem nenhuma turma\n";
      continue;
    }
    t << "  " << Enumeracao(NomesDe(cat, c.disciplinas)) << ":\n";
    for (const Colisao& k : c.colisoes) {
      t << "    " << NomeTurma(cat, k.disciplina, k.turma) << ", " << AulaTexto(cat.Aulas[k.aula]) << ", colide com "
        << NomeTurma(cat, k.outraDisciplina, k.outraTurma) << ", " << AulaTexto(cat.Aulas[k.outraAula]);
      if (k.outras > 0) {
        t << " (e mais " << Plural(k.outras, "colisão", "colisões") << " entre estas turmas)";
      }
      t << "\n";
    }
  }
}

void EscreverSemVagas(Texto& t, const Catalogo& cat, const Achados& a) {
  for (int d : a.semVagas) {
    t << "  " << NomeDisciplina(cat, d) << (cat.TurmasDe(d) == 0 ? " (não tem nenhuma turma)" : "") << "\n";
  }
}

void EscreverSemHorario(Texto& t, const Catalogo& cat, const Achados& a) {
  t << "Não há nenhum horário: nenhuma combinação de uma turma por disciplina sem colisões tem índice positivo.\n";
  t << "Combinações sem colisões: " << Contado(a.semColisao);
  if (a.semColisao.valor > 0) t << " (todas com índice 0 ou menos)";
  t << "\n\n";

  if (a.semVagas.empty()) {
    t << "Todas as disciplinas têm alguma turma com vagas.\n\n";
  } else {
    t << "Disciplinas sem nenhuma turma com vagas (uma turma sem vagas dá índice 0):\n";
    EscreverSemVagas(t, cat, a);
    t << "\n";
  }

  if (a.impossiveis.empty()) {
    t << "Sem contar as vagas, todas as disciplinas se podem fazer juntas: há combinações sem colisões.\n\n";
  } else {
    t << "Disciplinas que não se podem fazer juntas (qualquer escolha de uma turma de cada uma colide; "
         "sem uma qualquer delas, as outras já se juntam sem colisões):\n";
    EscreverImpossiveis(t, cat, a.impossiveis);
    t << "\n";
  }

  std::vector<Impossivel> novos;  // the sets that only turmas without vacancies let be taken together
  for (const Impossivel& c : a.impossiveisComVagas) {
    bool visto = false;
    for (const Impossivel& x : a.impossiveis) visto = visto || x.disciplinas == c.disciplinas;
    if (!visto) novos.push_back(c);
  }
  if (!novos.empty()) {
    t << "Contando só as turmas com vagas (as outras dão índice 0), também não se podem fazer juntas:\n";
    EscreverImpossiveis(t, cat, novos);
    t << "\n";
  }

  std::vector<const Remocao*> deixam, porSaber;
  for (const Remocao& r : a.remocoes) (r.positivas.valor > 0 ? deixam : porSaber).push_back(&r);
  if (deixam.empty() && porSaber.empty()) {
    t << "Nenhuma disciplina, retirada sozinha, deixa horários.\n";
  } else if (deixam.empty()) {
    t << "Retirando uma só disciplina:\n";
  } else {
    t << "Retirando uma só disciplina ficaria com horários:\n";
    for (const Remocao* r : deixam) {
      t << "  sem " << NomeDisciplina(cat, r->disciplina) << ": " << Contado(r->positivas) << " "
        << (r->positivas.valor == 1 && r->positivas.exata ? "combinação" : "combinações")
        << " sem colisões com índice positivo\n";
    }
  }
  for (const Remocao* r : porSaber) {
    t << "  sem " << NomeDisciplina(cat, r->disciplina)
      << ": não se sabe; a contagem parou ao fim de meio segundo sem encontrar nenhuma combinação com índice "
         "positivo\n";
  }
}

std::string NomeCriterio(Criterio c) {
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

std::string ValorCriterio(const Decomposicao& d, Criterio c) {
  switch (c) {
    case Criterio::Periodos:
      return std::to_string(d.periodos);
    case Criterio::Vagas:
      return std::to_string(d.aval.MediaVagas);
    case Criterio::Comuns:
      return std::to_string(d.repetem.size());
    case Criterio::Carga:
      return Duracao(d.aval.CargaSemanal);
    case Criterio::Nenhum:
      break;
  }
  return "";
}

void EscreverDecomposicao(Texto& t, const Catalogo& cat, const Decomposicao& d) {
  t << "Horário " << d.posicao << " (Índice: " << std::to_string(d.horario.Indice) << ")\n";
  for (int i = 1; i <= d.n; ++i) {
    int tu = cat.TurmaEscolhida(i, d.horario.Escolha[i]);
    t << "  " << NomeDisciplina(cat, i) << ": " << Nome(cat.Turmas[tu].Nome.Vista()) << " ("
      << Plural(cat.Turmas[tu].Vagas, "vaga", "vagas") << ")\n";
  }
  t << "\nO índice é a soma de quatro parcelas, da que mais pesa para a que menos pesa:\n";
  t << "  1. Períodos ocupados: " << d.periodos << " de 21 (" << Plural(d.aval.Manhas, "manhã", "manhãs") << ", "
    << Plural(d.aval.Tardes, "tarde", "tardes") << ", " << Plural(d.aval.Noites, "noite", "noites") << ") → "
    << Decimal(d.parcelaPeriodos) << " pontos = 100 000 000 × (1 - " << d.periodos << "/21).\n";
  t << "     Um dia ocupa a manhã, a tarde ou a noite (8:00–14:00, 14:00–21:00, 21:00–24:00) quando o tempo\n"
       "     da sua primeira entrada à última saída entra nela; cada período ocupado custa cerca de\n"
       "     4,8 milhões de pontos (100 000 000 / 21 = 4 761 904,76).\n";
  t << "  2. Média harmónica das vagas: " << std::to_string(d.aval.MediaVagas) << " → " << Decimal(d.parcelaVagas)
    << " pontos = 1 000 000 × (1 - 1/" << std::to_string(d.aval.MediaVagas) << ").\n";
  t << "  3. Turmas com o nome de outra já escolhida: " << static_cast<int>(d.repetem.size());
  if (!d.repetem.empty()) {
    std::vector<std::string> quais;
    for (int i : d.repetem) quais.push_back(NomeTurma(cat, i, cat.TurmaEscolhida(i, d.horario.Escolha[i])));
    t << " (" << Enumeracao(quais) << ")";
  }
  t << " → " << Decimal(d.parcelaComuns) << " pontos = 10 000 × (1 + 7 × " << static_cast<int>(d.repetem.size())
    << ") / " << d.n << ".\n";
  t << "  4. Carga semanal: " << Duracao(d.aval.CargaSemanal) << " → " << Decimal(d.parcelaCarga)
    << " pontos = 100 × (1 - " << std::to_string(d.aval.CargaSemanal) << "/10080), com a carga em minutos,\n"
    << "     somando em cada dia o tempo da primeira entrada à última saída, intervalos incluídos.\n";
  t << "  Soma: " << Decimal(d.soma) << " pontos, arredondada ao índice " << std::to_string(d.horario.Indice) << ".\n";
}

void EscreverComparacao(Texto& t, const Decomposicao& d, const Decomposicao& s) {
  Criterio c = PrimeiraDiferenca(d, s);
  t << "\nComparado com o horário " << s.posicao << " (Índice: " << std::to_string(s.horario.Indice) << "), ";
  if (c == Criterio::Nenhum) {
    t << "tem as mesmas parcelas.\n";
  } else {
    t << "difere primeiro " << NomeCriterio(c) << ": " << ValorCriterio(d, c) << " contra " << ValorCriterio(s, c)
      << ".\n";
    t << "  Diferença de pontos, parcela a parcela: períodos " << ComSinal(d.parcelaPeriodos - s.parcelaPeriodos)
      << "; vagas " << ComSinal(d.parcelaVagas - s.parcelaVagas) << "; nomes repetidos "
      << ComSinal(d.parcelaComuns - s.parcelaComuns) << "; carga " << ComSinal(d.parcelaCarga - s.parcelaCarga)
      << "; no total " << ComSinal(d.soma - s.soma) << ".\n";
    // The term that gives the largest lead: with large vacancy means the
    // first difference need not be what decides.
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
      if (p.diferenca > maior->diferenca) maior = &p;
    }
    if (maior->diferenca > 0) t << "  A maior vantagem vem " << maior->nome << ": " << ComSinal(maior->diferenca) << " pontos.\n";
  }
  if (d.horario.Indice == s.horario.Indice) {
    t << "  Os dois têm o mesmo índice: fica à frente por vir primeiro na ordem em que o horarios os encontra "
         "(a das turmas no catálogo).\n";
  }
}

}  // namespace

std::string Agrupado(uint64_t v) {
  std::string d = std::to_string(v), r;
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (i > 0 && (d.size() - i) % 3 == 0) r += ' ';
    r += d[i];
  }
  return r;
}

std::string Decimal(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2Lf", v);
  std::string s = buf;
  bool negativo = !s.empty() && s[0] == '-';
  if (negativo) s.erase(0, 1);
  std::size_t ponto = s.find('.');
  std::string inteiro = s.substr(0, ponto), r = negativo && s != "0.00" ? "-" : "";
  for (std::size_t i = 0; i < inteiro.size(); ++i) {
    if (i > 0 && (inteiro.size() - i) % 3 == 0) r += ' ';
    r += inteiro[i];
  }
  if (ponto != std::string::npos) {
    r += ',';
    r += s.substr(ponto + 1);
  }
  return r;
}

std::string TextoJson(std::string_view latin1, bool soAscii) {
  std::string r = "\"";
  for (unsigned char b : latin1) {
    char buf[8];
    switch (b) {
      case '"':
        r += "\\\"";
        continue;
      case '\\':
        r += "\\\\";
        continue;
      case '\n':
        r += "\\n";
        continue;
      case '\r':
        r += "\\r";
        continue;
      case '\t':
        r += "\\t";
        continue;
      default:
        break;
    }
    if (Controlo(b) || (b >= 0x80 && soAscii)) {
      std::snprintf(buf, sizeof buf, "\\u%04X", b);
      r += buf;
    } else if (b < 0x80) {
      r += static_cast<char>(b);
    } else {
      r += Latin1ParaUtf8(std::string_view(reinterpret_cast<const char*>(&b), 1));
    }
  }
  r += '"';
  return r;
}

std::string TextoDosAchados(const Catalogo& cat, const Achados& a) {
  Texto t;
  t << "Catálogo com " << Plural(a.n, "disciplina", "disciplinas") << " e " << Plural(a.totalTurmas, "turma", "turmas")
    << ".\n\n";
  if (a.n == 0) {
    t << "Não há nenhum horário: o catálogo não tem nenhuma disciplina.\n";
    return std::move(t.Str());
  }
  if (a.noRelatorio == 0) {
    EscreverSemHorario(t, cat, a);
    return std::move(t.Str());
  }
  t << "Combinações sem colisões: " << Contado(a.semColisao) << "\n";
  t << "  com índice positivo: " << Contado(a.positivas) << "\n";
  t << "  no relatório do horarios: " << Plural(a.noRelatorio, "horário", "horários");
  if (a.noRelatorio == MaxHorarios) t << " (o máximo que guarda)";
  t << "\n";
  if (!a.semColisao.exata || !a.positivas.exata) {
    t << "  (\"pelo menos\": a contagem parou ao fim de meio segundo; o valor é o que já tinha contado)\n";
  }
  if (!a.semVagas.empty()) {
    t << "Disciplinas sem nenhuma turma com vagas:\n";
    EscreverSemVagas(t, cat, a);
  }
  if (a.horario) {
    t << "\n";
    EscreverDecomposicao(t, cat, *a.horario);
    if (a.seguinte) {
      EscreverComparacao(t, *a.horario, *a.seguinte);
    } else {
      t << "\nÉ o último horário do relatório.\n";
    }
  }
  return std::move(t.Str());
}

namespace {

class Json {
 public:
  explicit Json(bool soAscii) : soAscii_(soAscii) {}
  Json& Cru(std::string_view s) {
    r_.append(s);
    return *this;
  }
  Json& Chave(std::string_view k) {
    Separar();
    r_ += '"';
    r_.append(k);
    r_.append("\": ");
    valor_ = true;  // the value follows without a comma
    return *this;
  }
  Json& Nome(std::string_view latin1) {
    Separar();
    r_.append(TextoJson(latin1, soAscii_));
    return *this;
  }
  Json& Numero(long long v) {
    Separar();
    r_.append(std::to_string(v));
    return *this;
  }
  Json& Real(long double v) {
    Separar();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6Lf", v);
    r_.append(buf);
    return *this;
  }
  Json& Nulo() { return Literal("null"); }
  Json& Literal(std::string_view s) {
    Separar();
    r_.append(s);
    return *this;
  }
  Json& Abrir(char c) {
    Separar();
    r_ += c;
    primeiro_ = true;
    return *this;
  }
  Json& Fechar(char c) {
    r_ += c;
    primeiro_ = false;
    return *this;
  }
  std::string& Str() { return r_; }

 private:
  void Separar() {
    if (valor_) {
      valor_ = false;
      return;
    }
    if (!primeiro_) r_.append(", ");
    primeiro_ = false;
  }
  std::string r_;
  bool soAscii_;
  bool primeiro_ = true;
  bool valor_ = false;
};

void JsonContagem(Json& j, std::string_view chave, std::string_view chaveMinimo, const Contagem& c) {
  j.Chave(chave);
  if (c.exata) {
    j.Numero(static_cast<long long>(c.valor));
  } else {
    j.Nulo();
    j.Chave(chaveMinimo).Numero(static_cast<long long>(c.valor));
  }
}

void JsonConjuntos(Json& j, const Catalogo& cat, const std::vector<Impossivel>& conjuntos) {
  j.Abrir('[');
  for (const Impossivel& c : conjuntos) {
    j.Abrir('[');
    for (int d = 1; d <= MaxDisciplinas; ++d) {
      if (c.disciplinas & (1u << (d - 1))) j.Nome(cat.Disciplinas[d].Nome.Vista());
    }
    j.Fechar(']');
  }
  j.Fechar(']');
}

void JsonAula(Json& j, const Catalogo& cat, int d, int t, int aula) {
  const Aula& a = cat.Aulas[aula];
  j.Abrir('{');
  j.Chave("disciplina").Nome(cat.Disciplinas[d].Nome.Vista());
  j.Chave("turma").Nome(cat.Turmas[t].Nome.Vista());
  j.Chave("dia").Numero(a.Dia);
  j.Chave("inicio").Numero(a.Inicio);
  j.Chave("fim").Numero(a.Fim);
  j.Fechar('}');
}

void JsonColisoes(Json& j, const Catalogo& cat, const std::vector<Impossivel>& conjuntos) {
  j.Abrir('[');
  for (const Impossivel& c : conjuntos) {
    j.Abrir('[');
    for (const Colisao& k : c.colisoes) {
      j.Abrir('{');
      j.Chave("aula");
      JsonAula(j, cat, k.disciplina, k.turma, k.aula);
      j.Chave("colide_com");
      JsonAula(j, cat, k.outraDisciplina, k.outraTurma, k.outraAula);
      j.Chave("outras").Numero(k.outras);
      j.Fechar('}');
    }
    j.Fechar(']');
  }
  j.Fechar(']');
}

void JsonResumo(Json& j, const Decomposicao& d) {
  j.Chave("posicao").Numero(d.posicao);
  j.Chave("indice").Numero(d.horario.Indice);
  j.Chave("manhas").Numero(d.aval.Manhas);
  j.Chave("tardes").Numero(d.aval.Tardes);
  j.Chave("noites").Numero(d.aval.Noites);
  j.Chave("periodos").Numero(d.periodos);
  j.Chave("media_vagas").Numero(d.aval.MediaVagas);
  j.Chave("turmas_comuns").Numero(d.aval.TurmasComuns);
  j.Chave("nomes_repetidos").Numero(static_cast<long long>(d.repetem.size()));
  j.Chave("carga_semanal").Numero(d.aval.CargaSemanal);
}

std::string_view ChaveCriterio(Criterio c) {
  switch (c) {
    case Criterio::Periodos:
      return "\"periodos\"";
    case Criterio::Vagas:
      return "\"media_vagas\"";
    case Criterio::Comuns:
      return "\"turmas_comuns\"";
    case Criterio::Carga:
      return "\"carga_semanal\"";
    case Criterio::Nenhum:
      break;
  }
  return "null";
}

}  // namespace

std::string JsonDosAchados(const Catalogo& cat, const Achados& a, bool soAscii) {
  Json j(soAscii);
  j.Abrir('{');
  j.Chave("disciplinas").Numero(a.n);
  j.Chave("turmas").Numero(a.totalTurmas);
  j.Chave("sem_vagas").Abrir('[');
  for (int d : a.semVagas) j.Nome(cat.Disciplinas[d].Nome.Vista());
  j.Fechar(']');
  j.Chave("conjuntos_impossiveis");
  JsonConjuntos(j, cat, a.impossiveis);
  j.Chave("colisoes_dos_conjuntos");
  JsonColisoes(j, cat, a.impossiveis);
  j.Chave("conjuntos_impossiveis_com_vagas");
  JsonConjuntos(j, cat, a.impossiveisComVagas);
  JsonContagem(j, "combinacoes_sem_colisao", "pelo_menos", a.semColisao);
  JsonContagem(j, "combinacoes_indice_positivo", "indice_positivo_pelo_menos", a.positivas);
  j.Chave("horarios_no_relatorio").Numero(a.noRelatorio);
  j.Chave("horario");
  if (!a.horario) {
    j.Nulo();
  } else {
    const Decomposicao& d = *a.horario;
    j.Abrir('{');
    JsonResumo(j, d);
    j.Chave("turmas_escolhidas").Abrir('[');
    for (int i = 1; i <= d.n; ++i) {
      int t = cat.TurmaEscolhida(i, d.horario.Escolha[i]);
      j.Abrir('{');
      j.Chave("disciplina").Nome(cat.Disciplinas[i].Nome.Vista());
      j.Chave("turma").Nome(cat.Turmas[t].Nome.Vista());
      j.Chave("vagas").Numero(cat.Turmas[t].Vagas);
      j.Fechar('}');
    }
    j.Fechar(']');
    j.Chave("parcelas").Abrir('{');
    j.Chave("periodos").Real(d.parcelaPeriodos);
    j.Chave("media_vagas").Real(d.parcelaVagas);
    j.Chave("turmas_comuns").Real(d.parcelaComuns);
    j.Chave("carga_semanal").Real(d.parcelaCarga);
    j.Chave("soma").Real(d.soma);
    j.Fechar('}');
    j.Chave("seguinte");
    if (a.seguinte) {
      j.Abrir('{');
      JsonResumo(j, *a.seguinte);
      j.Fechar('}');
      j.Chave("difere_primeiro_em").Literal(ChaveCriterio(PrimeiraDiferenca(d, *a.seguinte)));
    } else {
      j.Nulo();
      j.Chave("difere_primeiro_em").Nulo();
    }
    j.Fechar('}');
  }
  j.Chave("retirar_uma");
  if (a.noRelatorio > 0) {
    j.Nulo();
  } else {
    j.Abrir('[');
    for (const Remocao& r : a.remocoes) {
      j.Abrir('{');
      j.Chave("disciplina").Nome(cat.Disciplinas[r.disciplina].Nome.Vista());
      JsonContagem(j, "combinacoes_indice_positivo", "pelo_menos", r.positivas);
      j.Fechar('}');
    }
    j.Fechar(']');
  }
  j.Fechar('}');
  j.Cru("\n");
  return std::move(j.Str());
}

}  // namespace horarios::ferramentas::explicar
