// A fresh folder for each test of the file layer, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace horarios::ferramentas::teste {

class PastaDeTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modelo = (std::filesystem::temp_directory_path() / "horarios-ficheiros-XXXXXX").string();
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    pasta_ = modelo;
  }
  void TearDown() override {
    // A test may leave a folder it made unreadable or owned by another user.
    std::error_code e;
    std::filesystem::permissions(pasta_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, e);
    std::filesystem::remove_all(pasta_, e);
  }

  std::string Caminho(const std::string& nome) const { return (pasta_ / nome).string(); }
  // The bytes of a file in the folder ("<nada>" when it cannot be read).
  std::string Conteudo(const std::string& nome) const {
    std::ifstream f(pasta_ / nome, std::ios::binary);
    if (!f) return "<nada>";
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  void Criar(const std::string& nome, const std::string& bytes, mode_t modo = 0644) const {
    std::ofstream(pasta_ / nome, std::ios::binary) << bytes;
    ASSERT_EQ(chmod(Caminho(nome).c_str(), modo), 0);
  }
  // The names in a folder of the test's, so that a leftover temporary shows.
  std::set<std::string> Nomes(const std::string& sub = "") const {
    std::set<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(pasta_ / sub)) r.insert(e.path().filename().string());
    return r;
  }
  static bool Root() { return geteuid() == 0; }

  std::filesystem::path pasta_;
};

}  // namespace horarios::ferramentas::teste
