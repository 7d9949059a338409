// The unit scans and the plain search at every vector level, for 8-bit and 16-bit units in
// either build, against plain loops: every length up to a few vectors of the widest level,
// needles placed at the vector edges, units that share a byte with the searched ones (high
// bytes, surrogates). Texts live in buffers of their exact size, so a read past the end
// shows under AddressSanitizer.
#include "engine/CpuFeatures.h"
#include "engine/PlainSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace quillon;

namespace {

// A unit type and the vector level held for the test; a level the machine does not have
// is skipped.
template <typename UnitType, cpu::SimdLevel kLevelHeld>
struct ScanKind {
  using Char = UnitType;
  static constexpr cpu::SimdLevel kLevel = kLevelHeld;
};

template <typename Kind>
class UnitScans : public ::testing::Test {
 protected:
  void SetUp() override {
    cpu::limitSimdLevel(Kind::kLevel);
    if (cpu::simdLevel() != Kind::kLevel) GTEST_SKIP() << "this machine has no such vector level";
  }
  void TearDown() override { cpu::limitSimdLevel(cpu::SimdLevel::Avx2); }
};

using ScanKinds =
    ::testing::Types<ScanKind<char, cpu::SimdLevel::Sse2>, ScanKind<char, cpu::SimdLevel::Avx2>,
                     ScanKind<char16_t, cpu::SimdLevel::Sse2>,
                     ScanKind<char16_t, cpu::SimdLevel::Avx2>>;

struct ScanKindName {
  template <typename Kind>
  static std::string GetName(int) {
    return std::string(Kind::kLevel == cpu::SimdLevel::Avx2 ? "Avx2" : "Sse2") +
           (sizeof(typename Kind::Char) == 1 ? "Units8" : "Units16");
  }
};

TYPED_TEST_SUITE(UnitScans, ScanKinds, ScanKindName);

template <typename Char>
using String = std::basic_string<Char>;
template <typename Char>
using View = std::basic_string_view<Char>;

// ASCII to units.
template <typename Char>
String<Char> units(std::string_view ascii) {
  return String<Char>(ascii.begin(), ascii.end());
}

template <typename Char>
struct ExactText {
  std::unique_ptr<Char[]> data;
  size_t size = 0;
  const Char* begin() const { return data.get(); }
  View<Char> view() const { return View<Char>(data.get(), size); }
};

template <typename Char>
ExactText<Char> exactCopy(const String<Char>& s) {
  ExactText<Char> t{std::make_unique<Char[]>(std::max<size_t>(s.size(), 1)), s.size()};
  std::copy(s.begin(), s.end(), t.data.get());
  return t;
}

// Units from a small alphabet (so that needles recur), with CR, LF and units that share
// their low or high byte with those: 0x0D0A, 0x0A00, 0x0DFF, a surrogate pair, 0xFF.
template <typename Char>
String<Char> randomUnits(std::mt19937& rng, size_t n) {
  std::vector<Char> alphabet = {Char('a'),  Char('b'), Char('c'),  Char('\r'),
                                Char('\n'), Char(' '), Char(0x7F), static_cast<Char>(0xFF)};
  if constexpr (sizeof(Char) == 2) {
    for (unsigned u : {0x0D0Au, 0x0A00u, 0x0DFFu, 0xD83Du, 0xDE00u, 0x610Au, 0x0061u + 0x100u})
      alphabet.push_back(static_cast<Char>(u));
  }
  String<Char> s(n, Char('a'));
  for (Char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

template <typename Char>
size_t referenceFind(View<Char> hay, View<Char> needle, size_t from, size_t to) {
  if (needle.empty() || to > hay.size() || from >= to || to - from < needle.size())
    return BasicPlainSearcher<Char>::npos;
  for (size_t s = from; s + needle.size() <= to; ++s)
    if (hay.substr(s, needle.size()) == needle) return s;
  return BasicPlainSearcher<Char>::npos;
}

template <typename Char>
size_t referenceLineEnds(View<Char> t, size_t begin, size_t end) {
  size_t n = 0;
  for (size_t i = begin; i < end; ++i)
    n += t[i] == Char('\r') || (t[i] == Char('\n') && (i == 0 || t[i - 1] != Char('\r')));
  return n;
}

TYPED_TEST(UnitScans, FindUnitAndLineBreakGiveTheFirstPlaceAtEveryLength) {
  using Char = typename TypeParam::Char;
  std::mt19937 rng(5);
  for (size_t n = 0; n <= 300; ++n) {
    for (size_t place : {size_t(0), n / 2, n - std::min<size_t>(n, 1), size_t(15), size_t(16),
                         size_t(31), size_t(32), size_t(63), size_t(64)}) {
      String<Char> s(n, Char('x'));
      if constexpr (sizeof(Char) == 2) {
        // Units with a CR or LF byte, or the searched unit's byte, that are none of them.
        for (size_t i = 0; i < n; ++i)
          if (rng() % 3 == 0) s[i] = static_cast<Char>(rng() % 2 ? 0x0D0A : 0x7A00 + 'q');
      }
      if (place < n) s[place] = rng() % 2 ? Char('\r') : Char('\n');
      if (place < n && rng() % 2) s[std::min(n - 1, place + 1 + rng() % 40)] = Char('q');
      const ExactText<Char> t = exactCopy(s);
      const size_t wantBreak = std::min(s.find_first_of(String<Char>{Char('\r'), Char('\n')}), n);
      ASSERT_EQ(findLineBreak(t.begin(), n), wantBreak) << n << " " << place;
      const size_t wantQ = std::min(s.find(Char('q')), n);
      ASSERT_EQ(findUnit(t.begin(), n, Char('q')), wantQ) << n << " " << place;
    }
  }
}

TYPED_TEST(UnitScans, CountLineEndsAsTheUnitLoopAtEveryLengthAndStart) {
  using Char = typename TypeParam::Char;
  std::mt19937 rng(9);
  for (size_t n = 0; n <= 300; ++n) {
    const ExactText<Char> t = exactCopy(randomUnits<Char>(rng, n));
    for (size_t begin : {size_t(0), size_t(1), size_t(2), size_t(17), size_t(33)}) {
      if (begin > n) continue;
      ASSERT_EQ(countLineEnds(t.begin(), begin, n), referenceLineEnds(t.view(), begin, n))
          << n << " " << begin;
    }
  }
  // Long enough that the byte counters of the vectors are summed more than once.
  const ExactText<Char> big = exactCopy(randomUnits<Char>(rng, 70000));
  EXPECT_EQ(countLineEnds(big.begin(), 0, big.size), referenceLineEnds(big.view(), 0, big.size));
  EXPECT_EQ(countLineEnds(big.begin(), 5, big.size - 3),
            referenceLineEnds(big.view(), 5, big.size - 3));
}

// Positions close together and far apart, next to each other, on CR LF pairs, at the
// last unit: each gap counts when the unit loop finds a break in it.
TYPED_TEST(UnitScans, GapsWithLineBreaksAsTheUnitLoopCountsThem) {
  using Char = typename TypeParam::Char;
  std::mt19937 rng(10);
  for (size_t n = 1; n <= 400; n += (n < 130 ? 1 : 5)) {
    const ExactText<Char> t = exactCopy(randomUnits<Char>(rng, n));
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

TYPED_TEST(UnitScans, PlainSearchFindsTheFirstMatchInsideTheRange) {
  using Char = typename TypeParam::Char;
  std::mt19937 rng(13);
  for (size_t n = 0; n <= 300; n += (n < 140 ? 1 : 7)) {
    const String<Char> hay = randomUnits<Char>(rng, n);
    const ExactText<Char> t = exactCopy(hay);
    for (int k = 0; k < 12; ++k) {
      const size_t m = 1 + rng() % 6;
      String<Char> needle = randomUnits<Char>(rng, m);
      // Mostly needles that occur, taken from the hay (at vector edges too).
      if (n >= m && rng() % 4 != 0) {
        const size_t at =
            k < 4 ? std::min(n - m, size_t(16) * (1 + rng() % 4) - rng() % 2) : rng() % (n - m + 1);
        needle = hay.substr(at, m);
      }
      const BasicPlainSearcher<Char> searcher(needle);
      const size_t from = n > 0 && rng() % 3 == 0 ? rng() % n : 0;
      const size_t to = rng() % 3 == 0 ? from + rng() % (n - from + 1) : n;
      ASSERT_EQ(searcher.find(t.view(), from, to), referenceFind<Char>(t.view(), needle, from, to))
          << "length " << n << " needle " << m << " from " << from << " to " << to;
    }
  }
}

// A needle of two common units in a text full of them gives many false candidates: the
// search hands over to the skip table part way, and must find the same match. Every unit
// of the needle is one the text is made of, so its rarest two sit at nearly every place.
TYPED_TEST(UnitScans, PlainSearchWithManyFalseCandidatesFindsTheSameMatch) {
  using Char = typename TypeParam::Char;
  for (size_t n : {200u, 1000u, 5000u}) {
    String<Char> hay;
    for (size_t i = 0; i < n; ++i) hay += i % 2 ? Char('e') : Char(' ');
    const String<Char> needle = {Char(' '), Char('e'), Char(' '), Char('e'), Char('e')};
    for (size_t at : {n - 5, n / 2, size_t(70)}) {
      String<Char> h = hay;
      h.replace(at, 5, needle);
      const ExactText<Char> t = exactCopy(h);
      const BasicPlainSearcher<Char> searcher(needle);
      ASSERT_EQ(searcher.find(t.view(), 0, n), referenceFind<Char>(t.view(), needle, 0, n))
          << n << " " << at;
    }
  }
}

// Every occurrence in [from, to), overlapping ones too.
template <typename Char>
std::vector<size_t> referenceFindAll(View<Char> hay, View<Char> needle, size_t from, size_t to) {
  std::vector<size_t> all;
  for (size_t s = from; (s = referenceFind(hay, needle, s, to)) != BasicPlainSearcher<Char>::npos;
       ++s)
    all.push_back(s);
  return all;
}

// Every occurrence as a caller walks them with findAll: `room` at a time, each call going
// on after the last start the one before gave.
template <typename Char>
std::vector<size_t> walkFindAll(const BasicPlainSearcher<Char>& searcher, View<Char> hay,
                                size_t from, size_t to, size_t room) {
  std::vector<size_t> all;
  std::vector<size_t> out(room + 1, BasicPlainSearcher<Char>::npos);
  while (true) {
    const size_t got = searcher.findAll(hay, from, to, out.data(), room);
    EXPECT_LE(got, room);
    EXPECT_EQ(out[room], BasicPlainSearcher<Char>::npos) << "wrote past the room";
    all.insert(all.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < room) return all;
    from = out[got - 1] + 1;
  }
}

// The same walk with one find per match, as the file pass used to search.
template <typename Char>
std::vector<size_t> walkFind(const BasicPlainSearcher<Char>& searcher, View<Char> hay, size_t from,
                             size_t to) {
  std::vector<size_t> all;
  for (size_t s = from; (s = searcher.find(hay, s, to)) != BasicPlainSearcher<Char>::npos; ++s)
    all.push_back(s);
  return all;
}

TYPED_TEST(UnitScans, PlainFindAllGivesEveryOccurrenceInOrder) {
  using Char = typename TypeParam::Char;
  std::mt19937 rng(21);
  for (size_t n = 0; n <= 400; n += (n < 160 ? 1 : 9)) {
    const String<Char> hay = randomUnits<Char>(rng, n);
    const ExactText<Char> t = exactCopy(hay);
    for (int k = 0; k < 8; ++k) {
      const size_t m = 1 + rng() % 7;
      String<Char> needle = randomUnits<Char>(rng, m);
      if (n >= m && rng() % 4 != 0) {
        // From the hay: at a vector edge, at its very end, or anywhere.
        const size_t at = k == 0  ? n - m
                          : k < 4 ? std::min(n - m, size_t(16) * (1 + rng() % 4) - rng() % 2)
                                  : rng() % (n - m + 1);
        needle = hay.substr(at, m);
      }
      const BasicPlainSearcher<Char> searcher(needle);
      const size_t from = n > 0 && rng() % 3 == 0 ? rng() % n : 0;
      const size_t to = rng() % 3 == 0 ? from + rng() % (n - from + 1) : n;
      const std::vector<size_t> want = referenceFindAll<Char>(t.view(), needle, from, to);
      for (size_t room : {size_t(1), size_t(2), size_t(3), size_t(64)}) {
        ASSERT_EQ(walkFindAll(searcher, t.view(), from, to, room), want)
            << "length " << n << " needle " << m << " from " << from << " to " << to << " room "
            << room;
      }
      ASSERT_EQ(walkFind(searcher, t.view(), from, to), want);
    }
  }
}

template <typename Char>
struct FindAllCase {
  const char* name;
  String<Char> hay, needle;
  std::vector<size_t> starts;
};

TYPED_TEST(UnitScans, PlainFindAllOverlapsAndReachesTheTextEnd) {
  using Char = typename TypeParam::Char;
  const std::vector<FindAllCase<Char>> cases = {
      {"overlapping", units<Char>("aaaa"), units<Char>("aa"), {0, 1, 2}},
      {"overlappingPeriod", units<Char>("abababa"), units<Char>("aba"), {0, 2, 4}},
      {"atTheEnd", String<Char>(100, Char('x')) + units<Char>("yz"), units<Char>("yz"), {100}},
      {"wholeText", units<Char>("needle"), units<Char>("needle"), {0}},
      {"unitAtTheEnd", String<Char>(70, Char('x')) + units<Char>("q"), units<Char>("q"), {70}},
      {"everyUnit", String<Char>(40, Char('q')), units<Char>("q"),
       [] {
         std::vector<size_t> v(40);
         for (size_t i = 0; i < v.size(); ++i) v[i] = i;
         return v;
       }()},
      {"longRun", String<Char>(300, Char('a')), units<Char>("aaaa"),
       [] {
         std::vector<size_t> v(297);
         for (size_t i = 0; i < v.size(); ++i) v[i] = i;
         return v;
       }()},
  };
  for (const FindAllCase<Char>& c : cases) {
    const ExactText<Char> t = exactCopy(c.hay);
    const BasicPlainSearcher<Char> searcher(c.needle);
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
TYPED_TEST(UnitScans, PlainFindAllThroughStretchesOfFalseCandidates) {
  using Char = typename TypeParam::Char;
  const String<Char> needle = {Char(' '), Char('e'), Char(' '), Char('e'), Char('x')};
  std::mt19937 rng(4);
  for (int round = 0; round < 40; ++round) {
    String<Char> hay;
    const size_t n = 200 + rng() % 6000;
    for (size_t i = 0; i < n; ++i) hay += i % 2 ? Char('e') : Char(' ');
    const int matches = int(rng() % 12);
    for (int k = 0; k < matches; ++k) hay.replace(rng() % (n - 5), 5, needle);
    if (round % 3 == 0) hay.replace(n - 5, 5, needle);
    const ExactText<Char> t = exactCopy(hay);
    const BasicPlainSearcher<Char> searcher(needle);
    const std::vector<size_t> want = referenceFindAll<Char>(t.view(), needle, 0, n);
    for (size_t room : {size_t(1), size_t(4), size_t(256)})
      ASSERT_EQ(walkFindAll(searcher, t.view(), 0, n, room), want) << round << " " << room;
  }
}

// "e e e ..." gives a false candidate at every other start of "e e e e e  " (its two
// rarest units are the first two e): the scan hands over to the skip table after a few
// vectors, at the same place for every text below. A match at each start in turn, the one
// where the skip table takes over included, is found, and so is the next one after it.
TYPED_TEST(UnitScans, PlainFindAllFindsMatchesWhereverTheSkipTableTakesOver) {
  using Char = typename TypeParam::Char;
  const String<Char> needle = units<Char>("e e e e e  ");
  String<Char> base;
  while (base.size() < 700) base += units<Char>("e ");
  for (size_t p = 0; p + 2 * needle.size() + 40 <= base.size(); ++p) {
    String<Char> hay = base;
    hay.replace(p, needle.size(), needle);
    hay.replace(p + needle.size() + 30, needle.size(), needle);
    const ExactText<Char> t = exactCopy(hay);
    const BasicPlainSearcher<Char> searcher(needle);
    const std::vector<size_t> want = referenceFindAll<Char>(t.view(), needle, 0, hay.size());
    for (size_t room : {size_t(1), size_t(64)})
      ASSERT_EQ(walkFindAll(searcher, t.view(), 0, hay.size(), room), want) << p << " " << room;
  }
}

}  // namespace
