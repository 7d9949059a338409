/*
 * Compares a search for many needles in one pass with a plain search per needle. The check bodies
 * are templates over the unit type, and short tests call each one for 8-bit and for 16-bit units;
 * the AtLevel tests repeat theirs at three vector levels. A search object is built from its
 * needles, then findAll fills a MultiLiteralHits, whose lists are asked for by needle index. The
 * cap on hits per needle and the callback that can end a pass decide whether a list is complete
 * and whether the pass is finished, and the tests keep these two answers apart.
 */
#include "engine/MultiLiteralSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CpuFeatures.h"

using namespace quillon;

namespace {

template <typename Char>
using String = std::basic_string<Char>;

// ASCII to units.
template <typename Char>
String<Char> units(std::string_view ascii) {
  return String<Char>(ascii.begin(), ascii.end());
}

// Every start of needle in text, overlapping ones included.
template <typename Char>
std::vector<size_t> allStarts(const String<Char>& text, const String<Char>& needle) {
  std::vector<size_t> out;
  // std::search would find an empty needle at every position, whereas the search under test
  // reports no starts for one.
  if (needle.empty()) return out;
  auto it = text.begin();
  while ((it = std::search(it, text.end(), needle.begin(), needle.end())) != text.end()) {
    out.push_back(size_t(it - text.begin()));
    // Moves on by one unit, not by the needle's length, so "aa" in "aaa" is found at 0 and at 1.
    ++it;
  }
  return out;
}

// Runs each case at one vector level and puts the machine's own back afterwards.
class AtLevel : public ::testing::TestWithParam<cpu::SimdLevel> {
 protected:
  // Set before the test body runs, because the bodies build their search objects themselves and
  // both building and searching should happen under the limit.
  void SetUp() override { cpu::limitSimdLevel(GetParam()); }
  void TearDown() override { cpu::limitSimdLevel(cpu::SimdLevel::Avx2); }
};

std::string levelName(const ::testing::TestParamInfo<cpu::SimdLevel>& info) {
  switch (info.param) {
    case cpu::SimdLevel::Sse2:
      return "Sse2";
    case cpu::SimdLevel::Ssse3:
      return "Ssse3";
    case cpu::SimdLevel::Avx2:
      return "Avx2";
  }
  return "Unknown";
}

// Units that make fingerprints collide and texts break: ASCII letters, bytes above 0x7F,
// and of 16-bit units those above 0xFF, at 0x7FFF / 0x8000 (where a signed pack turns)
// and surrogates.
template <typename Char>
std::vector<Char> alphabet() {
  // The order matters: rounds with few units draw from the front of this list, so "a", "b" and "c"
  // have to stay first.
  std::vector<Char> a = {Char('a'),
                         Char('b'),
                         Char('c'),
                         Char('A'),
                         Char(' '),
                         Char('\n'),
                         static_cast<Char>(0x80),
                         static_cast<Char>(0xFF)};
  if constexpr (sizeof(Char) == 2) {
    for (unsigned u : {0x100u, 0x1FFu, 0x7FFFu, 0x8000u, 0xD83Du, 0xDE00u, 0xFFFFu, 0x161u})
      a.push_back(static_cast<Char>(u));
  } else {
    a.push_back(static_cast<Char>(0xC3));
    a.push_back(static_cast<Char>(0x9F));
  }
  return a;
}

// Every round makes a random text and needles, runs one pass over it and compares each needle's
// list with allStarts. The fixed seed repeats the same raw numbers in every run.
template <typename Char>
void findWhatASearchPerNeedleFinds() {
  std::mt19937 rng(4242);
  const std::vector<Char> alpha = alphabet<Char>();
  auto unit = [&](size_t narrow) { return alpha[rng() % std::min(narrow, alpha.size())]; };
  for (int round = 0; round < 1500; ++round) {
    // Few units make many candidates and shared beginnings; some rounds use them all.
    const size_t narrow = round % 3 == 0 ? 3 : alpha.size();
    String<Char> text;
    const size_t len = rng() % (round % 10 == 0 ? 400 : 90);
    for (size_t i = 0; i < len; ++i) text.push_back(unit(narrow));
    std::vector<String<Char>> needles;
    const int count = 1 + int(rng() % 20);
    for (int k = 0; k < count; ++k) {
      String<Char> w;
      switch (rng() % 5) {
        case 0:  // a piece of the text, often at its start or end
          if (!text.empty()) {
            const size_t n = 1 + rng() % std::min<size_t>(6, text.size());
            // One third each at the start, at the end and anywhere. Since n is never larger than
            // the text, the subtractions can't wrap around.
            const size_t at = rng() % 3 == 0 ? 0
                              : rng() % 2    ? text.size() - n
                                             : rng() % (text.size() - n + 1);
            w = text.substr(at, n);
          }
          break;
        case 1:  // inside or around another needle
          if (!needles.empty()) {
            w = needles[rng() % needles.size()];
            // Drops the last unit for offset 0 or the first for offset 1; otherwise the needle
            // grows by one. This gives needles that begin, end or contain one another and so match
            // at overlapping places.
            if (w.size() > 1 && rng() % 2)
              w = w.substr(rng() % 2, w.size() - 1);
            else
              w.push_back(unit(narrow));
          }
          break;
        default: {
          const size_t n = 1 + rng() % (rng() % 4 == 0 ? 8 : 3);
          for (size_t i = 0; i < n; ++i) w.push_back(unit(narrow));
        }
      }
      // Empty needles stay in the list, as do duplicates, so that each index still has to answer
      // for its own needle.
      if (rng() % 25 == 0) w.clear();
      needles.push_back(w);
    }
    if (round % 4 == 1) {
      // Longer needles with a shared beginning: the fingerprint is taken further in.
      needles.clear();
      String<Char> stem;
      for (size_t i = rng() % 4; i > 0; --i) stem.push_back(unit(narrow));
      for (int k = 0; k < count; ++k) {
        String<Char> w = stem;
        // The target length, 4 to 7, is drawn once; the stem of up to three units counts towards
        // it.
        for (size_t i = 4 + rng() % 4; w.size() < i;) w.push_back(unit(narrow));
        needles.push_back(w);
      }
      // Needles here have at most 7 units, so a text of more than 8 leaves a positive number for
      // the modulo below. Overwriting keeps the length of the text.
      for (int k = 0; k < 3 && text.size() > 8; ++k) {  // some of them in the text
        const String<Char>& w = needles[rng() % needles.size()];
        const size_t at = rng() % 2 ? text.size() - w.size() : rng() % (text.size() - w.size());
        text.replace(at, w.size(), w);
      }
    }
    // A quarter of the rounds use a cap of 1 to 4. The other value, 1000, is out of reach for
    // texts of at most 399 units.
    const size_t cap = rng() % 4 == 0 ? 1 + rng() % 4 : 1000;
    BasicMultiLiteralSearch<Char> search(needles);
    MultiLiteralHits hits;
    search.findAll(text, cap, {}, hits);
    ASSERT_TRUE(hits.finished());
    for (size_t k = 0; k < needles.size(); ++k) {
      std::vector<size_t> want = allStarts(text, needles[k]);
      // Reaching the cap exactly already counts as cut: with a cap of 3 and starts 0, 1 and 2, the
      // search stops recording and can't say whether a fourth exists.
      const bool cut = want.size() >= cap;
      if (cut) want.resize(cap);
      ASSERT_EQ(hits.starts(k), want) << "round " << round << " needle " << k;
      ASSERT_EQ(hits.complete(k), !cut) << "round " << round << " needle " << k;
      if (cut) {
        // A cut list is known only up to its last recorded start; beyond that, a missing start
        // proves nothing.
        ASSERT_EQ(hits.knownUpTo(k), want.back());
      }
    }
  }
}

TEST_P(AtLevel, FindsWhatASearchPerNeedleFinds) {
  {
    SCOPED_TRACE("8-bit units");
    findWhatASearchPerNeedleFinds<char>();
  }
  SCOPED_TRACE("16-bit units");
  findWhatASearchPerNeedleFinds<char16_t>();
}

template <typename Char>
void findNeedlesAtEveryEdgeOfTheVectorBlocks() {
  // One needle placed at every offset of a text longer than two blocks: found exactly
  // there, whatever the block and tail handling.
  for (size_t n : {1u, 2u, 3u, 4u, 7u}) {
    String<Char> needle;
    for (size_t i = 0; i < n; ++i)
      needle.push_back(static_cast<Char>(sizeof(Char) == 2 ? 0x100 + i : 0xE0 + i));
    // With short companions the fingerprint starts at the needles' start; with long ones
    // it may lie further in.
    for (const std::vector<String<Char>>& needles :
         {std::vector<String<Char>>{needle, units<Char>("zz"), units<Char>("q")},
          std::vector<String<Char>>{needle, units<Char>("zzzzzzz"), units<Char>("zzzzzzq"),
                                    units<Char>("qzzzzzq")}}) {
      // The lengths lie just below, at and just above 32 and around its multiples, and go down to
      // the bare needle, where there is no room for a full block.
      for (size_t len : {n, n + 1, size_t(31), size_t(32), size_t(33), size_t(66), size_t(97)}) {
        if (len < n) continue;
        for (size_t at = 0; at + n <= len; ++at) {
          String<Char> text(len, Char('x'));
          text.replace(at, n, needle);
          BasicMultiLiteralSearch<Char> search(needles);
          MultiLiteralHits hits;
          search.findAll(text, 100, {}, hits);
          // The needle's units occur neither in the filler nor in the companions, so exactly one
          // start is right and any other hit is false.
          ASSERT_EQ(hits.starts(0), std::vector<size_t>{at}) << n << " " << len << " " << at;
          ASSERT_TRUE(hits.starts(1).empty());
          ASSERT_TRUE(hits.starts(2).empty());
        }
      }
    }
  }
}

TEST_P(AtLevel, NeedlesAtEveryEdgeOfTheVectorBlocks) {
  {
    SCOPED_TRACE("8-bit units");
    findNeedlesAtEveryEdgeOfTheVectorBlocks<char>();
  }
  SCOPED_TRACE("16-bit units");
  findNeedlesAtEveryEdgeOfTheVectorBlocks<char16_t>();
}

template <typename Char>
void tellApartManyNeedlesWithOneBeginning() {
  // Fifty needles that share their first four units: each is told apart from the others.
  std::vector<String<Char>> needles;
  // Gives "quoxaa" to "quoxaz" and then "quoxba" to "quoxbx", so the needles differ only in their
  // last two units.
  for (int i = 0; i < 50; ++i)
    needles.push_back(units<Char>(std::string("quox") + char('a' + i / 26) + char('a' + i % 26)));
  String<Char> text;
  std::vector<std::vector<size_t>> want(needles.size());
  for (int i = 0; i < 50; i += 3) {
    // The filler holds the shared beginning without a full needle, which yields candidates that
    // have to be turned down.
    text += units<Char>("filler quo quox ");
    // Taken before the needle is appended, when the text's size is the offset at which it will
    // start.
    want[i].push_back(text.size());
    text += needles[i];
  }
  // Ends the text one unit short of a needle: the candidate must be rejected without reading past
  // the end.
  text += units<Char>(" quoxa");
  BasicMultiLiteralSearch<Char> search(needles);
  MultiLiteralHits hits;
  search.findAll(text, 1000, {}, hits);
  // Two thirds of the needles were never placed, and their lists have to be empty.
  for (size_t k = 0; k < needles.size(); ++k) EXPECT_EQ(hits.starts(k), want[k]) << k;
}

TEST_P(AtLevel, ManyNeedlesWithOneBeginning) {
  {
    SCOPED_TRACE("8-bit units");
    tellApartManyNeedlesWithOneBeginning<char>();
  }
  SCOPED_TRACE("16-bit units");
  tellApartManyNeedlesWithOneBeginning<char16_t>();
}

INSTANTIATE_TEST_SUITE_P(Levels, AtLevel,
                         ::testing::Values(cpu::SimdLevel::Sse2, cpu::SimdLevel::Ssse3,
                                           cpu::SimdLevel::Avx2),
                         levelName);

template <typename Char>
void endThePassEarlyWhenEveryNeedleIsCapped() {
  // Once each needle has its fill, nothing more is recorded, and the lists say so.
  const String<Char> text(size_t(1) << 20, Char('a'));
  // Each needle matches at every offset, so all four reach the cap of 5 within the first few units
  // of a text of 1,048,576.
  BasicMultiLiteralSearch<Char> search(
      {units<Char>("a"), units<Char>("aa"), units<Char>("aaa"), units<Char>("aaaa")});
  MultiLiteralHits hits;
  search.findAll(text, 5, {}, hits);
  // Finished refers to the pass, complete to a single list: ending because nothing more is wanted
  // counts as finished, though each list is cut.
  ASSERT_TRUE(hits.finished());
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(hits.starts(k), (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(hits.complete(k));
    EXPECT_EQ(hits.knownUpTo(k), 4u);
  }
}

TEST(MultiLiteralSearch, EveryNeedleCappedEndsThePassEarly) {
  {
    SCOPED_TRACE("8-bit units");
    endThePassEarlyWhenEveryNeedleIsCapped<char>();
  }
  SCOPED_TRACE("16-bit units");
  endThePassEarlyWhenEveryNeedleIsCapped<char16_t>();
}

template <typename Char>
void leaveThePassUnfinishedOnAStopBetweenPieces() {
  // Slightly more than one piece, so there is a single boundary at which the callback is asked.
  // The word lies behind it and is out of reach of the first piece.
  String<Char> text(BasicMultiLiteralSearch<Char>::kPiece + 100, Char('x'));
  text.replace(text.size() - 10, 4, units<Char>("word"));
  BasicMultiLiteralSearch<Char> search({units<Char>("word"), units<Char>("other")});
  MultiLiteralHits hits;
  int asked = 0;
  search.findAll(
      text, 100, [&] { return ++asked, false; }, hits);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(hits.finished());
  // No hit has been found yet, but with part of the text unread an empty list doesn't prove that
  // the needle is absent.
  EXPECT_FALSE(hits.complete(0));
  // Going on, the same text is searched to its end.
  search.findAll(
      text, 100, [&] { return true; }, hits);
  EXPECT_TRUE(hits.finished());
  EXPECT_EQ(hits.starts(0), std::vector<size_t>{text.size() - 10});
}

TEST(MultiLiteralSearch, StopBetweenPiecesLeavesThePassUnfinished) {
  {
    SCOPED_TRACE("8-bit units");
    leaveThePassUnfinishedOnAStopBetweenPieces<char>();
  }
  SCOPED_TRACE("16-bit units");
  leaveThePassUnfinishedOnAStopBetweenPieces<char16_t>();
}

template <typename Char>
void makeTheHitsAfreshForEachText() {
  BasicMultiLiteralSearch<Char> search({units<Char>("ab"), units<Char>("b")});
  MultiLiteralHits hits;
  // The cap of 1 leaves the first list cut. The second call reuses the same hits object, and
  // neither the old start nor the old cut may show through.
  search.findAll(units<Char>("abab"), 1, {}, hits);
  EXPECT_FALSE(hits.complete(0));
  search.findAll(units<Char>("xxb"), 10, {}, hits);
  EXPECT_TRUE(hits.starts(0).empty());
  EXPECT_TRUE(hits.complete(0));
  EXPECT_EQ(hits.starts(1), std::vector<size_t>{2});
}

TEST(MultiLiteralSearch, HitsAreMadeAfreshForEachText) {
  {
    SCOPED_TRACE("8-bit units");
    makeTheHitsAfreshForEachText<char>();
  }
  SCOPED_TRACE("16-bit units");
  makeTheHitsAfreshForEachText<char16_t>();
}

template <typename Char>
void searchWithNoNeedlesOrOnlyEmptyOnes() {
  MultiLiteralHits hits;
  // With no needles there is no list to ask about, yet the pass must still report that it
  // finished.
  BasicMultiLiteralSearch<Char> none({});
  none.findAll(units<Char>("text"), 10, {}, hits);
  EXPECT_TRUE(hits.finished());
  // The empty needle keeps index 0, and its empty list counts as complete, not as cut or unknown.
  BasicMultiLiteralSearch<Char> empty({String<Char>()});
  empty.findAll(units<Char>("text"), 10, {}, hits);
  EXPECT_TRUE(hits.starts(0).empty());
  EXPECT_TRUE(hits.complete(0));
}

TEST(MultiLiteralSearch, NoNeedlesOrOnlyEmptyOnes) {
  {
    SCOPED_TRACE("8-bit units");
    searchWithNoNeedlesOrOnlyEmptyOnes<char>();
  }
  SCOPED_TRACE("16-bit units");
  searchWithNoNeedlesOrOnlyEmptyOnes<char16_t>();
}

}  // namespace
