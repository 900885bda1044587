// Catalogue bytes from memory.
#pragma once

#include <cstring>
#include <string_view>

#include "input/leitor.h"

namespace horarios {

class FonteMemoria final : public FonteBytes {
 public:
  // The bytes must outlive the source.
  explicit FonteMemoria(std::string_view bytes) : resto_(bytes) {}
  long Ler(char* destino, std::size_t n, int*) override {
    std::size_t k = n < resto_.size() ? n : resto_.size();
    if (k > 0) std::memcpy(destino, resto_.data(), k);
    resto_.remove_prefix(k);
    return static_cast<long>(k);
  }

 private:
  std::string_view resto_;
};

}  // namespace horarios
