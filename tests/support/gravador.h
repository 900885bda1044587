// A text sink in memory for tests: every byte written, in order, and the
// number of write operations ended. Stands for the console or a report stream.
#pragma once

#include <string>
#include <string_view>

#include "model/texto.h"

namespace horarios::teste {

class Gravador final : public SaidaTexto {
 public:
  void Escrever(std::string_view bytes) override { texto.append(bytes); }
  void FimOperacao() override { ++operacoes; }

  std::string texto;  // everything written
  int operacoes = 0;  // write operations ended
};

}  // namespace horarios::teste
