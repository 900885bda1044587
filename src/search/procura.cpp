/*
 * Walks one turma choice per discipline like an odometer, testing each new digit against the
 * levels before it, so only clash-free prefixes go deeper. A complete choice is scored, then
 * offered to the list. The position lives entirely in atual.Escolha, where 0 means nothing tried
 * yet at that level.
 */
#include "search/procura.h"

#include "model/erro.h"
#include "model/latin1.h"
#include "search/avaliar.h"
#include "search/lista.h"

namespace horarios {

namespace {
constexpr TextoLatin1 kAvisoTurma{"Aviso: Incoerência no horário da Turma '"};
}  // namespace

// A turma without lessons clashes with nothing, as the loops never run.
bool TurmasColidem(const Catalogo& cat, int t, int u) {
  const Turma& a = cat.Turmas[t];
  const Turma& b = cat.Turmas[u];
  for (int k = 0; k < cat.AulasDe(t); ++k) {
    for (int l = 0; l < cat.AulasDe(u); ++l) {
      if (AulasColidem(cat.Aulas[a.PrimeiraAula + k], cat.Aulas[b.PrimeiraAula + l])) return true;
    }
  }
  return false;
}

void AvisoIncoerencia(const Catalogo& cat, SaidaTexto& consola, int t, int l, int j) {
  consola.Escrever(kAvisoTurma);
  consola.Escrever(cat.Turmas[t].Nome.Vista());
  consola.Escrever("' entre as disciplinas de '");
  consola.Escrever(cat.Disciplinas[l].Nome.Vista());
  consola.Escrever("' e '");
  consola.Escrever(cat.Disciplinas[j].Nome.Vista());
  consola.Escrever("'");
  consola.FimLinha();
}

void ProcurarHorariosLiteral(const Catalogo& cat, Horario& atual, Avaliacao& aval, ListaHorarios& lista,
                             SaidaTexto& consola) {
  const int n = cat.NumDisciplinas;
  if (n <= 0) return;
  int l = 1;
  for (;;) {
    // Exhaustion: back up through every level whose turmas are all tried.
    while (atual.Escolha[l] == cat.TurmasDe(l)) {
      // Back to 0 so the level restarts under the next prefix: with 2 and 3 turmas, (1,3) is
      // followed by (2,1).
      atual.Escolha[l] = 0;
      if (l == 1) return;
      --l;
    }
    atual.Escolha[l] = Para16(atual.Escolha[l] + 1);
    int t = cat.TurmaEscolhida(l, atual.Escolha[l]);
    bool colide = false;
    // Stopping at the first clash gives at most one warning per turma tried, naming the lowest
    // clashing level.
    for (int j = 1; j < l && !colide; ++j) {
      int u = cat.TurmaEscolhida(j, atual.Escolha[j]);
      if (TurmasColidem(cat, t, u)) {
        colide = true;
        if (cat.Turmas[t].Nome == cat.Turmas[u].Nome) AvisoIncoerencia(cat, consola, t, l, j);
      }
    }
    if (colide) continue;
    if (l == n) {
      // Scoring comes first because insertion ranks by the index it sets.
      Avaliar(cat, atual, aval);
      InserirHorario(lista, atual, consola);
    } else {
      ++l;
    }
  }
}

}  // namespace horarios
