#include "ferramentas/comum/ficheiros.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace horarios::ferramentas {

std::string Razao(int erro) {
  switch (erro) {
    case ENOENT: return "ficheiro ou pasta inexistente";
    case EACCES: return "permissão negada";
    case EPERM: return "operação não permitida";
    case EISDIR: return "é uma pasta";
    case ENOTDIR: return "uma parte do caminho não é uma pasta";
    case ENOSPC: return "não há espaço livre no dispositivo";
    case EDQUOT: return "a quota de disco esgotou-se";
    case EROFS: return "o sistema de ficheiros só permite leitura";
    case EPIPE: return "o outro lado do pipe foi fechado";
    case EEXIST: return "já existe";
    case ELOOP: return "demasiadas ligações simbólicas seguidas (ou um ciclo)";
    case EBADF: return "descritor de ficheiro fechado ou inválido";
    case EFBIG: return "ficheiro demasiado grande";
    case EIO: return "erro de entrada/saída";
    case ENAMETOOLONG: return "nome demasiado comprido";
    case EXDEV: return "os dois nomes estão em sistemas de ficheiros diferentes";
    case EMFILE: return "demasiados ficheiros abertos pelo programa";
    case ENFILE: return "demasiados ficheiros abertos no sistema";
    case ENOMEM: return "memória insuficiente";
    case EBUSY: return "dispositivo ou recurso ocupado";
    default: return std::strerror(erro);
  }
}

int EscreverTudoNoHandle(Sistema& s, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    int erro = 0;
    const long n = s.Escrever(fd, bytes.data(), bytes.size(), &erro);
    if (n < 0 && erro == EINTR) continue;
    if (n < 0) return erro != 0 ? erro : EIO;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int EscreverTudoNoHandle(int fd, std::string_view bytes) { return EscreverTudoNoHandle(SistemaReal(), fd, bytes); }

int LerTudoDoHandle(Sistema& s, int fd, std::string* conteudo, std::size_t limite) {
  char buf[65536];
  for (;;) {
    int erro = 0;
    const long n = s.Ler(fd, buf, sizeof buf, &erro);
    if (n < 0 && erro == EINTR) continue;
    if (n < 0) return erro != 0 ? erro : EIO;
    if (n == 0) return 0;
    if (conteudo->size() + static_cast<std::size_t>(n) > limite) return EFBIG;
    conteudo->append(buf, static_cast<std::size_t>(n));
  }
}

int LerTudoDoHandle(int fd, std::string* conteudo, std::size_t limite) {
  return LerTudoDoHandle(SistemaReal(), fd, conteudo, limite);
}

int LerFicheiro(Sistema& s, const std::string& caminho, std::string* conteudo, std::size_t limite) {
  conteudo->clear();
  if (caminho == "-") return LerTudoDoHandle(s, 0, conteudo, limite);
  int erro = 0;
  const int fd = s.Abrir(AT_FDCWD, caminho.c_str(), O_RDONLY | O_CLOEXEC, 0, &erro);
  if (fd < 0) return erro;
  if (struct stat st; s.Examinar(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    s.Fechar(fd);
    return EISDIR;
  }
  erro = LerTudoDoHandle(s, fd, conteudo, limite);
  if (const int e = s.Fechar(fd); e != 0 && erro == 0) erro = e;
  return erro;
}

int LerFicheiro(const std::string& caminho, std::string* conteudo, std::size_t limite) {
  return LerFicheiro(SistemaReal(), caminho, conteudo, limite);
}

bool MesmoFicheiro(const std::string& a, const std::string& b) {
  if (a == "-" || b == "-") return false;
  Sistema& s = SistemaReal();
  struct stat sa, sb;
  return s.ExaminarEm(AT_FDCWD, a.c_str(), true, &sa) == 0 && s.ExaminarEm(AT_FDCWD, b.c_str(), true, &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// The links the kernel follows in one lookup before it gives up with ELOOP.
constexpr int kMaxLigacoes = 40;
// Attempts at a free name for the temporary file.
constexpr int kTentativas = 100;
// Room a temporary's name takes beyond the target's: ".", "." and six characters.
constexpr std::size_t kSufixoTemporario = 8;

struct Partes {
  std::string pasta;  // "." for a bare name
  std::string base;   // empty when the path ends in "/"
};

Partes Dividir(const std::string& caminho) {
  const std::size_t barra = caminho.rfind('/');
  if (barra == std::string::npos) return {".", caminho};
  std::size_t fim = barra;
  while (fim > 1 && caminho[fim - 1] == '/') --fim;
  Partes r;
  r.pasta.assign(caminho, 0, fim == 0 ? 1 : fim);  // "/x": the root
  r.base.assign(caminho, barra + 1);
  return r;
}

// `nome` in `pasta` as the user would name it: bare in ".".
std::string Juntar(const std::string& pasta, std::string_view nome) {
  if (pasta == ".") return std::string(nome);
  std::string r = pasta;
  if (r.back() != '/') r += '/';
  r.append(nome);
  return r;
}

enum class Tipo {
  Novo,                // nothing there yet (or a dangling link's end)
  Regular,             // a regular file, to replace
  Especial,            // a device, pipe or socket there, written in place
  EspecialPeloNucleo,  // one reached only by the kernel (/proc/self/fd/1 of a pipe)
};

// What a write to the destination will replace, and in which folder.
struct Alvo {
  int pasta = -1;             // the folder's handle
  bool sincronizavel = true;  // opened for reading, so fsync works on it
  std::string pastaVista;     // the folder as the user would name it
  std::string base;           // the target's name in it
  Tipo tipo = Tipo::Novo;
  struct stat st {};          // a Regular target's mode and owner
};

// Opens the folder `nome`, relative to `origem`, for reading; a folder the
// user may search and write but not read only as a path (O_PATH), which is
// enough for everything but its fsync.
int AbrirPasta(Sistema& s, int origem, const std::string& nome, bool* sincronizavel, int* erro) {
  *sincronizavel = true;
  int fd = s.Abrir(origem, nome.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, erro);
  if (fd < 0 && *erro == EACCES) {
    fd = s.Abrir(origem, nome.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0, erro);
    *sincronizavel = false;
  }
  return fd;
}

// The kernel's rule for links in shared folders (protected_symlinks): in a
// folder that is both sticky and writable by all, a link is followed only by
// its owner, or when the folder's owner owns it too, so that nobody can plant
// one there that leads another user's write elsewhere.
bool Seguivel(const struct stat& pasta, uid_t donoDaLigacao, uid_t utilizador) {
  const bool partilhada = (pasta.st_mode & S_ISVTX) != 0 && (pasta.st_mode & S_IWOTH) != 0;
  return !partilhada || donoDaLigacao == utilizador || donoDaLigacao == pasta.st_uid;
}

// What the last element of `destino` is once the links the kernel would
// follow are followed; links in the folders on the way are the kernel's.
// Fills *a, its folder left open, and returns erro 0; or returns the failure
// with every handle closed.
Escrita Resolver(Sistema& s, const std::string& destino, Alvo* a) {
  int origem = AT_FDCWD;         // the folder `texto` is relative to
  std::string texto = destino;   // the path to look at, relative to `origem`
  std::string visto = destino;   // the same path as the user would name it
  for (int saltos = 0;; ++saltos) {
    const Partes partes = Dividir(texto);
    const Partes vistas = Dividir(visto);
    int erro = 0;
    const int pasta = partes.base.empty() ? -1 : AbrirPasta(s, origem, partes.pasta, &a->sincronizavel, &erro);
    if (origem != AT_FDCWD) s.Fechar(origem);
    if (partes.base.empty()) return {EISDIR, Passo::Alvo, visto};
    if (pasta < 0) return {erro, Passo::AbrirPasta, vistas.pasta};
    a->pasta = pasta;
    a->pastaVista = vistas.pasta;
    a->base = partes.base;
    auto falha = [&](int e, Passo p, std::string f) {
      s.Fechar(pasta);
      a->pasta = -1;
      return Escrita{e, p, std::move(f)};
    };
    struct stat st;
    erro = s.ExaminarEm(pasta, partes.base.c_str(), false, &st);
    if (erro == ENOENT) {
      // A link's end may be one only the kernel reaches: /dev/stdout leads to
      // /proc/self/fd/1, which leads to "pipe:[…]", no name in any folder.
      struct stat fim;
      const bool especial = saltos > 0 && s.ExaminarEm(AT_FDCWD, destino.c_str(), true, &fim) == 0 &&
                            !S_ISREG(fim.st_mode) && !S_ISDIR(fim.st_mode);
      a->tipo = especial ? Tipo::EspecialPeloNucleo : Tipo::Novo;
      return {};
    }
    if (erro != 0) return falha(erro, Passo::Examinar, visto);
    if (!S_ISLNK(st.st_mode)) {
      if (S_ISDIR(st.st_mode)) return falha(EISDIR, Passo::Alvo, visto);
      a->tipo = S_ISREG(st.st_mode) ? Tipo::Regular : Tipo::Especial;
      a->st = st;
      return {};
    }
    if (saltos == kMaxLigacoes) return falha(ELOOP, Passo::SeguirLigacao, destino);
    struct stat sp;
    if (int e = s.Examinar(pasta, &sp); e != 0) return falha(e, Passo::Examinar, vistas.pasta);
    if (!Seguivel(sp, st.st_uid, s.Utilizador())) return falha(EACCES, Passo::LigacaoRecusada, visto);
    char buf[PATH_MAX];
    const long n = s.LerLigacao(pasta, partes.base.c_str(), buf, sizeof buf, &erro);
    if (n < 0) return falha(erro, Passo::SeguirLigacao, visto);
    if (n == 0) return falha(ENOENT, Passo::SeguirLigacao, visto);  // as the kernel takes an empty link
    if (static_cast<std::size_t>(n) == sizeof buf) return falha(ENAMETOOLONG, Passo::SeguirLigacao, visto);
    texto.assign(buf, static_cast<std::size_t>(n));
    if (texto[0] == '/') {
      s.Fechar(pasta);
      origem = AT_FDCWD;
      visto = texto;
    } else {
      origem = pasta;  // closed on the next turn
      visto = Juntar(vistas.pasta, texto);
    }
    a->pasta = -1;
  }
}

// Six letters or digits, drawn afresh for each temporary file.
std::string Sufixo() {
  static constexpr char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t v = 0;
  if (getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v)) {
    static std::atomic<uint64_t> contador{0};
    struct timespec agora {};
    clock_gettime(CLOCK_REALTIME, &agora);
    v = static_cast<uint64_t>(agora.tv_nsec) ^ (static_cast<uint64_t>(agora.tv_sec) << 30) ^
        (static_cast<uint64_t>(getpid()) << 40) ^ (++contador * 0x9E3779B97F4A7C15ull);
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    v ^= v >> 31;
  }
  std::string r(6, 'x');
  for (char& c : r) {
    c = kLetras[v % 62];
    v /= 62;
  }
  return r;
}

// A temporary file beside the target: created with the mode a plain create
// gives when the target is new (the kernel applies the umask and any default
// ACL); private until it gets the old target's mode otherwise.
int CriarAoLado(Sistema& s, const Alvo& a, const std::string& prefixo, std::string* nome, int* erro) {
  const mode_t modo = a.tipo == Tipo::Regular ? 0600 : 0666;
  for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
    nome->assign(prefixo).append(Sufixo());
    const int fd = s.CriarTemporario(a.pasta, nome->c_str(), modo, erro);
    if (fd >= 0 || *erro != EEXIST) return fd;
  }
  return -1;
}

// The old target's owner and group where the user may set them (another
// owner only as root; a group only one the user belongs to), then its mode
// without setuid, setgid and sticky, which a rewritten file must not inherit.
int CopiarDonoEModo(Sistema& s, int fd, const struct stat& alvo) {
  struct stat st;
  if (int e = s.Examinar(fd, &st); e != 0) return e;
  if (st.st_uid != alvo.st_uid || st.st_gid != alvo.st_gid) {
    const uid_t dono = st.st_uid != alvo.st_uid ? alvo.st_uid : static_cast<uid_t>(-1);
    const gid_t grupo = st.st_gid != alvo.st_gid ? alvo.st_gid : static_cast<gid_t>(-1);
    if (s.MudarDono(fd, dono, grupo) != 0 && dono != static_cast<uid_t>(-1) && grupo != static_cast<gid_t>(-1)) {
      (void)s.MudarDono(fd, static_cast<uid_t>(-1), grupo);
    }
  }
  return s.MudarModo(fd, alvo.st_mode & 0777);
}

Escrita Substituir(Sistema& s, const Alvo& a, std::string_view conteudo) {
  // Appended piece by piece: GCC 12 warns falsely on chains of string +.
  std::string prefixo = ".";
  prefixo.append(a.base, 0, NAME_MAX - kSufixoTemporario).append(".");
  const std::string vista = Juntar(a.pastaVista, std::string(prefixo).append("XXXXXX"));
  std::string nome;
  int erro = 0;
  const int fd = CriarAoLado(s, a, prefixo, &nome, &erro);
  if (fd < 0) return {erro, Passo::CriarTemporario, vista};
  auto desistir = [&](int e, Passo p, bool aberto) {
    if (aberto) s.Fechar(fd);
    s.ApagarTemporario(a.pasta, nome.c_str());
    return Escrita{e, p, vista};
  };
  if (a.tipo == Tipo::Regular) {
    if (int e = CopiarDonoEModo(s, fd, a.st); e != 0) return desistir(e, Passo::Permissoes, true);
  }
  if (int e = EscreverTudoNoHandle(s, fd, conteudo); e != 0) return desistir(e, Passo::EscreverTemporario, true);
  if (int e = s.Sincronizar(fd); e != 0) return desistir(e, Passo::SincronizarTemporario, true);
  if (int e = s.Fechar(fd); e != 0) return desistir(e, Passo::FecharTemporario, false);
  if (int e = s.RenomearTemporario(a.pasta, nome.c_str(), a.base.c_str()); e != 0) {
    return desistir(e, Passo::Renomear, false);
  }
  // The rename lives in the folder: until the folder is on the disk too, a
  // power loss can take the new name away.
  if (!a.sincronizavel) return {};
  if (int e = s.Sincronizar(a.pasta); e != 0 && e != EINVAL && e != ENOTSUP) {
    return {e, Passo::SincronizarPasta, a.pastaVista};
  }
  return {};
}

// A device, a pipe or a socket (/dev/null, /dev/stdout, a shell's >(...)):
// there is no file to replace, so the bytes go to it as they would through a
// shell redirection. Renaming a new file over it would put a regular file in
// its place, or fail in a folder such as /dev.
Escrita EscreverNoLugar(Sistema& s, int pasta, const std::string& nome, int extra, const std::string& destino,
                        std::string_view conteudo) {
  int erro = 0;
  const int fd = s.Abrir(pasta, nome.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | extra, 0, &erro);
  if (fd < 0) return {erro, Passo::Alvo, destino};
  erro = EscreverTudoNoHandle(s, fd, conteudo);
  if (const int e = s.Fechar(fd); erro == 0) erro = e;
  if (erro != 0) return {erro, Passo::Alvo, destino};
  return {};
}

}  // namespace

Escrita EscreverFicheiroSeguro(Sistema& s, const std::string& destino, std::string_view conteudo) {
  if (destino == "-") {
    const int erro = EscreverTudoNoHandle(s, 1, conteudo);
    return {erro, erro != 0 ? Passo::Alvo : Passo::Nenhum, erro != 0 ? destino : ""};
  }
  if (destino.empty()) return {ENOENT, Passo::Alvo, destino};
  Alvo a;
  if (Escrita e = Resolver(s, destino, &a); e.erro != 0) return e;
  Escrita r;
  switch (a.tipo) {
    case Tipo::Especial:
      r = EscreverNoLugar(s, a.pasta, a.base, O_NOFOLLOW, destino, conteudo);
      break;
    case Tipo::EspecialPeloNucleo:
      r = EscreverNoLugar(s, AT_FDCWD, destino, 0, destino, conteudo);
      break;
    case Tipo::Novo:
    case Tipo::Regular:
      r = Substituir(s, a, conteudo);
      break;
  }
  s.Fechar(a.pasta);
  return r;
}

int EscreverFicheiroSeguro(const std::string& destino, std::string_view conteudo) {
  return EscreverFicheiroSeguro(SistemaReal(), destino, conteudo).erro;
}

}  // namespace horarios::ferramentas
