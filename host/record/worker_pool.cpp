/*
 * Runs tasks on a fixed set of threads. One mutex guards the queue, the running count and the stop
 * flag, while the tasks themselves run outside it. Submit wakes a worker, and the worker signals
 * back when it takes a task and again when it has run it.
 */
#include "host/record/worker_pool.hpp"

#include <algorithm>
#include <utility>

namespace host {

WorkerPool::WorkerPool(int threads, std::size_t max_waiting)
    : max_waiting_(std::max<std::size_t>(max_waiting, 1)) {
  const int count = std::max(threads, 1);
  threads_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  task_ready_.notify_all();
  // Joining must come after the lock is released, since the workers need it to drain the queue.
  threads_.clear();  // joins, after the queue has run dry
}

int WorkerPool::DefaultThreads() {
  constexpr int kMostThreads = 16;  // beyond this the main thread cannot keep them busy
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // An unknown core count reads as 0 and gives 1 thread; 8 cores give 7.
  return std::clamp(cores - 1, 1, kMostThreads);
}

void WorkerPool::Submit(std::function<void()> task) {
  {
    std::unique_lock lock(mutex_);
    room_or_idle_.wait(lock, [this] { return waiting_.size() < max_waiting_; });
    waiting_.push_back(std::move(task));
  }
  task_ready_.notify_one();
}

void WorkerPool::Wait() {
  std::unique_lock lock(mutex_);
  room_or_idle_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

void WorkerPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      task_ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (waiting_.empty()) return;  // stopping, and nothing left
      task = std::move(waiting_.front());
      waiting_.pop_front();
      // Counted under the lock that popped the task, so Wait cannot find the queue empty and miss
      // it.
      ++running_;
    }
    room_or_idle_.notify_all();
    task();
    {
      const std::lock_guard lock(mutex_);
      --running_;
    }
    room_or_idle_.notify_all();
  }
}

}  // namespace host
