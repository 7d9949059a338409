// The processing queue on real files: its codes for files with and without matches,
// read errors, the stop request, activation, pause, stop in the middle of a file, and
// the hand-off of document conversions to the window.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
#include "engine/RegexObj.h"
#include "engine/TextFile.h"
#include "support/TempTree.h"
#include "workers/QueueThread.h"

using namespace quillon;
using namespace std::chrono_literals;
using quillon::test::TempTree;

namespace {

// An upper bound for the waits, not a delay: a wait ends as soon as its condition holds, so only a
// queue that hangs costs the full time.
constexpr auto kLimit = 20s;
constexpr int kWindow = 7;

// Keeps the texts of the queue's own notification and turns their payload into numbers, in the
// order sent; std::stoi throws if a payload is no number.
std::vector<int> codesOf(const std::vector<std::string>& texts, bool withIdle = false) {
  std::vector<int> out;
  for (const auto& t : texts) {
    if (notificationName(t) != kQueueProcName) continue;
    int c = std::stoi(std::string(notificationPayload(t)));
    // How often these three codes come depends on timing, file size and build, so an exact
    // comparison is possible only without them.
    if (!withIdle && (c == kQEmpty || c == kQInactive || c == kQBlockRead)) continue;
    out.push_back(c);
  }
  return out;
}

bool fileExists(const std::string& p) { return std::filesystem::exists(p); }

// Plays the window for a real queue thread. The sink's handler runs on the queue's thread while
// the test body runs on its own, so what both touch needs the mutex, an atomic, or a join before
// it is read.
class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.ok());
    settings.tempDir = tree.dir("tmp") + "/";
    settings.programDir = tree.dir("prog") + "/";
    TWordObj w;
    w.SearchText = T("hello");
    w.ReplaceText = w.SearchText;
    words.push_back(w);
    q.setTarget(&sink);
    // The job is handed over by pointer, so a test can still change words or settings afterwards,
    // as long as it does so before activating the queue.
    q.setJob(&words, kModeMultiSearch, &settings, &regex);
    q.setWindowNumber(kWindow);
    q.Baslat();
    // The window's side: record each result and acknowledge it.
    sink.setHandler([this](const std::string& t) { onText(t); });
  }
  // The handler captures this fixture, so the thread has to be gone before the members are
  // destroyed, also when a failed assertion left the test early.
  void TearDown() override {
    q.setActive(false);
    q.join();
  }

  // Stands in for the window's reply. A test that installs its own handler replaces this one and
  // has to call onText itself, or results are neither recorded nor acknowledged.
  virtual void onText(const std::string& t) {
    if (t == queueCodeText(kQMatched)) {
      std::lock_guard<std::mutex> lock(mutex);
      results.push_back(q.fileInfo());
      q.ResultsCount = int(results.size());
      // Set last, so that the result is recorded and the count is up to date before the queue is
      // told that the window is done with them.
      q.Acknowledged = true;
    } else if (t == queueCodeText(kQConvertPdf) || t == queueCodeText(kQConvertWord) ||
               t == queueCodeText(kQConvertSheet)) {
      if (convert) convert(t);
    }
  }

  // Builds an entry with an empty destination: "/s/a.txt" becomes "/s/a.txt;;N;", or
  // "/s/a.txt;;Y;" when the rule is to look at the file name.
  TString entryFor(const std::string& path, bool byFileName = false) {
    return fromUtf8(path) + T(";;") + T(byFileName ? "Y" : "N") + T(";");
  }
  void add(const std::string& rel, const std::string& content, bool byFileName = false) {
    q.appendEntry(entryFor(tree.file(rel, content), byFileName));
  }
  // Activates the queue and waits until it has worked off its entries.
  void drain() {
    // A failed assertion here leaves only this helper, not the calling test; the thread is then
    // ended by TearDown.
    q.setActive(true);
    ASSERT_TRUE(sink.waitUntil(
        [this](const std::vector<std::string>& ts) {
          // Both conditions are needed: the sink keeps the texts of an earlier drain, so an old
          // kQEmpty can still be the last one while new entries are waiting.
          return q.pendingCount() == 0 && !ts.empty() && ts.back() == queueCodeText(kQEmpty);
        },
        kLimit))
        << "queue never became empty";
    q.setActive(false);
    // After the join no queue thread is left, so tests may read errors() and the recorded texts
    // without racing it.
    q.join();
  }
  std::vector<QueueFileInfo> resultsCopy() {
    std::lock_guard<std::mutex> lock(mutex);
    return results;
  }

  TempTree tree;
  RunSettings settings;
  std::vector<TWordObj> words;
  RegexObj regex;
  RecordingSink sink;
  // Declared after the tree, settings, words, regex and sink it points to, so it is destroyed
  // before them. The members below it go first, which is one more reason for the join in TearDown.
  TQueueThread q;
  std::mutex mutex;
  std::vector<QueueFileInfo> results;  // guarded by mutex
  // Called on the queue's thread without the lock, so it has to be set before activation. Left
  // empty, a conversion request gets no answer.
  std::function<void(const std::string&)> convert;
};

// Entries

struct EntryCase {
  const char* name;
  const char* entry;
  const char* path;
  const char* dest;
  bool byFileName;
};

class EntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTest, Fields) {
  const auto& c = GetParam();
  QueueEntry e = parseQueueEntry(fromUtf8(c.entry));
  EXPECT_EQ(toUtf8(e.path), c.path);
  EXPECT_EQ(toUtf8(e.dest), c.dest);
  EXPECT_EQ(e.byFileName, c.byFileName);
}

// The separator may also occur in a name, so the fields can only be told apart from the end. In
// "/s/x;Y;;N;" the last flag is N, the destination before it is empty, and all the rest, "/s/x;Y",
// is the path.
const EntryCase kEntryCases[] = {
    {"DirectoryWalk", "/s/a.txt;/d/;N;", "/s/a.txt", "/d/", false},
    {"NoDestination", "/s/a.txt;;Y;", "/s/a.txt", "", true},
    {"SingleFileForm", "/s/a.txt;/d/;Y;Y;", "/s/a.txt", "/d/", true},
    {"SingleFileFormNoDestination", "/s/a.txt;;N;N;", "/s/a.txt", "", false},
    {"SeparatorInName", "/s/a;b.txt;/d/;N;", "/s/a;b.txt", "/d/", false},
    {"SeparatorInNameNoDestination", "/s/x;Y;;N;", "/s/x;Y", "", false},
    {"PathOnly", "/s/a.txt;", "/s/a.txt", "", false},
    {"Empty", "", "", "", false},
};

// Google Test needs these names to be unique and free of spaces and punctuation, so each row's
// name has to be a plain word.
INSTANTIATE_TEST_SUITE_P(Entries, EntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The queue is never activated here, so nothing takes entries away between the checks.
TEST_F(QueueTest, PendingQueueKeepsOrderAndRefusesDuplicates) {
  EXPECT_TRUE(q.appendIfAbsent(T("/a;;N;")));
  EXPECT_TRUE(q.appendIfAbsent(T("/b;;N;")));
  EXPECT_FALSE(q.appendIfAbsent(T("/a;;N;")));
  EXPECT_EQ(q.pendingCount(), 2u);
  EXPECT_TRUE(q.containsEntry(T("/b;;N;")));
  EXPECT_EQ(q.pendingEntries(), (std::vector<TString>{T("/a;;N;"), T("/b;;N;")}));
  q.clearPending();
  EXPECT_EQ(q.pendingCount(), 0u);
}

// Codes

TEST_F(QueueTest, FilesWithAndWithoutMatches) {
  add("a.txt", "hello world\r\n");
  add("b.txt", "nothing here\r\n");
  add("c.txt", "hello hello\r\n");
  drain();
  // a.txt gives 0 and 3, b.txt without a match only 0, and c.txt again 0 and 3.
  EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0, 3, 0, 0, 3}));
  auto r = resultsCopy();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].currentFile, tree.path("a.txt"));
  EXPECT_EQ(r[0].textFile, tree.path("a.txt"));
  EXPECT_EQ(r[0].matchTotal, 1);
  EXPECT_EQ(r[0].fileNumber, 0);
  EXPECT_EQ(r[0].fileDir, tree.root() + "/");
  EXPECT_EQ(r[1].currentFile, tree.path("c.txt"));
  EXPECT_EQ(r[1].matchTotal, 2);
  // Numbers count the files with matches, not the files read: c.txt is the third file but gets 1,
  // because b.txt used none up. The match files checked below carry the same numbers.
  EXPECT_EQ(r[1].fileNumber, 1);
  EXPECT_EQ(q.ResultsCount.load(), 2);
  EXPECT_TRUE(fileExists(matchesFileName(settings.tempDir, kWindow, 0)));
  EXPECT_TRUE(fileExists(matchesFileName(settings.tempDir, kWindow, 1)));
  EXPECT_TRUE(q.errors().empty());
  EXPECT_TRUE(q.Idle.load());
}

// The result carries the file's size from before it was read: a change made while it is
// being read must not look like the state the matches were found in. Only the 8-bit
// loader reads in blocks and reports each one, which gives the test its moment.
TEST_F(QueueTest, SizeIsTakenBeforeTheFileIsRead) {
  if constexpr (kWideBuild) GTEST_SKIP() << "the wide loader reads the file in one piece";
  // More than three blocks long, so the first block report comes while most of the file is still
  // unread.
  const std::string content = "hello\r\n" + std::string(3 * kReadBlockSize, 'x');
  const std::string path = tree.file("growing.txt", content);
  std::atomic<bool> appended{false};
  sink.setHandler([&](const std::string& t) {
    // exchange returns the old value, so only the first report appends; later ones find true and
    // leave the file alone.
    if (t == queueCodeText(kQBlockRead) && !appended.exchange(true)) {
      std::ofstream(path, std::ios::app) << std::string(1000, 'y');
    }
    onText(t);
  });
  q.appendEntry(entryFor(path));
  drain();
  ASSERT_TRUE(appended.load());
  const auto r = resultsCopy();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].statted);
  EXPECT_EQ(r[0].size, int64_t(content.size()));
  // Proves that the file really had grown by 1000 bytes, so the smaller size above can only come
  // from before the read.
  EXPECT_EQ(std::filesystem::file_size(path), content.size() + 1000);
}

// Replace modes take a checksum of the bytes for the replacement to compare with;
// searches do not spend the time.
TEST_F(QueueTest, ContentChecksumIsTakenInTheReplaceModes) {
  for (const int mode : {kModeMultiSearch, kModeMultiReplace}) {
    // The job may only be changed while no thread works with it, so each round ends the queue,
    // sets the mode and sets the queue up again.
    q.setActive(false);
    q.join();
    q.setJob(&words, mode, &settings, &regex);
    q.Baslat();
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Without this the second round would find two results, its own and that of the first mode.
      results.clear();
    }
    const std::string path = tree.file("h" + std::to_string(mode) + ".txt", "hello there\r\n");
    q.appendEntry(entryFor(path));
    drain();
    const auto r = resultsCopy();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].contentHashTaken, isReplaceMode(mode)) << mode;
    if (isReplaceMode(mode)) {
      EXPECT_EQ(r[0].contentHash, contentHashOf("hello there\r\n"));
    }
  }
}

TEST_F(QueueTest, FileWithoutMatchSendsOnlyCodeZero) {
  add("b.txt", "nothing\r\n");
  drain();
  EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0}));
  EXPECT_TRUE(resultsCopy().empty());
  EXPECT_EQ(q.ResultsCount.load(), 0);
}

TEST_F(QueueTest, ExtractedWordsAreKeptForTheWindow) {
  add("a.txt", "hello world\r\n");
  drain();
  TString w, l;
  q.takeExtracted(w, l);
  EXPECT_NE(w.find(T("hello")), TString::npos);
  TString w2, l2;
  // Taking the texts empties the store: the second call finds no words left.
  q.takeExtracted(w2, l2);
  EXPECT_TRUE(w2.empty());
}

TEST_F(QueueTest, UnreadableFileIsListedWithCodeFour) {
  // path() only names the file and creates nothing, so opening it fails. The readable file behind
  // it shows that the run goes on after an error.
  const std::string missing = tree.path("gone.txt");
  q.appendEntry(entryFor(missing));
  add("a.txt", "hello\r\n");
  drain();
  EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0, 4, 0, 3}));
  ASSERT_EQ(q.errors().size(), 1u);
  EXPECT_EQ(toUtf8(q.errors()[0]), "Can not reading file \"" + missing + "\".");
  EXPECT_EQ(resultsCopy().size(), 1u);
}

TEST_F(QueueTest, ActiveEmptyQueueKeepsSendingFiveWithoutSpinning) {
  q.setActive(true);
  ASSERT_TRUE(sink.waitUntil(
      [](const auto& ts) { return std::count(ts.begin(), ts.end(), queueCodeText(kQEmpty)) >= 5; },
      kLimit));
  // Gives a loop without rest the time to show itself; one that rested 1 ms each round would send
  // only about 200 codes here.
  std::this_thread::sleep_for(200ms);
  q.setActive(false);
  q.join();
  // A loop that never rests would send hundreds of thousands in that time.
  EXPECT_LT(sink.count(queueCodeText(kQEmpty)), 2000u);
  EXPECT_FALSE(q.running());
}

TEST_F(QueueTest, ByFileNameSearchesTheNameInTheEightBitBuild) {
  // The content lacks the word and the name has it, so a match can come from the name alone.
  add("hello.txt", "nothing\r\n", true);
  drain();
  if constexpr (kWideBuild)
    EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0}));
  else
    EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0, 3}));
}

// Activation, pause and the stop request

TEST(QueueActivation, RefusedBeforeSetUp) {
  // Built without the fixture, whose SetUp would already have called Baslat.
  TQueueThread q;
  RecordingSink sink;
  q.setTarget(&sink);
  q.setActive(true);
  EXPECT_FALSE(q.active());
  EXPECT_FALSE(q.running());
  q.Baslat();
  EXPECT_TRUE(q.Ready.load());
  q.setActive(true);
  EXPECT_TRUE(q.active());
  q.setActive(false);
  // There is no TearDown here, and sink, declared later, is destroyed before q; the thread must
  // have ended by then.
  q.join();
}

TEST_F(QueueTest, ActivationRefusedWhilePaused) {
  add("a.txt", "hello\r\n");
  q.Paused = true;
  q.setActive(true);
  EXPECT_FALSE(q.active());
  // Time for a wrongly started thread to send something, as the next check expects silence.
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(sink.texts().empty());
  q.Paused = false;
  drain();
  EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0, 3}));
}

TEST_F(QueueTest, DeactivationKeepsTheRestForLater) {
  add("a.txt", "hello\r\n");
  add("b.txt", "hello\r\n");
  add("c.txt", "hello\r\n");
  // The window pauses after the first result.
  sink.setHandler([this](const std::string& t) {
    onText(t);
    // Runs on the queue's own thread, so it only deactivates; joining from here would make the
    // thread wait for itself. onText comes first, so the first result is already counted.
    if (t == queueCodeText(kQMatched) && resultsCopy().size() == 1) q.setActive(false);
  });
  q.setActive(true);
  ASSERT_TRUE(sink.waitFor(queueCodeText(kQMatched), kLimit));
  q.join();
  // The finished a.txt is gone from the queue; b.txt and c.txt wait, and the later checks show
  // that they keep their order and a.txt is not repeated.
  EXPECT_EQ(q.pendingCount(), 2u);
  EXPECT_EQ(resultsCopy().size(), 1u);
  sink.setHandler([this](const std::string& t) { onText(t); });
  drain();
  auto r = resultsCopy();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].currentFile, tree.path("b.txt"));
  EXPECT_EQ(r[2].currentFile, tree.path("c.txt"));
}

TEST_F(QueueTest, DeactivationWhenAFileIsTakenLeavesItFirst) {
  add("a.txt", "hello\r\n");
  sink.setHandler([this](const std::string& t) {
    onText(t);
    if (t == queueCodeText(kQFileTaken)) q.setActive(false);
  });
  q.setActive(true);
  ASSERT_TRUE(sink.waitFor(queueCodeText(kQFileTaken), kLimit));
  q.join();
  EXPECT_EQ(q.pendingCount(), 1u);
  EXPECT_TRUE(resultsCopy().empty());
  // The old handler would deactivate the queue again at each file taken, and the drain would never
  // finish.
  sink.setHandler([this](const std::string& t) { onText(t); });
  drain();
  EXPECT_EQ(resultsCopy().size(), 1u);
}

TEST_F(QueueTest, StopAfterFirstFileEmptiesTheQueue) {
  words[0].StopAfterFirstFile = true;
  add("a.txt", "hello\r\n");
  add("b.txt", "hello\r\n");
  add("c.txt", "hello\r\n");
  q.setActive(true);
  ASSERT_TRUE(sink.waitFor(queueCodeText(kQMatched), kLimit));
  // The queue deactivates itself before the next file.
  for (int i = 0; i < 2000 && q.running(); ++i) std::this_thread::sleep_for(1ms);
  // Joined without deactivating first: the thread has to end through the stop rule alone.
  q.join();
  EXPECT_TRUE(q.StopRequested.load());
  EXPECT_FALSE(q.active());
  // Unlike a plain deactivation, which keeps the remaining entries, the stop rule drops b.txt and
  // c.txt.
  EXPECT_EQ(q.pendingCount(), 0u);
  EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0, 3}));
}

TEST_F(QueueTest, StopRequestStillSetAtTheMatchedCode) {
  words[0].StopAfterFirstFile = true;
  add("a.txt", "hello\r\n");
  add("b.txt", "hello\r\n");
  std::atomic<bool> seen{false};
  sink.setHandler([&](const std::string& t) {
    onText(t);
    // The flag must outlive the acknowledgement just given by onText, so that the window can tell
    // from this code that the run is over.
    if (t == queueCodeText(kQMatched) && q.StopRequested) {
      seen = true;
      q.setActive(false);  // the window ends the run
    }
  });
  q.setActive(true);
  ASSERT_TRUE(sink.waitFor(queueCodeText(kQMatched), kLimit));
  q.join();
  EXPECT_TRUE(seen.load());
  EXPECT_EQ(resultsCopy().size(), 1u);
}

TEST_F(QueueTest, SetUpClearsFlagsQueueAndTexts) {
  add("a.txt", "hello\r\n");
  q.StopRequested = true;
  q.Paused = true;
  // Set-up also drops waiting entries, so files have to be added after it, as the fixture does.
  q.Baslat();
  EXPECT_FALSE(q.StopRequested.load());
  EXPECT_FALSE(q.Paused.load());
  EXPECT_EQ(q.pendingCount(), 0u);
  EXPECT_TRUE(q.errors().empty());
  EXPECT_FALSE(q.active());
}

// Stop in the middle of a file

TEST_F(QueueTest, StopDuringTheLoadOfALargeFile) {
  if constexpr (kWideBuild) GTEST_SKIP() << "the wide build loads without block reports";
  // The word stands behind four full blocks, so a stop at the first report comes before it has
  // been read.
  std::string big(4 * kReadBlockSize, 'x');
  big += "hello\r\n";
  add("big.txt", big);
  std::atomic<int> blocks{0};
  sink.setHandler([&](const std::string& t) {
    onText(t);
    if (t == queueCodeText(kQBlockRead) && ++blocks == 1) q.setActive(false);
  });
  q.setActive(true);
  ASSERT_TRUE(sink.waitFor(queueCodeText(kQBlockRead), kLimit));
  q.join();
  // The stop is noticed between blocks; at most one more report may slip through.
  EXPECT_LE(blocks.load(), 2);
  EXPECT_TRUE(q.errors().empty());  // a stopped load is no read error
  EXPECT_TRUE(resultsCopy().empty());
  EXPECT_EQ(q.pendingCount(), 1u);  // done again on the next activation
}

TEST_F(QueueTest, StopInTheMiddleOfALargeFileLeavesItForLater) {
  // About 30 MB of short matching lines: loading and matching take far longer than the
  // moment the stop comes.
  std::string line = "hello world, hello again\r\n";
  std::string big;
  // 30 MB is 31,457,280 bytes; at 26 bytes a line that makes 1,209,896 lines with two matches
  // each.
  big.reserve(30u << 20);
  while (big.size() < (30u << 20)) big += line;
  add("big.txt", big);
  // The stop comes from this thread, as from the window: a thread started inside the
  // handler would be written by the queue thread while this one reads it.
  sink.setHandler([&](const std::string& t) { onText(t); });
  q.setActive(true);
  ASSERT_TRUE(sink.waitFor(queueCodeText(kQFileTaken), kLimit));
  std::this_thread::sleep_for(30ms);
  const auto stopAt = std::chrono::steady_clock::now();
  q.setActive(false);
  q.join();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - stopAt);
  // Only noted in the test report, not checked, since the time depends on the machine.
  RecordProperty("stop_ms", std::to_string(ms.count()));
  EXPECT_TRUE(resultsCopy().empty());
  EXPECT_TRUE(q.errors().empty());
  EXPECT_EQ(q.pendingCount(), 1u);
}

TEST_F(QueueTest, StopDuringARunEndsTheThread) {
  for (int i = 0; i < 40; ++i) add("f" + std::to_string(i) + ".txt", "hello\r\n");
  sink.setHandler([this](const std::string& t) {
    onText(t);
    // Slows the run to at least 1 ms a file, 40 ms in all, so that files are still waiting when
    // the stop arrives.
    if (t == queueCodeText(kQMatched)) std::this_thread::sleep_for(1ms);
  });
  q.setActive(true);
  ASSERT_TRUE(sink.waitFor(queueCodeText(kQMatched), kLimit));
  const auto t0 = std::chrono::steady_clock::now();
  q.setActive(false);
  q.join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
  EXPECT_GT(q.pendingCount(), 0u);
  EXPECT_FALSE(q.running());
}

TEST_F(QueueTest, DestroyingAnActiveQueueLeavesNoThread) {
  auto q2 = std::make_unique<TQueueThread>();
  q2->setTarget(&sink);
  q2->setJob(&words, kModeMultiSearch, &settings, &regex);
  q2->Baslat();
  q2->setActive(true);
  ASSERT_TRUE(sink.waitFor(queueCodeText(kQEmpty), kLimit));
  // Destroyed while active, with no deactivation or join before. A std::thread destroyed while
  // still joinable ends the whole program, so reaching the next line is the test.
  q2.reset();
  SUCCEED();
}

// Conversion hand-off

struct ConversionCase {
  const char* name;
  const char* file;
  int code;
};

class ConversionTest : public QueueTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, WindowConvertsAndSetsTheDoneFlag) {
  const auto& c = GetParam();
  // The stored bytes lack "hello", so a match proves that the converted copy was searched.
  add(c.file, "stored bytes without the word\r\n");
  std::string copy;
  std::thread window;
  convert = [&](const std::string& t) {
    copy = q.fileInfo().textFile;
    // As the window does it: later, from its own thread.
    window = std::thread([&, t] {
      std::this_thread::sleep_for(20ms);
      // The temporary stream is closed at the end of this statement, so the copy is complete
      // before the flag lets the queue read it.
      std::ofstream(copy, std::ios::binary) << "converted hello\r\n";
      if (t == queueCodeText(kQConvertPdf))
        q.PdfConversionDone = true;
      else
        q.ConversionDone = true;
    });
  };
  drain();
  // The thread uses the locals of this test and must end before they do. Joining a thread that was
  // never started would throw, hence the check.
  if (window.joinable()) window.join();
  EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0, c.code, 3}));
  EXPECT_EQ(copy, documentCopyName(settings.tempDir, kWindow, 0));
  auto r = resultsCopy();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].currentFile, tree.path(c.file));
  // The result names both files: the document itself as currentFile and the searched copy as
  // textFile. For plain text files the two are the same.
  EXPECT_EQ(r[0].textFile, copy);
}

const ConversionCase kConversionCases[] = {
    {"Pdf", "doc1.pdf", kQConvertPdf},      {"PdfUpperCase", "DOC2.PDF", kQConvertPdf},
    {"Docx", "letter.docx", kQConvertWord}, {"Rtf", "note.rtf", kQConvertWord},
    {"Xlsx", "sheet.xlsx", kQConvertSheet}, {"Xls", "old.xls", kQConvertSheet},
};

INSTANTIATE_TEST_SUITE_P(Documents, ConversionTest, ::testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueTest, DocumentsAreSearchedAsStoredWhenConversionIsOff) {
  // The two switches are separate: this one covers a.pdf, the next one b.docx. With both off no
  // conversion code may appear in the list.
  settings.usePdfFiles = false;
  settings.useOleAutomation = false;
  add("a.pdf", "hello in the stored bytes\r\n");
  add("b.docx", "hello too\r\n");
  drain();
  EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0, 3, 0, 3}));
}

TEST_F(QueueTest, StaleCopyIsDeletedBeforeTheConversion) {
  const std::string copy = documentCopyName(settings.tempDir, kWindow, 0);
  // The planted copy has the word and the document has not, so a result would mean that old text
  // was searched.
  std::ofstream(copy) << "hello from an earlier run\r\n";
  add("a.pdf", "nothing\r\n");
  convert = [&](const std::string&) { q.PdfConversionDone = true; };  // a failed conversion
  drain();
  EXPECT_FALSE(fileExists(copy));
  EXPECT_TRUE(resultsCopy().empty());
}

TEST_F(QueueTest, ConversionPastItsBoundIsProcessedWithWhatExists) {
  // Shortens the wait, so that the test does not sit through the usual bound for a flag that never
  // comes.
  q.setConversionWaitMs(100);
  add("a.pdf", "nothing\r\n");
  // The copy is there, but the done flag never comes.
  convert = [&](const std::string&) {
    std::ofstream(q.fileInfo().textFile, std::ios::binary) << "late hello\r\n";
  };
  drain();
  EXPECT_EQ(codesOf(sink.texts()), (std::vector<int>{0, kQConvertPdf, 3}));
  EXPECT_EQ(resultsCopy().size(), 1u);
}

TEST_F(QueueTest, ConversionThatNeverEndsIsLeftWhenStopped) {
  add("a.pdf", "hello\r\n");
  convert = [](const std::string&) {};  // never sets the done flag
  q.setActive(true);
  ASSERT_TRUE(sink.waitFor(queueCodeText(kQConvertPdf), kLimit));
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(q.Idle.load());  // still waiting for the copy
  const auto t0 = std::chrono::steady_clock::now();
  // No done flag will come, so the wait for the conversion has to notice the deactivation by
  // itself.
  q.setActive(false);
  q.join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);  // not the full conversion bound
  EXPECT_TRUE(resultsCopy().empty());
  // The unconverted document stays in the queue and is tried again on the next activation.
  EXPECT_EQ(q.pendingCount(), 1u);
}

}  // namespace
