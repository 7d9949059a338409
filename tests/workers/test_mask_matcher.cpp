// File name patterns and pattern lists.

#include <gtest/gtest.h>

#include <string>

#include "workers/MaskMatcher.h"

using namespace quillon;

namespace {

// Tests file name masks from the single pattern up to the list, then the decoding of names. Rows
// of pattern, name and expected result are fed to MaskMatcher, and similar rows to MaskList, which
// accepts a name when one of its pieces does. Separate tests look at how a list is split, at
// costly patterns and at bytes that are not valid UTF-8. Unlike the ignore file patterns, these
// masks disregard letter case.
struct MaskCase {
  const char* name;
  const char* pattern;
  const char* file;
  bool match;
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, Matches) {
  const auto& c = GetParam();
  EXPECT_EQ(MaskMatcher(c.pattern).matches(c.file), c.match)
      << "pattern \"" << c.pattern << "\" name \"" << c.file << "\"";
}

// The table below stores c_str() pointers into these strings, so they must be defined before it,
// stay unchanged and live as long as the tests run.
const std::string kLongName = std::string(200, 'a') + ".txt";
// The "x" after each star keeps the stars apart, since adjacent ones would merge into a single
// run: stars(2) gives "*x*x".
std::string stars(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "*x";
  return s;
}
const std::string k30Stars = stars(30);  // 30 stars: still a pattern
const std::string k31Stars = stars(31);  // 31 stars: broken
// With 40 letters there are enough for the 31 that the longer pattern needs, so its row fails
// because of the limit on stars and not because the name is too short.
const std::string kXs = std::string(40, 'x');
const std::string kManyRunStars = std::string(50, '*') + ".txt";  // one run = one star

// A broken pattern matches nothing, while an unclosed "[" is an ordinary character: "[ab" matches
// the name "[ab". "[]" is an empty set, so "[]x" can match no name. The last row splits its
// literal because a, b and c are hex digits and would otherwise be read as part of the \xff
// escape.
const MaskCase kMaskCases[] = {
    {"StarDotStarNeedsADot", "*.*", "README", false},
    {"StarDotStarWithDot", "*.*", "a.txt", true},
    {"StarDotStarTrailingDot", "*.*", "a.", true},
    {"StarMatchesAll", "*", "README", true},
    {"StarMatchesEmptyRun", "a*b", "ab", true},
    {"Extension", "*.txt", "notes.txt", true},
    {"ExtensionOther", "*.txt", "notes.txt.bak", false},
    {"CaseInsensitive", "*.TXT", "Notes.txt", true},
    {"CaseInsensitiveLiteral", "readme", "README", true},
    {"CaseInsensitiveNonAscii", "ÄRGER.txt", "ärger.TXT", true},
    {"QuestionOneChar", "a?c", "abc", true},
    {"QuestionNotZero", "a?c", "ac", false},
    {"QuestionNotTwo", "a?c", "abbc", false},
    {"QuestionIsOneCodePoint", "?.txt", "é.txt", true},
    {"SetMember", "[abc].txt", "b.txt", true},
    {"SetNonMember", "[abc].txt", "d.txt", false},
    {"SetRange", "file[0-9].log", "file7.log", true},
    {"SetRangeOutside", "file[0-9].log", "filex.log", false},
    {"SetRangeCaseInsensitive", "[a-c]*", "Beta", true},
    {"SetUpperRangeLowerName", "[A-C]*", "beta", true},
    {"SetNegated", "[!abc]*", "data", true},
    {"SetNegatedMember", "[!abc]*", "alpha", false},
    {"SetNegatedCaseInsensitive", "[!a]*", "Alpha", false},
    {"SetTrailingDashIsLiteral", "[a-]", "-", true},
    {"SetEmptyMatchesNothing", "[]x", "ax", false},
    {"UnclosedBracketIsLiteral", "[ab", "[ab", true},
    {"UnclosedBracketNotSet", "[ab", "a", false},
    {"BlankKeptLeading", " a.txt", "a.txt", false},
    {"BlankKeptLeadingMatches", " a.txt", " a.txt", true},
    {"Exact", "notes.txt", "notes.txt", true},
    {"ExactLonger", "notes.txt", "notes.txt1", false},
    {"StarTakesLongRuns", "*.txt", kLongName.c_str(), true},
    {"StarMatchesLongName", "*", kLongName.c_str(), true},
    {"ThirtyStarsAllowed", k30Stars.c_str(), kXs.c_str(), true},
    {"ThirtyOneStarsBroken", k31Stars.c_str(), kXs.c_str(), false},
    {"RunOfStarsIsOneStar", kManyRunStars.c_str(), "a.txt", true},
    {"EmptyPatternMatchesEmptyOnly", "", "a", false},
    {"InvalidUtf8NameByByte", "?.txt", "\xff.txt", true},
    {"InvalidUtf8Literal", "\xff*",
     "\xff"
     "abc",
     true},
};

INSTANTIATE_TEST_SUITE_P(Masks, MaskTest, ::testing::ValuesIn(kMaskCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
  const char* name;
  const char* list;
  const char* file;
  bool match;
};

class MaskListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(MaskListTest, Matches) {
  const auto& c = GetParam();
  EXPECT_EQ(MaskList(c.list).matches(c.file), c.match)
      << "list \"" << c.list << "\" name \"" << c.file << "\"";
}

// Blanks matter within a piece, but a piece of nothing else is dropped. "*.txt; *.log" therefore
// holds " *.log", which takes " a.log" and not "a.log", while "  ;*.log" holds just "*.log".
const ListCase kListCases[] = {
    {"FirstPiece", "*.txt;*.log", "a.txt", true},
    {"SecondPiece", "*.txt;*.log", "a.log", true},
    {"NoPiece", "*.txt;*.log", "a.csv", false},
    {"BlankAfterSemicolonKept", "*.txt; *.log", "a.log", false},
    {"BlankAfterSemicolonMatchesBlankName", "*.txt; *.log", " a.log", true},
    {"EmptyPiecesIgnored", ";;*.log;;", "a.log", true},
    {"BlankOnlyPieceIgnored", "  ;*.log", "a.log", true},
    {"EmptyListMatchesNothing", "", "a.log", false},
    {"BlankListMatchesNothing", " ; ;", "a.log", false},
};

INSTANTIATE_TEST_SUITE_P(Lists, MaskListTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MaskList, SplitKeepsBlanksAndDropsBlankPieces) {
  auto pieces = splitMaskList("*.txt; *.log;;  ;a ");
  // This has to be fatal, as the lines below index the pieces and would read past the end of a
  // shorter result.
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "*.txt");
  EXPECT_EQ(pieces[1], " *.log");
  EXPECT_EQ(pieces[2], "a ");
  EXPECT_TRUE(MaskList("").empty());
}

TEST(MaskMatcher, LongNamesAndManyStarsStayCheap) {
  // A long name against a pattern of many stars that fails only at its end.
  std::string name(4000, 'a');
  // The name has no "b", so the match must fail, but a matcher that retries every way of sharing
  // out the letters among the stars would practically never finish. No time is measured: a
  // regression shows as a test that hangs.
  EXPECT_FALSE(MaskMatcher("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b").matches(name));
  EXPECT_TRUE(MaskMatcher("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a").matches(name));
}

// Valid sequences become one code point, and each byte that cannot be decoded becomes one element
// of its own. That is why "?" in the mask table can match the single byte \xff.
TEST(Utf8, LenientDecodingKeepsEveryByte) {
  EXPECT_EQ(decodeUtf8Lenient("a\xc3\xa9"), std::u32string(U"a\u00e9"));
  // A stray byte is stored as 0xDC80 plus its value, here 0xDD43. Such values lie in the surrogate
  // range, which valid UTF-8 cannot produce, so they never collide with a decoded character.
  EXPECT_EQ(decodeUtf8Lenient("\xc3"), std::u32string(1, char32_t(0xDC80 + 0xC3)));
  // The sequence is rejected as a whole, yet both bytes survive as separate elements instead of
  // collapsing into one replacement. The three bytes of the encoded surrogate below are kept the
  // same way.
  EXPECT_EQ(decodeUtf8Lenient("\xc0\xaf").size(), 2u);      // overlong
  EXPECT_EQ(decodeUtf8Lenient("\xed\xa0\x80").size(), 3u);  // surrogate
}

}  // namespace
