// The time the counts may take: a count that cannot finish in it stops and
// says what it reached, a lower bound. Behind an interface so that tests can
// run a count out of time at a chosen point.
#pragma once

#include <chrono>
#include <cstdint>

namespace horarios::ferramentas::explicar {

class Prazo {
 public:
  virtual ~Prazo() = default;
  // Called by the counts now and then (about every thousand steps): true once
  // the time is over, and from then on.
  virtual bool Esgotado() = 0;
};

// No limit: every count is exact.
class SemPrazo final : public Prazo {
 public:
  bool Esgotado() override { return false; }
};

// Over `duracao` after it is made, by the monotonic clock.
class PrazoRelogio final : public Prazo {
 public:
  explicit PrazoRelogio(std::chrono::steady_clock::duration duracao)
      : fim_(std::chrono::steady_clock::now() + duracao) {}
  bool Esgotado() override {
    if (!esgotado_ && std::chrono::steady_clock::now() >= fim_) esgotado_ = true;
    return esgotado_;
  }

 private:
  std::chrono::steady_clock::time_point fim_;
  bool esgotado_ = false;
};

// Over after `consultas` questions: for tests.
class PrazoDeConsultas final : public Prazo {
 public:
  explicit PrazoDeConsultas(int64_t consultas) : restantes_(consultas) {}
  bool Esgotado() override { return restantes_ <= 0 || --restantes_ < 0; }

 private:
  int64_t restantes_;
};

}  // namespace horarios::ferramentas::explicar
