// Line diff: hunks of known cases, the validity and minimality of the result on random
// inputs (against a plain LCS table), the budget, the in-line character diff and the
// line splitter.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/LineDiff.h"

using namespace quillon;

namespace {

// The result is a list of views into `text`, with no copy of the characters, so the text must
// outlive it; the tests here pass string literals, which do.
std::vector<std::string_view> linesOf(std::string_view text) { return splitLines(text); }

std::string describe(const std::vector<DiffHunk>& hunks) {
  std::string out;
  for (const DiffHunk& h : hunks) {
    const char* op = h.op == DiffOp::Equal    ? "="
                     : h.op == DiffOp::Delete ? "-"
                     : h.op == DiffOp::Insert ? "+"
                                              : "~";
    out += std::string(op) + std::to_string(h.oldStart) + "," + std::to_string(h.oldCount) + ":" +
           std::to_string(h.newStart) + "," + std::to_string(h.newCount) + " ";
  }
  return out;
}

// The hunks describe a and b completely and in order, the equal runs are equal, the kinds
// fit their counts, and no two neighbours could have been one hunk.
template <typename T>
::testing::AssertionResult isValidScript(const std::vector<T>& a, const std::vector<T>& b,
                                         const std::vector<DiffHunk>& hunks) {
  // `i` and `j` count the units of a and b that the hunks so far have covered. Since a hunk has to
  // start exactly there, one test catches gaps as well as overlaps.
  size_t i = 0, j = 0;
  for (size_t n = 0; n < hunks.size(); ++n) {
    const DiffHunk& h = hunks[n];
    if (h.oldStart != i || h.newStart != j)
      return ::testing::AssertionFailure() << "gap before hunk " << n << ": " << describe(hunks);
    switch (h.op) {
      case DiffOp::Equal:
        if (h.oldCount != h.newCount || h.oldCount == 0)
          return ::testing::AssertionFailure() << "bad equal run " << n;
        // The counts were found equal just above, so one index k serves both sides; the runs may
        // still start at different places, as they do after an insert or a delete.
        for (size_t k = 0; k < h.oldCount; ++k) {
          if (!(a[i + k] == b[j + k])) return ::testing::AssertionFailure() << "unequal run " << n;
        }
        break;
      case DiffOp::Delete:
        if (h.oldCount == 0 || h.newCount != 0)
          return ::testing::AssertionFailure() << "bad delete";
        break;
      case DiffOp::Insert:
        if (h.oldCount != 0 || h.newCount == 0)
          return ::testing::AssertionFailure() << "bad insert";
        break;
      case DiffOp::Change:
        if (h.oldCount == 0 || h.newCount == 0)
          return ::testing::AssertionFailure() << "bad change";
        break;
    }
    // Kinds must alternate between Equal and anything else. Two equal runs in a row should be one
    // run, and a Delete beside an Insert should be one Change.
    if (n > 0 && (hunks[n - 1].op == DiffOp::Equal) == (h.op == DiffOp::Equal))
      return ::testing::AssertionFailure()
             << "hunks " << n - 1 << " and " << n << " belong together: " << describe(hunks);
    i += h.oldCount;
    j += h.newCount;
  }
  // The loop proves that the hunks follow on from each other but not that they go far enough: a
  // list that stops early, or an empty list for texts that are not empty, is caught here.
  if (i != a.size() || j != b.size())
    return ::testing::AssertionFailure() << "does not reach the ends: " << describe(hunks);
  return ::testing::AssertionSuccess();
}

// Counts the old side alone, which is enough once isValidScript has shown that the equal runs have
// the same length on both sides.
size_t equalLines(const std::vector<DiffHunk>& hunks) {
  size_t n = 0;
  for (const DiffHunk& h : hunks) {
    if (h.op == DiffOp::Equal) n += h.oldCount;
  }
  return n;
}

// Keeps two rows of the table instead of all of them. Index 0 stays 0 in both rows and stands for
// an empty start of b. The time grows with the product of the two sizes, so this is a yardstick
// for short inputs.
size_t lcsLength(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<size_t> row(b.size() + 1, 0), prev(b.size() + 1, 0);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      row[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], row[j - 1]);
    }
    std::swap(row, prev);
  }
  // The swap at the end of a round leaves the finished row in `prev`, so the answer is there and
  // not in `row`. With an empty a no round runs and the zeros of `prev` give 0.
  return prev[b.size()];
}

// --- known cases ---

struct DiffCase {
  const char* name;
  const char* oldText;
  const char* newText;
  std::vector<DiffHunk> hunks;
};

class LineDiffCases : public ::testing::TestWithParam<DiffCase> {};

TEST_P(LineDiffCases, GivesTheExpectedHunks) {
  const DiffCase& c = GetParam();
  const auto a = linesOf(c.oldText);
  const auto b = linesOf(c.newText);
  const DiffResult r = diffLines(a, b);
  EXPECT_TRUE(isValidScript(a, b, r.hunks));
  // Comparing the descriptions and not the hunks makes a failure show the whole script of both
  // sides.
  EXPECT_EQ(describe(r.hunks), describe(c.hunks));
  EXPECT_FALSE(r.gaveUp);
}

using H = DiffHunk;
constexpr DiffOp E = DiffOp::Equal, D = DiffOp::Delete, I = DiffOp::Insert, C = DiffOp::Change;

// Two empty texts give no hunk at all, not an equal run of length 0. In the last case deleting the
// first "x" and "a" would be just as short; the expected hunks pin the choice that keeps the
// common first line and deletes "a" and the second "x".
INSTANTIATE_TEST_SUITE_P(
    Known, LineDiffCases,
    ::testing::Values(
        DiffCase{"BothEmpty", "", "", {}},
        DiffCase{"Identical", "a\nb\nc\n", "a\nb\nc\n", {H{E, 0, 3, 0, 3}}},
        DiffCase{"EmptyAgainstText", "", "a\nb\n", {H{I, 0, 0, 0, 2}}},
        DiffCase{"TextAgainstEmpty", "a\nb\n", "", {H{D, 0, 2, 0, 0}}},
        DiffCase{"OneLineChanged",
                 "a\nb\nc\nd\n",
                 "a\nb\nX\nd\n",
                 {H{E, 0, 2, 0, 2}, H{C, 2, 1, 2, 1}, H{E, 3, 1, 3, 1}}},
        DiffCase{"BlockInserted",
                 "a\nb\nc\n",
                 "a\nx\ny\nb\nc\n",
                 {H{E, 0, 1, 0, 1}, H{I, 1, 0, 1, 2}, H{E, 1, 2, 3, 2}}},
        DiffCase{"BlockDeleted",
                 "a\nx\ny\nb\nc\n",
                 "a\nb\nc\n",
                 {H{E, 0, 1, 0, 1}, H{D, 1, 2, 1, 0}, H{E, 3, 2, 1, 2}}},
        DiffCase{"InsertedAtStart", "b\nc\n", "a\nb\nc\n", {H{I, 0, 0, 0, 1}, H{E, 0, 2, 1, 2}}},
        DiffCase{"DeletedAtEnd", "a\nb\nc\n", "a\nb\n", {H{E, 0, 2, 0, 2}, H{D, 2, 1, 2, 0}}},
        DiffCase{"ChangedLastLineWithoutFinalBreak",
                 "a\nb\nlast",
                 "a\nb\nlast changed",
                 {H{E, 0, 2, 0, 2}, H{C, 2, 1, 2, 1}}},
        DiffCase{"FinalBreakOnlyIsNoLineChange", "a\nb", "a\nb\n", {H{E, 0, 2, 0, 2}}},
        DiffCase{"CrLfAndLfLinesAreTheSame", "a\r\nb\r\n", "a\nb\n", {H{E, 0, 2, 0, 2}}},
        DiffCase{"ChangeOfUnequalSizes",
                 "a\nb\nc\nd\n",
                 "a\nX\nY\nZ\nd\n",
                 {H{E, 0, 1, 0, 1}, H{C, 1, 2, 1, 3}, H{E, 3, 1, 4, 1}}},
        DiffCase{"TotallyDifferent", "a\nb\nc\n", "x\ny\n", {H{C, 0, 3, 0, 2}}},
        DiffCase{"TwoSeparateChanges",
                 "a\nb\nc\nd\ne\n",
                 "a\nB\nc\nD\ne\n",
                 {H{E, 0, 1, 0, 1}, H{C, 1, 1, 1, 1}, H{E, 2, 1, 2, 1}, H{C, 3, 1, 3, 1},
                  H{E, 4, 1, 4, 1}}},
        DiffCase{"RepeatedLinesKeepTheLongestCommonRun",
                 "x\na\nx\nb\nx\n",
                 "x\nb\nx\n",
                 {H{E, 0, 1, 0, 1}, H{D, 1, 2, 1, 0}, H{E, 3, 2, 1, 2}}}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// --- random inputs: a valid script that keeps as many lines as the best one ---

TEST(LineDiffRandom, ScriptIsValidAndMinimal) {
  // The fixed seed makes a failing round repeatable, and the round number in the message tells
  // which one it was.
  std::mt19937 rng(12345);
  for (int round = 0; round < 400; ++round) {
    const size_t alphabet = 1 + rng() % 6;  // few distinct lines: many repeats
    std::vector<uint32_t> a(rng() % 40), b;
    for (auto& x : a) x = rng() % alphabet;
    b = a;
    const int edits = static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      // The place may be b.size(), where an insert appends; the erase and the replacement below
      // have no unit there and leave b as it is.
      const size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
      switch (rng() % 3) {
        case 0:
          // The two extra ids cannot occur in a. With an alphabet of 3, a holds 0 to 2 while b may
          // receive 3 or 4, so some edits have no partner to match.
          b.insert(b.begin() + static_cast<long>(at), rng() % (alphabet + 2));
          break;
        case 1:
          if (at < b.size()) b.erase(b.begin() + static_cast<long>(at));
          break;
        default:
          if (at < b.size()) b[at] = rng() % (alphabet + 2);
      }
    }
    const DiffResult r = diffIds(a, b);
    ASSERT_TRUE(isValidScript(a, b, r.hunks)) << "round " << round;
    // A script's deletions and insertions number a.size() + b.size() less twice the kept lines, so
    // keeping as many lines as the longest common subsequence is the same as being the shortest
    // script.
    EXPECT_EQ(equalLines(r.hunks), lcsLength(a, b)) << "round " << round;
    EXPECT_FALSE(r.gaveUp);
  }
}

TEST(LineDiffRandom, AnyIdsNotOnlySmallOnes) {
  // 4000000000 is above the largest signed 32-bit number, so an id can be treated neither as an
  // int nor as an index into a small table.
  const std::vector<uint32_t> a{4000000000u, 7, 123456789u};
  const std::vector<uint32_t> b{4000000000u, 123456789u, 9};
  const DiffResult r = diffIds(a, b);
  ASSERT_TRUE(isValidScript(a, b, r.hunks));
  EXPECT_EQ(describe(r.hunks),
            describe({H{E, 0, 1, 0, 1}, H{D, 1, 1, 1, 0}, H{E, 2, 1, 1, 1}, H{I, 3, 0, 2, 1}}));
}

// --- large and hostile inputs ---

TEST(LineDiffLarge, TotallyDifferentLargeInputsAreOneChange) {
  std::vector<std::string> a, b;
  for (int i = 0; i < 200000; ++i) {
    a.push_back("old line " + std::to_string(i));
    b.push_back("new line " + std::to_string(i));
  }
  // The views point into the strings of a and b, so both vectors must stay alive and unchanged
  // until the diff is done.
  const std::vector<std::string_view> va(a.begin(), a.end()), vb(b.begin(), b.end());
  const DiffResult r = diffLines(va, vb);
  EXPECT_EQ(describe(r.hunks), describe({H{C, 0, 200000, 0, 200000}}));
}

TEST(LineDiffLarge, ReversedInputRunsOutOfBudgetButStaysValid) {
  // Every line is on both sides, in opposite orders: the worst case for the search.
  std::vector<uint32_t> a(100000), b(100000);
  for (uint32_t i = 0; i < a.size(); ++i) {
    a[i] = i;
    b[i] = static_cast<uint32_t>(b.size()) - 1 - i;
  }
  const DiffResult r = diffIds(a, b);
  // Opposite orders share no two lines in the same sequence, so the best script keeps a single
  // line out of 100000. What is left to demand after giving up is a valid script, not a short one.
  EXPECT_TRUE(r.gaveUp);
  EXPECT_TRUE(isValidScript(a, b, r.hunks));
}

TEST(LineDiffLarge, ScatteredChangesInALongTextAreFoundExactly) {
  std::vector<uint32_t> a(100000), b;
  for (uint32_t i = 0; i < a.size(); ++i) a[i] = i;
  b = a;
  // Hits 50, 1050 and so on up to 99050, which makes 100 places. The new ids start at 1000050,
  // beyond the 0 to 99999 in use, so none of them matches anything, and the lines between keep the
  // changes apart.
  for (size_t i = 50; i < b.size(); i += 1000) b[i] = 1000000 + static_cast<uint32_t>(i);
  const DiffResult r = diffIds(a, b);
  EXPECT_FALSE(r.gaveUp);
  ASSERT_TRUE(isValidScript(a, b, r.hunks));
  EXPECT_EQ(r.changedBlocks(), 100u);
  EXPECT_EQ(equalLines(r.hunks), a.size() - 100);
}

TEST(LineDiffBudget, NoBudgetLeavesTheMiddleAsOneChangeButKeepsTheCommonEnds) {
  const auto a = linesOf("a\nb\nx\ny\nz\nc\n");
  const auto b = linesOf("a\nb\ny\nz\nx\nc\n");
  // With a budget of 0 the common "a", "b" and "c" are still split off. The middle, x y z against
  // y z x, would keep "y" and "z" in a real search but stays one change here.
  const DiffResult r = diffLines(a, b, 0);
  EXPECT_TRUE(r.gaveUp);
  EXPECT_TRUE(isValidScript(a, b, r.hunks));
  EXPECT_EQ(describe(r.hunks), describe({H{E, 0, 2, 0, 2}, H{C, 2, 3, 2, 3}, H{E, 5, 1, 5, 1}}));
}

// --- in-line character diff ---

struct InlineCase {
  const char* name;
  std::string oldLine;
  std::string newLine;
  // Holds the length of the common start, then of the common end, in units. "the old text" and
  // "the new text" share "the " (4) and " text" (5), which leaves "old" and "new" as the changed
  // middle.
  InlineDiff expected;
};

class InlineDiffCases : public ::testing::TestWithParam<InlineCase> {};

TEST_P(InlineDiffCases, FindsTheChangedMiddle) {
  const InlineCase& c = GetParam();
  EXPECT_EQ(inlineDiff(c.oldLine, c.newLine), c.expected);
}

// The start is measured first and the end may take only what is left of the shorter line. For
// "aaa" and "aaaa" the start uses up all 3 units, so the end is 0; counting 3 again would overlap.
INSTANTIATE_TEST_SUITE_P(
    Known, InlineDiffCases,
    ::testing::Values(InlineCase{"Equal", "abc", "abc", {3, 0}},
                      InlineCase{"BothEmpty", "", "", {0, 0}},
                      InlineCase{"MiddleWord", "the old text", "the new text", {4, 5}},
                      InlineCase{"Appended", "abc", "abcdef", {3, 0}},
                      InlineCase{"Prepended", "def", "abcdef", {0, 3}},
                      InlineCase{"RemovedMiddle", "abXYcd", "abcd", {2, 2}},
                      InlineCase{"PrefixAndSuffixDoNotOverlap", "aaa", "aaaa", {3, 0}},
                      InlineCase{"AllDifferent", "abc", "xyz", {0, 0}}),
    [](const ::testing::TestParamInfo<InlineCase>& info) { return std::string(info.param.name); });

TEST(InlineDiffWide, SurrogatePairsAreNotCut) {
  // U+1F600 is D83D DE00, U+1F601 is D83D DE01: they share the first half.
  const std::u16string a = u"x\U0001F600y";
  const std::u16string b = u"x\U0001F601y";
  // Unit by unit the common start would be 2, "x" and the shared D83D. It is taken back to 1 so
  // that no cut falls inside the pair.
  EXPECT_EQ(inlineDiff(a, b), (InlineDiff{1, 1}));
  // Pairs whose second halves agree: U+10400 is D801 DC00, U+10800 is D802 DC00.
  const std::u16string c = u"\U00010400z";
  const std::u16string d = u"\U00010800z";
  // The same rule from the other end: DC00 and "z" agree, yet the common end is 1, because DC00
  // without its first half is no character.
  EXPECT_EQ(inlineDiff(c, d), (InlineDiff{0, 1}));
}

// --- splitting ---

struct SplitCase {
  const char* name;
  const char* text;
  std::vector<std::string> lines;
};

class SplitLinesCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesCases, SplitsAtEveryKindOfBreak) {
  const SplitCase& c = GetParam();
  const auto got = splitLines(std::string_view(c.text));
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines);
  // Widens the text unit by unit to drive the 16-bit version of the splitter. Its length stops at
  // the first NUL, so the texts in the table cannot contain one.
  const std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
  EXPECT_EQ(splitLines(std::u16string_view(wide)).size(), c.lines.size());
}

// A final break ends its line and opens no new one, so "abc\n" is one line and "\n\n" is two empty
// ones. In "a\r\r\nb" the first CR ends "a", and the CR LF after it counts as one break that ends
// an empty line.
INSTANTIATE_TEST_SUITE_P(Known, SplitLinesCases,
                         ::testing::Values(SplitCase{"Empty", "", {}},
                                           SplitCase{"OneLineNoBreak", "abc", {"abc"}},
                                           SplitCase{"OneLineWithBreak", "abc\n", {"abc"}},
                                           SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                                           SplitCase{"LoneCr", "a\rb", {"a", "b"}},
                                           SplitCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                                           SplitCase{"EmptyLines", "\n\n", {"", ""}},
                                           SplitCase{"LastLineWithoutBreak", "a\nb", {"a", "b"}}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
