// The run's pipeline on real files: the work list, one scanner on its own, and several
// scanners with their committer (walk order, stop rules, pause and stop).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/CodePage.h"
#include "engine/ContentHash.h"
#include "engine/Documents.h"
#include "engine/MatchRecords.h"
#include "engine/MemoryBudget.h"
#include "support/TempTree.h"
#include "workers/FileScanner.h"
#include "workers/RunToken.h"
#include "workers/ScanPipeline.h"
#include "workers/WorkList.h"

using namespace quillon;
using namespace std::chrono_literals;
using quillon::test::TempTree;

namespace {

constexpr auto kLimit = 30s;
constexpr int kWindow = 7;

TWordObj rule(const char* text) {
  TWordObj w;
  w.SearchText = T(text);
  w.ReplaceText = w.SearchText;
  return w;
}

// Work list

TEST(WorkListTest, KeepsWalkOrderAndTakesAFileOnce) {
  WorkList work;
  RunToken token;
  EXPECT_TRUE(work.push({"/a", "/d/", false}));
  EXPECT_TRUE(work.push({"/b", "/d/", false}));
  EXPECT_FALSE(work.push({"/a", "/d/", false}));  // overlapping sources
  EXPECT_TRUE(work.push({"/a", "/d/", true}));    // another flag is another entry
  EXPECT_TRUE(work.push({"/a;x", "/out;x/", false}));
  EXPECT_EQ(work.foundCount(), 5);
  EXPECT_EQ(work.acceptedCount(), 4);
  work.finishInput();
  std::vector<WorkItem> taken;
  while (auto item = work.next(token)) taken.push_back(*item);
  ASSERT_EQ(taken.size(), 4u);
  for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i].seq, i);
  EXPECT_EQ(taken[3].file.path, "/a;x");
  EXPECT_EQ(taken[3].file.dest, "/out;x/");
  EXPECT_FALSE(work.push({"/late", "", false}));  // after the walk's end
}

TEST(WorkListTest, AFileGivenBackIsTakenFirstAgain) {
  WorkList work;
  RunToken token;
  for (const char* p : {"/a", "/b", "/c"}) work.push({p, "", false});
  auto a = work.next(token);
  auto b = work.next(token);
  ASSERT_TRUE(a && b);
  work.giveBack(*b);
  work.giveBack(*a);
  EXPECT_EQ(work.next(token)->file.path, "/a");
  EXPECT_EQ(work.next(token)->file.path, "/b");
  EXPECT_EQ(work.next(token)->file.path, "/c");
}

// The only scanner of a run takes a few files at once, in walk order; several scanners
// take one each, so that none holds files back from the others.
TEST(WorkListTest, OneScannerTakesSeveralFilesAtOnceSeveralTakeOneEach) {
  WorkList work;
  RunToken token;
  for (int i = 0; i < 20; ++i) work.push({"/f" + std::to_string(i), "", false});
  std::deque<WorkItem> taken;
  EXPECT_EQ(work.takeSome(token, 4, taken), 1u);
  EXPECT_EQ(work.takeSome(token, 1, taken), WorkList::kMostTaken);
  EXPECT_EQ(work.lastTaken(), "/f" + std::to_string(WorkList::kMostTaken));
  EXPECT_EQ(work.takeSome(token, 1, taken), 20u - 1 - WorkList::kMostTaken);
  ASSERT_EQ(taken.size(), 20u);
  for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i].seq, i);
  work.finishInput();
  EXPECT_EQ(work.takeSome(token, 1, taken), 0u);
  work.push({"/late", "", false});
  token.pause();
  EXPECT_EQ(work.takeSome(token, 1, taken), 0u);
}

TEST(WorkListTest, AWaitingScannerLetsGoOnPauseAndStop) {
  WorkList work;
  RunToken token;
  std::thread scanner([&] { EXPECT_FALSE(work.next(token).has_value()); });
  token.pause();
  work.interrupt();
  scanner.join();
  token.resume();
  work.push({"/a", "", false});
  EXPECT_TRUE(work.next(token).has_value());
  std::thread second([&] { EXPECT_FALSE(work.next(token).has_value()); });
  token.stop();
  work.interrupt();
  second.join();
  EXPECT_FALSE(token.waitWhilePaused());
}

// One scanner

class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.ok());
    settings.tempDir = tree.dir("tmp") + "/";
    settings.programDir = tree.dir("prog") + "/";
    words = {rule("hello")};
    setup.words = &words;
    setup.settings = &settings;
    setup.windowNumber = kWindow;
    setup.copyCounter = &copies;
  }
  std::optional<ScannedFile> scan(const std::string& path, bool byFileName = false) {
    FileScanner scanner(setup);
    return scanner.scan(WorkItem{3, FoundFile{path, "/dest;x/", byFileName}}, token);
  }
  // A converter in the program folder that writes `text` into its last argument and
  // leaves a mark that it ran.
  void fakeConverter(const std::string& name, const std::string& text) {
    const std::string script = settings.programDir + name;
    std::ofstream(script) << "#!/bin/sh\ntouch '" << tree.path("ran") << "'\n"
                          << "for a; do last=\"$a\"; done\nprintf '" << text
                          << "' > \"$last\"\n";
    ::chmod(script.c_str(), 0755);
  }

  TempTree tree;
  RunSettings settings;
  std::vector<TWordObj> words;
  ScanSetup setup;
  std::atomic<int> copies{0};
  RunToken token;
};

struct ScanCase {
  const char* name;
  const char* content;  // null: the file does not exist
  int64_t total;
  bool readFailed;
};

class ScanTable : public ScannerTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTable, GivesTheFilesOutcome) {
  const ScanCase& c = GetParam();
  const std::string path =
      c.content ? tree.file("f.txt", c.content) : tree.path("missing.txt");
  auto out = scan(path);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->item.seq, 3u);
  EXPECT_EQ(out->item.file.dest, "/dest;x/");
  EXPECT_EQ(out->matchTotal, c.total);
  EXPECT_EQ(out->readFailed, c.readFailed);
  EXPECT_EQ(bool(out->matches), c.total > 0);
  if (out->matches) {
    EXPECT_EQ(int64_t(out->matches.size()), c.total);
  }
  EXPECT_EQ(out->textFile, path);
}

const ScanCase kScanCases[] = {
    {"TwoMatches", "hello and hello\r\n", 2, false},
    {"NoMatch", "nothing here\r\n", 0, false},
    {"EmptyFile", "", 0, false},
    {"Missing", nullptr, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Files, ScanTable, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScannerTest, KeepsTheMatchesExtractedTextsAndStamp) {
  const std::string path = tree.file("a.txt", "one\r\nsay hello\r\nhello again\r\n");
  auto out = scan(path);
  ASSERT_TRUE(out && out->matches);
  ASSERT_EQ(out->matches.size(), 2u);
  EXPECT_EQ(out->matches.entries()[0].position, 10);  // from 1
  EXPECT_EQ(out->matches.entries()[0].length, 5);
  EXPECT_EQ(out->matches.entries()[1].position, 17);
  EXPECT_EQ(out->lineRecordCount, 2);
  EXPECT_EQ(out->words, T("hello\r\n"));  // a repeat is handed over once
  EXPECT_EQ(out->lines, T("say hello\r\nhello again\r\n"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(out->statted);
  EXPECT_EQ(out->size, st.st_size);
  EXPECT_EQ(out->modifySec, st.st_mtim.tv_sec);
  // No file of any kind is written for a found file.
  EXPECT_TRUE(std::filesystem::is_empty(settings.tempDir));
}

// A file larger than the whole memory bound is an unreadable file with the reason; the
// next file is searched as usual.
TEST_F(ScannerTest, AFileOverTheMemoryBoundIsReportedWithTheReason) {
  settings.memoryBudget = std::make_shared<MemoryBudget>(int64_t(1) << 20);
  auto big = scan(tree.file("big.txt", std::string(1 << 20, 'x') + " hello\r\n"));
  ASSERT_TRUE(big);
  EXPECT_TRUE(big->readFailed);
  EXPECT_EQ(big->matchTotal, 0);
  EXPECT_NE(big->readFailReason.find("bound of 1 MB"), std::string::npos) << big->readFailReason;
  EXPECT_EQ(readErrorText("/d/big.txt", big->readFailReason),
            T("Can not reading file \"/d/big.txt\" (") + fromUtf8(big->readFailReason) + T(")."));
  auto small = scan(tree.file("small.txt", "hello\r\n"));
  ASSERT_TRUE(small);
  EXPECT_FALSE(small->readFailed);
  EXPECT_EQ(small->matchTotal, 1);
  EXPECT_EQ(settings.memoryBudget->inUse(), 0);
}

// Replace modes take a checksum of the bytes for the replacement to compare with;
// searches do not spend the time.
TEST_F(ScannerTest, ContentChecksumIsTakenInTheReplaceModes) {
  const std::string path = tree.file("h.txt", "hello there\r\n");
  for (const int mode : {kModeMultiSearch, kModeMultiReplace, kModeSingleReplace}) {
    setup.mode = mode;
    auto out = scan(path);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->contentHashTaken, isReplaceMode(mode)) << mode;
    if (isReplaceMode(mode)) {
      EXPECT_EQ(out->contentHash, contentHashOf("hello there\r\n"));
    }
  }
}

TEST_F(ScannerTest, AHaltedTokenGivesTheFileUp) {
  const std::string path = tree.file("a.txt", "hello\r\n");
  token.pause();
  EXPECT_FALSE(scan(path).has_value());
  token.resume();
  EXPECT_TRUE(scan(path).has_value());
  token.stop();
  EXPECT_FALSE(scan(path).has_value());
}

// The scanner takes the work item over; a halted scan hands it back whole, so that a
// pause can put it back into the work list, and a finished one carries it in its result.
TEST_F(ScannerTest, AHaltedScanGivesTheItemBackAndAFinishedOneCarriesIt) {
  const std::string path = tree.file("a.txt", "hello\r\n");
  FileScanner scanner(setup);
  const WorkItem original{7, FoundFile{path, "/dest;x/", false}};
  WorkItem item = original;
  token.pause();
  EXPECT_FALSE(scanner.scan(std::move(item), token).has_value());
  EXPECT_EQ(item.seq, original.seq);
  EXPECT_EQ(item.file, original.file);
  token.resume();
  const std::optional<ScannedFile> done = scanner.scan(std::move(item), token);
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->item.seq, original.seq);
  EXPECT_EQ(done->item.file, original.file);
  EXPECT_EQ(done->textFile, path);
  EXPECT_EQ(done->matchTotal, 1);
}

TEST_F(ScannerTest, ADocumentIsSearchedThroughItsCopyMadeHere) {
  fakeConverter("pdftotext", "converted hello\\r\\n");
  const std::string path = tree.file("doc.pdf", "stored bytes\r\n");
  auto out = scan(path);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->matchTotal, 1);
  EXPECT_EQ(out->textFile, documentCopyName(settings.tempDir, kWindow, 0));
  EXPECT_TRUE(std::filesystem::exists(out->textFile));
  // A copy without a match is not kept.
  words = {rule("absent")};
  auto none = scan(tree.file("other.pdf", "x"));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->matchTotal, 0);
  EXPECT_FALSE(std::filesystem::exists(documentCopyName(settings.tempDir, kWindow, 1)));
}

TEST_F(ScannerTest, AByNameRuleNeedsNoConversion) {
  fakeConverter("pdftotext", "no word here\\r\\n");
  const std::string path = tree.file("hello report.pdf", "stored bytes\r\n");
  auto out = scan(path, true);
  ASSERT_TRUE(out);
  EXPECT_FALSE(std::filesystem::exists(tree.path("ran")));
  EXPECT_EQ(out->textFile, path);
  // The 8-bit loader reads the document's own name; the wide one reads its bytes.
  EXPECT_EQ(out->matchTotal, kWideBuild ? 0 : 1);
}

// One scanner reads file after file through the same room: what it finds in each file
// (matches, extracted lines) is of that file alone, never of a longer one read before.
struct SequenceStep {
  std::string content;
  int64_t total;
  const char* lines;  // the extracted lines expected; null: not looked at
};

struct SequenceCase {
  const char* name;
  std::vector<SequenceStep> steps;
};

class ScanSequence : public ScannerTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ScanSequence, FindsInEachFileOnlyWhatItHolds) {
  FileScanner scanner(setup);
  const SequenceCase& c = GetParam();
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const SequenceStep& step = c.steps[i];
    const std::string path = tree.file("s" + std::to_string(i) + ".txt", step.content);
    auto out = scanner.scan(WorkItem{i, FoundFile{path, "/d/", false}}, token);
    ASSERT_TRUE(out) << i;
    EXPECT_FALSE(out->readFailed) << i;
    EXPECT_EQ(out->matchTotal, step.total) << "file " << i;
    // The match list too is of this file alone (the scanner's room for it is reused).
    EXPECT_EQ(int64_t(out->matches.size()), step.total) << "file " << i;
    if (step.lines) {
      EXPECT_EQ(out->lines, T(step.lines)) << "file " << i;
    }
  }
}

const std::string kPad(3000, '.');
const std::string kBigPad(2 << 20, '.');

std::string repeated(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

const SequenceCase kSequences[] = {
    {"ManyMatchesThenFew",
     {{repeated("hello ", 300), 300, nullptr}, {"hello\n", 1, "hello\r\n"},
      {repeated("hello\n", 20000), 20000, nullptr}, {"x hello\n", 1, "x hello\r\n"},
      {"nothing\n", 0, ""}}},
    {"ShrinkingPastTheMatch",
     {{kPad + "\nsay hello\n", 1, "say hello\r\n"}, {kPad + "\nsay", 0, ""}, {"say", 0, ""}, {"", 0, ""}}},
    {"MatchOnlyInTheEarlierTail",
     {{"abc\n" + kPad + "hello\n", 1, nullptr}, {"abc\n", 0, ""}, {"hel", 0, ""}}},
    {"Growing",
     {{"hello\n", 1, "hello\r\n"}, {kPad + "\nhello\n", 1, "hello\r\n"},
      {kPad + kPad + "\nhello hello\n", 2, "hello hello\r\n"}}},
    {"LargeThenSmall",
     {{kBigPad + "\nhello\n", 1, "hello\r\n"}, {"nothing\n", 0, ""}, {"hello\n", 1, "hello\r\n"}}},
    {"SmallThenLargeThenSmall",
     {{"x\n", 0, ""}, {kBigPad + "\nhello\n", 1, "hello\r\n"}, {"hell", 0, ""}}},
};

INSTANTIATE_TEST_SUITE_P(Files, ScanSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

struct RecordCountCase {
  const char* name;
  const char* text;
  std::vector<MatchEntry> matches;
};

class RecordCount : public ::testing::TestWithParam<RecordCountCase> {};

// A result's record count is taken without making its records; it must be the number
// the records have when a viewer makes them.
TEST_P(RecordCount, IsTheNumberOfRecordsMade) {
  const RecordCountCase& c = GetParam();
  const TString text = T(c.text);
  EXPECT_EQ(countLineRecords(text, c.matches), int(buildLineRecords(text, c.matches).size()));
}

const RecordCountCase kRecordCounts[] = {
    {"None", "abc\r\n", {}},
    {"TwoOnOneLine", "ab ab\r\nx\r\n", {{0, 1, 2}, {0, 4, 2}}},
    {"ThreeLines", "a\r\nb\r\na\r\na\r\n", {{0, 1, 1}, {0, 7, 1}, {0, 10, 1}}},
    {"LoneLineFeeds", "a\nb\na\n", {{0, 1, 1}, {0, 5, 1}}},
    {"LoneCarriageReturns", "a\rb\ra\r", {{0, 1, 1}, {0, 5, 1}}},
    {"OverALineBreak", "ab\r\ncd\r\nab\r\n", {{0, 2, 4}, {1, 4, 1}, {0, 9, 1}}},
    {"SamePositionTwice", "ab\r\nab\r\n", {{0, 1, 2}, {1, 1, 2}, {0, 5, 1}}},
    {"OutOfOrderAndPastTheEnd", "x\r\ny\r\n", {{0, 4, 1}, {0, 1, 1}, {0, 40, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, RecordCount, ::testing::ValuesIn(kRecordCounts),
                         [](const auto& info) { return std::string(info.param.name); });

// Several scanners

// Records the commits; checks that they come one at a time.
class RecordingCommits : public ScanSink {
 public:
  std::function<bool(const ScannedFile&)> onCommit;

  bool commit(ScannedFile&& file) override {
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_FALSE(inside_);
    inside_ = true;
    seqs_.push_back(file.item.seq);
    totals_.push_back(file.matchTotal);
    const bool goOn = onCommit ? onCommit(file) : !file.stopRunRequested;
    inside_ = false;
    changed_.notify_all();
    return goOn;
  }
  void drained() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++drained_;
    changed_.notify_all();
  }
  bool waitDrained() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kLimit, [&] { return drained_ > 0; });
  }
  bool waitCommits(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kLimit, [&] { return seqs_.size() >= n; });
  }
  std::vector<uint64_t> seqs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seqs_;
  }
  std::vector<int64_t> totals() {
    std::lock_guard<std::mutex> lock(mutex_);
    return totals_;
  }
  int drainedCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return drained_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool inside_ = false;
  std::vector<uint64_t> seqs_;
  std::vector<int64_t> totals_;
  int drained_ = 0;
};

class PipelineTest : public ScannerTest, public ::testing::WithParamInterface<int> {
 protected:
  // Files of very different sizes, so that later files often finish first.
  std::vector<std::string> makeFiles(int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
      std::string content;
      const int lines = (i % 7 == 0) ? 20000 : 1 + i % 5;
      for (int k = 0; k < lines; ++k) content += (i % 3 == 0) ? "a hello line\r\n" : "plain\r\n";
      paths.push_back(tree.file("t/f" + std::to_string(i) + ".txt", content));
    }
    return paths;
  }
  void pushAll(const std::vector<std::string>& paths) {
    for (const auto& p : paths) work.push({p, "", false});
    work.finishInput();
  }
  // Waits (up to kLimit) until every scanner of the pipeline waits at the pause.
  static bool heldSoon(const ScanPipeline& pipeline) {
    const auto until = std::chrono::steady_clock::now() + kLimit;
    while (!pipeline.held() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(1ms);
    return pipeline.held();
  }
  // Resumes the paused run and checks that each of `files` was committed once, in walk
  // order.
  void resumeAndExpectEachFileOnceInOrder(ScanPipeline& pipeline, size_t files) {
    token.resume();
    ASSERT_TRUE(sink.waitDrained());
    pipeline.join();
    const auto seqs = sink.seqs();
    ASSERT_EQ(seqs.size(), files);
    for (size_t i = 0; i < seqs.size(); ++i) ASSERT_EQ(seqs[i], i);
  }

  WorkList work;
  RecordingCommits sink;
};

TEST_P(PipelineTest, CommitsInWalkOrder) {
  const auto paths = makeFiles(150);
  ScanPipeline pipeline(work, token, setup, sink, GetParam());
  pipeline.start();
  pushAll(paths);
  ASSERT_TRUE(sink.waitDrained());
  pipeline.join();
  const auto seqs = sink.seqs();
  ASSERT_EQ(seqs.size(), paths.size());
  for (size_t i = 0; i < seqs.size(); ++i) ASSERT_EQ(seqs[i], i);
  const auto totals = sink.totals();
  for (size_t i = 0; i < totals.size(); ++i) {
    const int64_t lines = (i % 7 == 0) ? 20000 : 1 + i % 5;
    EXPECT_EQ(totals[i], i % 3 == 0 ? lines : 0) << i;
  }
  EXPECT_EQ(sink.drainedCount(), 1);
}

TEST_P(PipelineTest, AStopRuleEndsTheRunAtItsFileInWalkOrder) {
  const auto paths = makeFiles(120);
  words[0].StopAfterFirstFile = true;
  ScanPipeline pipeline(work, token, setup, sink, GetParam());
  pipeline.start();
  pushAll(paths);
  ASSERT_TRUE(sink.waitDrained());
  pipeline.join();
  // File 0 matches: it is the last one committed, whichever scanner finished first.
  EXPECT_EQ(sink.seqs(), (std::vector<uint64_t>{0}));
  EXPECT_EQ(sink.drainedCount(), 1);
  EXPECT_TRUE(token.stopped());
}

TEST_P(PipelineTest, AStopDropsEverythingNotCommitted) {
  const auto paths = makeFiles(200);
  sink.onCommit = [&](const ScannedFile& f) {
    if (f.item.seq == 5) {
      token.stop();  // as the user's Stop arriving now
      work.interrupt();
    }
    return true;
  };
  ScanPipeline pipeline(work, token, setup, sink, GetParam());
  pipeline.start();
  pushAll(paths);
  ASSERT_TRUE(sink.waitCommits(6));
  pipeline.join();
  EXPECT_EQ(sink.seqs().size(), 6u);
  EXPECT_EQ(sink.drainedCount(), 0);  // a stop from outside is no end of the input
}

TEST_P(PipelineTest, APauseGivesPartialWorkBackAndTheResultIsWhole) {
  // One big file first, so that the pause finds it under way.
  std::string big;
  for (int k = 0; k < 400000; ++k) big += "hello filler text on a line\r\n";
  std::vector<std::string> paths = {tree.file("big.txt", big)};
  for (const auto& p : makeFiles(40)) paths.push_back(p);
  ScanPipeline pipeline(work, token, setup, sink, GetParam());
  pipeline.start();
  pushAll(paths);
  token.pause();
  work.interrupt();
  ASSERT_TRUE(heldSoon(pipeline));
  const size_t atPause = sink.seqs().size();
  EXPECT_LE(atPause, paths.size());
  resumeAndExpectEachFileOnceInOrder(pipeline, paths.size());
  EXPECT_EQ(sink.totals()[0], 400000);  // never a part of the big file
}

// The first file is converted by a converter that, the first time, waits until it is
// released (or ended by the pause), so that the pause finds it under way while the files
// taken with it wait in the scanner (the only one takes several at once): the pause gives
// all of them back, and each is committed once, in walk order.
TEST_P(PipelineTest, APauseGivesBackTheFilesTakenWithTheOneUnderWay) {
  const std::string started = tree.path("started");
  const std::string release = tree.path("release");
  const std::string script = settings.programDir + "pdftotext";
  std::ofstream(script) << "#!/bin/sh\nfor a; do last=\"$a\"; done\n"
                        << "if [ ! -e '" << started << "' ]; then touch '" << started
                        << "'; i=0; while [ ! -e '" << release << "' ] && [ $i -lt 3000 ]; "
                        << "do sleep 0.02; i=$((i+1)); done; fi\n"
                        << "printf 'hello\\r\\n' > \"$last\"\n";
  ::chmod(script.c_str(), 0755);
  std::vector<std::string> paths = {tree.file("first.pdf", "stored bytes\r\n")};
  for (const auto& p : makeFiles(40)) paths.push_back(p);
  pushAll(paths);
  ScanPipeline pipeline(work, token, setup, sink, GetParam());
  pipeline.start();
  const auto until = std::chrono::steady_clock::now() + kLimit;
  while (!std::filesystem::exists(started) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(std::filesystem::exists(started));
  token.pause();
  work.interrupt();
  std::ofstream(release) << "go";  // where the pause does not end the converter itself
  ASSERT_TRUE(heldSoon(pipeline));
  resumeAndExpectEachFileOnceInOrder(pipeline, paths.size());
  EXPECT_EQ(sink.totals()[0], 1);  // the converted text, from the second conversion
}

// Holds the commit of the first file until every file was prepared (or a limit passed).
class SlowFirstCommit : public ScanSink {
 public:
  explicit SlowFirstCommit(size_t files) : files_(files) {}
  void prepare(ScannedFile&) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++prepared_;
    changed_.notify_all();
  }
  bool commit(ScannedFile&& file) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (file.item.seq == 0)
      othersWentOn_ = changed_.wait_for(lock, kLimit, [&] { return prepared_ >= files_; });
    seqs_.push_back(file.item.seq);
    return true;
  }
  void drained() override {
    std::lock_guard<std::mutex> lock(mutex_);
    drained_ = true;
    changed_.notify_all();
  }
  bool waitDrained() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kLimit, [&] { return drained_; });
  }
  bool othersWentOn() {
    std::lock_guard<std::mutex> lock(mutex_);
    return othersWentOn_;
  }
  std::vector<uint64_t> seqs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seqs_;
  }

 private:
  const size_t files_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t prepared_ = 0;
  bool othersWentOn_ = false;
  bool drained_ = false;
  std::vector<uint64_t> seqs_;
};

TEST_P(PipelineTest, ScannersGoOnWhileAnEarlierFileIsBeingCommitted) {
  if (GetParam() < 2) GTEST_SKIP() << "needs a second scanner";
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) paths.push_back(tree.file("s/f" + std::to_string(i) + ".txt", "hello\r\n"));
  SlowFirstCommit slow(paths.size());
  ScanPipeline pipeline(work, token, setup, slow, GetParam());
  pipeline.start();
  pushAll(paths);
  ASSERT_TRUE(slow.waitDrained());
  pipeline.join();
  // While the first file's commit waited, the other scanners scanned every later file
  // instead of waiting for the commit to end; the commits still came in walk order.
  EXPECT_TRUE(slow.othersWentOn());
  std::vector<uint64_t> expected(paths.size());
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = i;
  EXPECT_EQ(slow.seqs(), expected);
}

INSTANTIATE_TEST_SUITE_P(Scanners, PipelineTest, ::testing::Values(1, 2, 4, 8),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
