#include "ferramentas/comum/catalogo_texto.h"

#include <set>
#include <vector>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/silencioso.h"

namespace horarios::ferramentas {

namespace {

// Every name horarios holds: the disciplines', then the turmas', in table order.
std::vector<std::string_view> Nomes(const Catalogo& cat) {
  std::vector<std::string_view> r;
  for (int i = 1; i <= cat.NumDisciplinas; ++i) r.push_back(cat.Disciplinas[i].Nome.Vista());
  for (int t = 1; t <= cat.TotalTurmas; ++t) r.push_back(cat.Turmas[t].Nome.Vista());
  return r;
}

bool TemAlto(std::string_view s) {
  for (unsigned char b : s) {
    if (b >= 0x80) return true;
  }
  return false;
}

// Whether a name read as Latin-1 holds a character of two or more bytes that
// is valid UTF-8: "Ã¡" (C3 A1) is how "á" pasted from a UTF-8 text reads.
// Latin-1 text almost never holds one: it takes a letter such as Ã followed
// by a symbol of A0-BF or a control byte.
bool TemPedacoUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) < 0xC2) continue;
    std::size_t j = i;
    char32_t c;
    if (DecodificarUtf8(s, j, &c)) return true;
  }
  return false;
}

// A file name for a command to copy: as it is when the shell takes it so,
// else between single quotes.
std::string ParaComando(std::string_view nome) {
  bool simples = !nome.empty();
  for (unsigned char c : nome) {
    const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
    if (!letra && std::string_view("._/+,:@%=-").find(static_cast<char>(c)) == std::string_view::npos) simples = false;
  }
  // A name that starts with a dash would be taken for an option.
  const std::string_view antes = nome.size() > 1 && nome[0] == '-' ? "./" : "";
  if (simples) return std::string(antes).append(nome);
  std::string r = "'";
  r.append(antes);
  for (char c : nome) {
    if (c == '\'') {
      r += "'\\''";
    } else {
      r += c;
    }
  }
  return r + "'";
}

std::string AvisoUtf8(std::string_view programa, std::string_view catalogo, std::string_view exemplo) {
  Texto t;
  t("{}: aviso: {} está em UTF-8: este programa mostra os nomes como foram escritos, mas o horarios lê cada "
    "byte como um carácter Latin-1 e mostra-os trocados ('{}' sai '{}'); converta-o com horarios-verificar "
    "--converter ",
    programa, catalogo, NomeVisivel(exemplo, NomesEm::Utf8), NomeVisivel(exemplo, NomesEm::Latin1));
  if (catalogo == "-") {
    t << "SAIDA -";  // standard input has no name to write back to
  } else {
    const std::string c = ParaComando(catalogo);
    t("{} {}", c, c);
  }
  t << "\n";
  return t.Tirar();
}

// The first line of `bytes` that holds `nome` as a name line does: after
// any blanks at its start. 0 when none does.
int64_t LinhaDoNome(std::string_view bytes, std::string_view nome) {
  int64_t linha = 1;
  for (std::size_t i = 0; i <= bytes.size(); ++linha) {
    std::size_t fim = bytes.find('\n', i);
    if (fim == std::string_view::npos) fim = bytes.size();
    const std::string_view l = SemBrancos(bytes.substr(i, fim - i));
    if (l.substr(0, nome.size()) == nome) return linha;
    i = fim + 1;
  }
  return 0;
}

std::string AvisoMisturado(std::string_view programa, std::string_view catalogo, std::string_view bytes,
                           std::string_view exemplo, std::size_t mais) {
  Texto t;
  t("{}: aviso: {} não é todo UTF-8 válido, por isso os nomes leem-se em Latin-1, como o horarios os lê; mas o "
    "nome '{}'",
    programa, catalogo, NomeVisivel(exemplo, NomesEm::Latin1));
  if (int64_t linha = LinhaDoNome(bytes, exemplo); linha > 0) t(", na linha {},", linha);
  t(" parece ter sido escrito em UTF-8 ('{}') e sai trocado", NomeVisivel(exemplo, NomesEm::Utf8));
  if (mais > 0) t(" (e mais {})", Plural(static_cast<int64_t>(mais), "nome", "nomes"));
  t << "; escreva-o de novo no catálogo\n";
  return t.Tirar();
}

// Everything but the names: the same catalogue to horarios's search.
bool MesmosNumeros(const Catalogo& a, const Catalogo& b) {
  if (a.NumDisciplinas != b.NumDisciplinas || a.TotalTurmas != b.TotalTurmas || a.TotalAulas != b.TotalAulas) {
    return false;
  }
  for (int i = 1; i <= a.NumDisciplinas; ++i) {
    const Disciplina &x = a.Disciplinas[i], &y = b.Disciplinas[i];
    if (x.NumTurmas != y.NumTurmas || x.PrimeiraTurma != y.PrimeiraTurma) return false;
  }
  for (int t = 1; t <= a.TotalTurmas; ++t) {
    const Turma &x = a.Turmas[t], &y = b.Turmas[t];
    if (x.NumAulas != y.NumAulas || x.PrimeiraAula != y.PrimeiraAula || x.Vagas != y.Vagas) return false;
  }
  for (int k = 1; k <= a.TotalAulas; ++k) {
    const Aula &x = a.Aulas[k], &y = b.Aulas[k];
    if (x.Dia != y.Dia || x.Inicio != y.Inicio || x.Fim != y.Fim) return false;
  }
  return true;
}

}  // namespace

CodigoDosNomes DecidirNomes(std::string_view bytes, const Catalogo& cat, std::string_view programa,
                            std::string_view catalogo) {
  CodigoDosNomes r;
  const std::vector<std::string_view> nomes = Nomes(cat);
  if (PareceUtf8(bytes)) {
    r.em = NomesEm::Utf8;
    for (std::string_view n : nomes) {
      if (TemAlto(n)) {
        r.aviso = AvisoUtf8(programa, catalogo, n);
        break;
      }
    }
    return r;
  }
  std::set<std::string_view> colados;
  std::string_view primeiro;
  for (std::string_view n : nomes) {
    if (!TemPedacoUtf8(n)) continue;
    if (colados.empty()) primeiro = n;
    colados.insert(n);
  }
  if (!colados.empty()) r.aviso = AvisoMisturado(programa, catalogo, bytes, primeiro, colados.size() - 1);
  return r;
}

CatalogoLido LerCatalogoParaMostrar(std::string_view bytes, std::string_view programa, std::string_view catalogo) {
  CatalogoLido r;
  r.cat = std::make_unique<Catalogo>();
  r.parada = LerCatalogoSilencioso(bytes, *r.cat);
  if (r.parada) return r;
  CodigoDosNomes codigo = DecidirNomes(bytes, *r.cat, programa, catalogo);
  r.nomes = codigo.em;
  r.aviso = std::move(codigo.aviso);
  return r;
}

std::unique_ptr<Catalogo> CatalogoDaCopiaLatin1(std::string_view bytes, const CatalogoLido& lido) {
  if (lido.parada) return nullptr;
  return CatalogoDaCopiaLatin1(bytes, *lido.cat, lido.nomes);
}

std::unique_ptr<Catalogo> CatalogoDaCopiaLatin1(std::string_view bytes, const Catalogo& cat, NomesEm nomes) {
  if (nomes != NomesEm::Utf8) return nullptr;
  auto copia = std::make_unique<Catalogo>();
  if (LerCatalogoSilencioso(ParaTerminal(bytes, Codificacao::Latin1), *copia)) return nullptr;
  if (!MesmosNumeros(cat, *copia)) return nullptr;
  return copia;
}

}  // namespace horarios::ferramentas
