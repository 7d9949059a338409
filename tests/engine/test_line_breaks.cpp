// The vector scans for line breaks and the line numbers of the line records, against
// plain one-unit-at-a-time loops, over texts long enough for every vector path and its
// tails. Texts live in buffers of their exact size, so a read past the end shows under
// AddressSanitizer.
#include "engine/MatchRecords.h"
#include "engine/PlainSearch.h"
#include "engine/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace quillon;

namespace {

struct ExactText {
  std::unique_ptr<TChar[]> data;
  size_t size = 0;
  TStringView view() const { return TStringView(data.get(), size); }
};

// A text of n units, a break (CR, LF or CR LF) at about one unit in `spacing`.
ExactText randomText(std::mt19937& rng, size_t n, unsigned spacing) {
  ExactText t{std::make_unique<TChar[]>(std::max<size_t>(n, 1)), n};
  for (size_t i = 0; i < n; ++i) {
    const unsigned r = rng() % (spacing * 3);
    t.data[i] = r == 0 ? TChar('\r') : r == 1 ? TChar('\n') : TChar('a' + r % 5);
    if (r == 2 && i + 1 < n) {
      t.data[i] = TChar('\r');
      t.data[++i] = TChar('\n');
    }
  }
  return t;
}

size_t referenceLineEnds(TStringView t, size_t begin, size_t end) {
  size_t n = 0;
  for (size_t i = begin; i < end; ++i)
    n += t[i] == TChar('\r') || (t[i] == TChar('\n') && (i == 0 || t[i - 1] != TChar('\r')));
  return n;
}

size_t referenceLastBreak(TStringView t, size_t n) {
  for (size_t i = n; i > 0; --i)
    if (t[i - 1] == TChar('\r') || t[i - 1] == TChar('\n')) return i - 1;
  return n;
}

struct Density {
  const char* name;
  size_t length;
  unsigned spacing;
};

class LineBreakScan : public ::testing::TestWithParam<Density> {};

TEST_P(LineBreakScan, CountsAndFindsWhatTheUnitLoopsDo) {
  const Density d = GetParam();
  std::mt19937 rng(unsigned(d.length * 31 + d.spacing));
  for (int round = 0; round < 200; ++round) {
    const size_t n = rng() % (d.length + 1);
    const ExactText t = randomText(rng, n, d.spacing);
    const size_t a = n ? rng() % (n + 1) : 0;
    const size_t b = a + (n > a ? rng() % (n - a + 1) : 0);
    ASSERT_EQ(countLineEnds(t.data.get(), a, b), referenceLineEnds(t.view(), a, b))
        << "round " << round << " [" << a << ", " << b << ")";
    ASSERT_EQ(findLastLineBreak(t.data.get(), b), referenceLastBreak(t.view(), b)) << round;
    ASSERT_EQ(findLineBreak(t.data.get() + a, b - a),
              std::min(b - a, size_t(std::find_if(t.data.get() + a, t.data.get() + b,
                                                  [](TChar c) { return c == '\r' || c == '\n'; }) -
                                     (t.data.get() + a))))
        << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Densities, LineBreakScan,
                         ::testing::Values(Density{"dense", 200, 1}, Density{"lines", 3000, 20},
                                           Density{"sparse", 20000, 2000},
                                           Density{"none", 9000, 100000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineBreakScan, CountsMoreThanTheByteAccumulatorHolds) {
  // Every unit a break for far more than 255 vectors: the partial sums must not wrap.
  const size_t n = 100000;
  std::vector<TChar> lf(n, TChar('\n'));
  EXPECT_EQ(countLineEnds(lf.data(), 0, n), n);
  std::vector<TChar> crlf(n);
  for (size_t i = 0; i < n; ++i) crlf[i] = i % 2 ? TChar('\n') : TChar('\r');
  EXPECT_EQ(countLineEnds(crlf.data(), 0, n), n / 2);
  EXPECT_EQ(countLineEnds(crlf.data(), 1, n), n / 2 - 1);  // the LF at 1 follows the CR at 0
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

}  // namespace
