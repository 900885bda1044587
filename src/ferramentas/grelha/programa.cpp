/*
 * Turns a command line into weekly timetable grids, as an HTML page or as terminal text. Correr
 * hands a fresh Grelha and the option table to CorrerPrograma. Grelha gathers the options in one
 * Opcoes, refuses clashing ones, reads the catalogue and fixes the text width. The free Executar
 * then works on the bytes alone: it has the timetables searched, settles which to show, and
 * returns output, messages and status in a Resultado, which Grelha passes to Terminar.
 */
#include "ferramentas/grelha/programa.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "ferramentas/comum/catalogo_texto.h"
#include "ferramentas/comum/escolha.h"
#include "ferramentas/comum/ficheiros.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/grelha/html.h"
#include "ferramentas/grelha/texto.h"

namespace horarios::ferramentas::grelha {

namespace {

// Each id ties an entry of the option table to its case in Opcao. Preference options are tested
// first, so an id here that EOpcaoDePreferencias also accepted would never reach the switch.
enum Id { kPrimeiros, kHorario, kSaida, kTexto, kLargura };

class Grelha final : public Programa {
 public:
  int Opcao(int id, const std::string& valor, Sessao& s) override {
    if (EOpcaoDePreferencias(id)) return LerOpcaoDePreferencias(id, valor, s, &o_.preferencias);
    switch (id) {
      case kPrimeiros: {
        std::optional<int64_t> n = LerNumeroOpcao(valor, 1, MaxHorarios);
        if (!n) return s.ErroDeUso(fmt::format("--primeiros pede um número de 1 a {}, não {}", MaxHorarios, s.Citado(valor)));
        o_.primeiros = *n;
        // The value cannot tell whether the option was given, since --primeiros 10 equals the
        // default, and FimDasOpcoes needs to know.
        primeiros_ = true;
        break;
      }
      case kHorario: {
        std::optional<int64_t> n = LerNumeroOpcao(valor, 1, INT32_MAX);
        if (!n) return s.ErroDeUso(HorarioInvalido(valor, s.Cod()));
        o_.horario = *n;
        break;
      }
      case kSaida:
        if (valor.empty()) return s.ErroDeUso("o nome do ficheiro de -o está vazio");
        o_.saida = valor;
        break;
      case kTexto:
        o_.texto = true;
        break;
      case kLargura: {
        std::optional<int64_t> n = LerNumeroOpcao(valor, kLarguraMinima, kLarguraMaxima);
        if (!n) {
          return s.ErroDeUso(fmt::format("--largura pede um número de colunas de {} a {}, não {}", kLarguraMinima,
                                         kLarguraMaxima, s.Citado(valor)));
        }
        // Kept apart from o_.largura, whose default of 80 would hide whether --largura was given.
        largura_ = *n;
        break;
      }
    }
    return kSeguir;
  }

  // These rules need the whole command line, as --largura 100 may come before the --texto it
  // depends on.
  int FimDasOpcoes(Sessao& s) override {
    if (primeiros_ && o_.horario) return s.ErroDeUso("--primeiros e --horario não se usam juntas");
    if (largura_ && !o_.texto) return s.ErroDeUso("--largura só se usa com --texto");
    return kSeguir;
  }

  int Executar(const std::vector<std::string>& operandos, Sessao& s) override {
    o_.catalogo = operandos[0];
    if (std::optional<std::string> erro = EntradaRepetida(o_.preferencias, o_.catalogo)) return s.ErroDeUso(*erro);
    // Refused before anything is read, as the output would otherwise be written over the
    // catalogue.
    if (MesmoFicheiro(o_.catalogo, o_.saida)) {
      return s.Falhar(kEstadoUso, fmt::format("a saída {} é o próprio catálogo; escolha outro ficheiro para -o",
                                              s.Citado(o_.saida)));
    }
    std::string bytes;
    if (int e = s.Ler(o_.catalogo, &bytes); e != kEstadoOk) return e;
    // The terminal's width only when the grids go to it.
    Ambiente& a = s.ambiente();
    // With -o grelhas.txt the terminal's width is withheld, so unless --largura was given COLUMNS
    // decides, or else 80.
    o_.largura = LarguraDoTexto(largura_, o_.saida == "-" ? a.ColunasDaSaida() : std::nullopt, a.Variavel("COLUMNS"));
    return s.Terminar(grelha::Executar(bytes, o_, s.Cod()), o_.saida);
  }

 private:
  Opcoes o_;
  bool primeiros_ = false;
  std::optional<int64_t> largura_;  // --largura
};

}  // namespace

// Built on the first call and shared by later ones, so the reference stays valid. The limits and
// defaults in the help are typed by hand and must change together with MaxHorarios,
// kPrimeirosPorOmissao, kLarguraMinima and kLarguraMaxima.
const Descricao& DescricaoGrelha() {
  static const Descricao d{
      .nome = kPrograma,
      .sinopse = "[opções] CATALOGO",
      .texto = "Mostra a semana de cada horário que o horarios encontra no CATALOGO: uma página\n"
               "HTML (UTF-8, sem nada de fora, pronta a imprimir em A4 ao baixo) com uma grelha\n"
               "semanal por horário, ou as mesmas grelhas no terminal. \"Horário K\" é o horário K\n"
               "do relatório do horarios. O CATALOGO \"-\" é a entrada padrão.\n",
      .opcoes =
          {
              {kPrimeiros, '\0', "primeiros", "N", "os N primeiros horários (1 a 1000; por omissão 10)"},
              {kHorario, '\0', "horario", "K", "só o horário K"},
              {kSaida, 'o', "saida", "FICHEIRO",
               "escreve em FICHEIRO em vez da saída padrão (por inteiro:\nnunca fica a meio)"},
              {kTexto, '\0', "texto", "",
               "as grelhas no terminal, na codificação do local: linhas de\n"
               "caixa em UTF-8, senão linhas ASCII e nomes em Latin-1;\n"
               "à largura do terminal, senão de COLUMNS, senão 80 colunas"},
              {kLargura, '\0', "largura", "N",
               "com --texto, N colunas (40 a 1000) em vez dessas; nomes\n"
               "longos abreviam-se, e uma semana cuja grelha não cabe\n"
               "lista as aulas dia a dia"},
              OpcaoRegras(),
              OpcaoPreferir(),
          },
      .fim = "Estado de saída: 0 feito; 2 o horarios para neste catálogo, ou não há o\n"
             "horário K; 3 uso errado, ou um ficheiro que não se lê ou não se escreve.\n",
      .operandos = {.falta = "falta o catálogo", .aMais = "só se lê um catálogo"},
      .disposicao = {.coluna = 22},
  };
  return d;
}

int Correr(std::span<const std::string> argumentos, Ambiente& ambiente) {
  Grelha g;
  return CorrerPrograma(DescricaoGrelha(), g, argumentos, ambiente);
}

Resultado Executar(std::string_view bytes, const Opcoes& opcoes, Codificacao cod) {
  const std::string nome = TextoDigitado(opcoes.catalogo, cod);
  Resultado r;
  CatalogoEscolhido escolhido;
  auto lista = std::make_unique<ListaHorarios>();
  // --horario 25 needs the search to go as far as 25, though primeiros still holds its default of
  // 10.
  const int64_t ate = opcoes.horario ? *opcoes.horario : opcoes.primeiros;
  if (std::optional<Resultado> f = EscolherHorarios(bytes, opcoes.preferencias, {kPrograma, opcoes.catalogo, cod}, ate,
                                                    &escolhido, lista.get())) {
    return std::move(*f);
  }
  const Catalogo* cat = &escolhido.Cat();
  r.mensagens = escolhido.mensagens;

  int primeiro = 1;
  // With 10 asked and 4 found the range is 1 to 4. With none found it is 1 to 0, which is empty,
  // yet the output is still made and is handed explicar.
  int ultimo = static_cast<int>(std::min<int64_t>(opcoes.primeiros, lista->NumHorarios));
  if (opcoes.horario) {
    if (*opcoes.horario > lista->NumHorarios) {
      r.estado = kEstadoEntrada;
      r.mensagens += fmt::format("{}: {}: {}\n", kPrograma, nome, HorarioInexistente(*opcoes.horario, lista->NumHorarios));
      return r;
    }
    primeiro = ultimo = static_cast<int>(*opcoes.horario);
  }
  // Drawing evaluates the timetables again, which can throw a Parada; the catch turns it into an
  // ordinary Resultado.
  try {
    Convite explicar = ConviteExplicar(opcoes.preferencias, opcoes.catalogo, cod);
    if (opcoes.texto) {
      r.saida = GrelhasEmTexto(*cat, *lista, Quadro{primeiro, ultimo, opcoes.largura, std::move(explicar), escolhido.nomes}, cod);
    } else {
      // The page is UTF-8 whatever the terminal's encoding, so its title is converted separately
      // from nome, which serves the messages.
      const std::string titulo =
          opcoes.catalogo == "-" ? "(entrada padrão)" : TextoDigitadoEmDocumento(opcoes.catalogo, cod);
      r.saida = PaginaHtml(*cat, *lista, Pagina{primeiro, ultimo, titulo, std::move(explicar), escolhido.nomes});
    }
  } catch (const Parada& p) {
    return ResultadoDaParada(kPrograma, nome, p);
  }
  return r;
}

}  // namespace horarios::ferramentas::grelha
