#pragma once
// What long work inside one file (loading, matching, line records, replacing) polls
// between pieces, so that Stop ends a run within a fraction of a second even in a
// file of a gigabyte. The run's token owns the flag; the engine only reads it.

#include <atomic>

namespace quillon {

// Null: the work never stops early.
using StopFlag = const std::atomic<bool>*;

inline bool stopRequested(StopFlag flag) {
  return flag != nullptr && flag->load(std::memory_order_relaxed);
}

}  // namespace quillon
