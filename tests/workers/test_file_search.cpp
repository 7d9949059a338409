// The file search on real trees: walk order, messages and their counts, entries,
// patterns, size and date filters, links, unreadable folders, sources that give nothing,
// stop, pause and continue.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/Formats.h"
#include "support/TempTree.h"
#include "workers/FileSearch.h"
#include "workers/Notification.h"

using namespace quillon;
using namespace std::chrono_literals;
using quillon::test::TempTree;

namespace {

// Bounds the waits for a text from the walk, so a walk that hangs fails its test instead of
// blocking at that wait.
constexpr auto kWalkLimit = 20s;

// Starts from the record's defaults and sets a folder source ('D') that includes subfolders ('Y').
// Tests change single fields afterwards, such as SourceKind 'F' for one named file, where the
// include mask holds the file's name.
TSrcFileSelRec dirSource(const std::string& path, const std::string& include = "*") {
  TSrcFileSelRec s;
  s.SourcePath = fromUtf8(path);
  s.IncludeMasks = fromUtf8(include);
  s.SourceKind = 'D';
  s.SubDirs = 'Y';
  return s;
}

// The payloads of the "FileFound" texts, in order.
std::vector<std::string> foundEntries(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts)
    if (notificationName(t) == kFileFoundName) out.emplace_back(notificationPayload(t));
  return out;
}

// The found files' paths: a directory-walk entry without its last two fields (read
// from the right, as a name may hold a ";").
std::vector<std::string> foundPaths(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (std::string e : foundEntries(texts)) {
    // Example: "/t/src/a.txt;;N;" loses its last ";", then "N" with the ";" before it, then the
    // empty destination, which leaves "/t/src/a.txt". The file form of an entry has one more
    // field, so its destination would be left on the path; tests of that form compare foundEntries
    // instead.
    e.pop_back();
    e.resize(e.rfind(';'));
    e.resize(e.rfind(';'));
    out.push_back(e);
  }
  return out;
}

// The set drops order and duplicates, so a file reported twice looks the same as one reported
// once. Tests that care about either compare foundPaths or check its size.
std::set<std::string> foundNames(const std::vector<std::string>& texts) {
  std::set<std::string> out;
  for (const auto& p : foundPaths(texts)) out.insert(p.substr(p.rfind('/') + 1));
  return out;
}

// Compares whole texts, not message names, so a counter has to be asked for with its number, as in
// "scCounter;10;".
size_t countOf(const std::vector<std::string>& texts, std::string_view t) {
  return static_cast<size_t>(std::count(texts.begin(), texts.end(), std::string(t)));
}

// Runs one walk to its "Ready" and stops the thread, as the window does.
std::vector<std::string> runWalk(const std::vector<TSrcFileSelRec>& sources,
                                 int mode = kModeMultiSearch, TMainFileSearch** out = nullptr) {
  // The sink is declared before the search, so it is destroyed after it and outlives the thread
  // that sends to it.
  RecordingSink sink;
  TMainFileSearch fs(&sink);
  fs.CreateThread(mode);
  fs.StartWalk(sources);
  const bool ready = sink.waitFor(kReadyText, kWalkLimit);
  // EXPECT lets the function go on after a timeout, so the thread is still stopped and joined. The
  // texts are read after waitForEnd, when the walk can add no more.
  EXPECT_TRUE(ready) << "the walk never sent Ready";
  fs.StopWalk();
  fs.waitForEnd();
  (void)out;
  return sink.texts();
}

// GoogleTest builds a new fixture object for each test, so the tests do not see one another's
// files. A failed ASSERT in SetUp keeps the test body from running without a root folder.
class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tree.ok()); }
  TempTree tree;
};

// Messages and counting

TEST_F(FileSearchTest, TwentyFiveEntriesGiveTwoCountersAndTwentyFiveScanned) {
  for (int i = 0; i < 25; ++i) tree.file("src/f" + std::to_string(i) + ".txt");
  auto texts = runWalk({dirSource(tree.path("src"))});
  EXPECT_EQ(countOf(texts, kFileScannedText), 25u);
  EXPECT_EQ(countOf(texts, "scCounter;10;"), 1u);
  EXPECT_EQ(countOf(texts, "scCounter;20;"), 1u);
  // Counting by message name catches counters with an unexpected number too: 25 entries give one
  // at 10 and one at 20, but none at 25 for the rest.
  size_t counters = 0;
  for (const auto& t : texts) counters += notificationName(t) == kScCounterName;
  EXPECT_EQ(counters, 2u);
  EXPECT_EQ(foundEntries(texts).size(), 25u);
  EXPECT_EQ(countOf(texts, kReadyText), 1u);
  EXPECT_EQ(texts.back(), std::string(kReadyText));
}

TEST_F(FileSearchTest, CounterComesBeforeTheScannedTextOfItsEntry) {
  for (int i = 0; i < 10; ++i) tree.file("src/f" + std::to_string(i) + ".txt");
  // The include pattern "none" matches none of the files, so no FileFound texts shift the
  // positions checked below.
  auto texts = runWalk({dirSource(tree.path("src"), "none")});
  // Nine scanned texts, the counter at ten, the tenth scanned text, Ready.
  ASSERT_EQ(texts.size(), 12u);
  EXPECT_EQ(texts[9], "scCounter;10;");
  EXPECT_EQ(texts[10], std::string(kFileScannedText));
}

TEST_F(FileSearchTest, FoldersAreNotCountedAsEntries) {
  tree.file("src/a.txt");
  tree.dir("src/sub1");
  tree.dir("src/sub2/deeper");
  auto texts = runWalk({dirSource(tree.path("src"))});
  EXPECT_EQ(countOf(texts, kFileScannedText), 1u);
  EXPECT_EQ(foundEntries(texts).size(), 1u);
}

// Walk order

TEST_F(FileSearchTest, WalkIsBreadthFirstInListingOrder) {
  tree.file("src/top1.txt");
  tree.file("src/top2.txt");
  tree.file("src/a/a1.txt");
  tree.file("src/a/x/ax1.txt");
  tree.file("src/b/b1.txt");
  tree.file("src/b/y/by1.txt");
  tree.file("src/c/c1.txt");
  auto paths = foundPaths(runWalk({dirSource(tree.path("src"))}));
  ASSERT_EQ(paths.size(), 7u);
  // Counts the slashes after ".../src": top1.txt has depth 1, a/a1.txt depth 2 and a/x/ax1.txt
  // depth 3. In a breadth-first walk this number may stay equal or grow from one path to the next,
  // but not fall.
  auto depth = [&](const std::string& p) {
    return std::count(p.begin() + tree.path("src").size(), p.end(), '/');
  };
  for (size_t i = 1; i < paths.size(); ++i)
    EXPECT_LE(depth(paths[i - 1]), depth(paths[i])) << paths[i - 1] << " before " << paths[i];

  // The first level follows the order in which the file system lists the folders.
  std::vector<std::string> dirs;
  // The length tells folders from files here: "a", "b" and "c" have one character, the files
  // top1.txt and top2.txt more. New entries directly in src have to keep to that.
  for (const auto& n : tree.listing("src"))
    if (n.size() == 1) dirs.push_back(n);
  std::vector<std::string> seen;
  // At depth 2 the first character after "src/" is the folder's name, so "src/b/b1.txt" gives "b".
  // The resulting order must equal the listing, whatever order the file system uses.
  for (const auto& p : paths)
    if (depth(p) == 2) seen.push_back(p.substr(tree.path("src/").size(), 1));
  EXPECT_EQ(seen, dirs);

  // Files within a folder in listing order.
  std::vector<std::string> top;
  for (const auto& n : tree.listing("src"))
    if (n.size() > 1) top.push_back(tree.path("src/" + n));
  // The two top-level files come before the contents of the subfolders, so they fill the first two
  // places.
  EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 2), top);
}

TEST_F(FileSearchTest, SubDirsNoWalksOnlyTheFolderItself) {
  tree.file("src/top.txt");
  tree.file("src/sub/inner.txt");
  auto src = dirSource(tree.path("src"));
  src.SubDirs = 'N';
  auto texts = runWalk({src});
  EXPECT_EQ(foundNames(texts), std::set<std::string>{"top.txt"});
  EXPECT_EQ(countOf(texts, kFileScannedText), 1u);
}

TEST_F(FileSearchTest, SourcesAreWalkedInListOrder) {
  tree.file("one/1.txt");
  tree.file("two/2.txt");
  // "two" is listed before "one", against both the order of creation and the alphabet, so a walk
  // that sorted its sources would fail here.
  auto paths = foundPaths(runWalk({dirSource(tree.path("two")), dirSource(tree.path("one"))}));
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], tree.path("two/2.txt"));
  EXPECT_EQ(paths[1], tree.path("one/1.txt"));
}

// Entries

TEST_F(FileSearchTest, EntryOfADirectoryWalkInSearchMode) {
  tree.file("src/a.txt");
  // The source path ends with a slash here, and the entry must still have a single slash before
  // the file name.
  auto entries = foundEntries(runWalk({dirSource(tree.path("src") + "/")}));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], tree.path("src/a.txt") + ";;N;");
}

TEST_F(FileSearchTest, EntryCarriesMirroredDestinationAndFlag) {
  tree.file("src/a.txt");
  tree.file("src/sub/b.txt");
  auto src = dirSource(tree.path("src"));
  src.DestDir = fromUtf8(tree.path("dest"));
  src.ByFileName = true;
  // In a replace mode a folder source needs a destination to be walked at all, which is why
  // DestDir is set above.
  auto entries = foundEntries(runWalk({src}, kModeMultiReplace));
  ASSERT_EQ(entries.size(), 2u);
  // The destination comes back as a folder with a closing slash, and the file's place below the
  // source is repeated under it: src/sub/b.txt goes to dest/sub/. ByFileName shows up as "Y" in
  // the last field.
  EXPECT_EQ(entries[0], tree.path("src/a.txt") + ";" + tree.path("dest/") + ";Y;");
  EXPECT_EQ(entries[1], tree.path("src/sub/b.txt") + ";" + tree.path("dest/sub/") + ";Y;");
}

TEST_F(FileSearchTest, FoundTextEndsWithTwoSeparators) {
  tree.file("src/a.txt");
  auto texts = runWalk({dirSource(tree.path("src"))});
  // texts[0] is the scanned text of the same file, so the found text is second. The entry ends
  // with its own ";" and the message adds another, hence the two at the end.
  EXPECT_EQ(texts[1], "FileFound;" + tree.path("src/a.txt") + ";;N;;");
}

TEST_F(FileSearchTest, SourcePathThatIsAFileGivesTheFileForm) {
  tree.file("src/one.txt");
  // The source keeps the kind 'D' although its path names a file; the walk has to notice that
  // itself. Its entry carries two flags, "N;N;", where a folder walk gives one.
  auto src = dirSource(tree.path("src/one.txt"));
  src.DestDir = fromUtf8(tree.path("dest/"));
  auto texts = runWalk({src}, kModeSingleReplace);
  auto entries = foundEntries(texts);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], tree.path("src/one.txt") + ";" + tree.path("dest/") + ";N;N;");
  EXPECT_EQ(countOf(texts, kFileScannedText), 1u);
}

TEST_F(FileSearchTest, SingleFileSourceIsItsFolderWithTheNameAsPattern) {
  tree.file("src/one.txt");
  tree.file("src/other.txt");
  TSrcFileSelRec src = dirSource(tree.path("src"), "one.txt");
  src.SourceKind = 'F';
  src.SubDirs = 'N';
  EXPECT_EQ(foundNames(runWalk({src})), std::set<std::string>{"one.txt"});
}

// A file source means that one file: a name with pattern characters is no pattern, and
// the name's letter case counts.
struct ExactFileCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits or underscores.
  const char* name;
  const char* file;
  // Mostly names that the wanted name would match if it were read as a pattern or a list:
  // "a[1].txt" would take a1.txt, and "a;b.txt" would take "a" and "b.txt".
  std::vector<const char*> decoys;
};

class ExactFileTest : public FileSearchTest, public ::testing::WithParamInterface<ExactFileCase> {};

TEST_P(ExactFileTest, FindsOnlyTheNamedFile) {
  const ExactFileCase& c = GetParam();
  tree.file(std::string("src/") + c.file);
  for (const char* d : c.decoys) tree.file(std::string("src/") + d);
  TSrcFileSelRec src = dirSource(tree.path("src") + "/", c.file);
  src.SourceKind = 'F';
  src.SubDirs = 'N';
  auto texts = runWalk({src});
  EXPECT_EQ(foundPaths(texts), std::vector<std::string>{tree.path(std::string("src/") + c.file)});
  // A count of one shows that the decoys were not even looked at, not merely filtered out
  // afterwards.
  EXPECT_EQ(countOf(texts, kFileScannedText), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExactFileTest,
    ::testing::Values(ExactFileCase{"Brackets", "a[1].txt", {"a1.txt", "a[1]x.txt"}},
                      ExactFileCase{"Star", "star*.txt", {"starX.txt", "star.txt"}},
                      ExactFileCase{"Question", "q?.txt", {"qx.txt"}},
                      ExactFileCase{"LetterCase", "TR.UQVF", {"tr.uqvf"}},
                      ExactFileCase{"Semicolon", "a;b.txt", {"a", "b.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSearchTest, MissingSingleFileGivesNothingEvenWhenAPatternWouldMatch) {
  tree.file("src/a1.txt");
  TSrcFileSelRec src = dirSource(tree.path("src"), "a[1].txt");
  src.SourceKind = 'F';
  // Read as a pattern, "a[1].txt" would match the a1.txt that exists. Taken literally, the file is
  // missing, and a missing file is not counted as scanned.
  auto texts = runWalk({src});
  EXPECT_TRUE(foundEntries(texts).empty());
  EXPECT_EQ(countOf(texts, kFileScannedText), 0u);
}

TEST_F(FileSearchTest, SingleFileSourceKeepsItsSizeFilter) {
  tree.sized("src/big.txt", 2000);
  TSrcFileSelRec src = dirSource(tree.path("src"), "big.txt");
  src.SourceKind = 'F';
  // The file has 2000 bytes, so a limit of 1000 shuts it out even though it is named. Zero below
  // switches the limit off, and the same source finds it.
  src.MaxSize = 1000;
  EXPECT_TRUE(foundEntries(runWalk({src})).empty());
  src.MaxSize = 0;
  EXPECT_EQ(foundNames(runWalk({src})), std::set<std::string>{"big.txt"});
}

// Sources that are not there

TEST_F(FileSearchTest, MissingSourcesAreNamed) {
  tree.file("src/a.txt");
  TSrcFileSelRec there = dirSource(tree.path("src"));
  TSrcFileSelRec gone = dirSource(tree.path("gone"));
  TSrcFileSelRec file = dirSource(tree.path("src"), "a.txt");
  file.SourceKind = 'F';
  TSrcFileSelRec goneFile = dirSource(tree.path("src"), "b[1].txt");
  goneFile.SourceKind = 'F';
  TSrcFileSelRec noPath;  // not usable: never walked, never named
  // The result follows the order of the sources. A missing folder is given by its path, a missing
  // file by folder and name together, with the brackets left as they are.
  EXPECT_EQ(missingSources({there, gone, file, goneFile, noPath}, kModeMultiSearch),
            (std::vector<std::string>{tree.path("gone"), tree.path("src/b[1].txt")}));
  // A replace-mode source without destination is not walked, so it is not named either.
  EXPECT_TRUE(missingSources({gone}, kModeMultiReplace).empty());
  gone.DestDir = fromUtf8(tree.path("dest"));
  EXPECT_EQ(missingSources({gone}, kModeMultiReplace).size(), 1u);
}

TEST_F(FileSearchTest, NamesKeepTheirBytes) {
  // The ";" in this name is the field separator of the entries, which foundPaths survives by
  // cutting from the right. A hex escape takes in all hex digits that follow it, so the character
  // after "\xa9" must not be one.
  tree.file("src/caf\xc3\xa9;menu.txt");
  // The byte 0xFF cannot occur in valid UTF-8, so this name comes back intact only if its raw
  // bytes are carried through the text conversions.
  tree.file("src/raw\xff.txt");
  auto names = foundNames(runWalk({dirSource(tree.path("src"))}));
  EXPECT_EQ(names, (std::set<std::string>{"caf\xc3\xa9;menu.txt", "raw\xff.txt"}));
}

// Tests

struct PatternCase {
  const char* name;
  const char* include;
  const char* exclude;
  // Compared as a complete set, so a file too many fails a case just as a missing one does.
  std::set<std::string> found;
};

class PatternTest : public FileSearchTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternTest, IncludeThenExclude) {
  // The names cover the awkward cases: no dot at all, an extension in capitals, a leading blank
  // and a leading dot. A name added here has to be added to the expected sets it matches.
  for (const char* n : {"a.txt", "b.log", "README", "c.TXT", " d.txt", ".hidden"})
    tree.file(std::string("src/") + n);
  auto src = dirSource(tree.path("src"), GetParam().include);
  src.ExcludeMasks = fromUtf8(GetParam().exclude);
  EXPECT_EQ(foundNames(runWalk({src})), GetParam().found);
}

// "*.*" asks for a dot, which README lacks, while ".hidden" fits because "*" may stand for
// nothing. In "*.log; *.txt" the blank belongs to the second pattern, so " d.txt" matches and
// a.txt does not. "[ab]?*" wants an a or b and at least one more character.
const PatternCase kPatternCases[] = {
    {"StarDotStarNeedsDot", "*.*", "", {"a.txt", "b.log", "c.TXT", " d.txt", ".hidden"}},
    {"StarTakesAllAndHidden", "*", "", {"a.txt", "b.log", "README", "c.TXT", " d.txt", ".hidden"}},
    {"ExtensionWithoutCase", "*.txt", "", {"a.txt", "c.TXT", " d.txt"}},
    {"ListOfTwo", "*.txt;*.log", "", {"a.txt", "b.log", "c.TXT", " d.txt"}},
    {"BlankKeptAfterSeparator", "*.log; *.txt", "", {"b.log", " d.txt"}},
    {"ExcludeRemoves", "*", "*.txt;.*", {"b.log", "README"}},
    {"ExcludeBlankIgnored", "*.log", " ", {"b.log"}},
    {"SetAndQuestion", "[ab]?*", "", {"a.txt", "b.log"}},
    {"NoPatternFindsNothing", "", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Patterns, PatternTest, ::testing::ValuesIn(kPatternCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
  const char* name;
  // Both bounds are in bytes and belong to the range; 0 means that the bound is not applied.
  int64_t minSize, maxSize;
  std::set<std::string> found;
};

class SizeTest : public FileSearchTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeTest, Bounds) {
  // Each file's name is its size, so s100 holds exactly 100 bytes. s0 is an empty file, which must
  // still be found when there is no lower bound.
  for (size_t n : {0, 10, 100, 1000}) tree.sized("src/s" + std::to_string(n), n);
  auto src = dirSource(tree.path("src"));
  src.MinSize = GetParam().minSize;
  src.MaxSize = GetParam().maxSize;
  EXPECT_EQ(foundNames(runWalk({src})), GetParam().found);
}

// The range 10 to 100 keeps s10 and s100, which lie exactly on the bounds. Narrowed by one byte on
// both sides, to 11 and 99, it finds nothing.
const SizeCase kSizeCases[] = {
    {"NoBounds", 0, 0, {"s0", "s10", "s100", "s1000"}},
    {"MinOnly", 10, 0, {"s10", "s100", "s1000"}},
    {"MaxOnly", 0, 100, {"s0", "s10", "s100"}},
    {"ExactSize", 100, 100, {"s100"}},
    {"BetweenNone", 11, 99, {}},
    {"Range", 10, 100, {"s10", "s100"}},
};

INSTANTIATE_TEST_SUITE_P(Sizes, SizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DateCase {
  const char* name;
  int fromYear, fromMonth, fromDay;  // 0: no bound
  int toYear, toMonth, toDay;
  std::set<std::string> found;
};

class DateTest : public FileSearchTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateTest, Bounds) {
  // The files get their times at hour 12, while the bounds below are given without an hour.
  // "FromSameDayMorning" relies on this: its bound has the date of d2023 and must still let the
  // file through.
  const struct {
    const char* name;
    int y, m, d;
  } files[] = {{"d2020", 2020, 1, 1}, {"d2021", 2021, 6, 15}, {"d2023", 2023, 3, 3}};
  for (const auto& f : files) {
    tree.file(std::string("src/") + f.name);
    ASSERT_TRUE(tree.setMtime(std::string("src/") + f.name,
                              unixFromDateTime(encodeDateTime(f.y, f.m, f.d, 12))));
  }
  const auto& c = GetParam();
  auto src = dirSource(tree.path("src"));
  // The year alone decides whether there is a bound; with year 0 the month and day are not looked
  // at and the filter field is set to 0.
  src.ModifiedFrom = c.fromYear ? encodeDateTime(c.fromYear, c.fromMonth, c.fromDay) : 0;
  src.ModifiedTo = c.toYear ? encodeDateTime(c.toYear, c.toMonth, c.toDay) : 0;
  EXPECT_EQ(foundNames(runWalk({src})), c.found);
}

const DateCase kDateCases[] = {
    {"NoBounds", 0, 0, 0, 0, 0, 0, {"d2020", "d2021", "d2023"}},
    {"FromOnly", 2021, 1, 1, 0, 0, 0, {"d2021", "d2023"}},
    {"ToOnly", 0, 0, 0, 2021, 12, 31, {"d2020", "d2021"}},
    {"FromAndTo", 2021, 1, 1, 2022, 1, 1, {"d2021"}},
    {"ToBeforeAll", 0, 0, 0, 2019, 1, 1, {}},
    {"FromSameDayMorning", 2023, 3, 3, 0, 0, 0, {"d2023"}},
};

INSTANTIATE_TEST_SUITE_P(Dates, DateTest, ::testing::ValuesIn(kDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSearchTest, FromBoundIsInclusive) {
  tree.file("src/exact");
  const double when = encodeDateTime(2022, 5, 5, 10, 0, 0);
  // The same value sets the file's time and serves as the bound, so rounding in the conversion
  // must not push the file past its own limit.
  ASSERT_TRUE(tree.setMtime("src/exact", unixFromDateTime(when)));
  auto src = dirSource(tree.path("src"));
  src.ModifiedFrom = when;
  EXPECT_EQ(foundNames(runWalk({src})), std::set<std::string>{"exact"});
  // The lower bound is cleared first, so that the second walk tests the upper bound by itself.
  src.ModifiedFrom = 0;
  src.ModifiedTo = when;
  EXPECT_EQ(foundNames(runWalk({src})), std::set<std::string>{"exact"});
}

// Links and odd entries

TEST_F(FileSearchTest, LinkLoopsAreWalkedOnceWhenLinksAreFollowed) {
  tree.file("src/a/a1.txt");
  tree.file("src/b/b1.txt");
  // This target is an absolute path, while the targets below are resolved from the folder that
  // holds the link: "." in src/b means src/b itself, and "../a" means src/a.
  ASSERT_TRUE(tree.link(tree.path("src"), "src/a/up"));  // to an ancestor
  ASSERT_TRUE(tree.link(".", "src/b/self"));             // to itself
  ASSERT_TRUE(tree.link("../a", "src/b/toA"));           // to a sibling
  // These two links name each other, so neither leads to a file or folder, and both walks must get
  // past them.
  ASSERT_TRUE(tree.link("loop2", "src/loop1"));          // a link cycle
  ASSERT_TRUE(tree.link("loop1", "src/loop2"));
  // Without following, the folder links are not entered; with it, a folder reached again by
  // another route must not be walked a second time. Both runs therefore give the same two files.
  for (bool follow : {false, true}) {
    TSrcFileSelRec src = dirSource(tree.path("src"));
    src.FollowLinks = follow;
    auto texts = runWalk({src});
    EXPECT_EQ(foundNames(texts), (std::set<std::string>{"a1.txt", "b1.txt"})) << follow;
    // The set above would hide a file found twice through a link, so the number of paths is
    // checked as well.
    EXPECT_EQ(foundPaths(texts).size(), 2u) << follow;
  }
}

// Links to folders lead out of the tree (to "/", "/proc", another tree): they are
// entered only when the source asks for it.
TEST_F(FileSearchTest, LinksToFoldersAreNotFollowedUnlessAsked) {
  tree.file("src/a.txt");
  tree.file("outside/o.txt");
  tree.file("outside/deeper/p.txt");
  // The target is resolved from src, where the link lies, so it leads to the "outside" folder next
  // to src.
  ASSERT_TRUE(tree.link("../outside", "src/out"));
  ASSERT_TRUE(tree.link("/", "src/root"));
  TSrcFileSelRec src = dirSource(tree.path("src"));
  auto texts = runWalk({src});
  EXPECT_EQ(foundPaths(texts), std::vector<std::string>{tree.path("src/a.txt")});
  EXPECT_EQ(countOf(texts, kFileScannedText), 1u);  // a folder link is no entry

  ::unlink(tree.path("src/root").c_str());
  // The link to "/" has been removed just before; if it were followed, the walk would run through
  // the machine's whole file system.
  src.FollowLinks = true;
  // Files behind a link are reported by the route that was walked, "src/out/...", not by their
  // real place under "outside".
  EXPECT_EQ(foundPaths(runWalk({src})),
            (std::vector<std::string>{tree.path("src/a.txt"), tree.path("src/out/o.txt"),
                                      tree.path("src/out/deeper/p.txt")}));
}

TEST_F(FileSearchTest, ASourceThatIsALinkToAFolderIsWalked) {
  tree.file("real/a.txt");
  ASSERT_TRUE(tree.link("real", "alias"));
  // FollowLinks is left at its default here: it governs links met during the walk, while a source
  // that is itself a link is entered regardless. The path keeps the link's name.
  EXPECT_EQ(foundPaths(runWalk({dirSource(tree.path("alias"))})),
            std::vector<std::string>{tree.path("alias/a.txt")});
}

// A tree deeper than the system's path limit: twenty folders of 255-byte names.
class DeepTree {
 public:
  // Goes down one level at a time, holding a descriptor of the current folder and passing single
  // names to mkdirat and openat, so no call sees the long path. A failure on the way leaves fd at
  // -1 and ok_ false.
  DeepTree(const std::string& base, int levels, size_t nameBytes) : base_(base) {
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
    path_ = base;
    for (int i = 0; i < levels && fd >= 0; ++i) {
      // Each level repeats one letter, so twenty levels run from "aaa..." to "ttt...".
      std::string name(nameBytes, char('a' + i % 26));
      if (::mkdirat(fd, name.c_str(), 0700) != 0) {
        ::close(fd);
        fd = -1;
        break;
      }
      const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
      ::close(fd);
      fd = next;
      // The full path is kept as text for file(); this class does not open anything by it.
      path_ += "/" + name;
      names_.push_back(name);
    }
    if (fd < 0) return;
    const int f = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0600);
    // 11 is the length of "deep needle" without its closing zero byte. A short write counts as a
    // failure.
    ok_ = f >= 0 && ::write(f, "deep needle", 11) == 11;
    if (f >= 0) ::close(f);
    ::close(fd);
  }
  ~DeepTree() {
    // Removed from the bottom up by descriptor: the whole path is too long for one call.
    std::vector<int> fds{::open(base_.c_str(), O_RDONLY | O_DIRECTORY)};
    // fds[0] is the base and fds[i + 1] the folder names_[i], so a folder's parent is always one
    // place before it.
    for (const auto& n : names_) fds.push_back(::openat(fds.back(), n.c_str(), O_RDONLY | O_DIRECTORY));
    ::unlinkat(fds.back(), "deep.txt", 0);
    // A folder can be removed only when empty, so the deepest goes first, by its name in the
    // parent's descriptor. The test "i-- > 0" lets the unsigned index reach 0 without wrapping
    // round inside the loop.
    for (size_t i = names_.size(); i-- > 0;) {
      ::close(fds[i + 1]);
      ::unlinkat(fds[i], names_[i].c_str(), AT_REMOVEDIR);
    }
    ::close(fds[0]);
  }
  bool ok() const { return ok_; }
  std::string file() const { return path_ + "/deep.txt"; }

 private:
  std::string base_, path_;
  std::vector<std::string> names_;
  bool ok_ = false;
};

TEST_F(FileSearchTest, TreesDeeperThanThePathLimitAreWalkedAndRead) {
  tree.dir("src");
  tree.file("src/top.txt");
  // Twenty names of 255 bytes with their slashes add 5120 bytes to the base, and the check below
  // confirms that this exceeds PATH_MAX. The object is destroyed before the fixture's tree, which
  // then has no over-long path left to remove.
  DeepTree deep(tree.path("src"), 20, 255);
  ASSERT_TRUE(deep.ok());
  ASSERT_GT(deep.file().size(), size_t(PATH_MAX));
  auto texts = runWalk({dirSource(tree.path("src"))});
  EXPECT_EQ(foundPaths(texts), (std::vector<std::string>{tree.path("src/top.txt"), deep.file()}));
  std::string content;
  // The walk reports a path that a single open call would refuse as too long, so the reader has to
  // cope with it as well.
  EXPECT_TRUE(fileio::readWholeFile(deep.file(), content));
  EXPECT_EQ(content, "deep needle");
  // A single-file source deep down is found as well.
  TSrcFileSelRec one = dirSource(deep.file().substr(0, deep.file().rfind('/') + 1), "deep.txt");
  one.SourceKind = 'F';
  // A named file takes a different way from a folder walk, so the walk and the check for missing
  // sources are both tried at this depth.
  EXPECT_EQ(foundPaths(runWalk({one})), std::vector<std::string>{deep.file()});
  EXPECT_TRUE(missingSources({one}, kModeMultiSearch).empty());
}

TEST_F(FileSearchTest, LinkedFileIsFoundAndBrokenLinkIsOnlyCounted) {
  tree.file("src/real.txt");
  ASSERT_TRUE(tree.link("real.txt", "src/alias.txt"));
  ASSERT_TRUE(tree.link("missing.txt", "src/broken.txt"));
  auto texts = runWalk({dirSource(tree.path("src"))});
  EXPECT_EQ(foundNames(texts), (std::set<std::string>{"real.txt", "alias.txt"}));
  // The file, the good link and the broken link are each counted, although the broken one gives no
  // entry.
  EXPECT_EQ(countOf(texts, kFileScannedText), 3u);
}

TEST_F(FileSearchTest, PipeIsCountedButNeverQueued) {
  tree.file("src/a.txt");
  // Opening a pipe for reading normally blocks until something writes to it, so a queued pipe
  // could hold up whatever reads the found files.
  ASSERT_EQ(::mkfifo(tree.path("src/pipe.txt").c_str(), 0600), 0);
  auto texts = runWalk({dirSource(tree.path("src"))});
  EXPECT_EQ(foundNames(texts), std::set<std::string>{"a.txt"});
  EXPECT_EQ(countOf(texts, kFileScannedText), 2u);
}

// Unreadable folders need a user the permissions apply to; as root the walk runs in a
// child process that gives up its rights first.
TEST_F(FileSearchTest, UnreadableFolderIsCountedAndSkipped) {
  tree.file("src/a.txt");
  tree.file("src/locked/hidden.txt");
  tree.file("src/open/b.txt");
  ::chmod(tree.root().c_str(), 0755);
  // The modes are set explicitly because the umask and mkdtemp may have left them too narrow for
  // the other user the child turns into.
  for (const char* d : {"src", "src/open", "src/locked"}) ::chmod(tree.path(d).c_str(), 0755);
  for (const char* f : {"src/a.txt", "src/open/b.txt", "src/locked/hidden.txt"})
    ::chmod(tree.path(f).c_str(), 0644);
  // Locking comes last; with the rights gone, an ordinary user could no longer create or change
  // anything inside the folder.
  tree.lock("src/locked");

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit on each path, so it does not run the fixture's destructor and
  // delete the tree that the parent still uses. Its exit codes tell the parent what happened: 3 no
  // change of user, 4 no Ready, 5 a failed write.
  if (pid == 0) {
    ::close(fds[0]);
    // The group is changed first, because after setuid the process no longer has the right to do
    // it.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    RecordingSink sink;
    std::string result;
    {
      TMainFileSearch fs(&sink);
      fs.CreateThread(kModeMultiSearch);
      fs.StartWalk({dirSource(tree.path("src"))});
      if (!sink.waitFor(kReadyText, kWalkLimit)) ::_exit(4);
      // Read before the thread is stopped and joined, while the object behind thread() still
      // exists.
      result = std::to_string(fs.thread()->UnreadableDirCount()) + "\n";
      for (const auto& d : fs.UnreadableDirs()) result += d + "\n";
      fs.StopWalk();
      fs.waitForEnd();
    }
    for (const auto& n : foundNames(sink.texts())) result += n + "\n";
    if (::write(fds[1], result.data(), result.size()) != ssize_t(result.size())) ::_exit(5);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string got;
  char buf[256];
  // read returns 0 once the write end is closed in both processes: the parent closed its copy just
  // above, the child's goes when it exits. Reading before waitpid also keeps the child from
  // blocking on a full pipe.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot give up root rights here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // One unreadable folder, its path, then the names in the sorted order of the set. hidden.txt is
  // missing because its folder could not be listed.
  EXPECT_EQ(got, "1\n" + tree.path("src/locked") + "\na.txt\nb.txt\n");
}

// What a source may leave out: binary files, hidden entries, what ignore files exclude.
// All off by default, so a job finds what it always found.

struct SkipCase {
  const char* name;
  bool skipBinary, skipHidden, useIgnoreFiles;
  std::set<std::string> found;  // paths below src
};

class SkipTest : public FileSearchTest, public ::testing::WithParamInterface<SkipCase> {
 protected:
  void SetUp() override {
    // An override replaces the base version, so the check of the tree has to be called by hand.
    FileSearchTest::SetUp();
    tree.file("src/a.txt", "text");
    // The length is given because the string would otherwise end at its first zero byte; the 5
    // counts that byte too.
    tree.file("src/bin.dat", std::string("ab\0cd", 5));
    // The zero byte comes after 40000 letters, beyond the part at the start that the check looks
    // at, so this file still passes as text.
    tree.file("src/late-nul.txt", std::string(40000, 'a') + std::string(1, '\0'));
    // The literal is split because the "a" would otherwise be read as another hex digit of "\xFE".
    // Two bytes of byte-order mark and two letters of two bytes each make 6.
    tree.file("src/utf16.txt", std::string("\xFF\xFE" "a\0b\0", 6));
    tree.file("src/doc.pdf", std::string("%PDF\0", 5));  // read through its converter
    tree.file("src/.hidden.txt", "text");
    tree.file("src/.config/c.txt", "text");
    tree.file("src/.git/HEAD", "ref");
    // Later lines win: "*.log" drops x.log and keep.log, then "!keep.log" brings the second one
    // back. "build/" drops the folder with its contents. The .ignore file in sub applies to that
    // folder.
    tree.file("src/.gitignore", "*.log\nbuild/\n!keep.log\n");
    tree.file("src/x.log", "log");
    tree.file("src/keep.log", "log");
    tree.file("src/build/out.txt", "text");
    tree.file("src/sub/.ignore", "local.txt\n");
    tree.file("src/sub/local.txt", "text");
    tree.file("src/sub/b.txt", "text");
  }
};

TEST_P(SkipTest, LeavesOutWhatIsAsked) {
  const SkipCase& c = GetParam();
  TSrcFileSelRec src = dirSource(tree.path("src"));
  src.SkipBinary = c.skipBinary;
  src.SkipHidden = c.skipHidden;
  src.UseIgnoreFiles = c.useIgnoreFiles;
  std::set<std::string> found;
  // Paths are cut to the part below src, because names alone would not tell which folder a file
  // was found in.
  for (const auto& p : foundPaths(runWalk({src}))) found.insert(p.substr(tree.path("src/").size()));
  EXPECT_EQ(found, c.found);
}

// Has to list the files that SetUp writes, the ignore files included; a file added there must be
// added here and, where an option drops it, to the case's list.
const std::set<std::string> kEverything = {
    "a.txt",        "bin.dat",    "late-nul.txt",     "utf16.txt",   "doc.pdf",
    ".hidden.txt",  ".config/c.txt", ".git/HEAD",     ".gitignore",  "x.log",
    "keep.log",     "build/out.txt", "sub/.ignore",   "sub/local.txt", "sub/b.txt"};

// Works on a copy, so kEverything stays whole for the other cases. A misspelt name is not noticed
// here, since erasing an absent key does nothing; the comparison in the test then fails.
std::set<std::string> without(std::set<std::string> s, std::initializer_list<const char*> out) {
  for (const char* o : out) s.erase(o);
  return s;
}

// "All" is written out in full: of the 15 files, the binary check takes one, the hidden rule five
// and the ignore files three more, which leaves six.
INSTANTIATE_TEST_SUITE_P(
    Options, SkipTest,
    ::testing::Values(
        SkipCase{"Off", false, false, false, kEverything},
        // A NUL byte after the first block, or in a UTF-16 text, is no sign of a binary file.
        SkipCase{"Binary", true, false, false, without(kEverything, {"bin.dat"})},
        SkipCase{"Hidden", false, true, false,
                 without(kEverything, {".hidden.txt", ".config/c.txt", ".git/HEAD", ".gitignore",
                                       "sub/.ignore"})},
        // Git's own folder is never searched along with the ignore files.
        SkipCase{"IgnoreFiles", false, false, true,
                 without(kEverything, {".git/HEAD", "x.log", "build/out.txt", "sub/local.txt"})},
        SkipCase{"All", true, true, true,
                 {"a.txt", "late-nul.txt", "utf16.txt", "doc.pdf", "keep.log", "sub/b.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSearchTest, SkippedEntriesAreNotCounted) {
  tree.file("src/a.txt");
  tree.file("src/.b.txt");
  tree.file("src/bin.dat", std::string("\0", 1));
  TSrcFileSelRec src = dirSource(tree.path("src"));
  src.SkipHidden = true;
  src.SkipBinary = true;
  auto texts = runWalk({src});
  // The hidden file is not there for the walk; the binary one is looked at and left out.
  EXPECT_EQ(countOf(texts, kFileScannedText), 2u);
  EXPECT_EQ(foundNames(texts), std::set<std::string>{"a.txt"});
}

TEST_F(FileSearchTest, IgnoreFilesAboveTheSourceCountInsideACheckout) {
  // An empty .git folder is enough to mark repo as a checkout, which is what makes the ignore file
  // above the source count.
  tree.dir("repo/.git");
  // The leading slash ties "/src/gen/" to the folder of the ignore file, so it must be matched
  // from repo although the walk starts in repo/src.
  tree.file("repo/.gitignore", "*.o\n/src/gen/\n");
  tree.file("repo/src/a.c");
  tree.file("repo/src/a.o");
  tree.file("repo/src/gen/g.c");
  TSrcFileSelRec src = dirSource(tree.path("repo/src"));
  src.UseIgnoreFiles = true;
  EXPECT_EQ(foundPaths(runWalk({src})), std::vector<std::string>{tree.path("repo/src/a.c")});
}

TEST_F(FileSearchTest, ANamedFileIsSearchedEvenWhenHiddenOrIgnored) {
  tree.file("src/.gitignore", "*.log\n");
  tree.file("src/.env", "x");
  tree.file("src/x.log", "x");
  // Both options are on for both names, so .env would fall to the hidden rule and x.log to the
  // ignore file if the source were a folder.
  for (const char* name : {".env", "x.log"}) {
    TSrcFileSelRec src = dirSource(tree.path("src"), name);
    src.SourceKind = 'F';
    src.SkipHidden = true;
    src.UseIgnoreFiles = true;
    EXPECT_EQ(foundNames(runWalk({src})), std::set<std::string>{name});
  }
}

TEST_F(FileSearchTest, ANamedBinaryFileIsSkippedWhenAsked) {
  tree.file("src/bin.dat", std::string("\0", 1));
  TSrcFileSelRec src = dirSource(tree.path("src"), "bin.dat");
  src.SourceKind = 'F';
  // Unlike the hidden and ignore rules, the binary check looks at the content and also applies to
  // a file that was named.
  src.SkipBinary = true;
  EXPECT_TRUE(foundEntries(runWalk({src})).empty());
}

// Sources that give nothing

struct EmptyRunCase {
  const char* name;
  int mode;
  bool withPath;
  bool withDest;
  bool exists;
};

class EmptyRunTest : public FileSearchTest, public ::testing::WithParamInterface<EmptyRunCase> {};

TEST_P(EmptyRunTest, StillEndsWithReady) {
  tree.file("src/a.txt");
  const auto& c = GetParam();
  // The path is chosen first and cleared afterwards, so withPath false wins over whatever "exists"
  // says.
  TSrcFileSelRec src = dirSource(c.exists ? tree.path("src") : tree.path("nowhere"));
  if (!c.withPath) src.SourcePath.clear();
  if (c.withDest) src.DestDir = fromUtf8(tree.path("dest"));
  auto texts = runWalk({src}, c.mode);
  EXPECT_TRUE(foundEntries(texts).empty());
  EXPECT_EQ(countOf(texts, kReadyText), 1u);
}

// The last case has a destination, so it is not dropped for lacking one and really gets as far as
// the missing folder.
const EmptyRunCase kEmptyRunCases[] = {
    {"ReplaceWithoutDestination", kModeSingleReplace, true, false, true},
    {"MultiReplaceWithoutDestination", kModeMultiReplace, true, false, true},
    {"EmptySourcePath", kModeMultiSearch, false, false, true},
    {"MissingFolder", kModeMultiSearch, true, false, false},
    {"MissingFolderReplace", kModeMultiReplace, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Sources, EmptyRunTest, ::testing::ValuesIn(kEmptyRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSearchTest, EmptySourceListStillEnds) {
  auto texts = runWalk({});
  EXPECT_EQ(texts, std::vector<std::string>{std::string(kReadyText)});
}

TEST_F(FileSearchTest, ReplaceModeSkipsOnlySourcesWithoutDestination) {
  tree.file("with/a.txt");
  tree.file("without/b.txt");
  auto with = dirSource(tree.path("with"));
  with.DestDir = fromUtf8(tree.path("dest"));
  auto without = dirSource(tree.path("without"));
  // The source without a destination comes first, which shows that the walk passes over it and
  // goes on to the next one.
  EXPECT_EQ(foundNames(runWalk({without, with}, kModeMultiReplace)),
            std::set<std::string>{"a.txt"});
  EXPECT_EQ(foundNames(runWalk({without, with}, kModeMultiSearch)),
            (std::set<std::string>{"a.txt", "b.txt"}));
}

// Control

TEST_F(FileSearchTest, ReadyIsSentOnceAndTheWalkIsNotRepeated) {
  tree.file("src/a.txt");
  RecordingSink sink;
  TMainFileSearch fs(&sink);
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk({dirSource(tree.path("src"))});
  ASSERT_TRUE(sink.waitFor(kReadyText, kWalkLimit));
  std::this_thread::sleep_for(1200ms);  // longer than the pause after "Ready"
  // Scanned, found and Ready make three texts for one file; a second pass would have added more.
  EXPECT_EQ(sink.texts().size(), 3u);
  fs.StopWalk();
  fs.waitForEnd();
  EXPECT_FALSE(fs.ThreadExists());
}

TEST_F(FileSearchTest, NoReadyWhenNotAsked) {
  tree.file("src/a.txt");
  RecordingSink sink;
  TMainFileSearch fs(&sink);
  fs.setNotifyReady(false);
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk({dirSource(tree.path("src"))});
  // There is no Ready to wait for, so the test waits for the file's two texts and then leaves a
  // moment in which an unwanted Ready would arrive.
  ASSERT_TRUE(sink.waitUntil([](const auto& t) { return t.size() >= 2; }, kWalkLimit));
  std::this_thread::sleep_for(50ms);
  fs.StopWalk();
  fs.waitForEnd();
  EXPECT_EQ(sink.count(kReadyText), 0u);
  EXPECT_EQ(sink.texts().size(), 2u);
}

TEST_F(FileSearchTest, StopDuringTheWalkEndsItWithoutReady) {
  for (int i = 0; i < 200; ++i) tree.file("src/f" + std::to_string(i));
  RecordingSink sink;
  TMainFileSearch fs(&sink);
  sink.setHandler([&](const std::string& t) {
    // The stop is asked for from inside the sink's handler, so StopWalk must not wait for the
    // thread to end.
    if (t == "scCounter;20;") fs.StopWalk();
  });
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk({dirSource(tree.path("src"))});
  fs.waitForEnd();
  EXPECT_EQ(sink.count(kReadyText), 0u);
  // The counter comes before the scanned text of its own entry: nineteen texts precede
  // "scCounter;20;", and the twentieth may still follow.
  EXPECT_LE(sink.count(kFileScannedText), 20u);
  EXPECT_LE(fs.ScannedCount(), 21);
  EXPECT_FALSE(fs.ThreadExists());
  EXPECT_FALSE(fs.Paused());
}

TEST_F(FileSearchTest, PauseHoldsTheWalkAndContinueGoesOnFromThere) {
  for (int i = 0; i < 25; ++i) tree.file("src/f" + std::to_string(i));
  RecordingSink sink;
  TMainFileSearch fs(&sink);
  sink.setHandler([&](const std::string& t) {
    // The walk is paused from the handler at the tenth entry, before that entry's scanned text has
    // been sent.
    if (t == "scCounter;10;") fs.Pause();
  });
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk({dirSource(tree.path("src"))});
  ASSERT_TRUE(sink.waitFor("scCounter;10;", kWalkLimit));
  // Gives the entry in progress time to finish, so that the number sampled next is a settled one.
  // The second sample must then be equal.
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(fs.Paused());
  const size_t held = sink.count(kFileScannedText);
  EXPECT_LE(held, 11u);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sink.count(kFileScannedText), held);
  fs.Pause();  // already paused: nothing changes
  fs.Continue();
  EXPECT_FALSE(fs.Paused());
  ASSERT_TRUE(sink.waitFor(kReadyText, kWalkLimit));
  EXPECT_EQ(sink.count(kFileScannedText), 25u);  // no entry counted twice
  EXPECT_EQ(foundEntries(sink.texts()).size(), 25u);
  EXPECT_EQ(fs.ScannedCount(), 25);
  fs.StopWalk();
  fs.waitForEnd();
}

TEST_F(FileSearchTest, StopEndsAPausedWalk) {
  for (int i = 0; i < 30; ++i) tree.file("src/f" + std::to_string(i));
  RecordingSink sink;
  TMainFileSearch fs(&sink);
  sink.setHandler([&](const std::string& t) {
    if (t == "scCounter;10;") fs.Pause();
  });
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk({dirSource(tree.path("src"))});
  ASSERT_TRUE(sink.waitFor("scCounter;10;", kWalkLimit));
  // Stop is called without Continue, so it has to wake the paused thread itself; otherwise
  // waitForEnd would not return.
  fs.StopWalk();
  fs.waitForEnd();
  EXPECT_FALSE(fs.ThreadExists());
  EXPECT_EQ(sink.count(kReadyText), 0u);
}

TEST_F(FileSearchTest, AfterTheThreadEndsOperationsDoNothingUntilCreate) {
  tree.file("src/a.txt");
  RecordingSink sink;
  TMainFileSearch fs(&sink);
  // Atomic, so the count holds whichever thread calls back.
  std::atomic<int> ends{0};
  fs.setOnThreadEnd([&] { ++ends; });
  fs.StartWalk({dirSource(tree.path("src"))});  // no thread yet
  EXPECT_TRUE(sink.texts().empty());
  fs.CreateThread(kModeMultiSearch);
  EXPECT_TRUE(fs.ThreadExists());
  fs.StartWalk({dirSource(tree.path("src"))});
  ASSERT_TRUE(sink.waitFor(kReadyText, kWalkLimit));
  fs.StopWalk();
  fs.waitForEnd();
  EXPECT_EQ(ends.load(), 1);
  EXPECT_FALSE(fs.ThreadExists());
  EXPECT_EQ(fs.CurrentDir(), "");
  // The thread has ended, so the three calls below must add no text, and Pause must not leave the
  // object marked as paused.
  const size_t before = sink.texts().size();
  fs.StartWalk({dirSource(tree.path("src"))});
  fs.Continue();
  fs.Pause();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sink.texts().size(), before);
  EXPECT_FALSE(fs.Paused());
  // A new thread walks again.
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk({dirSource(tree.path("src"))});
  // The first walk's Ready is still in the sink, so the test waits for a second one. The thread is
  // then left to the destructor.
  ASSERT_TRUE(sink.waitUntil(
      [](const auto& t) { return std::count(t.begin(), t.end(), std::string(kReadyText)) == 2; },
      kWalkLimit));
}

TEST_F(FileSearchTest, CurrentDirFollowsTheWalk) {
  tree.file("src/a.txt");
  tree.file("src/sub/b.txt");
  RecordingSink sink;
  TMainFileSearch fs(&sink);
  std::vector<std::string> dirs;
  sink.setHandler([&](const std::string& t) {
    // The folder is read while its scanned text is being handled, before the walk moves on. The
    // test looks at the vector after waitForEnd, so it needs no lock.
    if (t == kFileScannedText) dirs.push_back(fs.CurrentDir());
  });
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk({dirSource(tree.path("src"))});
  ASSERT_TRUE(sink.waitFor(kReadyText, kWalkLimit));
  fs.StopWalk();
  fs.waitForEnd();
  EXPECT_EQ(dirs, (std::vector<std::string>{tree.path("src/"), tree.path("src/sub/")}));
}

TEST_F(FileSearchTest, DestroyingDuringAWalkLeavesNoThread) {
  for (int i = 0; i < 100; ++i) tree.file("src/f" + std::to_string(i));
  RecordingSink sink;
  // With 1 ms per text, the 100 files and their two texts each take at least 200 ms, so the walk
  // is still under way when the search is destroyed.
  sink.setHandler([](const std::string&) { std::this_thread::sleep_for(1ms); });
  {
    TMainFileSearch fs(&sink);
    fs.CreateThread(kModeMultiSearch);
    fs.StartWalk({dirSource(tree.path("src"))});
    ASSERT_TRUE(sink.waitFor(kFileScannedText, kWalkLimit));
  }
  // The destructor has returned here, so a missing Ready means the walk was cut short rather than
  // waited out.
  EXPECT_EQ(sink.count(kReadyText), 0u);
}

TEST_F(FileSearchTest, CreateThreadReplacesARunningOne) {
  for (int i = 0; i < 100; ++i) tree.file("src/f" + std::to_string(i));
  RecordingSink sink;
  sink.setHandler([](const std::string&) { std::this_thread::sleep_for(1ms); });
  TMainFileSearch fs(&sink);
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk({dirSource(tree.path("src"))});
  ASSERT_TRUE(sink.waitFor(kFileScannedText, kWalkLimit));
  // The old thread must be gone when this returns; a late text from it would land after clear()
  // and spoil the exact count of 100 below.
  fs.CreateThread(kModeMultiSearch);
  sink.clear();
  // Takes away the delay, so that the second walk runs at full speed.
  sink.setHandler({});
  fs.StartWalk({dirSource(tree.path("src"))});
  ASSERT_TRUE(sink.waitFor(kReadyText, kWalkLimit));
  EXPECT_EQ(sink.count(kFileScannedText), 100u);
}

}  // namespace

namespace {

// A sink whose texts are handled on the receiving thread only, as a window's are: send()
// waits until that thread has run pump().
class HandOffSink : public NotificationSink {
 public:
  void send(const std::string& text) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // Each text gets a running number, and send returns once that many have been handled: the
    // third text waits until handled_ is at least 3.
    const uint64_t ticket = ++posted_;
    waiting_.push_back(text);
    // The wait gives up the mutex, without which pump() could not get in, and the condition is
    // tested again after each wake-up.
    cv_.wait(lock, [&] { return handled_ >= ticket; });
  }
  void pump() override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& t : waiting_) texts_.push_back(std::move(t));
    // Counts the batch before the list is cleared, then wakes the senders, each of which compares
    // its own number.
    handled_ += waiting_.size();
    waiting_.clear();
    cv_.notify_all();
  }
  size_t handledCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> waiting_, texts_;
  // Under the mutex, posted_ minus handled_ equals the number of texts in waiting_.
  uint64_t posted_ = 0, handled_ = 0;
};

TEST_F(FileSearchTest, ReplacingAThreadBlockedInASendToTheWindowDoesNotDeadlock) {
  for (int i = 0; i < 50; ++i) tree.file("src/f" + std::to_string(i));
  HandOffSink sink;
  TMainFileSearch fs(&sink);
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk({dirSource(tree.path("src"))});
  // The walk is now blocked in its first send, which only this thread can handle.
  std::this_thread::sleep_for(20ms);
  // Nothing has called pump() yet, so no text can have been handled, however far the walk has got.
  EXPECT_EQ(sink.handledCount(), 0u);
  fs.StopWalk();
  fs.CreateThread(kModeMultiSearch);  // joins the old thread, pumping meanwhile
  // The old thread could leave its send only after a pump, so at least one text was handled during
  // the call.
  EXPECT_GE(sink.handledCount(), 1u);
  // The new thread exists but has not been given a walk, so it does not count as running.
  EXPECT_FALSE(fs.Running());
}

}  // namespace
