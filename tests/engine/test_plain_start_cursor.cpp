// The batched starts of a plain needle against one search per query: the same answers for
// any walk of queries, batch size and piece size, at each vector level; the stop asked
// between pieces; no search past the range asked for.
#include "engine/PlainStartCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/SimdLevelTest.h"

using namespace quillon;

namespace {

using Level = test::SimdLevelCase;
class StartCursor : public test::SimdLevelTest {};

constexpr size_t npos = PlainSearcher::npos;

size_t referenceFind(TStringView hay, TStringView needle, size_t from, size_t to) {
  to = std::min(to, hay.size());
  if (needle.empty() || from >= to || to - from < needle.size()) return npos;
  for (size_t s = from; s + needle.size() <= to; ++s)
    if (hay.substr(s, needle.size()) == needle) return s;
  return npos;
}

TString randomText(std::mt19937& rng, size_t n, int alphabet) {
  TString s(n, TChar('a'));
  for (TChar& c : s) c = TChar('a' + int(rng() % unsigned(alphabet)));
  return s;
}

// Walks as the file pass does: windows one after the other, each searched from its
// start, on after a match by its length or by one unit (a rejected candidate).
TEST_P(StartCursor, AnswersAsOneSearchPerQuery) {
  std::mt19937 rng(31);
  for (int round = 0; round < 1500; ++round) {
    const int alphabet = 1 + int(rng() % 4);
    const TString hay = randomText(rng, rng() % 700, alphabet);
    const size_t m = 1 + rng() % 5;
    TString needle = randomText(rng, m, alphabet);
    if (hay.size() >= m && rng() % 3 != 0) needle = hay.substr(rng() % (hay.size() - m + 1), m);
    const PlainSearcher searcher(needle);
    const size_t room = std::vector<size_t>{1, 2, 3, 5, PlainStartCursor::kRoom}[rng() % 5];
    const size_t piece = std::vector<size_t>{1, 2, 7, 64, 100000}[rng() % 5];
    PlainStartCursor cursor(&searcher, hay, room, piece, [] { return true; });
    size_t windowBegin = 0;
    const std::string what = "round " + std::to_string(round) + " room " + std::to_string(room) +
                             " piece " + std::to_string(piece);
    while (windowBegin <= hay.size()) {
      // A window; now and then one that begins before the last (a fresh search).
      const size_t windowEnd = windowBegin + rng() % (hay.size() - windowBegin + 2);
      size_t from = windowBegin;
      while (true) {
        const size_t got = cursor.next(from, windowEnd);
        ASSERT_EQ(got, referenceFind(hay, needle, from, windowEnd))
            << what << " from " << from << " to " << windowEnd;
        if (got == npos) break;
        from = got + (rng() % 2 ? m : 1);
      }
      windowBegin = rng() % 8 == 0 && windowBegin > 0 ? rng() % windowBegin : windowEnd + rng() % 3;
    }
  }
}

// A long stretch without the needle: the stop is asked between pieces, and once it says
// stop, nothing more is found.
TEST_P(StartCursor, AsksBetweenPiecesAndEndsWhenTold) {
  TString hay(10000, TChar('x'));
  hay.replace(9000, 6, T("needle"));
  const PlainSearcher searcher(T("needle"));
  int asked = 0;
  PlainStartCursor going(&searcher, hay, 8, 1000, [&] { return ++asked, true; });
  EXPECT_EQ(going.next(0, hay.size()), 9000u);
  EXPECT_EQ(asked, 8);  // after each of the eight pieces before the one with the match
  asked = 0;
  PlainStartCursor stopped(&searcher, hay, 8, 1000, [&] { return ++asked < 3; });
  EXPECT_EQ(stopped.next(0, hay.size()), npos);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(stopped.next(9000, hay.size()), npos);
  EXPECT_EQ(asked, 3);
}

// A query over the first 100 units of a long text searches those only, however many
// starts a scan may give: a walk that ends there pays for no more.
TEST_P(StartCursor, SearchesNoFurtherThanTheQueryReaches) {
  const TString hay(100000, TChar('a'));
  const PlainSearcher searcher(T("ab"));
  int asked = 0;
  PlainStartCursor cursor(&searcher, hay, PlainStartCursor::kRoom, 10, [&] { return ++asked, true; });
  EXPECT_EQ(cursor.next(0, 100), npos);
  EXPECT_LE(asked, 10);
  // And a full batch ends at its last start: the starts after it are searched when asked.
  TString many;
  for (int i = 0; i < 1000; ++i) many += T("ab ");
  const PlainSearcher ab(T("ab"));
  PlainStartCursor batched(&ab, many, 4, 1000000, [] { return true; });
  for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(batched.next(i * 3, many.size()), i * 3);
  EXPECT_EQ(batched.next(2998, many.size()), npos);
}

INSTANTIATE_TEST_SUITE_P(Levels, StartCursor,
                         ::testing::Values(Level{"Sse2", cpu::SimdLevel::Sse2},
                                           Level{"Avx2", cpu::SimdLevel::Avx2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
