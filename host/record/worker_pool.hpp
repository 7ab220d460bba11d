#pragma once
// A few threads that run queued tasks, for encoders whose pieces are independent. Tasks run
// in any order on any thread; a caller that needs an order keeps each task's result in a
// place of its own. Submit blocks while `max_waiting` tasks wait, so a fast producer cannot
// queue unbounded memory.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

class WorkerPool {
 public:
  WorkerPool(int threads, std::size_t max_waiting);
  // Runs what is queued, then joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // `task` must not throw.
  void Submit(std::function<void()> task);
  // Returns once every task submitted so far has run.
  void Wait();

  // The threads worth starting beside a busy main thread on this machine.
  static int DefaultThreads();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable task_ready_;
  std::condition_variable room_or_idle_;
  std::deque<std::function<void()>> waiting_;
  std::size_t running_ = 0;
  std::size_t max_waiting_;
  bool stopping_ = false;
  std::vector<std::jthread> threads_;
};

}  // namespace host
