#pragma once
// A test run at each vector level the inner loops can pick: the level is held down for
// the test and given back after it; a level this machine does not have is skipped, so the
// baseline runs everywhere and the newer loops wherever they can.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/CpuFeatures.h"

namespace quillon::test {

struct SimdLevelCase {
  const char* name;
  cpu::SimdLevel level;
};

inline void PrintTo(const SimdLevelCase& c, std::ostream* os) { *os << c.name; }

class SimdLevelTest : public ::testing::TestWithParam<SimdLevelCase> {
 protected:
  void SetUp() override {
    cpu::limitSimdLevel(GetParam().level);
    if (cpu::simdLevel() != GetParam().level) GTEST_SKIP() << "this machine has no " << GetParam().name;
  }
  void TearDown() override { cpu::limitSimdLevel(cpu::SimdLevel::Avx2); }
};

}  // namespace quillon::test
