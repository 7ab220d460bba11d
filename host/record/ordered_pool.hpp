#pragma once
// Work run on a few threads of its own, its results taken back in the order it was given:
// a recorder hands over each image as it comes and writes the results in file order, so the
// file is the same whatever the number of threads. An error thrown by a piece of work comes
// back, rethrown, when its result is taken.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace host {

template <typename Result>
class OrderedPool {
 public:
  // One a core, `most` at most: the others sharing the machine keep theirs.
  static constexpr unsigned kMaxThreads = 8;
  static unsigned ThreadsForCores(unsigned most = kMaxThreads) {
    return std::clamp(std::thread::hardware_concurrency(), 1u, most);
  }

  // As many of `threads` as can be had; with none, the work runs as it is given.
  explicit OrderedPool(unsigned threads) {
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
      try {
        workers_.emplace_back([this] { Run(); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: those started do the work, or Submit does
      }
    }
  }
  // Work not yet taken is dropped; work under way is waited for.
  ~OrderedPool() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;

  std::size_t threads() const { return workers_.size(); }
  // Given and not yet taken.
  std::size_t in_flight() const {
    const std::lock_guard lock(mutex_);
    return slots_.size();
  }

  void Submit(std::function<Result()> work) {
    auto slot = std::make_shared<Slot>();
    if (workers_.empty()) {
      Finish(*slot, work);
      const std::lock_guard lock(mutex_);
      slots_.push_back(std::move(slot));
      return;
    }
    slot->work = std::move(work);
    {
      const std::lock_guard lock(mutex_);
      slots_.push_back(slot);
      waiting_.push_back(std::move(slot));
    }
    work_ready_.notify_one();
  }

  // The result of the oldest work not yet taken, once it is done (there must be one).
  Result TakeOldest() {
    std::shared_ptr<Slot> slot;
    {
      std::unique_lock lock(mutex_);
      slot = slots_.front();
      result_ready_.wait(lock, [&] { return slot->done; });
      slots_.pop_front();
    }
    if (slot->error) std::rethrow_exception(slot->error);
    return std::move(*slot->result);
  }

 private:
  struct Slot {
    std::function<Result()> work;
    std::optional<Result> result;
    std::exception_ptr error;
    bool done = false;
  };

  void Run() {
    for (;;) {
      std::shared_ptr<Slot> slot;
      {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        slot = std::move(waiting_.front());
        waiting_.pop_front();
      }
      Finish(*slot, slot->work);
      result_ready_.notify_all();
    }
  }

  // Runs `work` for `slot` and marks it done.
  void Finish(Slot& slot, const std::function<Result()>& work) {
    std::optional<Result> result;
    std::exception_ptr error;
    try {
      result.emplace(work());
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    slot.result = std::move(result);
    slot.error = error;
    slot.done = true;
    slot.work = nullptr;
  }

  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable result_ready_;
  std::deque<std::shared_ptr<Slot>> slots_;    // given, not yet taken, oldest first
  std::deque<std::shared_ptr<Slot>> waiting_;  // given, not yet started
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // last: they start once the rest is set up
};

}  // namespace host
