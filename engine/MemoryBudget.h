#pragma once
// The memory a run may hold for the texts of the files it is searching at once. Each
// scanner takes a file's share before loading it and gives it back when the file is done;
// a scanner waits while the others hold too much, and a file that alone needs more than
// the whole bound is not searched (and reported so).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/StopFlag.h"

namespace quillon {

class MemoryBudget;

// A share of a budget, given back when the hold is dropped or reset. Keeps its budget
// alive. Empty (false) when nothing was taken.
class MemoryHold {
 public:
  MemoryHold() = default;
  MemoryHold(MemoryHold&& other) noexcept;
  MemoryHold& operator=(MemoryHold&& other) noexcept;
  MemoryHold(const MemoryHold&) = delete;
  MemoryHold& operator=(const MemoryHold&) = delete;
  ~MemoryHold() { reset(); }

  explicit operator bool() const { return budget_ != nullptr; }
  int64_t bytes() const { return bytes_; }
  void reset();

 private:
  friend class MemoryBudget;
  MemoryHold(std::shared_ptr<MemoryBudget> budget, int64_t bytes)
      : budget_(std::move(budget)), bytes_(bytes) {}

  std::shared_ptr<MemoryBudget> budget_;
  int64_t bytes_ = 0;
};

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

  // Takes bytes until the returned hold is dropped. Empty when bytes exceed the whole
  // bound, or when stop is set while waiting. While there is room, a take costs no lock
  // and no allocation (a scanner takes once per file).
  MemoryHold take(int64_t bytes, StopFlag stop);
  int64_t inUse() const { return inUse_.load(); }

 private:
  friend class MemoryHold;
  bool tryTake(int64_t bytes);
  void give(int64_t bytes);

  const int64_t bound_;
  std::atomic<int64_t> inUse_{0};
  std::atomic<int> waiting_{0};  // takers inside the slow path
  std::mutex mutex_;             // for the waits only
  std::condition_variable freed_;
};

}  // namespace quillon
