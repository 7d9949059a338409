// Starting a run from a document and going on into the replacement after it: the one
// start that the window and the hidden run share.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "engine/CodePage.h"
#include "project/ProjectDocument.h"
#include "project/ReplaceAfterRun.h"
#include "project/ReplaceRun.h"
#include "project/RunControl.h"
#include "project/RunReport.h"
#include "project/RunStart.h"
#include "project/UserDialogs.h"
#include "views/ScriptedDialogs.h"
#include "project/settings/AppSettings.h"
#include "tests/project/support/RunWait.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

using test::waitEnded;

// The document and the control of a test are locals of the test body, so they are destroyed before
// these members. That order matters, because the control works on `job` and its error slot appends
// to `errors`.
class RunStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::coreApp();
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString();
    fs::create_directories(root + "/d");
    std::ofstream(root + "/d/a.txt", std::ios::binary) << "one needle here\r\n";
  }

  // Sets only the mode and one folder source, sub-folders included; the search text or the word
  // list is left to each test.
  std::unique_ptr<ProjectDocument> newDoc(int mode) {
    auto d = std::make_unique<ProjectDocument>(settings, dialogs);
    d->setMode(mode);
    TSrcFileSelRec s;
    s.SourcePath = fromUtf8(root + "/d/");
    s.IncludeMasks = T("*.*");
    s.SourceKind = 'D';
    s.SubDirs = 'Y';
    d->Sources = {s};
    return d;
  }
  // The control fills the Results of the document it is given, so the document must outlive it.
  // The tests keep to this by declaring the document first.
  std::unique_ptr<RunControl> newRun(ProjectDocument& d) {
    auto rc = std::make_unique<RunControl>(job, d.Results, d.RemovedNames, d.windowNumber());
    QObject::connect(rc.get(), &RunControl::errorMessage,
                     [this](const QString& t) { errors.append(t); });
    return rc;
  }
  static TWordObj rule(const char* text) {
    TWordObj w;
    w.SearchText = T(text);
    return w;
  }

  QTemporaryDir tmp;
  std::string root;
  TAppDefRec settings;
  ScriptedDialogs dialogs;
  SearchJob job;
  QStringList errors;
};

// `job` is checked before the event loop turns: startProjectRun has filled it from the page by the
// time it returns.
TEST_F(RunStartTest, SingleStartTakesThePagesRule) {
  auto d = newDoc(kModeSingleSearch);
  d->SinglePage.searchText = T("needle");
  auto rc = newRun(*d);
  ASSERT_TRUE(startProjectRun(*d, *rc, job, true)) << errors.join('\n').toStdString();
  ASSERT_EQ(job.words.size(), 1u);
  EXPECT_EQ(job.words[0].SearchText, T("needle"));
  ASSERT_TRUE(waitEnded(*rc));
  EXPECT_EQ(rc->counters().filesWithMatches, 1);
}

// A rule left in the document from before does not stand in for an empty search box:
// the start is refused and says why.
TEST_F(RunStartTest, EmptySearchBoxRefusesTheStart) {
  auto d = newDoc(kModeSingleSearch);
  d->Words = {rule("needle")};
  d->SinglePage.searchText.clear();
  auto rc = newRun(*d);
  EXPECT_FALSE(startProjectRun(*d, *rc, job, true));
  // The refused start has still emptied the word list, so the old rule is gone from the document
  // and not merely passed over.
  EXPECT_TRUE(d->Words.empty());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], QString::fromLatin1(kEmptySearchTextError));
}

// The run's job is a copy fixed at the start: the word list edited meanwhile is not it.
TEST_F(RunStartTest, JobIsFixedAtTheStart) {
  auto d = newDoc(kModeMultiSearch);
  d->Words = {rule("needle")};
  auto rc = newRun(*d);
  ASSERT_TRUE(startProjectRun(*d, *rc, job, false));
  d->Words.push_back(rule("other"));
  ASSERT_TRUE(waitEnded(*rc));
  ASSERT_EQ(job.words.size(), 1u);
  EXPECT_EQ(job.words[0].SearchText, T("needle"));
}

// One row of the table: `asked`, `mode` and `stopped` are the inputs, `replaces` is the answer
// expected once the run has ended.
struct AfterRunCase {
  const char* name;
  bool asked;
  int mode;
  bool stopped;
  bool replaces;
};

class ReplaceAfterRunTest : public RunStartTest,
                            public ::testing::WithParamInterface<AfterRunCase> {};

TEST_P(ReplaceAfterRunTest, GoesOnOnlyWhenAskedInAReplaceModeAndNotStopped) {
  const AfterRunCase& c = GetParam();
  auto d = newDoc(c.mode);
  TWordObj w = rule("needle");
  w.ReplaceText = T("pin");
  d->Words = {w};
  // A single mode takes its search text from the page, so without this line the two single starts
  // would be refused for an empty box.
  if (isSingleMode(c.mode)) d->SinglePage.searchText = T("needle");
  auto rc = newRun(*d);
  ASSERT_TRUE(startProjectRun(*d, *rc, job, isSingleMode(c.mode)));
  // Before its end a run never goes on into a replacement.
  EXPECT_FALSE(replacesAfterRun(c.asked, c.mode, *rc) && rc->isRunning());
  if (c.stopped) rc->stop();
  ASSERT_TRUE(waitEnded(*rc));
  EXPECT_EQ(replacesAfterRun(c.asked, c.mode, *rc), c.replaces);
}

// The last three rows each change one input of the first row: the request, the mode or the stop. A
// wrong answer there points straight at the condition that was missed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAfterRunTest,
    ::testing::Values(AfterRunCase{"asked_multi_replace", true, kModeMultiReplace, false, true},
                      AfterRunCase{"asked_single_replace", true, kModeSingleReplace, false, true},
                      AfterRunCase{"not_asked", false, kModeMultiReplace, false, false},
                      AfterRunCase{"search_mode", true, kModeMultiSearch, false, false},
                      AfterRunCase{"stopped", true, kModeMultiReplace, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The stage reads the rules of the run, not the word list as edited since, and the
// run's stamps.
TEST_F(RunStartTest, ReplaceStageUsesTheRunsRules) {
  auto d = newDoc(kModeMultiReplace);
  TWordObj w = rule("needle");
  w.ReplaceText = T("pin");
  d->Words = {w};
  // The destination lies beside the searched folder, not in it, so the copy cannot become a source
  // file itself.
  fs::create_directories(root + "/out");
  d->Sources[0].DestDir = fromUtf8(root + "/out/");
  auto rc = newRun(*d);
  ASSERT_TRUE(startProjectRun(*d, *rc, job, false));
  ASSERT_TRUE(waitEnded(*rc));
  ASSERT_EQ(d->Results.size(), 1u);
  // From here the document says "edited" while `job` still says "pin". The text of the copy at the
  // end shows which of the two the stage read.
  d->Words[0].ReplaceText = T("edited");
  const JobStamps stamps = replaceStampsOf(*rc);
  EXPECT_EQ(stamps.windowNumber, rc->windowNumber());
  EXPECT_EQ(stamps.runStartTime, rc->startTime());

  ReplaceRun replace;
  ReplaceOptions options;
  options.sources = job.sources;
  options.allowInPlace = false;
  QEventLoop loop;
  // Connected before the stage starts, so that its end is not missed. The timer bounds the wait: a
  // stage that hangs fails at the outcome count instead of blocking the test program.
  QObject::connect(&replace, &ReplaceRun::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  ASSERT_TRUE(startReplaceStage(replace, *rc, job, d->Results, options));
  loop.exec();
  ASSERT_EQ(replace.outcomes().size(), 1u);
  // Read in binary, so the comparison also covers the line end: the CR and LF of the source must
  // be in the copy.
  std::ifstream in(root + "/out/a.txt", std::ios::binary);
  const std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(copy, "one pin here\r\n");
}

}  // namespace
}  // namespace quillon
