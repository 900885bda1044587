/*
 * Turns a catalogue's bytes into the text for each output stream and an exit status, writing
 * nothing itself. The bytes are read into the catalogue, the catalogue is searched for timetables,
 * and the findings are drawn from both and laid out as prose or JSON. A stop while reading or
 * searching, or a timetable number beyond the report, returns early with only an error text.
 * Warnings gather in one UTF-8 string that is converted for the terminal once, on the way out.
 */
#include "ferramentas/explicar/explicar.h"

#include <chrono>
#include <memory>

#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/explicar/achados.h"
#include "ferramentas/explicar/escrita.h"

namespace horarios::ferramentas::explicar {

namespace {

// What the counts may take in all before they give lower bounds.
constexpr auto kPrazoContagens = std::chrono::milliseconds(500);

}  // namespace

std::string TextoAjuda() {
  return "Uso: horarios-explicar [opções] CATALOGO\n"
         "Explica o que o horarios faz com um catálogo: porque não há nenhum horário\n"
         "(disciplinas sem vagas, conjuntos de disciplinas que não se podem fazer juntas,\n"
         "com as aulas que colidem, e disciplinas cuja retirada deixaria horários),\n"
         "quantas combinações sem colisões há e quantas chegam ao relatório, e de que\n"
         "se faz o índice de um horário. CATALOGO \"-\" é a entrada padrão.\n"
         "\n"
         "Opções:\n"
         "  -k, --horario K  explica o índice do horário K do relatório e porque fica\n"
         "                   à frente do seguinte (por omissão, o 1)\n"
         "  -j, --json       escreve um objeto JSON, para programas\n"
         "  -h, --help       mostra esta ajuda e termina\n"
         "  -V, --version    mostra a versão e termina\n"
         "\n"
         "Estado de saída: 0 há horários; 1 não há nenhum horário; 2 o horarios para\n"
         "com este catálogo, ou o relatório não tem o horário K; 3 uso errado, um\n"
         "ficheiro que não se lê ou uma saída que não se escreve.\n";
}

ResultadoExplicar Explicar(std::string_view bytes, const OpcoesExplicar& opcoes, Prazo* prazo) {
  ResultadoExplicar r;
  const Codificacao cod = opcoes.codificacao;
  const std::string nome = TextoDigitado(opcoes.catalogo, cod);
  auto cat = std::make_unique<Catalogo>();
  auto lista = std::make_unique<ListaHorarios>();
  std::optional<Parada> parada = LerCatalogoSilencioso(bytes, *cat);
  // The search needs a fully read catalogue, so it runs only if reading did not stop; `parada`
  // then holds whichever step stopped.
  if (!parada) parada = ProcurarSilencioso(*cat, *lista);
  if (parada) {
    r.erros = ParaTerminal(ExplicarParada(kPrograma, nome, *parada), cod);
    r.estado = kEstadoEntrada;
    return r;
  }
  std::string avisos;
  // This looks at the raw bytes, not the stored names, and leaves the status alone: the warning
  // only goes ahead of whatever else is reported.
  if (PareceUtf8(bytes)) {
    avisos.append(kPrograma).append(": aviso: ").append(nome);
    avisos.append(
        " parece estar em UTF-8, mas o horarios lê os nomes em Latin-1 e os acentos saem trocados; "
        "converta-o com horarios-verificar --converter\n");
  }
  const int n = lista->NumHorarios;
  // K is checked only when there are timetables. With 3 of them, K = 4 ends in status 2; with
  // none, K = 4 is ignored and the run goes on to explain why, with status 1.
  if (n > 0 && (opcoes.horario < 1 || opcoes.horario > n)) {
    avisos.append(kPrograma).append(": ").append(nome).append(": ");
    avisos.append(HorarioInexistente(opcoes.horario, n)).append("\n");
    r.erros = ParaTerminal(avisos, cod);
    r.estado = kEstadoEntrada;
    return r;
  }
  std::unique_ptr<Prazo> proprio;
  // The clock starts when it is made, so making it here keeps reading and searching out of the
  // half second. `proprio` keeps it alive until the return; a caller's own `prazo` is not owned.
  if (prazo == nullptr) {
    proprio = std::make_unique<PrazoRelogio>(kPrazoContagens);
    prazo = proprio.get();
  }
  // 0 means there is no timetable to take apart. The cast cannot overflow, as K was just checked
  // against n, an int.
  Achados achados = Apurar(*cat, *lista, n > 0 ? static_cast<int>(opcoes.horario) : 0, *prazo);
  if (opcoes.json) {
    // JSON skips ParaTerminal: outside UTF-8 it is asked for in pure ASCII instead.
    r.saida = JsonDosAchados(*cat, achados, cod != Codificacao::Utf8);
  } else {
    r.saida = ParaTerminal(TextoDosAchados(*cat, achados), cod);
  }
  r.erros = ParaTerminal(avisos, cod);
  r.estado = n > 0 ? kEstadoOk : kEstadoAchados;
  return r;
}

}  // namespace horarios::ferramentas::explicar
