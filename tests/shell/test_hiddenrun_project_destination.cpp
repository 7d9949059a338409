// A hidden replacement of a project file: its copies go to the destinations of its own
// sources; a -DESTDIR beside it names another folder, so the project is searched but
// nothing of it is written, and the run says why.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "engine/QText.h"
#include "shell/startup/HiddenRun.h"
#include "support/FileBytes.h"
#include "support/ProgramRun.h"

using namespace quillon;
using quillon::testing::writeBytes;
using quillon::testing::readBytes;
using quillon::testing::ProgramRunOptions;
using quillon::testing::ProgramRunResult;

namespace {

// A text field of a project line.
std::string field(std::string s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '#': out += "$+35"; break;
      case '.': out += "#46"; break;
      case ',': out += "#44"; break;
      case ';': out += "#59"; break;
      case '"': out += "#34"; break;
      case '\'': out += "#39"; break;
      case '=': out += "#61"; break;
      default: out += c;
    }
  }
  return out;
}

struct DestinationCase {
  const char* name;
  bool withDestDir;
  int exitCode;
  bool replaced;  // the copy is in the project's own destination
};

class ProjectDestination : public ::testing::TestWithParam<DestinationCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString();
    QDir().mkpath(QString::fromStdString(root + "/tree"));
    QDir().mkpath(QString::fromStdString(root + "/tmp"));
    writeBytes(root + "/tree/a.txt", "one needle\n");
    // Multi Replace: one folder source with its own destination, one rule.
    const std::string zero = "__.__._______:__:__";
    const std::string lines =
        std::string(kWideBuild ? "Unicode Quillon File" : "Quillon File") + "\r\n" +
        "FileVer 1.0\r\nType=Multi Replace\r\ndestination directory=" + root + "/own/\r\n" +
        "[File List]\r\n" + field(root + "/tree/") + ";" + field(root + "/own/") +
        ";*;;D;Y;0;0;0;" + zero + ";" + zero + ";N;\r\n" +
        "[Word List]\r\nneedle;;pin;Y;N;N;N;N;N;N;N;0;0;0;0;0;#59;N;0;N;N;\r\n";
    project = root + (kWideBuild ? "/job.uqvf" : "/job.qvf");
    writeBytes(project, lines);
  }

  QTemporaryDir tmp;
  std::string root, project;
};

TEST_P(ProjectDestination, CopiesGoOnlyWhereTheProjectSays) {
  const DestinationCase& c = GetParam();
  std::vector<std::string> args = {project, "-STR", "-HIDE", "-AUTOCLOSE", "-PF"};
  if (c.withDestDir) args.push_back("-DD=" + root + "/other");
  ProgramRunOptions o = quillon::testing::isolatedRunOptions(root);
  const ProgramRunResult r =
      quillon::testing::runProgram(quillon::testing::programUnderTest(kWideBuild), args, o);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_EQ(r.out, root + "/tree/a.txt\n");  // searched either way
  EXPECT_EQ(QFileInfo::exists(QString::fromStdString(root + "/own/a.txt")), c.replaced) << r.err;
  if (c.replaced) {
    EXPECT_EQ(readBytes(root + "/own/a.txt"), "one pin\n");
  }
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(root + "/other/a.txt")));
  EXPECT_EQ(readBytes(root + "/tree/a.txt"), "one needle\n");
  if (c.withDestDir) {
    EXPECT_NE(r.err.find("-DESTDIR"), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectDestination,
    ::testing::Values(DestinationCase{"OwnDestinations", false, kExitMatched, true},
                      DestinationCase{"DestDirBesideTheProject", true, kExitError, false}),
    [](const ::testing::TestParamInfo<DestinationCase>& i) { return std::string(i.param.name); });

}  // namespace
