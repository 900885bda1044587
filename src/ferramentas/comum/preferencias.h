// "Horário K" under a student's rules and preferences, for every program
// that shows or exports timetables: the hard rules (horarios-filtrar's,
// applied by its own library) and the criteria (the preference ranking) as
// the command line and rules files give them, in order, and the timetables
// they leave, best first.
//
// Without rules and preferences nothing changes: the catalogue as read and
// horarios's own report. With hard rules the catalogue ranked is the one
// horarios-filtrar writes for them; with criteria the order is the
// preference ranking's (then horarios's own order).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ferramentas/comum/comando.h"
#include "ferramentas/comum/estado.h"
#include "ferramentas/comum/programa.h"
#include "ferramentas/comum/terminal.h"
#include "ferramentas/filtrar/regras.h"
#include "ferramentas/preferir/criterios.h"
#include "ferramentas/preferir/preferir.h"
#include "model/catalogo.h"
#include "model/erro.h"

namespace horarios::ferramentas {

// A preference as given, before it is understood.
struct PreferenciaDada {
  std::string valor;   // as written ("entrada 9:00"), in `cod`
  std::string origem;  // "" on the command line, "FICHEIRO:LINHA" from a rules file
  Codificacao cod = Codificacao::Utf8;  // how `valor` is encoded (the terminal's, as typed)
};

// Everything a command line says about rules and preferences, in order.
struct PedidoPreferencias {
  std::vector<TextoRegra> regras;             // the hard rules, as horarios-filtrar takes them
  std::vector<std::string> errosRegras;       // lines of rules files that are neither (UTF-8)
  std::vector<PreferenciaDada> preferencias;   // the criteria, in the order they count
  bool regrasDaEntrada = false;  // a rules file was standard input
  // The options that gave hard rules, as typed ("--bloquear", "sexta"), in
  // order: for the command that explains an empty result.
  std::vector<std::pair<std::string, std::string>> opcoesRegras;

  bool SemRegras() const { return regras.empty() && errosRegras.empty(); }
  bool Vazio() const { return SemRegras() && preferencias.empty(); }
};

// ---------------------------------------------------------------------------
// The options.

// The ids of the options below in a program's table, clear of its own.
enum IdPreferencia {
  kIdBloquear = 9000,
  kIdFixar,
  kIdExcluir,
  kIdRetirar,
  kIdComVagas,
  kIdDistinguirTurmas,
  kIdRegras,
  kIdPreferir,
};

// Whether `id` is one of the above.
constexpr bool EOpcaoDePreferencias(int id) { return id >= kIdBloquear && id <= kIdPreferir; }

// The rows --regras FICHEIRO and --preferir CRITERIO, listed under heading
// `secao`: what every program that chooses timetables takes.
Opcao OpcaoRegras(int secao = 0);
Opcao OpcaoPreferir(int secao = 0);

// The hard rules' own rows (--bloquear ... --com-vagas and
// --distinguir-turmas, with horarios-filtrar's texts), for a program that
// takes them one by one as horarios-filtrar does.
std::vector<Opcao> OpcoesDeRegras(int secao = 0);

// Option `id` (EOpcaoDePreferencias) with its value into *pedido, in order;
// --regras reads its file where it stands (LerRegrasEPreferencias).
// kSeguir, or kEstadoUso having told through `s` a file that cannot be read.
int LerOpcaoDePreferencias(int id, const std::string& valor, Sessao& s, PedidoPreferencias* pedido);

// The rules file `nome` (its bytes `conteudo`; its name typed in `cod`)
// read as horarios-filtrar reads it (LerFicheiroRegras) into *pedido: its
// rules after the rules, its preferir lines after the preferences (in
// UTF-8, with "NOME:LINHA" as their origin), the lines that are neither
// into errosRegras, each list in the file's order. Cannot fail.
void LerRegrasEPreferencias(std::string_view conteudo, std::string_view nome, Codificacao cod,
                            PedidoPreferencias* pedido);

// The usage error for a catalogue and a rules file both on standard input,
// or nothing (the caller tells it with Sessao::ErroDeUso).
std::optional<std::string> EntradaRepetida(const PedidoPreferencias& pedido, const std::string& catalogo);

// ---------------------------------------------------------------------------
// The catalogue under the rules, and its timetables.

// Who asks: the program's name, the catalogue's name as typed, the terminal.
struct Contexto {
  std::string_view programa;
  std::string catalogo;  // as typed, shown with TextoDigitado
  Codificacao cod = Codificacao::Utf8;
};

// The catalogue the timetables come from, with the criteria read for it.
struct CatalogoEscolhido {
  std::unique_ptr<Catalogo> original = std::make_unique<Catalogo>();  // the catalogue given
  std::unique_ptr<Catalogo> filtrado;  // horarios-filtrar's for the hard rules; none without rules
  std::string bytesFiltrados;          // its bytes, as horarios-filtrar writes them
  // How the names are shown, decided once on the catalogue given
  // (DecidirNomes): horarios-filtrar writes them as they are stored.
  NomesEm nomes = NomesEm::Latin1;
  bool nomesDistintos = false;  // the rules renamed the turmas (distinguir-turmas)
  // The criteria, each counted once (SemRepetidos), Turma ones resolved in
  // the catalogue given and pointing at the turmas of Cat().
  std::vector<preferir::Criterio> criterios;
  // Of Cat(): each discipline's index in the catalogue given, and each
  // turma's ordinal within its discipline there (by turma table index).
  std::array<int, MaxDisciplinas + 1> disciplinaOriginal{};
  std::array<int, MaxTurmas + 1> numeroOriginal{};
  // The warning about the names' encoding (DecidirNomes), then what the
  // hard rules did: UTF-8 lines, the program's name first.
  std::string mensagens;

  const Catalogo& Cat() const { return filtrado ? *filtrado : *original; }
};

// Reads the catalogue held in `bytes` (LerCatalogoParaMostrar: how its names
// are shown, and the warning about them first in e->mensagens), applies the
// hard rules of `pedido` with horarios-filtrar's library (an emptied
// discipline is kept, with no turma: no timetable) and reads and resolves
// its criteria, into *e (fresh).
// Nothing when all is well; else what to end with: status 2 with one line
// per fault (a bad rule or criterion, naming the word at fault, each line
// with the program's name) or the stop where horarios ends reading; no
// output.
std::optional<Resultado> PrepararEscolha(std::string_view bytes, const PedidoPreferencias& pedido, const Contexto& c,
                                         CatalogoEscolhido* e);

// The first `ate` (from 1) timetables of e.Cat() in the order "Horário K"
// follows: without criteria horarios's own report (at most its 1000), else
// the preference ranking, exact over all the timetables, each with its
// criteria's values. Nothing when horarios would stop on e.Cat() during its
// search: then the stop.
struct Ordenados {
  std::vector<preferir::HorarioPreferido> horarios;
  std::optional<Parada> parada;
};
Ordenados Ordenar(const CatalogoEscolhido& e, int64_t ate);

// The catalogue whose names give the lessons of e.Cat() the identity they
// keep when the catalogue given (its bytes `bytes`) is converted to Latin-1
// (CatalogoDaCopiaLatin1): e.Cat() with the names the converted copy gives
// the same disciplines and turmas under the same rules. Null when the names
// are Latin-1 already or the copy is not this catalogue but for its names.
std::unique_ptr<Catalogo> CopiaLatin1(std::string_view bytes, const CatalogoEscolhido& e);

// Both steps, for the programs that show timetables 1..ate: *lista gets
// them ("Horário K" is entry K; at most MaxHorarios) and, with criteria,
// *valores each one's values (entry K-1). Nothing, or what to end with (the
// stop as ExplicarParada tells it).
std::optional<Resultado> EscolherHorarios(std::string_view bytes, const PedidoPreferencias& pedido, const Contexto& c,
                                          int64_t ate, CatalogoEscolhido* e, ListaHorarios* lista,
                                          std::vector<std::vector<int32_t>>* valores = nullptr);

// ---------------------------------------------------------------------------
// Showing criteria.

// The criteria's keys, their canonical forms in order ("entrada 9:00").
std::vector<std::string> Chaves(const std::vector<preferir::Criterio>& criterios);

// A criterion's value for people, UTF-8: "2 dias" (dias-livres, almoco),
// "30 min" (the kinds that count minutes), "sim" or "não" (turma).
std::string ValorEmTexto(const preferir::Criterio& c, int32_t valor);

// What to run to learn why `catalogo` (as typed; "-" is standard input)
// leaves no timetable under the hard rules of `pedido`, as ConviteExplicar
// of comum/comando.h says it, both UTF-8: "horarios-explicar [--regras F]...
// CATALOGO", or, when rules were typed on the command line,
// horarios-filtrar's catalogue for them piped into it; the sentence before
// it says what must come on standard input again.
Convite ConviteExplicar(const PedidoPreferencias& pedido, std::string_view catalogo, Codificacao cod);

}  // namespace horarios::ferramentas
