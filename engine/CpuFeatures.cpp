/*
 * Finds the machine's vector level once and returns the lower of it and a process-wide limit,
 * which is read again at each call.
 */
#include "engine/CpuFeatures.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace quillon::cpu {

namespace {

SimdLevel machineLevel() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  SimdLevel level = SimdLevel::Sse2;
  if (__builtin_cpu_supports("ssse3")) level = SimdLevel::Ssse3;
  if (__builtin_cpu_supports("avx2")) level = SimdLevel::Avx2;
  if (const char* want = std::getenv("QUILLON_SIMD")) {
    SimdLevel cap = level;
    if (std::strcmp(want, "sse2") == 0) cap = SimdLevel::Sse2;
    else if (std::strcmp(want, "ssse3") == 0) cap = SimdLevel::Ssse3;
    // The variable can only lower the level: "avx2" or an unknown word leaves cap equal to level.
    if (cap < level) level = cap;
  }
  return level;
#else
  return SimdLevel::Sse2;
#endif
}

std::atomic<int>& limit() {
  static std::atomic<int> l{static_cast<int>(SimdLevel::Avx2)};
  return l;
}

}  // namespace

SimdLevel simdLevel() {
  static const SimdLevel machine = machineLevel();
  const int cap = limit().load(std::memory_order_relaxed);
  // Machine level 2 with a cap of 1 gives Ssse3.
  return static_cast<int>(machine) < cap ? machine : static_cast<SimdLevel>(cap);
}

void limitSimdLevel(SimdLevel highest) { limit().store(static_cast<int>(highest), std::memory_order_relaxed); }

}  // namespace quillon::cpu
