// The hidden run's sources: a file argument is that file and nothing else, and a source
// that is not there is said on standard error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <vector>

#include "engine/QText.h"
#include "engine/TextFile.h"
#include "project/QtTextConvert.h"

using namespace quillon;

namespace {

// With the variable unset the path starts at the root folder; SetUp checks that the program
// exists, so such a run stops there with the path in the message.
QString programPath() {
  return qEnvironmentVariable("QUILLON_TEST_BIN_DIR") + (kWideBuild ? "/QuillonUni" : "/QuillonAnsi");
}

// An exit code of -1 means the program ran out of time or crashed. After a timeout the other two
// fields are empty; after a crash they hold what was written until then.
struct Outcome {
  int exitCode = -1;
  QString err;
  QStringList report;
};

// A test puts its files in place with write(), then run() starts the real program on them and
// brings back the exit code, standard error and the lines of the report. Most checks read the
// counts in that report.
class HiddenRunSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QFileInfo::exists(programPath())) << programPath().toStdString();
    root = tmp.path();
    QDir().mkpath(root + "/tree");
    QDir().mkpath(root + "/tmp");
    QDir().mkpath(root + "/config");
  }

  // Makes no folders, so the parent must exist already. A failed open ends only this function; the
  // test goes on with its failure recorded.
  void write(const QString& rel, const QByteArray& content) {
    QFile f(root + "/" + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }

  // The list may hold switches as well as paths. It reaches the program without a shell, so a name
  // such as star*.txt arrives as it is written.
  Outcome run(const QStringList& paths) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these three the program finds no display to connect to, and a Qt platform chosen for
    // the test runner does not reach it.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("TMPDIR", root + "/tmp");
    p.setProcessEnvironment(env);
    const QString report = root + "/report.txt";
    // Some tests run twice. Without this, a second run that writes no report would be judged by
    // the first one's lines.
    QFile::remove(report);
    p.start(programPath(), QStringList{"-STX=needle", "-STS", "-HIDE", "-AUTOCLOSE",
                                       "-RF=" + report} + paths);
    Outcome o;
    if (!p.waitForFinished(60000)) {
      // The second wait lets the killed process end before its QProcess is destroyed.
      p.kill();
      p.waitForFinished();
      return o;
    }
    // After a crash the exit code means nothing, so it is replaced by -1, which no check expects.
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.err = QString::fromLocal8Bit(p.readAllStandardError());
    std::vector<TString> lines;
    // If the report can not be loaded, the list stays empty and the checks for its lines fail.
    if (loadTextList(report.toStdString(), lines))
      for (const TString& l : lines) o.report.append(toQString(l));
    return o;
  }

  QTemporaryDir tmp;
  QString root;
};

// The name becomes part of the test's name, so it must be letters and digits only.
struct ExactNameCase {
  const char* name;
  const char* file;
  const char* decoy;  // what the name would match as a pattern
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ExactFileArgument : public HiddenRunSourcesTest,
                          public ::testing::WithParamInterface<ExactNameCase> {};

TEST_P(ExactFileArgument, SearchesOnlyThatFile) {
  const ExactNameCase& c = GetParam();
  write(QStringLiteral("tree/") + c.file, "a needle here\r\n");
  // The decoy holds the word too, so searching it by mistake would raise both counts to 2.
  write(QStringLiteral("tree/") + c.decoy, "another needle\r\n");
  const Outcome o = run({root + "/tree/" + c.file});
  EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
  // The list is searched for a whole line equal to this text, so "11 files are scanned" would not
  // pass for it.
  EXPECT_TRUE(o.report.contains(QStringLiteral("1 files are scanned"))) << o.report.join('\n').toStdString();
  EXPECT_TRUE(o.report.contains(QStringLiteral("1 files are selected with matches")));
}

// As a pattern, a[1].txt matches a1.txt and not itself. TR.TXT and tr.txt need a file system that
// tells letter case apart, or the second write would replace the first file.
INSTANTIATE_TEST_SUITE_P(Names, ExactFileArgument,
                         ::testing::Values(ExactNameCase{"Brackets", "a[1].txt", "a1.txt"},
                                           ExactNameCase{"Star", "star*.txt", "starX.txt"},
                                           ExactNameCase{"Question", "q?.txt", "qx.txt"},
                                           ExactNameCase{"LetterCase", "TR.TXT", "tr.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HiddenRunSourcesTest, MissingSourceIsAnErrorAndTheOthersAreStillSearched) {
  write("tree/a.txt", "needle\r\n");
  const Outcome o = run({root + "/tree", root + "/not-there"});
  // The missing source decides the exit code although the other one has a match, which the report
  // must still count.
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_TRUE(o.err.contains(QStringLiteral("not-there"))) << o.err.toStdString();
  EXPECT_TRUE(o.err.contains(QStringLiteral("does not exist"))) << o.err.toStdString();
  EXPECT_TRUE(o.report.contains(QStringLiteral("1 files are selected with matches")));
}

TEST_F(HiddenRunSourcesTest, OnlyAMissingSourceIsAnError) {
  const Outcome o = run({root + "/not-there"});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_TRUE(o.err.contains(QStringLiteral("not-there"))) << o.err.toStdString();
}

TEST_F(HiddenRunSourcesTest, ExistingSourcesSayNothing) {
  write("tree/a.txt", "needle\r\n");
  const Outcome o = run({root + "/tree"});
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
}

TEST_F(HiddenRunSourcesTest, WalkSwitchesLeaveOutWhatTheyName) {
  write("tree/a.txt", "needle\r\n");
  write("tree/.hidden.txt", "needle\r\n");
  // The length is 6 letters, the zero byte and "\r\n"; without it the content would end before the
  // zero.
  write("tree/bin.dat", QByteArray("needle\0\r\n", 9));
  write("tree/.gitignore", "*.log\n");
  write("tree/x.log", "needle\r\n");
  // The four are a.txt, .hidden.txt, bin.dat and x.log; .gitignore does not hold the word.
  const Outcome all = run({"-S", root + "/tree"});
  EXPECT_TRUE(all.report.contains(QStringLiteral("4 files are selected with matches")))
      << all.report.join('\n').toStdString();
  // The hidden file, the one with a zero byte and the ignored x.log are to drop out, taking the
  // count from 4 to 1. The test makes no .git folder, so the ignore rules must work without one.
  const Outcome some = run({"-S", "-SH", "-SB", "-IGF", root + "/tree"});
  EXPECT_EQ(some.exitCode, 0) << some.err.toStdString();
  EXPECT_TRUE(some.report.contains(QStringLiteral("1 files are selected with matches")))
      << some.report.join('\n').toStdString();
}

TEST_F(HiddenRunSourcesTest, LinksToFoldersAreFollowedOnlyWithTheSwitch) {
  write("tree/a.txt", "needle\r\n");
  QDir().mkpath(root + "/outside");
  write("outside/o.txt", "needle\r\n");
  // The link's target lies outside the searched tree, so o.txt can be reached only through the
  // link: 1 file without -FL, 2 with it.
  ASSERT_TRUE(QFile::link(root + "/outside", root + "/tree/out"));
  const Outcome plain = run({"-S", root + "/tree"});
  EXPECT_TRUE(plain.report.contains(QStringLiteral("1 files are selected with matches")))
      << plain.report.join('\n').toStdString();
  const Outcome follow = run({"-S", "-FL", root + "/tree"});
  EXPECT_TRUE(follow.report.contains(QStringLiteral("2 files are selected with matches")))
      << follow.report.join('\n').toStdString();
}

}  // namespace
