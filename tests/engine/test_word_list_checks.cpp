// The checks of a word list before a run: rules that do not compile, and one rule's
// search in another rule's text through the match engine.
#include "engine/WordListChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/MatchEngine.h"
#include "engine/RegexObj.h"

using namespace quillon;

namespace {

// Fills the text and two flags and leaves every other field at the default of TWordObj. A test
// that needs more, such as whole words, sets it on the returned rule.
TWordObj rule(const std::string& text, bool regex, bool caseSens = true) {
  TWordObj w;
  w.SearchText = T(text);
  w.RegExUse = regex;
  w.CaseSens = caseSens;
  return w;
}

// One pattern that does not compile, with the offset expected for it. Three of the four cases stop
// at the end of the pattern, as "[a-" does at 3; "a{2,1}" is 6 characters long and stops at 5,
// after the "1" and before the closing brace.
struct BrokenCase {
  const char* name;
  const char* pattern;
  size_t offset;  // where the engine stops
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BrokenCase& c) { return os << c.name; }

class BrokenPattern : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPattern, IsListedWithTheEnginesMessageAndOffset) {
  // The broken rule stands between a regular expression that compiles and a plain rule with the
  // same text, so index 1 can only be its position in the whole list.
  const std::vector<TWordObj> words{rule("fine", true), rule(GetParam().pattern, true),
                                    rule(GetParam().pattern, false)};
  const std::vector<BrokenRegexRule> broken = brokenRegexRules(words, RunSettings{});
  // This stops the test on a wrong size, since the lines below read broken[0].
  ASSERT_EQ(broken.size(), 1u);  // the plain rule with the same text compiles nothing
  EXPECT_EQ(broken[0].ruleIndex, 1u);
  EXPECT_FALSE(broken[0].message.empty());
  EXPECT_EQ(broken[0].offset, GetParam().offset);
  // The same text the run's own object reports.
  RegexObj regex;
  EXPECT_FALSE(regex.compile(T(GetParam().pattern)));
  EXPECT_EQ(regex.errorMessage(), broken[0].message);
  EXPECT_EQ(regex.errorOffset(), broken[0].offset);
  // For "(" this is the message followed by " at offset 1".
  EXPECT_EQ(regex.errorText(),
            broken[0].message + " at offset " + std::to_string(broken[0].offset));
}

INSTANTIATE_TEST_SUITE_P(Patterns, BrokenPattern,
                         ::testing::Values(BrokenCase{"OpenParenthesis", "(", 1},
                                           BrokenCase{"OpenClass", "[a-", 3},
                                           BrokenCase{"ReversedRepeat", "a{2,1}", 5},
                                           BrokenCase{"TrailingParenthesis", "foo(", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A regular expression without text is not reported, and neither is "(" in a plain rule, where it
// is an ordinary character. An empty list gives an empty result.
TEST(BrokenRegexRules, CompilingRulesAndEmptyTextsAreNotListed) {
  const std::vector<TWordObj> words{rule("a+b", true), rule("", true), rule("(", false),
                                    rule("[0-9]{2}", true, false)};
  EXPECT_TRUE(brokenRegexRules(words, RunSettings{}).empty());
  EXPECT_TRUE(brokenRegexRules({}, RunSettings{}).empty());
}

// ruleIndex counts all rules and not just the broken ones: the good rule at 1 is skipped, and the
// next broken one keeps its index 2.
TEST(BrokenRegexRules, EveryBrokenRuleInListOrder) {
  const std::vector<TWordObj> words{rule("(", true), rule("ok", true), rule("a{2,1}", true)};
  const std::vector<BrokenRegexRule> broken = brokenRegexRules(words, RunSettings{});
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_EQ(broken[0].ruleIndex, 0u);
  EXPECT_EQ(broken[1].ruleIndex, 2u);
}

TEST(BrokenRegexRules, TheRunsModifiersCount) {
  // With the extended modifier "#" starts a comment: the "(" after it is no group.
  RunSettings extended;
  extended.regexExtended = true;
  const std::vector<TWordObj> fine{rule("a # (", true)};
  // Without the modifier "#" is an ordinary character, so the "(" opens a group that is never
  // closed.
  EXPECT_EQ(brokenRegexRules(fine, RunSettings{}).size(), 1u);
  EXPECT_TRUE(brokenRegexRules(fine, extended).empty());
}

// ruleFindsIn is the file pass itself: every case agrees with a pass over the same text.
struct FindsCase {
  // The cases fill these fields by position. The four bools at the end are caseSens, wholeWords,
  // regExUse and found, and a swapped pair would still compile.
  const char* name;
  std::string text;
  std::string search;
  bool caseSens, wholeWords, regExUse;
  bool found;
};

std::ostream& operator<<(std::ostream& os, const FindsCase& c) { return os << c.name; }

class RuleFindsIn : public ::testing::TestWithParam<FindsCase> {};

// Both ways of searching are held against the same expected value, so they also agree with each
// other. The pass reports a number of matches, of which only "some or none" counts here.
TEST_P(RuleFindsIn, AgreesWithTheFilePass) {
  const FindsCase& c = GetParam();
  TWordObj w = rule(c.search, c.regExUse, c.caseSens);
  w.WholeWords = c.wholeWords;
  RunSettings settings;
  RegexObj regex;
  const TString text = T(c.text);
  EXPECT_EQ(ruleFindsIn(w, text, settings, regex), c.found);
  const std::vector<TWordObj> words{w};
  FilePassContext ctx;
  // The context holds only a pointer to the list, so the list must live until the pass is done.
  ctx.words = &words;
  TString extractedWords, extractedLines;
  EXPECT_EQ(runFilePass(ctx, text, extractedWords, extractedLines).matchTotal > 0, c.found);
}

// In "WholeWordAfterTab" the word stands between a space and a tab, and both must end a word.
// "BrokenRegex" finds nothing although "a(" stands literally in the text: a pattern that does not
// compile is not searched as plain text. "x*" matches "abc" only with empty matches, which do not
// count as a find.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleFindsIn,
    ::testing::Values(FindsCase{"Inside", "abc", "b", true, false, false, true},
                      FindsCase{"LongerThanText", "b", "abc", true, false, false, false},
                      FindsCase{"CaseKept", "ABC", "b", true, false, false, false},
                      FindsCase{"Caseless", "ABC", "b", false, false, false, true},
                      FindsCase{"NoWholeWord", "abbc", "ab", true, true, false, false},
                      FindsCase{"WholeWordAfterTab", "unsigned int\tx", "int", true, true, false,
                                true},
                      FindsCase{"Regex", "abbc", "b+", true, false, true, true},
                      FindsCase{"BrokenRegex", "a(b", "a(", true, false, true, false},
                      FindsCase{"EmptyMatchOnly", "abc", "x*", true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each pair holds two list indexes: first the earlier rule, whose text is searched, then the later
// rule found in it. For "abc", "b" that is {0, 1}.
struct PairsCase {
  const char* name;
  std::vector<std::string> texts;
  std::vector<InterferingRules> pairs;
};

std::ostream& operator<<(std::ostream& os, const PairsCase& c) { return os << c.name; }

class Interfering : public ::testing::TestWithParam<PairsCase> {};

TEST_P(Interfering, PairsInTheOrderOfTheEarlierRule) {
  std::vector<TWordObj> words;
  for (const std::string& t : GetParam().texts) words.push_back(rule(t, false));
  EXPECT_EQ(interferingRules(words, RunSettings{}), GetParam().pairs);
}

// Only a later rule is searched in an earlier one's text, so "b" before "abc" gives no pair. In
// "TwoFaults" the text "abcd" holds both later rules and gives two pairs with the same first
// index.
INSTANTIATE_TEST_SUITE_P(
    Lists, Interfering,
    ::testing::Values(PairsCase{"LaterInsideEarlier", {"abc", "b"}, {{0, 1}}},
                      PairsCase{"EarlierInsideLater", {"b", "abc"}, {}},
                      PairsCase{"OneRule", {"abc"}, {}}, PairsCase{"NoRules", {}, {}},
                      PairsCase{"TwoFaults", {"abcd", "b", "c"}, {{0, 1}, {0, 2}}},
                      // Found as (1,2) before (0,3), listed by the earlier rule.
                      PairsCase{
                          "SortedByTheEarlierRule", {"pq", "ab", "b", "q"}, {{0, 3}, {1, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Interfering, ManyRegularExpressionsEachCompiledForItsOwnPairs) {
  // More rules than the compiled-pattern cache holds still give every pair.
  std::vector<TWordObj> words;
  // The texts run from "x0y" to "x99y". None contains another, as the "y" follows the number at
  // once: "x1y" is not in "x10y". So the plain rules give no pairs among themselves.
  for (int i = 0; i < 100; ++i) words.push_back(rule("x" + std::to_string(i) + "y", false));
  // This rule has index 100 and matches the digits and the final "y" of each text before it, which
  // makes exactly 100 pairs, from {0, 100} to {99, 100}.
  words.push_back(rule("[0-9]+y$", true));
  const std::vector<InterferingRules> pairs = interferingRules(words, RunSettings{});
  ASSERT_EQ(pairs.size(), 100u);
  EXPECT_EQ(pairs.front(), (InterferingRules{0, 100}));
  EXPECT_EQ(pairs.back(), (InterferingRules{99, 100}));
}

TEST(RuleFindsIn, SystemVariablesStayAsWritten) {
  // A rule's own text is checked, not what it would become in some file.
  RunSettings settings;
  RegexObj regex;
  EXPECT_TRUE(ruleFindsIn(rule("@svFILEEX", false), T("x @svFILEEX y"), settings, regex));
}

TEST(RuleFindsIn, WritesNoPositionFiles) {
  RunSettings settings;
  settings.tempDir = "/nonexistent-quillon-dir/";  // a file there could not be created
  RegexObj regex;
  EXPECT_TRUE(ruleFindsIn(rule("b", false), T("abc"), settings, regex));
}

}  // namespace
