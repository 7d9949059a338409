// The vector scans for line breaks and the line numbers of the line records, against
// plain one-unit-at-a-time loops, over texts long enough for every vector path and its
// tails. Texts live in buffers of their exact size, so a read past the end shows under
// AddressSanitizer.
#include "engine/MatchRecords.h"
#include "engine/PlainSearch.h"
#include "engine/TextCodec.h"
#include "tests/support/SimdLevelTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace quillon;

namespace {

template <typename Char = TChar>
struct ExactText {
  std::unique_ptr<Char[]> data;
  size_t size = 0;
  std::basic_string_view<Char> view() const { return {data.get(), size}; }
};

// A text of n units, a break (CR, LF or CR LF) at about one unit in `spacing`.
template <typename Char = TChar>
ExactText<Char> randomText(std::mt19937& rng, size_t n, unsigned spacing) {
  ExactText<Char> t{std::make_unique<Char[]>(std::max<size_t>(n, 1)), n};
  for (size_t i = 0; i < n; ++i) {
    const unsigned r = rng() % (spacing * 3);
    t.data[i] = r == 0 ? Char('\r') : r == 1 ? Char('\n') : Char('a' + r % 5);
    if (r == 2 && i + 1 < n) {
      t.data[i] = Char('\r');
      t.data[++i] = Char('\n');
    }
  }
  return t;
}

template <typename Char>
size_t referenceLineEnds(std::basic_string_view<Char> t, size_t begin, size_t end) {
  size_t n = 0;
  for (size_t i = begin; i < end; ++i)
    n += t[i] == Char('\r') || (t[i] == Char('\n') && (i == 0 || t[i - 1] != Char('\r')));
  return n;
}

template <typename Char>
size_t referenceLastBreak(std::basic_string_view<Char> t, size_t n) {
  for (size_t i = n; i > 0; --i)
    if (t[i - 1] == Char('\r') || t[i - 1] == Char('\n')) return i - 1;
  return n;
}

struct Density {
  const char* name;
  size_t length;
  unsigned spacing;
};

class LineBreakScan : public ::testing::TestWithParam<Density> {};

// For units of either width, in either build.
template <typename Char>
void countAndFindAsTheUnitLoops(const Density d) {
  std::mt19937 rng(unsigned(d.length * 31 + d.spacing));
  for (int round = 0; round < 200; ++round) {
    const size_t n = rng() % (d.length + 1);
    const ExactText<Char> t = randomText<Char>(rng, n, d.spacing);
    const size_t a = n ? rng() % (n + 1) : 0;
    const size_t b = a + (n > a ? rng() % (n - a + 1) : 0);
    ASSERT_EQ(countLineEnds(t.data.get(), a, b), referenceLineEnds(t.view(), a, b))
        << "round " << round << " [" << a << ", " << b << ")";
    ASSERT_EQ(findLastLineBreak(t.data.get(), b), referenceLastBreak(t.view(), b)) << round;
    ASSERT_EQ(findLineBreak(t.data.get() + a, b - a),
              std::min(b - a, size_t(std::find_if(t.data.get() + a, t.data.get() + b,
                                                  [](Char c) { return c == '\r' || c == '\n'; }) -
                                     (t.data.get() + a))))
        << round;
  }
}

TEST_P(LineBreakScan, CountsAndFindsWhatTheUnitLoopsDo) {
  {
    SCOPED_TRACE("8-bit units");
    countAndFindAsTheUnitLoops<char>(GetParam());
  }
  SCOPED_TRACE("16-bit units");
  countAndFindAsTheUnitLoops<char16_t>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Densities, LineBreakScan,
                         ::testing::Values(Density{"dense", 200, 1}, Density{"lines", 3000, 20},
                                           Density{"sparse", 20000, 2000},
                                           Density{"none", 9000, 100000}),
                         [](const auto& info) { return std::string(info.param.name); });

template <typename Char>
void countMoreThanTheByteAccumulatorHolds() {
  // Every unit a break for far more than 255 vectors: the partial sums must not wrap.
  const size_t n = 100000;
  std::vector<Char> lf(n, Char('\n'));
  EXPECT_EQ(countLineEnds(lf.data(), 0, n), n) << sizeof(Char) << "-byte units";
  std::vector<Char> crlf(n);
  for (size_t i = 0; i < n; ++i) crlf[i] = i % 2 ? Char('\n') : Char('\r');
  EXPECT_EQ(countLineEnds(crlf.data(), 0, n), n / 2) << sizeof(Char) << "-byte units";
  // The LF at 1 follows the CR at 0.
  EXPECT_EQ(countLineEnds(crlf.data(), 1, n), n / 2 - 1) << sizeof(Char) << "-byte units";
}

TEST(LineBreakScan, CountsMoreThanTheByteAccumulatorHolds) {
  countMoreThanTheByteAccumulatorHolds<char>();
  countMoreThanTheByteAccumulatorHolds<char16_t>();
}

TEST(LineBreakScan, CodecCountsEveryCrAndLfOfBytesAndUnits) {
  std::mt19937 rng(31);
  for (int round = 0; round < 300; ++round) {
    const size_t n = rng() % (round < 10 ? 20000 : 700);
    const unsigned spacing = 1 + rng() % 50;
    std::vector<unsigned char> bytes(n);
    std::vector<char16_t> units(n);
    size_t expected = 0;
    for (size_t i = 0; i < n; ++i) {
      const unsigned r = rng() % (spacing * 2);
      bytes[i] = r == 0 ? '\r' : r == 1 ? '\n' : static_cast<unsigned char>(0x80 + r % 100);
      // Units that share a low byte with CR or LF must not count.
      units[i] = r == 0 ? u'\r' : r == 1 ? u'\n' : static_cast<char16_t>(0x0D00 + r % 300);
      expected += r < 2;
    }
    ASSERT_EQ(codec::countLineBreaks(bytes.data(), n), expected) << round;
    ASSERT_EQ(codec::countLineBreaks(units.data(), n), expected) << round;
  }
  std::vector<unsigned char> all(70000, '\n');
  EXPECT_EQ(codec::countLineBreaks(all.data(), all.size()), all.size());
}

// The 0-based line of each match, the plain way.
int64_t referenceLine(TStringView t, size_t p) { return int64_t(referenceLineEnds(t, 0, p)); }

TEST(LineRecordLines, LongTextsGiveTheLinesOfTheUnitLoop) {
  std::mt19937 rng(777);
  for (int round = 0; round < 150; ++round) {
    const unsigned spacing = 1 + rng() % 400;
    const size_t n = 1 + rng() % 12000;
    const ExactText t = randomText(rng, n, spacing);
    std::vector<MatchEntry> m;
    const int count = int(rng() % 30);
    for (int i = 0; i < count; ++i)
      m.push_back(MatchEntry{int(rng() % 3), int64_t(1 + rng() % n), int64_t(1 + rng() % 3)});
    std::vector<size_t> positions;
    for (const MatchEntry& e : m) positions.push_back(size_t(e.position - 1));
    std::sort(positions.begin(), positions.end());
    std::vector<int64_t> lines;
    for (size_t p : positions) {
      const int64_t line = referenceLine(t.view(), p);
      if (lines.empty() || lines.back() != line) lines.push_back(line);
    }
    ASSERT_EQ(countLineRecords(t.view(), m), int64_t(lines.size())) << round;
    const std::vector<TString> records = buildLineRecords(t.view(), m);
    ASSERT_EQ(records.size(), lines.size()) << round;
    for (size_t i = 0; i < records.size(); ++i)
      ASSERT_EQ(records[i].substr(0, records[i].find(TChar(';'))), T(std::to_string(lines[i] + 1)))
          << round;
  }
}

// The record count as the walk of one search per entry had it: an entry opens a record
// when a line break lies between it and the entry before.
int64_t referenceRecordCount(TStringView t, std::vector<size_t> positions) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  int64_t count = 0;
  for (size_t k = 0; k < positions.size(); ++k)
    count += k == 0 || referenceLineEnds(t, positions[k - 1], positions[k]) > 0;
  return count;
}

using Level = test::SimdLevelCase;
class LineRecordCount : public test::SimdLevelTest {};

// Entries dense and sparse (gaps on both sides of where the count stops taking a stretch
// at a time), in position order and not, repeated, at the text's last unit; texts with
// CR, LF, CR LF or no break at all, and with one at their end or not.
TEST_P(LineRecordCount, CountsAsOneLookPerEntry) {
  std::mt19937 rng(99);
  for (int round = 0; round < 400; ++round) {
    const unsigned spacing = std::vector<unsigned>{1, 3, 30, 400, 100000}[rng() % 5];
    const size_t n = 1 + rng() % (round < 40 ? 40000 : 3000);
    ExactText t = randomText(rng, n, spacing);
    if (round % 4 == 1) t.data[n - 1] = TChar('\n');
    if (round % 4 == 2) t.data[n - 1] = TChar('\r');
    const unsigned gap = std::vector<unsigned>{1, 10, 200, 1100, 5000}[rng() % 5];
    std::vector<MatchEntry> m;
    std::vector<size_t> positions;
    for (size_t p = rng() % gap; p < n; p += 1 + rng() % gap) {
      m.push_back(MatchEntry{int(rng() % 4), int64_t(p + 1), int64_t(1 + rng() % 3)});
      positions.push_back(p);
      if (rng() % 9 == 0) m.push_back(m.back());  // the same place twice
    }
    if (rng() % 3 == 0) {
      m.push_back(MatchEntry{0, int64_t(n), 1});
      positions.push_back(n - 1);
    }
    if (rng() % 4 == 0) std::shuffle(m.begin(), m.end(), rng);
    const int64_t want = referenceRecordCount(t.view(), positions);
    ASSERT_EQ(countLineRecords(t.view(), m), want)
        << "round " << round << " spacing " << spacing << " gap " << gap << " length " << n;
    if (round % 8 == 0) {
      ASSERT_EQ(int64_t(buildLineRecords(t.view(), m).size()), want) << "round " << round;
    }
  }
}

TEST_P(LineRecordCount, StopEndsACountOfManyCloseEntries) {
  const TString text(size_t(4) << 20, TChar('a'));
  std::vector<MatchEntry> m;
  for (size_t p = 0; p < text.size(); p += 100) m.push_back(MatchEntry{0, int64_t(p + 1), 1});
  std::atomic<bool> stop{false};
  EXPECT_EQ(countLineRecords(text, m, &stop), 1);
  stop = true;
  EXPECT_EQ(countLineRecords(text, m, &stop), -1);
}

// Gaps wider than the count scans between two looks at the stop flag, with and without a
// break in them, between batches of close entries.
TEST_P(LineRecordCount, WideGapsBetweenCloseEntries) {
  for (const bool breakInGap : {false, true}) {
    TString text(size_t(9) << 20, TChar('a'));
    if (breakInGap) text[size_t(6) << 20] = TChar('\n');
    text[50] = TChar('\r');
    text[51] = TChar('\n');
    std::vector<MatchEntry> m;
    std::vector<size_t> positions;
    for (size_t p : {size_t(3), size_t(40), size_t(51), size_t(60), size_t(5) << 20,
                     (size_t(5) << 20) + 9, (size_t(9) << 20) - 1}) {
      m.push_back(MatchEntry{0, int64_t(p + 1), 1});
      positions.push_back(p);
    }
    EXPECT_EQ(countLineRecords(text, m), referenceRecordCount(text, positions)) << breakInGap;
    EXPECT_EQ(countLineRecords(text, m), breakInGap ? 3 : 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LineRecordCount,
                         ::testing::Values(Level{"Sse2", cpu::SimdLevel::Sse2},
                                           Level{"Avx2", cpu::SimdLevel::Avx2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
