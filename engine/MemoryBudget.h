#pragma once
// The memory a run may hold for the texts of the files it is searching at once. Each
// scanner takes a file's share before loading it and gives it back when the file is done;
// a scanner waits while the others hold too much, and a file that alone needs more than
// the whole bound is not searched (and reported so).

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/StopFlag.h"

namespace quillon {

// Made with std::make_shared: a hold keeps its budget alive.
class MemoryBudget : public std::enable_shared_from_this<MemoryBudget> {
 public:
  // bytes <= 0: machineDefault().
  explicit MemoryBudget(int64_t bytes);
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Half of the machine's physical memory (1 GiB when it cannot be told).
  static int64_t machineDefault();
  int64_t bound() const { return bound_; }

  // Takes bytes until the returned hold is dropped. Null when bytes exceed the whole
  // bound, or when stop is set while waiting.
  std::shared_ptr<void> take(int64_t bytes, StopFlag stop);
  int64_t inUse() const;

 private:
  void give(int64_t bytes);

  const int64_t bound_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  int64_t inUse_ = 0;  // guarded by mutex_
};

}  // namespace quillon
