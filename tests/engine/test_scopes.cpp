/*
 * Checks how a rule's kind and range numbers cut a text into the pieces that are searched. Each
 * table row fills a TWordObj, passes it with the text to scopeWindows and turns the returned
 * begin/end offsets back into strings, so a row can state its windows as plain text. Later tests
 * drive ScopeWalker, which steps from window to window through next(), and check how
 * csvSeparatorChar reads the separator setting.
 */
#include "engine/Scopes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillon;

namespace {

// Five lines, the fourth empty; CR LF line ends as the wide loader gives them.
const char* const kText = "alpha;beta;gamma\r\none;two\r\nx\r\n\r\nlast;\r\n";

// The range numbers change meaning with kind. Kind 1 takes a first position and a length, 2 a
// first and last line, 3 a first column and a length, 5 a field number in first alone, 6 a first
// and last field. Kinds 4 and 7 take lines in first and last, then a column with a length (4) or a
// field range (7) in first2 and last2. Positions, lines, columns and fields count from 1.
struct ScopeCase {
  const char* name;
  const char* text;
  int kind;
  int first, last, first2, last2;
  // 1-based bounds in the whole text, both inclusive, that narrow the window further; -1 leaves a
  // side open. In "abcdefghij", first 2 and length 8 cover positions 2 to 9, and the bounds 4 and
  // 6 leave "def".
  int64_t groupStart, groupStop;
  // V{} means no window and V{""} one window of length zero; the two are different results.
  std::vector<std::string> windows;  // the text of each window, in order
  const char* separator = ";";
};

std::ostream& operator<<(std::ostream& os, const ScopeCase& c) { return os << c.name; }

class ScopeWindows : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(ScopeWindows, CutsTheTextAsConfigured) {
  const ScopeCase& c = GetParam();
  TWordObj rule;
  rule.FileFormatKind = c.kind;
  rule.RangeFirst = c.first;
  rule.RangeLast = c.last;
  rule.RangeFirst2 = c.first2;
  rule.RangeLast2 = c.last2;
  rule.CsvSeparator = T(c.separator);
  TString text = T(c.text);
  std::vector<std::string> got;
  for (const ScopeWindow& w : scopeWindows(text, rule, c.groupStart, c.groupStop)) {
    // These end the test before the slice below, since iterators outside the text would be
    // undefined behaviour. An empty window, with begin equal to end, is allowed.
    ASSERT_LE(0, w.begin);
    ASSERT_LE(w.begin, w.end);
    ASSERT_LE(w.end, static_cast<int64_t>(text.size()));
    // Narrows each character to char, which loses nothing because the table's texts are ASCII.
    got.emplace_back(text.begin() + w.begin, text.begin() + w.end);
  }
  EXPECT_EQ(got, c.windows);
}

using V = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Kinds, ScopeWindows,
    ::testing::Values(
        // 0: the whole text.
        ScopeCase{"k0Whole", kText, 0, 0, 0, 0, 0, -1, -1, V{kText}},
        ScopeCase{"k0EmptyText", "", 0, 0, 0, 0, 0, -1, -1, V{""}},
        ScopeCase{"k0IgnoresNumbers", "abc", 0, -5, 99, 3, 3, -1, -1, V{"abc"}},
        // 1: character range.
        ScopeCase{"k1Range", kText, 1, 3, 4, 0, 0, -1, -1, V{"pha;"}},
        ScopeCase{"k1LengthZeroToEnd", "abcdef", 1, 3, 0, 0, 0, -1, -1, V{"cdef"}},
        ScopeCase{"k1LengthPastEnd", "abcdef", 1, 5, 100, 0, 0, -1, -1, V{"ef"}},
        // A first position below 1 (0 is the dialog's default) is the first character.
        ScopeCase{"k1FirstZero", "abcdef", 1, 0, 3, 0, 0, -1, -1, V{"abc"}},
        ScopeCase{"k1FirstZeroLengthZero", "abcdef", 1, 0, 0, 0, 0, -1, -1, V{"abcdef"}},
        ScopeCase{"k1FirstNegative", "abcdef", 1, -2, 3, 0, 0, -1, -1, V{"abc"}},
        ScopeCase{"k1FirstZeroGroupStart", "abcdefghij", 1, 0, 5, 0, 0, 3, -1, V{"cde"}},
        ScopeCase{"k1FirstZeroEmptyText", "", 1, 0, 3, 0, 0, -1, -1, V{}},
        ScopeCase{"k1FirstPastEnd", "abcdef", 1, 7, 3, 0, 0, -1, -1, V{}},
        ScopeCase{"k1FirstIsLast", "abcdef", 1, 6, 3, 0, 0, -1, -1, V{"f"}},
        ScopeCase{"k1GroupStartAndStop", "abcdefghij", 1, 2, 8, 0, 0, 4, 6, V{"def"}},
        ScopeCase{"k1GroupStopBeforeStart", "abcdefghij", 1, 5, 3, 0, 0, -1, 3, V{}},
        ScopeCase{"k1GroupStartBeyondWindow", "abcdefghij", 1, 1, 3, 0, 0, 8, -1, V{}},
        // 2: range of lines.
        ScopeCase{"k2TwoLines", kText, 2, 2, 3, 0, 0, -1, -1, V{"one;two\r\nx"}},
        ScopeCase{"k2OneLine", kText, 2, 1, 1, 0, 0, -1, -1, V{"alpha;beta;gamma"}},
        ScopeCase{"k2FewerLinesRunsToTheEnd", kText, 2, 4, 99, 0, 0, -1, -1, V{"\r\nlast;\r\n"}},
        ScopeCase{"k2FirstZero", kText, 2, 0, 3, 0, 0, -1, -1, V{}},
        ScopeCase{"k2LastBelowFirst", kText, 2, 3, 2, 0, 0, -1, -1, V{}},
        ScopeCase{"k2FirstPastEnd", kText, 2, 6, 9, 0, 0, -1, -1, V{}},
        ScopeCase{"k2NoLineBreak", "abc", 2, 1, 1, 0, 0, -1, -1, V{"abc"}},
        ScopeCase{"k2LineFeedOnly", "a\nb\nc", 2, 2, 2, 0, 0, -1, -1, V{"b"}},
        // 3: column range in every line.
        ScopeCase{"k3Columns", kText, 3, 2, 3, 0, 0, -1, -1, V{"lph", "ne;", "ast"}},
        ScopeCase{"k3CutAtLineEnd", kText, 3, 1, 100, 0, 0, -1, -1,
                  V{"alpha;beta;gamma", "one;two", "x", "last;"}},
        ScopeCase{"k3ShortLinesGiveNothing", kText, 3, 8, 3, 0, 0, -1, -1, V{"eta"}},
        ScopeCase{"k3ColumnAtLineEnd", "ab\r\nabc", 3, 3, 5, 0, 0, -1, -1, V{"c"}},
        ScopeCase{"k3ColumnZero", kText, 3, 0, 3, 0, 0, -1, -1, V{}},
        ScopeCase{"k3LengthZero", kText, 3, 1, 0, 0, 0, -1, -1, V{}},
        ScopeCase{"k3NegativeLength", kText, 3, 1, -4, 0, 0, -1, -1, V{}},
        // 4: column range in a range of lines.
        ScopeCase{"k4LinesAndColumns", kText, 4, 1, 3, 5, 2, -1, -1, V{"a;", "tw"}},
        ScopeCase{"k4LastLinePastEnd", kText, 4, 5, 9, 1, 2, -1, -1, V{"la"}},
        ScopeCase{"k4LastBelowFirst", kText, 4, 2, 1, 1, 2, -1, -1, V{}},
        ScopeCase{"k4ColumnZero", kText, 4, 1, 5, 0, 2, -1, -1, V{}},
        ScopeCase{"k4FirstLineZero", kText, 4, 0, 5, 1, 2, -1, -1, V{}},
        // 5: one CSV field in every line.
        ScopeCase{"k5SecondField", kText, 5, 2, 0, 0, 0, -1, -1, V{"beta", "two", ""}},
        ScopeCase{"k5FirstField", kText, 5, 1, 0, 0, 0, -1, -1, V{"alpha", "one", "x", "", "last"}},
        ScopeCase{"k5ThirdField", kText, 5, 3, 0, 0, 0, -1, -1, V{"gamma"}},
        ScopeCase{"k5FieldZero", kText, 5, 0, 0, 0, 0, -1, -1, V{}},
        ScopeCase{"k5FieldPastEnd", kText, 5, 9, 0, 0, 0, -1, -1, V{}},
        ScopeCase{"k5Tab", "a\tb\r\nc\td\r\n", 5, 2, 0, 0, 0, -1, -1, V{"b", "d"}, "TAB"},
        ScopeCase{"k5Space", "a b c", 5, 3, 0, 0, 0, -1, -1, V{"c"}, "SPACE"},
        ScopeCase{"k5OtherSeparator", "a;b,c", 5, 2, 0, 0, 0, -1, -1, V{"c"}, ","},
        ScopeCase{"k5EmptySeparatorIsSemicolon", "a;b,c", 5, 2, 0, 0, 0, -1, -1, V{"b,c"}, ""},
        ScopeCase{"k5NoLineBreak", "a;b", 5, 2, 0, 0, 0, -1, -1, V{"b"}},
        ScopeCase{"k5LineFeedOnly", "a;b\nc;d", 5, 2, 0, 0, 0, -1, -1, V{"b", "d"}},
        // 6: a range of CSV fields in every line.
        ScopeCase{"k6Fields", kText, 6, 2, 3, 0, 0, -1, -1, V{"beta", "gamma", "two", ""}},
        ScopeCase{"k6AllFields", "a;b\r\nc", 6, 1, 100, 0, 0, -1, -1, V{"a", "b", "c"}},
        ScopeCase{"k6LastBelowFirst", kText, 6, 3, 2, 0, 0, -1, -1, V{}},
        ScopeCase{"k6FirstNegative", kText, 6, -1, 2, 0, 0, -1, -1, V{}},
        // 7: CSV fields in a range of lines.
        ScopeCase{"k7LinesAndFields", kText, 7, 2, 5, 1, 2, -1, -1,
                  V{"one", "two", "x", "", "last", ""}},
        ScopeCase{"k7OneLineOneField", kText, 7, 1, 1, 3, 3, -1, -1, V{"gamma"}},
        ScopeCase{"k7LinesPastEnd", kText, 7, 6, 9, 1, 2, -1, -1, V{}},
        ScopeCase{"k7FieldsBelowFirst", kText, 7, 1, 5, 2, 1, -1, -1, V{}},
        // Kinds outside 0..7 search nowhere.
        ScopeCase{"unknownKind", kText, 8, 1, 1, 1, 1, -1, -1, V{}},
        ScopeCase{"negativeKind", kText, -1, 1, 1, 1, 1, -1, -1, V{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScopeWalker, PerLineKinds) {
  TWordObj rule;
  for (int kind = 0; kind <= 7; ++kind) {
    rule.FileFormatKind = kind;
    TString text = T("a");
    // Kinds 0 to 2 cut the text as one piece, those from 3 on line by line.
    EXPECT_EQ(ScopeWalker(text, rule).perLine(), kind >= 3) << kind;
  }
}

// Kind 0 is left out because it gives one empty window for an empty text.
TEST(ScopeWalker, EmptyTextGivesNoWindowForTheRangeKinds) {
  TWordObj rule;
  // 1 is valid as a position, length, line, column or field, so the empty result comes from the
  // text and not from a number out of range.
  rule.RangeFirst = rule.RangeLast = rule.RangeFirst2 = rule.RangeLast2 = 1;
  for (int kind = 1; kind <= 7; ++kind) {
    rule.FileFormatKind = kind;
    EXPECT_TRUE(scopeWindows(TStringView(), rule).empty()) << kind;
  }
}

TEST(ScopeWalker, ManyLinesAreWalkedInOrder) {
  TString text;
  for (int i = 0; i < 1000; ++i) text += T("k;v") + T(std::to_string(i)) + T("\r\n");
  TWordObj rule;
  rule.FileFormatKind = 7;
  rule.RangeFirst = 500;
  rule.RangeLast = 502;
  rule.RangeFirst2 = 2;
  rule.RangeLast2 = 2;
  std::vector<TString> got;
  for (const ScopeWindow& w : scopeWindows(text, rule))
    got.emplace_back(text.substr(w.begin, w.end - w.begin));
  EXPECT_EQ(got, (std::vector<TString>{T("v499"), T("v500"), T("v501")}));
}

// The break after "b" opens no third line, and a walker at its end can be asked again without
// starting over.
TEST(ScopeWalker, NextAfterTheEndStaysEmpty) {
  TWordObj rule;
  rule.FileFormatKind = 5;
  rule.RangeFirst = 1;
  TString text = T("a\r\nb\r\n");
  ScopeWalker walker(text, rule);
  EXPECT_TRUE(walker.next());
  EXPECT_TRUE(walker.next());
  EXPECT_FALSE(walker.next());
  EXPECT_FALSE(walker.next());
}

// TAB and SPACE are matched as whole words; other text gives its first character, and empty text
// gives the semicolon.
TEST(CsvSeparator, WordsAndCharacters) {
  EXPECT_EQ(csvSeparatorChar(T("TAB")), TChar('\t'));
  EXPECT_EQ(csvSeparatorChar(T("SPACE")), TChar(' '));
  EXPECT_EQ(csvSeparatorChar(T("")), TChar(';'));
  EXPECT_EQ(csvSeparatorChar(T(",")), TChar(','));
  EXPECT_EQ(csvSeparatorChar(T("tab")), TChar('t'));  // the words are upper case only
}

}  // namespace
