/*
 * Runs real searches over small folder trees and checks the rows, counters, report lines and files
 * they leave. A test fills the job, starts a control on it and turns a local event loop until the
 * run ends, is held or times out, since progress reaches the test's thread through that loop. The
 * control writes its rows into the fixture's result list, which outlives it and is refilled by the
 * next start. Tests of stop, pause and restart make trees large enough, or converters slow enough,
 * to catch a run under way. The last group checks the list of extracted lines on its own, without
 * a run.
 */
#include "project/RunControl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include "tests/support/TempDir.h"
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include "engine/CodePage.h"
#include "engine/MatchRecords.h"
#include "engine/TextFile.h"
#include "engine/MatchEngine.h"
#include "project/ExtractedList.h"
#include "project/QtTextConvert.h"
#include "project/ResultRecordFiles.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

// Qt keeps a reference to argc and uses argv for as long as the application object lives, so all
// three are static. The object is made on the first call and shared by the tests after it.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "test_runcontrol";
  static char* argv[] = {name, nullptr};
  static QCoreApplication a(argc, argv);
  return a;
}

// Makes the missing parent folders first, because an ofstream does not create them. Binary mode
// keeps the "\r\n" in the contents as written.
void writeFile(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

// The replacement equals the search text, and the other fields keep their defaults; a test sets
// just the options it is about.
TWordObj rule(const char* text) {
  TWordObj w;
  w.SearchText = T(text);
  w.ReplaceText = w.SearchText;
  return w;
}

// The slash is added here, so callers pass the folder without one. 'D' with SubDirs 'Y' means the
// folder and everything below it.
TSrcFileSelRec dirSource(const std::string& dir, const char* include = "*.*") {
  TSrcFileSelRec s;
  s.SourcePath = fromUtf8(dir + "/");
  s.IncludeMasks = T(include);
  s.SourceKind = 'D';
  s.SubDirs = 'Y';
  return s;
}

// Runs the event loop until the run has ended; false on time-out.
bool waitEnded(RunControl& rc, int timeoutMs = 30000) {
  // An idle control has no end to wait for, so this fails at once instead of after the time-out.
  if (rc.state() == RunControl::State::Idle) return false;
  QEventLoop loop;
  bool ended = false;
  // The loop is the context object, so the connection goes away with it and the captured locals
  // are not touched by a later run. The signal must still be to come: for a run that ended before
  // this call the wait lasts until the time-out and gives false.
  QObject::connect(&rc, &RunControl::runEnded, &loop, [&] {
    ended = true;
    loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return ended;
}

// Runs the event loop until the paused run has settled (RunControl::held()); false on
// time-out.
bool waitHeld(RunControl& rc, int timeoutMs = 30000) {
  // The held state is polled every millisecond. The result is read again after the loop, so a run
  // that settles just at the time-out still counts as held.
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (rc.held()) loop.quit();
  });
  poll.start(1);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return rc.held();
}

// The control is declared after the job, the results and the removed names, so it is destroyed
// before them. The temporary folder comes first and therefore goes last, when no run can be
// reading in it.
class RunControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString();
  }

  // A run over the job; waits for its end.
  void run(bool single = false) {
    // Each call builds a new control, so nothing but the job, the results and the removed names
    // carries over from an earlier one. A failing ASSERT in here leaves this helper only; the
    // calling test goes on to its own checks.
    rc = std::make_unique<RunControl>(job, results, removed);
    QObject::connect(rc.get(), &RunControl::errorMessage,
                     [this](const QString& t) { errors.append(t); });
    ASSERT_TRUE(single ? rc->startSingle() : rc->startMulti());
    ASSERT_TRUE(waitEnded(*rc));
  }

  test::TempDir tmp;
  std::string root;
  SearchJob job;
  TFoundFileList results;
  std::vector<std::string> removed;
  std::unique_ptr<RunControl> rc;
  QStringList errors;
};

// 25 files, five of them with matches (1..5 each), spread over two levels.
void makeCountTree(const std::string& root) {
  for (int i = 0; i < 25; ++i) {
    // Files 0 to 14 lie in the top folder and 15 to 24 in the sub-folder.
    const std::string dir = root + (i < 15 ? "/top" : "/top/sub");
    std::string content = "line one\r\n";
    // The files with matches are 0, 5, 10, 15 and 20, with i / 5 + 1 needles each. File 10, for
    // example, gets three, and all five together get 15.
    if (i % 5 == 0) {
      for (int k = 0; k <= i / 5; ++k) content += "a needle here\r\n";
    }
    writeFile(dir + "/f" + std::to_string(i) + ".txt", content);
  }
}

TEST_F(RunControlTest, CountsRecordsAndTotals) {
  makeCountTree(root);
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/top")};
  run();

  const RunCounters& c = rc->counters();
  EXPECT_EQ(c.filesScanned, 25);
  EXPECT_EQ(c.filesFound, 25);
  EXPECT_EQ(c.filesWithMatches, 5);
  EXPECT_EQ(c.totalMatches, 1 + 2 + 3 + 4 + 5);
  EXPECT_EQ(c.filesUnreadable, 0);

  ASSERT_EQ(results.size(), 5u);
  int64_t sum = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    const TFoundFileRec& r = results[i];
    EXPECT_EQ(r.fileNumber, int(i));
    // A plain text file is searched as it is, so the text file is the found file. A converted
    // document has a different name here.
    EXPECT_EQ(r.textFile, r.fullPath);
    EXPECT_EQ(r.fileName, fs::path(r.fullPath).filename().string());
    EXPECT_EQ(r.size, int64_t(fs::file_size(r.fullPath)));
    EXPECT_GT(r.modifyDate, 0);
    EXPECT_FALSE(r.Removed);
    EXPECT_FALSE(r.byFileName);
    EXPECT_EQ(r.lineCount, r.matchCount);  // each needle stands on a line of its own
    sum += r.matchCount;
  }
  EXPECT_EQ(sum, 15);
  // Breadth-first: the top folder's files finish before the sub-folder's.
  EXPECT_EQ(fs::path(results.back().fullPath).parent_path().filename(), "sub");

  const QStringList& rep = rc->report();
  ASSERT_GE(rep.size(), 7);
  EXPECT_TRUE(rep.first().startsWith("Search operation is started at "));
  // The totals are found by their first line and the rest are checked by distance from it, since
  // their order is part of the report. The check on t + 6 makes the search time the last line.
  const qsizetype t = rep.indexOf("25 files are scanned");
  ASSERT_GE(t, 0);
  EXPECT_EQ(rep[t + 1], "25 files are matched the file patterns");
  EXPECT_EQ(rep[t + 2], "5 files are selected with matches");
  EXPECT_EQ(rep[t + 3], "15 matched as a result of search operations.");
  EXPECT_TRUE(rep[t + 4].startsWith("Search operation is Completed at "));
  EXPECT_TRUE(rep[t + 5].startsWith("Search time is "));
  EXPECT_TRUE(rep[t + 5].endsWith(" totaly."));
  EXPECT_EQ(t + 6, rep.size());
  EXPECT_FALSE(rc->cancelled());
  EXPECT_EQ(rc->state(), RunControl::State::Ended);
}

// Follows three temporary folders through two restarts and the end of the control. The record
// files are written by hand so that the first two folders have something in them to be cleaned up.
TEST_F(RunControlTest, TemporaryFilesGoWithTheControl) {
  writeFile(root + "/d/a.txt", "needle\r\n");
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  run();
  ASSERT_EQ(results.size(), 1u);
  // A run writes no file per found file; a viewer has them made on demand.
  const std::string folder = rc->settings().tempDir;
  const std::string matches = matchesFileName(folder, rc->windowNumber(), results[0].fileNumber);
  const std::string positions =
      rulePositionFileName(folder, rc->windowNumber(), results[0].fileNumber, 0);
  EXPECT_FALSE(fs::exists(matches));
  EXPECT_FALSE(fs::exists(positions));
  ASSERT_TRUE(writeResultRecordFiles(results[0], job.words, folder, rc->windowNumber()));
  EXPECT_TRUE(fs::exists(matches));
  EXPECT_EQ(fs::file_size(positions), 8u);
  // A new run works in a folder of its own; the previous run's goes, off this thread.
  ASSERT_TRUE(rc->startMulti());
  ASSERT_TRUE(waitEnded(*rc));
  EXPECT_NE(rc->settings().tempDir, folder);
  const std::string second = rc->settings().tempDir;
  ASSERT_TRUE(writeResultRecordFiles(results[0], job.words, second, rc->windowNumber()));
  ASSERT_TRUE(rc->startMulti());  // joins the first cleaning before it starts another
  ASSERT_TRUE(waitEnded(*rc));
  // Safe to check by now, because the second restart has joined the cleaning of this folder. The
  // second folder may still be in the middle of its cleaning, so it is checked after the control
  // is gone.
  EXPECT_FALSE(fs::exists(folder));
  const std::string third = rc->settings().tempDir;
  rc.reset();
  EXPECT_FALSE(fs::exists(second));
  EXPECT_FALSE(fs::exists(third));
}

// Entry 0 of the report is the start time, so the header begins at entry 1. An entry can hold
// several lines joined by "\r\n": a whole source or a whole rule is one entry.
TEST_F(RunControlTest, SingleStartWritesTheHeader) {
  writeFile(root + "/d/a.txt", "needle\r\n");
  job.mode = kModeSingleSearch;
  TWordObj w = rule("needle");
  w.CaseSens = true;
  job.words = {w};
  TSrcFileSelRec s = dirSource(root + "/d", "*.txt");
  s.ExcludeMasks = T("*.bak");
  s.MinSize = 0;
  // A maximum of 0 means no limit and is reported as "Unlimited", while a minimum of 0 is reported
  // as the number.
  s.MaxSize = 0;
  job.sources = {s};
  run(true);

  const QStringList& rep = rc->report();
  ASSERT_GE(rep.size(), 6);
  EXPECT_EQ(rep[1], "Operation Type:Single Search");
  EXPECT_EQ(rep[2], "Searching Properties");
  EXPECT_EQ(rep[3], "File Sources");
  const QString dir = QString::fromStdString(root + "/d/");
  EXPECT_EQ(rep[4], "File Source 1\r\nSource Directory=\"" + dir +
                        "\"\r\nInculude FilePattern=\"*.txt\"\r\nExculude File "
                        "Pattern=\"*.bak\"\r\nSub Files=\"Y\"\r\nMin.File Size=\"0\",Max.File "
                        "Size=\"Unlimited\"\r\nFile date of Modify=\"Any Time\"");
  EXPECT_EQ(rep[5], "\r\nSearch and Replace Informations");
  EXPECT_EQ(rep[6],
            "Text Item 1\r\nSearch Text=\"needle\"\r\nCase Sensitive=\"Y\"\r\nRegular "
            "Expressions=\"N\"");
  EXPECT_EQ(rc->counters().filesWithMatches, 1);
}

TEST_F(RunControlTest, ReplaceHeaderWithRegexBlock) {
  // The folder stays empty: the header is written from the job, whether or not the named file
  // exists.
  fs::create_directories(root + "/d");
  job.mode = kModeSingleReplace;
  TWordObj w = rule("ne+dle");
  w.RegExUse = true;
  w.ReplaceText = T("pin");
  w.KeepCaseSens = true;
  job.words = {w};
  TSrcFileSelRec s;
  s.SourcePath = fromUtf8(root + "/d/");
  s.DestDir = fromUtf8(root + "/out/");
  s.IncludeMasks = T("a.txt");
  // With kind 'F' the mask holds a file name. It is joined to the path as one "Source File", and
  // the pattern, size and date lines of a folder source are left out.
  s.SourceKind = 'F';
  s.SubDirs = 'N';
  job.sources = {s};
  run(true);
  const QStringList& rep = rc->report();
  const QString d = QString::fromStdString(root);
  EXPECT_EQ(rep[1], "Operation Type:Single Replace");
  EXPECT_EQ(rep[4], "File Source 1\r\nSource File=\"" + d +
                        "/d/a.txt\"\r\nDestination Directory=\"" + d + "/out/\"");
  EXPECT_EQ(rep[6],
            "Text Item 1\r\nSearch Text=\"ne+dle\"\r\nSub Match Text=\"\"\r\nReplace "
            "Text=\"pin\"\r\nCase Sensitive=\"N\"\r\nKeep Character Case "
            "Sensitive=\"Y\"\r\nRegular Expressions=\"Y\"");
  // The regular expression rule adds this entry after its own text item. The options in it are the
  // defaults of the record, as the test sets none of them.
  EXPECT_EQ(rep[7],
            "\r\nRegular Expressions Properties\r\nGreedy=\"Y\",Multi Line=\"N\",Single "
            "Line=\"N\",Extended=\"N\"\r\n");
}

// `withSource` stands last with a default, so the rows about missing rules can leave it out.
struct StartCheckCase {
  const char* name;
  int mode;
  bool withRule;
  const char* error;
  bool withSource = true;
};

class StartCheck : public RunControlTest, public ::testing::WithParamInterface<StartCheckCase> {};

TEST_P(StartCheck, RefusesWithItsMessage) {
  const StartCheckCase& c = GetParam();
  job.mode = c.mode;
  // Each row should have one reason to be refused. With a source present the rule's text is empty,
  // so the text is at fault; without a source the rule has a real text, so the source is.
  if (c.withRule) job.words = {rule(c.withSource ? "" : "needle")};
  if (c.withSource) job.sources = {dirSource(root)};
  RunControl control(job, results, removed);
  QStringList got;
  QObject::connect(&control, &RunControl::errorMessage, [&](const QString& t) { got.append(t); });
  // Both starts are tried on the same job. The message follows the job's mode and not the method
  // called, so the same text is expected twice.
  EXPECT_FALSE(control.startSingle());
  EXPECT_FALSE(control.startMulti());
  EXPECT_EQ(got, QStringList({c.error, c.error}));
  // A refused start must leave the control as if it had not been called.
  EXPECT_EQ(control.state(), RunControl::State::Idle);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, StartCheck,
    ::testing::Values(
        StartCheckCase{"SingleEmptyText", kModeSingleSearch, true, kEmptySearchTextError},
        StartCheckCase{"SingleNoRule", kModeSingleReplace, false, kEmptySearchTextError},
        StartCheckCase{"MultiNoRules", kModeMultiSearch, false, kEmptyWordListError},
        StartCheckCase{"MultiReplaceNoRules", kModeMultiReplace, false, kEmptyWordListError},
        // A rule but nothing to search in: no run that reports "Completed" on no files.
        StartCheckCase{"SingleNoSource", kModeSingleSearch, true, kNoSourceError, false},
        StartCheckCase{"SingleReplaceNoSource", kModeSingleReplace, true, kNoSourceError, false},
        StartCheckCase{"MultiNoSource", kModeMultiSearch, true, kNoSourceError, false},
        StartCheckCase{"MultiReplaceNoSource", kModeMultiReplace, true, kNoSourceError, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With `missingDir` the source points at a folder that does not exist; otherwise the folder is
// there and holds a match.
struct NothingCase {
  const char* name;
  int mode;
  bool missingDir;
};

class NothingToSearch : public RunControlTest, public ::testing::WithParamInterface<NothingCase> {};

// Having no files to search does not refuse the start: the run goes through and reports zeros. In
// the replace row the file with the needle exists, but its source has no destination, so it is not
// scanned.
TEST_P(NothingToSearch, StillEndsWithZeroTotals) {
  writeFile(root + "/d/a.txt", "needle\r\n");
  job.mode = GetParam().mode;
  job.words = {rule("needle")};
  job.sources = {dirSource(GetParam().missingDir ? root + "/nope" : root + "/d")};
  run();
  const QStringList& rep = rc->report();
  EXPECT_TRUE(rep.contains("0 files are scanned"));
  EXPECT_TRUE(rep.contains("0 files are selected with matches"));
  EXPECT_TRUE(rep.contains("0 matched as a result of search operations."));
  for (const QString& l : rep) EXPECT_FALSE(l.contains("could not read"));
  EXPECT_TRUE(results.empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, NothingToSearch,
                         ::testing::Values(NothingCase{"ReplaceWithoutDestination",
                                                       kModeMultiReplace, false},
                                           NothingCase{"MissingDirectory", kModeMultiSearch, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second source finds a.txt again. That makes 2 + 1 = 3 files found, but two rows and two
// matches, because a path already taken is not scanned a second time.
TEST_F(RunControlTest, AFileFoundTwiceIsScannedOnce) {
  writeFile(root + "/d/a.txt", "needle\r\n");
  writeFile(root + "/d/b.txt", "needle\r\n");
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d"), dirSource(root + "/d", "a.*")};
  run();
  EXPECT_EQ(rc->counters().filesFound, 3);  // every "FileFound" counts
  EXPECT_EQ(results.size(), 2u);
  EXPECT_EQ(rc->counters().totalMatches, 2);
}

// All 40 files match, so one row shows that files already found or scanned after the first are
// dropped. An end brought about by a rule does not count as cancelled.
TEST_F(RunControlTest, StopAfterFirstFileEndsTheRun) {
  for (int i = 0; i < 40; ++i) writeFile(root + "/d/f" + std::to_string(i) + ".txt", "needle\r\n");
  job.mode = kModeMultiSearch;
  TWordObj w = rule("needle");
  w.StopAfterFirstFile = true;
  job.words = {w};
  job.sources = {dirSource(root + "/d")};
  run();
  EXPECT_EQ(rc->counters().filesWithMatches, 1);
  EXPECT_EQ(results.size(), 1u);
  EXPECT_FALSE(rc->cancelled());
}

TEST_F(RunControlTest, AStopRuleInAFileWithoutResultEndsTheRun) {
  // "halt" needs no match and stops the run: in a.txt it matches, so a.txt is no result,
  // and still the run ends there.
  writeFile(root + "/d/a.txt", "qq halt\r\n");
  // These files would all be results. They lie one level deeper than a.txt, so the breadth-first
  // walk reaches them later, and an empty list shows that the stop came first.
  for (int i = 0; i < 30; ++i) writeFile(root + "/d/sub/f" + std::to_string(i) + ".txt", "foo\r\n");
  job.mode = kModeMultiSearch;
  TWordObj halt = rule("halt");
  halt.NoMatchRequired = true;
  halt.StopAfterFirstFile = true;
  halt.GroupNo = 1;
  TWordObj foo = rule("foo");
  foo.GroupNo = 1;
  job.words = {foo, halt};
  job.sources = {dirSource(root + "/d")};
  run();
  EXPECT_EQ(rc->state(), RunControl::State::Ended);
  EXPECT_FALSE(rc->cancelled());
  EXPECT_TRUE(results.empty());
}

TEST_F(RunControlTest, SeveralScannersGiveTheOrderOfOne) {
  // Sizes that differ a lot, so that scanners finish out of walk order.
  for (int i = 0; i < 120; ++i) {
    std::string content;
    // Every ninth file, 14 of the 120, has 30000 lines and the others have one to four.
    const int lines = i % 9 == 0 ? 30000 : 1 + i % 4;
    // The two spellings make the word list depend on the order of the files: it ignores case and
    // keeps the spelling that came first. Results taken up in another order could therefore show
    // "needle" instead of "Needle".
    for (int k = 0; k < lines; ++k) content += i % 2 ? "a needle\r\n" : "Needle here\r\n";
    writeFile(root + "/d/s" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt", content);
  }
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  // The checks in here are EXPECTs because the lambda returns a value, which ASSERT does not
  // allow. Everything compared is copied out, since the next call replaces the control and refills
  // the results.
  auto runWith = [&](int scanners) {
    RunSettings s;
    s.scannerCount = scanners;
    rc = std::make_unique<RunControl>(job, results, removed);
    rc->setSettings(s);
    EXPECT_EQ(rc->scannerCount(), scanners);
    EXPECT_TRUE(rc->startMulti());
    EXPECT_TRUE(waitEnded(*rc));
    std::vector<std::string> order;
    for (size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i].fileNumber, int(i));
      order.push_back(results[i].fullPath + ":" + std::to_string(results[i].matchCount) + ":" +
                      std::to_string(results[i].lineCount));
    }
    std::vector<TString> words = rc->extractedWords().lines();
    std::vector<TString> lines = rc->extractedLines().lines();
    return std::make_tuple(order, words, lines, rc->counters().totalMatches);
  };
  const auto one = runWith(1);
  const auto eight = runWith(8);
  EXPECT_EQ(std::get<0>(one).size(), 120u);
  EXPECT_EQ(std::get<0>(one), std::get<0>(eight));
  EXPECT_EQ(std::get<1>(one), std::get<1>(eight));
  EXPECT_EQ(std::get<2>(one), std::get<2>(eight));
  EXPECT_EQ(std::get<3>(one), std::get<3>(eight));
}

// A run told not to keep the matched words or lines gives the same rows and counts,
// and lists that stay empty.
TEST_F(RunControlTest, ExtractingOnlyWhatTheRunKeeps) {
  for (int i = 0; i < 40; ++i)
    writeFile(root + "/d/f" + std::to_string(i) + ".txt",
              "a Needle here\r\nnone\r\nneedle and needle " + std::to_string(i % 7) + "\r\n");
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  // Each row is put together from the path, the match count, the line count and the number of
  // match records, so a run that skipped the records along with the lists would show up as a
  // difference.
  auto runWith = [&](bool words, bool lines) {
    RunSettings s;
    s.extractWords = words;
    s.extractLines = lines;
    rc = std::make_unique<RunControl>(job, results, removed);
    rc->setSettings(s);
    EXPECT_TRUE(rc->startMulti());
    EXPECT_TRUE(waitEnded(*rc));
    std::vector<std::string> rows;
    for (const TFoundFileRec& r : results)
      rows.push_back(r.fullPath + ":" + std::to_string(r.matchCount) + ":" +
                     std::to_string(r.lineCount) + ":" + std::to_string(r.matches.size()));
    return std::make_tuple(rows, rc->extractedWords().lines(), rc->extractedLines().lines(),
                           rc->counters().totalMatches);
  };
  const auto all = runWith(true, true);
  EXPECT_EQ(std::get<0>(all).size(), 40u);
  // "Needle" comes first in each file, so the later "needle" is the same word in another case and
  // is not added.
  EXPECT_EQ(std::get<1>(all), (std::vector<TString>{T("Needle")}));
  EXPECT_EQ(std::get<2>(all).size(), 8u);  // the one "a Needle here" and 7 others
  const auto wordsOnly = runWith(true, false);
  EXPECT_EQ(std::get<0>(wordsOnly), std::get<0>(all));
  EXPECT_EQ(std::get<1>(wordsOnly), std::get<1>(all));
  EXPECT_TRUE(std::get<2>(wordsOnly).empty());
  const auto none = runWith(false, false);
  EXPECT_EQ(std::get<0>(none), std::get<0>(all));
  EXPECT_TRUE(std::get<1>(none).empty());
  EXPECT_TRUE(std::get<2>(none).empty());
  EXPECT_EQ(std::get<3>(none), std::get<3>(all));
}

TEST_F(RunControlTest, StopMidRunEndsPromptly) {
  // Many files and one big one, so the run is still busy when Stop comes.
  for (int i = 0; i < 3000; ++i) {
    writeFile(root + "/d/s" + std::to_string(i % 30) + "/f" + std::to_string(i) + ".txt",
              "needle needle\r\n");
  }
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "some text with a needle in it\r\n";
  // The big file lies in the top folder, which the walk goes through before the 30 sub-folders.
  writeFile(root + "/d/big.txt", big);
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  rc = std::make_unique<RunControl>(job, results, removed);
  ASSERT_TRUE(rc->startMulti());
  // At once: with several scanners the whole tree may take less than one batch.
  ASSERT_TRUE(rc->isRunning());
  rc->stop();
  ASSERT_TRUE(waitEnded(*rc));
  EXPECT_TRUE(rc->cancelled());
  const QStringList& rep = rc->report();
  const qsizetype c = rep.indexOf("Operation cancelled by the user.");
  ASSERT_GE(c, 0);
  EXPECT_TRUE(rep[c + 1].endsWith("files are scanned"));
  // The tree holds 3000 small files and the big one, all with matches. A smaller count proves that
  // the run was cut short.
  EXPECT_LT(rc->counters().filesWithMatches, 3001);
  // A new run on the same control works after a stop.
  job.sources = {dirSource(root + "/d/s0")};
  ASSERT_TRUE(rc->startMulti());
  ASSERT_TRUE(waitEnded(*rc));
  // Folder s0 holds the files whose number divides by 30, which is 100 of the 3000. The exact
  // count also shows that nothing from the stopped run is added to the new one.
  EXPECT_EQ(rc->counters().filesWithMatches, 100);
}

TEST_F(RunControlTest, RestartRightAfterStop) {
  for (int i = 0; i < 1500; ++i)
    writeFile(root + "/d/f" + std::to_string(i) + ".txt", "needle\r\n");
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  rc = std::make_unique<RunControl>(job, results, removed);
  ASSERT_TRUE(rc->startMulti());
  {
    QEventLoop loop;
    // The first results must be in before the stop, so that the old run has rows and work in
    // progress that could leak into the next one.
    QObject::connect(rc.get(), &RunControl::resultsAdded, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  rc->stop();
  // No wait for the threads of the stopped run: the new run takes over at once.
  ASSERT_TRUE(rc->startMulti());
  ASSERT_TRUE(waitEnded(*rc));
  EXPECT_FALSE(rc->cancelled());
  // Exact totals: a late result of the stopped run would push them above 1500, and a late end of
  // it would leave them below.
  EXPECT_EQ(rc->counters().filesScanned, 1500);
  EXPECT_EQ(rc->counters().filesWithMatches, 1500);
  EXPECT_EQ(results.size(), 1500u);
}

TEST_F(RunControlTest, PauseHoldsTheRunAndResumeFinishesIt) {
  for (int i = 0; i < 1500; ++i) {
    writeFile(root + "/d/s" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".txt",
              "needle\r\n");
  }
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  rc = std::make_unique<RunControl>(job, results, removed);
  ASSERT_TRUE(rc->startMulti());
  // Paused at once: the files are so small that a run may be over within one batch.
  rc->pause();
  ASSERT_TRUE(waitHeld(*rc));
  // The counter is read after the run has settled, not right after pause(), because files already
  // being scanned may still finish.
  const int64_t held = rc->counters().filesWithMatches;
  {
    QEventLoop loop;
    // The loop keeps turning for 300 ms, so a result that was still on its way would be delivered
    // and change the counter.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
  }
  EXPECT_EQ(rc->counters().filesWithMatches, held);  // nothing moves while paused
  // A paused run still counts as running; nothing but its end changes that.
  EXPECT_TRUE(rc->isRunning());
  rc->resume();
  ASSERT_TRUE(waitEnded(*rc));
  EXPECT_EQ(rc->counters().filesScanned, 1500);
  EXPECT_EQ(rc->counters().filesWithMatches, 1500);
}

TEST_F(RunControlTest, PauseAfterTheWalkHoldsTheQueue) {
  // Files with many matches each: the walk is over long before the queue is.
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "needle\r\n";
  for (int i = 0; i < 200; ++i) writeFile(root + "/d/f" + std::to_string(i) + ".txt", text);
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  rc = std::make_unique<RunControl>(job, results, removed);
  ASSERT_TRUE(rc->startMulti());
  {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      // Both conditions are needed: the walk is over and files are still waiting. Only then does
      // the pause act on the queue alone.
      if (!rc->searching() && rc->queueLength() > 0) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_FALSE(rc->searching());
  ASSERT_GT(rc->queueLength(), 0);
  rc->pause();
  ASSERT_TRUE(waitHeld(*rc));  // the file under way ends
  const int64_t held = rc->counters().filesWithMatches;
  {
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
  }
  EXPECT_EQ(rc->counters().filesWithMatches, held);
  // If all 200 files were done already, the unchanged counter would prove nothing.
  EXPECT_LT(held, 200);
  rc->resume();
  // Six million matches in all, hence the longer time-out.
  ASSERT_TRUE(waitEnded(*rc, 60000));
  EXPECT_EQ(rc->counters().filesWithMatches, 200);
}

// A failure here shows as a hang or a crash, not as a failed check.
TEST_F(RunControlTest, DestroyingARunningControlLeavesNothingBehind) {
  for (int i = 0; i < 2000; ++i)
    writeFile(root + "/d/f" + std::to_string(i) + ".txt", "needle\r\n");
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  auto control = std::make_unique<RunControl>(job, results, removed);
  ASSERT_TRUE(control->startMulti());
  QEventLoop loop;
  // 30 ms are enough for the threads to start and to have messages for this thread. When the
  // control is destroyed the loop no longer turns, so a thread that waited for an answer from here
  // would block the join for good.
  QTimer::singleShot(30, &loop, &QEventLoop::quit);
  loop.exec();
  control.reset();  // joins every thread; must not wait for this thread's event loop
}

TEST_F(RunControlTest, RemovedFilesAreRemovedAgain) {
  writeFile(root + "/d/a.txt", "needle\r\n");
  writeFile(root + "/d/b.txt", "needle\r\n");
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  run();
  ASSERT_EQ(results.size(), 2u);
  const std::string gone = results[0].fullPath;
  // The mark is set on the old rows. The next start empties that list, so the control has to
  // remember the path and mark the new row with the same name.
  results[0].Removed = true;
  ASSERT_TRUE(rc->startMulti());
  ASSERT_TRUE(waitEnded(*rc));
  ASSERT_EQ(results.size(), 2u);
  for (const TFoundFileRec& r : results) EXPECT_EQ(r.Removed, r.fullPath == gone);
  EXPECT_TRUE(rc->anyRemoved());
  EXPECT_TRUE(removed.empty());

  // Names read from a project file (the control holds no results) work the same way,
  // compared without case.
  results.clear();
  std::string upper = gone;
  // The cast is needed because toupper is undefined for negative values, which a plain char can
  // have for bytes beyond ASCII.
  for (char& ch : upper) ch = char(toupper(static_cast<unsigned char>(ch)));
  removed = {upper};
  ASSERT_TRUE(rc->startMulti());
  ASSERT_TRUE(waitEnded(*rc));
  int removedCount = 0;
  for (const TFoundFileRec& r : results) removedCount += r.Removed;
  EXPECT_EQ(removedCount, 1);
}

TEST_F(RunControlTest, WritesOutputFiles) {
  writeFile(root + "/d/a.txt", "x\r\n");
  job.mode = kModeMultiSearch;
  job.words = {rule("x")};
  job.sources = {dirSource(root + "/d")};
  rc = std::make_unique<RunControl>(job, results, removed);
  RunOutputFiles out;
  out.reportFile = QString::fromStdString(root + "/report.txt");
  // The folder does not exist, so this file cannot be written. The failure must end up in
  // outputErrors() without keeping the report from being written.
  out.matchedWordsFile = QString::fromStdString(root + "/no/such/dir/words.txt");
  rc->setOutputFiles(out);
  ASSERT_TRUE(rc->startMulti());
  ASSERT_TRUE(waitEnded(*rc));
  std::vector<TString> lines;
  ASSERT_TRUE(loadTextList(root + "/report.txt", lines));
  ASSERT_FALSE(lines.empty());
  // The report ends with six lines: three file counts, the match total, the completion time and
  // the search time. The first of them is therefore sixth from the end.
  EXPECT_EQ(lines[lines.size() - 6], T("1 files are scanned"));
  ASSERT_EQ(rc->outputErrors().size(), 1);
  EXPECT_TRUE(rc->outputErrors()[0].contains("words.txt"));
}

// The window's report file holds what the report page shows, byte for byte: a name
// with a byte the code page does not know keeps that byte.
TEST_F(RunControlTest, ReportFileKeepsAnUnknownByte) {
  // The code page is a setting of the whole process, so it is saved here and put back at the end
  // for the tests that follow.
  const std::string before = systemCodePage();
  ASSERT_TRUE(setSystemCodePage("UTF-8"));
  rc = std::make_unique<RunControl>(job, results, removed);
  RunOutputFiles out;
  out.reportFile = QString::fromStdString(root + "/report.txt");
  rc->setOutputFiles(out);
  // The byte E9 alone is not valid UTF-8. It travels through the text as an escape character and
  // has to come back as the same character when the file is read.
  const QString entry = QStringLiteral("Source: /data/caf") + QChar(byteEscape(0xE9));
  // No run is started: appending alone writes the report file. The first entry has a line break
  // inside, so two entries give three lines.
  rc->appendReport({QStringLiteral("first\r\nsecond"), entry});
  std::vector<TString> lines;
  ASSERT_TRUE(loadTextList(root + "/report.txt", lines));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], T("first"));
  EXPECT_EQ(lines[1], T("second"));
  EXPECT_EQ(lines[2], toTString(entry));
  setSystemCodePage(before);
}

TEST_F(RunControlTest, UnreadableFileIsCountedAndReported) {
  if (geteuid() == 0) return;  // root reads every file: nothing to check here
  writeFile(root + "/d/a.txt", "needle\r\n");
  writeFile(root + "/d/b.txt", "needle\r\n");
  // The file can still be listed by its folder but not opened, so it is found by the walk and
  // fails when it is read.
  chmod((root + "/d/b.txt").c_str(), 0);
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  run();
  EXPECT_EQ(rc->counters().filesUnreadable, 1);
  EXPECT_TRUE(rc->report().contains("1 files could not read."));
  bool listed = false;
  // The report names the file in a line of its own besides the total, and that line ends with a
  // path, so its beginning is compared.
  for (const QString& l : rc->report()) listed = listed || l.startsWith("Can not reading file \"");
  EXPECT_TRUE(listed);
}

// A one-page PDF with the text "Hello needle world", offsets computed.
std::string tinyPdf() {
  std::vector<std::string> objs = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  const std::string stream = "BT /F1 12 Tf 20 50 Td (Hello needle world) Tj ET";
  // The content object is filled in afterwards because it has to state the length of its stream,
  // which is counted here and not written by hand.
  objs[3] =
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream";
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objs.size(); ++i) {
    // Taken before the object is appended, so it is the position of its first byte. The first
    // object starts at 9, right after the nine bytes of the header line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The table has one entry more than there are objects, because entry 0 is the reserved free one.
  pdf += "xref\n0 " + std::to_string(objs.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char buf[32];
    // A table entry has a fixed width of 20 bytes, and the space before the line feed is part of
    // it. Object 1 gives "0000000009 00000 n " and the line feed.
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    pdf += buf;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objs.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

TEST_F(RunControlTest, PdfIsSearchedThroughItsTextCopy) {
  writeFile(root + "/d/doc.pdf", tinyPdf());
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  run();
  ASSERT_EQ(results.size(), 1u);
  const TFoundFileRec& r = results[0];
  EXPECT_EQ(fs::path(r.fullPath).filename(), "doc.pdf");
  EXPECT_NE(r.textFile, r.fullPath);
  // Searching backwards from position 0 can match at the beginning only, so this checks for the
  // prefix.
  EXPECT_EQ(fs::path(r.textFile).filename().string().rfind("prcs", 0), 0u);
  EXPECT_EQ(r.matchCount, 1);

  // With the converter off the PDF's stored bytes are searched (the text is in them).
  RunSettings off;
  off.usePdfFiles = false;
  // New settings apply from the next start, on the same control.
  rc->setSettings(off);
  ASSERT_TRUE(rc->startMulti());
  ASSERT_TRUE(waitEnded(*rc));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].textFile, results[0].fullPath);
}

TEST_F(RunControlTest, StopDuringASlowConversionLeavesNoConverter) {
  // A converter that hangs: the program directory is looked in first.
  const std::string bin = root + "/bin";
  const std::string pidFile = root + "/converter.pid";
  // The script writes its own process number and then turns into the sleep by exec, which keeps
  // that number. The number in the file is therefore that of the process that hangs, not of a
  // shell around it.
  writeFile(bin + "/pdftotext", "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 60\n");
  chmod((bin + "/pdftotext").c_str(), 0755);
  writeFile(root + "/d/doc.pdf", tinyPdf());
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  rc = std::make_unique<RunControl>(job, results, removed);
  RunSettings settings;
  settings.programDir = bin + "/";
  rc->setSettings(settings);
  ASSERT_TRUE(rc->startMulti());
  {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      // The shell creates the file before echo fills it, so its existence alone is not enough:
      // read too early, it would give no number.
      if (fs::exists(pidFile) && fs::file_size(pidFile) > 0) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_TRUE(fs::exists(pidFile));
  pid_t pid = 0;
  std::ifstream(pidFile) >> pid;
  ASSERT_GT(pid, 0);
  rc->stop();
  // Well before the converter's own end (60 s): Stop does not wait for it.
  ASSERT_TRUE(waitEnded(*rc, 30000));
  EXPECT_TRUE(rc->cancelled());
  EXPECT_TRUE(results.empty());
  // The converter is gone (killed and reaped, not left running).
  EXPECT_NE(::kill(pid, 0), 0);
}

TEST_F(RunControlTest, AConverterNeverOutlivesTheQueuesWait) {
  // The first document's converter hangs, the second's writes its copy at once. The hung one
  // is killed before the queue gives up on it, so it can never write a copy under the name
  // that the next document's conversion uses (both have the same file number).
  const std::string bin = root + "/bin";
  // The loop leaves the last argument in `out`, the name of the copy to write. The fourth argument
  // is tested for "slow" to tell the two documents apart. The slow copy would hold two needles and
  // the fast one holds one, so the match count shows whose copy was searched.
  writeFile(bin + "/pdftotext",
            "#!/bin/sh\n"
            "for a; do out=\"$a\"; done\n"
            "case \"$4\" in *slow*) sleep 15; echo slow needle needle > \"$out\";; "
            "*) echo fast needle > \"$out\";; esac\n");
  chmod((bin + "/pdftotext").c_str(), 0755);
  writeFile(root + "/d/slow.pdf", "not read");
  // One level deeper than the slow document, so the breadth-first walk brings it second.
  writeFile(root + "/d/sub/fast.pdf", "not read");
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  rc = std::make_unique<RunControl>(job, results, removed);
  RunSettings settings;
  settings.programDir = bin + "/";
  rc->setSettings(settings);
  // Room enough for the fast converter to start on a loaded machine.
  rc->setConversionWaitMs(4500);
  ASSERT_TRUE(rc->startMulti());
  // The slow script sleeps for 15 seconds against a wait of 4.5, so its document is given up and
  // gives no row.
  ASSERT_TRUE(waitEnded(*rc, 60000));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(fs::path(results[0].fullPath).filename(), "fast.pdf");
  EXPECT_EQ(results[0].matchCount, 1);
}

TEST_F(RunControlTest, WordProcessorDocumentIsConverted) {
  // RTF is one of the word processor's kinds; LibreOffice makes its text copy.
  writeFile(root + "/d/letter.rtf", "{\\rtf1\\ansi Dear reader, a needle here.\\par}\n");
  job.mode = kModeMultiSearch;
  job.words = {rule("needle")};
  job.sources = {dirSource(root + "/d")};
  rc = std::make_unique<RunControl>(job, results, removed);
  ASSERT_TRUE(rc->startMulti());
  // Starting LibreOffice can take long, so the limit is two minutes.
  ASSERT_TRUE(waitEnded(*rc, 120000));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NE(results[0].textFile, results[0].fullPath);
  EXPECT_EQ(results[0].matchCount, 1);
  std::vector<TString> lines;
  // The copy lies in the run's temporary folder, so it has to be read while the control is still
  // alive.
  ASSERT_TRUE(loadTextList(results[0].textFile, lines));
  bool plain = false;
  for (const TString& l : lines) plain = plain || l.find(T("Dear reader")) != TString::npos;
  EXPECT_TRUE(plain);  // the copy holds the text, not the markup
}

TEST(ExtractedListTest, KeepsFirstOfEachLineWithoutCase) {
  ExtractedList list;
  // Alpha, beta and gamma are new. ALPHA and Beta repeat earlier lines in another case, and the
  // empty line is not kept. The return value is the number of lines added, not of lines seen.
  EXPECT_EQ(list.addText(T("Alpha\r\nbeta\r\nALPHA\r\n\r\nBeta\r\ngamma")), 3);
  EXPECT_EQ(list.addText(T("GAMMA\r\ndelta\r\n")), 1);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.lines()[0], T("Alpha"));
  EXPECT_EQ(list.lines()[3], T("delta"));
  // Each line is closed by "\r\n", the last one too.
  EXPECT_EQ(list.joined(), T("Alpha\r\nbeta\r\ngamma\r\ndelta\r\n"));
}

// Keys made beforehand (on a scanner's thread) give the list that adding the texts gives.
TEST(ExtractedListTest, KeyedLinesAddAsTheirText) {
  // The texts cover repeats across calls, an empty text, line breaks alone, a lone "\n" and a lone
  // "\r", and a last line without an end. Both ways must split and skip alike.
  const std::vector<TString> texts = {T("Alpha\r\nbeta\r\nALPHA\r\n\r\nBeta\r\ngamma"),
                                      T("GAMMA\r\ndelta\r\n"), T(""), T("\r\n\r\n"),
                                      T("x\ny\rz\r\nX\r\n"), T("short")};
  ExtractedList plain, keyed;
  for (const TString& t : texts) {
    const int a = plain.addText(t);
    EXPECT_EQ(keyed.addKeyed(t, ExtractedList::keyedLines(t)), a);
  }
  EXPECT_EQ(keyed.lines(), plain.lines());
}

TEST(ExtractedListTest, HundredThousandLines) {
  TString text;
  for (int i = 0; i < 100000; ++i) text += T("line number ") + T(std::to_string(i)) + T("\r\n");
  ExtractedList list;
  EXPECT_EQ(list.addText(text), 100000);
  // The same lines in another case add nothing.
  TString upper;
  // Just the letters a to z are moved, by 32; digits, spaces and line ends stay, so the lines
  // differ from the first ones in case alone.
  for (TChar c : text) upper.push_back(c >= 'a' && c <= 'z' ? TChar(c - 32) : c);
  EXPECT_EQ(list.addText(upper), 0);
  EXPECT_EQ(list.size(), 100000u);
}

TEST(ExtractedListTest, LongLinesAndLettersBeyondAsciiWithoutCase) {
  // Lines longer than the pieces they are folded in, a two-unit character on every
  // place around the pieces' edges.
  ExtractedList list;
  int added = 0;
  // With 4094 letters in front, the "ü" stands at index 4094 and the two-unit character at 4095
  // and 4096, so it lies across the edge. The other lengths move it past the edge one place at a
  // time.
  for (size_t before : {4094u, 4095u, 4096u, 4097u}) {
    const TString line = TString(before, TChar('a')) + fromUtf8("\xC3\xBC\xF0\x90\x90\xA8z");
    TString upper = TString(before, TChar('A')) + fromUtf8("\xC3\x9C\xF0\x90\x90\x80Z");
    added += list.addLine(line) ? 1 : 0;
    EXPECT_FALSE(list.addLine(upper)) << before;
    // The last letter now differs from both earlier lines, so this one must be added. It shows
    // that the whole line is compared, not just its first piece.
    upper.back() = TChar('Y');
    EXPECT_TRUE(list.addLine(upper)) << before;
  }
  EXPECT_EQ(added, 4);
  // Four lengths, each with its first line and the one ending in Y; the capital version is refused
  // every time.
  EXPECT_EQ(list.size(), 8u);
}

}  // namespace
