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

std::shared_ptr<void> MemoryBudget::take(int64_t bytes, StopFlag stop) {
  if (bytes < 0) bytes = 0;
  if (bytes > bound_) return nullptr;
  std::unique_lock lock(mutex_);
  while (inUse_ + bytes > bound_) {
    if (stopRequested(stop)) return nullptr;
    freed_.wait_for(lock, kStopPoll);
  }
  inUse_ += bytes;
  // The hold owns nothing; its deleter gives the bytes back.
  return std::shared_ptr<void>(static_cast<void*>(this),
                               [self = shared_from_this(), bytes](void*) { self->give(bytes); });
}

int64_t MemoryBudget::inUse() const {
  std::lock_guard lock(mutex_);
  return inUse_;
}

void MemoryBudget::give(int64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    inUse_ -= bytes;
  }
  freed_.notify_all();
}

}  // namespace quillon
