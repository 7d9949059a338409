// The unit scans and the plain search at every vector level against plain loops: every
// length up to a few vectors of the widest level, needles placed at the vector edges,
// units that share a byte with the searched ones (high bytes, surrogates). Texts live in
// buffers of their exact size, so a read past the end shows under AddressSanitizer.
#include "engine/CpuFeatures.h"
#include "tests/support/SimdLevelTest.h"
#include "engine/PlainSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace quillon;

namespace {

using Level = test::SimdLevelCase;
class UnitScans : public test::SimdLevelTest {};

struct ExactText {
  std::unique_ptr<TChar[]> data;
  size_t size = 0;
  const TChar* begin() const { return data.get(); }
  TStringView view() const { return TStringView(data.get(), size); }
};

ExactText exactCopy(const TString& s) {
  ExactText t{std::make_unique<TChar[]>(std::max<size_t>(s.size(), 1)), s.size()};
  std::copy(s.begin(), s.end(), t.data.get());
  return t;
}

// Units from a small alphabet (so that needles recur), with CR, LF and units that share
// their low or high byte with those: 0x0D0A, 0x0A00, 0x0DFF, a surrogate pair, 0xFF.
TString randomUnits(std::mt19937& rng, size_t n) {
  std::vector<TChar> alphabet = {TChar('a'),  TChar('b'), TChar('c'),  TChar('\r'),
                                 TChar('\n'), TChar(' '), TChar(0x7F), static_cast<TChar>(0xFF)};
  if constexpr (sizeof(TChar) == 2) {
    for (unsigned u : {0x0D0Au, 0x0A00u, 0x0DFFu, 0xD83Du, 0xDE00u, 0x610Au, 0x0061u + 0x100u})
      alphabet.push_back(static_cast<TChar>(u));
  }
  TString s(n, TChar('a'));
  for (TChar& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

size_t referenceFind(TStringView hay, TStringView needle, size_t from, size_t to) {
  if (needle.empty() || to > hay.size() || from >= to || to - from < needle.size())
    return PlainSearcher::npos;
  for (size_t s = from; s + needle.size() <= to; ++s)
    if (hay.substr(s, needle.size()) == needle) return s;
  return PlainSearcher::npos;
}

size_t referenceLineEnds(TStringView t, size_t begin, size_t end) {
  size_t n = 0;
  for (size_t i = begin; i < end; ++i)
    n += t[i] == TChar('\r') || (t[i] == TChar('\n') && (i == 0 || t[i - 1] != TChar('\r')));
  return n;
}

TEST_P(UnitScans, FindUnitAndLineBreakGiveTheFirstPlaceAtEveryLength) {
  std::mt19937 rng(5);
  for (size_t n = 0; n <= 300; ++n) {
    for (size_t place : {size_t(0), n / 2, n - std::min<size_t>(n, 1), size_t(15), size_t(16),
                         size_t(31), size_t(32), size_t(63), size_t(64)}) {
      TString s(n, TChar('x'));
      if constexpr (sizeof(TChar) == 2) {
        // Units with a CR or LF byte, or the searched unit's byte, that are none of them.
        for (size_t i = 0; i < n; ++i)
          if (rng() % 3 == 0) s[i] = static_cast<TChar>(rng() % 2 ? 0x0D0A : 0x7A00 + 'q');
      }
      if (place < n) s[place] = rng() % 2 ? TChar('\r') : TChar('\n');
      if (place < n && rng() % 2) s[std::min(n - 1, place + 1 + rng() % 40)] = TChar('q');
      const ExactText t = exactCopy(s);
      const size_t wantBreak = std::min(s.find_first_of(TString{TChar('\r'), TChar('\n')}), n);
      ASSERT_EQ(findLineBreak(t.begin(), n), wantBreak) << n << " " << place;
      const size_t wantQ = std::min(s.find(TChar('q')), n);
      ASSERT_EQ(findUnit(t.begin(), n, TChar('q')), wantQ) << n << " " << place;
    }
  }
}

TEST_P(UnitScans, CountLineEndsAsTheUnitLoopAtEveryLengthAndStart) {
  std::mt19937 rng(9);
  for (size_t n = 0; n <= 300; ++n) {
    const ExactText t = exactCopy(randomUnits(rng, n));
    for (size_t begin : {size_t(0), size_t(1), size_t(2), size_t(17), size_t(33)}) {
      if (begin > n) continue;
      ASSERT_EQ(countLineEnds(t.begin(), begin, n), referenceLineEnds(t.view(), begin, n))
          << n << " " << begin;
    }
  }
  // Long enough that the byte counters of the vectors are summed more than once.
  const ExactText big = exactCopy(randomUnits(rng, 70000));
  EXPECT_EQ(countLineEnds(big.begin(), 0, big.size), referenceLineEnds(big.view(), 0, big.size));
  EXPECT_EQ(countLineEnds(big.begin(), 5, big.size - 3),
            referenceLineEnds(big.view(), 5, big.size - 3));
}

// Positions close together and far apart, next to each other, on CR LF pairs, at the
// last unit: each gap counts when the unit loop finds a break in it.
TEST_P(UnitScans, GapsWithLineBreaksAsTheUnitLoopCountsThem) {
  std::mt19937 rng(10);
  for (size_t n = 1; n <= 400; n += (n < 130 ? 1 : 5)) {
    const ExactText t = exactCopy(randomUnits(rng, n));
    for (int round = 0; round < 6; ++round) {
      std::vector<size_t> p;
      const size_t gap = 1 + rng() % (round < 3 ? 4 : 80);
      for (size_t at = rng() % gap; at < n; at += 1 + rng() % gap) p.push_back(at);
      if (round % 2 == 0 && (p.empty() || p.back() != n - 1)) p.push_back(n - 1);
      size_t want = 0;
      for (size_t k = 1; k < p.size(); ++k) want += referenceLineEnds(t.view(), p[k - 1], p[k]) > 0;
      ASSERT_EQ(countGapsWithLineBreaks(t.begin(), n, p.data(), p.size()), want)
          << "length " << n << " round " << round;
    }
  }
}

TEST_P(UnitScans, PlainSearchFindsTheFirstMatchInsideTheRange) {
  std::mt19937 rng(13);
  for (size_t n = 0; n <= 300; n += (n < 140 ? 1 : 7)) {
    const TString hay = randomUnits(rng, n);
    const ExactText t = exactCopy(hay);
    for (int k = 0; k < 12; ++k) {
      const size_t m = 1 + rng() % 6;
      TString needle = randomUnits(rng, m);
      // Mostly needles that occur, taken from the hay (at vector edges too).
      if (n >= m && rng() % 4 != 0) {
        const size_t at =
            k < 4 ? std::min(n - m, size_t(16) * (1 + rng() % 4) - rng() % 2) : rng() % (n - m + 1);
        needle = hay.substr(at, m);
      }
      const PlainSearcher searcher(needle);
      const size_t from = n > 0 && rng() % 3 == 0 ? rng() % n : 0;
      const size_t to = rng() % 3 == 0 ? from + rng() % (n - from + 1) : n;
      ASSERT_EQ(searcher.find(t.view(), from, to), referenceFind(t.view(), needle, from, to))
          << "length " << n << " needle " << m << " from " << from << " to " << to;
    }
  }
}

// A needle of two common units in a text full of them gives many false candidates: the
// search hands over to the skip table part way, and must find the same match.
TEST_P(UnitScans, PlainSearchWithManyFalseCandidatesFindsTheSameMatch) {
  for (size_t n : {200u, 1000u, 5000u}) {
    TString hay;
    for (size_t i = 0; i < n; ++i) hay += i % 2 ? TChar('e') : TChar(' ');
    const TString needle = {TChar(' '), TChar('e'), TChar(' '), TChar('e'), TChar('x')};
    for (size_t at : {n - 5, n / 2, size_t(70)}) {
      TString h = hay;
      h.replace(at, 5, needle);
      const ExactText t = exactCopy(h);
      const PlainSearcher searcher(needle);
      ASSERT_EQ(searcher.find(t.view(), 0, n), referenceFind(t.view(), needle, 0, n))
          << n << " " << at;
    }
  }
}

// Every occurrence in [from, to), overlapping ones too.
std::vector<size_t> referenceFindAll(TStringView hay, TStringView needle, size_t from, size_t to) {
  std::vector<size_t> all;
  for (size_t s = from; (s = referenceFind(hay, needle, s, to)) != PlainSearcher::npos; ++s)
    all.push_back(s);
  return all;
}

// Every occurrence as a caller walks them with findAll: `room` at a time, each call going
// on after the last start the one before gave.
std::vector<size_t> walkFindAll(const PlainSearcher& searcher, TStringView hay, size_t from,
                                size_t to, size_t room) {
  std::vector<size_t> all;
  std::vector<size_t> out(room + 1, PlainSearcher::npos);
  while (true) {
    const size_t got = searcher.findAll(hay, from, to, out.data(), room);
    EXPECT_LE(got, room);
    EXPECT_EQ(out[room], PlainSearcher::npos) << "wrote past the room";
    all.insert(all.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < room) return all;
    from = out[got - 1] + 1;
  }
}

// The same walk with one find per match, as the file pass used to search.
std::vector<size_t> walkFind(const PlainSearcher& searcher, TStringView hay, size_t from,
                             size_t to) {
  std::vector<size_t> all;
  for (size_t s = from; (s = searcher.find(hay, s, to)) != PlainSearcher::npos; ++s)
    all.push_back(s);
  return all;
}

TEST_P(UnitScans, PlainFindAllGivesEveryOccurrenceInOrder) {
  std::mt19937 rng(21);
  for (size_t n = 0; n <= 400; n += (n < 160 ? 1 : 9)) {
    const TString hay = randomUnits(rng, n);
    const ExactText t = exactCopy(hay);
    for (int k = 0; k < 8; ++k) {
      const size_t m = 1 + rng() % 7;
      TString needle = randomUnits(rng, m);
      if (n >= m && rng() % 4 != 0) {
        // From the hay: at a vector edge, at its very end, or anywhere.
        const size_t at = k == 0   ? n - m
                          : k < 4 ? std::min(n - m, size_t(16) * (1 + rng() % 4) - rng() % 2)
                                  : rng() % (n - m + 1);
        needle = hay.substr(at, m);
      }
      const PlainSearcher searcher(needle);
      const size_t from = n > 0 && rng() % 3 == 0 ? rng() % n : 0;
      const size_t to = rng() % 3 == 0 ? from + rng() % (n - from + 1) : n;
      const std::vector<size_t> want = referenceFindAll(t.view(), needle, from, to);
      for (size_t room : {size_t(1), size_t(2), size_t(3), size_t(64)}) {
        ASSERT_EQ(walkFindAll(searcher, t.view(), from, to, room), want)
            << "length " << n << " needle " << m << " from " << from << " to " << to << " room "
            << room;
      }
      ASSERT_EQ(walkFind(searcher, t.view(), from, to), want);
    }
  }
}

struct FindAllCase {
  const char* name;
  TString hay, needle;
  std::vector<size_t> starts;
};

TEST_P(UnitScans, PlainFindAllOverlapsAndReachesTheTextEnd) {
  const std::vector<FindAllCase> cases = {
      {"overlapping", T("aaaa"), T("aa"), {0, 1, 2}},
      {"overlappingPeriod", T("abababa"), T("aba"), {0, 2, 4}},
      {"atTheEnd", TString(100, TChar('x')) + T("yz"), T("yz"), {100}},
      {"wholeText", T("needle"), T("needle"), {0}},
      {"unitAtTheEnd", TString(70, TChar('x')) + T("q"), T("q"), {70}},
      {"everyUnit", TString(40, TChar('q')), T("q"), [] {
         std::vector<size_t> v(40);
         for (size_t i = 0; i < v.size(); ++i) v[i] = i;
         return v;
       }()},
      {"longRun", TString(300, TChar('a')), T("aaaa"), [] {
         std::vector<size_t> v(297);
         for (size_t i = 0; i < v.size(); ++i) v[i] = i;
         return v;
       }()},
  };
  for (const FindAllCase& c : cases) {
    const ExactText t = exactCopy(c.hay);
    const PlainSearcher searcher(c.needle);
    for (size_t room : {size_t(1), size_t(2), size_t(5), size_t(1000)})
      EXPECT_EQ(walkFindAll(searcher, t.view(), 0, c.hay.size(), room), c.starts)
          << c.name << " room " << room;
    // A range that ends one unit early loses the match at the end.
    std::vector<size_t> cut = c.starts;
    while (!cut.empty() && cut.back() + c.needle.size() > c.hay.size() - 1) cut.pop_back();
    EXPECT_EQ(walkFindAll(searcher, t.view(), 0, c.hay.size() - 1, 3), cut) << c.name;
  }
}

// Stretches of false candidates hand over to the skip table, and each match after them
// goes back to the pair scan: every match is found, whatever the room.
TEST_P(UnitScans, PlainFindAllThroughStretchesOfFalseCandidates) {
  const TString needle = {TChar(' '), TChar('e'), TChar(' '), TChar('e'), TChar('x')};
  std::mt19937 rng(4);
  for (int round = 0; round < 40; ++round) {
    TString hay;
    const size_t n = 200 + rng() % 6000;
    for (size_t i = 0; i < n; ++i) hay += i % 2 ? TChar('e') : TChar(' ');
    const int matches = int(rng() % 12);
    for (int k = 0; k < matches; ++k) hay.replace(rng() % (n - 5), 5, needle);
    if (round % 3 == 0) hay.replace(n - 5, 5, needle);
    const ExactText t = exactCopy(hay);
    const PlainSearcher searcher(needle);
    const std::vector<size_t> want = referenceFindAll(t.view(), needle, 0, n);
    for (size_t room : {size_t(1), size_t(4), size_t(256)})
      ASSERT_EQ(walkFindAll(searcher, t.view(), 0, n, room), want) << round << " " << room;
  }
}

// "e e e ..." gives a false candidate at every other start of "e e e e e  " (its two
// rarest units are the first two e): the scan hands over to the skip table after a few
// vectors, at the same place for every text below. A match at each start in turn, the one
// where the skip table takes over included, is found, and so is the next one after it.
TEST_P(UnitScans, PlainFindAllFindsMatchesWhereverTheSkipTableTakesOver) {
  const TString needle = T("e e e e e  ");
  TString base;
  while (base.size() < 700) base += T("e ");
  for (size_t p = 0; p + 2 * needle.size() + 40 <= base.size(); ++p) {
    TString hay = base;
    hay.replace(p, needle.size(), needle);
    hay.replace(p + needle.size() + 30, needle.size(), needle);
    const ExactText t = exactCopy(hay);
    const PlainSearcher searcher(needle);
    const std::vector<size_t> want = referenceFindAll(t.view(), needle, 0, hay.size());
    for (size_t room : {size_t(1), size_t(64)})
      ASSERT_EQ(walkFindAll(searcher, t.view(), 0, hay.size(), room), want) << p << " " << room;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, UnitScans,
                         ::testing::Values(Level{"Sse2", cpu::SimdLevel::Sse2},
                                           Level{"Avx2", cpu::SimdLevel::Avx2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
