#pragma once
// Which vector instructions the running machine offers, asked once. The inner loops that
// have a faster version for a newer level pick it at run time; every level gives the same
// results. Tests and benchmarks can hold the level down, so that the baseline loops run
// on any machine too: limitSimdLevel(), or QUILLON_SIMD=sse2|ssse3|avx2 in the
// environment of the program.

namespace quillon::cpu {

enum class SimdLevel { Sse2 = 0, Ssse3 = 1, Avx2 = 2 };

// The highest level that the machine has and that no limit holds down.
SimdLevel simdLevel();
inline bool hasSsse3() { return simdLevel() >= SimdLevel::Ssse3; }
inline bool hasAvx2() { return simdLevel() >= SimdLevel::Avx2; }

// From now on, in the whole process, no level above `highest` is used (for tests).
void limitSimdLevel(SimdLevel highest);

}  // namespace quillon::cpu
