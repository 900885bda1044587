// Every decision of the fast search about a stop it might skip, pinned by a
// catalogue whose only stop lies where that decision is made: a subtree
// skipped by the bound, walked again only because its 215 (weekly load) or
// its 201 (vacancy mean) is foreseen; a stop in the last level of a skipped
// subtree; a stop in a subtree good enough to be walked, which must not be
// handed to a worker. Next to each, a neighbour that comes just short of the
// stop and must not stop. Each runs with one thread and with several, and is
// compared with the literal walk: the same stop or none, the same console
// bytes, the same list.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "input/fonte_memoria.h"
#include "input/leitor.h"
#include "search/procura.h"
#include "search/rapida.h"
#include "support/fios_teste.h"
#include "support/gravador.h"
#include "support/parada_teste.h"

namespace horarios {
namespace {

// A turma in the catalogue format: name, vacancies, lessons as
// "day start duration" (HHMM, as in the file).
struct TurmaTexto {
  std::string nome;
  int vagas;
  std::vector<std::string> aulas;
};

struct DisciplinaTexto {
  std::string nome;
  std::vector<TurmaTexto> turmas;
};

void Anexar(std::string& s, const std::string& parte) { s.append(parte).append("\n"); }

std::string Texto(const std::vector<DisciplinaTexto>& disciplinas) {
  std::string s;
  Anexar(s, std::to_string(disciplinas.size()));
  for (const DisciplinaTexto& d : disciplinas) {
    Anexar(s, d.nome);
    Anexar(s, std::to_string(d.turmas.size()));
    for (const TurmaTexto& t : d.turmas) {
      Anexar(s, t.nome);
      Anexar(s, std::to_string(t.vagas));
      Anexar(s, std::to_string(t.aulas.size()));
      for (const std::string& a : t.aulas) Anexar(s, a);
    }
  }
  return s;
}

// The catalogue as horarios reads it.
std::unique_ptr<Catalogo> Ler(const std::vector<DisciplinaTexto>& disciplinas) {
  std::string texto = Texto(disciplinas);
  FonteMemoria fonte(texto);
  auto cat = std::make_unique<Catalogo>();
  teste::Gravador eco;
  std::optional<Parada> p = teste::ParadaDe([&] { LerCatalogo(fonte, *cat, eco); });
  EXPECT_FALSE(p.has_value()) << "the test catalogue does not read: it stops with " << (p ? p->estado : 0);
  return cat;
}

std::string Numerada(const char* prefixo, int i) {
  std::string s(prefixo);
  s.append(std::to_string(i));
  return s;
}

// `quantas` turmas named prefixo0, prefixo1, ..., vacancies from `vagas` up,
// each with the same lessons.
std::vector<TurmaTexto> Serie(const char* prefixo, int quantas, int vagas, std::vector<std::string> aulas) {
  std::vector<TurmaTexto> r;
  for (int i = 0; i < quantas; ++i) r.push_back({Numerada(prefixo, i), vagas + i, aulas});
  return r;
}

// How a search ended: its stop (if any), the console, the list, and how many
// subtrees worker threads took.
struct Corrida {
  std::optional<int> paragem;
  std::string consola;
  std::vector<std::string> lista;  // "index <choices>" per entry
  int tarefas = 0;
};

std::vector<std::string> Entradas(const Catalogo& cat, const ListaHorarios& lista) {
  std::vector<std::string> r;
  for (int i = 1; i <= lista.NumHorarios; ++i) {
    std::string e = std::to_string(lista.Horarios[i].Indice);
    e.append(" <");
    for (int d = 1; d <= cat.NumDisciplinas; ++d) e.append(" ").append(std::to_string(lista.Horarios[i].Escolha[d]));
    r.push_back(e.append(" >"));
  }
  return r;
}

Corrida Literal(const Catalogo& cat) {
  Corrida r;
  auto lista = std::make_unique<ListaHorarios>();
  Horario atual;
  Avaliacao aval;
  teste::Gravador consola;
  if (auto p = teste::ParadaDe([&] { ProcurarHorariosLiteral(cat, atual, aval, *lista, consola); })) {
    r.paragem = p->estado;
  }
  r.consola = consola.texto;
  r.lista = Entradas(cat, *lista);
  return r;
}

Corrida Rapida(const Catalogo& cat, int trabalhadores) {
  Corrida r;
  auto lista = std::make_unique<ListaHorarios>();
  teste::Gravador consola;
  teste::FiosDeTeste fios;
  fios.processadores = 8;  // room for every worker count asked for here
  // Workers start each subtree late, as on a loaded machine: a stop handed to
  // one by mistake then comes after the main search has gone on and written
  // what follows it.
  fios.antesDeCadaTarefa = [] { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };
  if (auto p = teste::ParadaDe([&] { ProcurarHorarios(cat, *lista, consola, trabalhadores, fios); })) {
    r.paragem = p->estado;
  }
  r.consola = consola.texto;
  r.lista = Entradas(cat, *lista);
  r.tarefas = fios.tarefas;
  return r;
}

std::string Fim(const Corrida& c) { return c.paragem ? Numerada("stops with ", *c.paragem) : "ends normally"; }

// The line of `s` that holds byte `pos` (from 1), and that line's text, for
// messages: "<end>" past the end, bytes outside ASCII as \xNN.
int LinhaDe(const std::string& s, std::size_t pos) {
  int linha = 1;
  for (std::size_t i = 0; i < pos && i < s.size(); ++i) linha += s[i] == '\n' ? 1 : 0;
  return linha;
}

std::string TextoDaLinha(const std::string& s, std::size_t pos) {
  if (pos >= s.size()) return "<end>";
  std::size_t inicio = s.rfind('\n', pos == 0 ? 0 : pos - 1);
  inicio = inicio == std::string::npos || pos == 0 ? 0 : inicio + 1;
  std::size_t fim = s.find('\r', inicio);
  std::string r = "\"";
  for (std::size_t i = inicio; i < s.size() && i < fim && i < inicio + 100; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 32 && c < 127) {
      r += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      r += b;
    }
  }
  return r += '"';
}

// What the fast search did differently from the literal walk; empty when
// nothing. `onde` says what the catalogue pins, for the message.
std::string Diferencas(const Corrida& literal, const Corrida& rapida, int trabalhadores, const std::string& onde) {
  std::string r;
  std::string quem = Numerada("the fast search with ", trabalhadores);
  quem.append(trabalhadores == 1 ? " thread" : " threads");
  if (literal.paragem != rapida.paragem) {
    r.append("the literal walk ").append(Fim(literal)).append(", ").append(quem).append(" ").append(Fim(rapida));
    r.append(" (").append(onde).append(")");
  }
  if (literal.consola != rapida.consola) {
    std::size_t i = 0;
    while (i < literal.consola.size() && i < rapida.consola.size() && literal.consola[i] == rapida.consola[i]) ++i;
    if (!r.empty()) r.append("; ");
    r.append("the console differs at line ").append(std::to_string(LinhaDe(literal.consola, i)));
    r.append(": the literal walk has ").append(TextoDaLinha(literal.consola, i));
    r.append(", the fast search ").append(TextoDaLinha(rapida.consola, i));
  }
  if (!literal.paragem && !rapida.paragem && literal.lista != rapida.lista) {
    std::size_t i = 0;
    while (i < literal.lista.size() && i < rapida.lista.size() && literal.lista[i] == rapida.lista[i]) ++i;
    if (!r.empty()) r.append("; ");
    r.append("the list differs at entry ").append(std::to_string(i + 1));
  }
  return r;
}

// The several-thread runs: three workers, so a subtree offered to them finds
// room in the queue even while two others wait there.
constexpr int kVarios = 4;

// Runs the literal walk and the fast search with one thread and with several,
// expects them to agree, and returns the literal run for the test's premises.
// With `tarefasComVarios`, the several-thread run must have handed subtrees
// to workers, or the catalogue no longer tests them.
Corrida Comparar(const Catalogo& cat, const std::string& onde, bool tarefasComVarios = false) {
  Corrida literal = Literal(cat);
  for (int trabalhadores : {1, kVarios}) {
    Corrida rapida = Rapida(cat, trabalhadores);
    EXPECT_EQ(Diferencas(literal, rapida, trabalhadores, onde), "");
    if (trabalhadores > 1 && tarefasComVarios) {
      EXPECT_GT(rapida.tarefas, 0) << "premise: workers take subtrees before the stop (" << onde << ")";
    }
  }
  return literal;
}

const std::string kCapacidade = "Aviso: N\xFAmero m\xE1ximo de hor\xE1rios (1000) atingido\r\n";

// Premises shared by the stop cases: the literal walk stops with `estado`
// after the list filled, having written nothing but the capacity warning.
void EsperarParagem(const Corrida& literal, int estado) {
  EXPECT_EQ(literal.paragem, estado) << "premise: the catalogue holds a stop";
  EXPECT_EQ(literal.consola, kCapacidade) << "premise: the stop comes after the list is full";
}

// Lessons: day 2 morning (one period) for the good level-1 turmas; days 2 and
// 3 from 08:00 to 22:00 (six periods) for a poor one.
const std::vector<std::string> kManha2 = {"2 800 100"};
const std::vector<std::string> kPobre = {"2 800 1400", "3 800 1400"};

// The catalogue: Mau's two lessons of a minute, each starting at
// -2000000000 (HHMM), give it a weekly load of 2.4e9 minutes, which overflows
// at the first timetable under it, in a subtree the bound skips.
std::vector<DisciplinaTexto> CargaNoMau(std::vector<std::string> aulasMau) {
  return {{"D1", {{"Bom", 50, kManha2}, {"Mau", 5, aulasMau}}},
          {"D2", Serie("B", 40, 40, {"6 800 100"})},
          {"D3", Serie("C", 40, 40, {"6 1000 100"})}};
}

TEST(Risco215, SubarvoreSaltadaComOUnicoTransbordo) {
  auto cat = Ler(CargaNoMau({"3 -2000000000 1", "4 -2000000000 1"}));
  Corrida literal = Comparar(*cat, "the only 215 lies under Mau, a subtree the bound skips");
  EsperarParagem(literal, 215);
}

// Mau's days 3 and 4 start at -X3 and -X4 minutes; every timetable under it
// ends day 6 at 11:00 (660), so the load's sum on day 6, 660 + X3 + X4, is
// the first to overflow: X3 + X4 = 2147482987 just fits, one minute more does
// not (though the day's span, taken away next, would bring the load back
// under the limit).
std::vector<std::string> DiasDoMau(int32_t x3, int32_t x4) {
  auto hhmm = [](int32_t minutos) {  // -minutos as HHMM
    return std::to_string(-((minutos / 60) * 100 + minutos % 60));
  };
  return {std::string("3 ").append(hhmm(x3)).append(" 1"), std::string("4 ").append(hhmm(x4)).append(" 1")};
}

TEST(Risco215, SomaDoDiaUmMinutoAcimaPara) {
  auto cat = Ler(CargaNoMau(DiasDoMau(1073741493, 1073741495)));
  Corrida literal = Comparar(*cat, "the load's sum on day 6 under Mau is one minute over");
  EsperarParagem(literal, 215);
}

TEST(Risco215, VizinhoNoLimiteNaoPara) {
  auto cat = Ler(CargaNoMau(DiasDoMau(1073741493, 1073741494)));
  Corrida literal = Comparar(*cat, "the load under Mau reaches the limit exactly");
  EXPECT_FALSE(literal.paragem.has_value()) << "premise: the neighbour does not stop";
  ASSERT_EQ(literal.lista.size(), 1000u);
  for (const std::string& e : literal.lista) {
    ASSERT_EQ(e.find("< 2 "), std::string::npos) << "premise: Mau's subtree is poor, skipped by the bound";
  }
}

TEST(Risco215, ComTrabalhadoresOcupadosAntesDoMau) {
  // Melhor's subtree, better than Bom's, goes to a worker once the list is
  // full; Mau's stop comes while it may still be walked. X, last, writes
  // warnings that would show a stop made too late.
  auto cat = Ler({{"D1",
                   {{"Bom", 50, kManha2},
                    {"Melhor", 60, kManha2},
                    {"Mau", 5, {"3 -2000000000 1", "4 -2000000000 1"}},
                    {"X", 40, {"5 800 100"}}}},
                  {"D2", [] {
                     auto s = Serie("B", 40, 30, {"6 800 100"});
                     s.push_back({"X", 40, {"5 800 100"}});
                     return s;
                   }()},
                  {"D3", Serie("C", 40, 30, {"6 1000 100"})}});
  Corrida literal = Comparar(*cat, "the only 215 lies under Mau, after a subtree given to a worker", true);
  EsperarParagem(literal, 215);
}

// Enorme, in the last level, overflows the load with any turma it does not
// clash with; it clashes with Bom (day 7) and with X (day 5), so its first
// timetable comes under the second level-1 turma.
TurmaTexto Enorme() { return {"Enorme", 40, {"3 -2000000000 1", "4 -2000000000 1", "7 800 100", "5 800 100"}}; }

TEST(Risco215, UltimoNivelDeUmaSubarvoreSaltada) {
  // Pobre's subtree is skipped by the bound; only its last level holds the
  // overflow, so the risk must be judged from the later levels too.
  auto d3 = Serie("C", 40, 40, {"6 1000 100"});
  d3.push_back(Enorme());
  auto cat = Ler({{"D1", {{"Bom", 50, {"7 800 100"}}, {"Pobre", 5, kPobre}}},
                  {"D2", Serie("B", 40, 40, {"6 800 100"})},
                  {"D3", d3}});
  Corrida literal = Comparar(*cat, "the only 215 lies in the last level under Pobre, a subtree the bound skips");
  EsperarParagem(literal, 215);
}

TEST(Risco215, SubarvoreBoaQueParaNaoVaiParaUmTrabalhador) {
  // Melhor's subtree is good enough to be walked in full once the list is
  // full, and holds the stop (Enorme): it must stay with the main search, or
  // the warnings of X, after it, come out before the stop.
  auto d3 = Serie("C", 40, 30, {"6 1000 100"});
  d3.push_back(Enorme());
  auto d2 = Serie("B", 40, 30, {"6 800 100"});
  d2.push_back({"X", 40, {"5 800 100"}});
  auto cat = Ler({{"D1", {{"Bom", 50, {"7 800 100"}}, {"Melhor", 60, kManha2}, {"X", 40, {"5 800 100"}}}},
                  {"D2", d2},
                  {"D3", d3}});
  Corrida literal = Comparar(*cat, "the only 215 lies in Melhor's subtree, walked in full");
  EsperarParagem(literal, 215);
}

// Four levels; the vacancies Pobre 5, Neg -5, a and -b make the running sum
// 1/5 - 1/5 + 1/a - 1/b, about 1/(a(a+1)) for b = a + 1: with a = 23170 the
// vacancy mean 4 / sum is 2147488280, just past the 32-bit range (201); with
// a = 23169 it is 2147302920, just inside. Every other timetable's sum stays
// far from 0.
std::vector<DisciplinaTexto> VagasQuaseOpostas(int a, std::vector<TurmaTexto> nivel1) {
  auto d2 = Serie("B", 10, 40, {"6 800 100"});
  d2.push_back({"Neg", -5, {"6 800 100"}});
  auto d3 = Serie("C", 10, 30, {"6 1000 100"});
  d3.push_back({"Grande", a, {"6 1000 100"}});
  auto d4 = Serie("E", 10, 20, {"5 800 100"});
  d4.push_back({"Quase", -(a + 1), {"5 800 100"}});
  return {{"D1", nivel1}, {"D2", d2}, {"D3", d3}, {"D4", d4}};
}

const std::vector<TurmaTexto> kBomEPobre = {{"Bom", 50, {"7 800 100"}}, {"Pobre", 5, kPobre}};

TEST(Risco201, FundoDeUmaSubarvorePobre) {
  auto cat = Ler(VagasQuaseOpostas(23170, kBomEPobre));
  Corrida literal = Comparar(*cat, "the only 201 is the last timetable under Pobre, a subtree the bound skips", true);
  EsperarParagem(literal, 201);
}

TEST(Risco201, VizinhoQueQuaseAnulaNaoPara) {
  auto cat = Ler(VagasQuaseOpostas(23169, kBomEPobre));
  Corrida literal = Comparar(*cat, "the vacancy mean under Pobre just fits 32 bits", true);
  EXPECT_FALSE(literal.paragem.has_value()) << "premise: the neighbour does not stop";
  ASSERT_EQ(literal.lista.size(), 1000u);
  for (const std::string& e : literal.lista) {
    ASSERT_EQ(e.find("< 2 "), std::string::npos) << "premise: Pobre's subtree is poor, skipped by the bound";
  }
}

TEST(Risco201, SubarvoreBoaQueParaNaoVaiParaUmTrabalhador) {
  // Melhor (vacancies 5, lessons as Bom's) is walked in full once the list is
  // full and holds the stop; X, after it, writes warnings.
  auto disciplinas =
      VagasQuaseOpostas(23170, {{"Bom", 50, {"7 800 100"}}, {"Melhor", 5, {"7 800 100"}}, {"X", 40, {"5 800 100"}}});
  disciplinas[1].turmas.push_back({"X", 40, {"5 800 100"}});
  auto cat = Ler(disciplinas);
  Corrida literal = Comparar(*cat, "the only 201 is the last timetable under Melhor, walked in full");
  EsperarParagem(literal, 201);
}

}  // namespace
}  // namespace horarios
