// A hidden run over a tree with a file and a folder it may not read: a script must learn
// of them from standard error and the exit status, as from grep, not only from the report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "engine/QText.h"
#include "shell/startup/HiddenRun.h"
#include "support/FileBytes.h"
#include "support/ProgramRun.h"

using namespace quillon;
using quillon::testing::writeBytes;
using quillon::testing::ProgramRunOptions;
using quillon::testing::ProgramRunResult;

namespace {

struct UnreadableCase {
  const char* name;
  const char* lockedPath;  // "locked": a folder, else a file; made unreadable (mode 0)
  bool otherFileMatches;   // a readable file with a match beside it
  const char* errText;     // what standard error must name
};

class UnreadableSource : public ::testing::TestWithParam<UnreadableCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString();
    tree = root + "/tree";
    QDir().mkpath(QString::fromStdString(tree));
    QDir().mkpath(QString::fromStdString(root + "/tmp"));
    QDir().mkpath(QString::fromStdString(root + "/config"));
    // The unprivileged child must reach the tree and write its own folders.
    for (const std::string& d : {root, tree}) ::chmod(d.c_str(), 0755);
    for (const std::string& d : {root + "/tmp", root + "/config"}) ::chmod(d.c_str(), 0777);
  }
  // Each case's file, or folder with a file, holding a match.
  void make(const std::string& rel, bool folder) {
    const std::string path = tree + "/" + rel;
    if (folder) {
      QDir().mkpath(QString::fromStdString(path));
      ::chmod(path.c_str(), 0755);
      writeBytes(path + "/inside.txt", "needle\n");
      ::chmod((path + "/inside.txt").c_str(), 0644);
    } else {
      writeBytes(path, "needle\n");
      ::chmod(path.c_str(), 0644);
    }
  }
  // QTemporaryDir must be able to remove what the case locked.
  void TearDown() override { ::chmod((tree + "/locked").c_str(), 0755); }

  ProgramRunResult run(std::vector<std::string> more) {
    more.insert(more.begin(), {"-STS", "-HIDE", "-AUTOCLOSE", "-S", "-STX=needle", "-PF"});
    ProgramRunOptions o = quillon::testing::isolatedRunOptions(root);
    o.env["HOME"] = root;
    o.unprivileged = true;
    return quillon::testing::runProgram(quillon::testing::programUnderTest(kWideBuild), more, o);
  }

  QTemporaryDir tmp;
  std::string root, tree;
};

TEST_P(UnreadableSource, IsNamedOnStandardErrorAndMakesTheStatusAnError) {
  const UnreadableCase& c = GetParam();
  make(c.lockedPath, std::string(c.lockedPath) == "locked");
  if (c.otherFileMatches) make("open.txt", false);
  ASSERT_EQ(::chmod((tree + "/" + c.lockedPath).c_str(), 0), 0);
  const ProgramRunResult r = run({tree});
  ASSERT_TRUE(r.finished);
  if (r.exitCode == quillon::testing::kCannotDropRoot) GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(r.exitCode, kExitError) << r.err;
  EXPECT_NE(r.err.find(tree + "/" + c.errText), std::string::npos) << r.err;
  // What could be read is still listed.
  EXPECT_EQ(r.out, c.otherFileMatches ? tree + "/open.txt\n" : std::string()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSource,
    ::testing::Values(UnreadableCase{"FileBesideAMatch", "shut.txt", true, "shut.txt\""},
                      UnreadableCase{"FileAlone", "shut.txt", false, "shut.txt\""},
                      UnreadableCase{"FolderBesideAMatch", "locked", true, "locked\""},
                      UnreadableCase{"FolderAlone", "locked", false, "locked\""}),
    [](const ::testing::TestParamInfo<UnreadableCase>& i) { return std::string(i.param.name); });

}  // namespace
