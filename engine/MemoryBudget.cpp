#include "engine/MemoryBudget.h"

#include <unistd.h>

#include <chrono>

namespace quillon {

namespace {
// How often a waiting scanner looks at the stop flag.
constexpr auto kStopPoll = std::chrono::milliseconds(20);
}  // namespace

MemoryBudget::MemoryBudget(int64_t bytes) : bound_(bytes > 0 ? bytes : machineDefault()) {}

int64_t MemoryBudget::machineDefault() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return int64_t(1) << 30;
  return int64_t(pages) * int64_t(pageSize) / 2;
}

bool MemoryBudget::tryTake(int64_t bytes) {
  int64_t used = inUse_.load();
  while (used + bytes <= bound_) {
    if (inUse_.compare_exchange_weak(used, used + bytes)) return true;
  }
  return false;
}

MemoryHold MemoryBudget::take(int64_t bytes, StopFlag stop) {
  if (bytes < 0) bytes = 0;
  if (bytes > bound_) return {};
  if (!tryTake(bytes)) {
    std::unique_lock lock(mutex_);
    // Counted before the next look at the room, so that a give() after that look sees
    // a waiter and wakes it (both are sequentially consistent).
    ++waiting_;
    while (!tryTake(bytes)) {
      if (stopRequested(stop)) {
        --waiting_;
        return {};
      }
      freed_.wait_for(lock, kStopPoll);
    }
    --waiting_;
  }
  return MemoryHold(shared_from_this(), bytes);
}

void MemoryBudget::give(int64_t bytes) {
  inUse_.fetch_sub(bytes);
  if (waiting_.load() > 0) {
    std::lock_guard lock(mutex_);  // a waiter is either before its look or in its wait
    freed_.notify_all();
  }
}

MemoryHold::MemoryHold(MemoryHold&& other) noexcept
    : budget_(std::move(other.budget_)), bytes_(other.bytes_) {
  other.bytes_ = 0;
}

MemoryHold& MemoryHold::operator=(MemoryHold&& other) noexcept {
  if (this != &other) {
    reset();
    budget_ = std::move(other.budget_);
    bytes_ = other.bytes_;
    other.bytes_ = 0;
  }
  return *this;
}

void MemoryHold::reset() {
  if (budget_) budget_->give(bytes_);
  budget_.reset();
  bytes_ = 0;
}

}  // namespace quillon
