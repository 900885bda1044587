#include "report/relatorio.h"

#include <cstring>
#include <string_view>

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

// One report block formed in memory with the ends of its write operations,
// then handed to the stream: as one text when the stream writes out only by
// the buffer (the same bytes reach the same buffer), else one operation at a
// time, exactly as they were written. Forming it here spares the stream a
// call per piece.
class Bloco {
 public:
  void Escrever(std::string_view s) {
    std::memcpy(texto_ + n_, s.data(), s.size());
    n_ += s.size();
  }
  void Inteiro(int64_t v) { n_ += Decimal(v, texto_ + n_).size(); }
  void Alinhado(std::string_view s, int largura) {
    if (largura > static_cast<int>(s.size())) {
      std::size_t brancos = static_cast<std::size_t>(largura) - s.size();
      std::memset(texto_ + n_, ' ', brancos);
      n_ += brancos;
    }
    Escrever(s);
  }
  // A name in the width of its longest: blanks, then the name, copied as
  // fixed-size moves (what lands past its end is overwritten next).
  template <int Max>
  void Nome(const NomeFixo<Max>& nome) {
    std::memset(texto_ + n_, ' ', Max);
    n_ += Max - nome.tamanho;
    std::memcpy(texto_ + n_, nome.bytes.data(), Max);
    n_ += nome.tamanho;
  }
  void InteiroAlinhado(int64_t v, int largura) {
    char buf[24];
    Alinhado(Decimal(v, buf), largura);
  }
  void FimOperacao() { fins_[operacoes_++] = n_; }
  void FimLinha() {
    Escrever("\r\n");
    FimOperacao();
  }

  // Hands the block to `saida` and empties it.
  void Entregar(SaidaTexto& saida) {
    if (!saida.PorOperacao()) {
      saida.Escrever({texto_, n_});
      saida.FimOperacao();
    } else {
      std::size_t inicio = 0;
      for (int k = 0; k < operacoes_; ++k) {
        saida.Escrever({texto_ + inicio, fins_[k] - inicio});
        saida.FimOperacao();
        inicio = fins_[k];
      }
    }
    n_ = 0;
    operacoes_ = 0;
  }

 private:
  // A block is at most about 1,100 bytes (ten turma lines of at most 62
  // bytes, seven day lines of at most 47, the rest under 200) in at most
  // 60 operations; the room past that takes the fixed-size moves.
  char texto_[4096];
  std::size_t n_ = 0;
  std::size_t fins_[256];
  int operacoes_ = 0;
};

template <class Saida>
void LinhaContagem(Saida& saida, std::string_view rotulo, int valor) {
  saida.Escrever(rotulo);
  saida.Inteiro(valor);
  saida.FimLinha();
}

// The one rule by which minute counts are shown, for the stream and the block.
template <class Saida>
void Tempo(Saida& saida, int32_t minutos) {
  int32_t h = minutos / 60;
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

void FormarBloco(Bloco& b, const Catalogo& cat, int posicao, const Horario& atual, const Avaliacao& aval) {
  b.Escrever(kHorario);
  b.Inteiro(posicao);
  b.Escrever(kIndice);
  b.Inteiro(atual.Indice);
  b.Escrever(")");
  b.FimLinha();
  b.Escrever("Turmas:");
  b.FimLinha();
  for (int j = 1; j <= cat.NumDisciplinas; ++j) {
    const Turma& t = cat.Turmas[cat.TurmaEscolhida(j, atual.Escolha[j])];
    b.Escrever("\t");
    b.Nome(cat.Disciplinas[j].Nome);
    b.Escrever(":\t");
    b.Nome(t.Nome);
    b.Escrever("\t(");
    b.Inteiro(t.Vagas);
    b.Escrever(" vagas)");
    b.FimLinha();
  }
  b.Escrever(kOcupacao);
  b.FimLinha();
  LinhaContagem(b, kManhas, aval.Manhas);
  LinhaContagem(b, "\tTardes:\t", aval.Tardes);
  LinhaContagem(b, "\tNoites:\t", aval.Noites);
  b.Escrever("Carga Semanal:\t");
  b.FimOperacao();
  Tempo(b, aval.CargaSemanal);
  b.FimLinha();
  b.Escrever(kEntradasSaidas);
  b.FimLinha();
  for (int d = 1; d <= NumDias; ++d) {
    if (!DiaUsado(aval.Entrada[d], aval.Saida[d])) continue;
    b.Escrever("\t");
    b.Alinhado(DiasSemana(d), 7);
    b.Escrever(":\t");
    b.FimOperacao();
    Tempo(b, aval.Entrada[d]);
    b.Escrever(" - ");
    b.FimOperacao();
    Tempo(b, aval.Saida[d]);
    b.FimLinha();
  }
  b.FimLinha();
}

}  // namespace

void EscreverTempo(SaidaTexto& saida, int32_t minutos) { Tempo(saida, minutos); }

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
  Bloco bloco;
  for (int i = 1; i <= total; ++i) {
    atual = lista.Horarios[i];
    Avaliar(cat, atual, aval);
    FormarBloco(bloco, cat, i, atual, aval);
    bloco.Entregar(saida);
  }
}

}  // namespace horarios
