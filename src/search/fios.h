// The host's threads, as the fast search uses them: how many processors the
// process may run on, and starting a worker. Behind this small interface so
// that tests can refuse threads, or make a worker fail, and see what the search
// does then.
#pragma once

#include <functional>
#include <thread>

namespace horarios {

class Fios {
 public:
  virtual ~Fios() = default;
  // The number of processors the process may run on (at least 1).
  virtual int Processadores() = 0;
  // Starts a thread that runs `corpo`. Returns a thread that is not joinable
  // when the host refuses one; `corpo` then never runs.
  virtual std::thread Iniciar(std::function<void()> corpo) = 0;
  // Runs on a worker thread before each subtree it takes. Whatever it throws
  // ends that worker and reaches the caller of the search as a failure of the
  // worker would. The host's does nothing.
  virtual void AntesDeCadaTarefa() {}
};

// The real host: the process's affinity mask and std::thread.
Fios& FiosDoSistema();

}  // namespace horarios
