/*
 * Runs tasks on a fixed set of threads that share one bounded queue, with a mutex over the queue
 * and the end flag, and one condition for each side that may wait.
 */
#include "ferramentas/planear/fila.h"

namespace horarios::ferramentas::planear {

FilaLimitada::FilaLimitada(std::size_t fios, std::size_t capacidade) : capacidade_(capacidade) {
  for (std::size_t i = 0; i < fios; ++i) fios_.emplace_back([this] { Trabalhar(); });
}

FilaLimitada::~FilaLimitada() { shutdown(); }

void FilaLimitada::enqueue(std::function<void()> tarefa) {
  std::unique_lock<std::mutex> so(mutex_);
  // Testing `fim_` too lets a blocked caller leave at shutdown, its task dropped.
  haEspaco_.wait(so, [&] { return fim_ || tarefas_.size() < capacidade_; });
  if (fim_) return;
  tarefas_.push_back(std::move(tarefa));
  haTarefa_.notify_one();
}

void FilaLimitada::shutdown() {
  {
    std::lock_guard<std::mutex> so(mutex_);
    if (fim_ && fios_.empty()) return;
    fim_ = true;
  }
  haTarefa_.notify_all();
  haEspaco_.notify_all();
  // Joined without the mutex, which the workers need to drain the queue.
  for (std::thread& f : fios_) {
    if (f.joinable()) f.join();
  }
  fios_.clear();
}

void FilaLimitada::Trabalhar() {
  for (;;) {
    std::function<void()> tarefa;
    {
      std::unique_lock<std::mutex> so(mutex_);
      haTarefa_.wait(so, [&] { return fim_ || !tarefas_.empty(); });
      if (tarefas_.empty()) return;  // fim_, and nothing left
      tarefa = std::move(tarefas_.front());
      tarefas_.pop_front();
    }
    // Room opens when a task is taken, not when it ends.
    haEspaco_.notify_one();
    tarefa();
  }
}

}  // namespace horarios::ferramentas::planear
