// The rules of horarios-filtrar as the user writes them: their kinds, a
// rules file (which every companion that takes rules reads the same way),
// blocked days and times, and finding a catalogue name from what was typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferramentas/comum/terminal.h"
#include "model/catalogo.h"

namespace horarios::ferramentas {

enum class TipoRegra { Bloquear, Fixar, Excluir, Retirar, ComVagas, DistinguirTurmas };

// One rule as given, before it is understood.
struct TextoRegra {
  TipoRegra tipo;
  std::string valor;   // as written, in `cod`; empty for the rules that take none
  std::string origem;  // "" on the command line, "FICHEIRO:LINHA" from a rules file
  // How `valor` is encoded: the terminal's on the command line; UTF-8 from a
  // rules file, which LerFicheiroRegras decodes.
  Codificacao cod = Codificacao::Utf8;
  int64_t linha = 0;  // the line of the rules file, from 1; 0 on the command line
};

// A "preferir CRITERIO" line of a rules file: a preference, which filters
// nothing; the programs that rank by preferences read it.
struct TextoPreferencia {
  std::string criterio;  // what follows "preferir", UTF-8, blanks around it stripped
  std::string origem;    // "FICHEIRO:LINHA"
  int64_t linha = 0;     // from 1
};

// The rule's name without dashes ("bloquear", "com-vagas").
std::string_view NomeRegra(TipoRegra tipo);
// Whether the rule takes a value (all but com-vagas and distinguir-turmas).
bool RegraTemValor(TipoRegra tipo);
// The kind named `nome` ("bloquear" or "--bloquear", any letter case), or nothing.
std::optional<TipoRegra> TipoDeNome(std::string_view nome);

// How messages name a rule (UTF-8): "--bloquear 'sexta'" from the command
// line, "regras.txt:3: bloquear 'sexta'" from a file. The value is shown as
// typed in its own encoding, the file's name as typed in `cod`, the
// terminal's.
std::string RotuloRegra(const TextoRegra& regra, Codificacao cod);

// Bounds no real use comes near, so that hostile rules cannot make the
// program hold or say much more than they are: a catalogue has at most 100
// turmas in 10 disciplines, so a few hundred rules say all there is to say,
// and a rule names at most a discipline and a turma. Past kMaxErrosRegras
// errors the rest are not told.
inline constexpr std::size_t kMaxRegras = 10000;
inline constexpr std::size_t kMaxBytesRegra = 4096;
inline constexpr std::size_t kMaxErrosRegras = 50;

// What a rules file holds, each list in the order of the file's lines.
struct FicheiroRegras {
  std::vector<TextoRegra> regras;             // the hard rules
  std::vector<TextoPreferencia> preferencias;  // the "preferir" lines
  std::vector<std::string> erros;             // one message (UTF-8, no line end) per line that is neither
};

// Reads the rules file named `nome` (as typed in `cod`, the terminal's
// encoding). A file that is valid UTF-8 is read as UTF-8, any other in the
// terminal's encoding, as catalogues are told apart; a UTF-8 byte-order mark
// at the start is dropped. One rule or preference a line: the rule's name,
// blanks and its value ("bloquear sexta", "fixar Cálculo=T1", "com-vagas",
// "distinguir-turmas"), or "preferir" and a criterion ("preferir buracos"),
// which is not checked here, each word with or without the "--" of the
// command line; a line that starts with # (after blanks) and a
// blank line are skipped; blanks around the line and a CR before its LF are
// ignored. A line of more than kMaxBytesRegra bytes, or one whose bytes are
// not text in the file's encoding, is an error. Values come out in UTF-8.
// Reading stops once the rules and preferences are more than kMaxRegras or
// the errors more than kMaxErrosRegras, since no caller tells more. Never
// fails otherwise.
FicheiroRegras LerFicheiroRegras(std::string_view conteudo, std::string_view nome, Codificacao cod);

// A blocked time: days (bit d is day d, 1..7) and, optionally, a time of day
// [inicio, fim) in minutes.
struct Bloqueio {
  uint8_t dias = 0;
  bool comHoras = false;
  int32_t inicio = 0;
  int32_t fim = 0;
};

// "DIAS" or "DIAS HH:MM-HH:MM" from UTF-8 text (days as LerDias takes them,
// times as LerHora: "seg-sex 8:00-10:00", "sex 14h-24h"; an en dash works
// as the hyphen). Nothing, with a message (UTF-8) in *erro, when it is not
// one of these: the message says which half is wrong, the days or the hours
// (or both), and names the word that is not a day or a time; or that the
// time ends before it starts.
std::optional<Bloqueio> LerBloqueio(std::string_view utf8, std::string* erro);

// Whether lesson `aula` falls in the blocked time: its day is blocked and,
// with a time, it overlaps it as two clashing lessons overlap.
bool Bloqueia(const Bloqueio& bloqueio, const Aula& aula);

// Finding a name among catalogue names from typed text already in the bytes
// a catalogue would hold it in (FormasDoNome), whose names are read as `em`
// says: the names equal to it byte for byte; else those equal to it folded
// (DobrarNome), when they are all one same name; every entry holding the
// name found matches.
struct Candidato {
  int indice;             // the caller's index of the entry
  std::string_view nome;  // its stored name
};
struct Procura {
  enum class Resultado { Achado, Desconhecido, Ambiguo };
  Resultado resultado = Resultado::Desconhecido;
  std::vector<int> indices;               // Achado: the matching entries, in order
  std::vector<std::string_view> nomes;  // Ambiguo: each different name that matched once
};
Procura ProcurarNome(const std::vector<Candidato>& candidatos, std::string_view procurado, NomesEm em);

// A name as names are matched ignoring letter case and blanks around them:
// without blanks (TAB, space) at both ends, and with the upper-case letters
// of Latin-1 (A-Z, À-Þ less ×) made lower case, each one byte when `em` is
// Latin-1 and one character when it is UTF-8, so that "física" folds as
// "FÍSICA" does whichever encoding a catalogue is saved in. In UTF-8, the
// bytes that are no valid character (the end of a name horarios cut inside
// one) stay as they are.
std::string DobrarNome(std::string_view s, NomesEm em);

}  // namespace horarios::ferramentas
