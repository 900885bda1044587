// horarios-calendario's command line around GerarCalendario.
#include <fmt/format.h>

#include <climits>

#include "ferramentas/calendario/calendario.h"
#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/ficheiros.h"

namespace horarios::ferramentas::calendario {

namespace {

// These ids tie the option table in DescricaoCalendario to the switch in Opcao. They must stay
// apart from the ids EOpcaoDePreferencias accepts, since those are tested first and would never
// reach the switch.
enum Id { kInicio, kFim, kHorario, kSem, kFuso, kSaida };

// Collects the command line into one OpcoesCalendario: Opcao stores each option, then Executar
// checks what needs the whole line, reads the catalogue and hands both to GerarCalendario.
class Calendario final : public Programa {
 public:
  explicit Calendario(Codificacao cod) { o_.codificacao = cod; }

  // Dates and the zone are stored as typed and not checked here; GerarCalendario judges them, so a
  // bad one ends with its input status and not as a usage error. Given twice, an option keeps its
  // last value, except --sem, which accumulates.
  int Opcao(int id, const std::string& valor, Sessao& s) override {
    if (EOpcaoDePreferencias(id)) return LerOpcaoDePreferencias(id, valor, s, &o_.preferencias);
    switch (id) {
      case kInicio:
        o_.inicio = valor;
        temInicio_ = true;
        break;
      case kFim:
        o_.fim = valor;
        temFim_ = true;
        break;
      case kHorario: {
        // Only the range is checked here, so 0 is refused at once; whether the catalogue has that
        // many timetables is known only after the search in GerarCalendario.
        std::optional<int64_t> k = LerNumeroOpcao(valor, 1, INT32_MAX);
        if (!k) return s.ErroDeUso(HorarioInvalido(valor, s.Cod()));
        o_.horario = *k;
        break;
      }
      case kSem:
        o_.sem.push_back(valor);
        break;
      case kFuso:
        o_.fuso = valor;
        break;
      case kSaida:
        if (valor.empty()) return s.ErroDeUso("o nome do ficheiro de -o está vazio");
        destino_ = valor;
        break;
    }
    return kSeguir;
  }

  // The checks on the command line come before the catalogue is read, so a usage mistake is
  // reported without waiting for input. Needs at least one operand.
  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    o_.catalogo = operandos[0];
    // Tests the flag and not the text, so an empty --inicio counts as given and is judged later as
    // a date.
    if (!temInicio_) return s.ErroDeUso("falta --inicio AAAA-MM-DD (o primeiro dia do período)");
    if (!temFim_) return s.ErroDeUso("falta --fim AAAA-MM-DD (o último dia do período)");
    if (std::optional<std::string> erro = EntradaRepetida(o_.preferencias, o_.catalogo)) return s.ErroDeUso(*erro);
    // Writing the calendar would replace the catalogue it was made from, so this stops before
    // anything is read or written.
    if (MesmoFicheiro(o_.catalogo, destino_)) {
      return s.Falhar(kEstadoUso, fmt::format("o calendário {} é o próprio catálogo; escolha outro ficheiro para -o",
                                              s.Citado(destino_)));
    }
    std::string bytes;
    if (int e = s.Ler(o_.catalogo, &bytes); e != kEstadoOk) return e;
    // An empty variable counts as unset: sourceDateEpoch stays without a value and the clock
    // reading below supplies the DTSTAMP.
    if (std::optional<std::string> sde = s.ambiente().Variavel("SOURCE_DATE_EPOCH"); sde && !sde->empty()) {
      o_.sourceDateEpoch = std::move(sde);
    }
    o_.agora = s.ambiente().Agora();
    return s.Terminar(GerarCalendario(bytes, o_), destino_);
  }

 private:
  OpcoesCalendario o_;
  // Standard output unless -o names a file.
  std::string destino_ = "-";
  bool temInicio_ = false, temFim_ = false;
};

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// An option added to this table also needs an id in the enum and a case in Opcao.
const Descricao& DescricaoCalendario() {
  static const Descricao d{
      .nome = kPrograma,
      .sinopse = "[opções] CATALOGO --inicio AAAA-MM-DD --fim AAAA-MM-DD",
      .texto = "Escreve um ficheiro iCalendar (.ics) com as aulas do Horário K do catálogo,\n"
               "o mesmo horário, com o mesmo número, que o relatório do horarios dá: um\n"
               "evento semanal por aula, da primeira ocorrência a partir de --inicio até ao\n"
               "fim de --fim, para importar num calendário. CATALOGO '-' é a entrada padrão.\n",
      .opcoes =
          {
              {kInicio, '\0', "inicio", "DATA", "o primeiro dia do período (AAAA-MM-DD, anos de 1900 a\n2500); obrigatória"},
              {kFim, '\0', "fim", "DATA", "o último dia do período (AAAA-MM-DD); obrigatória"},
              {kHorario, '\0', "horario", "K", "o Horário K do relatório (por omissão, 1)"},
              {kSem, '\0', "sem", "DATAS",
               "dias sem aulas (feriados, férias): datas e intervalos\nAAAA-MM-DD..AAAA-MM-DD, separados por vírgulas; pode\nrepetir-se"},
              {kFuso, '\0', "fuso", "ZONA", "o fuso horário das aulas, um nome da base de dados tz\n(por omissão, Europe/Lisbon)"},
              {kSaida, 'o', "saida", "FICHEIRO",
               "escreve o calendário em FICHEIRO (substituído só depois\nde escrito por inteiro); '-' é a saída padrão"},
              OpcaoRegras(),
              OpcaoPreferir(),
          },
      .fim = "Com SOURCE_DATE_EPOCH definida, o DTSTAMP dos eventos é esse instante e o\n"
             "ficheiro sai igual, byte a byte, em cada execução.\n"
             "\n"
             "Estado de saída: 0 calendário escrito (as aulas que não cabem num calendário\n"
             "ficam de fora, com um aviso cada); 2 catálogo em que o horarios para, data ou\n"
             "fuso inválido, ou Horário K que não existe; 3 erro de uso, ou ficheiro que não\n"
             "se pode ler ou escrever.\n",
      .operandos = {.falta = "falta o catálogo", .aMais = "só se lê um catálogo"},
      .disposicao = {.coluna = 24, .comIgual = true, .largasNaLinha = true},
  };
  return d;
}

// Each call starts with a new Calendario, so no option carries over from an earlier run.
int Correr(std::span<const std::string> argumentos, Ambiente& ambiente) {
  Calendario c(ambiente.Cod());
  return CorrerPrograma(DescricaoCalendario(), c, argumentos, ambiente);
}

}  // namespace horarios::ferramentas::calendario
