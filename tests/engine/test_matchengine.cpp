/*
 * Feeds small and large texts to runFilePass and checks the matches, the counts per rule, the
 * position files on disk, the effective replacements and the extracted words and lines. A test
 * fills the fixture's `words`, calls run() and reads the result; the two extracted strings belong
 * to the fixture and grow from call to call until a test clears them. Position files take their
 * names from the temporary folder, the window number, the file number and the rule's index, so all
 * passes of one test meet the same files. Besides fixed cases, random ones compare two ways to one
 * answer: literal against grouped patterns, a list against its rules alone, and combined against
 * separate searches.
 */
#include "engine/MatchEngine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/CodePage.h"
#include "engine/CpuFeatures.h"
#include "engine/PreparedRules.h"
#include "engine/RegexObj.h"
#include "engine/Scopes.h"
#include "tests/support/AddressSpaceLimit.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

using Positions = std::vector<std::pair<int64_t, int64_t>>;  // 1-based position, length

// A private temporary folder per test.
class TempDir {
 public:
  // mkdtemp fills in the X's of `tmpl` in place and creates the folder. If that fails, `path_`
  // stays empty, and the destructor then removes nothing.
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quillon-me-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // Ends in a slash because the callers append file names directly.
  std::string dir() const { return path_ + "/"; }

 private:
  std::string path_;
};

// The starting point of most rules here: plain text, case-sensitive, replaced by itself. Tests set
// any other option on the returned rule or on its entry in `words`.
TWordObj rule(const std::string& search) {
  TWordObj w;
  w.SearchText = T(search);
  w.ReplaceText = w.SearchText;
  w.CaseSens = true;
  return w;
}

// Everything is public because wideTexts, a free function template, works on the fixture from
// outside.
class Engine : public ::testing::Test {
 public:
  // The regex object gets its modifiers here once. A test that changes the regex options in
  // `settings` later must call setModifiers again, or the object keeps the old ones.
  Engine() {
    settings.tempDir = temp.dir();
    regex.setModifiers(settings.regexGreedy, settings.regexMultiLine, settings.regexSingleLine,
                       settings.regexExtended);
  }

  // The context every pass of these tests starts from.
  FilePassContext context() {
    // The context points at the fixture's own members, so it must not outlive the fixture. Since
    // run() builds a new one for each pass, changes to `fileName` or `extractTexts` between two
    // runs take effect.
    FilePassContext ctx;
    ctx.words = &words;
    ctx.settings = &settings;
    // Window number 7 and file number 3 must agree with positionFile(), or the tests would look
    // for files that the pass never names.
    ctx.stamps.windowNumber = 7;
    ctx.fileNumber = 3;
    // No file is created under this path; the text is handed over directly. The name matters to
    // rules with system variables, where "file.txt" yields "file" for @svFILENAMENOEXT.
    ctx.filePath = temp.dir() + fileName;
    ctx.active = &active;
    ctx.regex = &regex;
    ctx.extractTexts = extractTexts;
    return ctx;
  }

  FilePassResult run(const std::string& text) { return runT(T(text)); }
  FilePassResult runT(const TString& text) {
    const FilePassContext ctx = context();
    // Both strings go in as they are and the pass appends to them, so a second run in the same
    // test adds to the texts of the first.
    return runFilePass(ctx, text, extractedWords, extractedLines);
  }

  // Picks one rule's matches in the order of the result without sorting them, so comparing with a
  // list of positions checks the order too.
  static Positions positionsOf(const FilePassResult& r, int ruleIndex) {
    Positions out;
    for (const MatchEntry& m : r.matches)
      if (m.ruleIndex == ruleIndex) out.emplace_back(m.position, m.length);
    return out;
  }

  std::string positionFile(int ruleIndex) const {
    return rulePositionFileName(settings.tempDir, 7, 3, ruleIndex);
  }

  TempDir temp;
  std::string fileName = "file.txt";
  RunSettings settings;
  RegexObj regex;
  std::atomic<bool> active{true};
  std::vector<TWordObj> words;
  TString extractedWords, extractedLines;
  bool extractTexts = true;
};

// --- one rule over one text ---------------------------------------------------------------

struct SearchCase {
  const char* name;
  std::string text;
  std::string search;
  bool caseSens = true;
  bool regExUse = false;
  bool wholeWords = false;
  bool onceInFile = false;
  // Goes into FileFormatKind. As the cases use it, 0 is the whole text, 1 characters, 2 lines, 3
  // columns, 4 lines and columns, 5 one CSV field, 6 a range of fields, 7 lines and fields.
  int kind = 0;
  int first = 0, last = 0, first2 = 0, last2 = 0;
  Positions expected;
};

// GoogleTest prints a parameter through this operator; without one it would fall back on dumping
// the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SearchCase& c) { return os << c.name; }

// Engine already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SingleRule : public Engine, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SingleRule, FindsTheExpectedMatches) {
  const SearchCase& c = GetParam();
  TWordObj w = rule(c.search);
  w.CaseSens = c.caseSens;
  w.RegExUse = c.regExUse;
  w.WholeWords = c.wholeWords;
  w.OnceInFile = c.onceInFile;
  w.FileFormatKind = c.kind;
  w.RangeFirst = c.first;
  w.RangeLast = c.last;
  w.RangeFirst2 = c.first2;
  w.RangeLast2 = c.last2;
  words = {w};
  FilePassResult r = run(c.text);
  EXPECT_EQ(positionsOf(r, 0), c.expected);
  EXPECT_EQ(r.matchTotal, static_cast<int64_t>(c.expected.size()));
  EXPECT_EQ(r.ruleMatchCounts.at(0), static_cast<int64_t>(c.expected.size()));
  // A position file must be there exactly when there are matches, so a case that expects none also
  // proves that no empty file is left behind.
  EXPECT_EQ(fs::exists(positionFile(0)), !c.expected.empty());
}

// A run of 30 letters can be cut into groups in 2^29 ways, which is what a backtracking engine
// faces when (a+)+b finds no "b" after them.
const std::string kAs30 = std::string(30, 'a');

// The helpers below take a case by value, set one option and return it, so they nest in any order,
// as in regexCase(whole(plainCase(...))). The text is a std::string so that a case can give its
// length and hold NUL bytes.
SearchCase plainCase(const char* name, std::string text, std::string search, Positions expected) {
  SearchCase c;
  c.name = name;
  c.text = std::move(text);
  c.search = std::move(search);
  c.expected = std::move(expected);
  return c;
}
SearchCase caseless(SearchCase c) {
  c.caseSens = false;
  return c;
}
SearchCase regexCase(SearchCase c) {
  c.regExUse = true;
  return c;
}
SearchCase whole(SearchCase c) {
  c.wholeWords = true;
  return c;
}
SearchCase once(SearchCase c) {
  c.onceInFile = true;
  return c;
}
SearchCase scoped(SearchCase c, int kind, int first, int last, int first2 = 0, int last2 = 0) {
  c.kind = kind;
  c.first = first;
  c.last = last;
  c.first2 = first2;
  c.last2 = last2;
  return c;
}

// Positions count from 1 and CR and LF take one each. In "csvFields" the second line starts at 14,
// so its third field is at 20. In "regexCrossesWindow" the first match would be "a;b", which
// leaves the one-character field "a" and does not count; the "a" of the second line, at 6, does.
// Empty matches are never reported: a* on "baab" gives just {2, 2}. An underscore separates words,
// while a digit touching the word spoils it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleRule,
    ::testing::Values(
        // Case.
        caseless(plainCase("caselessAnyMix", "Foo fOO foo", "fOo", {{1, 3}, {5, 3}, {9, 3}})),
        plainCase("caseSensitiveOnlyAsGiven", "Foo fOO foo", "foo", {{9, 3}}),
        // Overlap: the search goes on after the previous match.
        plainCase("twoLettersInFour", "aaaa", "aa", {{1, 2}, {3, 2}}),
        plainCase("twoLettersInFive", "aaaaa", "aa", {{1, 2}, {3, 2}}),
        // Whole words with the default separators.
        whole(plainCase("wordBetweenBlanks", "a foo b", "foo", {{3, 3}})),
        whole(plainCase("wordBeforeFullStop", "x foo.", "foo", {{3, 3}})),
        whole(plainCase("wordAfterUnderscore", "_foo", "foo", {{2, 3}})),
        whole(plainCase("wordAtStartAndEnd", "foo x foo", "foo", {{1, 3}, {7, 3}})),
        whole(plainCase("wordOnItsOwn", "foo", "foo", {{1, 3}})),
        whole(plainCase("wordBetweenLines", "a\r\nfoo\r\nb", "foo", {{4, 3}})),
        // Tab, vertical tab and form feed separate words like a blank.
        whole(plainCase("wordAfterTab", "unsigned int\tx", "int", {{10, 3}})),
        whole(plainCase("wordBetweenTabs", "a\tint\tb", "int", {{3, 3}})),
        whole(plainCase("wordNextToVerticalTab", "\vint\v", "int", {{2, 3}})),
        whole(plainCase("wordNextToFormFeed", "x\fint\f", "int", {{3, 3}})),
        whole(plainCase("letterTouches", "foox xfoo", "foo", {})),
        whole(plainCase("digitTouches", "foo1 1foo", "foo", {})),
        whole(plainCase("skippedThenFound", "foofoo foo", "foo", {{8, 3}})),
        whole(plainCase("insideARun", "aaa", "aa", {})),
        whole(caseless(plainCase("caselessWord", "x FOO y", "foo", {{3, 3}}))),
        // Once in the file.
        once(plainCase("onceInFile", "foo foo foo", "foo", {{1, 3}})),
        // Plain edge texts.
        plainCase("noLineBreak", "xyz foo", "foo", {{5, 3}}), plainCase("emptyText", "", "foo", {}),
        plainCase("nulBytes", std::string("a\0foo\0foo", 9), "foo", {{3, 3}, {7, 3}}),
        plainCase("needleLongerThanText", "fo", "foo", {}),
        plainCase("atTheVeryEnd", "xxxxxxxxfoo", "foo", {{9, 3}}),
        plainCase("commonLetters", std::string(300, 'e') + "ex", "ex", {{301, 2}}),
        // Regular expressions.
        regexCase(plainCase("regexDigits", "ab12 cd345", "[0-9]+", {{3, 2}, {8, 3}})),
        regexCase(caseless(plainCase("regexCaseless", "ABC abc", "abc", {{1, 3}, {5, 3}}))),
        regexCase(plainCase("regexCaseSensitive", "ABC abc", "abc", {{5, 3}})),
        // The escape keeps its meaning in a case-insensitive expression.
        regexCase(caseless(plainCase("regexCaselessEscape", "a1 B2", "[a-z]\\d",
                                     {{1, 2}, {4, 2}}))),
        regexCase(plainCase("regexEmptyMatchesEnd", "abc", "x*", {})),
        regexCase(plainCase("regexEmptyThenReal", "baab", "a*", {{2, 2}})),
        regexCase(plainCase("regexCatastrophic", kAs30 + "!b", "(a+)+b", {})),
        regexCase(plainCase("regexInvalid", "a(b", "a(", {})),
        regexCase(plainCase("regexNulBytes", std::string("a\0b1", 4), "b[0-9]", {{3, 2}})),
        regexCase(whole(plainCase("regexWholeWords", "foo1 foo", "fo+", {{6, 3}}))),
        regexCase(once(plainCase("regexOnce", "a1 a2", "a[0-9]", {{1, 2}}))),
        regexCase(plainCase("regexAcrossLines", "ab\r\ncd", "b\\r\\nc", {{2, 4}})),
        // Scopes.
        scoped(plainCase("charRange", "foo foo foo", "foo", {{5, 3}}), 1, 5, 3),
        scoped(plainCase("charRangeCutsMatch", "foo foo", "foo", {{1, 3}}), 1, 1, 5),
        // First position 0 (the dialog's default) counts from the first character.
        scoped(plainCase("charRangeFirstZero", "foo foo", "foo", {{1, 3}}), 1, 0, 5),
        scoped(plainCase("charRangeFirstZeroLengthThree", "foo foo", "foo", {{1, 3}}), 1, 0, 3),
        scoped(plainCase("charRangeFirstZeroToTheEnd", "foo foo", "foo", {{1, 3}, {5, 3}}), 1, 0,
               0),
        scoped(plainCase("charRangeFirstZeroTooShort", "foo foo", "foo", {}), 1, 0, 2),
        scoped(plainCase("lineRange", "foo\r\nfoo\r\nfoo", "foo", {{6, 3}}), 2, 2, 2),
        scoped(plainCase("lineRangePastEnd", "foo\r\nfoo", "foo", {}), 2, 3, 9),
        scoped(plainCase("columns", "xfoo\r\nfoo\r\n", "foo", {{2, 3}}), 3, 2, 3),
        scoped(plainCase("columnsNegative", "xfoo\r\nfoo\r\n", "foo", {}), 3, -2, 3),
        scoped(plainCase("linesAndColumns", "foo\r\nfoo\r\nfoo\r\n", "oo", {{7, 2}}), 4, 2, 2, 2,
               2),
        scoped(plainCase("csvField", "foo;foo;foo\r\nfoo;x;foo\r\n", "foo", {{5, 3}}), 5, 2, 0),
        scoped(plainCase("csvFields", "foo;foo;foo\r\nfoo;x;foo\r\n", "foo",
                         {{5, 3}, {9, 3}, {20, 3}}),
               6, 2, 3),
        scoped(plainCase("csvLinesFields", "foo;foo\r\nfoo;foo\r\n", "foo", {{10, 3}}), 7, 2, 2, 1,
               1),
        scoped(plainCase("csvFieldZero", "foo;foo", "foo", {}), 5, 0, 0),
        scoped(regexCase(plainCase("regexCsvField", "foo;fao\r\nfxo;fyo;\r\n", "f.o",
                                   {{5, 3}, {14, 3}})),
               5, 2, 0),
        // The match found first crosses the window; the next window still counts.
        scoped(regexCase(plainCase("regexCrossesWindow", "a;b\r\na\r\n", "a;?[a-z]?", {{6, 1}})), 5,
               1, 0),
        scoped(whole(plainCase("wordInColumnWindow", "xfoo y\r\n", "foo", {{2, 3}})), 3, 2, 3)),
    [](const auto& info) { return std::string(info.param.name); });

// --- position files ------------------------------------------------------------------------

// A pattern of letters, digits and "_" is looked for as plain text; the same pattern in a
// group that the regular-expression engine runs must give exactly the same matches, over
// whole words, once in the file and the scopes of characters and lines, in every mode.
TEST_F(Engine, LiteralPatternsFindWhatTheRegexEngineFinds) {
  std::mt19937 rng(2027);
  const char alphabet[] = {'a', 'b', '_', '1', ' ', '.', '\r', '\n', 'A'};
  for (int round = 0; round < 600; ++round) {
    std::string text;
    const int len = int(rng() % 120);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % sizeof alphabet];
    std::string needle;
    const int nlen = 1 + int(rng() % 3);
    // Five letters are drawn from, so the string's closing NUL is never picked. None of them has a
    // special meaning in a pattern, which is what makes the needle a literal one.
    for (int i = 0; i < nlen; ++i) needle += "ab_1A"[rng() % 5];
    TWordObj literal = rule(needle);
    literal.RegExUse = true;
    literal.WholeWords = rng() % 3 == 0;
    literal.OnceInFile = rng() % 5 == 0;
    const int scope = int(rng() % 3);  // none, characters, lines
    literal.FileFormatKind = scope;
    literal.RangeFirst = scope ? int(rng() % 6) : 0;
    literal.RangeLast = scope ? int(rng() % 40) : 0;
    TWordObj grouped = literal;
    // The group changes nothing in what the pattern matches, but it is no longer made of letters,
    // digits and "_" alone.
    grouped.SearchText = T("(?:" + needle + ")");
    settings.regexGreedy = rng() % 2;
    settings.regexMultiLine = rng() % 2;
    settings.regexSingleLine = rng() % 2;
    settings.regexExtended = rng() % 2;
    // The regex object still has the modifiers of the round before, so it must be set again before
    // both runs.
    regex.setModifiers(settings.regexGreedy, settings.regexMultiLine, settings.regexSingleLine,
                       settings.regexExtended);
    words = {literal};
    const FilePassResult plain = run(text);
    words = {grouped};
    const FilePassResult engine = run(text);
    ASSERT_EQ(positionsOf(plain, 0), positionsOf(engine, 0))
        << "round " << round << " needle " << needle << " text " << text;
    ASSERT_EQ(plain.matchTotal, engine.matchTotal) << round;
  }
}

// The name is "sf", the window number, "_", the last six digits of the file number and the last
// five of the rule index plus one. File 1234567 and rule index 123455 give 234567 and 23456. A
// folder without its final slash gets one, and an empty folder adds nothing.
TEST(RulePositionFileName, PadsAndKeepsTheLastDigits) {
  EXPECT_EQ(rulePositionFileName("/t/", 3, 42, 0), "/t/sf3_00004200001.tmp");
  EXPECT_EQ(rulePositionFileName("/t/", 12, 0, 9), "/t/sf12_00000000010.tmp");
  EXPECT_EQ(rulePositionFileName("/t/", 1, 1234567, 123455), "/t/sf1_23456723456.tmp");
  EXPECT_EQ(rulePositionFileName("", 0, 999999, 99998), "sf0_99999999999.tmp");
  EXPECT_EQ(rulePositionFileName("/t", 3, 42, 0), "/t/sf3_00004200001.tmp");
}

// A file that cannot be opened reads as empty, so a missing position file shows up as a wrong size
// or content and not as an error.
std::vector<unsigned char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(Engine, PositionFileHoldsLittleEndianRecords) {
  words = {rule("foo")};
  std::string text = std::string(299, 'x') + "foo" + std::string(70000, 'y') + "foo";
  run(text);
  // A record is eight bytes, four for the 1-based position and four for the length, low byte
  // first. The second position needs three bytes, so a swapped order or a cut to 16 bits would
  // show.
  const std::vector<unsigned char> expected = {0x2C, 0x01, 0,    0, 3, 0, 0, 0,
                                               0x9F, 0x12, 0x01, 0, 3, 0, 0, 0};
  // 300 = 0x12C; 300 + 3 + 70000 = 70303 = 0x1129F.
  EXPECT_EQ(readBytes(positionFile(0)), expected);
}

TEST_F(Engine, ManyRecordsAreAllWritten) {
  words = {rule("ab")};
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "ab ";
  FilePassResult r = run(text);
  EXPECT_EQ(r.matchTotal, 20000);
  // 20000 records make 160000 bytes, so a last part that is not flushed would show as a shorter
  // file.
  EXPECT_EQ(readBytes(positionFile(0)).size(), 20000u * 8);
}

TEST_F(Engine, PositionFileOfARuleWithoutMatchesIsDeleted) {
  words = {rule("foo"), rule("bar")};
  // Left by an earlier pass of the same file number (one that was then interrupted).
  run("foo bar");
  ASSERT_TRUE(fs::exists(positionFile(1)));
  // The second pass has the same window and file number, so "bar", now without a match, meets its
  // own file from the first pass.
  run("foo");
  EXPECT_TRUE(fs::exists(positionFile(0)));
  EXPECT_FALSE(fs::exists(positionFile(1)));
}

TEST_F(Engine, AFileThisProcessNeverMadeIsNotRemoved) {
  // Only our own position files are ever removed: a file of that name from elsewhere stays.
  words = {rule("foo"), rule("bar")};
  { std::ofstream(positionFile(1), std::ios::binary) << "not ours"; }
  run("foo");
  EXPECT_TRUE(fs::exists(positionFile(1)));
}

TEST_F(Engine, NoMatchRequiredGetsNoPositionFile) {
  words = {rule("foo")};
  words[0].NoMatchRequired = true;
  FilePassResult r = run("foo");
  // The match is still counted for the rule itself, but as a match that must not be there it goes
  // neither into the total nor into a file.
  EXPECT_FALSE(fs::exists(positionFile(0)));
  EXPECT_EQ(r.matchTotal, 0);
  EXPECT_EQ(r.ruleMatchCounts[0], 1);
}

TEST_F(Engine, UncreatablePositionFileEndsTheRuleWithoutMatches) {
  // The folder "missing" is never created, so opening a position file in it fails although the
  // matches themselves could be found.
  settings.tempDir = temp.dir() + "missing/";
  words = {rule("foo"), rule("bar")};
  words[0].MatchRequired = true;
  // The second rule has a group of its own because the first one, now a requirement without
  // matches, ends group 0. A count of 0 shows that the rule ran; -1 would mean it did not.
  words[1].GroupNo = 1;
  FilePassResult r = run("foo bar");
  EXPECT_EQ(r.ruleMatchCounts[0], 0);
  // Other groups still run (their files cannot be written either).
  EXPECT_EQ(r.ruleMatchCounts[1], 0);
  EXPECT_EQ(r.matchTotal, 0);
}

TEST_F(Engine, EmptySearchTextTakesNoPart) {
  words = {rule(""), rule("foo")};
  // Made a requirement on purpose: if the empty rule counted as "not found", it would stop the
  // group and "foo" would have no match.
  words[0].MatchRequired = true;
  FilePassResult r = run("foo");
  EXPECT_EQ(r.ruleMatchCounts[0], -1);
  EXPECT_FALSE(fs::exists(positionFile(0)));
  EXPECT_EQ(r.matchTotal, 1);
}

TEST_F(Engine, SystemVariablesAreExpandedPerFile) {
  // The variable's name is case-sensitive. The first rule becomes "file", found at 3; the second
  // stays as typed and is found as those 16 characters at position 16.
  words = {rule("@svFILENAMENOEXT"), rule("@svFileNameNoExt")};
  FilePassResult r = run("a file.txt and @svFileNameNoExt");
  EXPECT_EQ(positionsOf(r, 0), (Positions{{3, 4}}));
  // Another case is no variable: searched as it stands.
  EXPECT_EQ(positionsOf(r, 1), (Positions{{16, 16}}));
}

TEST_F(Engine, RuleExpandedToNothingTakesNoPart) {
  // Must be set before run(), which puts the name into the path. Without a dot there is no
  // extension, so the variable expands to nothing and the rule is treated like one with an empty
  // search text.
  fileName = "noext";
  words = {rule("@svFILEEX"), rule("x")};
  words[0].MatchRequired = true;
  FilePassResult r = run("x");
  EXPECT_EQ(r.ruleMatchCounts, (std::vector<int64_t>{-1, 1}));
  EXPECT_FALSE(fs::exists(positionFile(0)));
}

TEST_F(Engine, EffectiveReplacementPerRule) {
  words = {rule("foo123"), rule("bar")};
  // With a SubMatchText the replacement affects just that part of the search text: "123" in
  // "foo123" becomes "456", which gives "foo456". The second rule has none and uses its
  // ReplaceText as it stands.
  words[0].SubMatchText = T("123");
  words[0].ReplaceText = T("456");
  words[1].ReplaceText = T("baz");
  FilePassResult r = run("foo123 bar");
  EXPECT_EQ(r.effectiveReplacements, (std::vector<TString>{T("foo456"), T("baz")}));
  EXPECT_EQ(r.matchTotal, 2);
}

// --- groups, requirements, starters and stoppers ------------------------------------------

TEST_F(Engine, MatchRequiredWithoutMatchStopsTheGroup) {
  words = {rule("foo"), rule("missing"), rule("bar")};
  words[1].MatchRequired = true;
  FilePassResult r = run("foo bar");
  // -1 marks a rule that was never searched and 0 one that was searched in vain. The requirement
  // is looked for first although it stands second, so "foo" is not even tried.
  EXPECT_EQ(r.ruleMatchCounts, (std::vector<int64_t>{-1, 0, -1}));
  EXPECT_EQ(r.matchTotal, 0);
  EXPECT_TRUE(r.matches.empty());
  EXPECT_FALSE(fs::exists(positionFile(0)));
}

TEST_F(Engine, MatchRequiredWithMatchLetsTheGroupRun) {
  words = {rule("foo"), rule("bar")};
  words[1].MatchRequired = true;
  FilePassResult r = run("foo bar bar");
  EXPECT_EQ(r.ruleMatchCounts, (std::vector<int64_t>{1, 2}));
  // The requirement's own matches count like any others: one "foo" and two "bar" make 3.
  EXPECT_EQ(r.matchTotal, 3);
}

TEST_F(Engine, NoMatchRequiredWithMatchStopsTheGroupUncounted) {
  words = {rule("foo"), rule("bar")};
  words[1].NoMatchRequired = true;
  FilePassResult r = run("foo bar");
  // The forbidden word is found once and keeps its count, yet the total stays 0 and the rest of
  // the group is not searched.
  EXPECT_EQ(r.ruleMatchCounts, (std::vector<int64_t>{-1, 1}));
  EXPECT_EQ(r.matchTotal, 0);
}

TEST_F(Engine, NoMatchRequiredWithoutMatchLetsTheGroupRun) {
  words = {rule("foo"), rule("bar")};
  words[1].NoMatchRequired = true;
  FilePassResult r = run("foo foo");
  EXPECT_EQ(r.ruleMatchCounts, (std::vector<int64_t>{2, 0}));
  EXPECT_EQ(r.matchTotal, 2);
}

TEST_F(Engine, AFailedGroupLeavesOtherGroupsAlone) {
  words = {rule("foo"), rule("missing"), rule("bar")};
  words[1].MatchRequired = true;
  words[2].GroupNo = 2;
  FilePassResult r = run("foo bar");
  EXPECT_EQ(r.ruleMatchCounts, (std::vector<int64_t>{-1, 0, 1}));
  EXPECT_EQ(r.matchTotal, 1);
}

TEST_F(Engine, GroupsRunInFirstAppearanceOrderRequirementsFirst) {
  words = {rule("a"), rule("b"), rule("c"), rule("d")};
  words[0].GroupNo = 5;
  words[1].GroupNo = 1;
  words[2].GroupNo = 5;
  words[3].GroupNo = 5;
  words[3].MatchRequired = true;
  // Words are appended as the rules are searched, so the extracted text gives away the order of
  // the searches.
  run("a b c d");
  // Group 5 first (d, its requirement, then a and c), then group 1.
  EXPECT_EQ(extractedWords, T("d\r\na\r\nc\r\nb\r\n"));
}

TEST_F(Engine, StarterAndStopperBoundTheGroup) {
  std::string text(300, '.');
  // Takes 1-based positions like those in the results. It overwrites dots with a string of the
  // same length, so the places set earlier do not move.
  auto put = [&](int pos1, const std::string& s) { text.replace(pos1 - 1, s.size(), s); };
  put(50, "foo");
  put(100, "START");
  put(150, "foo");
  put(196, "foo");
  put(200, "STOP");
  put(250, "foo");
  put(270, "START");
  // The starter and stopper stand after the rule they bound, so the pass has to find them before
  // it searches "foo", whatever the order of the list.
  words = {rule("foo"), rule("STOP"), rule("START")};
  words[1].UseSearchStopper = true;
  words[2].UseSearchStarter = true;
  FilePassResult r = run(text);
  EXPECT_EQ(positionsOf(r, 2), (Positions{{100, 5}}));  // the first one only
  EXPECT_EQ(positionsOf(r, 1), (Positions{{200, 4}}));
  EXPECT_EQ(positionsOf(r, 0), (Positions{{150, 3}, {196, 3}}));
  // The starter and the stopper count too: one START, one STOP and the two "foo" between them.
  EXPECT_EQ(r.matchTotal, 4);
}

// A match that begins at the stopper's own place counts, one after it does not: with the
// stopper a regular expression (the plain rule searched on its own) or plain (in the
// combined pass), over the whole text and line by line.
TEST_F(Engine, AMatchWhereTheStopperBeginsCountsAndNoneAfterIt) {
  const std::string text = "ST ab ST ab STOP ST ab\r\nST\r\n";
  for (const bool regexStopper : {true, false}) {
    // Kind 3 with columns 1 to 100 covers these short lines whole, so both kinds must give the
    // same matches; the difference is that the text is then searched line by line.
    for (const int kind : {0, 3}) {
      for (const char* needle : {"ST", "STOP ST"}) {
        words = {rule("STOP"), rule(needle)};
        words[0].UseSearchStopper = true;
        words[0].RegExUse = regexStopper;
        words[1].FileFormatKind = kind;
        words[1].RangeFirst = 1;
        words[1].RangeLast = 100;
        // The stopper begins at 13. "ST" there is the start of "STOP" and counts, while the one at
        // 18 comes too late. "STOP ST" runs on past the stopper's end and still counts, since the
        // place where a match begins decides.
        const Positions want = std::string(needle) == "ST"
                                   ? Positions{{1, 2}, {7, 2}, {13, 2}}
                                   : Positions{{13, 7}};
        EXPECT_EQ(positionsOf(run(text), 1), want)
            << needle << " kind " << kind << " regex stopper " << regexStopper;
      }
    }
  }
}

TEST_F(Engine, StarterBoundsScopedRulesToo) {
  std::string text = "foo\r\nSTART foo\r\nfoo\r\n";
  words = {rule("foo"), rule("START")};
  words[0].FileFormatKind = 2;
  words[0].RangeFirst = 1;
  words[0].RangeLast = 3;
  words[1].UseSearchStarter = true;
  FilePassResult r = run(text);
  EXPECT_EQ(positionsOf(r, 0), (Positions{{12, 3}, {17, 3}}));
}

TEST_F(Engine, StartersDoNotReachOtherGroups) {
  words = {rule("START"), rule("foo")};
  words[0].UseSearchStarter = true;
  words[1].GroupNo = 1;
  FilePassResult r = run("foo START foo");
  // The "foo" at 1 lies before START, and it is found because the starter belongs to group 0 and
  // this rule to group 1.
  EXPECT_EQ(positionsOf(r, 1), (Positions{{1, 3}, {11, 3}}));
}

TEST_F(Engine, StopAfterFirstFileRequestsTheEndOnlyWhenFound) {
  words = {rule("foo")};
  words[0].StopAfterFirstFile = true;
  EXPECT_FALSE(run("bar").stopRunRequested);
  EXPECT_TRUE(run("foo").stopRunRequested);
}

TEST_F(Engine, ClearedActiveFlagSearchesNothing) {
  words = {rule("foo")};
  active = false;
  FilePassResult r = run("foo");
  EXPECT_EQ(r.matchTotal, 0);
  // -1 and not 0: the rule was not searched at all, which is different from finding nothing.
  EXPECT_EQ(r.ruleMatchCounts[0], -1);
}

TEST_F(Engine, CatastrophicPatternDoesNotStopTheRun) {
  words = {rule("(a+)+b"), rule("b")};
  words[0].RegExUse = true;
  words[0].MatchRequired = true;
  words[1].GroupNo = 1;
  FilePassResult r = run(kAs30 + "!b");
  // The pattern counts as searched without a match, which fails the requirement of group 0. The
  // second rule finds its "b" because it is in another group.
  EXPECT_EQ(r.ruleMatchCounts, (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(r.matchTotal, 1);
}

TEST_F(Engine, WithoutSettingsNoPositionFilesAreWritten) {
  words = {rule("foo")};
  // No settings means no temporary folder, so a name built without one would land in the current
  // folder. The test therefore moves into the empty temporary folder first and looks whether
  // anything appeared there.
  FilePassContext ctx;
  ctx.words = &words;
  const fs::path before = fs::current_path();
  fs::current_path(temp.dir());
  FilePassResult r = runFilePass(ctx, T("foo"), extractedWords, extractedLines);
  const bool empty = fs::is_empty(temp.dir());
  // Goes back before anything is checked, because the fixture deletes the temporary folder at the
  // end and later tests need a current folder that exists.
  fs::current_path(before);
  EXPECT_EQ(r.matchTotal, 1);
  EXPECT_TRUE(empty);
}

TEST_F(Engine, WorksWithoutAJobRegexObject) {
  words = {rule("b+")};
  words[0].RegExUse = true;
  // Leaves `regex` unset, unlike context(), so the pass has to manage the expression without the
  // job's object.
  FilePassContext ctx;
  ctx.words = &words;
  ctx.settings = &settings;
  FilePassResult r = runFilePass(ctx, T("abbc"), extractedWords, extractedLines);
  EXPECT_EQ(positionsOf(r, 0), (Positions{{2, 2}}));
}

// --- extracted words and lines --------------------------------------------------------------

TEST_F(Engine, ExtractedTextsAreMadeOnlyWhenAskedForAndTheMatchesStayTheSame) {
  words = {rule("foo")};
  for (const bool wanted : {true, false}) {
    // Without this the second turn would still hold the texts of the first and could not show that
    // nothing was added.
    extractedWords.clear();
    extractedLines.clear();
    extractTexts = wanted;
    const FilePassResult r = run("a foo\r\nb\r\nfoo c foo\r\n");
    EXPECT_EQ(positionsOf(r, 0), (Positions{{3, 3}, {11, 3}, {17, 3}})) << wanted;
    EXPECT_EQ(r.matchTotal, 3);
    EXPECT_EQ(extractedWords, wanted ? T("foo\r\nfoo\r\nfoo\r\n") : TString());
    EXPECT_EQ(extractedLines, wanted ? T("a foo\r\nfoo c foo\r\n") : TString());
  }
}

TEST_F(Engine, ExtractedWordsKeepTheTextsCase) {
  words = {rule("foo")};
  words[0].CaseSens = false;
  run("Foo FOO");
  EXPECT_EQ(extractedWords, T("Foo\r\nFOO\r\n"));
}

TEST_F(Engine, ExtractedLinesOncePerRuleSearch) {
  words = {rule("a"), rule("c")};
  run("a a b\r\nx\r\nc a\r\n");
  // A line is given once per rule however many matches it has, but again for the next rule: "c a"
  // comes from the search for "a" and then from that for "c".
  EXPECT_EQ(extractedLines, T("a a b\r\nc a\r\nc a\r\n"));
  EXPECT_EQ(extractedWords, T("a\r\na\r\na\r\nc\r\n"));
}

TEST_F(Engine, ExtractedLinesOfAMatchOverTwoLines) {
  words = {rule("b\r\nc")};
  run("a b\r\nc d\r\ne");
  // The match touches both lines, so both are given whole and not just the matched part.
  EXPECT_EQ(extractedLines, T("a b\r\nc d\r\n"));
}

TEST_F(Engine, ExtractedLinesWithBareLineFeedsAndNoLastLineEnd) {
  words = {rule("o")};
  run("one\ntwo\nthree\nfour");
  // The lines come out with CR LF whatever ended them in the text, even the last one, which had no
  // line end.
  EXPECT_EQ(extractedLines, T("one\r\ntwo\r\nfour\r\n"));
}

TEST_F(Engine, ExtractedLinesAppendAcrossFiles) {
  words = {rule("x")};
  run("x");
  run("yx");
  EXPECT_EQ(extractedLines, T("x\r\nyx\r\n"));
  EXPECT_EQ(extractedWords, T("x\r\nx\r\n"));
}

TEST_F(Engine, LongSingleLineWithManyMatches) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "word ";
  words = {rule("word")};
  FilePassResult r = run(text);
  EXPECT_EQ(r.matchTotal, 100000);
  // The 2 is the CR LF added at the end. Copying the line for each match would mean 100000 copies
  // of 500000 units.
  EXPECT_EQ(extractedLines.size(), text.size() + 2);  // the one line, once
}

// --- the wide build's texts -----------------------------------------------------------------

template <class C>
void wideTexts(Engine& e) {
  // This is a template so that the 8-bit build drops the branch without compiling it; in an
  // ordinary function the 16-bit strings would still have to fit the 8-bit TString.
  if constexpr (sizeof(C) == 2) {
    using S = std::basic_string<C>;
    // An undecodable byte kept as a lone surrogate is text like any other.
    S text =
        S(u"a\xDC80"
          u"foo \xDC80"
          u"b");
    e.words = {rule("foo"), rule("b")};
    e.words[1].RegExUse = true;
    FilePassResult r = e.runT(text);
    // The lone surrogate takes one unit like any letter, so "foo" is at 3 and the "b" after the
    // second one is at 8.
    EXPECT_EQ(e.positionsOf(r, 0), (Positions{{3, 3}}));
    EXPECT_EQ(e.positionsOf(r, 1), (Positions{{8, 1}}));
    // An empty match before a surrogate pair moves past the whole pair.
    e.words = {rule("x*")};
    e.words[0].RegExUse = true;
    r = e.runT(S(u"\U0001F600x"));
    // The pair fills positions 1 and 2, so "x" is at 3. Stepping one unit after the empty match
    // would continue in the middle of the pair.
    EXPECT_EQ(e.positionsOf(r, 0), (Positions{{3, 1}}));
    // Case folding beyond ASCII, plain and regular expression alike.
    e.words = {rule(""), rule("")};
    e.words[0].SearchText = S(u"\u00E4rger");
    e.words[0].CaseSens = false;
    e.words[1].SearchText = S(u"\u00E4r.er");
    e.words[1].CaseSens = false;
    e.words[1].RegExUse = true;
    e.extractedWords.clear();
    r = e.runT(S(u"x \u00C4RGER y"));
    EXPECT_EQ(e.positionsOf(r, 0), (Positions{{3, 5}}));
    EXPECT_EQ(e.positionsOf(r, 1), (Positions{{3, 5}}));
    EXPECT_EQ(e.extractedWords, S(u"\u00C4RGER\r\n\u00C4RGER\r\n"));
    // A pair that folds together, wherever it sits in the text (large texts are folded
    // piece by piece).
    for (size_t before : {0, 100, 16383, 16384, 40000}) {
      // With 16383 units before it, the pair takes the 0-based units 16383 and 16384, one on each
      // side of a multiple of 16384. Folding the halves apart would miss the match.
      e.words = {rule("")};
      e.words[0].SearchText = S(u"\U00010400");
      e.words[0].CaseSens = false;
      r = e.runT(S(before, C('x')) + S(u"\U00010428"));
      EXPECT_EQ(e.positionsOf(r, 0), (Positions{{int64_t(before) + 1, 2}})) << before;
    }
  }
}

TEST_F(Engine, CaselessPlainSearchFoldsLettersBeyondAscii) {
  // The same words in UTF-8 bytes (8-bit build) or UTF-16 (wide build): plain and
  // regular-expression search find the same three.
  const TString text = fromUtf8("MÜLLER, müller, Müller, mueller");
  for (bool regex : {false, true}) {
    TWordObj w = rule("");
    w.SearchText = fromUtf8("müller");
    w.CaseSens = false;
    w.RegExUse = regex;
    words = {w};
    const FilePassResult r = runT(text);
    // The word has six characters; the umlaut takes two bytes in UTF-8, hence 7 in the 8-bit
    // build. The ", " adds two, so the next matches start at len + 3 and 2 * len + 5, which is 9
    // and 17 for a length of 6.
    const int64_t len = kWideBuild ? 6 : 7;
    EXPECT_EQ(positionsOf(r, 0), (Positions{{1, len}, {len + 3, len}, {2 * len + 5, len}}))
        << (regex ? "regex" : "plain");
  }
  // A character cut by a piece boundary of the folded copy still folds as a whole.
  for (size_t before : {16382u, 16383u, 16384u}) {
    // In the 8-bit build the letter is two bytes, and with 16383 units before it they lie on both
    // sides of 16384.
    TWordObj w = rule("");
    w.SearchText = fromUtf8("Ü");
    w.CaseSens = false;
    words = {w};
    const FilePassResult r = runT(TString(before, TChar('x')) + fromUtf8("ü"));
    EXPECT_EQ(r.matchTotal, 1) << before;
  }
}

TEST_F(Engine, AWordListFindsWhatEachRuleFindsAlone) {
  // Enough plain rules that the pass rules some out before searching: every rule must
  // still find exactly what it finds on its own.
  std::mt19937 rng(31);
  const std::string alphabet = "abcAB ;\r\n";
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int len = int(rng() % 300);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
    std::vector<TWordObj> list;
    for (int i = 0; i < 12; ++i) {
      std::string needle;
      const int n = 1 + int(rng() % 4);
      // Takes the five letters alone, so no needle holds a blank, a semicolon or a line end.
      for (int k = 0; k < n; ++k) needle += alphabet[rng() % 5];
      TWordObj w = rule(needle);
      w.CaseSens = rng() % 2;
      w.WholeWords = rng() % 4 == 0;
      // No rule is a requirement, a starter or a stopper, so groups cannot change what is found,
      // and the rule alone may run in group 0.
      w.GroupNo = int(rng() % 3);
      list.push_back(w);
    }
    words = list;
    const FilePassResult all = run(text);
    for (size_t i = 0; i < list.size(); ++i) {
      TWordObj alone = list[i];
      alone.GroupNo = 0;
      words = {alone};
      const FilePassResult one = run(text);
      EXPECT_EQ(positionsOf(all, int(i)), positionsOf(one, 0)) << text << " / rule " << i;
    }
  }
}

TEST_F(Engine, PlainMatchAcrossTheSearchPieces) {
  // A long text is searched piece by piece (8 Mi units): matches on a piece's edge count.
  TString text(size_t(17) << 20, TChar('x'));
  // The first match has two units before the edge at 8 Mi and two after it; the second has one
  // before the edge at 16 Mi and three after.
  const std::vector<size_t> at = {(size_t(8) << 20) - 2, (size_t(16) << 20) - 1};
  for (size_t a : at) text.replace(a, 4, T("Abcd"));
  for (bool caseSens : {true, false}) {
    words = {rule("Abcd")};
    words[0].CaseSens = caseSens;
    const FilePassResult r = runT(text);
    EXPECT_EQ(positionsOf(r, 0), (Positions{{int64_t(at[0]) + 1, 4}, {int64_t(at[1]) + 1, 4}}));
  }
}

TEST_F(Engine, StopFlagEndsThePass) {
  // Set before the pass begins, so not even the first of the three matches may be reported.
  std::atomic<bool> stop{true};
  words = {rule("a")};
  FilePassContext ctx;
  ctx.words = &words;
  ctx.settings = &settings;
  ctx.stop = &stop;
  const FilePassResult r = runFilePass(ctx, T("a a a"), extractedWords, extractedLines);
  EXPECT_TRUE(r.matches.empty());
  EXPECT_EQ(r.matchTotal, 0);
}

TEST_F(Engine, AFileTooLargeForMemoryIsGivenUpNotThrown) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an address-space limit does not work under a sanitizer";
#else
  // In a child with little address space left: extracting the one long line cannot be
  // done, and the pass says so instead of throwing.
  const TString text = TString(size_t(96) << 20, TChar('x')) + T(" needle");
  words = {rule("needle")};
  // The limit ends with the child and cannot disturb other tests. The child reports through its
  // exit code: 0 if the pass said it ran out of memory and left neither matches nor lines behind.
  // _Exit leaves at once, without running destructors or exit handlers.
  EXPECT_EXIT(
      {
        test::limitAddressSpace(size_t(48) << 20);
        TString w;
        TString l;
        FilePassContext ctx;
        ctx.words = &words;
        const FilePassResult r = runFilePass(ctx, text, w, l);
        std::_Exit(r.outOfMemory && r.matches.empty() && l.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(Engine, WideBuildTexts) {
  if (!kWideBuild) GTEST_SKIP() << "wide build only";
  wideTexts<TChar>(*this);
}

}  // namespace

// --- invariants over random rules and texts ------------------------------------------------

namespace {

TEST_F(Engine, RandomRulesKeepTheInvariants) {
  std::mt19937 rng(777);
  const std::string alphabet = "ab ;.\r\n_A";
  // Used both as plain text and as expressions. "(" is no valid expression, "" takes no part, and
  // a* can match nothing at all, so the rounds also meet rules that fail or stay idle.
  const char* patterns[] = {"a",  "ab", "a;",       "b+",   "a*", "(a|b)+",
                            "^a", "a$", "\\bab\\b", "[;.]", "(",  ""};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int len = std::uniform_int_distribution<int>(0, 200)(rng);
    for (int i = 0; i < len; ++i)
      text.push_back(alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)]);
    words.clear();
    const int count = std::uniform_int_distribution<int>(1, 4)(rng);
    // Range numbers from -2 to 6 include zero, negative ones and a last below the first.
    auto num = [&] { return std::uniform_int_distribution<int>(-2, 6)(rng); };
    for (int i = 0; i < count; ++i) {
      TWordObj w =
          rule(patterns[std::uniform_int_distribution<size_t>(0, std::size(patterns) - 1)(rng)]);
      w.RegExUse = rng() % 2;
      w.CaseSens = rng() % 2;
      w.WholeWords = rng() % 3 == 0;
      w.OnceInFile = rng() % 5 == 0;
      w.MatchRequired = rng() % 6 == 0;
      // A rule never both requires and forbids a match, and in the same way it is never starter
      // and stopper at once.
      w.NoMatchRequired = !w.MatchRequired && rng() % 8 == 0;
      w.UseSearchStarter = rng() % 6 == 0;
      w.UseSearchStopper = !w.UseSearchStarter && rng() % 6 == 0;
      w.GroupNo = static_cast<int>(rng() % 3);
      w.FileFormatKind = std::uniform_int_distribution<int>(0, 7)(rng);
      w.RangeFirst = num();
      w.RangeLast = num();
      w.RangeFirst2 = num();
      w.RangeLast2 = num();
      words.push_back(w);
    }
    extractedWords.clear();
    extractedLines.clear();
    FilePassResult r = run(text);
    int64_t counted = 0;
    // The 0-based end of the last match seen, per rule. A match may begin right there but not
    // before.
    std::vector<int64_t> lastEnd(words.size(), 0);
    for (const MatchEntry& m : r.matches) {
      ASSERT_GE(m.ruleIndex, 0);
      ASSERT_LT(m.ruleIndex, static_cast<int>(words.size()));
      ASSERT_GE(m.position, 1);
      ASSERT_GT(m.length, 0);
      ASSERT_LE(m.position - 1 + m.length, static_cast<int64_t>(text.size()));
      // One rule's matches ascend and never overlap.
      ASSERT_GE(m.position - 1, lastEnd[m.ruleIndex]) << "round " << round;
      lastEnd[m.ruleIndex] = m.position - 1 + m.length;
      const TWordObj& w = words[m.ruleIndex];
      // For expressions and for rules that ignore case the found text may differ from the search
      // text, so they are left out.
      if (!w.RegExUse && w.CaseSens) {
        ASSERT_EQ(T(text.substr(m.position - 1, m.length)), w.SearchText);
      }
      // Each match lies wholly inside one of the rule's windows.
      const TString t = T(text);
      // Asks the scope code for the rule's windows and wants the match inside a single one; a
      // match reaching from one window into the next fails.
      const std::vector<ScopeWindow> windows = scopeWindows(t, w);
      ASSERT_TRUE(std::any_of(windows.begin(), windows.end(),
                              [&](const ScopeWindow& win) {
                                return win.begin <= m.position - 1 &&
                                       m.position - 1 + m.length <= win.end;
                              }))
          << "round " << round << " rule " << m.ruleIndex;
      if (!w.NoMatchRequired) ++counted;
    }
    EXPECT_EQ(r.matchTotal, counted) << "round " << round;
    for (size_t i = 0; i < words.size(); ++i) {
      const bool hasFile = fs::exists(positionFile(static_cast<int>(i)));
      // A count of -1 fails the test for more than 0 as well, so a rule that was not searched must
      // have no file either.
      EXPECT_EQ(hasFile, !words[i].NoMatchRequired && r.ruleMatchCounts[i] > 0) << round;
      if (hasFile) {
        EXPECT_EQ(readBytes(positionFile(static_cast<int>(i))).size(),
                  static_cast<size_t>(r.ruleMatchCounts[i]) * 8);
        // Clears the way for the next round, whose check must see files written by its own pass.
        fs::remove(positionFile(static_cast<int>(i)));
      }
    }
  }
}

}  // namespace

// --- a word list in one combined pass against each rule searched on its own ----------------

namespace {

struct PassOutcome {
  FilePassResult result;
  TString words, lines;
};

// A failed ASSERT leaves this function and not the test that called it. Matches are compared one
// by one in their order, so the same set in another order is a difference.
void expectSameOutcome(const PassOutcome& got, const PassOutcome& want, const std::string& what) {
  const FilePassResult& a = got.result;
  const FilePassResult& b = want.result;
  ASSERT_EQ(a.matches.size(), b.matches.size()) << what;
  for (size_t i = 0; i < a.matches.size(); ++i) {
    ASSERT_EQ(a.matches[i].ruleIndex, b.matches[i].ruleIndex) << what << " match " << i;
    ASSERT_EQ(a.matches[i].position, b.matches[i].position) << what << " match " << i;
    ASSERT_EQ(a.matches[i].length, b.matches[i].length) << what << " match " << i;
  }
  EXPECT_EQ(a.matchTotal, b.matchTotal) << what;
  EXPECT_EQ(a.ruleMatchCounts, b.ruleMatchCounts) << what;
  EXPECT_EQ(a.effectiveReplacements, b.effectiveReplacements) << what;
  EXPECT_EQ(a.stopRunRequested, b.stopRunRequested) << what;
  EXPECT_EQ(got.words, want.words) << what;
  EXPECT_EQ(got.lines, want.lines) << what;
}

// The limit on the vector level is set through a free function and outlasts the test object, so
// TearDown puts it back to Avx2 for the tests that follow.
class WordList : public Engine, public ::testing::WithParamInterface<cpu::SimdLevel> {
 protected:
  void SetUp() override { cpu::limitSimdLevel(GetParam()); }
  void TearDown() override { cpu::limitSimdLevel(cpu::SimdLevel::Avx2); }

  PassOutcome pass(const TString& text, PreparedRules* prepared, bool ruleDetails = true,
                   size_t startsPerScan = PlainStartCursor::kRoom, bool extractTexts = true) {
    FilePassContext ctx = context();
    ctx.ruleDetails = ruleDetails;
    ctx.plainStartsPerScan = startsPerScan;
    ctx.extractTexts = extractTexts;
    ctx.prepared = prepared;
    // Turned off because the results themselves are compared here, and many passes would write the
    // same files again and again.
    ctx.positionFiles = false;
    // Every pass gets fresh strings, unlike run(), so the texts of two passes can be compared
    // directly.
    PassOutcome out;
    out.result = runFilePass(ctx, text, out.words, out.lines);
    return out;
  }
};

TEST_P(WordList, CombinedPassFindsWhatEachRuleFindsOnItsOwn) {
  std::mt19937 rng(2027);
  // Letters in both cases, separators, line ends, and a letter beyond ASCII in the
  // program's encoding (two bytes in the 8-bit build), so that folding and whole words
  // meet text that is not plain ASCII.
  const std::vector<TString> pieces = {T("a"),  T("b"),  T("c"),  T("A"),  T("B"),
                                       T(" "),  T(";"),  T("\r\n"), T("\n"), T("ab"),
                                       fromUtf8("\u00fc"), fromUtf8("\u00dc"), T("_")};
  const std::vector<std::string> regexes = {"a+", "ab", "\\bb", "[;]", "(", "abc", "a.c"};
  auto piece = [&] { return pieces[rng() % pieces.size()]; };
  for (int round = 0; round < 300; ++round) {
    words.clear();
    const int count = 4 + int(rng() % 14);
    for (int i = 0; i < count; ++i) {
      TWordObj w = rule("");
      if (rng() % 6 == 0) {
        w.SearchText = T(regexes[rng() % regexes.size()]);
        w.RegExUse = true;
      } else if (rng() % 30 == 0) {
        w.SearchText = T("@svFILEEX");  // expanded in each file
      } else {
        const int n = 1 + int(rng() % 3);
        for (int k = 0; k < n; ++k) w.SearchText += piece();
      }
      w.ReplaceText = T("r");
      w.CaseSens = rng() % 2;
      w.WholeWords = rng() % 4 == 0;
      w.OnceInFile = rng() % 7 == 0;
      w.StopAfterFirstFile = rng() % 9 == 0;
      w.MatchRequired = rng() % 8 == 0;
      w.NoMatchRequired = !w.MatchRequired && rng() % 10 == 0;
      w.UseSearchStarter = rng() % 9 == 0;
      w.UseSearchStopper = !w.UseSearchStarter && rng() % 9 == 0;
      w.GroupNo = int(rng() % 3);
      if (rng() % 4 == 0) {
        // Kinds 0 to 7 with small numbers; zeros and a last below the first come up too and must
        // be treated alike by both ways of searching.
        w.FileFormatKind = int(rng() % 8);
        w.RangeFirst = int(rng() % 5);
        w.RangeLast = int(rng() % 6);
        w.RangeFirst2 = int(rng() % 3);
        w.RangeLast2 = int(rng() % 4);
      }
      words.push_back(w);
    }
    // A cap of one, two or three starts makes the rules search on from the last one.
    PreparedRules combined, alone;
    if (round % 3 == 0) combined.setStartsCap(1 + rng() % 3);
    // This object serves as the reference: its rules are searched one after the other, without the
    // pass that looks for many at once.
    alone.setCombinedSearches(false);
    for (int file = 0; file < 3; ++file) {  // the prepared rules serve several files
      TString text;
      const int len = int(rng() % 250);
      while (int(text.size()) < len) text += piece();
      // Gives the rule made from the extension of "file.txt" something to find now and then.
      if (rng() % 5 == 0) text += T(".txt");
      const PassOutcome want = pass(text, &alone);
      expectSameOutcome(pass(text, &combined), want,
                        "round " + std::to_string(round) + " file " + std::to_string(file));
      // Each rule's own search one match at a time, and in scans of a few starts.
      expectSameOutcome(pass(text, &alone, true, 1), want,
                        "a search per match, round " + std::to_string(round));
      expectSameOutcome(pass(text, &combined, true, 2 + rng() % 3), want,
                        "few starts a scan, round " + std::to_string(round));
      // A scanner that keeps no extracted texts: the same matches, the texts left empty.
      for (PreparedRules* rules : {&alone, &combined}) {
        PassOutcome quiet = pass(text, rules, true, PlainStartCursor::kRoom, false);
        EXPECT_TRUE(quiet.words.empty() && quiet.lines.empty());
        // The texts were just shown to be empty. Filling in the expected ones lets the shared
        // comparison check all the rest.
        quiet.words = want.words;
        quiet.lines = want.lines;
        expectSameOutcome(quiet, want, "no extracted texts, round " + std::to_string(round));
      }
      expectSameOutcome(pass(text, nullptr), want, "unprepared, round " + std::to_string(round));
      // A scanner asks for no per-rule details: the same matches, and no details made.
      PassOutcome bare = pass(text, &combined, false);
      EXPECT_TRUE(bare.result.ruleMatchCounts.empty() && bare.result.effectiveReplacements.empty());
      // The same device as for the texts: the details were seen to be missing, and the borrowed
      // ones make the comparison pass on those fields.
      bare.result.ruleMatchCounts = want.result.ruleMatchCounts;
      bare.result.effectiveReplacements = want.result.effectiveReplacements;
      expectSameOutcome(bare, want, "without rule details, round " + std::to_string(round));
    }
  }
}

TEST_P(WordList, CappedStartsInALongTextGoOnAlone) {
  // More occurrences than the pass keeps, in a text of several search pieces: the rules
  // go on from the last kept start and find every one.
  TString text;
  for (int i = 0; i < 3000; ++i) text += T("xx word wordy sword ab");
  // Pushes the last " word " more than 9 Mi units into the text, beyond the first search piece of
  // 8 Mi, so a rule that goes on alone has to cross a piece's edge.
  text += TString(size_t(9) << 20, TChar('y'));
  text += T(" word ");
  words.clear();
  for (const char* w : {"word", "wordy", "sword", "ab", "ba", "never"}) words.push_back(rule(w));
  words[1].CaseSens = false;
  words[2].WholeWords = true;
  PreparedRules combined, capped, alone;
  // 1000 is far below the 9001 starts of "word" and the 3000 of "wordy", "sword" and "ab", so all
  // four run into the cap, while "ba" and "never" have no start at all.
  capped.setStartsCap(1000);
  alone.setCombinedSearches(false);
  const PassOutcome want = pass(text, &alone);
  // Three in each of the 3000 repeats and one after the long run: 3 * 3000 + 1.
  EXPECT_EQ(want.result.ruleMatchCounts[0], 9001);  // in "word", "wordy" and "sword"
  EXPECT_EQ(want.result.ruleMatchCounts[1], 3000);
  EXPECT_EQ(want.result.ruleMatchCounts[2], 3000);
  expectSameOutcome(pass(text, &combined), want, "long text");
  expectSameOutcome(pass(text, &capped), want, "long text, capped");
  expectSameOutcome(pass(text, &alone, true, 1), want, "long text, a search per match");
  PassOutcome quiet = pass(text, &alone, true, PlainStartCursor::kRoom, false);
  quiet.words = want.words;
  quiet.lines = want.lines;
  expectSameOutcome(quiet, want, "long text, no extracted texts");
  expectSameOutcome(pass(text, &capped, true, 3), want, "long text, capped, three a scan");
}

INSTANTIATE_TEST_SUITE_P(Levels, WordList,
                         ::testing::Values(cpu::SimdLevel::Sse2, cpu::SimdLevel::Ssse3,
                                           cpu::SimdLevel::Avx2),
                         [](const ::testing::TestParamInfo<cpu::SimdLevel>& info) {
                           return std::string(info.param == cpu::SimdLevel::Sse2    ? "Sse2"
                                              : info.param == cpu::SimdLevel::Ssse3 ? "Ssse3"
                                                                                    : "Avx2");
                         });

}  // namespace
