// Whole-file reads and safe file output for the companion programs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace horarios::ferramentas {

// The system's reason for an error number, for messages ("No such file...").
std::string Razao(int erro);

// Reads the whole file `caminho` ("-" is standard input) into *conteudo.
// Returns 0, or the error number of the open or read that failed (EFBIG when
// the file holds more than `limite` bytes; EISDIR for a directory).
int LerFicheiro(const std::string& caminho, std::string* conteudo, std::size_t limite = std::size_t(1) << 30);

// Reads the handle `fd` from where it stands to its end, appending to
// *conteudo, retrying interrupted reads. Returns 0, or the error number of the
// read that failed (EFBIG when *conteudo would grow beyond `limite` bytes).
// The handle stays open.
int LerTudoDoHandle(int fd, std::string* conteudo, std::size_t limite = std::size_t(1) << 30);

// Writes `conteudo` as the whole of `destino` ("-" is standard output) so that
// it is never left half-written: the bytes go to a new file beside it, which
// is flushed to disk and then renamed over the target, keeping an existing
// target's permission bits (a new one gets 0666 less the umask). Returns 0, or
// the error number of the step that failed; on failure the target is untouched
// and the temporary file is removed. A target that is a symbolic link is
// replaced where the link points. A target that is neither a regular file nor
// a folder (/dev/null, /dev/stdout, a pipe) is opened and written in place.
int EscreverFicheiroSeguro(const std::string& destino, std::string_view conteudo);

// Whether `a` and `b` name one existing file (the same device and inode, so
// through links and other spellings too); never when either is "-". For
// refusing an output that would replace the program's own input.
bool MesmoFicheiro(const std::string& a, const std::string& b);

// Writes all of `bytes` on the handle, retrying interrupted and partial
// writes. Returns 0 or the error number (EIO when the host takes nothing).
int EscreverTudoNoHandle(int fd, std::string_view bytes);

}  // namespace horarios::ferramentas
