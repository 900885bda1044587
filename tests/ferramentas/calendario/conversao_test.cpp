// A catalogue saved as UTF-8 gives the calendar its names as typed and the
// same UIDs as its Latin-1 copy from horarios-verificar --converter, so
// importing again after converting the file updates the same events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ferramentas/calendario/calendario.h"
#include "ferramentas/verificar/converter.h"
#include "support/aleatorio.h"

namespace horarios::ferramentas::calendario {
namespace {

OpcoesCalendario Opcoes() {
  OpcoesCalendario o;
  o.catalogo = "cat.txt";
  o.inicio = "2026-09-14";
  o.fim = "2026-10-30";
  o.sourceDateEpoch = "1767225600";
  return o;
}

// The values of every line NOME:... of an iCalendar text.
std::vector<std::string> Valores(const std::string& ics, const std::string& nome) {
  std::vector<std::string> r;
  for (std::size_t p = ics.find("\r\n" + nome + ":"); p != std::string::npos; p = ics.find("\r\n" + nome + ":", p + 1)) {
    const std::size_t inicio = p + 3 + nome.size();
    r.push_back(ics.substr(inicio, ics.find("\r\n", inicio) - inicio));
  }
  return r;
}

struct Calendario {
  std::string mensagens, ics;
};

Calendario Gerar(const std::string& catalogo, int64_t k = 1) {
  OpcoesCalendario o = Opcoes();
  o.horario = k;
  Resultado r = GerarCalendario(catalogo, o);
  EXPECT_EQ(r.estado, kEstadoOk) << r.mensagens;
  return {r.mensagens, r.saida.value_or("")};
}

std::string Convertido(const std::string& utf8) {
  verificar::Conversao c = verificar::ConverterParaLatin1(utf8);
  EXPECT_EQ(c.origem, verificar::Conversao::Origem::Utf8);
  return c.bytes;
}

TEST(Conversao, NomesComoForamEscritosEUidsDaCopia) {
  // Two disciplines, each name with accents; "Análise" has two turmas, so
  // there are two timetables.
  const std::string utf8 =
      "2\nAn\xC3\xA1lise Matem\xC3\xA1tica\n2\nTe\xC3\xB3rica\n30\n1\n2 800 200\nPr\xC3\xA1tica\n20\n1\n3 800 200\n"
      "Programa\xC3\xA7\xC3\xA3o\n1\nT1\n25\n1\n4 1400 130\n";
  const std::string latin1 = Convertido(utf8);
  for (int64_t k : {1, 2}) {
    const Calendario antes = Gerar(utf8, k), depois = Gerar(latin1, k);
    EXPECT_EQ(Valores(antes.ics, "UID"), Valores(depois.ics, "UID")) << k;
    EXPECT_EQ(Valores(antes.ics, "UID").size(), 2u);
    // No name is cut or changed by the conversion: the titles are the same too.
    EXPECT_EQ(Valores(antes.ics, "SUMMARY"), Valores(depois.ics, "SUMMARY")) << k;
    EXPECT_EQ(depois.mensagens, "");
  }
  EXPECT_EQ(Valores(Gerar(utf8).ics, "SUMMARY"),
            (std::vector<std::string>{"Análise Matemática (Teórica)", "Programação (T1)"}));
  EXPECT_NE(Gerar(utf8).mensagens.find("aviso: cat.txt está em UTF-8"), std::string::npos);
}

TEST(Conversao, NomesCortadosOuTransliteradosGuardamOsUids) {
  // "Programação Orientada a Objetos" is 33 bytes in UTF-8 (horarios keeps
  // 32, losing the "s") and 31 in Latin-1 (kept whole); "Laboratório"
  // (12 bytes) as a turma is cut at 8 bytes inside "ó"; the dash becomes "-".
  const std::string utf8 =
      "2\nPrograma\xC3\xA7\xC3\xA3o Orientada a Objetos\n1\nLaborat\xC3\xB3rio\n30\n1\n2 800 200\n"
      "\xC3\x81lgebra \xE2\x80\x93 \xE2\x80\x9CLinear\xE2\x80\x9D\n1\nT1\n25\n1\n4 1400 130\n";
  const std::string latin1 = Convertido(utf8);
  const Calendario antes = Gerar(utf8), depois = Gerar(latin1);
  EXPECT_EQ(Valores(antes.ics, "UID"), Valores(depois.ics, "UID"));
  EXPECT_EQ(Valores(antes.ics, "SUMMARY"),
            (std::vector<std::string>{"Programação Orientada a Objeto (Laborat\\\\xC3)", "Álgebra – “Linear” (T1)"}));
  EXPECT_EQ(Valores(depois.ics, "SUMMARY"),
            (std::vector<std::string>{"Programação Orientada a Objetos (Laborató)", "Álgebra - \"Linear\" (T1)"}));
}

// A catalogue of random UTF-8 names, each one long enough now and then to be
// cut, from letters Latin-1 has, characters it lacks (with a stand-in or
// without) and invisible ones; every name starts with a tag of its own, so
// no two are equal before or after the conversion and the timetables are
// the same in both files.
std::string Sorteado(teste::Aleatorio& a) {
  static const char* const kPedacos[] = {"a", "B", " ", "\xC3\xA1", "\xC3\xA7", "\xC3\x83", "\xC2\xBA",
                                         "\xE2\x80\x93", "\xE2\x80\x9C", "\xE2\x80\xA6", "\xE2\x82\xAC",
                                         "\xCE\xA9", "\xF0\x9F\x93\x90", "\xE2\x80\x8B", "\xEF\xBB\xBF"};
  auto nome = [&](char tag, int n, int maximo) {
    std::string r = std::string(1, tag) + std::to_string(n);
    while (a.Vez(maximo) == false) r += kPedacos[a.Entre(0, std::size(kPedacos) - 1)];
    return r;
  };
  const int nd = a.Entre(1, 4);
  std::string r = std::to_string(nd) + "\n";
  int turmas = 0;
  for (int d = 1; d <= nd; ++d) {
    const int nt = a.Entre(1, 3);
    r += nome('D', d, 18) + "\n" + std::to_string(nt) + "\n";
    for (int t = 1; t <= nt; ++t) {
      r += nome('T', ++turmas, 5) + "\n" + std::to_string(a.Entre(1, 40)) + "\n1\n";
      r += std::to_string(a.Entre(1, 7)) + " " + std::to_string(a.Entre(8, 20) * 100) + " 100\n";
    }
  }
  return r;
}

TEST(Conversao, CatalogosSorteadosDaoOsMesmosUids) {
  teste::Aleatorio a(20260918);
  int comparados = 0;
  for (int caso = 0; caso < 120; ++caso) {
    const std::string utf8 = Sorteado(a);
    OpcoesCalendario o = Opcoes();
    Resultado antes = GerarCalendario(utf8, o);
    if (antes.estado != kEstadoOk) continue;  // no timetable: lessons clash
    Resultado depois = GerarCalendario(Convertido(utf8), o);
    ASSERT_EQ(depois.estado, kEstadoOk) << utf8;
    EXPECT_EQ(Valores(*antes.saida, "UID"), Valores(*depois.saida, "UID")) << utf8;
    EXPECT_EQ(Valores(*antes.saida, "DESCRIPTION"), Valores(*depois.saida, "DESCRIPTION")) << utf8;
    ++comparados;
  }
  EXPECT_GT(comparados, 50);
}

// Under rules too: the same rules on the file and on its copy leave the same
// turmas, and their lessons keep their UIDs, also when distinguir-turmas
// gives them names made from the names' bytes, which the conversion changes.
TEST(Conversao, SobAsMesmasRegrasOsMesmosUids) {
  teste::Aleatorio a(20270101);
  const std::vector<std::vector<TextoRegra>> regras = {
      {{TipoRegra::DistinguirTurmas, "", ""}},
      {{TipoRegra::Bloquear, "1", ""}, {TipoRegra::DistinguirTurmas, "", ""}},
      {{TipoRegra::ComVagas, "", ""}, {TipoRegra::Bloquear, "seg 8:00-10:00", ""}},
  };
  int comparados = 0;
  for (int caso = 0; caso < 90; ++caso) {
    const std::string utf8 = Sorteado(a);
    if (!PareceUtf8(utf8)) continue;  // all ASCII: nothing to convert
    OpcoesCalendario o = Opcoes();
    o.preferencias.regras = regras[static_cast<std::size_t>(caso) % regras.size()];
    Resultado antes = GerarCalendario(utf8, o);
    if (antes.estado != kEstadoOk) continue;  // no timetable
    Resultado depois = GerarCalendario(Convertido(utf8), o);
    ASSERT_EQ(depois.estado, kEstadoOk) << depois.mensagens << utf8;
    EXPECT_EQ(Valores(*antes.saida, "UID"), Valores(*depois.saida, "UID")) << utf8;
    ++comparados;
  }
  EXPECT_GT(comparados, 30);
  // A rule that names a discipline finds it in both files.
  const std::string nomes = "2\nAn\xC3\xA1lise\n2\nTe\xC3\xB3rica\n30\n1\n2 800 200\nPr\xC3\xA1tica\n20\n1\n3 800 200\n"
                            "Programa\xC3\xA7\xC3\xA3o\n1\nT1\n25\n1\n4 1400 130\n";
  OpcoesCalendario o = Opcoes();
  o.preferencias.regras = {{TipoRegra::Excluir, "An\xC3\xA1lise=Te\xC3\xB3rica", ""}};
  Resultado antes = GerarCalendario(nomes, o), depois = GerarCalendario(Convertido(nomes), o);
  ASSERT_TRUE(antes.saida && depois.saida) << antes.mensagens << depois.mensagens;
  EXPECT_EQ(Valores(*antes.saida, "UID"), Valores(*depois.saida, "UID"));
  EXPECT_EQ(Valores(*antes.saida, "SUMMARY"), (std::vector<std::string>{"Análise (Prática)", "Programação (T1)"}));
}

}  // namespace
}  // namespace horarios::ferramentas::calendario
