/*
 * Checks two ways of preparing text: filling in the @sv variables for a given file, and working
 * out the replacement that a rule really inserts. The variable tests use a real file with a fixed
 * modification time and a fixed run start, so most results can be written as literals. The
 * replacement tests run one table twice, without and with a regex object passed in, and pick the
 * expected column by build, since the wide build reads the sub-match as a pattern and the 8-bit
 * build as plain text.
 */
#include "engine/SysVars.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "engine/RegexObj.h"

using namespace quillon;

namespace {

class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X's in place, so the template must be a writable string, which
    // then holds the real name.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qsysvarsXXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_NE(made, nullptr);
    path_ = tmpl;
  }
  ~TempDir() {
    // With an error_code remove_all reports a failure instead of throwing, which would end the
    // program if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string two(int v) { return formatByCode(v, "NN"); }

// A file of five bytes, last written on 05.03.2008 14:07:09 local time.
class SysVarsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C");
    file_ = dir_.path() + "/report.final.txt";
    // The temporary stream closes at the end of this statement. The bytes must be on disk before
    // utimes runs, as a later write would set a new modification time.
    std::ofstream(file_) << "12345";
    std::time_t t = unixFromDateTime(encodeDateTime(2008, 3, 5, 14, 7, 9));
    // The first entry is the access time, the second the modification time.
    timeval tv[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimes(file_.c_str(), tv), 0);
  }
  TString expand(const std::string& text, const std::string& path) {
    return expandSysVars(T(text), path, runStart_);
  }

  TempDir dir_;
  std::string file_;
  // Lies far from the real clock, so a result shows which of the two a variable uses.
  const double runStart_ = encodeDateTime(2020, 1, 2, 3, 4, 5);
};

// @svCURRENTDATE and @svCURRENTTIME come from the run start, 2020-01-02 03:04:05, but the current
// year, month and day come from the clock. The name splits at its last dot, so "report.final.txt"
// gives "report.final" and ".txt".
TEST_F(SysVarsFileTest, EachVariableOfARealFile) {
  double now = nowDateTime();
  DateTimeParts today = decodeDateTime(now);
  const std::pair<std::string, std::string> rows[] = {
      {"@svFULLFILENAME", file_},
      {"@svFILENAMEWITHEXT", "report.final.txt"},
      {"@svFILEDIR", dir_.path()},
      {"@svFILENAMENOEXT", "report.final"},
      {"@svFILEEX", ".txt"},
      {"@svFILESIZE", "5"},
      {"@svFILEMODIFYDATE", "2008-03-05"},
      {"@svFILEMODIFYYEAR", "2008"},
      {"@svFILEMODIFYMONTH", "03"},
      {"@svFILEMODIFYDAY", "05"},
      {"@svCURRENTDATE", "2020-01-02"},
      {"@svCURRENTYEAR", std::to_string(today.year)},
      {"@svCURRENTMONTH", two(today.month)},
      {"@svCURRENTDAY", two(today.day)},
      {"@svCURRENTTIME", "03:04:05"},
  };
  for (const auto& [name, value] : rows) {
    EXPECT_EQ(expand("<" + name + ">", file_), T("<" + value + ">")) << name;
  }
}

TEST_F(SysVarsFileTest, EveryOccurrenceAndSeveralVariables) {
  EXPECT_EQ(expand("@svFILESIZE+@svFILESIZE=@svFILENAMENOEXT@svFILEEX", file_),
            T("5+5=report.final.txt"));
}

TEST_F(SysVarsFileTest, OtherCaseIsNotExpanded) {
  for (const char* text : {"@svfilesize", "@SVFILESIZE", "@SvFILESIZE", "@svFileSize"}) {
    EXPECT_EQ(expand(text, file_), T(text)) << text;
  }
}

TEST_F(SysVarsFileTest, TextWithoutMarkerIsUntouched) {
  EXPECT_EQ(expand("FILESIZE sv@ @s v", file_), T("FILESIZE sv@ @s v"));
  EXPECT_EQ(expand("", file_), TString());
}

// An unknown name is kept as it stands and does not stop later variables from being filled in.
TEST_F(SysVarsFileTest, UnknownNameAfterMarkerStays) {
  EXPECT_EQ(expand("@svNOTHING @svFILESIZE", file_), T("@svNOTHING 5"));
}

TEST_F(SysVarsFileTest, DirectoryHasSizeZero) {
  EXPECT_EQ(expand("@svFILESIZE", dir_.path()), T("0"));
}

// A missing file has the date value 0, which is 1899-12-30, and its year, month and day follow
// from that. The name variables need only the path, so they still work.
TEST_F(SysVarsFileTest, MissingFileCountsAsZeroDate) {
  std::string missing = dir_.path() + "/gone.dat";
  EXPECT_EQ(
      expand("@svFILESIZE|@svFILEMODIFYDATE|@svFILEMODIFYYEAR@svFILEMODIFYMONTH@svFILEMODIFYDAY",
             missing),
      T("0|1899-12-30|18991230"));
  EXPECT_EQ(expand("@svFILENAMENOEXT@svFILEEX", missing), T("gone.dat"));
}

// In ".profile" the last dot is also the first character, so the whole name counts as the
// extension and the part before it is empty.
TEST_F(SysVarsFileTest, NameWithoutExtensionAndDotFile) {
  EXPECT_EQ(expand("[@svFILENAMENOEXT][@svFILEEX]", dir_.path() + "/Makefile"), T("[Makefile][]"));
  EXPECT_EQ(expand("[@svFILENAMENOEXT][@svFILEEX]", dir_.path() + "/.profile"), T("[][.profile]"));
}

TEST_F(SysVarsFileTest, NonAsciiFileNameComesThroughTheCodePage) {
  // The literal is split because a hex escape takes in as many hex digits as follow, and the "e"
  // would be read as part of \x9F.
  std::string name =
      "Gr\xC3\xBC\xC3\x9F"
      "e.txt";
  std::string path = dir_.path() + "/" + name;
  std::ofstream(path) << "x";
  EXPECT_EQ(expandSysVars(T("@svFILENAMEWITHEXT"), path, runStart_), fromUtf8(name));
  EXPECT_EQ(expandSysVars(T("@svFULLFILENAME"), path, runStart_), fromUtf8(path));
}

// ---- effective replacement ------------------------------------------------------

struct ReplacementRow {
  const char* name;
  const char* search;
  const char* subMatch;
  const char* replace;
  bool caseSens;
  const char* expectedWide;  // sub-match as a regular expression
  const char* expectedAnsi;  // sub-match as plain text
};

class EffectiveReplacementTest : public ::testing::TestWithParam<ReplacementRow> {};

TWordObj ruleOf(const ReplacementRow& r) {
  TWordObj w;
  w.SearchText = T(r.search);
  w.SubMatchText = T(r.subMatch);
  w.ReplaceText = T(r.replace);
  w.CaseSens = r.caseSens;
  return w;
}

TEST_P(EffectiveReplacementTest, WithPrivateRegex) {
  const ReplacementRow& r = GetParam();
  EXPECT_EQ(effectiveReplacement(ruleOf(r), nullptr),
            T(kWideBuild ? r.expectedWide : r.expectedAnsi));
}

TEST_P(EffectiveReplacementTest, WithTheJobsRegex) {
  const ReplacementRow& r = GetParam();
  RegexObj regex;
  EXPECT_EQ(effectiveReplacement(ruleOf(r), &regex),
            T(kWideBuild ? r.expectedWide : r.expectedAnsi));
}

// An empty match inserts the replacement and moves on by one character: "x*" in "abc" matches
// before each letter and at the end, giving "-a-b-c-". "a*" in "aaa" matches the whole text and
// then once more, empty, at the end, giving "--". A pattern that does not compile leaves the
// search text as it is.
INSTANTIATE_TEST_SUITE_P(
    Rows, EffectiveReplacementTest,
    ::testing::Values(
        ReplacementRow{"EmptySubMatchGivesReplace", "foo", "", "bar", true, "bar", "bar"},
        ReplacementRow{"EveryOccurrence", "foo bar foo", "foo", "X", true, "X bar X", "X bar X"},
        ReplacementRow{"CaseSensitive", "Foo FOO foo", "foo", "X", true, "Foo FOO X", "Foo FOO X"},
        ReplacementRow{"CaseInsensitive", "Foo FOO foo", "foo", "X", false, "X X X", "X X X"},
        ReplacementRow{"NoOverlap", "aaa", "aa", "X", true, "Xa", "Xa"},
        ReplacementRow{"NoMatchKeepsSearch", "abc", "z", "X", true, "abc", "abc"},
        ReplacementRow{"ReplacementIsLiteral", "ab", "(a)", "$1\\1", true, "$1\\1b", "ab"},
        ReplacementRow{"DotIsPatternOrText", "a.b", ".", "X", true, "XXX", "aXb"},
        ReplacementRow{"RepeatIsPatternOrText", "abbbcb", "b+", "X", true, "aXcX", "abbbcb"},
        ReplacementRow{"EmptyMatchesAdvance", "abc", "x*", "-", true, "-a-b-c-", "abc"},
        ReplacementRow{"EmptyMatchAfterLongOne", "aaa", "a*", "-", true, "--", "aaa"},
        ReplacementRow{"BrokenPatternKeepsSearch", "a(b", "(", "X", true, "a(b", "aXb"},
        ReplacementRow{"ReplaceEverything", "abc", "abc", "", true, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only instantiated with the wide text type.
template <typename Ch>
void expectSurrogatePairKept() {
  // The branch is dropped for the 8-bit type only because this is a template; in a plain function
  // its char16_t literals would still have to compile.
  if constexpr (std::is_same_v<Ch, char16_t>) {
    TWordObj w;
    // The emoji is two char16_t units. Stepping by single units would put a dash between them and
    // break the character.
    w.SearchText = u"a\U0001F600b";
    w.SubMatchText = u"x*";
    w.ReplaceText = u"-";
    w.CaseSens = true;
    EXPECT_EQ(effectiveReplacement(w, nullptr), std::u16string(u"-a-\U0001F600-b-"));
  }
}

TEST(EffectiveReplacementWideTest, EmptyMatchStepsOverSurrogatePairs) {
  if (!kWideBuild) GTEST_SKIP() << "regular expressions only in the wide build";
  expectSurrogatePairKept<TChar>();
}

// The object is left caseless on purpose. Had that setting stayed in force, "Ab" would match too
// and the result would be "X X".
TEST(EffectiveReplacementWideTest, UsesRulesCaseNotTheObjectsLastSetting) {
  RegexObj regex;
  regex.setCaseless(true);
  TWordObj w;
  w.SearchText = T("Ab ab");
  w.SubMatchText = T("ab");
  w.ReplaceText = T("X");
  w.CaseSens = true;
  EXPECT_EQ(effectiveReplacement(w, &regex), T("Ab X"));
}

}  // namespace
