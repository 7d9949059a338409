// Replacing from scripts without losing a file: the hidden run needs the destination
// spelled out or -INPLACE, never writes a copy over a searched file, keeps numbered
// backups unless -NOBACKUP, and -UNDOREPLACE puts the files back. The real programs, as
// processes, with their home folder in a temporary folder.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "engine/QText.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "shell/startup/HiddenRun.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;

namespace {

QString programPath() {
  const QString dir = qEnvironmentVariable("QUILLON_TEST_BIN_DIR");
  return dir + (kWideBuild ? "/QuillonUni" : "/QuillonAnsi");
}

void writeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

struct Result {
  int exitCode = -1;
  QString err;
};

class HiddenReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path();
    home = root + "/home";
    src = root + "/src";
    QDir().mkpath(home);
    QDir().mkpath(root + "/tmp");
    QDir().mkpath(root + "/config");
  }

  Result run(const QStringList& args, const QString& tmpDir = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("TMPDIR", tmpDir.isEmpty() ? root + "/tmp" : tmpDir);
    p.setProcessEnvironment(env);
    p.start(programPath(), QStringList{"-STR", "-HIDE", "-AUTOCLOSE"} + args);
    Result r;
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
  }

  QTemporaryDir tmp;
  QString root, home, src;
};

// Without -DD the copies once went into the home folder and one replaced ~/.bashrc.
TEST_F(HiddenReplaceTest, NoDestinationIsAnError) {
  writeFile(src + "/.bashrc", "export needle=1\n");
  writeFile(home + "/.bashrc", "the user's own\n");
  const Result r = run({src, "-S", "-STX=needle", "-RTX=pin"});
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_TRUE(r.err.contains("-Error:Replacing without a window needs the destination"))
      << r.err.toStdString();
  EXPECT_EQ(readFile(home + "/.bashrc"), QByteArray("the user's own\n"));
  EXPECT_EQ(readFile(src + "/.bashrc"), QByteArray("export needle=1\n"));
  EXPECT_FALSE(QFileInfo::exists(home + "/Quillon Replaced"));
}

// -DD into the home folder spelled out: the existing file is kept as a backup.
TEST_F(HiddenReplaceTest, ExistingFileInTheDestinationIsBackedUp) {
  writeFile(src + "/.bashrc", "export needle=1\n");
  writeFile(home + "/.bashrc", "the user's own\n");
  const QString report = root + "/report.txt";
  const Result r =
      run({src, "-NS", "-STX=needle", "-RTX=pin", "-DD=" + home, "-U8", "-RF=" + report});
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_EQ(readFile(home + "/.bashrc"), QByteArray("export pin=1\n"));
  EXPECT_EQ(readFile(home + "/.bashrc.~1~"), QByteArray("the user's own\n"));
  // The report names the backup.
  const QByteArray rep = readFile(report);
  EXPECT_TRUE(rep.contains("1 files that the copies replaced are kept as backups:")) << rep.data();
  EXPECT_TRUE(rep.contains((home + "/.bashrc.~1~").toUtf8())) << rep.data();
}

TEST_F(HiddenReplaceTest, NoBackupSwitch) {
  writeFile(src + "/a.txt", "needle\n");
  writeFile(root + "/out/a.txt", "old\n");
  const Result r = run({src, "-NS", "-STX=needle", "-RTX=pin", "-DD=" + root + "/out", "-NB"});
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_EQ(readFile(root + "/out/a.txt"), QByteArray("pin\n"));
  EXPECT_FALSE(QFileInfo::exists(root + "/out/a.txt.~1~"));
}

// -DD inside the source tree: src/a.txt's copy would be written over src/sub/a.txt.
TEST_F(HiddenReplaceTest, CopyIsNeverWrittenOverASearchedFile) {
  writeFile(src + "/a.txt", "needle A");
  writeFile(src + "/sub/a.txt", "precious B, no match");
  const Result r = run({src, "-S", "-STX=needle", "-RTX=pin", "-DD=" + src + "/sub"});
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_TRUE(r.err.contains("a searched file")) << r.err.toStdString();
  EXPECT_EQ(readFile(src + "/sub/a.txt"), QByteArray("precious B, no match"));
  EXPECT_EQ(readFile(src + "/a.txt"), QByteArray("needle A"));
}

TEST_F(HiddenReplaceTest, InPlaceSwitchReplacesTheFilesThemselvesWithBackups) {
  writeFile(src + "/a.txt", "needle A");
  writeFile(src + "/sub/b.txt", "needle B");
  const Result r = run({src, "-S", "-STX=needle", "-RTX=pin", "-INPLACE"});
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_EQ(readFile(src + "/a.txt"), QByteArray("pin A"));
  EXPECT_EQ(readFile(src + "/sub/b.txt"), QByteArray("pin B"));
  EXPECT_EQ(readFile(src + "/a.txt.~1~"), QByteArray("needle A"));
  EXPECT_EQ(readFile(src + "/sub/b.txt.~1~"), QByteArray("needle B"));
}

// A project whose destination is the source's own folder: in place only with -INPLACE.
TEST_F(HiddenReplaceTest, ProjectInPlaceNeedsTheSwitch) {
  writeFile(src + "/a.txt", "needle A");
  TAppDefRec settings;
  ScriptedDialogs dialogs;
  ProjectDocument doc(settings, dialogs);
  doc.setMode(kModeMultiReplace);
  TWordObj w;
  w.SearchText = T("needle");
  w.ReplaceText = T("pin");
  w.CaseSens = true;
  doc.Words = {w};
  TSrcFileSelRec s;
  s.SourcePath = toTString(src + "/");
  s.DestDir = s.SourcePath;
  s.IncludeMasks = T("*.txt");
  doc.Sources = {s};
  doc.ProjectFileName = root + (kWideBuild ? "/p.uqvf" : "/p.qvf");
  ASSERT_TRUE(doc.WriteProjectFile());
  Result r = run({doc.ProjectFileName});
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_TRUE(r.err.contains("in place was not asked for")) << r.err.toStdString();
  EXPECT_EQ(readFile(src + "/a.txt"), QByteArray("needle A"));
  r = run({doc.ProjectFileName, "-INPLACE"});
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_EQ(readFile(src + "/a.txt"), QByteArray("pin A"));
  EXPECT_EQ(readFile(src + "/a.txt.~1~"), QByteArray("needle A"));
}

TEST_F(HiddenReplaceTest, UndoPutsEverythingBack) {
  writeFile(src + "/a.txt", "needle A");
  writeFile(src + "/sub/b.txt", "needle B");
  const QString out = root + "/out";
  writeFile(out + "/a.txt", "an earlier copy");
  Result r = run({src, "-S", "-STX=needle", "-RTX=pin", "-DD=" + out});
  ASSERT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  ASSERT_EQ(readFile(out + "/a.txt"), QByteArray("pin A"));
  ASSERT_TRUE(QFileInfo::exists(out + "/.quillon.undo"));

  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", root + "/config");
  env.insert("TMPDIR", root + "/tmp");
  p.setProcessEnvironment(env);
  p.start(programPath(), {"-HIDE", "-AUTOCLOSE", "-UNDOREPLACE=" + out});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), kExitMatched) << p.readAllStandardError().toStdString();
  EXPECT_EQ(readFile(out + "/a.txt"), QByteArray("an earlier copy"));
  EXPECT_FALSE(QFileInfo::exists(out + "/sub/b.txt"));
  EXPECT_FALSE(QFileInfo::exists(out + "/sub"));  // made for the copy, gone with it
  EXPECT_FALSE(QFileInfo::exists(out + "/a.txt.~1~"));
  EXPECT_FALSE(QFileInfo::exists(out + "/.quillon.undo"));
  EXPECT_EQ(readFile(src + "/a.txt"), QByteArray("needle A"));
}

TEST_F(HiddenReplaceTest, UndoRefusesAChangedCopy) {
  writeFile(src + "/a.txt", "needle A");
  const QString out = root + "/out";
  ASSERT_EQ(run({src, "-NS", "-STX=needle", "-RTX=pin", "-DD=" + out}).exitCode, kExitMatched);
  writeFile(out + "/a.txt", "edited since");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.insert("XDG_CONFIG_HOME", root + "/config");
  p.setProcessEnvironment(env);
  p.start(programPath(), {"-HIDE", "-AUTOCLOSE", "-UNDO=" + out});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), kExitError);
  EXPECT_TRUE(
      QString::fromLocal8Bit(p.readAllStandardError()).contains("changed after the replacement"));
  EXPECT_EQ(readFile(out + "/a.txt"), QByteArray("edited since"));
}

// A temporary folder with almost no room: the match records of a file with 20000 matches
// can not all be stored, and the replacement must refuse that file instead of writing a
// copy with some of them. Needs a small tmpfs of its own (root in a mount namespace).
TEST_F(HiddenReplaceTest, FullTemporaryFolderStillGivesTheWholeCopy) {
  if (::geteuid() != 0) GTEST_SKIP() << "a private tmpfs needs root in a mount namespace";
  QByteArray text;
  for (int i = 0; i < 20000; ++i) text += "needle ";
  writeFile(src + "/big.txt", text);
  const QString small = root + "/small";
  QDir().mkpath(small);
  const QString out = root + "/out";
  // In a child of its own mount namespace, so the mount goes with it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.toLocal8Bit().constData(), "tmpfs", 0, "size=96k") != 0)
      ::_exit(77);
    QStringList args{"-STR", "-HIDE",       "-AUTOCLOSE", src,         "-NS",
                     "-C",   "-STX=needle", "-RTX=pin",   "-DD=" + out};
    std::vector<QByteArray> bytes{programPath().toLocal8Bit()};
    for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    ::setenv("TMPDIR", small.toLocal8Bit().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit().constData(), 1);
    ::unsetenv("DISPLAY");
    ::execv(argv[0], argv.data());
    ::_exit(78);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private tmpfs can be mounted here";
  // The matches stay in memory, so a full temporary folder takes nothing from the copy:
  // it is written whole, never from part of its matches.
  EXPECT_EQ(WEXITSTATUS(status), kExitMatched);
  EXPECT_EQ(readFile(out + "/big.txt").count("pin"), 20000);
}

}  // namespace
