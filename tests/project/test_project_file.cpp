// The project file: writing, reading, encodings, escapes and the reader's checks.
#include <gtest/gtest.h>
#include <deque>

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>
#include "tests/support/TempDir.h"

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFile.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "tests/project/support/ProjectTestUtil.h"
#include "views/ScriptedDialogs.h"

namespace quillon {
namespace {

using test::crlfJoin;
using test::readBytes;
using test::tx;
using test::writeBytes;

// The first line of a project file differs between the two builds, and the reader compares it with
// regard to case.
const char* magic() { return kWideBuild ? "Unicode Quillon File" : "Quillon File"; }

// File bytes in the build's own encoding.
std::string encoded(const std::string& utf8Text) {
  // The wide build's files are UTF-16 with the low byte first, announced by the bytes FF FE. The
  // other build's files are the plain bytes without a mark.
  if constexpr (kWideBuild) return "\xFF\xFE" + test::utf16Bytes(utf8Text, false);
  return utf8Text;
}

class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // A destination that appears in no test file, so a test can tell the default from one that was
    // read.
    settings.DestDir = tx("/default/dest/");
  }
  std::string path(const char* name) { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
  // Mode 0 leaves the window without a mode. Reading needs that, because a window that already has
  // one ignores the mode named in the file.
  std::unique_ptr<ProjectDocument> newDoc(int mode = 0) {
    auto d = std::make_unique<ProjectDocument>(settings, dialogs);
    if (mode) d->setMode(mode);
    return d;
  }
  // Reads a file into a new window without a mode.
  std::unique_ptr<ProjectDocument> readFile(const std::string& p) {
    auto d = newDoc();
    // ReadProjectFile takes no argument, so the name must be set first. Failures show up in the
    // dialogs' messages and not here.
    d->ProjectFileName = QString::fromStdString(p);
    d->ReadProjectFile();
    return d;
  }
  // Each call overwrites the same file. A test may still call it twice, since the first document
  // has finished reading by then.
  std::unique_ptr<ProjectDocument> readText(const std::string& utf8Text) {
    std::string p = path("in.uqvf");
    writeBytes(p, encoded(utf8Text));
    return readFile(p);
  }

  test::TempDir dir;
  TAppDefRec settings;
  ScriptedDialogs dialogs;
};

// Fills nearly all fields with values that are not empty, zero or false, so that a field lost on
// the way through a file shows up as a difference. StopAfterFirstFile is left for the single mode
// test to set.
TWordObj fullRule(const char* search) {
  TWordObj w;
  w.SearchText = tx(search);
  w.SubMatchText = tx("sub;.");
  // The text holds a line break, quotes and an equals sign. A rule takes one line of the file, so
  // the break must be escaped and restored.
  w.ReplaceText = tx("rep\r\nline2 'x' \"y\" z=1");
  w.CaseSens = true;
  w.RegExUse = true;
  w.WholeWords = true;
  w.MatchRequired = true;
  w.SearchOnly = true;
  w.OnceInFile = true;
  w.KeepCaseSens = true;
  w.UseSearchStopper = true;
  w.FileFormatKind = 7;
  w.RangeFirst = 1;
  w.RangeFirst2 = -2;
  w.RangeLast = 3;
  w.RangeLast2 = 4;
  w.GroupNo = 10000;
  w.CsvSeparator = tx(",");
  return w;
}

TSrcFileSelRec fullSource(const char* p) {
  TSrcFileSelRec s;
  s.SourcePath = tx(p);
  s.DestDir = tx("/out/");
  s.IncludeMasks = tx("*.txt;*.md");
  s.ExcludeMasks = tx("#tmp*");
  s.SourceKind = 'D';
  s.SubDirs = 'N';
  s.MinSize = 1;
  // Larger than 2147483647, so the size must pass through writing and reading as a 64-bit number.
  s.MaxSize = 5000000000LL;
  s.SourceOption = 6;
  s.ModifiedFrom = encodeDateTime(2008, 3, 5, 14, 7, 9);
  s.ModifiedTo = encodeDateTime(2031, 12, 31, 23, 59, 58);
  s.ByFileName = true;
  return s;
}

TFoundFileRec result(const char* path, bool removed) {
  TFoundFileRec r;
  r.fullPath = path;
  r.Removed = removed;
  return r;
}

TEST_F(ProjectFileTest, EmptyMultiSearchProjectIsFiveLines) {
  auto d = newDoc(kModeMultiSearch);
  d->ProjectFileName = QString::fromStdString(path("empty.uqvf"));
  ASSERT_TRUE(d->WriteProjectFile());
  // Compares the whole file byte for byte. There is no destination line, because only the replace
  // modes write one.
  EXPECT_EQ(readBytes(path("empty.uqvf")),
            encoded(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]", "[Word List]"})));
  EXPECT_FALSE(d->ModifiedMark);
  EXPECT_EQ(d->Title, d->ProjectFileName);

  auto r = readFile(path("empty.uqvf"));
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(dialogs.asked.isEmpty());
  EXPECT_EQ(r->mode(), kModeMultiSearch);
  EXPECT_TRUE(r->Words.empty());
  EXPECT_TRUE(r->Sources.empty());
  EXPECT_EQ(r->DefaultDestDir, settings.DestDir);
}

// All four lines are correct in themselves; the file fails only because it is shorter than five
// lines. The title is set even though nothing was read.
TEST_F(ProjectFileTest, FourLineFileIsABadFormat) {
  auto d = readText(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]"}));
  EXPECT_EQ(dialogs.messages, QStringList{"Bad file format !"});
  EXPECT_EQ(d->mode(), 0);
  EXPECT_EQ(d->Title, d->ProjectFileName);
  EXPECT_FALSE(d->ModifiedMark);
}

struct BadCase {
  const char* name;
  std::string text;
};

class BadFormat : public ProjectFileTest, public ::testing::WithParamInterface<BadCase> {};

// Two of the cases carry a valid rule line, so the empty list shows that reading stopped at the
// header and did not simply find nothing.
TEST_P(BadFormat, ShowsOneMessageAndReadsNothing) {
  auto d = readText(GetParam().text);
  EXPECT_EQ(dialogs.messages, QStringList{"Bad file format !"});
  EXPECT_TRUE(d->Words.empty());
  EXPECT_TRUE(d->Sources.empty());
  EXPECT_EQ(d->mode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFormat,
    ::testing::Values(
        BadCase{"WrongMagicCase", crlfJoin({kWideBuild ? "unicode quillon file" : "quillon file", "FileVer 1.0",
                                            "Type=Multi Search", "[File List]", "[Word List]"})},
        BadCase{"OtherBuildsMagic", crlfJoin({kWideBuild ? "Quillon File" : "Unicode Quillon File", "FileVer 1.0",
                                              "Type=Multi Search", "[File List]", "[Word List]", "x;N;"})},
        BadCase{"NoTypeLine", crlfJoin({magic(), "FileVer 1.0", "Kind=Multi Search", "[File List]",
                                        "[Word List]", "w;N;"})},
        BadCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The blank after "Search" is the point: the line holds Type= and so passes the check, but it
// equals none of the mode names, so the mode stays 0.
TEST_F(ProjectFileTest, TypeAnywhereInLineThreePassesButNamesNoMode) {
  auto d = readText(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search ", "[File List]", "[Word List]",
                              "abc;N;N;N;N;N;N;N;N;0;0;0;0;0;;N;0;N;N;"}));
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_EQ(d->mode(), 0);
  ASSERT_EQ(d->Words.size(), 1u);  // kept although no mode was named
  EXPECT_EQ(d->Words[0].SearchText, tx("abc"));
}

// The file says Multi Replace and the window is already Multi Search; the window wins.
TEST_F(ProjectFileTest, WindowWithAModeKeepsIt) {
  std::string p = path("m.uqvf");
  writeBytes(p, encoded(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Replace", "[File List]", "[Word List]"})));
  auto d = newDoc(kModeMultiSearch);
  d->ProjectFileName = QString::fromStdString(p);
  d->ReadProjectFile();
  EXPECT_EQ(d->mode(), kModeMultiSearch);
}

struct VersionCase {
  const char* name;
  std::deque<int> answers;
  bool reads;
};

class VersionQuestion : public ProjectFileTest, public ::testing::WithParamInterface<VersionCase> {};

// Only Yes reads on. No and Cancel both leave the lists empty, and the title is set in all three
// cases. The asked list holds one entry, so the question comes only once.
TEST_P(VersionQuestion, AnsweredEachWay) {
  for (int answer : GetParam().answers) dialogs.setNextAnswer(answer);
  // The Type= check is skipped after Yes: line 3 holds none.
  auto d = readText(crlfJoin({magic(), "FileVer 2.0", "Multi Search", "[File List]", "/p/;;*.*;;D;Y;0;0;0;0;0;N;",
                              "[Word List]", "abc;N;N;N;N;N;N;N;N;0;0;0;0;0;;N;0;N;N;"}));
  EXPECT_EQ(dialogs.asked, QStringList{"File version error. Do you want to continue?"});
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_EQ(d->Words.size(), GetParam().reads ? 1u : 0u);
  EXPECT_EQ(d->Sources.size(), GetParam().reads ? 1u : 0u);
  EXPECT_EQ(d->Title, d->ProjectFileName);
}

INSTANTIATE_TEST_SUITE_P(Answers, VersionQuestion,
                         ::testing::Values(VersionCase{"Yes", {kAnswerYes}, true},
                                           VersionCase{"No", {kAnswerNo}, false},
                                           VersionCase{"Cancel", {kAnswerCancel}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DestCase {
  const char* name;
  const char* line4;
  const char* dest;
};

class DestinationLine : public ProjectFileTest, public ::testing::WithParamInterface<DestCase> {};

// The value reaches both the multi mode default and the single page, whatever mode the file names.
TEST_P(DestinationLine, Read) {
  auto d = readText(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Replace", GetParam().line4, "[File List]",
                              "[Word List]"}));
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_EQ(d->DefaultDestDir, tx(GetParam().dest));
  EXPECT_EQ(d->SinglePage.destDir, tx(GetParam().dest));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationLine,
    ::testing::Values(DestCase{"Lower", "destination directory=C:\\Out", "C:\\Out"},
                      DestCase{"Capitals", "Destination Directory=/srv/out/", "/srv/out/"},
                      DestCase{"Unescaped", "destination directory=/a;b.c/", "/a;b.c/"},
                      DestCase{"EqualsKept", "destination directory=/x=y/", "/x=y/"},
                      DestCase{"NoDestinationLine", "[File List]", "/default/dest/"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both documents hold both destinations with different values, so the written line shows which one
// each mode picks: the page's for single replace, the document's for multi replace.
TEST_F(ProjectFileTest, ReplaceModesWriteTheirDestination) {
  auto single = newDoc(kModeSingleReplace);
  single->SinglePage.destDir = tx("/single/");
  single->DefaultDestDir = tx("/multi/");
  single->SinglePage.searchText = tx("x");
  single->ProjectFileName = QString::fromStdString(path("s.uqvf"));
  ASSERT_TRUE(single->WriteProjectFile());
  auto multi = newDoc(kModeMultiReplace);
  multi->SinglePage.destDir = tx("/single/");
  multi->DefaultDestDir = tx("/multi/");
  multi->ProjectFileName = QString::fromStdString(path("m.uqvf"));
  ASSERT_TRUE(multi->WriteProjectFile());
  std::vector<TString> s, m;
  ASSERT_TRUE(loadProjectLines(path("s.uqvf"), s));
  ASSERT_TRUE(loadProjectLines(path("m.uqvf"), m));
  // Index 3 is the fourth line, after the magic, version and type lines.
  EXPECT_EQ(s[3], tx("destination directory=/single/"));
  EXPECT_EQ(m[3], tx("destination directory=/multi/"));
  EXPECT_EQ(readFile(path("m.uqvf"))->DefaultDestDir, tx("/multi/"));
}

// Inside a field, characters with a meaning in the file are written as their decimal codes. A
// semicolon becomes #59 and a dot #46, so "a;b.c" turns into "a#59b#46c". The # that starts such a
// code is itself written as $+35, so "x#y" turns into "x$+35y" and cannot be mistaken for a code
// on reading.
TEST_F(ProjectFileTest, EscapesInWordAndSourceLines) {
  auto d = newDoc(kModeMultiSearch);
  TWordObj w;
  w.SearchText = tx("a;b.c");
  d->AddWordRule(w);
  w.SearchText = tx("x#y");
  d->AddWordRule(w);
  TSrcFileSelRec s;
  s.SourcePath = tx("/p#q/");
  d->Sources.push_back(s);
  d->ProjectFileName = QString::fromStdString(path("e.uqvf"));
  ASSERT_TRUE(d->WriteProjectFile());
  std::vector<TString> lines;
  ASSERT_TRUE(loadProjectLines(path("e.uqvf"), lines));
  // Three header lines, two section headings, one source and two rules make eight.
  ASSERT_EQ(lines.size(), 8u);
  // The default mask *.* has its dot escaped as well. Dates that are not set are written as a
  // blank form of underscores, which must read back as 0.
  EXPECT_EQ(lines[4], tx("/p$+35q/;;*#46*;;D;Y;0;0;0;__.__._______:__:__;__.__._______:__:__;N;"));
  // The #59 near the end is the default CSV separator, a semicolon that would otherwise split the
  // line.
  EXPECT_EQ(lines[6], tx("a#59b#46c;N;N;N;N;N;N;N;N;0;0;0;0;0;#59;N;0;N;N;"));
  EXPECT_EQ(lines[7].substr(0, 7), tx("x$+35y;"));

  auto r = readFile(path("e.uqvf"));
  ASSERT_EQ(r->Words.size(), 2u);
  EXPECT_EQ(r->Words[0].SearchText, tx("a;b.c"));
  EXPECT_EQ(r->Words[1].SearchText, tx("x#y"));
  ASSERT_EQ(r->Sources.size(), 1u);
  EXPECT_EQ(r->Sources[0].SourcePath, tx("/p#q/"));
  EXPECT_EQ(r->Sources[0].ModifiedFrom, 0);
}

TEST_F(ProjectFileTest, DatesUseTheFixedForm) {
  TSrcFileSelRec s;
  s.ModifiedFrom = encodeDateTime(2008, 3, 5, 14, 7, 9);
  TString line = formatSourceLine(s);
  // The semicolons on both sides make the match exact: day, month and hour must have two digits,
  // and the unset end date must follow as the blank form.
  EXPECT_NE(line.find(tx(";05.03.2008 14:07:09;__.__._______:__:__;")), TString::npos);
}

class RoundTrip : public ProjectFileTest, public ::testing::WithParamInterface<int> {};

// Compares whole rules and sources after a save and a load. What a mode does not store has to be
// empty beforehand, or the comparison would fail for a field that was never meant to be kept.
TEST_P(RoundTrip, EveryFieldOfEveryMode) {
  int mode = GetParam();
  auto d = newDoc(mode);
  if (isSingleMode(mode)) {
    // The single rule is rebuilt from the page on saving: only its page fields and scope.
    TWordObj w = fullRule("single ü");
    // These fields are not on the page, so rebuilding the rule on saving resets them; they start
    // out reset to make both sides equal.
    w.MatchRequired = w.SearchOnly = w.UseSearchStopper = false;
    w.GroupNo = 0;
    w.StopAfterFirstFile = true;
    // Search modes write no sub-match or replace text.
    if (mode == kModeSingleSearch) w.SubMatchText = w.ReplaceText = {};
    ASSERT_TRUE(d->AddWordRule(w));
  } else {
    for (const char* t : {"one", "two;.,", "thrée"}) {
      TWordObj w = fullRule(t);
      if (mode == kModeMultiSearch) w.SubMatchText = w.ReplaceText = {};
      ASSERT_TRUE(d->AddWordRule(w));
    }
    d->Sources.push_back(fullSource("/src/b/"));
  }
  // Put in front, so a multi mode saves two sources and the order is checked too. A single mode is
  // cut to one below.
  d->Sources.insert(d->Sources.begin(), fullSource("/src/a;b.c ü/"));
  if (isSingleMode(mode)) d->Sources.resize(1);
  // Both destinations get the same value, so the check does not depend on which one the mode
  // writes.
  d->DefaultDestDir = d->SinglePage.destDir = tx("/dest ü/");
  // Of the three results, only the two marked as removed may come back as names. The one with a
  // semicolon shows that a name is not split into fields.
  d->Results.push_back(result("/src/a/removed 1.txt", true));
  d->Results.push_back(result("/src/a/kept.txt", false));
  d->Results.push_back(result("/src/a/x;y.txt", true));
  d->ProjectFileName = QString::fromStdString(path("rt.uqvf"));
  ASSERT_TRUE(d->WriteProjectFile());

  auto r = readFile(path("rt.uqvf"));
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(dialogs.asked.isEmpty());
  EXPECT_EQ(r->mode(), mode);
  EXPECT_EQ(r->Words, d->Words);
  EXPECT_EQ(r->Sources, d->Sources);
  // Search modes store no destination, so there is nothing to compare for them.
  if (isReplaceMode(mode)) {
    EXPECT_EQ(r->DefaultDestDir, tx("/dest ü/"));
  }
  EXPECT_EQ(r->RemovedNames, (std::vector<std::string>{"/src/a/removed 1.txt", "/src/a/x;y.txt"}));
  EXPECT_FALSE(r->ModifiedMark);
  EXPECT_EQ(r->Title, r->ProjectFileName);
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, ::testing::Values(1, 2, 3, 4));

// The document has no results here, only names read from the file. Saving must write those names
// again, and the new file has to equal the old one byte for byte.
TEST_F(ProjectFileTest, RemovedNamesOfAFileWithoutARunAreKept) {
  std::string text = crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]", "[Word List]",
                               "[Removed Files]", "/a/b.txt", "/a/c d.txt"});
  auto d = readText(text);
  ASSERT_EQ(d->RemovedNames.size(), 2u);
  d->ProjectFileName = QString::fromStdString(path("again.uqvf"));
  ASSERT_TRUE(d->WriteProjectFile());
  EXPECT_EQ(readBytes(path("again.uqvf")), encoded(text));
}

// A rule line with an empty first field stops the reading for good: neither the rule "two" nor the
// removed names after it are taken, and no message is shown.
TEST_F(ProjectFileTest, EmptySearchTextEndsTheReading) {
  auto d = readText(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]", "[Word List]",
                              "one;N;", ";N;N;", "two;N;", "[Removed Files]", "/x"}));
  ASSERT_EQ(d->Words.size(), 1u);
  EXPECT_EQ(d->Words[0].SearchText, tx("one"));
  EXPECT_TRUE(d->RemovedNames.empty());
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ProjectFileTest, RuleWithEmptySearchTextIsNotWritten) {
  auto d = newDoc(kModeMultiSearch);
  TWordObj w;
  w.SearchText = tx("kept");
  // Assigned directly, because AddWordRule would refuse the empty rule. If it were written, the
  // reader would stop at its line and lose "kept", which comes after it.
  d->Words = {TWordObj{}, w};
  d->ProjectFileName = QString::fromStdString(path("w.uqvf"));
  ASSERT_TRUE(d->WriteProjectFile());
  auto r = readFile(path("w.uqvf"));
  ASSERT_EQ(r->Words.size(), 1u);
  EXPECT_EQ(r->Words[0].SearchText, tx("kept"));
}

TEST_F(ProjectFileTest, WordLineFieldCountFollowsTheFilesMode) {
  // Replace files have two more text fields after the search text than search files have. The same
  // line read as a search file is therefore shifted by two: "rep" lands in the regular expression
  // field and counts as no.
  const char* line = "s;sub;rep;Y;N;N;N;N;N;N;N;0;0;0;0;0;;N;0;N;N;";
  auto replace = readText(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Replace", "[File List]", "[Word List]", line}));
  ASSERT_EQ(replace->Words.size(), 1u);
  EXPECT_EQ(replace->Words[0].ReplaceText, tx("rep"));
  EXPECT_TRUE(replace->Words[0].CaseSens);
  // Read as a search file, "sub" is the case field and "Y" the whole-words one.
  auto search = readText(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]", "[Word List]", line}));
  ASSERT_EQ(search->Words.size(), 1u);
  EXPECT_TRUE(search->Words[0].ReplaceText.empty());
  EXPECT_FALSE(search->Words[0].CaseSens);
  EXPECT_FALSE(search->Words[0].RegExUse);
  EXPECT_TRUE(search->Words[0].WholeWords);
}

// Lines may end early or hold odd values, and each rule is still kept. A missing field reads as
// empty or zero. In the second line, "12,5" gives 12, and 2147483648, one more than a 32-bit
// integer holds, gives 2147483647.
TEST_F(ProjectFileTest, ShortAndOddWordLines) {
  auto d = readText(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]", "[Word List]",
                              "bare", "f;y;n;Y;x;;;;;99;12,5;-3;2147483648;x;;;;-4;", "g;N;N;N;N;N;N;N;N;3;1;2;3;4;TAB;N;20000;N;N;"}));
  ASSERT_EQ(d->Words.size(), 3u);
  EXPECT_EQ(d->Words[0].SearchText, tx("bare"));
  // A missing separator field stays empty; the semicolon of a new rule is not filled in.
  EXPECT_EQ(d->Words[0].CsvSeparator, TString());
  EXPECT_TRUE(d->Words[1].CaseSens);  // "y" upper-cased is "Y"
  EXPECT_FALSE(d->Words[1].RegExUse);
  EXPECT_EQ(d->Words[1].FileFormatKind, 0);  // unknown kinds search the whole file
  EXPECT_EQ(d->Words[1].RangeFirst, 12);
  EXPECT_EQ(d->Words[1].RangeFirst2, -3);
  EXPECT_EQ(d->Words[1].RangeLast, 2147483647);
  EXPECT_EQ(d->Words[1].GroupNo, 0);
  EXPECT_EQ(d->Words[2].FileFormatKind, 3);
  // The file says 20000, which is cut down to the largest allowed group number.
  EXPECT_EQ(d->Words[2].GroupNo, kMaxGroupNo);
}

TEST_F(ProjectFileTest, UnreadableFile) {
  auto d = newDoc();
  d->ProjectFileName = dir.filePath("missing.uqvf");
  d->ReadProjectFile();
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("The file can not be reading (%1).").arg(d->ProjectFileName)});
  EXPECT_EQ(d->Title, d->ProjectFileName);
  EXPECT_EQ(d->mode(), 0);

  dialogs.messages.clear();
  auto f = newDoc();
  // A folder exists but cannot be read as a file, so it must lead to a message too.
  f->ProjectFileName = dir.path();  // a folder
  f->ReadProjectFile();
  EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(ProjectFileTest, FailedSaveIsSilentLeavesNoFileAndKeepsTheProjectModified) {
  auto d = newDoc(kModeMultiSearch);
  d->ModifiedMark = true;
  d->ProjectFileName = dir.filePath("no/such/folder/x.uqvf");
  EXPECT_FALSE(d->WriteProjectFile());
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(d->ModifiedMark);  // not saved: closing must still ask
  EXPECT_EQ(d->Title, d->ProjectFileName);
  // Without a name there is nowhere to save, which counts as a failed save.
  d->ProjectFileName.clear();
  EXPECT_FALSE(d->WriteProjectFile());
}

TEST_F(ProjectFileTest, SaveReplacesTheOldFileAndLeavesNoTemporaryFile) {
  std::string p = path("over.uqvf");
  // The old content is far longer than the new one, so any rest of it left behind would show in
  // the size.
  writeBytes(p, std::string(100000, 'x'));
  auto d = newDoc(kModeMultiSearch);
  d->ProjectFileName = QString::fromStdString(p);
  ASSERT_TRUE(d->WriteProjectFile());
  EXPECT_EQ(readBytes(p).size(), encoded(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]", "[Word List]"})).size());
  // Hidden files are counted too, since a temporary file may have a name that starts with a dot.
  // The one entry is the project itself.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Writing a new file and renaming it over the link would replace the link and leave the real file
// old. The save has to end up in the link's target.
TEST_F(ProjectFileTest, SaveThroughASymbolicLinkKeepsTheLink) {
  std::string target = path("real.uqvf");
  std::string link = path("link.uqvf");
  writeBytes(target, "old");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  auto d = newDoc(kModeMultiSearch);
  d->ProjectFileName = QString::fromStdString(link);
  ASSERT_TRUE(d->WriteProjectFile());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
  EXPECT_EQ(readBytes(target).size(), readBytes(link).size());
  EXPECT_NE(readBytes(target), "old");
}

struct ProjectModeCase {
  const char* name;
  bool exists;      // a file of that name is there before the save
  mode_t before;    // its permissions
  mode_t mask;      // the umask of the save
  mode_t expected;  // the saved file's permissions
};

class ProjectFilePermissions : public ProjectFileTest,
                               public ::testing::WithParamInterface<ProjectModeCase> {};

// A saved project keeps the permissions of the file it replaces; a new one gets what the
// user's umask allows, like any file the user makes (a private umask keeps it private).
TEST_P(ProjectFilePermissions, AsTheUserWants) {
  const ProjectModeCase& c = GetParam();
  const std::string p = path("perm.uqvf");
  if (c.exists) {
    writeBytes(p, "old");
    // Set explicitly, because the permissions of a newly written file depend on the umask of the
    // test run.
    ASSERT_EQ(::chmod(p.c_str(), c.before), 0);
  }
  auto d = newDoc(kModeMultiSearch);
  d->ProjectFileName = QString::fromStdString(p);
  // The umask belongs to the whole process. It is put back before the first check, since a failing
  // ASSERT returns at once and would leave the changed mask to later tests.
  const mode_t old = ::umask(c.mask);
  const bool saved = d->WriteProjectFile();
  ::umask(old);
  ASSERT_TRUE(saved);
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  // The mask also covers the set-id and sticky bits, so none of them may appear by accident.
  EXPECT_EQ(st.st_mode & 07777, c.expected);
}

// A new file starts from 0666 less the umask: 022 gives 0644, 077 gives 0600 and 002 gives 0664.
// The existing file keeps 0640 although a umask of 077 would have made it 0600.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFilePermissions,
    ::testing::Values(ProjectModeCase{"new_usual_umask", false, 0, 022, 0644},
                      ProjectModeCase{"new_private_umask", false, 0, 077, 0600},
                      ProjectModeCase{"new_group_umask", false, 0, 002, 0664},
                      ProjectModeCase{"existing_keeps_its_mode", true, 0640, 077, 0640}),
    [](const auto& info) { return std::string(info.param.name); });

// The extension is added only to a name that has none; another one is left as it is.
TEST_F(ProjectFileTest, ExtensionOfTheBuild) {
  EXPECT_EQ(withProjectExtension("a/b"), QString(kWideBuild ? "a/b.uqvf" : "a/b.qvf"));
  EXPECT_EQ(withProjectExtension("a/b.txt"), QString("a/b.txt"));
}

// --- Encodings

TEST_F(ProjectFileTest, LineBreaksOfEveryKind) {
  // Mixes LF, CR and CRLF, has a blank line in the file list and no break after the last line.
  // That last rule must still be read.
  auto d = readText(std::string(magic()) + "\nFileVer 1.0\rType=Multi Search\r\n[File List]\n\n[Word List]\nw;");
  EXPECT_TRUE(dialogs.messages.isEmpty());
  ASSERT_EQ(d->Words.size(), 1u);
  EXPECT_TRUE(d->Sources.empty());  // the blank line is no source
}

struct EncodingCase {
  const char* name;
  std::string mark;
  int form;  // 0 UTF-16LE, 1 UTF-16BE, 2 UTF-8, 3 plain code page
};

class Encoding : public ProjectFileTest, public ::testing::WithParamInterface<EncodingCase> {};

// The same text is stored in four forms, and the mark alone tells the reader which it is. It has
// letters of two and three UTF-8 bytes, so a wrong choice would spoil the texts compared below.
TEST_P(Encoding, ReadsByItsMark) {
  std::string text = crlfJoin({"Unicode Quillon File", "FileVer 1.0", "Type=Multi Replace",
                               "destination directory=/zïel/", "[File List]", "/q/ä;/d/;*.*;;D;Y;0;0;0;0;0;N;",
                               "[Word List]", "grüße €;sub;rep;N;N;N;N;N;N;N;N;0;0;0;0;0;#59;N;0;N;N;"});
  const EncodingCase& c = GetParam();
  // The plain form holds the same UTF-8 bytes as the marked one, without the mark, so it is read
  // through a code page that must give the same letters.
  std::string body = c.form == 0   ? test::utf16Bytes(text, false)
                     : c.form == 1 ? test::utf16Bytes(text, true)
                                   : text;
  std::string p = path("enc.uqvf");
  writeBytes(p, c.mark + body);
  auto d = readFile(p);
  if constexpr (!kWideBuild) {
    // The 8-bit build reads bytes and knows only its own magic line.
    EXPECT_EQ(dialogs.messages, QStringList{"Bad file format !"});
    return;
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_EQ(d->mode(), kModeMultiReplace);
  EXPECT_EQ(d->DefaultDestDir, tx("/zïel/"));
  ASSERT_EQ(d->Words.size(), 1u);
  EXPECT_EQ(d->Words[0].SearchText, tx("grüße €"));
  ASSERT_EQ(d->Sources.size(), 1u);
  EXPECT_EQ(d->Sources[0].SourcePath, tx("/q/ä"));
}

INSTANTIATE_TEST_SUITE_P(Marks, Encoding,
                         ::testing::Values(EncodingCase{"Utf16LE", "\xFF\xFE", 0},
                                           EncodingCase{"Utf16BE", "\xFE\xFF", 1},
                                           EncodingCase{"Utf8WithMark", "\xEF\xBB\xBF", 2},
                                           EncodingCase{"NoMark", "", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectFileTest, EightBitBuildReadsAPlainFile) {
  if constexpr (kWideBuild) GTEST_SKIP() << "the wide build has its own marks";
  std::string p = path("plain.qvf");
  writeBytes(p, crlfJoin({"Quillon File", "FileVer 1.0", "Type=Multi Search", "[File List]", "[Word List]", "w;"}));
  EXPECT_EQ(readFile(p)->Words.size(), 1u);
}

// Every line ends with CRLF, the last and the empty one included.
TEST(ProjectLines, WideBuildWritesUtf16LittleEndianWithMark) {
  test::TempDir dir;
  std::string p = dir.filePath("l.uqvf").toStdString();
  ASSERT_TRUE(saveProjectLines(p, {tx("ä"), tx("")}));
  if constexpr (kWideBuild) {
    // The length is given because the literal contains zero bytes, which would end it early. The
    // 12 bytes are 2 for the mark, 2 for the letter and 4 for each of the two line ends.
    EXPECT_EQ(readBytes(p), std::string("\xFF\xFE\xE4\x00\r\x00\n\x00\r\x00\n\x00", 12));
  } else {
    EXPECT_EQ(readBytes(p), "\xC3\xA4\r\n\r\n");
  }
}

// Two characters take four bytes after the mark; the fifth cannot form a UTF-16 unit and is
// dropped without an error or an extra line.
TEST(ProjectLines, OddLengthUtf16DropsTheLastByte) {
  std::string bytes = "\xFF\xFE" + test::utf16Bytes("ab", false) + "c";
  auto lines = decodeProjectLines(bytes);
  ASSERT_EQ(lines.size(), 1u);
  if constexpr (kWideBuild) {
    EXPECT_EQ(lines[0], tx("ab"));
  }
}

// FF never occurs in valid UTF-8. The wide string must hold it in a way that the conversion back
// can turn into the same byte.
TEST(ProjectLines, InvalidUtf8KeepsItsBytes) {
  if constexpr (!kWideBuild) GTEST_SKIP();
  // The literal is split before the b because a hex escape takes as many hex digits as follow, and
  // b is one.
  std::string bytes = "\xEF\xBB\xBF" "a\xFF" "b";
  auto lines = decodeProjectLines(bytes);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(utf16ToUtf8(std::u16string(lines[0].begin(), lines[0].end())), "a\xFF" "b");
}

}  // namespace
}  // namespace quillon
