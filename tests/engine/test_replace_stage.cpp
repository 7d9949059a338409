// The replacement stage over real files: the match engine writes the position files of a
// file, the stage writes its changed copy, and the copy's bytes are compared.
#include "engine/ReplaceStage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/MatchEngine.h"
#include "engine/RegexObj.h"
#include "engine/TextFile.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

// Drives the replacement stage end to end over small real files and compares the bytes it writes.
// The Stage fixture writes a source, search() lets the match engine put its position records into
// the temporary folder, and replace() hands the same file to replaceInFile, which reads them back;
// both use the same words, window number and file number, so the search comes first. Tables of
// cases cover line breaks, encodings, overlapping rules and letter case, and single tests cover
// refusals, permissions and links. The random texts go to applyReplacements directly and use the
// loader as the judge of the result.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quillon-rs-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in the buffer. The path stays empty if that
    // fails, which the destructor checks before it deletes anything.
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (path_.empty()) return;
    // A test may leave a folder without write permission, for example when a check ends it early,
    // and its contents could not be deleted then. An entry gets its permissions before the walk
    // goes down into it.
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  std::string path() const { return path_; }

 private:
  std::string path_;
};

void writeBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary: it is flushed and closed at the end of the statement, so a search
  // or replacement that follows sees all the bytes. Binary mode keeps line breaks as given.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path) {
  // A missing file reads as an empty string here, so tests that expect no file ask fs::exists
  // instead.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TWordObj plain(const std::string& search, const std::string& replace) {
  TWordObj w;
  w.SearchText = fromUtf8(search);
  w.ReplaceText = fromUtf8(replace);
  w.CaseSens = true;
  return w;
}

TWordObj regex(const std::string& search, const std::string& replace) {
  TWordObj w = plain(search, replace);
  w.RegExUse = true;
  return w;
}

// The word is taken by value, so the caller's own stays unchanged. The setter is a plain function
// pointer, which accepts lambdas without captures.
TWordObj with(TWordObj w, void (*set)(TWordObj&)) {
  set(w);
  return w;
}

// A found file searched by the real engine, then replaced.
class Stage : public ::testing::Test {
 protected:
  Stage() {
    settings.tempDir = temp.path() + "/tmp/";
    fs::create_directories(settings.tempDir);
    src = temp.path() + "/src/";
    dest = temp.path() + "/dest/";
  }

  // Runs the search over the file and returns its match total.
  int64_t search(const std::string& path) {
    const LoadedText loaded = loadText(path, false, 0);
    FilePassContext ctx;
    ctx.words = &words;
    ctx.settings = &settings;
    // Window and file number are part of the position file's name. replace() has to use the same
    // two, or it would find no records and report the file as unchanged.
    ctx.stamps.windowNumber = kWindow;
    ctx.fileNumber = kFileNumber;
    ctx.filePath = path;
    ctx.active = &active;
    TString w, l;
    return runFilePass(ctx, loaded.text, w, l).matchTotal;
  }

  ReplaceFileResult replace(const std::string& path, const std::string& destDir) {
    ReplaceContext ctx;
    ctx.words = &words;
    ctx.settings = &settings;
    ctx.stamps.windowNumber = kWindow;
    // No expected size, content hash or match total is given. In these tests a stale or damaged
    // record has to be noticed from the records and the text alone; tests of the other checks
    // build their own input.
    ReplaceFileInput in;
    in.fullPath = path;
    in.textFile = path;
    in.destDir = destDir;
    in.fileNumber = kFileNumber;
    return replaceInFile(ctx, in);
  }

  static constexpr int kWindow = 3;
  static constexpr int kFileNumber = 5;
  // Declared first, so the folder exists before the other members are used and is removed after
  // them.
  TempDir temp;
  RunSettings settings;
  std::vector<TWordObj> words;
  std::atomic<bool> active{true};
  std::string src, dest;
};

// --- the changed bytes -------------------------------------------------------------

struct ContentCase {
  std::string name;
  std::string bytes;
  std::vector<TWordObj> rules;
  std::string expected;
  int64_t replaced = 0;
  // Matches dropped because an earlier replacement already covers part of their text. Matches of
  // search-only rules are not counted here.
  int64_t overlapped = 0;
  bool wideOnly = false;  // positions in decoded text the 8-bit build does not have
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

std::string utf16le(const std::u16string& s, bool mark = true) {
  std::string out = mark ? "\xFF\xFE" : "";
  // The low byte goes first, so u'b' becomes 62 00. A character beyond the 16-bit range is already
  // two units in the string and comes out as four bytes.
  for (char16_t u : s) out += char(u & 0xFF), out += char(u >> 8);
  return out;
}

std::string utf16be(const std::u16string& s) {
  std::string out = "\xFE\xFF";
  for (char16_t u : s) out += char(u >> 8), out += char(u & 0xFF);
  return out;
}

std::vector<ContentCase> contentCases() {
  // Case sensitivity is switched off along with it: the rule must find HELLO and Hello before it
  // can give each its own form of the replacement.
  auto keep = [](TWordObj& w) {
    w.KeepCaseSens = true;
    w.CaseSens = false;
  };
  auto searchOnly = [](TWordObj& w) { w.SearchOnly = true; };
  TWordObj sub = plain("colour red", "blue");
  // The rule finds the whole of "colour red", but just the sub-match inside it gives way: "a
  // colour red here" becomes "a colour blue here".
  sub.SubMatchText = T("red");
  TWordObj regexSub = regex("colou?r red", "blue");
  regexSub.SubMatchText = T("red");
  // In the wide build a lone line feed is loaded as a full \r\n, so this pattern matches "a\nb".
  // Only the "a" is replaced, and the file must keep its single line feed byte: "X\nb", not
  // "X\r\nb".
  TWordObj regexSubAcross = regex("a\\r\\nb", "X");
  regexSubAcross.SubMatchText = T("a");
  // Found in another case: only the sub-match part of the text found changes.
  TWordObj subAnyCase = plain("colour red", "blue");
  subAnyCase.SubMatchText = T("red");
  subAnyCase.CaseSens = false;
  // The pattern has lower-case letters only and finds "BIG RED" because case is ignored. The
  // replacement then takes on the case found: "BIG BLUE", while "small red" gives "small blue".
  TWordObj keepSub = with(regex("[a-z]+ red", "blue"), keep);
  keepSub.SubMatchText = T("red");
  // Matches of all rules are merged by position. In "abcd", "abc" starts at 1 and "bcd" at 2, so
  // the second is dropped and counted as overlapped; two such words give "Xd Xd" with 2 and 2. At
  // equal positions the earlier rule wins even if it is shorter: "abc" becomes "1c". A final break
  // that the loader added can be part of a match but is not in the file, so "abc foo" becomes "abc
  // bar" without one.
  return {
      {"Plain", "one two\r\ntwo three\r\n", {plain("two", "2")}, "one 2\r\n2 three\r\n", 2},
      {"LongerAndShorter", "aXb aXb", {plain("X", "xyz"), plain("b", "")}, "axyz axyz", 4},
      {"Regex", "id=12 id=345;", {regex("[0-9]+", "N")}, "id=N id=N;", 2},
      {"SubMatch", "a colour red here", {sub}, "a colour blue here", 1},
      {"SubMatchAnyCase", "a Colour RED, a COLOUR red", {subAnyCase},
       "a Colour blue, a COLOUR blue", 2},
      // A pattern's sub-match is replaced in the text found, not in the pattern.
      {"RegexSubMatch", "a color red, a colour red", {regexSub}, "a color blue, a colour blue", 2},
      {"RegexSubMatchKeepCase", "BIG RED, small red", {keepSub}, "BIG BLUE, small blue", 2},
      {"KeepCase",
       "hello HELLO Hello hElLo",
       {with(plain("hello", "world"), keep)},
       "world WORLD World world",
       4},
      {"TwoRulesOverlap", "abcd abcd", {plain("abc", "X"), plain("bcd", "Y")}, "Xd Xd", 2, 2},
      {"SamePositionEarlierRuleWins", "abc", {plain("ab", "1"), plain("abc", "2")}, "1c", 1, 1},
      {"LaterRuleFirstInText", "cd ab", {plain("ab", "1"), plain("cd", "2")}, "2 1", 2},
      {"SearchOnlyKept",
       "foo bar foo",
       {with(plain("foo", "X"), searchOnly), plain("bar", "Y")},
       "foo Y foo",
       1},
      {"SearchOnlyDoesNotBlock",
       "abc",
       {with(plain("abc", "X"), searchOnly), plain("bc", "Y")},
       "aY",
       1},
      {"LfOnlyKept", "one\ntwo\nthree", {plain("two", "2")}, "one\n2\nthree", 1},
      {"CrOnlyKept", "one\rtwo\rthree\r", {plain("two", "2")}, "one\r2\rthree\r", 1},
      {"CrLfKept", "one\r\ntwo\r\n", {plain("two", "2")}, "one\r\n2\r\n", 1},
      {"MixedBreaksKept", "a\nb\r\nc\rd x", {plain("x", "y")}, "a\nb\r\nc\rd y", 1},
      {"EndWithoutBreak", "abc foo", {plain("foo", "bar")}, "abc bar", 1},
      // Line breaks of a replacement take the file's own form.
      {"ReplacementBreaksTakeLf", "a x\nb", {plain("x", "1\r\n2\r3")}, "a 1\n2\n3\nb", 1},
      {"ReplacementBreaksTakeCrLf", "a x\r\nb", {plain("x", "1\n2")}, "a 1\r\n2\r\nb", 1},
      {"ReplacementBreaksAsGivenWithoutAny", "a x", {plain("x", "1\n2")}, "a 1\n2", 1},
      {"InvalidUtf8RoundTrips",
       "caf\xE9 foo \xFF\xFE end\x80",
       {plain("foo", "bar")},
       "caf\xE9 bar \xFF\xFE end\x80",
       1},
      {"SysVarInReplacement", "name: X", {plain("X", "@svFILENAMENOEXT")}, "name: a", 1},
      {"Utf8MarkKept",
       "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F foo",
       {plain("foo", "\xC3\xA4")},
       "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F \xC3\xA4",
       1},
      // Positions in the decoded text: only the wide build has them.
      {"Utf16LeMark",
       utf16le(u"a b c\r\n"),
       {plain("b", "xyz")},
       utf16le(u"a xyz c\r\n"),
       1,
       0,
       true},
      {"Utf16BreakTaken",
       utf16le(u"a b\rc"),
       {plain("b", "1\r\n2")},
       utf16le(u"a 1\r2\rc"),
       1,
       0,
       true},
      {"Utf16BeMark",
       utf16be(u"a b\nc"),
       {plain("b", "\xC3\xA9")},
       utf16be(u"a \u00e9\nc"),
       1,
       0,
       true},
      {"Utf16OddLastByte",
       utf16le(u"ab") + "\x41",
       {plain("b", "c")},
       utf16le(u"ac") + "\x41",
       1,
       0,
       true},
      {"MatchTakesLoneLf", "a\nb", {regex("a\\r\\nb", "X")}, "X", 1, 0, true},
      {"SubMatchAcrossLfKeepsLf", "a\nb a\nb", {regexSubAcross}, "X\nb X\nb", 2, 0, true},
      {"MatchOfAddedFinalBreak", "abc foo", {regex("foo\\r\\n", "bar")}, "abc bar", 1, 0, true},
      {"SurrogatePairKept",
       "\xF0\x9F\x98\x80 x \xF0\x9F\x98\x80",
       {plain("x", "y")},
       "\xF0\x9F\x98\x80 y \xF0\x9F\x98\x80",
       1,
       0,
       true},
  };
}

// Stage already is a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in the fixture base a second time.
class Content : public Stage, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(Content, WritesChangedCopy) {
  const ContentCase& c = GetParam();
  if (c.wideOnly && !kWideBuild) GTEST_SKIP() << "positions of decoded text";
  words = c.rules;
  // The name matters to one case: SysVarInReplacement expects the file's name without its
  // extension, "a".
  const std::string path = src + "a.txt";
  writeBytes(path, c.bytes);
  // A rule that finds nothing would make the rest meaningless, so the test ends here in that case.
  ASSERT_GT(search(path), 0);
  const ReplaceFileResult r = replace(path, dest);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(r.destPath, dest + "a.txt");
  EXPECT_EQ(readBytes(dest + "a.txt"), c.expected);
  // The counts are checked besides the bytes, because a dropped match can leave the same text as
  // one that was never found.
  EXPECT_EQ(r.replacements, c.replaced);
  EXPECT_EQ(r.overlapped, c.overlapped);
  EXPECT_EQ(readBytes(path), c.bytes) << "the source stays as it was";
}

INSTANTIATE_TEST_SUITE_P(ReplaceStage, Content, ::testing::ValuesIn(contentCases()),
                         [](const auto& info) { return info.param.name; });

// --- code pages other than UTF-8 (wide build: decoded, so mapped back) -----------------

struct CodePageCase {
  std::string name;
  std::string codePage;
  std::string bytes;   // in the code page
  std::string search;  // UTF-8
  std::string replace;
  std::string expected;
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class CodePageContent : public Stage, public ::testing::WithParamInterface<CodePageCase> {
 protected:
  // The code page is state outside the fixture and outlives the test. TearDown also runs after a
  // failed ASSERT, where a line at the end of the test would be passed over.
  void TearDown() override { setSystemCodePage(""); }
};

TEST_P(CodePageContent, WritesInTheCodePage) {
  const CodePageCase& c = GetParam();
  ASSERT_TRUE(setSystemCodePage(c.codePage));
  // The words are built after the code page is set, because in the 8-bit build fromUtf8 goes
  // through it. In windows-1252 the replacement's C3 A4 becomes the single byte E4.
  words = {plain(c.search, c.replace)};
  const std::string path = src + "a.txt";
  writeBytes(path, c.bytes);
  ASSERT_GT(search(path), 0);
  const ReplaceFileResult r = replace(path, dest);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  // The bytes around the match have to come back unchanged, including 81, which stands for no
  // character in windows-1252. In the Shift_JIS case the match follows a two-byte character: it is
  // the third character of the text but starts at the fourth byte, so the position must be mapped
  // back.
  EXPECT_EQ(readBytes(dest + "a.txt"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ReplaceStage, CodePageContent,
    ::testing::Values(CodePageCase{"SingleByte", "windows-1252", "caf\xE9 foo\nx\x81y", "foo",
                                   "b\xC3\xA4r", "caf\xE9 b\xE4r\nx\x81y"},
                      CodePageCase{"MultiByte", "Shift_JIS", "\x82\xA0 foo\r\n\x82\xA2", "foo",
                                   "\xE3\x81\x86", "\x82\xA0 \x82\xA4\r\n\x82\xA2"}),
    [](const auto& info) { return info.param.name; });

// An unmarked file that is valid UTF-8 is read as UTF-8 whatever code page is chosen (wide
// build), so its copy is written in UTF-8 too; the 8-bit build keeps the bytes and writes
// the new text in the code page.
TEST_F(CodePageContent, Utf8FileUnderAnotherCodePageStaysUtf8) {
  ASSERT_TRUE(setSystemCodePage("windows-1252"));
  words = {plain("foo", "b\xC3\xA4r")};
  const std::string path = src + "a.txt";
  writeBytes(path, "caf\xC3\xA9 foo\n\xE2\x82\xAC");
  ASSERT_GT(search(path), 0);
  const ReplaceFileResult r = replace(path, dest);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(readBytes(dest + "a.txt"), kWideBuild ? "caf\xC3\xA9 b\xC3\xA4r\n\xE2\x82\xAC"
                                                   : "caf\xC3\xA9 b\xE4r\n\xE2\x82\xAC");
}

// --- keep case alone -----------------------------------------------------------------

TEST(KeepCase, ShapesOfTheMatch) {
  struct Row {
    const char* matched;
    const char* replacement;
    const char* expected;
  };
  // All capitals give capitals, all small letters give small letters, and a capital followed by
  // small letters makes the first letter large. That is the first letter, not the first character:
  // "123 abc" becomes "123 Abc". A single "H" counts as the capitalised form, so "world" becomes
  // "World" and not "WORLD". Digits and signs in the match are ignored; a match without letters or
  // with mixed case leaves the replacement as given.
  const Row rows[] = {
      {"HELLO", "world", "WORLD"},          {"hello", "WoRlD", "world"},
      {"Hello", "world", "World"},          {"H", "world", "World"},
      {"hElLo", "wOrld", "wOrld"},          {"123", "abc", "abc"},
      {"HE-LLO 2", "new text", "NEW TEXT"}, {"Hello", "123 abc", "123 Abc"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(keepCaseOf(fromUtf8(r.matched), fromUtf8(r.replacement)), fromUtf8(r.expected))
        << r.matched << " / " << r.replacement;
  }
  // Letters beyond ASCII (the 8-bit build goes through its code page).
  EXPECT_EQ(keepCaseOf(fromUtf8("\xC3\x89T\xC3\x89"), fromUtf8("\xC3\xA9t\xC3\xA9")),
            fromUtf8("\xC3\x89T\xC3\x89"));
}

// --- outcomes that write nothing, and failures -------------------------------------

TEST_F(Stage, NoPositionFileIsUnchangedAndNotWritten) {
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  writeBytes(path, "no match here");
  EXPECT_EQ(search(path), 0);
  const ReplaceFileResult r = replace(path, dest);
  // No record and no expected total means there was nothing to replace, which is not an error. No
  // copy is made, so the destination does not fill up with identical files.
  EXPECT_EQ(r.outcome, ReplaceOutcome::Unchanged);
  EXPECT_FALSE(fs::exists(dest + "a.txt"));
}

TEST_F(Stage, OnlySearchOnlyMatchesIsUnchanged) {
  words = {plain("foo", "bar")};
  words[0].SearchOnly = true;
  const std::string path = src + "a.txt";
  writeBytes(path, "foo");
  // The search counts the match and records it. It is the replacement that leaves it out, and with
  // nothing else to change not even the destination folder is made.
  ASSERT_EQ(search(path), 1);
  EXPECT_EQ(replace(path, dest).outcome, ReplaceOutcome::Unchanged);
  EXPECT_FALSE(fs::exists(dest));
}

TEST_F(Stage, DocumentsAndFileNameResultsAreSkipped) {
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  writeBytes(path, "foo");
  ASSERT_EQ(search(path), 1);
  ReplaceContext ctx;
  ctx.words = &words;
  ctx.settings = &settings;
  ctx.stamps.windowNumber = kWindow;
  ReplaceFileInput in;
  in.fullPath = path;
  // A text file other than the file itself marks text taken out of a document, whose bytes the
  // positions do not describe. The file named here is not written, so the answer can't depend on
  // reading it.
  in.textFile = settings.tempDir + "doc00001.txt";
  in.destDir = dest;
  in.fileNumber = kFileNumber;
  ReplaceFileResult r = replaceInFile(ctx, in);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Skipped);
  EXPECT_NE(r.reason.find("document"), std::string::npos) << r.reason;
  // Set back to the file itself, so that the file name result is the one remaining reason to skip.
  in.textFile = path;
  in.byFileName = true;
  r = replaceInFile(ctx, in);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Skipped);
  EXPECT_NE(r.reason.find("file name"), std::string::npos) << r.reason;
  EXPECT_FALSE(fs::exists(dest));
}

TEST_F(Stage, UnwritableDestinationFailsWithoutAFile) {
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  writeBytes(path, "foo");
  ASSERT_EQ(search(path), 1);
  // A destination below a plain file cannot be made, whoever runs the test.
  writeBytes(temp.path() + "/blocker", "x");
  ReplaceFileResult r = replace(path, temp.path() + "/blocker/sub/");
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_FALSE(r.reason.empty());
  // The superuser may write into a folder whatever its permissions say, so this half would prove
  // nothing there.
  if (::geteuid() != 0) {
    fs::create_directories(dest);
    // The folder can be read and entered but no file can be created in it, so the failure comes at
    // the writing of the copy and not at the making of folders.
    fs::permissions(dest, fs::perms::owner_read | fs::perms::owner_exec);
    r = replace(path, dest);
    EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
    EXPECT_NE(r.reason.find("can not write"), std::string::npos) << r.reason;
    fs::permissions(dest, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(dest)) << "no temporary file left behind";
  }
}

TEST_F(Stage, ChangedSinceTheSearchIsRefused) {
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  writeBytes(path, "x foo");
  ASSERT_EQ(search(path), 1);
  // The record says position 3, length 3, which reaches past the end of the new text. With no size
  // or hash in the input, this range check has to catch the change.
  writeBytes(path, "x");  // shorter: the position no longer fits
  ReplaceFileResult r = replace(path, dest);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_FALSE(fs::exists(dest + "a.txt"));

  ReplaceContext ctx;
  ctx.words = &words;
  ctx.settings = &settings;
  ctx.stamps.windowNumber = kWindow;
  ReplaceFileInput in;
  in.fullPath = in.textFile = path;
  in.destDir = dest;
  in.fileNumber = kFileNumber;
  // "x foo" had 5 bytes and the file now has 1. Here the size is compared, so the reason can say
  // that the file changed.
  in.expectedSize = 5;  // the size at the search
  r = replaceInFile(ctx, in);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_NE(r.reason.find("changed"), std::string::npos) << r.reason;
}

TEST_F(Stage, AnotherCodePageThanTheSearchsIsRefused) {
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  writeBytes(path, "caf\xE9 foo");
  ASSERT_EQ(search(path), 1);
  ReplaceContext ctx;
  ctx.words = &words;
  ctx.settings = &settings;
  ctx.stamps.windowNumber = kWindow;
  // Positions count units of the decoded text, so another code page can move them. The real code
  // page is left alone and a different name is claimed for the search, which is enough to make the
  // two disagree.
  ctx.codePage = "windows-1252";  // the search decoded with it; now the code page is another
  ReplaceFileInput in;
  in.fullPath = in.textFile = path;
  in.destDir = dest;
  in.fileNumber = kFileNumber;
  const ReplaceFileResult r = replaceInFile(ctx, in);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_NE(r.reason.find("code page"), std::string::npos) << r.reason;
  EXPECT_FALSE(fs::exists(dest + "a.txt"));
  // With the matching name the same records and the same input are accepted, so the refusal came
  // from the code page alone and left nothing behind that blocks a second try.
  ctx.codePage = systemCodePage();
  EXPECT_EQ(replaceInFile(ctx, in).outcome, ReplaceOutcome::Replaced);
}

TEST_F(Stage, DamagedPositionFileFails) {
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  writeBytes(path, "foo");
  // No search runs here; the records are written by hand. Five bytes are no whole number of 8-byte
  // records, so the file can't be read as a list of matches.
  writeBytes(rulePositionFileName(settings.tempDir, kWindow, kFileNumber, 0), "12345");
  const ReplaceFileResult r = replace(path, dest);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_NE(r.reason.find("damaged"), std::string::npos) << r.reason;
  EXPECT_FALSE(fs::exists(dest + "a.txt"));
}

TEST_F(Stage, RecordBeyondTheTextFails) {
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  // The record below is whole, so the check on the file's length lets it through. It is two 4-byte
  // numbers, low byte first: 64 00 00 00 is 100, far past the three letters of this text.
  writeBytes(path, "foo");
  // position 100, length 3
  writeBytes(rulePositionFileName(settings.tempDir, kWindow, kFileNumber, 0),
             std::string("\x64\0\0\0\x03\0\0\0", 8));
  const ReplaceFileResult r = replace(path, dest);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_FALSE(fs::exists(dest + "a.txt"));
}

TEST_F(Stage, InPlaceKeepsPermissionsAndLeavesNoTemporaryFile) {
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  writeBytes(path, "a foo b");
  // A mode that a newly created file would not get by itself, so finding it afterwards shows that
  // it was carried over from the original.
  fs::permissions(path, fs::perms(0750));
  ASSERT_EQ(search(path), 1);
  const ReplaceFileResult r = replace(path, src);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(readBytes(path), "a bar b");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0750));
  // The file and the backup of the original, nothing else.
  EXPECT_EQ(r.backupPath, path + ".~1~");
  EXPECT_EQ(readBytes(r.backupPath), "a foo b");
  // Counting the entries shows a temporary file left behind under any name, without the test
  // having to know how such files are called.
  int entries = 0;
  for (auto& e : fs::directory_iterator(src)) ++entries, (void)e;
  EXPECT_EQ(entries, 2);
}

TEST_F(Stage, InPlaceKeepsTheOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged user can give a file away";
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  writeBytes(path, "a foo b");
  // The writer replaces the file, and a new file would belong to the user running the test. Ids
  // other than that user's show that owner and group were set on purpose.
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ASSERT_EQ(search(path), 1);
  const ReplaceFileResult r = replace(path, src);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(readBytes(path), "a bar b");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
}

TEST_F(Stage, MissingDestinationFoldersAreMade) {
  words = {plain("foo", "bar")};
  const std::string path = src + "deep/a.txt";
  writeBytes(path, "foo");
  // Unlike the in-place test, the copy goes into folders that do not exist yet; the source's mode
  // has to reach a new file as well.
  fs::permissions(path, fs::perms(0604));
  ASSERT_EQ(search(path), 1);
  const ReplaceFileResult r = replace(path, dest + "x/deep/");
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(readBytes(dest + "x/deep/a.txt"), "bar");
  EXPECT_EQ(fs::status(dest + "x/deep/a.txt").permissions() & fs::perms::all, fs::perms(0604));
}

TEST_F(Stage, LongFileNameIsReplaced) {
  words = {plain("foo", "bar")};
  // 250 letters and ".txt" make 254 bytes, one less than the 255 that common file systems allow.
  // Names derived from it, for the temporary file or the backup, would be too long if they just
  // added to it: ".~1~" alone leads to 258.
  const std::string path = src + std::string(250, 'n') + ".txt";  // near the longest name
  writeBytes(path, "a foo");
  ASSERT_EQ(search(path), 1);
  ReplaceFileResult r = replace(path, dest);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(readBytes(r.destPath), "a bar");
  // The second run writes in place and so needs a backup, which the first one, into an empty
  // destination, did not.
  r = replace(path, src);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(readBytes(path), "a bar");
  // Its backup's name is cut to leave room for the number.
  EXPECT_EQ(readBytes(r.backupPath), "a foo");
  EXPECT_LE(fs::path(r.backupPath).filename().string().size(), 255u);
}

// A name in the destination folder that leads to the source (a hard link, a symbolic
// link) gets the changed copy in its own place; the source is written only when the
// destination folder is the source's folder (here through a link to it).
enum class DestLink { HardLink, SymbolicLink, FolderLinkToSource };

class LinkedDestination : public Stage, public ::testing::WithParamInterface<DestLink> {};

TEST_P(LinkedDestination, SourceIsWrittenOnlyInPlace) {
  words = {plain("foo", "bar")};
  const std::string path = src + "a.txt";
  writeBytes(path, "a foo b");
  ASSERT_EQ(search(path), 1);
  std::string destDir = dest;
  switch (GetParam()) {
    case DestLink::HardLink:
      fs::create_directories(dest);
      // Both names now lead to the same data. Writing into the existing destination file would
      // change the source too, so the copy has to take over the name instead.
      fs::create_hard_link(path, dest + "a.txt");
      break;
    case DestLink::SymbolicLink:
      fs::create_directories(dest);
      fs::create_symlink(path, dest + "a.txt");
      break;
    case DestLink::FolderLinkToSource:
      fs::create_directory_symlink(src, temp.path() + "/srclink");
      // The path differs from the source folder's as text but leads to the same folder, so the
      // source is replaced in place. Comparing the path strings would not notice this.
      destDir = temp.path() + "/srclink/";
      break;
  }
  const ReplaceFileResult r = replace(path, destDir);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(readBytes(destDir + "a.txt"), "a bar b");
  if (GetParam() == DestLink::FolderLinkToSource) {
    EXPECT_EQ(readBytes(path), "a bar b");
  } else {
    EXPECT_EQ(readBytes(path), "a foo b") << "the source was written through the link";
    // The link itself was replaced by an ordinary file. Had it been followed, the name would still
    // be a link and the source would hold the new text.
    EXPECT_FALSE(fs::is_symlink(dest + "a.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(ReplaceStage, LinkedDestination,
                         ::testing::Values(DestLink::HardLink, DestLink::SymbolicLink,
                                           DestLink::FolderLinkToSource),
                         [](const auto& info) {
                           switch (info.param) {
                             case DestLink::HardLink:
                               return "HardLink";
                             case DestLink::SymbolicLink:
                               return "SymbolicLink";
                             // This case leaves the switch and takes the return below, so that the
                             // function returns a name on every path.
                             case DestLink::FolderLinkToSource:
                               break;
                           }
                           return "FolderLinkToSource";
                         });

// Random texts with every kind of line break, multi-byte and undecodable bytes: the
// changed file, loaded again, is the loaded text with the replacements made, so every
// byte outside them came through (the wide build maps each position back to its byte).
class RandomTexts : public ::testing::TestWithParam<bool> {};

TEST_P(RandomTexts, AgreeWithTheLoader) {
  const bool asUtf16 = GetParam();
  if (asUtf16 && !kWideBuild) GTEST_SKIP() << "positions of decoded text";
  TempDir temp;
  // A fixed seed repeats the same texts on each run with the same library, so the round number in
  // the failure message is enough to find a failing text again.
  std::mt19937 rng(42);
  const std::vector<std::string> pieces = {"a",
                                           "b",
                                           "word ",
                                           "\r",
                                           "\n",
                                           "\r\n",
                                           "\xC3\xA9",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80",
                                           "\xFF",
                                           "\x80",
                                           "longer plain ascii text "};
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int count = std::uniform_int_distribution<int>(1, 300)(rng);
    for (int i = 0; i < count; ++i)
      bytes += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0)) bytes.insert(0, "x");
    if (asUtf16) bytes = utf16le(utf8ToUtf16(bytes));  // the same text with a mark
    const std::string path = temp.path() + "/r.txt";
    writeBytes(path, bytes);
    // The positions of the edits refer to this loaded text, not to the bytes: a decoded character
    // can be shorter than its bytes, and line breaks may be loaded in another form.
    const TString text = loadText(path, false, 0).text;
    // Ranges of ASCII letters only, so that no line break and no character of two
    // units is cut, and replacements of letters (never empty).
    std::vector<TextReplacement> edits;
    TString expected;
    size_t i = 0;
    // One walk builds the edits and the expected text side by side. The edits come out in rising
    // order and do not overlap, though one may start right where the last ended.
    while (i < text.size()) {
      auto isLetter = [&](size_t k) {
        return k < text.size() && ((text[k] >= 'a' && text[k] <= 'z') || text[k] == ' ');
      };
      if (isLetter(i) && std::uniform_int_distribution<int>(0, 9)(rng) == 0) {
        // The letter at i was just checked and at least one is wanted, so the range is never
        // empty. In "word " with i at 1 and three wanted, j stops at 4: position 2, length 3, and
        // "QQ" gives "wQQ ".
        size_t j = i;
        const size_t want = std::uniform_int_distribution<size_t>(1, 12)(rng);
        while (j - i < want && isLetter(j)) ++j;
        TextReplacement r;
        // Positions in the records count from 1, the index from 0.
        r.position = int64_t(i) + 1;
        r.length = int64_t(j - i);
        r.text = T(std::string(std::uniform_int_distribution<size_t>(1, 5)(rng), 'Q'));
        expected += r.text;
        edits.push_back(r);
        i = j;
      } else {
        expected += text[i++];
      }
    }
    const ApplyResult r = applyReplacements(bytes, edits);
    ASSERT_TRUE(r.ok) << r.reason;
    // Since no edit overlaps another, each one has to be applied; a lower count would mean that
    // one was dropped without a reason.
    ASSERT_EQ(r.applied, int64_t(edits.size()));
    writeBytes(path, r.bytes);
    // Comparing loaded texts and not bytes lets the loader's own changes, such as an added final
    // break, appear on both sides alike.
    ASSERT_EQ(loadText(path, false, 0).text, expected) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(ApplyReplacements, RandomTexts, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Utf16" : "Utf8"; });

TEST(ChangedCopyPath, DestinationAndName) {
  // Only the file name is taken over, so the folder "sub" is lost and two sources of the same name
  // lead to one path. The slash after the destination is added where it is missing.
  EXPECT_EQ(changedCopyPath("/d/", "/s/sub/a.txt"), "/d/a.txt");
  EXPECT_EQ(changedCopyPath("/d", "/s/a.txt"), "/d/a.txt");
  // Without a destination there is no path, rather than a bare file name that would land in the
  // current folder.
  EXPECT_EQ(changedCopyPath("", "/s/a.txt"), "");
}

TEST(ApplyReplacements, ImpossibleRecordIsRefused) {
  // Positions start at 1, so 0 can't come from a match. It is refused with a reason instead of
  // being taken as the start of the text.
  const ApplyResult r = applyReplacements("abc", {{0, 1, T("x")}});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.reason.empty());
}

}  // namespace
