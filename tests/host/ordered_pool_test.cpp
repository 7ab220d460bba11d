// The encoders' pool: results come back in the order the work was given, whichever finishes
// first, an error with its own result; the same with one thread or none.

#include "host/record/ordered_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

using host::OrderedPool;

class OrderedPoolTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(OrderedPoolTest, ResultsComeBackInOrderWithTheirErrors) {
  OrderedPool<int> pool(GetParam());
  // With two threads or more, the first piece waits until the last one is done.
  std::atomic<bool> last_done{GetParam() < 2};
  pool.Submit([&] {
    while (!last_done) std::this_thread::yield();
    return 0;
  });
  for (int i = 1; i < 9; ++i)
    pool.Submit([i]() -> int {
      if (i == 4) throw std::runtime_error("four");
      return i;
    });
  pool.Submit([&] {
    last_done = true;
    return 9;
  });
  EXPECT_EQ(pool.in_flight(), 10u);
  for (int i = 0; i < 10; ++i) {
    if (i == 4) {
      EXPECT_THROW(pool.TakeOldest(), std::runtime_error);
    } else {
      EXPECT_EQ(pool.TakeOldest(), i);
    }
  }
  EXPECT_EQ(pool.in_flight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderedPoolTest, ::testing::Values(0u, 1u, 4u),
                         [](const auto& test_case) {
                           return "Threads" + std::to_string(test_case.param);
                         });

}  // namespace
