#include "ferramentas/comum/ficheiros.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace horarios::ferramentas {

std::string Razao(int erro) { return std::strerror(erro); }

int EscreverTudoNoHandle(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno != 0 ? errno : EIO;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int LerFicheiro(const std::string& caminho, std::string* conteudo, std::size_t limite) {
  conteudo->clear();
  int fd = 0;
  bool nomeado = caminho != "-";
  if (nomeado) {
    do {
      fd = open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      close(fd);
      return EISDIR;
    }
  }
  int erro = LerTudoDoHandle(fd, conteudo, limite);
  if (nomeado && close(fd) != 0 && erro == 0) erro = errno;
  return erro;
}

int LerTudoDoHandle(int fd, std::string* conteudo, std::size_t limite) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (conteudo->size() + static_cast<std::size_t>(n) > limite) return EFBIG;
    conteudo->append(buf, static_cast<std::size_t>(n));
  }
}

bool MesmoFicheiro(const std::string& a, const std::string& b) {
  if (a == "-" || b == "-") return false;
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// The file a write to `destino` really replaces: the end of its chain of
// symbolic links, so that a link (a dotfile manager's, say) stays a link.
std::string AlvoReal(const std::string& destino) {
  std::string atual = destino;
  for (int saltos = 0; saltos < 40; ++saltos) {
    struct stat st;
    if (lstat(atual.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return atual;
    std::vector<char> buf(static_cast<std::size_t>(PATH_MAX) + 1);
    ssize_t n = readlink(atual.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return atual;
    std::string ligacao(buf.data(), static_cast<std::size_t>(n));
    if (!ligacao.empty() && ligacao[0] == '/') {
      atual = ligacao;
    } else {
      std::size_t barra = atual.rfind('/');
      atual = barra == std::string::npos ? ligacao : atual.substr(0, barra + 1) + ligacao;
    }
  }
  return atual;
}

}  // namespace

namespace {

// A device, a pipe or a socket (/dev/null, /dev/stdout, a shell's >(...)):
// there is no file to replace, so the bytes go to it as they would through a
// shell redirection. Renaming a new file over it would put a regular file in
// its place, or fail in a folder such as /dev.
int EscreverNoEspecial(const std::string& destino, std::string_view conteudo) {
  int fd;
  do {
    fd = open(destino.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int erro = EscreverTudoNoHandle(fd, conteudo);
  if (close(fd) != 0 && erro == 0 && errno != EINTR) erro = errno;
  return erro;
}

}  // namespace

int EscreverFicheiroSeguro(const std::string& destino, std::string_view conteudo) {
  if (destino == "-") return EscreverTudoNoHandle(1, conteudo);
  if (destino.empty()) return ENOENT;
  // stat follows every link, /proc's links to pipes included.
  if (struct stat st; stat(destino.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return EscreverNoEspecial(destino, conteudo);
  }
  const std::string alvo = AlvoReal(destino);
  std::size_t barra = alvo.rfind('/');
  std::string pasta = barra == std::string::npos ? "" : alvo.substr(0, barra + 1);
  std::string base = barra == std::string::npos ? alvo : alvo.substr(barra + 1);
  std::string modelo = pasta + "." + base + ".XXXXXX";
  std::vector<char> nome(modelo.begin(), modelo.end());
  nome.push_back('\0');
  int fd = mkstemp(nome.data());
  if (fd < 0) return errno;
  const std::string temporario(nome.data());
  auto desistir = [&](int erro) {
    close(fd);
    unlink(temporario.c_str());
    return erro;
  };
  mode_t modo;
  struct stat st;
  if (stat(alvo.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return desistir(EISDIR);
    modo = st.st_mode & 07777;
  } else {
    mode_t mascara = umask(0);
    umask(mascara);
    modo = 0666 & ~mascara;
  }
  if (fchmod(fd, modo) != 0) return desistir(errno);
  if (int erro = EscreverTudoNoHandle(fd, conteudo); erro != 0) return desistir(erro);
  if (fsync(fd) != 0) return desistir(errno);
  if (close(fd) != 0) {
    int erro = errno;
    unlink(temporario.c_str());
    return erro;
  }
  if (rename(temporario.c_str(), alvo.c_str()) != 0) {
    int erro = errno;
    unlink(temporario.c_str());
    return erro;
  }
  return 0;
}

}  // namespace horarios::ferramentas
