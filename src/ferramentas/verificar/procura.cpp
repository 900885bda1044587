// The avisos about the file as a whole and about the stops of horarios's
// search.
#include <fmt/format.h>

#include <algorithm>

#include "ferramentas/comum/dias.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/verificar/verificador.h"
#include "input/leitor.h"

namespace horarios::ferramentas::verificar {

// The first character past ASCII in a name of a UTF-8 file.
void Verificador::NomesEmUtf8() {
  // Returns at the first such character, so the whole file gets one aviso however many names are
  // affected.
  for (const NomeLido& n : nomesLidos_) {
    for (std::size_t i = 0; i < n.bytes.size(); ++i) {
      if (static_cast<unsigned char>(n.bytes[i]) < 0x80) continue;
      // Cut at the name's end, a character may be only partly in it: the
      // file holds the rest.
      const PosicaoTexto onde = Adiante(n.pos, static_cast<int64_t>(i));
      // Four bytes are the longest UTF-8 character. They are read from the file at that position,
      // not from the name, which may end in the middle of the character.
      const std::string bytes = Trecho(static_cast<uint64_t>(onde.byte), 4);
      std::size_t f = 0;
      char32_t c;
      const std::string_view caracter = DecodificarUtf8(bytes, f, &c) ? std::string_view(bytes).substr(0, f)
                                                                       : std::string_view(n.bytes).substr(i, 1);
      // A byte-order mark has no look of its own: it is named.
      const std::string qual = c == 0xFEFF && caracter.size() == 3 ? "uma marca de ordem de bytes (BOM)" : Aspas(caracter);
      Aviso(onde,
            fmt::format("o ficheiro está em UTF-8, mas o horarios lê cada byte como um carácter Latin-1: {} sai '{}' e "
                        "conta {} bytes nos nomes; converta o ficheiro com --converter SAIDA",
                        qual, NomeVisivel(caracter), caracter.size()));
      return;
    }
  }
}

// Names of a file that is not UTF-8 with pieces that are: pasted from
// elsewhere, they show garbled.
void Verificador::PedacosUtf8() {
  // Unlike NomesEmUtf8, this gives one aviso for each affected name: the break leaves only the
  // loop over the bytes, after the name's first piece.
  for (const NomeLido& n : nomesLidos_) {
    for (std::size_t i = 0; i < n.bytes.size(); ++i) {
      // 0xC2 is the lowest byte that can start a UTF-8 character of several bytes; below it are
      // ASCII, continuation bytes and two leads that are never valid.
      if (static_cast<unsigned char>(n.bytes[i]) < 0xC2) continue;
      std::size_t f = i;
      char32_t c;
      // A genuine Latin-1 letter normally fails here: 'é' is the byte E9, which would need two
      // continuation bytes after it, and an ordinary letter or a blank is not one.
      if (!DecodificarUtf8(n.bytes, f, &c)) continue;
      // Decoding moved f past the character, so f - i is its length in bytes.
      const std::string_view pedaco = std::string_view(n.bytes).substr(i, f - i);
      // The piece as UTF-8 shows it, a control character as \xNN too.
      const std::string lido = TextoDigitado(pedaco, Codificacao::Utf8);
      Aviso(Adiante(n.pos, static_cast<int64_t>(i)),
            fmt::format("o nome {} tem texto em UTF-8 ('{}', em {} bytes) num ficheiro que não está em UTF-8: o "
                        "horarios mostra-o assim, com {} no lugar de '{}'; escreva-o em Latin-1, como o resto do "
                        "ficheiro",
                        Aspas(TiraBrancos(n.bytes)), lido, pedaco.size(), Aspas(pedaco), lido));
      break;
    }
  }
}

void Verificador::AvisosDoFicheiro() {
  // The two checks of names exclude each other, and a file with a UTF-8 or UTF-16 mark gets
  // neither. The avisos about line ends below don't depend on the encoding.
  const bool utf16 = analise_.marca == Marca::Utf16le || analise_.marca == Marca::Utf16be;
  if (analise_.EUtf8() && analise_.marca != Marca::Utf8) {
    NomesEmUtf8();
  } else if (!analise_.EUtf8() && !utf16) {
    PedacosUtf8();
  }
  if (analise_.misturado) {
    // The aviso stands at the first line whose end differs from the first one's, so one flag gives
    // both names: when the first end is CR LF, this line's is LF, and the other way round.
    Aviso(analise_.primeiroDiferente,
          fmt::format("fins de linha misturados: esta linha acaba em {} e a linha {} em {} (o horarios aceita ambos, "
                      "mas o ficheiro foi escrito por programas diferentes)",
                      analise_.primeiroCrLf ? "LF" : "CR LF", analise_.primeiroFim.linha,
                      analise_.primeiroCrLf ? "CR LF" : "LF"));
  }
  if (analise_.crSozinho) {
    Aviso(analise_.primeiroCrSozinho,
          "um CR sem LF a seguir: o horarios só termina as linhas em LF, e o CR fica no texto da linha");
  }
}

// "'T1' de 'A', 'T2' de 'B' e 'T1' de 'C'": the turmas of a timetable, with
// their vacancies for a 201.
std::string Verificador::ListaDoHorario(const Testemunha& t, int estado) const {
  const int n = cat_.NumDisciplinas;
  Texto r;
  for (int i = 1; i <= n; ++i) {
    const int u = t.turma[static_cast<std::size_t>(i)];
    // Before the last turma goes " e ", before the others a comma; with a single discipline
    // neither is written.
    if (i > 1) r << (i == n ? " e " : ", ");
    if (Nomes::Vazio(cat_.Turmas[u].Nome.Vista())) {
      // A turma without a visible name is given by its place in its discipline, counted from 1:
      // with PrimeiraTurma 5, the table index 7 is the third.
      r("a turma n.º {}", u - cat_.Disciplinas[i].PrimeiraTurma + 1);
    } else {
      r << Aspas(cat_.Turmas[u].Nome.Vista());
    }
    r(" {}", nomes_.DeDisciplina(i));
    if (estado == kErroIntervalo) r(" ({} vagas)", cat_.Turmas[u].Vagas);
  }
  return r.Tirar();
}

void Verificador::AvisoDaProcura(int estado, const std::optional<Testemunha>& w, std::string_view depois) {
  // The size is taken first so that `depois` is added only to an aviso made by this call. If none
  // was added, back() would be an earlier achado, or there would be no element at all.
  const std::size_t antes = achados.size();
  if (estado == kErroIntervalo) {
    AvisoDe201(w);
  } else {
    AvisoDe215(w);
  }
  if (achados.size() > antes) achados.back().texto.append(depois);
}

std::string Verificador::ParesIncoerentes(const Incoerencias& r, std::size_t max) const {
  auto turma = [&](int t, int d) {
    std::string_view nome = cat_.Turmas[t].Nome.Vista();
    const std::string qual = Nomes::Vazio(nome) ? fmt::format("a turma n.º {}", t - cat_.Disciplinas[d].PrimeiraTurma + 1)
                                                : Aspas(nome);
    return fmt::format("{} {} (linha {})", qual, nomes_.DeDisciplina(d), posNomeTurma_[t].linha);
  };
  std::vector<std::string> itens;
  // The pairs are taken in the order they have in r.pares, so that order decides which are shown.
  // With five pairs and a max of 3, three are written out and the end says that there are two
  // more.
  for (std::size_t i = 0; i < r.pares.size() && i < max; ++i) {
    const ParIncoerente& p = r.pares[i];
    itens.push_back(fmt::format("{} com {}: {}", turma(p.turma, p.disciplina), turma(p.outraTurma, p.outra),
                                Plural(static_cast<int64_t>(p.linhas), "vez", "vezes")));
  }
  Texto t;
  t << Enumeracao(itens);
  if (r.pares.size() > max) t(" (e mais {})", Plural(static_cast<int64_t>(r.pares.size() - max), "par", "pares"));
  return t.Tirar();
}

namespace {

// "4402287 bytes, 4,2 MiB": a size as bytes and, from a MiB up, in the unit
// that reads best.
std::string Bytes(uint64_t n) {
  static constexpr std::string_view kUnidades[] = {"MiB", "GiB", "TiB"};
  // Below 1048576 bytes the plain count is enough.
  if (n < (uint64_t{1} << 20)) return fmt::format("{} bytes", n);
  double v = static_cast<double>(n) / static_cast<double>(uint64_t{1} << 20);
  std::size_t u = 0;
  // Stops at the last unit even when v is still 1024 or more, so that kUnidades is not read past
  // its end. For 4402287 bytes v is about 4.198 and the loop doesn't run: "4,2 MiB".
  for (; v >= 1024 && u + 1 < std::size(kUnidades); ++u) v /= 1024;
  std::string numero = fmt::format("{:.1f}", v);
  // fmt writes the decimal point as a dot here, whatever the locale; the messages are in
  // Portuguese, which uses a comma.
  std::replace(numero.begin(), numero.end(), '.', ',');
  return fmt::format("{} bytes, {} {}", n, numero, kUnidades[u]);
}

}  // namespace

// Gives the message in one of two ways: returned as text for the caller to place, or raised as an
// aviso with an empty string returned. `depois` ends the message in both, so the caller must not
// add it again.
std::string Verificador::AvisoDeIncoerencia(const Incoerencias& r, std::string_view depois) {
  const std::string quantas = r.exata ? fmt::format("{} linhas", r.linhas) : fmt::format("pelo menos {} linhas", r.linhas);
  const std::string bytes = r.exata ? Bytes(r.bytes)
                                    : fmt::format("pelo menos {}; a contagem parou ao fim do tempo que tinha", Bytes(r.bytes));
  // A count cut short is only a lower bound, so it becomes an aviso however small it is.
  if (r.linhas <= kMaxLinhasIncoerencia && r.exata) {
    return fmt::format("o horarios escreve {} 'Aviso: Incoerência no horário da Turma ...' ({}) durante a procura, "
                       "de turmas com o mesmo nome que colidem: {}{}",
                       quantas, bytes, ParesIncoerentes(r, 3), depois);
  }
  // Needs at least one pair in r.pares: the aviso stands at the name of the first pair's turma.
  Aviso(posNomeTurma_[r.pares.front().turma],
        fmt::format("o horarios escreve {} 'Aviso: Incoerência no horário da Turma ...' ({}) durante a procura: uma "
                    "por cada escolha das disciplinas anteriores em que uma turma colide primeiro com outra do mesmo "
                    "nome; para o horarios, turmas com o mesmo nome são o mesmo turno, e contam a mais no índice; para "
                    "o evitar, dê às turmas nomes distintos (horarios-filtrar --distinguir-turmas); as que mais "
                    "escrevem: {}{}",
                    quantas, bytes, ParesIncoerentes(r, 3), depois));
  return {};
}

void Verificador::AvisoDe201(const std::optional<Testemunha>& w) {
  // Where: the first turma with negative vacancies in that timetable, or in the catalogue.
  const int n = cat_.NumDisciplinas;
  // Turma indices start at 1, so 0 means that none was found yet, and it also ends both loops as
  // soon as one is.
  int alvo = 0;
  // Without a timetable w is false and this loop doesn't run, which leaves the choice to the
  // search through the whole catalogue below.
  for (int i = 1; w && i <= n && alvo == 0; ++i) {
    if (cat_.Turmas[w->turma[static_cast<std::size_t>(i)]].Vagas < 0) alvo = w->turma[static_cast<std::size_t>(i)];
  }
  // Also reached when the timetable given has no negative vacancies; alvo stays 0 only if the
  // catalogue has none either, and the aviso then gets an empty position.
  for (int t = 1; t <= cat_.TotalTurmas && alvo == 0; ++t) {
    if (cat_.Turmas[t].Vagas < 0) alvo = t;
  }
  const std::string onde = w ? fmt::format("no horário com {}", ListaDoHorario(*w, kErroIntervalo)) : "num dos horários";
  Aviso(alvo > 0 ? posVagas_[alvo] : PosicaoTexto{},
        fmt::format("a procura de horários do horarios para com o estado 201 {}: as vagas de sinais opostos quase se "
                    "anulam e a média harmónica das vagas não cabe em 32 bits; use só vagas positivas (0 para uma "
                    "turma cheia)",
                    onde));
}

void Verificador::AvisoDe215(const std::optional<Testemunha>& w) {
  // The lesson reaching farthest outside the day, in that timetable or in the catalogue.
  const int n = cat_.NumDisciplinas;
  int alvo = 0;
  // Starting at -1 leaves out lessons that lie strictly inside the day, whose reach is negative. A
  // lesson that touches either edge of the day has reach 0 and can be chosen.
  int64_t alcance = -1;
  auto ver = [&](int t) {
    for (int k = 0; k < cat_.AulasDe(t); ++k) {
      const int a = cat_.Turmas[t].PrimeiraAula + k;
      const Aula& x = cat_.Aulas[a];
      if (x.Dia < 1 || x.Dia > NumDias) continue;
      // The farther of two distances: past the end of the day, or before its start. An Inicio of
      // -600 gives at least 600. Both are widened to 64 bits before the arithmetic, so extreme
      // times don't overflow.
      int64_t longe = std::max<int64_t>(static_cast<int64_t>(x.Fim) - kMinutosDia, -static_cast<int64_t>(x.Inicio));
      // A strict comparison, so among lessons with equal reach the first one visited is kept.
      if (longe > alcance) {
        alcance = longe;
        alvo = a;
      }
    }
  };
  if (w) {
    for (int i = 1; i <= n; ++i) ver(w->turma[static_cast<std::size_t>(i)]);
  } else {
    for (int t = 1; t <= cat_.TotalTurmas; ++t) ver(t);
  }
  const std::string onde = w ? fmt::format("no horário com {}", ListaDoHorario(*w, kErroTransbordo)) : "num dos horários";
  // Without a chosen lesson the message leaves this part out, and the aviso has an empty position.
  const std::string aula =
      alvo > 0 ? fmt::format(", por aulas como esta, de {} a {}", Relogio(cat_.Aulas[alvo].Inicio), Relogio(cat_.Aulas[alvo].Fim))
               : "";
  Aviso(alvo > 0 ? posAula_[alvo] : PosicaoTexto{},
        fmt::format("a procura de horários do horarios para com o estado 215 {}: a carga semanal (a soma, dia a dia, da "
                    "primeira entrada à última saída) passa de 32 bits em minutos{}",
                    onde, aula));
}

}  // namespace horarios::ferramentas::verificar
