#include "engine/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

using namespace quillon;

namespace {

TEST(MemoryBudgetTest, AHoldGivesItsShareBackOnceWhereverItEnds) {
  auto budget = std::make_shared<MemoryBudget>(100);
  {
    MemoryHold a = budget->take(30, nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.bytes(), 30);
    EXPECT_EQ(budget->inUse(), 30);
    MemoryHold b = std::move(a);  // moved: still one share
    EXPECT_FALSE(a);
    EXPECT_EQ(budget->inUse(), 30);
    MemoryHold c = budget->take(50, nullptr);
    EXPECT_EQ(budget->inUse(), 80);
    c = std::move(b);  // c's own share goes back, b's stays
    EXPECT_EQ(budget->inUse(), 30);
    c.reset();
    EXPECT_EQ(budget->inUse(), 0);
    c.reset();
    EXPECT_EQ(budget->inUse(), 0);
    MemoryHold zero = budget->take(0, nullptr);
    EXPECT_TRUE(zero);  // nothing taken is still a hold
  }
  EXPECT_EQ(budget->inUse(), 0);
}

TEST(MemoryBudgetTest, MoreThanTheWholeBoundIsRefusedAtOnce) {
  auto budget = std::make_shared<MemoryBudget>(100);
  EXPECT_FALSE(budget->take(101, nullptr));
  EXPECT_TRUE(budget->take(100, nullptr));
  EXPECT_EQ(budget->inUse(), 0);
}

TEST(MemoryBudgetTest, AHoldKeepsItsBudgetAlive) {
  auto budget = std::make_shared<MemoryBudget>(100);
  MemoryHold hold = budget->take(40, nullptr);
  std::weak_ptr<MemoryBudget> watch = budget;
  budget.reset();
  EXPECT_FALSE(watch.expired());
  hold.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(MemoryBudgetTest, AStopEndsAWaitWithoutAShare) {
  auto budget = std::make_shared<MemoryBudget>(100);
  MemoryHold all = budget->take(100, nullptr);
  std::atomic<bool> stop{true};
  EXPECT_FALSE(budget->take(1, &stop));
  EXPECT_EQ(budget->inUse(), 100);
}

// Many takers on a small bound: the bound is never exceeded, every waiter is woken when
// room comes back (a lost wake-up would leave the run at the stop poll's pace), and
// everything comes back in the end.
TEST(MemoryBudgetTest, TakersThatWaitForEachOtherNeverExceedTheBound) {
  constexpr int64_t kBound = 10;
  auto budget = std::make_shared<MemoryBudget>(kBound);
  std::atomic<int64_t> held{0};
  std::atomic<bool> exceeded{false};
  std::vector<std::thread> takers;
  for (int t = 0; t < 6; ++t) {
    takers.emplace_back([&, t] {
      std::mt19937 rng{unsigned(t)};
      for (int i = 0; i < 3000; ++i) {
        const int64_t bytes = 1 + int64_t(rng() % 6);
        MemoryHold hold = budget->take(bytes, nullptr);
        if (!hold) {
          exceeded = true;
          return;
        }
        if (held.fetch_add(bytes) + bytes > kBound) exceeded = true;
        held.fetch_sub(bytes);
      }
    });
  }
  for (std::thread& t : takers) t.join();
  EXPECT_FALSE(exceeded.load());
  EXPECT_EQ(budget->inUse(), 0);
}

}  // namespace
