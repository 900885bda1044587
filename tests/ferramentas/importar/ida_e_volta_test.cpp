// Catalogues written out as spreadsheets and imported back give horarios the
// same report, warnings and status: the import loses and changes nothing a
// sheet can hold. And on any bytes, the import either writes a catalogue
// horarios reads to its end or reports errors, never both, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ferramentas/comum/silencioso.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/importar/importar.h"
#include "ferramentas/importar/texto_tabela.h"
#include "support/aleatorio.h"
#include "support/plataforma_falsa.h"
#include "support/texto_teste.h"

namespace horarios::ferramentas::importar {
namespace {

namespace fs = std::filesystem;

using teste::Aleatorio;

// What horarios makes of a catalogue, short of the echo (which shows the
// numbers as written): the status, the report file, and every other line of
// standard output (warnings, errors, the fatal-error report).
struct Corrida {
  int estado;
  std::string relatorio;
  std::string mensagens;
};

Corrida Correr(const std::string& catalogo) {
  teste::PlataformaFalsa p;
  p.ficheiros["cat.txt"] = catalogo;
  Corrida c;
  c.estado = teste::ExecutarFalso(p, {"horarios", "cat.txt", "rel.txt"});
  c.relatorio = p.escritos["rel.txt"];
  std::istringstream saida(teste::SemLocais(p.saida));
  for (std::string l; std::getline(saida, l);) {
    if (l.rfind("Aviso", 0) == 0 || l.rfind("Erro", 0) == 0 || l.rfind("Runtime", 0) == 0) {
      c.mensagens += l;
      c.mensagens += '\n';
    }
  }
  return c;
}

bool NomeExprimivel(std::string_view nome) {
  if (nome.empty() || nome.front() == ' ' || nome.front() == '\t' || nome.back() == ' ' || nome.back() == '\t') {
    return false;
  }
  for (unsigned char b : nome) {
    if (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) return false;
  }
  return true;
}

// Whether a sheet can hold this catalogue: one row per lesson, so every count
// positive; days 1..7; lessons within one day; vacancies not negative; names
// that a cell holds as they are and that tell turmas and disciplines apart.
bool Exprimivel(const Catalogo& cat) {
  if (cat.NumDisciplinas < 1) return false;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const Disciplina& d = cat.Disciplinas[i];
    if (d.NumTurmas < 1 || !NomeExprimivel(d.Nome.Vista())) return false;
    for (int j = 1; j < i; ++j) {
      if (cat.Disciplinas[j].Nome == d.Nome) return false;
    }
    for (int t = d.PrimeiraTurma; t < d.PrimeiraTurma + d.NumTurmas; ++t) {
      const Turma& tu = cat.Turmas[t];
      if (tu.NumAulas < 1 || tu.Vagas < 0 || !NomeExprimivel(tu.Nome.Vista())) return false;
      for (int u = d.PrimeiraTurma; u < t; ++u) {
        if (cat.Turmas[u].Nome == tu.Nome) return false;
      }
      for (int a = tu.PrimeiraAula; a < tu.PrimeiraAula + tu.NumAulas; ++a) {
        const Aula& au = cat.Aulas[a];
        if (au.Dia < 1 || au.Dia > 7 || au.Inicio < 0 || au.Fim <= au.Inicio || au.Fim > 24 * 60) return false;
      }
    }
  }
  return true;
}

// How a test writes a sheet: each choice a form some spreadsheet exports.
struct Estilo {
  char separador = ';';
  bool latin1 = false;
  bool marca = false;
  bool crlf = false;
  bool fim = false;        // an end column instead of the duration
  bool intercalar = false;  // turmas' rows interleaved
  bool extra = false;       // a column the import ignores
  bool aspas = false;       // every field quoted
  bool lixo = false;        // blank lines and empty rows between rows
  uint64_t semente = 0;     // column order, day and time forms
};

Estilo EstiloAoAcaso(Aleatorio& r) {
  Estilo e;
  e.separador = r.Vez(2) ? ';' : ',';
  e.latin1 = r.Vez(3);
  e.marca = !e.latin1 && r.Vez(3);
  e.crlf = r.Vez(2);
  e.fim = r.Vez(2);
  e.intercalar = r.Vez(2);
  e.extra = r.Vez(3);
  e.aspas = r.Vez(4);
  e.lixo = r.Vez(3);
  e.semente = r.Proximo();
  return e;
}

std::string Dois(int v) {
  std::string s = std::to_string(v);
  return v < 10 ? "0" + s : s;
}

std::string HoraEscrita(int32_t minutos, Aleatorio& r) {
  int h = minutos / 60, m = minutos % 60;
  std::string s;
  switch (r.Entre(0, 6)) {
    case 0:  // H:MM
      s = std::to_string(h);
      s += ':';
      s += Dois(m);
      break;
    case 1:  // HH:MM
      s = Dois(h);
      s += ':';
      s += Dois(m);
      break;
    case 2:  // HHMM
      s = Dois(h);
      s += Dois(m);
      break;
    case 3:  // HMM, or HHMM from 10:00
      s = std::to_string(h);
      s += Dois(m);
      break;
    case 4:  // 14h05, 14H05
      s = std::to_string(h);
      s += r.Vez(2) ? 'h' : 'H';
      s += Dois(m);
      break;
    case 5:  // 14h on the hour, else 14h05
      s = std::to_string(h);
      s += 'h';
      if (m != 0) s += Dois(m);
      break;
    default:  // H:MM:SS, as some spreadsheets export every time
      s = std::to_string(h);
      s += ':';
      s += Dois(m);
      s += ":00";
      break;
  }
  return s;
}

std::string DiaEscrito(int dia, Aleatorio& r) {
  static const std::vector<std::vector<std::string>> kFormas = {
      {"domingo", "Domingo", "dom", "DOM", "Dom."},
      {"segunda", "Segunda-feira", "seg", "2\xC2\xAA", "2a", "2.\xC2\xAA feira", "seg."},
      {"ter\xC3\xA7" "a", "Ter\xC3\xA7" "a-feira", "terca", "ter", "3\xC2\xAA", "Ter."},
      {"quarta", "Quarta-Feira", "qua", "4\xC2\xAA", "qua."},
      {"quinta", "QUINTA", "qui", "5a", "Quint."},
      {"sexta", "sexta feira", "sex", "6\xC2\xAA", "sex."},
      {"s\xC3\xA1" "bado", "S\xC3\x81" "BADO", "sab", "s\xC3\xA1" "b", "S\xC3\xA1" "b.", "Sab"},
  };
  if (r.Vez(2)) return std::to_string(dia);
  const std::vector<std::string>& f = kFormas[static_cast<std::size_t>(dia - 1)];
  return f[static_cast<std::size_t>(r.Entre(0, static_cast<int>(f.size()) - 1))];
}

void Campo(std::string& linha, std::string_view valor, const Estilo& e, Aleatorio& r) {
  bool aspas = e.aspas || r.Vez(8) || valor.find_first_of(std::string{e.separador, '"'}) != std::string_view::npos;
  if (!aspas) {
    linha += valor;
    return;
  }
  linha += '"';
  for (char c : valor) {
    if (c == '"') linha += '"';
    linha += c;
  }
  linha += '"';
}

// The catalogue as a sheet, in UTF-8 (converted at the end for Latin-1).
std::string ParaCsv(const Catalogo& cat, const Estilo& e) {
  Aleatorio r(e.semente);
  // Each column under one of the names sheets give it.
  const std::vector<std::vector<std::string>> kCabecalhos = {
      {"Disciplina", "Unidade Curricular", "UC", "unidade  curricular"},
      {"turma", "Turno", "TURMA"},
      {"VAGAS", "Vagas"},
      {"Dia", "Dia da semana", "DIA DA SEMANA"},
      {"In\xC3\xAD" "cio", "Hora in\xC3\xAD" "cio", "Hora Inicio", "hora de in\xC3\xAD" "cio"},
      {"Fim", "Hora fim", "Hora de Fim"},
      {"Dura\xC3\xA7\xC3\xA3o", "DURACAO"},
  };
  std::vector<std::string> nomes;
  for (std::size_t c = 0; c < kCabecalhos.size(); ++c) {
    if (c == (e.fim ? 6u : 5u)) continue;
    const std::vector<std::string>& v = kCabecalhos[c];
    nomes.push_back(v[static_cast<std::size_t>(r.Entre(0, static_cast<int>(v.size()) - 1))]);
  }
  if (e.extra) nomes.push_back("Sala");
  std::vector<std::size_t> ordem(nomes.size());
  for (std::size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
  for (std::size_t i = ordem.size(); i > 1; --i) std::swap(ordem[i - 1], ordem[r.Proximo() % i]);
  const std::string fimLinha = e.crlf ? "\r\n" : "\n";

  std::string csv = e.marca ? "\xEF\xBB\xBF" : "";
  auto linha = [&](const std::vector<std::string>& valores) {
    std::string l;
    for (std::size_t i = 0; i < ordem.size(); ++i) {
      if (i > 0) l += e.separador;
      Campo(l, valores[ordem[i]], e, r);
    }
    csv += l;
    csv += fimLinha;
    if (e.lixo && r.Vez(4)) {
      if (r.Vez(2)) csv.append(ordem.size() - 1, e.separador);
      csv += fimLinha;
    }
  };
  linha(nomes);

  // Rows: each turma's lessons in order; interleaved, lesson k of every turma
  // before lesson k + 1 of any, which keeps the order of first appearance.
  struct Fila {
    int disciplina, turma;
  };
  std::vector<Fila> turmas;
  int maisAulas = 0;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const Disciplina& d = cat.Disciplinas[i];
    for (int t = d.PrimeiraTurma; t < d.PrimeiraTurma + d.NumTurmas; ++t) {
      turmas.push_back({i, t});
      maisAulas = std::max<int>(maisAulas, cat.Turmas[t].NumAulas);
    }
  }
  auto aula = [&](const Fila& f, int k) {
    const Turma& t = cat.Turmas[f.turma];
    const Aula& a = cat.Aulas[t.PrimeiraAula + k];
    std::string vagas = std::to_string(t.Vagas);
    if (r.Vez(6)) vagas = "0" + vagas;
    std::vector<std::string> v = {Latin1ParaUtf8(cat.Disciplinas[f.disciplina].Nome.Vista()),
                                  Latin1ParaUtf8(t.Nome.Vista()),
                                  vagas,
                                  DiaEscrito(a.Dia, r),
                                  HoraEscrita(a.Inicio, r),
                                  HoraEscrita(e.fim ? a.Fim : a.Fim - a.Inicio, r)};
    if (e.extra) v.push_back(r.Vez(2) ? "" : "B" + std::to_string(r.Entre(1, 40)));
    linha(v);
  };
  if (e.intercalar) {
    for (int k = 0; k < maisAulas; ++k) {
      for (const Fila& f : turmas) {
        if (k < cat.Turmas[f.turma].NumAulas) aula(f, k);
      }
    }
  } else {
    for (const Fila& f : turmas) {
      for (int k = 0; k < cat.Turmas[f.turma].NumAulas; ++k) aula(f, k);
    }
  }
  if (!e.latin1) return csv;
  std::optional<std::string> l1 = DoTerminalParaLatin1(csv, Codificacao::Utf8);
  EXPECT_TRUE(l1.has_value());
  // Latin-1 bytes that happen to read as UTF-8 would be taken as UTF-8, as
  // they should; such a sheet is written in UTF-8 instead.
  TextoTabela t;
  if (!l1 || DecodificarTabela(*l1, &t).has_value() || t.origem != OrigemTexto::Latin1) return csv;
  return *l1;
}

// Imports the sheet of `catalogo` and checks that horarios makes the same of
// both. False when the catalogue is not one a sheet can hold.
bool IdaEVolta(const std::string& catalogo, const Estilo& estilo, const std::string& oque) {
  auto cat = std::make_unique<Catalogo>();
  if (LerCatalogoSilencioso(catalogo, *cat).has_value() || !Exprimivel(*cat)) return false;
  std::string csv = ParaCsv(*cat, estilo);
  Resultado r = Importar(csv, "t.csv");
  EXPECT_EQ(r.estado, 0) << oque << "\n" << r.mensagens << csv;
  if (r.estado != 0) return true;
  Corrida original = Correr(catalogo), importado = Correr(r.saida.value());
  EXPECT_EQ(importado.estado, original.estado) << oque << "\n" << csv;
  EXPECT_EQ(importado.mensagens, original.mensagens) << oque << "\n" << csv;
  EXPECT_TRUE(importado.relatorio == original.relatorio) << oque << "\n" << csv;
  return true;
}

std::string LerFicheiroTeste(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A catalogue as horarios's format writes it, with numbers in the forms the
// format allows (leading zeros, "+", HHMM minute parts of 60 and over), from
// shapes that make the search work: clashes, turmas sharing names across
// disciplines, full turmas, lessons at both ends of the day.
std::string CatalogoAoAcaso(Aleatorio& r) {
  static const char* kDisciplinas[] = {"C\xE1lculo I", "\xC1lgebra Linear", "F\xEDsica Geral", "Qu\xEDmica",
                                       "Programa\xE7\xE3o", "Estat\xEDstica; Probabilidades", "Economia, Gest\xE3o",
                                       "Ingl\xEAs \"B2\"", "Desenho T\xE9\x63nico", "Biologia",
                                       "Laborat\xF3rio de Sistemas Digitais"};
  static const char* kTurmas[] = {"T1", "T2", "TP1", "TP2", "PL1", "PL2", "Noite", "\xC9lan", "P;1", "A,B"};
  int numDisc = r.Entre(1, 10);
  long produto = 1;
  std::vector<int> ordemDisc(11);
  for (int i = 0; i < 11; ++i) ordemDisc[static_cast<std::size_t>(i)] = i;
  for (int i = 10; i > 0; --i) std::swap(ordemDisc[static_cast<std::size_t>(i)], ordemDisc[r.Proximo() % static_cast<uint64_t>(i + 1)]);
  std::string t = r.Vez(5) ? "0" : "";
  t += std::to_string(numDisc);
  t += '\n';
  for (int i = 0; i < numDisc; ++i) {
    int maxTurmas = static_cast<int>(std::min<long>(4, 20000 / produto));
    int numTurmas = r.Entre(1, std::max(1, maxTurmas));
    produto *= numTurmas;
    t += kDisciplinas[ordemDisc[static_cast<std::size_t>(i)]];
    t += '\n';
    t += std::to_string(numTurmas);
    t += '\n';
    std::vector<int> nomes(10);
    for (int k = 0; k < 10; ++k) nomes[static_cast<std::size_t>(k)] = k;
    for (int k = 9; k > 0; --k) std::swap(nomes[static_cast<std::size_t>(k)], nomes[r.Proximo() % static_cast<uint64_t>(k + 1)]);
    for (int j = 0; j < numTurmas; ++j) {
      t += kTurmas[nomes[static_cast<std::size_t>(j)]];
      t += '\n';
      int vagas = r.Vez(5) ? 0 : r.Vez(10) ? r.Entre(1000, 32767) : r.Entre(1, 60);
      t += r.Vez(6) ? "+" : "";
      t += std::to_string(vagas);
      t += '\n';
      int numAulas = r.Entre(1, 3);  // at most 10 x 4 x 3 lessons: within the limits
      t += std::to_string(numAulas);
      t += '\n';
      for (int k = 0; k < numAulas; ++k) {
        int dia = r.Vez(8) ? r.Entre(1, 7) : r.Entre(2, 6);
        int inicio = r.Vez(10) ? r.Entre(0, 287) * 5 : r.Entre(96, 240) * 5;
        int duracao = r.Vez(8) ? r.Entre(1, 30) : r.Entre(6, 48) * 5;
        if (inicio + duracao > 1440) duracao = 1440 - inicio;
        if (duracao <= 0) {
          inicio = 1380;
          duracao = 60;
        }
        t += std::to_string(dia);
        t += ' ';
        t += std::to_string(inicio / 60 * 100 + inicio % 60);
        t += ' ';
        // A duration of 60 to 99 minutes may be written with a minute part
        // of 60 and over, which horarios reads as those minutes.
        int hhmm = duracao >= 60 && duracao < 100 && r.Vez(3) ? duracao : duracao / 60 * 100 + duracao % 60;
        t += std::to_string(hhmm);
        t += '\n';
      }
    }
  }
  return t;
}

TEST(IdaEVolta, CatalogosAoAcaso) {
  Aleatorio r(20261222);
  int feitos = 0;
  for (int n = 0; n < 300; ++n) {
    std::string catalogo = CatalogoAoAcaso(r);
    Estilo e = EstiloAoAcaso(r);
    std::string oque = "catálogo ao acaso ";
    oque += std::to_string(n);
    oque += ":\n";
    oque += catalogo;
    if (IdaEVolta(catalogo, e, oque)) ++feitos;
  }
  EXPECT_EQ(feitos, 300);  // the generator makes only catalogues a sheet can hold
}

TEST(IdaEVolta, CatalogosDoProjeto) {
  std::vector<std::pair<std::string, std::string>> fontes;
  fontes.emplace_back("README", "2\nCalculo\n2\nT1\n30\n2\n2 800 200\n4 930 130\nT2\n0\n1\n3 900 300\n"
                                "Fisica\n1\nPL1\n25\n1\n2 900 100\n");
  const fs::path raiz = HORARIOS_RAIZ;
  fontes.emplace_back("examples/primeiro-ano.txt", LerFicheiroTeste(raiz / "examples/primeiro-ano.txt"));
  std::vector<fs::path> casos;
  for (const fs::directory_entry& d : fs::directory_iterator(raiz / "tests/e2e/cases")) {
    if (fs::exists(d.path() / "cat.txt")) casos.push_back(d.path() / "cat.txt");
  }
  std::sort(casos.begin(), casos.end());
  for (const fs::path& c : casos) fontes.emplace_back(c.string(), LerFicheiroTeste(c));
  ASSERT_FALSE(fontes[1].second.empty());

  Aleatorio r(7);
  int feitos = 0;
  for (const auto& [nome, catalogo] : fontes) {
    bool feito = false;
    for (int k = 0; k < 4; ++k) feito = IdaEVolta(catalogo, EstiloAoAcaso(r), nome) || feito;
    if (feito) ++feitos;
  }
  // The example, the larger example and the cases that a sheet can hold.
  EXPECT_GE(feitos, 10);
}

// On any bytes: a catalogue horarios reads to its end, or errors, never both.
void Robusto(std::string_view bytes, bool cortar) {
  OpcoesImportar o;
  o.cortar = cortar;
  Resultado r = Importar(bytes, "t.csv", o);
  if (r.estado == 0) {
    EXPECT_EQ(r.mensagens, "");
    auto cat = std::make_unique<Catalogo>();
    std::optional<Parada> p = LerCatalogoSilencioso(r.saida.value(), *cat);
    EXPECT_FALSE(p.has_value()) << r.saida.value();
    EXPECT_GE(cat->NumDisciplinas, 1);
  } else {
    EXPECT_EQ(r.estado, 2);
    EXPECT_FALSE(r.saida);
    ASSERT_FALSE(r.mensagens.empty());
    std::istringstream linhas(r.mensagens);
    for (std::string l; std::getline(linhas, l);) {
      EXPECT_EQ(l.rfind("t.csv:", 0), 0u) << l;
      EXPECT_NE(l.find(": erro: "), std::string::npos) << l;
    }
    EXPECT_EQ(r.mensagens.back(), '\n');
  }
}

TEST(IdaEVolta, FolhasEstragadas) {
  Aleatorio r(99);
  // Entry 5 stands for a NUL byte.
  static const char* kPedacos[] = {"\"", ";",  ",",  "\n",    "\r",   "",     "\xE9", "\xC3\xA9",
                                   "\xEF\xBB\xBF", "\x96", "99", ":", "24:00", "0:00", " "};
  int bons = 0;
  for (int n = 0; n < 1500; ++n) {
    Aleatorio rc(r.Proximo());
    std::string catalogo = CatalogoAoAcaso(rc);
    auto cat = std::make_unique<Catalogo>();
    ASSERT_FALSE(LerCatalogoSilencioso(catalogo, *cat).has_value());
    std::string csv = ParaCsv(*cat, EstiloAoAcaso(rc));
    int mudancas = r.Entre(1, 4);
    for (int m = 0; m < mudancas && !csv.empty(); ++m) {
      std::size_t onde = r.Proximo() % csv.size();
      int k = r.Entre(0, 14);
      std::string_view pedaco = k == 5 ? std::string_view("\0", 1) : std::string_view(kPedacos[k]);
      switch (r.Entre(0, 2)) {
        case 0:
          csv.insert(onde, pedaco);
          break;
        case 1:
          csv.replace(onde, 1, pedaco);
          break;
        default:
          csv.erase(onde, static_cast<std::size_t>(r.Entre(1, 8)));
          break;
      }
    }
    Robusto(csv, r.Vez(2));
    bons += Importar(csv, "t.csv").estado == 0;
  }
  // Both outcomes are exercised.
  EXPECT_GT(bons, 50);
  EXPECT_LT(bons, 1450);
}

}  // namespace
}  // namespace horarios::ferramentas::importar
