// horarios-filtrar on any bytes. With no rule: a catalogue horarios stops on
// while reading gives status 2 and the line that explains the stop; any other
// is rewritten so that horarios reads it back to the same tables and gives
// the same output and status in each report mode (small searches only), and
// the rewrite of the rewrite is itself. With rules drawn from the input's hash
// and the catalogue's own names: the status, and the kept disciplines and
// turmas, each exactly as read, are those a plain reading of the rules gives.
// With distinguir-turmas, the turma names come out apart across disciplines.
// The rules-file reader and the blocked-time reader run on the bytes too.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/filtrar/filtrar.h"
#include "ferramentas/filtrar/reescrita.h"

namespace horarios::fuzz {
namespace {

using ferramentas::Codificacao;
using ferramentas::Resultado;
using ferramentas::TextoRegra;
using ferramentas::TipoRegra;

// The rules come by value, so each one's encoding can be overwritten here without touching the
// caller's list; ComRegras relies on that when it passes the same rules a second time with forcar.
Resultado Filtrar(std::string_view bytes, std::vector<TextoRegra> regras, bool forcar = false) {
  ferramentas::PedidoFiltrar p;
  for (TextoRegra& r : regras) r.cod = Codificacao::Latin1;  // names typed as their own bytes
  p.regras = std::move(regras);
  p.forcar = forcar;
  p.nomeCatalogo = "cat.txt";
  p.cod = Codificacao::Latin1;  // names typed as their own bytes
  return ferramentas::Filtrar(bytes, p);
}

// Bytes below 0x80 are stepped over without the decoder, so ASCII control characters pass as
// valid; only a byte from 0x80 up goes to DecodificarUtf8, which moves i past the sequence. An
// empty string is valid.
bool ValidoUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t c;
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
    } else if (!ferramentas::DecodificarUtf8(s, i, &c)) {
      return false;
    }
  }
  return true;
}

std::unique_ptr<Catalogo> Reler(std::string_view bytes, const char* o_que) {
  auto cat = std::make_unique<Catalogo>();
  if (std::optional<Parada> p = ferramentas::LerCatalogoSilencioso(bytes, *cat)) {
    Falha("%s does not read back: stops with %d: %s", o_que, p->estado, Escapado(bytes).c_str());
  }
  return cat;
}

// Everything one run of horarios shows, joined in a single string so that one comparison covers
// status, standard output and report. Both sides run under the same name cat.txt, so a message
// naming the file cannot tell them apart. The caller passes a fresh p, or a report left by an
// earlier run would be counted too.
std::string Horarios(std::string_view catalogo, teste::PlataformaFalsa& p, int modo) {
  p.ficheiros["cat.txt"] = std::string(catalogo);
  std::vector<std::string> args{"horarios", "cat.txt"};
  if (modo == 1) args.push_back("rel.txt");
  if (modo == 2) args.push_back("");
  int estado = teste::ExecutarFalso(p, args);
  std::string r = Junta("status ", estado, "\nstdout:\n", p.saida);
  // The section is added only when the file was written, so a missing report and an empty one
  // compare as different.
  if (auto it = p.escritos.find("rel.txt"); it != p.escritos.end()) r += Junta("\nreport file:\n", it->second);
  return r;
}

bool MesmaAula(const Aula& a, const Aula& b) { return a.Dia == b.Dia && a.Inicio == b.Inicio && a.Fim == b.Fim; }

// Turma t of `o` and turma u of `f` hold the same name, vacancies, count and lessons.
void MesmaTurma(const Catalogo& o, int t, const Catalogo& f, int u) {
  // PrimeiraAula is left out of the comparison on purpose: dropping turmas moves the lessons of
  // later ones in the table, so lessons are matched by their offset from each turma's own first.
  const Turma &a = o.Turmas[t], &b = f.Turmas[u];
  if (!(a.Nome == b.Nome) || a.Vagas != b.Vagas || a.NumAulas != b.NumAulas) {
    Falha("turma %d comes out as turma %d with another name, vacancies or lesson count", t, u);
  }
  for (int k = 0; k < o.AulasDe(t); ++k) {
    if (!MesmaAula(o.Aulas[a.PrimeiraAula + k], f.Aulas[b.PrimeiraAula + k])) Falha("turma %d: lesson %d differs", t, k + 1);
  }
}

// The rules a plain reading keeps: by discipline and by turma table index.
struct Guardado {
  // True means kept. Both are indexed from 1 like the catalogue's tables, with slot 0 unused.
  // Retiring a discipline clears only its own flag, not those of its turmas, so look at disciplina
  // first.
  std::vector<bool> disciplina, turma;
};

// Rules from the hash, naming what is in the catalogue exactly.
void Regras(const Catalogo& cat, uint64_t h, std::vector<TextoRegra>* regras, Guardado* g) {
  Sorte sorte(h);
  auto tira = [&](uint64_t n) { return static_cast<int>(sorte.Ate(n)); };
  // All start as kept and rules only ever clear flags, so the order of the rules does not matter.
  // Two fixar rules that name different turmas of one discipline leave it with none, which is the
  // emptied case of ComRegras.
  g->disciplina.assign(MaxDisciplinas + 1, true);
  g->turma.assign(MaxTurmas + 1, true);
  // An equals sign separates the two names in a fixar or excluir rule, so a name that holds one
  // could be split in the wrong place; such draws add no rule.
  auto semIgual = [](std::string_view s) { return s.find('=') == std::string_view::npos; };
  for (int k = 1 + tira(3); k > 0; --k) {
    const int nd = cat.NumDisciplinas > 0 ? cat.NumDisciplinas : 0;
    // Zero stands for no discipline, and t below uses it likewise for no turma; the cases that
    // need a name skip the round then, so fewer rules than rounds may come out, even none.
    const int d = nd > 0 ? 1 + tira(static_cast<uint64_t>(nd)) : 0;
    const int nt = d > 0 ? cat.TurmasDe(d) : 0;
    const int t = nt > 0 ? cat.TurmaEscolhida(d, 1 + tira(static_cast<uint64_t>(nt))) : 0;
    const std::string_view nomeD = d > 0 ? cat.Disciplinas[d].Nome.Vista() : "";
    const std::string_view nomeT = t > 0 ? cat.Turmas[t].Nome.Vista() : "";
    // Clears the flag of each turma for which retira, given its discipline and table index,
    // returns true. The others keep what earlier rules left them.
    auto cadaTurma = [&](auto&& retira) {
      for (int e = 1; e <= nd; ++e) {
        for (int c = 1; c <= cat.TurmasDe(e); ++c) {
          int u = cat.TurmaEscolhida(e, c);
          if (retira(e, u)) g->turma[static_cast<std::size_t>(u)] = false;
        }
      }
    };
    switch (tira(5)) {
      // The drawn days are kept twice, as bits for the plain reading and as text for the rule:
      // days 2 and 4 give dias = 4 + 16 = 20 and the text "2,4".
      case 0: {
        int dias = 0;
        std::string texto;
        for (int dia = 1; dia <= 7; ++dia) {
          if (tira(3) != 0) continue;
          dias |= 1 << dia;
          if (!texto.empty()) texto += ",";
          texto += Junta(dia);
        }
        // A rule needs at least one day, so an empty draw becomes day 6, written as a word so that
        // day names are tried as well.
        if (dias == 0) {
          dias = 1 << 6;
          texto = "sexta";
        }
        const bool horas = tira(2) == 1;
        // Minutes since midnight: de is a half hour from 0 to 1410 and ate lies from de + 1 to
        // 1440, so the interval is never empty. With de = 510 and ate = 545 the text gains "
        // 8:30-9:05", the extra zero coming from 545 % 60 = 5.
        const int de = tira(48) * 30, ate = de + 1 + tira(static_cast<uint64_t>(1440 - de));
        if (horas) texto += Junta(" ", de / 60, de % 60 < 10 ? ":0" : ":", de % 60, "-", ate / 60, ate % 60 < 10 ? ":0" : ":", ate % 60);
        regras->push_back({TipoRegra::Bloquear, texto, ""});
        cadaTurma([&](int, int u) {
          for (int a = cat.Turmas[u].PrimeiraAula; a < cat.Turmas[u].PrimeiraAula + cat.AulasDe(u); ++a) {
            const Aula& x = cat.Aulas[a];
            // A lesson whose day is outside 1 to 7 is never blocked; the range test must also come
            // before the shift, which is undefined for a negative or too large day.
            if (x.Dia < 1 || x.Dia > 7 || (dias & (1 << x.Dia)) == 0) continue;
            // Touching ends do not overlap: with a block ending at 545, a lesson from 545 to 600
            // stays and one from 544 goes. Without hours, any lesson on a blocked day is enough to
            // drop the turma.
            if (!horas || (x.Inicio < ate && x.Fim > de)) return true;
          }
          return false;
        });
        break;
      }
      case 1:
      case 2: {
        if (t == 0 || !semIgual(nomeD) || !semIgual(nomeT)) break;
        const bool fixar = tira(2) == 0;
        regras->push_back({fixar ? TipoRegra::Fixar : TipoRegra::Excluir, Junta(nomeD, "=", nomeT), ""});
        // Matching is by name, not by index, so a repeated discipline name brings in each
        // discipline that bears it. Fixar drops the turmas of other names, excluir those of this
        // name, and turmas with equal names share one fate.
        cadaTurma([&](int e, int u) {
          bool daDisciplina = cat.Disciplinas[e].Nome.Vista() == nomeD, daTurma = cat.Turmas[u].Nome.Vista() == nomeT;
          return daDisciplina && (fixar ? !daTurma : daTurma);
        });
        break;
      }
      case 3:
        if (d == 0) break;
        regras->push_back({TipoRegra::Retirar, std::string(nomeD), ""});
        for (int e = 1; e <= nd; ++e) {
          if (cat.Disciplinas[e].Nome.Vista() == nomeD) g->disciplina[static_cast<std::size_t>(e)] = false;
        }
        break;
      case 4:
        regras->push_back({TipoRegra::ComVagas, "", ""});
        cadaTurma([&](int, int u) { return cat.Turmas[u].Vagas <= 0; });
        break;
    }
  }
}

// With distinguir-turmas: the same catalogue but the turma names, each at
// most 8 bytes, no two alike across disciplines, and alike within one
// discipline exactly where the names read were.
void Distinguidas(std::string_view bytes, const Catalogo& cat) {
  Resultado r = Filtrar(bytes, {{TipoRegra::DistinguirTurmas, "", ""}});
  if (r.estado != 0 || !r.saida.has_value()) Falha("distinguir-turmas: status %d: %s", r.estado, r.mensagens.c_str());
  auto f = Reler(r.saida.value(), "the catalogue with distinct turma names");
  if (f->NumDisciplinas != cat.NumDisciplinas || f->TotalTurmas != cat.TotalTurmas || f->TotalAulas != cat.TotalAulas) {
    Falha("distinguir-turmas: other totals");
  }
  // Finds the discipline whose range of turmas holds t. The scan has no upper bound, so it must
  // only be called with a t from 1 to TotalTurmas that belongs to some discipline.
  auto disciplina = [&](int t) {
    int d = 1;
    while (!(t >= cat.Disciplinas[d].PrimeiraTurma && t < cat.Disciplinas[d].PrimeiraTurma + cat.TurmasDe(d))) ++d;
    return d;
  };
  for (int t = 1; t <= cat.TotalTurmas; ++t) {
    const Turma &a = cat.Turmas[t], &b = f->Turmas[t];
    if (a.Vagas != b.Vagas || a.NumAulas != b.NumAulas) Falha("distinguir-turmas: turma %d changed", t);
    for (int u = 1; u < t; ++u) {
      const bool mesma = disciplina(t) == disciplina(u);
      // Within one discipline the names must be equal after the rewrite exactly where they were
      // equal before, so both merging two names and splitting one are caught.
      if (mesma && ((cat.Turmas[u].Nome == a.Nome) != (f->Turmas[u].Nome == b.Nome))) {
        Falha("distinguir-turmas: turmas %d and %d of one discipline", u, t);
      }
      if (!mesma && f->Turmas[u].Nome == b.Nome) Falha("distinguir-turmas: turmas %d and %d share a name", u, t);
    }
  }
}

void ComRegras(std::string_view bytes, const Catalogo& cat) {
  std::vector<TextoRegra> regras;
  Guardado g;
  Regras(cat, Hash(bytes) ^ 0x5bd1e995ull, &regras, &g);
  bool esvaziada = false;
  int disciplinas = 0;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    if (!g.disciplina[static_cast<std::size_t>(d)]) continue;
    ++disciplinas;
    int ficam = 0;
    for (int c = 1; c <= cat.TurmasDe(d); ++c) ficam += g.turma[static_cast<std::size_t>(cat.TurmaEscolhida(d, c))] ? 1 : 0;
    // Only a discipline that had turmas and lost them all counts as emptied. One read without
    // turmas does not, nor does a retired one, skipped above.
    esvaziada = esvaziada || (cat.TurmasDe(d) > 0 && ficam == 0);
  }
  Resultado r = Filtrar(bytes, regras);
  if (r.estado != (esvaziada ? 1 : 0)) Falha("with rules: status %d, expected %d: %s", r.estado, esvaziada ? 1 : 0, r.mensagens.c_str());
  if (esvaziada) {
    if (r.saida.has_value()) Falha("a rule emptied a discipline and something is to be written");
    // The forced run replaces r, so the checks below apply to the written catalogue whether or not
    // a discipline was emptied.
    r = Filtrar(bytes, regras, true);
    if (r.estado != 0 || !r.saida.has_value()) Falha("forced: status %d", r.estado);
  }
  auto f = Reler(r.saida.value(), "the filtered catalogue");
  // When no discipline goes, the count is expected back as read, even zero or below: for -1 the
  // loop above counts 0, yet the expected value stays -1.
  const bool todas = disciplinas == cat.NumDisciplinas || cat.NumDisciplinas <= 0;
  if (f->NumDisciplinas != (todas ? cat.NumDisciplinas : disciplinas)) {
    Falha("filtered catalogue has %d disciplines, expected %d", f->NumDisciplinas, todas ? cat.NumDisciplinas : disciplinas);
  }
  // k is the place in the filtered catalogue and d the one in the original: with discipline 2 of 3
  // retired, d = 3 is compared with k = 2.
  int k = 0;
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    if (!g.disciplina[static_cast<std::size_t>(d)]) continue;
    ++k;
    if (!(f->Disciplinas[k].Nome == cat.Disciplinas[d].Nome)) Falha("discipline %d comes out with another name", d);
    std::vector<int> ficam;
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      int t = cat.TurmaEscolhida(d, c);
      if (g.turma[static_cast<std::size_t>(t)]) ficam.push_back(t);
    }
    // A discipline that loses no turma must keep its NumTurmas field as read, not the count
    // TurmasDe gives; otherwise the number kept is expected.
    const int esperado = static_cast<int>(ficam.size()) == cat.TurmasDe(d) ? cat.Disciplinas[d].NumTurmas : static_cast<int>(ficam.size());
    if (f->Disciplinas[k].NumTurmas != esperado) Falha("discipline %d: %d turmas, expected %d", d, f->Disciplinas[k].NumTurmas, esperado);
    // Kept turmas must come out in their original order, the first kept one as turma 1 and so on.
    for (std::size_t i = 0; i < ficam.size(); ++i) MesmaTurma(cat, ficam[i], *f, f->TurmaEscolhida(k, static_cast<int>(i) + 1));
  }
}

}  // namespace
}  // namespace horarios::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  using namespace horarios;
  using namespace horarios::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(dados), n);
  // Static, so the environment is consulted once per process and not on each input.
  static const double limite = LimiteAmbiente("HORARIOS_FUZZ_COMBINACOES", 3e3);

  // The readers of what users type never fail on anything.
  {
    for (Codificacao cod : {Codificacao::Utf8, Codificacao::Latin1}) {
      const ferramentas::FicheiroRegras f = ferramentas::LerFicheiroRegras(bytes, "r", cod);
      for (const TextoRegra& r : f.regras) {
        if (r.valor.find('\n') != std::string::npos) Falha("a rule from a file holds a line feed");
        if (!ValidoUtf8(r.valor)) Falha("a rule from a file is not UTF-8");
      }
      for (const ferramentas::TextoPreferencia& p : f.preferencias) {
        if (p.criterio.find('\n') != std::string::npos || !ValidoUtf8(p.criterio)) Falha("a preference is not one UTF-8 line");
      }
    }
    std::string erro;
    // The result is ignored: the call only has to return, whatever the first 64 bytes hold; a
    // shorter input is passed whole.
    ferramentas::LerBloqueio(bytes.substr(0, 64), &erro);
  }

  auto cat = std::make_unique<Catalogo>();
  std::optional<Parada> parada = ferramentas::LerCatalogoSilencioso(bytes, *cat);
  // Run before looking at parada, since both outcomes of the reading have something to check in
  // this result.
  Resultado r = Filtrar(bytes, {});
  if (parada) {
    if (r.estado != 2 || r.saida.has_value()) Falha("horarios stops with %d while reading, filtrar gives %d", parada->estado, r.estado);
    Iguais("the stop's line", ferramentas::ExplicarParada("horarios-filtrar", "cat.txt", *parada), r.mensagens);
    return 0;
  }
  if (r.estado != 0 || !r.saida.has_value()) Falha("no rule, status %d: %s", r.estado, r.mensagens.c_str());

  // Read back to the same tables.
  auto relido = Reler(r.saida.value(), "the rewritten catalogue");
  if (relido->NumDisciplinas != cat->NumDisciplinas || relido->TotalTurmas != cat->TotalTurmas ||
      relido->TotalAulas != cat->TotalAulas) {
    Falha("rewritten catalogue reads to other totals");
  }
  for (int d = 1; d <= cat->NumDisciplinas; ++d) {
    const Disciplina &a = cat->Disciplinas[d], &b = relido->Disciplinas[d];
    if (!(a.Nome == b.Nome) || a.NumTurmas != b.NumTurmas) Falha("discipline %d reads back otherwise", d);
  }
  for (int t = 1; t <= cat->TotalTurmas; ++t) MesmaTurma(*cat, t, *relido, t);
  // If the second rewrite gave no output, value() throws and the uncaught exception ends the run,
  // so that case does not pass unnoticed.
  Iguais("the rewrite of the rewrite", r.saida.value(), Filtrar(r.saida.value(), {}).saida.value());

  // Larger catalogues skip only this comparison of searches; the checks with rules below still run
  // on them.
  if (CombinacoesSemVazias(*cat) <= limite) {
    for (int modo = 0; modo < 3; ++modo) {
      // New platforms for each mode, so that the report file of mode 1 does not show up in mode 2.
      teste::PlataformaFalsa antes, depois;
      Iguais(modo == 0 ? "horarios, report on standard output" : modo == 1 ? "horarios, report file" : "horarios, report to \"\"",
             Horarios(bytes, antes, modo), Horarios(r.saida.value(), depois, modo));
    }
  }
  ComRegras(bytes, *cat);
  Distinguidas(bytes, *cat);
  return 0;
}
