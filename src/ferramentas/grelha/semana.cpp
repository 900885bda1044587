/*
 * Places one timetable's lessons on a weekly grid and sets aside those that cannot be drawn.
 * MontarSemana tests each lesson with MotivosDe, sorts the accepted ones by day and start, and
 * gives each day's run to DistribuirFaixas. The sort must come first, since lanes are dealt in a
 * single pass that relies on rising starts.
 */
#include "ferramentas/grelha/semana.h"

#include <algorithm>

namespace horarios::ferramentas::grelha {

std::vector<int> Semana::Dias() const {
  std::vector<int> r;
  for (int d = 1; d <= NumDias; ++d) {
    if (diaUsado[d]) r.push_back(d);
  }
  return r;
}

namespace {

// Zero lets a lesson into the grid, and only then does MontarSemana index diaUsado by its day.
// Reasons add up: day 0 from 600 to 600 gives 1 + 8 = 9.
unsigned MotivosDe(const Aula& a) {
  unsigned m = 0;
  if (a.Dia < 1 || a.Dia > NumDias) m |= kDiaFora;
  if (a.Inicio < 0) m |= kAntesDoDia;
  if (a.Fim > kMinutosDia) m |= kDepoisDoDia;
  if (a.Fim == a.Inicio) m |= kSemDuracao;
  if (a.Fim < a.Inicio) m |= kFimAntesDoInicio;
  return m;
}

// Lanes for one day's blocks, sorted by start: each block takes the first
// lane free at its start; a run of blocks that overlap one another directly
// or through others shares the lane count of that run.
void DistribuirFaixas(Bloco* primeiro, Bloco* ultimo) {
  std::vector<int32_t> fimDaFaixa;
  Bloco* inicioGrupo = primeiro;
  int32_t fimGrupo = 0;
  auto fecharGrupo = [&](Bloco* ate) {
    for (Bloco* b = inicioGrupo; b != ate; ++b) b->faixas = static_cast<int>(fimDaFaixa.size());
    fimDaFaixa.clear();
    inicioGrupo = ate;
  };
  for (Bloco* b = primeiro; b != ultimo; ++b) {
    // Touching is not overlapping. Blocks 480-600, 510-540 and 540-570 take lanes 0, 1 and 1 of 2;
    // one starting at 600 opens a new group.
    if (b != inicioGrupo && b->inicio >= fimGrupo) fecharGrupo(b);
    if (b == inicioGrupo) fimGrupo = b->fim;
    std::size_t f = 0;
    while (f < fimDaFaixa.size() && fimDaFaixa[f] > b->inicio) ++f;
    if (f == fimDaFaixa.size()) fimDaFaixa.push_back(b->fim);
    fimDaFaixa[f] = b->fim;
    b->faixa = static_cast<int>(f);
    fimGrupo = std::max(fimGrupo, b->fim);
  }
  fecharGrupo(ultimo);
}

}  // namespace

Semana MontarSemana(const Catalogo& cat, const Horario& h) {
  Semana s;
  int32_t menor = kMinutosDia, maior = 0;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    const int t = cat.TurmaEscolhida(i, h.Escolha[i]);
    const Turma& turma = cat.Turmas[t];
    for (int k = 0; k < cat.AulasDe(t); ++k) {
      const Aula& a = cat.Aulas[turma.PrimeiraAula + k];
      if (unsigned m = MotivosDe(a); m != 0) {
        s.fora.push_back({i, t, a.Dia, a.Inicio, a.Fim, m});
        continue;
      }
      s.blocos.push_back({i, t, a.Dia, a.Inicio, a.Fim, 0, 1});
      s.diaUsado[a.Dia] = true;
      menor = std::min(menor, a.Inicio);
      maior = std::max(maior, a.Fim);
    }
  }
  // Without blocks, menor and maior still hold their opposite extremes; returning here leaves
  // inicio and fim at 0.
  if (s.blocos.empty()) return s;
  // Lessons spanning 490 to 640 give a grid from 480 to 660, six rows.
  s.inicio = menor / kPasso * kPasso;
  s.fim = (maior + kPasso - 1) / kPasso * kPasso;
  // Stable: lessons with the same day and start keep catalogue order.
  std::stable_sort(s.blocos.begin(), s.blocos.end(), [](const Bloco& a, const Bloco& b) {
    return a.dia != b.dia ? a.dia < b.dia : a.inicio < b.inicio;
  });
  for (auto b = s.blocos.begin(); b != s.blocos.end();) {
    auto e = std::find_if(b, s.blocos.end(), [&](const Bloco& x) { return x.dia != b->dia; });
    // The end is an offset from b because e may be end(), which cannot be dereferenced.
    DistribuirFaixas(&*b, &*b + (e - b));
    b = e;
  }
  return s;
}

// The words follow the table's order: 9 gives "dia fora de 1 a 7, sem duração", and 0 an empty
// text. A bit without an entry in the table adds nothing.
std::string TextoMotivos(unsigned motivos) {
  static constexpr struct {
    unsigned bit;
    const char* texto;
  } kTextos[] = {
      {kDiaFora, "dia fora de 1 a 7"},
      {kAntesDoDia, "começa antes das 00:00"},
      {kDepoisDoDia, "acaba depois das 24:00"},
      {kSemDuracao, "sem duração"},
      {kFimAntesDoInicio, "acaba antes de começar"},
  };
  std::string r;
  for (const auto& t : kTextos) {
    if ((motivos & t.bit) == 0) continue;
    if (!r.empty()) r += ", ";
    r += t.texto;
  }
  return r;
}

}  // namespace horarios::ferramentas::grelha
