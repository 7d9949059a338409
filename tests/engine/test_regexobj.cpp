#include "engine/RegexObj.h"

#include "engine/CodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quillon;

namespace {

struct Modifiers {
  bool caseless = false;
  bool greedy = true;
  bool multiLine = false;
  bool singleLine = false;
  bool extended = false;
};

struct ExecCase {
  const char* name;
  const char* pattern;
  const char* subject;
  Modifiers mods;
  size_t start;
  std::optional<RegexMatch> expected;
};

std::ostream& operator<<(std::ostream& os, const ExecCase& c) { return os << c.name; }

class RegexExec : public ::testing::TestWithParam<ExecCase> {};

TEST_P(RegexExec, FindsTheFirstMatchAtOrAfterStart) {
  const ExecCase& c = GetParam();
  RegexObj re;
  re.setModifiers(c.mods.greedy, c.mods.multiLine, c.mods.singleLine, c.mods.extended);
  re.setCaseless(c.mods.caseless);
  ASSERT_TRUE(re.compile(T(c.pattern))) << re.errorText();
  TString subject = T(c.subject);
  auto m = re.exec(subject, c.start);
  EXPECT_FALSE(re.lastExecFailed());
  ASSERT_EQ(m.has_value(), c.expected.has_value());
  if (m) {
    EXPECT_EQ(m->offset, c.expected->offset);
    EXPECT_EQ(m->length, c.expected->length);
  }
}

constexpr Modifiers kPlain{};
constexpr Modifiers kCaseless{.caseless = true};
constexpr Modifiers kUngreedy{.greedy = false};
constexpr Modifiers kMultiLine{.multiLine = true};
constexpr Modifiers kSingleLine{.singleLine = true};
constexpr Modifiers kExtended{.extended = true};

INSTANTIATE_TEST_SUITE_P(
    Modifiers, RegexExec,
    ::testing::Values(
        ExecCase{"literal", "foo", "a foo b", kPlain, 0, RegexMatch{2, 3}},
        ExecCase{"caseSensitiveMisses", "FOO", "xfoo", kPlain, 0, std::nullopt},
        ExecCase{"caselessFinds", "FOO", "xfoo", kCaseless, 0, RegexMatch{1, 3}},
        ExecCase{"greedyTakesLongest", "a.*b", "aXbYb", kPlain, 0, RegexMatch{0, 5}},
        ExecCase{"ungreedyTakesShortest", "a.*b", "aXbYb", kUngreedy, 0, RegexMatch{0, 3}},
        ExecCase{"caretOnlyAtTextStart", "^b", "a\r\nb", kPlain, 0, std::nullopt},
        ExecCase{"multiLineCaretAtLineStart", "^b", "a\r\nb", kMultiLine, 0, RegexMatch{3, 1}},
        ExecCase{"dotStopsAtLineFeed", "a.b", "a\nb", kPlain, 0, std::nullopt},
        ExecCase{"singleLineDotTakesLineFeed", "a.b", "a\nb", kSingleLine, 0, RegexMatch{0, 3}},
        ExecCase{"extendedIgnoresBlanksAndComments", "a b # c", "xab", kExtended, 0,
                 RegexMatch{1, 2}},
        ExecCase{"blanksCountWithoutExtended", "a b", "xab", kPlain, 0, std::nullopt},
        ExecCase{"startOffset", "a", "aXa", kPlain, 1, RegexMatch{2, 1}},
        ExecCase{"lookBehindSeesTextBeforeStart", "(?<=X)a", "Xa", kPlain, 1, RegexMatch{1, 1}},
        ExecCase{"wordBoundaryBeforeStart", "\\bb", "ab b", kPlain, 1, RegexMatch{3, 1}},
        ExecCase{"emptyMatch", "x*", "abc", kPlain, 1, RegexMatch{1, 0}},
        ExecCase{"startAtEnd", "$", "abc", kPlain, 3, RegexMatch{3, 0}},
        ExecCase{"startPastEnd", "a", "abc", kPlain, 4, std::nullopt},
        ExecCase{"emptySubject", "a", "", kPlain, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegexObj, NulBytesInTheSubjectAreSearchedThrough) {
  RegexObj re;
  ASSERT_TRUE(re.compile(T("b\\x00c")));
  TString subject = T(std::string_view("ab\0cd", 5));
  auto m = re.exec(subject);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->offset, 1u);
  EXPECT_EQ(m->length, 3u);
}

TEST(RegexObj, InvalidPatternGivesAnErrorAndNoMatch) {
  RegexObj re;
  EXPECT_FALSE(re.compile(T("a(")));
  EXPECT_FALSE(re.errorText().empty());
  EXPECT_FALSE(re.isCompiled());
  EXPECT_FALSE(re.exec(T("a(")).has_value());
  EXPECT_TRUE(re.lastExecFailed());
  // The object stays usable.
  ASSERT_TRUE(re.compile(T("a")));
  EXPECT_TRUE(re.errorText().empty());
  EXPECT_TRUE(re.exec(T("xa")).has_value());
}

TEST(RegexObj, CatastrophicPatternEndsAsAFailure) {
  RegexObj re;
  ASSERT_TRUE(re.compile(T("(a+)+b")));
  // The b behind the blocker defeats the required-character shortcut.
  TString subject = TString(30, TChar('a')) + T("!b");
  EXPECT_FALSE(re.exec(subject).has_value());
  EXPECT_TRUE(re.lastExecFailed());
  // Without the blocker it still matches.
  auto m = re.exec(TString(30, TChar('a')) + T("b"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->length, 31u);
  EXPECT_FALSE(re.lastExecFailed());
}

TEST(RegexObj, LongTextWithoutMatchIsNoFailure) {
  // The limits count per start position: scanning a large text is not a runaway.
  RegexObj re;
  ASSERT_TRUE(re.compile(T("x[0-9]+y")));
  TString subject;
  for (int i = 0; i < 200000; ++i) subject += T("x12345 ");
  EXPECT_FALSE(re.exec(subject).has_value());
  EXPECT_FALSE(re.lastExecFailed());
  subject += T("x9y");
  auto m = re.exec(subject);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->offset, subject.size() - 3);
}

TEST(RegexObj, CacheKeepsModifiersApart) {
  RegexObj re;
  TString subject = T("ABC");
  re.setCaseless(false);
  ASSERT_TRUE(re.compile(T("b")));
  EXPECT_FALSE(re.exec(subject).has_value());
  re.setCaseless(true);
  ASSERT_TRUE(re.compile(T("b")));
  EXPECT_TRUE(re.exec(subject).has_value());
  re.setCaseless(false);
  ASSERT_TRUE(re.compile(T("b")));
  EXPECT_FALSE(re.exec(subject).has_value());
  re.setModifiers(false, false, false, false);
  ASSERT_TRUE(re.compile(T("A.*C")));
  EXPECT_EQ(re.exec(T("ABCC"))->length, 3u);
  re.setModifiers(true, false, false, false);
  ASSERT_TRUE(re.compile(T("A.*C")));
  EXPECT_EQ(re.exec(T("ABCC"))->length, 4u);
}

// The pattern in use, asked for again (file after file), is the one that runs; one that
// only starts like it, or one that failed, is not taken for it.
TEST(RegexObj, ThePatternInUseAgainIsTheSameOneAndOnlyThat) {
  RegexObj re;
  ASSERT_TRUE(re.compile(T("ab")));
  ASSERT_TRUE(re.compile(T("ab")));
  EXPECT_FALSE(re.exec(T("a-b")).has_value());
  ASSERT_TRUE(re.compile(T("a")));
  EXPECT_TRUE(re.exec(T("a-b")).has_value());
  ASSERT_TRUE(re.compile(T("a")));
  EXPECT_EQ(re.exec(T("xa"))->offset, 1u);
  EXPECT_FALSE(re.compile(T("a(")));
  EXPECT_FALSE(re.errorText().empty());
  EXPECT_FALSE(re.compile(T("a(")));
  EXPECT_FALSE(re.errorText().empty());
  EXPECT_FALSE(re.exec(T("a")).has_value());
  ASSERT_TRUE(re.compile(T("a")));
  EXPECT_TRUE(re.errorText().empty());
  EXPECT_TRUE(re.exec(T("a")).has_value());
}

TEST(RegexObj, CacheSurvivesManyPatterns) {
  RegexObj re;
  for (size_t round = 0; round < 3; ++round) {
    for (size_t i = 0; i < RegexObj::kCacheSize + 10; ++i) {
      std::string p = "w" + std::to_string(i) + "x";
      ASSERT_TRUE(re.compile(T(p)));
      auto m = re.exec(T("..") + T(p));
      ASSERT_TRUE(m);
      EXPECT_EQ(m->offset, 2u);
    }
  }
}

TEST(RegexObj, TheJitRunsWhenTheLibraryHasIt) {
  RegexObj re;
  ASSERT_TRUE(re.compile(T("foo[0-9]+")));
  // Either way the match is the same; this only documents which engine ran.
  RecordProperty("jit", re.usesJit() ? "yes" : "no");
  EXPECT_EQ(re.exec(T("foo12"))->length, 5u);
}

// The build-specific checks are templates so that only the build's own branch is compiled.
template <class C>
void wideBuildChecks() {
  if constexpr (sizeof(C) == 2) {
    using S = std::basic_string<C>;
    RegexObj re;
    // A lone surrogate (an undecodable byte) in the subject does not stop the search.
    std::basic_string<C> subject =
        u"ab\xDC80"
        u"cd";
    ASSERT_TRUE(re.compile(S(u"cd")));
    auto m = re.exec(subject);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 3u);
    // A pattern holding such a unit matches it unit by unit.
    ASSERT_TRUE(re.compile(S(u"b\xDC80")));
    m = re.exec(subject);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 1u);
    EXPECT_EQ(m->length, 2u);
    ASSERT_TRUE(re.compile(S(u"\\x{DC80}c")));
    m = re.exec(subject);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 2u);
    // A character outside the basic plane is one character for the dot.
    ASSERT_TRUE(re.compile(S(u"a.b")));
    m = re.exec(S(u"xa\U0001F600b"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 1u);
    EXPECT_EQ(m->length, 4u);
    // A start inside a surrogate pair (a column cut) is no failure.
    ASSERT_TRUE(re.compile(S(u"b")));
    m = re.exec(S(u"a\U0001F600b"), 2);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 3u);
    EXPECT_FALSE(re.lastExecFailed());
    // Caseless beyond ASCII.
    re.setCaseless(true);
    ASSERT_TRUE(re.compile(S(u"\u00C4\u00D6")));
    m = re.exec(S(u"x\u00E4\u00F6"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 1u);
  }
}

template <class C>
void eightBitBuildChecks() {
  if constexpr (sizeof(C) == 1) {
    using S = std::basic_string<C>;
    RegexObj re;
    ASSERT_TRUE(setSystemCodePage("UTF-8"));
    // A UTF-8 code page: "é" is two bytes but one character for the dot; offsets are bytes.
    ASSERT_TRUE(re.compile(S("a.b")));
    auto m =
        re.exec(S("xa\xC3\xA9"
                  "b"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 1u);
    EXPECT_EQ(m->length, 4u);
    // Caseless beyond ASCII.
    re.setCaseless(true);
    ASSERT_TRUE(re.compile(S("\xC3\x89T\xC3\x89")));  // ÉTÉ
    m = re.exec(S("x \xC3\xA9t\xC3\xA9"));            // été
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 2u);
    EXPECT_EQ(m->length, 5u);
    re.setCaseless(false);
    // An invalid byte in the subject does not stop the search; a start inside a
    // character is no failure either.
    ASSERT_TRUE(re.compile(S("cd")));
    m =
        re.exec(S("ab\xFF"
                  "cd"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 3u);
    m = re.exec(S("\xC3\xA9"
                  "cd"),
                1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 2u);
    EXPECT_FALSE(re.lastExecFailed());
    // A pattern holding an invalid byte matches byte by byte.
    ASSERT_TRUE(re.compile(S("b\xFF")));
    m =
        re.exec(S("ab\xFF"
                  "cd"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 1u);
    // A single-byte code page: every byte is a character.
    ASSERT_TRUE(setSystemCodePage("ISO-8859-1"));
    ASSERT_TRUE(re.compile(S("a..b")));  // the same pattern text, compiled anew
    m =
        re.exec(S("xa\xC3\xA9"
                  "b"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->length, 4u);
    ASSERT_TRUE(re.compile(S("\\xFF")));
    m = re.exec(S("ab\xFF"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->offset, 2u);
    setSystemCodePage("");
  }
}

TEST(RegexObj, WideBuildCharacters) {
  if (!kWideBuild) GTEST_SKIP() << "wide build only";
  wideBuildChecks<TChar>();
}

TEST(RegexObj, EightBitBuildMatchesBytes) {
  if (kWideBuild) GTEST_SKIP() << "8-bit build only";
  eightBitBuildChecks<TChar>();
}

}  // namespace
