/*
 * Turns the catalogue and the ranked list into the text report, writing piece by piece to the
 * SaidaTexto it is given. The summary needs only the catalogue. The statistics in a timetable's
 * block come from an Avaliacao, so each listed timetable is evaluated again just before its block
 * is written. Times go through EscreverTempo, which closes its own write operation.
 */
#include "report/relatorio.h"

#include "model/latin1.h"
#include "search/avaliar.h"
#include "search/dia.h"

namespace horarios {

namespace {
constexpr TextoLatin1 kHorario{"Horário "};
constexpr TextoLatin1 kIndice{"\t(Índice: "};
constexpr TextoLatin1 kOcupacao{"Ocupação:"};
constexpr TextoLatin1 kManhas{"\tManhãs:\t"};
constexpr TextoLatin1 kEntradasSaidas{"Entradas/Saídas:"};

void LinhaContagem(SaidaTexto& saida, std::string_view rotulo, int valor) {
  saida.Escrever(rotulo);
  saida.Inteiro(valor);
  saida.FimLinha();
}
}  // namespace

void EscreverTempo(SaidaTexto& saida, int32_t minutos) {
  int32_t h = minutos / 60;
  // Division truncates towards zero, so the remainder keeps the sign of `minutos`: 125 gives 2 and
  // 5, and -90 gives -1 and -30.
  int32_t r = minutos - 60 * h;
  saida.InteiroAlinhado(h, 2);
  if (r == 0) {
    saida.Escrever("h");
  } else {
    saida.Escrever("h ");
    saida.InteiroAlinhado(r, 2);
    saida.Escrever("min");
  }
  saida.FimOperacao();
}

void EscreverCabecalho(SaidaTexto& saida, const Catalogo& cat) {
  saida.Inteiro(cat.NumDisciplinas);
  saida.Escrever(" disciplinas");
  saida.FimLinha();
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    saida.Escrever("\t");
    saida.Escrever(cat.Disciplinas[i].Nome.Vista());
    saida.Escrever(":\t");
    saida.Inteiro(cat.Disciplinas[i].NumTurmas);
    saida.Escrever(" turmas");
    saida.FimLinha();
  }
  saida.FimLinha();
}

void EscreverRelatorio(SaidaTexto& saida, const Catalogo& cat, const ListaHorarios& lista, Horario& atual,
                       Avaliacao& aval) {
  const int total = lista.NumHorarios;
  for (int i = 1; i <= total; ++i) {
    // Works on a copy, since Avaliar stores the index in its argument and `lista` is const. On
    // return `atual` and `aval` hold the last entry's values; an empty list leaves both untouched.
    atual = lista.Horarios[i];
    Avaliar(cat, atual, aval);
    saida.Escrever(kHorario);
    saida.Inteiro(i);
    saida.Escrever(kIndice);
    saida.Inteiro(atual.Indice);
    saida.Escrever(")");
    saida.FimLinha();
    saida.Escrever("Turmas:");
    saida.FimLinha();
    for (int j = 1; j <= cat.NumDisciplinas; ++j) {
      const Turma& t = cat.Turmas[cat.TurmaEscolhida(j, atual.Escolha[j])];
      saida.Escrever("\t");
      saida.Alinhado(cat.Disciplinas[j].Nome.Vista(), 32);
      saida.Escrever(":\t");
      saida.Alinhado(t.Nome.Vista(), 8);
      saida.Escrever("\t(");
      saida.Inteiro(t.Vagas);
      saida.Escrever(" vagas)");
      saida.FimLinha();
    }
    saida.Escrever(kOcupacao);
    saida.FimLinha();
    LinhaContagem(saida, kManhas, aval.Manhas);
    LinhaContagem(saida, "\tTardes:\t", aval.Tardes);
    LinhaContagem(saida, "\tNoites:\t", aval.Noites);
    saida.Escrever("Carga Semanal:\t");
    // Closes the label's write operation here, so that the time below forms one of its own.
    saida.FimOperacao();
    EscreverTempo(saida, aval.CargaSemanal);
    saida.FimLinha();
    saida.Escrever(kEntradasSaidas);
    saida.FimLinha();
    for (int d = 1; d <= NumDias; ++d) {
      // A day without lessons keeps entry 1440 and exit 0, which would otherwise print as 24h -
      // 0h.
      if (!DiaUsado(aval.Entrada[d], aval.Saida[d])) continue;
      saida.Escrever("\t");
      saida.Alinhado(DiasSemana(d), 7);
      saida.Escrever(":\t");
      saida.FimOperacao();
      EscreverTempo(saida, aval.Entrada[d]);
      saida.Escrever(" - ");
      saida.FimOperacao();
      EscreverTempo(saida, aval.Saida[d]);
      saida.FimLinha();
    }
    saida.FimLinha();
  }
}

}  // namespace horarios
