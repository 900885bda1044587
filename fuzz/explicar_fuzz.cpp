// horarios-explicar on any catalogue bytes, as text and as --json, in a UTF-8
// or a Latin-1 locale, with --horario K drawn from the input's hash. The
// status is 2 with nothing on standard output where horarios stops on the
// catalogue (with the line that explains the stop) or K is not in the
// report; else 0 when the report has timetables and 1 when it has none, the
// same in every mode. The text is clean in its encoding. The JSON is one
// strict JSON object (ASCII only outside a UTF-8 locale) with its required
// members, and on small catalogues (at most 5000 combinations, product of
// turma counts, a discipline without turmas counted as one) its counts are those of trying every combination: the
// clash-free ones, those of positive index, the report's size, the
// disciplines without vacancies, the minimal sets of disciplines that cannot
// be taken together (over all turmas and over those with vacancies), and the
// removals that would leave timetables; a count cut short by its time limit
// is a lower bound of the exact one. Timetable K's terms add up to its index.
// The search is exponential in the worst case, so catalogues of more than
// HORARIOS_FUZZ_COMBINACOES combinations (20000 by default, counted the same
// way, since the counts without each discipline are bounded only so) are
// only read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/explicar/explicar.h"
#include "ferramentas/explicar/prazo.h"
#include "json.h"
#include "search/avaliar.h"
#include "search/procura.h"

namespace horarios::fuzz {
namespace {

using ferramentas::Codificacao;
namespace ex = ferramentas::explicar;
using json::Valor;

constexpr double kForcaBruta = 5000;

bool Controlo(char32_t c) { return (c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

void VerificaTexto(std::string_view t, Codificacao cod, const char* o_que) {
  for (std::size_t i = 0; i < t.size();) {
    char32_t c;
    if (cod == Codificacao::Utf8) {
      if (!ferramentas::DecodificarUtf8(t, i, &c)) Falha("%s: not UTF-8 at byte %zu", o_que, i);
    } else {
      c = static_cast<unsigned char>(t[i++]);
    }
    if (Controlo(c)) Falha("%s: a raw control character U+%04X at byte %zu: %s", o_que, static_cast<unsigned>(c), i, Escapado(t).c_str());
  }
  if (!t.empty() && t.back() != '\n') Falha("%s: no line end at the end", o_que);
}

// Every choice of one turma per discipline of `ds` (bit d-1) among those
// `usavel` allows, with no two lessons of different disciplines overlapping;
// f gets the choice (0 for disciplines outside ds) and may stop the walk by
// returning false.
bool CadaEscolha(const Catalogo& cat, unsigned ds, const std::function<bool(int)>& usavel,
                 const std::function<bool(const Horario&)>& f) {
  Horario h;
  std::function<bool(int)> nivel = [&](int d) -> bool {
    if (d > cat.NumDisciplinas) return f(h);
    if (!(ds & (1u << (d - 1)))) return nivel(d + 1);
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      const int t = cat.TurmaEscolhida(d, c);
      if (!usavel(t)) continue;
      bool colide = false;
      for (int e = 1; e < d && !colide; ++e) {
        if (h.Escolha[e] == 0) continue;
        const int u = cat.TurmaEscolhida(e, h.Escolha[e]);
        for (int k = 0; k < cat.AulasDe(t) && !colide; ++k) {
          for (int l = 0; l < cat.AulasDe(u) && !colide; ++l) {
            colide = AulasColidem(cat.Aulas[cat.Turmas[t].PrimeiraAula + k], cat.Aulas[cat.Turmas[u].PrimeiraAula + l]);
          }
        }
      }
      if (colide) continue;
      h.Escolha[d] = static_cast<int16_t>(c);
      const bool seguir = nivel(d + 1);
      h.Escolha[d] = 0;
      if (!seguir) return false;
    }
    return true;
  };
  return nivel(1);
}

unsigned Todas(const Catalogo& cat) { return cat.NumDisciplinas > 0 ? (1u << cat.NumDisciplinas) - 1 : 0; }

uint64_t SemColisao(const Catalogo& cat) {
  if (cat.NumDisciplinas <= 0) return 0;
  uint64_t n = 0;
  CadaEscolha(cat, Todas(cat), [](int) { return true; }, [&](const Horario&) { return ++n, true; });
  return n;
}

uint64_t Positivas(const Catalogo& cat) {
  if (cat.NumDisciplinas <= 0) return 0;
  uint64_t n = 0;
  CadaEscolha(cat, Todas(cat), [](int) { return true; }, [&](const Horario& escolha) {
    Horario h = escolha;
    Avaliacao a;
    if (!teste::ParadaDe([&] { Avaliar(cat, h, a); }) && h.Indice > 0) ++n;
    return true;
  });
  return n;
}

// The minimal sets of disciplines of `ds` with no clash-free choice of turmas
// `usavel` allows, smallest first, then by their disciplines in turn.
std::vector<unsigned> Minimos(const Catalogo& cat, unsigned ds, const std::function<bool(int)>& usavel) {
  const int n = cat.NumDisciplinas > 0 ? cat.NumDisciplinas : 0;
  std::vector<bool> possivel(1u << n);
  for (unsigned s = 0; s < (1u << n); ++s) {
    possivel[s] = (s & ~ds) == 0 && !CadaEscolha(cat, s, usavel, [](const Horario&) { return false; });
  }
  std::vector<unsigned> r;
  for (int tamanho = 1; tamanho <= n; ++tamanho) {
    std::vector<std::vector<int>> deste;
    for (unsigned s = 1; s < (1u << n); ++s) {
      if ((s & ~ds) != 0 || __builtin_popcount(s) != tamanho || possivel[s]) continue;
      bool minimo = true;
      std::vector<int> membros;
      for (int d = 0; d < n; ++d) {
        if (!(s & (1u << d))) continue;
        membros.push_back(d);
        if (!possivel[s & ~(1u << d)]) minimo = false;
      }
      if (minimo) deste.push_back(membros);
    }
    std::sort(deste.begin(), deste.end());
    for (const auto& membros : deste) {
      unsigned s = 0;
      for (int d : membros) s |= 1u << d;
      r.push_back(s);
    }
  }
  return r;
}

// The catalogue without discipline d, as horarios would read it.
std::unique_ptr<Catalogo> Sem(const Catalogo& cat, int d) {
  auto r = std::make_unique<Catalogo>(cat);
  for (int i = d; i < cat.NumDisciplinas; ++i) r->Disciplinas[i] = cat.Disciplinas[i + 1];
  r->Disciplinas[cat.NumDisciplinas] = Disciplina{};
  --r->NumDisciplinas;
  return r;
}

std::string Utf8(std::string_view latin1) { return ferramentas::Latin1ParaUtf8(latin1); }

const Valor& Membro(const Valor& o, std::string_view nome) {
  const std::string chave(nome);
  if (!o.is_object() || !o.contains(chave)) Falha("the JSON has no \"%.*s\"", static_cast<int>(nome.size()), nome.data());
  return o.at(chave);
}

// A string's text, "" for any other value.
std::string Texto(const Valor& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// A count: exact and equal to `esperado`, or null with a lower bound beside it.
void VerificaContagem(const Valor& o, std::string_view nome, std::string_view minimo, uint64_t esperado, bool comparar) {
  const Valor& v = Membro(o, nome);
  if (v.is_null()) {
    std::optional<int64_t> m = json::Inteiro(Membro(o, minimo));
    if (!m || *m < 0) Falha("\"%.*s\" is not a count", static_cast<int>(minimo.size()), minimo.data());
    if (comparar && static_cast<uint64_t>(*m) > esperado) {
      Falha("\"%.*s\" %lld is above the exact %llu", static_cast<int>(minimo.size()), minimo.data(), static_cast<long long>(*m),
            static_cast<unsigned long long>(esperado));
    }
    return;
  }
  std::optional<int64_t> n = json::Inteiro(v);
  if (!n || *n < 0) Falha("\"%.*s\" is not a count", static_cast<int>(nome.size()), nome.data());
  if (comparar && static_cast<uint64_t>(*n) != esperado) {
    Falha("\"%.*s\" is %lld, trying every combination gives %llu", static_cast<int>(nome.size()), nome.data(),
          static_cast<long long>(*n), static_cast<unsigned long long>(esperado));
  }
}

void VerificaConjuntos(const Catalogo& cat, const Valor& v, const std::vector<unsigned>& esperados, const char* o_que) {
  if (!v.is_array()) Falha("%s is not a list", o_que);
  if (v.size() != esperados.size()) Falha("%s: %zu sets, trying every subset gives %zu", o_que, v.size(), esperados.size());
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    const Valor& s = v[i];
    std::vector<std::string> nomes;
    for (int d = 1; d <= cat.NumDisciplinas; ++d) {
      if (esperados[i] & (1u << (d - 1))) nomes.push_back(Utf8(cat.Disciplinas[d].Nome.Vista()));
    }
    bool igual = s.is_array() && s.size() == nomes.size();
    for (std::size_t k = 0; igual && k < nomes.size(); ++k) igual = s[k].is_string() && Texto(s[k]) == nomes[k];
    if (!igual) Falha("%s: set %zu is not the disciplines 0x%x", o_que, i + 1, esperados[i]);
  }
}

void VerificaJson(const Valor& o, const Catalogo& cat, const ListaHorarios& lista, long long k, bool pequeno, bool exato) {
  if (!o.is_object()) Falha("the JSON is not an object");
  for (std::string_view nome : {"sem_vagas", "conjuntos_impossiveis", "combinacoes_sem_colisao", "horarios_no_relatorio"}) {
    (void)Membro(o, nome);
  }
  const int n = cat.NumDisciplinas > 0 ? cat.NumDisciplinas : 0;
  if (json::Inteiro(Membro(o, "disciplinas")) != n) Falha("\"disciplinas\" is not %d", n);
  if (json::Inteiro(Membro(o, "horarios_no_relatorio")) != lista.NumHorarios) Falha("\"horarios_no_relatorio\" is not %d", lista.NumHorarios);

  // Disciplines none of whose turmas has vacancies (also those with no turma).
  const Valor& semVagas = Membro(o, "sem_vagas");
  if (!semVagas.is_array()) Falha("\"sem_vagas\" is not a list");
  std::vector<std::string> esperadas;
  unsigned comVagas = 0;
  for (int d = 1; d <= n; ++d) {
    bool alguma = false;
    for (int c = 1; c <= cat.TurmasDe(d); ++c) alguma = alguma || cat.Turmas[cat.TurmaEscolhida(d, c)].Vagas > 0;
    if (alguma) {
      comVagas |= 1u << (d - 1);
    } else {
      esperadas.push_back(Utf8(cat.Disciplinas[d].Nome.Vista()));
    }
  }
  bool iguais = semVagas.size() == esperadas.size();
  for (std::size_t i = 0; iguais && i < esperadas.size(); ++i) iguais = Texto(semVagas[i]) == esperadas[i];
  if (!iguais) Falha("\"sem_vagas\" lists other disciplines than those without vacancies");

  if (pequeno) {
    const uint64_t semColisao = SemColisao(cat);
    VerificaContagem(o, "combinacoes_sem_colisao", "pelo_menos", semColisao, true);
    VerificaContagem(o, "combinacoes_indice_positivo", "indice_positivo_pelo_menos", Positivas(cat), true);
    auto todas = [](int) { return true; };
    VerificaConjuntos(cat, Membro(o, "conjuntos_impossiveis"), Minimos(cat, Todas(cat), todas), "\"conjuntos_impossiveis\"");
    VerificaConjuntos(cat, Membro(o, "conjuntos_impossiveis_com_vagas"),
                      Minimos(cat, comVagas, [&](int t) { return cat.Turmas[t].Vagas > 0; }),
                      "\"conjuntos_impossiveis_com_vagas\"");
    const Valor& retirar = Membro(o, "retirar_uma");
    if (lista.NumHorarios > 0) {
      if (!retirar.is_null()) Falha("\"retirar_uma\" is not null, with timetables");
    } else {
      if (!retirar.is_array()) Falha("\"retirar_uma\" is not a list");
      // The removals that leave combinations of positive index, in order.
      // Entries name disciplines only, so equal names are told apart by place.
      std::vector<std::pair<std::string, uint64_t>> esperadas;
      for (int d = 1; n >= 2 && d <= n; ++d) {
        if (uint64_t sem = Positivas(*Sem(cat, d)); sem > 0) esperadas.emplace_back(Utf8(cat.Disciplinas[d].Nome.Vista()), sem);
      }
      if (exato) {
        if (retirar.size() != esperadas.size()) {
          Falha("\"retirar_uma\" lists %zu removals, trying every combination gives %zu", retirar.size(), esperadas.size());
        }
        for (std::size_t i = 0; i < esperadas.size(); ++i) {
          if (Texto(Membro(retirar[i], "disciplina")) != esperadas[i].first) Falha("\"retirar_uma\": removal %zu of another discipline", i + 1);
          VerificaContagem(retirar[i], "combinacoes_indice_positivo", "pelo_menos", esperadas[i].second, true);
        }
      } else {
        // Counts cut short are listed too, at whatever they reached.
        for (const Valor& e : retirar) {
          uint64_t maior = 0;
          bool existe = false;
          for (int d = 1; d <= n; ++d) existe = existe || Texto(Membro(e, "disciplina")) == Utf8(cat.Disciplinas[d].Nome.Vista());
          for (const auto& [nome, sem] : esperadas) {
            if (nome == Texto(Membro(e, "disciplina")) && sem > maior) maior = sem;
          }
          if (!existe) Falha("\"retirar_uma\" names no discipline of the catalogue");
          VerificaContagem(e, "combinacoes_indice_positivo", "pelo_menos", maior, Membro(e, "combinacoes_indice_positivo").is_null());
        }
      }
    }
  }

  const Valor& horario = Membro(o, "horario");
  if (lista.NumHorarios == 0) {
    if (!horario.is_null()) Falha("\"horario\" is not null without timetables");
    return;
  }
  if (!horario.is_object()) Falha("\"horario\" is not an object");
  if (json::Inteiro(Membro(horario, "posicao")) != k) Falha("\"horario\" is not timetable %lld", k);
  if (json::Inteiro(Membro(horario, "indice")) != lista.Horarios[static_cast<std::size_t>(k)].Indice) Falha("\"horario\": another index");
  const Valor& p = Membro(horario, "parcelas");
  long double soma = 0, termos = 0;
  for (std::string_view nome : {"periodos", "media_vagas", "turmas_comuns", "carga_semanal", "soma"}) {
    const Valor& v = Membro(p, nome);
    if (!v.is_number()) Falha("a term is not a number");
    (nome == "soma" ? soma : termos) += v.get<double>();
  }
  if (std::fabs(static_cast<double>(soma - termos)) > 1e-4 ||
      std::fabs(static_cast<double>(soma) - lista.Horarios[static_cast<std::size_t>(k)].Indice) > 0.5 + 1e-4) {
    Falha("the terms add up to %.6Lf, the sum is %.6Lf, the index %d", termos, soma, lista.Horarios[static_cast<std::size_t>(k)].Indice);
  }
  const Valor& seguinte = Membro(horario, "seguinte");
  if (seguinte.is_null() != (k == lista.NumHorarios)) Falha("\"seguinte\" is null for another timetable than the last");
}

}  // namespace
}  // namespace horarios::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  using namespace horarios;
  using namespace horarios::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(dados), n);
  static const double limite = LimiteAmbiente("HORARIOS_FUZZ_COMBINACOES", 2e4);
  Sorte sorte(Hash(bytes));
  auto tira = [&](uint64_t m) { return static_cast<int64_t>(sorte.Ate(m)); };

  auto cat = std::make_unique<Catalogo>();
  auto lista = std::make_unique<ListaHorarios>();
  std::optional<Parada> parada = ferramentas::LerCatalogoSilencioso(bytes, *cat);
  if (!parada) {
    if (CombinacoesSemVazias(*cat) > limite) return 0;
    parada = ferramentas::ProcurarSilencioso(*cat, *lista);
  }
  const bool pequeno = !parada && CombinacoesSemVazias(*cat) <= kForcaBruta;

  ex::OpcoesExplicar op;
  op.catalogo = tira(3) == 0 ? "x\x01\xff\"\\.txt" : "cat.txt";
  op.horario = tira(4) == 0 ? tira(static_cast<uint64_t>(lista->NumHorarios) + 3) : 1 + tira(lista->NumHorarios > 0 ? static_cast<uint64_t>(lista->NumHorarios) : 1);
  // Now and then the counts run out of time after a few questions.
  const int64_t consultas = tira(4) == 0 ? tira(40) : -1;
  auto prazo = [&]() -> std::unique_ptr<ex::Prazo> {
    if (consultas < 0) return std::make_unique<ex::SemPrazo>();
    return std::make_unique<ex::PrazoDeConsultas>(consultas);
  };
  const bool foraDoRelatorio = lista->NumHorarios > 0 && (op.horario < 1 || op.horario > lista->NumHorarios);
  const int esperado = parada || foraDoRelatorio ? 2 : lista->NumHorarios > 0 ? 0 : 1;

  // One locale's encoding a run: each run searches again, which is most of its time.
  {
    const Codificacao cod = tira(2) == 0 ? Codificacao::Utf8 : Codificacao::Latin1;
    op.codificacao = cod;
    const std::string nome = ferramentas::TextoDigitado(op.catalogo, cod);
    for (bool emJson : {true, false}) {
      op.json = emJson;
      auto p = prazo();
      ferramentas::Resultado r = ex::Explicar(bytes, op, p.get());
      if (r.estado != esperado) Falha("status %d, expected %d (json %d): %s", r.estado, esperado, emJson, r.mensagens.c_str());
      VerificaTexto(r.mensagens, Codificacao::Utf8, "standard error");
      if (esperado == 2) {
        if (r.saida) Falha("status 2 with standard output");
        if (parada) Iguais("the stop's line", ferramentas::ExplicarParada(ex::kPrograma, nome, *parada), r.mensagens);
        continue;
      }
      if (!r.saida) Falha("status %d without standard output", r.estado);
      const std::string& saida = *r.saida;
      if (!emJson) {
        VerificaTexto(saida, cod, "the text");
        const std::string_view inicio = cod == Codificacao::Utf8 ? "Catálogo com " : "Cat\xe1logo com ";
        if (saida.substr(0, inicio.size()) != inicio) Falha("the text does not start with '%s'", inicio.data());
        if (pequeno && consultas < 0 && cat->NumDisciplinas > 0) {
          // The text's count, its digits grouped by blanks, is the JSON's.
          const std::string rotulo = ferramentas::ParaTerminal("\nCombinações sem colisões: ", cod);
          const std::size_t i = Procura(saida, rotulo);
          if (i == std::string_view::npos) Falha("the text gives no count of clash-free combinations");
          uint64_t contado = 0;
          for (std::size_t j = i + rotulo.size(); j < saida.size() && saida[j] != '\n' && saida[j] != '(' ; ++j) {
            if (saida[j] >= '0' && saida[j] <= '9') contado = contado * 10 + static_cast<uint64_t>(saida[j] - '0');
            else if (saida[j] != ' ') Falha("the text's count holds '%c'", saida[j]);
          }
          if (contado != SemColisao(*cat)) Falha("the text counts %llu clash-free combinations, trying every one gives %llu",
                                                static_cast<unsigned long long>(contado), static_cast<unsigned long long>(SemColisao(*cat)));
        }
        continue;
      }
      if (cod == Codificacao::Latin1) {
        for (unsigned char b : saida) {
          if (b >= 0x80) Falha("a byte 0x%02x in the JSON outside a UTF-8 locale", b);
        }
      }
      std::string erro;
      std::optional<Valor> v = json::Ler(saida, &erro);
      if (!v) Falha("the JSON does not parse: %s: %s", erro.c_str(), Escapado(saida, 2000).c_str());
      if (saida.back() != '\n') Falha("the JSON does not end with a line end");
      VerificaJson(*v, *cat, *lista, op.horario, pequeno, consultas < 0);
    }
  }
  return 0;
}
