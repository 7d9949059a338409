/*
 * Checks a plain substring searcher, for one-byte and two-byte units alike, and the set of units
 * that separate words. Fixed cases pin the edges of the searched range, while seeded random texts
 * are walked hit by hit and each answer is compared with a reference built on std::search. Both
 * walks rely on the same contract: a result is an index into the whole text, not relative to the
 * start of the range, and a match must end at or before the range's end. The separator test sets
 * the system code page in the 8-bit build, so the order of its steps matters.
 */
#include "engine/PlainSearch.h"

#include "engine/CodePage.h"
#include "engine/JobModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>

using namespace quillon;

namespace {

template <typename Char>
using String = std::basic_string<Char>;

// ASCII (or bytes) to units.
template <typename Char>
String<Char> units(std::string_view ascii) {
  String<Char> s;
  // Going through unsigned char keeps a byte such as 80 at 0x0080 in a two-byte unit; where char
  // is signed, a direct cast would give 0xFF80.
  for (char c : ascii) s.push_back(static_cast<Char>(static_cast<unsigned char>(c)));
  return s;
}

constexpr size_t kNone = static_cast<size_t>(-1);

template <typename Char>
size_t referenceFind(const String<Char>& hay, const String<Char>& needle, size_t from, size_t to) {
  to = std::min(to, hay.size());
  // Testing from >= to first keeps the unsigned to - from from wrapping. The empty needle is
  // refused here because std::search would report it as found at the start of the range.
  if (needle.empty() || from >= to || to - from < needle.size()) return kNone;
  auto end = hay.begin() + static_cast<std::ptrdiff_t>(to);
  auto it = std::search(hay.begin() + static_cast<std::ptrdiff_t>(from), end, needle.begin(),
                        needle.end());
  return it == end ? kNone : static_cast<size_t>(it - hay.begin());
}

// One query and its answer. A to of 99 lies past the end of each text used below, so those cases
// also check that the range is cut to the text.
struct FindCase {
  const char* name;
  const char* hay;
  const char* needle;
  size_t from, to;
  size_t expected;
};

std::ostream& operator<<(std::ostream& os, const FindCase& c) { return os << c.name; }

class PlainFind : public ::testing::TestWithParam<FindCase> {};

template <typename Char>
void expectFirstOccurrence(const FindCase& c) {
  // The needle is a temporary that is gone after this statement, so the searcher must not merely
  // refer to it.
  BasicPlainSearcher<Char> s(units<Char>(c.needle));
  EXPECT_EQ(s.find(units<Char>(c.hay), c.from, c.to), c.expected) << sizeof(Char) << "-byte units";
}

TEST_P(PlainFind, FindsTheFirstOccurrenceInsideTheRange) {
  expectFirstOccurrence<char>(GetParam());
  expectFirstOccurrence<char16_t>(GetParam());
}

// In "aaaazaaaazb" the z at 4 is followed by a, so "azb" is first found at 8. With "the quick fox"
// the match covers 10 to 12: a to of 13 just admits it, a to of 12 cuts off its last unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainFind,
    ::testing::Values(FindCase{"single", "abcabc", "c", 0, 99, 2},
                      FindCase{"singleFrom", "abcabc", "c", 3, 99, 5},
                      FindCase{"word", "the quick fox", "fox", 0, 99, 10},
                      FindCase{"mustFitBeforeTo", "the quick fox", "fox", 0, 12, kNone},
                      FindCase{"fitsExactly", "the quick fox", "fox", 10, 13, 10},
                      FindCase{"fromPastMatch", "fox fox", "fox", 1, 99, 4},
                      FindCase{"emptyNeedle", "abc", "", 0, 99, kNone},
                      FindCase{"emptyHay", "", "a", 0, 99, kNone},
                      FindCase{"fromAtEnd", "abc", "c", 3, 99, kNone},
                      FindCase{"rareUnitInTheMiddle", "aaaazaaaazb", "azb", 0, 99, 8},
                      FindCase{"rareUnitFirst", "zzzq zq", "zq", 0, 99, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The searcher keeps its own copy of the needle.
template <typename Char>
void expectNeedleKept() {
  auto source = std::make_unique<String<Char>>(units<Char>("needle"));
  const BasicPlainSearcher<Char> s(*source);
  // The source is freed before the needle is read back, so a searcher holding only a view would
  // read freed memory.
  source.reset();
  EXPECT_EQ(String<Char>(s.needle()), units<Char>("needle"));
  EXPECT_EQ(s.size(), 6u);
  EXPECT_TRUE(BasicPlainSearcher<Char>(String<Char>()).needle().empty());
}

TEST(PlainSearcher, GivesTheNeedleItSearchesFor) {
  expectNeedleKept<char>();
  expectNeedleKept<char16_t>();
}

template <typename Char>
void agreeWithStdSearchOnRandomTexts() {
  // Small alphabets make many false hits, so the skip-table path runs too.
  std::mt19937 rng(12345);
  for (int alphabet : {2, 3, 26}) {
    for (int round = 0; round < 300; ++round) {
      std::uniform_int_distribution<int> letter(0, alphabet - 1);
      String<Char> hay, needle;
      const size_t hayLen = std::uniform_int_distribution<size_t>(0, 3000)(rng);
      const size_t needleLen = std::uniform_int_distribution<size_t>(1, 9)(rng);
      for (size_t i = 0; i < hayLen; ++i) hay.push_back(Char('a' + letter(rng)));
      for (size_t i = 0; i < needleLen; ++i) needle.push_back(Char('a' + letter(rng)));
      BasicPlainSearcher<Char> s(needle);
      // The start may equal the length of the text, where the first query must already give kNone.
      const size_t from = hayLen ? std::uniform_int_distribution<size_t>(0, hayLen)(rng) : 0;
      size_t pos = from;
      // Walk all occurrences, as the engine does.
      while (true) {
        const size_t got = s.find(hay, pos, hay.size());
        ASSERT_EQ(got, referenceFind(hay, needle, pos, hay.size()))
            << sizeof(Char) << "-byte units, alphabet " << alphabet << " round " << round;
        if (got == kNone) break;
        // Stepping by one unit rather than by the needle's length also visits overlapping hits:
        // "aa" in "aaa" is found at 0 and then at 1.
        pos = got + 1;
      }
    }
  }
}

TEST(PlainSearcher, AgreesWithStdSearchOnRandomTexts) {
  agreeWithStdSearchOnRandomTexts<char>();
  agreeWithStdSearchOnRandomTexts<char16_t>();
}

// Long texts in buffers of their exact size (a read past the range shows under
// AddressSanitizer), needles of every length up to past a vector's width, ranges that
// end anywhere: the vector scan, its tail and the switch to the skip table all agree
// with std::search.
template <typename Char>
void agreeWithStdSearchOnLongTextsAndNeedles() {
  std::mt19937 rng(777);
  for (int alphabet : {2, 4, 26}) {
    for (int round = 0; round < 200; ++round) {
      std::uniform_int_distribution<int> letter(0, alphabet - 1);
      const size_t hayLen = std::uniform_int_distribution<size_t>(0, 5000)(rng);
      const size_t needleLen = std::uniform_int_distribution<size_t>(1, 40)(rng);
      auto buf = std::make_unique<Char[]>(std::max<size_t>(hayLen, 1));
      for (size_t i = 0; i < hayLen; ++i) buf[i] = Char('a' + letter(rng));
      const std::basic_string_view<Char> hay(buf.get(), hayLen);
      String<Char> needle;
      // Even rounds take the needle from the text: rounds divisible by 4 from its very end, the
      // others from a random place. For 100 units and a needle of 5, round 4 takes units 95 to 99.
      // The length test keeps hayLen - needleLen from wrapping.
      if (hayLen >= needleLen && round % 2 == 0) {  // one that occurs, near the end at times
        const size_t at = std::uniform_int_distribution<size_t>(0, hayLen - needleLen)(rng);
        needle = String<Char>(hay.substr(round % 4 == 0 ? hayLen - needleLen : at, needleLen));
      } else {
        for (size_t i = 0; i < needleLen; ++i) needle.push_back(Char('a' + letter(rng)));
      }
      const BasicPlainSearcher<Char> s(needle);
      const String<Char> copy(hay);
      // Up to three units are cut off the end, so a needle taken from there may reach past the
      // range and must then not be reported at that place. The inner min stops at zero: a text of
      // 2 with a draw of 3 gives 0.
      const size_t to = hayLen - std::min(hayLen, std::uniform_int_distribution<size_t>(0, 3)(rng));
      size_t pos = 0;
      while (true) {
        const size_t got = s.find(hay, pos, to);
        ASSERT_EQ(got, referenceFind(copy, needle, pos, to))
            << sizeof(Char) << "-byte units, alphabet " << alphabet << " round " << round;
        if (got == kNone) break;
        pos = got + 1;
      }
    }
  }
}

TEST(PlainSearcher, AgreesWithStdSearchOnLongTextsAndNeedles) {
  agreeWithStdSearchOnLongTextsAndNeedles<char>();
  agreeWithStdSearchOnLongTextsAndNeedles<char16_t>();
}

TEST(PlainSearcher, UnitsBeyondTheFirstByteAreComparedWhole) {
  // Units that share their low byte must not be confused.
  const std::u16string hay16 = {0x0141, 0x0241, 0x4142, 0x0241, 0x0141};
  // By low bytes alone the text reads 41 41 42 41 41 and the needle 41 41, which would hit at 0;
  // whole units match only at 3.
  const std::u16string needle16 = {0x0241, 0x0141};
  EXPECT_EQ(BasicPlainSearcher<char16_t>(needle16).find(hay16, 0, hay16.size()), 3u);
  // Bytes from 80 up are units of their own.
  const std::string hay8 = "\x80\xFF\x80\xFE";
  EXPECT_EQ(BasicPlainSearcher<char>(std::string("\x80\xFE")).find(hay8, 0, hay8.size()), 2u);
}

TEST(WordSeparators, DefaultSet) {
  WordSeparators seps(defaultWordDelimiters());
  for (char c : std::string(" .,;:!?*%+-/=<>\\@$#&^~({[]})_|`\"'\r\n\t\v\f"))
    EXPECT_TRUE(seps.contains(TChar(c))) << int(c);
  // Backspace is a control character like tab and form feed, yet it does not separate words.
  for (char c : std::string("aZ09\b")) EXPECT_FALSE(seps.contains(TChar(c))) << int(c);
  if constexpr (kWideBuild) {
    EXPECT_TRUE(seps.contains(TChar(0xB4)));
    EXPECT_FALSE(seps.contains(TChar(0x2014)));
    WordSeparators custom(TString{TChar(0x2014)});
    // The neighbour 0x2015 shows that a unit above FF is matched by its full value.
    EXPECT_TRUE(custom.contains(TChar(0x2014)));
    EXPECT_FALSE(custom.contains(TChar(0x2015)));
  } else {
    // The default delimiters are fetched and the set is built anew after each change of code page,
    // since whether B4 belongs to it depends on the page in force.
    ASSERT_TRUE(setSystemCodePage("ISO-8859-1"));
    EXPECT_TRUE(WordSeparators(defaultWordDelimiters()).contains(static_cast<TChar>(0xB4)));
    EXPECT_FALSE(WordSeparators(defaultWordDelimiters()).contains(static_cast<TChar>(0xB5)));
    // In UTF-8 the byte B4 is the second half of characters such as "ô".
    ASSERT_TRUE(setSystemCodePage("UTF-8"));
    EXPECT_FALSE(WordSeparators(defaultWordDelimiters()).contains(static_cast<TChar>(0xB4)));
    EXPECT_TRUE(WordSeparators(defaultWordDelimiters()).contains(TChar('_')));
    setSystemCodePage("");
  }
}

}  // namespace
