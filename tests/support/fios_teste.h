// The fast search's threads for tests: real threads, up to a number allowed
// (the rest refused, as a host out of threads refuses them), a processor count
// of the test's choosing, a fault to raise in the workers, and counts of what
// the search asked for.
#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "search/fios.h"

namespace horarios::teste {

class FiosDeTeste final : public Fios {
 public:
  int processadores = 2;  // what Processadores() reports
  int permitidos = -1;    // threads started before every later one is refused; -1: no limit
  // Runs on the worker before each subtree it takes; what it throws is the
  // worker's failure.
  std::function<void()> antesDeCadaTarefa;

  std::atomic<int> pedidos{0};    // threads asked for
  std::atomic<int> iniciados{0};  // threads started
  std::atomic<int> tarefas{0};    // subtrees taken by workers

  int Processadores() override { return processadores; }
  std::thread Iniciar(std::function<void()> corpo) override {
    ++pedidos;
    if (permitidos >= 0 && iniciados >= permitidos) return std::thread();
    ++iniciados;
    return std::thread(std::move(corpo));
  }
  void AntesDeCadaTarefa() override {
    ++tarefas;
    if (antesDeCadaTarefa) antesDeCadaTarefa();
  }
};

}  // namespace horarios::teste
