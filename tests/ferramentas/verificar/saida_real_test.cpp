// What the checker foresees against what the built horarios program really
// writes: its output is read as it streams through a pipe and counted, never
// kept (a flood is hundreds of megabytes), on generated catalogues: floods of
// every size that runs in a moment, catalogues whose search stops with 201
// or 215 after lines were written, catalogues horarios stops reading.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogos.h"
#include "ferramentas/verificar/verificar.h"

extern char** environ;

namespace horarios::ferramentas::verificar {
namespace {

namespace fs = std::filesystem;

// What the run wrote, line by line as it comes. A console line may follow
// report text still held in horarios's buffer on the same line, so a warning
// is found anywhere in its line, and its bytes counted from there.
struct Saida {
  int estado = -1;
  uint64_t incoerencias = 0, bytesIncoerencias = 0, duracao = 0;
  bool maximo = false;
  bool cortada = false;  // a line too long to look at
};

class Contador {
 public:
  explicit Contador(Saida& s) : s_(s) {}
  void Bytes(const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (b[i] != '\n') {
        if (linha_.size() < 4096) linha_.push_back(b[i]);
        else s_.cortada = true;
        continue;
      }
      if (std::size_t p = linha_.find("Aviso: Incoer\xEAncia no hor\xE1rio da Turma '"); p != std::string::npos) {
        ++s_.incoerencias;
        s_.bytesIncoerencias += linha_.size() - p + 1;
      }
      if (linha_.find("Aviso: Incoer\xEAncia na dura\xE7\xE3o da disciplina '") != std::string::npos) ++s_.duracao;
      if (linha_.find("Aviso: N\xFAmero m\xE1ximo de hor\xE1rios (1000) atingido") != std::string::npos) s_.maximo = true;
      linha_.clear();
    }
  }

 private:
  Saida& s_;
  std::string linha_;
};

Saida Correr(const fs::path& catalogo) {
  int tubo[2];
  Saida s;
  if (pipe(tubo) != 0) return s;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, tubo[1], 1);
  posix_spawn_file_actions_addclose(&acoes, tubo[0]);
  std::string programa = HORARIOS_PROGRAMA, arg = catalogo.string();
  char* argv[] = {programa.data(), arg.data(), nullptr};
  pid_t pid;
  const int e = posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&acoes);
  close(tubo[1]);
  if (e != 0) {
    close(tubo[0]);
    return s;
  }
  Contador contador(s);
  char buf[1 << 16];
  for (ssize_t n; (n = read(tubo[0], buf, sizeof buf)) != 0;) {
    if (n > 0) contador.Bytes(buf, static_cast<std::size_t>(n));
  }
  close(tubo[0]);
  int estado = 0;
  waitpid(pid, &estado, 0);
  s.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  return s;
}

// Checks one catalogue; returns horarios's run.
Saida Compara(const std::string& texto, const std::string& nome) {
  SCOPED_TRACE(nome);
  const fs::path p = fs::temp_directory_path() / fmt::format("verificar-saida-{}-{}.txt", getpid(), nome);
  std::ofstream(p, std::ios::binary) << texto;
  explicar::SemPrazo sem;
  Opcoes opcoes;
  opcoes.prazo = &sem;
  const Verificacao v = VerificarBytes("c", texto, opcoes);
  const Saida s = Correr(p);
  fs::remove(p);
  EXPECT_FALSE(s.cortada);
  EXPECT_EQ(v.estadoHorarios, s.estado);
  EXPECT_TRUE(v.incoerenciaExata);
  EXPECT_EQ(v.linhasIncoerencia, s.incoerencias);
  EXPECT_EQ(v.bytesIncoerencia, s.bytesIncoerencias);
  EXPECT_EQ(static_cast<uint64_t>(v.avisosDuracao), s.duracao);
  EXPECT_EQ(v.avisoMaximo, std::optional<bool>(s.maximo));
  uint64_t porPares = 0;
  for (const ParDeIncoerencia& par : v.paresIncoerencia) porPares += par.linhas;
  EXPECT_EQ(porPares, v.linhasIncoerencia);
  return s;
}

// Floods from a few lines to about a million.
TEST(SaidaReal, Inundacoes) {
  uint64_t maior = 0;
  const int tamanhos[][2] = {{3, 3}, {5, 5}, {6, 6}, {8, 5}, {8, 8}, {5, 20}, {9, 7}, {10, 5}};
  for (const auto& t : tamanhos) {
    for (uint64_t semente = 1; semente <= 2; ++semente) {
      teste::CatalogoT cat = teste::Inundacao(t[0], t[1], semente);
      // Turmas of unequal weekly time, for horarios's duration warnings too.
      cat[0].turmas[0].aulas.pop_back();
      const Saida s = Compara(teste::Texto(cat), fmt::format("{}x{}-{}", t[0], t[1], semente));
      maior = std::max(maior, s.incoerencias);
    }
  }
  EXPECT_GT(maior, 500000u);
}

// The search stops (201 with vacancies that cancel, 215 with lessons far
// outside the day) after writing lines; or the reading stops, before the
// search writes any.
TEST(SaidaReal, Paragens) {
  int naProcura = 0, comLinhasAntes = 0, naLeitura = 0;
  horarios::teste::Aleatorio a(18);
  for (int i = 0; i < 40; ++i) {
    teste::CatalogoT cat = teste::Inundacao(a.Entre(4, 7), a.Entre(3, 6), 100 + static_cast<uint64_t>(i));
    for (teste::DisciplinaT& d : cat) {
      for (teste::TurmaT& t : d.turmas) t.vagas = (a.Vez(2) ? 5 : -5) * (a.Vez(3) ? 3 : 1);
    }
    if (i % 4 == 1) cat.back().turmas.back().aulas.push_back({1, -2000000000, 2000000000});
    if (i % 4 == 2) cat[1].turmas.back().aulas.push_back({2, -2000000000, 2000000000});
    std::string texto = teste::Texto(cat);
    if (i % 5 == 4) {  // a bad last lesson
      const std::size_t k = texto.rfind('\n', texto.size() - 2) + 1;
      texto = fmt::format("{}x{}", texto.substr(0, k), texto.substr(k));
    }
    const Saida s = Compara(texto, fmt::format("paragem-{}", i));
    if (s.estado == 201 || s.estado == 215) {
      ++naProcura;
      comLinhasAntes += s.incoerencias > 0;
    }
    naLeitura += s.estado == 106;
    if (HasFailure()) break;
  }
  EXPECT_GT(naProcura, 8);
  EXPECT_GT(comLinhasAntes, 4);
  EXPECT_GT(naLeitura, 4);
}

}  // namespace
}  // namespace horarios::ferramentas::verificar
