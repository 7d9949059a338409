// The walk feeding a run's work list: the same files in the same order as the walk's
// "FileFound" texts, whatever the folder listing says about each entry (files, folders,
// links, FIFOs) and whatever the filters; overlapping sources give each file once; the
// found files come in batches without a text per file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "support/TempTree.h"
#include "workers/FileSearch.h"
#include "workers/Notification.h"
#include "workers/RunToken.h"
#include "workers/WorkList.h"

using namespace quillon;
using namespace std::chrono_literals;
using quillon::test::TempTree;

namespace {

constexpr auto kWalkLimit = 20s;

TSrcFileSelRec dirSource(const std::string& path, const std::string& include = "*") {
  TSrcFileSelRec s;
  s.SourcePath = fromUtf8(path);
  s.IncludeMasks = fromUtf8(include);
  s.SourceKind = 'D';
  s.SubDirs = 'Y';
  return s;
}

struct Found {
  std::string path, dest;
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) { *os << f.path << " -> " << f.dest; }

// Path and destination of each "FileFound" entry ("<path>;<dest>;<flag>;"), read from the
// right.
std::vector<Found> foundByTexts(const std::vector<std::string>& texts) {
  std::vector<Found> out;
  for (const auto& t : texts) {
    if (notificationName(t) != kFileFoundName) continue;
    std::string e(notificationPayload(t));
    e.pop_back();                 // the last ";"
    e.resize(e.rfind(';'));       // the flag
    const size_t cut = e.rfind(';');
    out.push_back({e.substr(0, cut), e.substr(cut + 1)});
  }
  return out;
}

struct ListWalk {
  std::vector<Found> found;
  std::vector<std::string> texts;
  int64_t scanned = 0;
  int64_t pushed = 0;
};

std::vector<std::string> textWalk(const std::vector<TSrcFileSelRec>& sources) {
  RecordingSink sink;
  TMainFileSearch fs(&sink);
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk(sources);
  EXPECT_TRUE(sink.waitFor(kReadyText, kWalkLimit)) << "the walk never sent Ready";
  fs.StopWalk();
  fs.waitForEnd();
  return sink.texts();
}

ListWalk listWalk(const std::vector<TSrcFileSelRec>& sources) {
  RecordingSink sink;
  WorkList work;
  TMainFileSearch fs(&sink);
  fs.CreateThread(kModeMultiSearch);
  fs.StartWalk(sources, &work);
  EXPECT_TRUE(sink.waitFor(kReadyText, kWalkLimit)) << "the walk never sent Ready";
  ListWalk out;
  out.scanned = fs.ScannedCount();
  fs.StopWalk();
  fs.waitForEnd();
  work.finishInput();
  RunToken token;
  uint64_t seq = 0;
  while (auto item = work.next(token)) {
    EXPECT_EQ(item->seq, seq++);
    out.found.push_back({item->file.path, item->file.dest});
  }
  out.texts = sink.texts();
  out.pushed = work.foundCount();
  return out;
}

class WalkWorkListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.ok());
    tree.file("src/top.txt", "top");
    tree.file("src/.hidden.txt", "h");
    tree.sized("src/big.txt", 5000);
    tree.file("src/a/a1.txt", "a1");
    tree.sized("src/a/a2.log", 3000);
    tree.file("src/a/x/ax.txt", "ax");
    tree.file("src/b/b1.txt", "b1");
    for (int i = 0; i < 70; ++i) tree.file("src/many/m" + std::to_string(i) + ".txt", "m");
    tree.file("elsewhere/out.txt", "o");
    ASSERT_TRUE(tree.link(tree.path("src/top.txt"), "src/toplink.txt"));
    ASSERT_TRUE(tree.link(tree.path("src/nowhere.txt"), "src/dangling.txt"));
    ASSERT_TRUE(tree.link(tree.path("elsewhere"), "src/dirlink"));
    ASSERT_EQ(::mkfifo(tree.path("src/pipe.txt").c_str(), 0600), 0);
  }
  TempTree tree;
};

struct SourceCase {
  const char* name;
  const char* include;
  int64_t minSize;
  int64_t maxSize;
  bool followLinks;
  bool skipHidden;
  bool withDest;
};

class WalkWorkListCases : public WalkWorkListTest,
                          public ::testing::WithParamInterface<SourceCase> {};

TEST_P(WalkWorkListCases, TheWorkListGetsWhatTheTextsName) {
  const SourceCase& c = GetParam();
  TSrcFileSelRec src = dirSource(tree.path("src"), c.include);
  src.MinSize = c.minSize;
  src.MaxSize = c.maxSize;
  src.FollowLinks = c.followLinks;
  src.SkipHidden = c.skipHidden;
  // (A ";" in it would make the texts' entries ambiguous; the work list does not care.)
  if (c.withDest) src.DestDir = fromUtf8(tree.path("out"));
  const std::vector<Found> expected = foundByTexts(textWalk({src}));
  ASSERT_FALSE(expected.empty());
  const ListWalk got = listWalk({src});
  EXPECT_EQ(got.found, expected);
  // With a work list the walk sends no text per file, only its end.
  ASSERT_EQ(got.texts.size(), 1u);
  EXPECT_EQ(got.texts.back(), std::string(kReadyText));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, WalkWorkListCases,
    ::testing::Values(SourceCase{"everything", "*", 0, 0, false, false, false},
                      SourceCase{"textFiles", "*.txt", 0, 0, false, false, false},
                      SourceCase{"atLeast2000Bytes", "*", 2000, 0, false, false, false},
                      SourceCase{"atMost10Bytes", "*", 0, 10, false, false, false},
                      SourceCase{"followingLinks", "*", 0, 0, true, false, false},
                      SourceCase{"noHidden", "*", 0, 0, false, true, false},
                      SourceCase{"withDestination", "*", 0, 0, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WalkWorkListTest, FilesAreCountedButFoldersAreNot) {
  const ListWalk got = listWalk({dirSource(tree.path("src"))});
  // Every entry that is not a folder: 7 files and 70 in "many", two links to files (one
  // dangling) and the FIFO; the link to a folder is not followed and not counted.
  EXPECT_EQ(got.scanned, 7 + 70 + 2 + 1);
  // Regular files only: the dangling link and the FIFO are left out.
  EXPECT_EQ(got.found.size(), size_t(7 + 70 + 1));
  EXPECT_EQ(got.pushed, int64_t(got.found.size()));
}

TEST_F(WalkWorkListTest, OverlappingSourcesGiveEachFileOnce) {
  const ListWalk got =
      listWalk({dirSource(tree.path("src")), dirSource(tree.path("src/a")),
                dirSource(tree.path("src"), "*.log")});
  const ListWalk one = listWalk({dirSource(tree.path("src"))});
  EXPECT_EQ(got.found, one.found);
  // Every push counts as found, repeats included.
  EXPECT_EQ(got.pushed, one.pushed + 3 + 1);
}

// The work list itself

TEST(WorkListBatchTest, ABatchKeepsItsOrderAndDropsRepeats) {
  WorkList work;
  RunToken token;
  std::vector<FoundFile> first = {{"/a", "", false}, {"/b", "", false}};
  std::vector<FoundFile> second = {{"/b", "", false}, {"/c", "/d;x/", false}, {"/a", "", true}};
  work.pushAll(first);
  work.pushAll(second);
  EXPECT_EQ(work.foundCount(), 5);
  EXPECT_EQ(work.acceptedCount(), 4);
  work.finishInput();
  std::vector<std::string> paths;
  while (auto item = work.next(token)) paths.push_back(item->file.path + item->file.dest);
  EXPECT_EQ(paths, (std::vector<std::string>{"/a", "/b", "/c/d;x/", "/a"}));
}

TEST(WorkListBatchTest, WithoutDeduplicationEveryPushIsAFile) {
  WorkList work;
  RunToken token;
  work.setDeduplicate(false);
  std::vector<FoundFile> files = {{"/a", "", false}, {"/a", "", false}};
  work.pushAll(files);
  EXPECT_TRUE(work.push({"/a", "", false}));
  EXPECT_EQ(work.acceptedCount(), 3);
}

TEST(WorkListBatchTest, AWaitingScannerWakesForABatch) {
  WorkList work;
  RunToken token;
  std::vector<std::string> taken;
  std::thread scanner([&] {
    while (auto item = work.next(token)) taken.push_back(item->file.path);
  });
  std::vector<FoundFile> files = {{"/a", "", false}, {"/b", "", false}};
  work.pushAll(files);
  work.finishInput();
  scanner.join();
  EXPECT_EQ(taken, (std::vector<std::string>{"/a", "/b"}));
}

}  // namespace
