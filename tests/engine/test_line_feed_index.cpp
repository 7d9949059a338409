#include "engine/LineFeedIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/support/SimdLevelTest.h"

using namespace quillon;

namespace {

class LineFeedIndexTest : public test::SimdLevelTest {};

std::string asciiText(std::mt19937& rng, size_t size) {
  std::string s(size, 'a');
  for (char& c : s) {
    const unsigned r = rng() % 10;
    c = r < 2 ? '\n' : static_cast<char>(' ' + rng() % 95);
  }
  return s;
}

// Sizes on both sides of a block and of half a block, of the 1 KiB between the vector loop's checks, and a
// few more: every place's count is the plain count of the line feeds before it.
TEST_P(LineFeedIndexTest, CountsTheLineFeedsBeforeEveryPlace) {
  std::mt19937 rng(99);
  LineFeedIndex index;
  for (const size_t size : {0, 1, 7, 8, 63, 64, 65, 127, 128, 129, 200, 255, 256, 1023, 1024, 1025, 5000}) {
    const std::string text = asciiText(rng, size);
    ASSERT_TRUE(index.build(text)) << size;
    size_t feeds = 0;
    for (size_t pos = 0; pos <= size; ++pos) {
      ASSERT_EQ(index.feedsBefore(pos), feeds) << "size " << size << " pos " << pos;
      if (pos < size && text[pos] == '\n') ++feeds;
    }
  }
}

// One CR or one byte from 80 anywhere, also right after the vector loop's last check, and
// the text is refused; the index's room serves the next text all the same.
TEST_P(LineFeedIndexTest, RefusesACarriageReturnOrAByteFrom80Anywhere) {
  std::mt19937 rng(7);
  LineFeedIndex index;
  for (const size_t size : {1, 9, 64, 100, 1024, 1100, 3000}) {
    const std::string text = asciiText(rng, size);
    for (const size_t at : {size_t(0), size / 2, size - 1, size_t(1023), size_t(1024)}) {
      if (at >= size) continue;
      for (const char bad : {'\r', '\x80', '\xFF', '\xC3'}) {
        std::string spoilt = text;
        spoilt[at] = bad;
        EXPECT_FALSE(index.build(spoilt)) << "size " << size << " at " << at;
      }
    }
    ASSERT_TRUE(index.build(text));
    EXPECT_EQ(index.feedsBefore(size), size_t(std::count(text.begin(), text.end(), '\n')));
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LineFeedIndexTest,
                         ::testing::Values(test::SimdLevelCase{"sse2", cpu::SimdLevel::Sse2},
                                           test::SimdLevelCase{"avx2", cpu::SimdLevel::Avx2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
