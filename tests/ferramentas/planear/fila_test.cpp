/*
 * Checks that the bounded queue makes callers wait when full and finishes its waiting jobs on
 * shutdown.
 */
#include "ferramentas/planear/fila.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace horarios::ferramentas::planear {
namespace {

using namespace std::chrono_literals;

TEST(FilaLimitada, QuemEnfileiraEsperaQueHajaLugar) {
  FilaLimitada fila(1, 1);
  std::promise<void> solta;
  std::shared_future<void> sinal = solta.get_future().share();
  std::atomic<int> feitas{0};
  fila.enqueue([&] {
    sinal.wait();
    ++feitas;
  });  // taken by the one thread
  std::this_thread::sleep_for(50ms);
  fila.enqueue([&] { ++feitas; });  // fills the queue
  // This call should block, so it runs on its own thread; made here, it would keep set_value below
  // from ever releasing the worker.
  auto terceira = std::async(std::launch::async, [&] { fila.enqueue([&] { ++feitas; }); });
  EXPECT_EQ(terceira.wait_for(200ms), std::future_status::timeout) << "a fila passou da capacidade";
  solta.set_value();
  EXPECT_EQ(terceira.wait_for(5s), std::future_status::ready);
  fila.shutdown();
  EXPECT_EQ(feitas, 3);
}

TEST(FilaLimitada, NoFimAcabaOQueEstaNaFila) {
  std::atomic<int> feitas{0};
  {
    FilaLimitada fila(2, 100);
    // The 50 jobs fit in the 100 places, so they are queued faster than two threads can run them
    // and shutdown has to wait for the rest.
    for (int i = 0; i < 50; ++i) {
      fila.enqueue([&] {
        std::this_thread::sleep_for(1ms);
        ++feitas;
      });
    }
    fila.shutdown();
    EXPECT_EQ(feitas, 50);
    fila.shutdown();  // twice is harmless, as the destructor does it again
  }
  EXPECT_EQ(feitas, 50);
}

}  // namespace
}  // namespace horarios::ferramentas::planear
