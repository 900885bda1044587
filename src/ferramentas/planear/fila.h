// The server's workers: a fixed number of threads and a bounded queue of
// connections waiting for one. cpp-httplib's own pool queues without bound;
// here, when the queue is full, the thread that accepts connections waits
// for room, so new connections wait in the kernel's backlog instead of in
// memory.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace horarios::ferramentas::planear {

class FilaLimitada final : public httplib::TaskQueue {
 public:
  FilaLimitada(std::size_t fios, std::size_t capacidade);
  ~FilaLimitada() override;
  FilaLimitada(const FilaLimitada&) = delete;
  FilaLimitada& operator=(const FilaLimitada&) = delete;

  // Queues `tarefa`, waiting while the queue holds `capacidade` tasks. After
  // shutdown() it runs nothing.
  void enqueue(std::function<void()> tarefa) override;
  // Lets the queued tasks finish, then ends the threads.
  void shutdown() override;

 private:
  void Trabalhar();

  std::mutex mutex_;
  std::condition_variable haTarefa_, haEspaco_;
  std::deque<std::function<void()>> tarefas_;
  std::vector<std::thread> fios_;
  std::size_t capacidade_;
  bool fim_ = false;
};

}  // namespace horarios::ferramentas::planear
