// Whole-file reads and safe file output for the companion programs.
//
// Every function here reaches the system through a Sistema (sistema.h): the
// forms without one use SistemaReal(), the others let tests fail, slow down
// or record each step.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ferramentas/comum/sistema.h"

namespace horarios::ferramentas {

// The reason for an error number, in Portuguese, to follow a file's name in a
// message ("ficheiro ou pasta inexistente"): the program's own words for the
// common ones, whatever the machine's locale data; the C library's text for
// the rest.
std::string Razao(int erro);

// Reads the whole file `caminho` ("-" is standard input) into *conteudo.
// Returns 0, or the error number of the open or read that failed (EFBIG when
// the file holds more than `limite` bytes; EISDIR for a directory).
int LerFicheiro(const std::string& caminho, std::string* conteudo, std::size_t limite = std::size_t(1) << 30);
int LerFicheiro(Sistema& sistema, const std::string& caminho, std::string* conteudo,
                std::size_t limite = std::size_t(1) << 30);

// Reads the handle `fd` from where it stands to its end, appending to
// *conteudo, retrying interrupted reads. Returns 0, or the error number of the
// read that failed (EFBIG when *conteudo would grow beyond `limite` bytes).
// The handle stays open.
int LerTudoDoHandle(int fd, std::string* conteudo, std::size_t limite = std::size_t(1) << 30);
int LerTudoDoHandle(Sistema& sistema, int fd, std::string* conteudo, std::size_t limite = std::size_t(1) << 30);

// The step of a write that failed, so that the message can say which.
enum class Passo {
  Nenhum,                 // nothing failed
  Alvo,                   // the target itself: standard output, a device or a pipe written in
                          // place, a target that is a folder, an empty name
  AbrirPasta,             // opening the folder that holds the target
  Examinar,               // looking at the target or its folder (what it is, mode, owner)
  SeguirLigacao,          // reading a symbolic link, or more links than the kernel follows (ELOOP)
  LigacaoRecusada,        // a link the kernel would not follow in a shared folder (EACCES)
  CriarTemporario,        // creating the temporary file beside the target
  Permissoes,             // giving the temporary file the target's mode
  EscreverTemporario,     // writing it
  SincronizarTemporario,  // its fsync
  FecharTemporario,       // its close
  Renomear,               // renaming it over the target
  SincronizarPasta,       // the folder's fsync, after the rename: the new file is in place
};

// How a write went: `erro` 0 when it was done; otherwise the error number,
// the step and the file or folder that step worked on, as the user would
// name it (a temporary file by its pattern, "PASTA/.NOME.XXXXXX").
struct Escrita {
  int erro = 0;
  Passo passo = Passo::Nenhum;
  std::string ficheiro;
};

// Writes `conteudo` as the whole of `destino` ("-" is standard output) so that
// it is never left half-written. The steps, in this order: the folder holding
// the target is opened (O_DIRECTORY); a temporary file .NOME.XXXXXX is created
// in it; all the bytes are written (interrupted and partial writes retried);
// fsync; close; rename over the target; fsync of the folder. On a failure
// before the rename, the target is untouched and the temporary file removed.
// A failed fsync of the folder comes after the rename: the new file is then
// in place, maybe not yet on the disk (SincronizarPasta). A file system that
// cannot sync a folder (EINVAL) is not an error; nor is a folder the user may
// write in but not read, which opens only as a path and cannot be synced.
//
// A new file gets the mode a plain create gives (0666 less the umask); an
// existing one keeps its mode without the setuid, setgid and sticky bits, and
// its owner and group where the user may change them (the owner only as
// root). A target that is a symbolic link stays a link: the file it leads to
// is replaced, as long as each link on the way is one the kernel follows in a
// shared folder (a folder both sticky and writable by all holds links that
// are followed only when owned by the user or by the folder's owner);
// otherwise nothing is written (LigacaoRecusada). More than 40 links in a row,
// or a loop, is ELOOP. A target that is neither a regular file nor a folder
// (/dev/null, /dev/stdout, a pipe) is opened and written in place.
//
// While the temporary file exists, SIGINT, SIGTERM and SIGHUP remove it before
// ending the process by that signal; only SIGKILL (or a crash of the machine)
// can leave one behind.
Escrita EscreverFicheiroSeguro(Sistema& sistema, const std::string& destino, std::string_view conteudo);
// The same on the real system, returning only the error number (0 when done).
int EscreverFicheiroSeguro(const std::string& destino, std::string_view conteudo);

// Whether `a` and `b` name one existing file (the same device and inode, so
// through links and other spellings too); never when either is "-". For
// refusing an output that would replace the program's own input.
bool MesmoFicheiro(const std::string& a, const std::string& b);

// Writes all of `bytes` on the handle, retrying interrupted and partial
// writes. Returns 0 or the error number (EIO when the host takes nothing).
int EscreverTudoNoHandle(int fd, std::string_view bytes);
int EscreverTudoNoHandle(Sistema& sistema, int fd, std::string_view bytes);

}  // namespace horarios::ferramentas
