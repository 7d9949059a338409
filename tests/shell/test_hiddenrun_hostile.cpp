// The hidden run against hostile input, as real processes: FIFOs where files are expected,
// the signals a script or a terminal sends, no display, values that cannot be read, names
// that are not UTF-8, and a disk that refuses to take an output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "tests/support/TempDir.h"
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/QText.h"
#include "project/ProcessTemp.h"
#include "shell/startup/HiddenRun.h"
#include "support/FileBytes.h"
#include "support/ProgramRun.h"

using namespace quillon;
using quillon::testing::writeBytes;
using quillon::testing::readBytes;
using quillon::testing::ProgramRunOptions;
using quillon::testing::ProgramRunResult;

namespace {

bool isFifo(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

class HostileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString();
    tree = root + "/tree";
    QDir().mkpath(QString::fromStdString(tree + "/sub"));
    QDir().mkpath(QString::fromStdString(root + "/tmp"));
    QDir().mkpath(QString::fromStdString(root + "/config"));
    writeBytes(tree + "/a.txt", "hello needle\r\nplain\r\n");
    writeBytes(tree + "/sub/b.txt", "Needle needle\r\n");
    writeBytes(tree + "/c.txt", "nothing here\r\n");
  }

  ProgramRunOptions options() const {
    return quillon::testing::isolatedRunOptions(root);
  }

  ProgramRunResult run(const std::vector<std::string>& args) { return run(args, options()); }
  ProgramRunResult run(const std::vector<std::string>& args, const ProgramRunOptions& o) {
    return quillon::testing::runProgram(quillon::testing::programUnderTest(kWideBuild), args, o);
  }
  static std::vector<std::string> hidden(std::vector<std::string> more) {
    more.insert(more.begin(), {"-STS", "-HIDE", "-AUTOCLOSE"});
    return more;
  }
  bool tempIsEmpty() const {
    return QDir(QString::fromStdString(root + "/tmp"))
        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
        .isEmpty();
  }

  test::TempDir tmp;
  std::string root, tree;
};

// ---- FIFOs where a file is read or written: refused at once, never waited on ----------

struct FifoCase {
  const char* name;
  const char* fifoName;
  const char* switchPrefix;  // empty: the FIFO is the project argument
};

class FifoArguments : public HostileRun, public ::testing::WithParamInterface<FifoCase> {};

TEST_P(FifoArguments, AreRefusedWithoutBlocking) {
  const std::string fifo = root + "/" + GetParam().fifoName;
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string words = root + "/words.txt";
  std::vector<std::string> args;
  if (*GetParam().switchPrefix) {
    args = hidden({tree, "-S", "-STX=needle", std::string(GetParam().switchPrefix) + fifo});
    if (std::string(GetParam().switchPrefix) != "-EXWF=") args.push_back("-EXWF=" + words);
  } else {
    args = hidden({fifo});
  }
  const ProgramRunResult r = run(args);
  ASSERT_TRUE(r.finished) << "the run waited on the FIFO";
  EXPECT_EQ(r.exitCode, kExitError) << r.err;
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  EXPECT_TRUE(isFifo(fifo));  // left as it was, not replaced by a file
  if (*GetParam().switchPrefix && std::string(GetParam().switchPrefix) != "-EXWF=") {
    EXPECT_FALSE(readBytes(words).empty());  // the other outputs are still written
  }
  EXPECT_TRUE(tempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FifoArguments,
    ::testing::Values(FifoCase{"ProjectFile", kWideBuild ? "p.uqvf" : "p.qvf", ""},
                      FifoCase{"ReportFile", "r.txt", "-RF="},
                      FifoCase{"WordsFile", "w.txt", "-EXWF="},
                      FifoCase{"LinesFile", "l.txt", "-EXLF="}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a source argument that is no file or folder: an error, the other sources still run --

struct UnusableSourceCase {
  const char* name;
  const char* argName;
  bool makeFifo;        // else the name does not exist
  const char* message;  // on standard error
};

void PrintTo(const UnusableSourceCase& c, std::ostream* os) { *os << c.name; }

class UnusableSource : public HostileRun,
                       public ::testing::WithParamInterface<UnusableSourceCase> {};

TEST_P(UnusableSource, IsAnErrorNotNoMatch) {
  const UnusableSourceCase& c = GetParam();
  const std::string source = root + "/" + c.argName;
  if (c.makeFifo) {
    ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
  }
  for (const bool withGoodTree : {false, true}) {
    std::vector<std::string> args = hidden({"-S", "-STX=needle", "-PF", source});
    if (withGoodTree) args.push_back(tree);
    const ProgramRunResult r = run(args);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, kExitError) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(source), std::string::npos) << "the source is named: " << r.err;
    if (withGoodTree) {
      EXPECT_NE(r.out.find(tree + "/a.txt\n"), std::string::npos) << r.out;
    }
  }
  EXPECT_TRUE(tempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableSource,
    ::testing::Values(UnusableSourceCase{"Missing", "missing", false, "can not be read"},
                      UnusableSourceCase{"MissingFile", "missing.txt", false, "can not be read"},
                      UnusableSourceCase{"Fifo", "s.txt", true, "not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the signals of a terminal and of scripts stop the run like SIGTERM ---------------

class StopSignal : public HostileRun, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignal, EndsTheRunWithItsReport) {
  // A converter that hangs, found first on the PATH, keeps the run busy.
  const std::string bin = root + "/bin";
  const std::string pidFile = root + "/converter.pid";
  QDir().mkpath(QString::fromStdString(bin));
  writeBytes(bin + "/pdftotext", "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 60\n");
  ::chmod((bin + "/pdftotext").c_str(), 0700);
  writeBytes(tree + "/doc.pdf", "%PDF-1.4 needle\n");
  ProgramRunOptions o = options();
  o.env["PATH"] = bin + ":" + std::getenv("PATH");
  o.stopSignal = GetParam();
  o.waitForFile = pidFile;
  const std::string report = root + "/report.txt";
  const ProgramRunResult r = run(hidden({tree, "-S", "-STX=needle", "-U8", "-RF=" + report}), o);
  ASSERT_TRUE(r.signalSent);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.signal, 0) << "ended by the signal itself, without its report";
  EXPECT_EQ(r.exitCode, kExitError) << r.err;
  EXPECT_NE(readBytes(report).find("Operation cancelled by the user."), std::string::npos);
  const pid_t converter = pid_t(std::atol(readBytes(pidFile).c_str()));
  ASSERT_GT(converter, 0);
  EXPECT_NE(::kill(converter, 0), 0);  // the converter did not outlive the run
  EXPECT_TRUE(tempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

// SIGKILL cannot be caught: the converter must still end, and the conversion's folder must
// sit in the locked per-process folder that the next start sweeps.
TEST_F(HostileRun, KilledRunLeavesNoConverterAndNoFolderOfItsOwn) {
  const std::string bin = root + "/bin";
  const std::string seen = root + "/converter.seen";
  QDir().mkpath(QString::fromStdString(bin));
  // pdftotext -q -enc UTF-8 <source> <output> ($5): note the output's path and our pid, hang.
  writeBytes(bin + "/pdftotext", "#!/bin/sh\necho \"$$ $5\" > '" + seen + ".part'\nmv '" + seen +
                                     ".part' '" + seen + "'\nexec sleep 60\n");
  ::chmod((bin + "/pdftotext").c_str(), 0700);
  writeBytes(tree + "/doc.pdf", "%PDF-1.4 needle\n");
  ProgramRunOptions o = options();
  o.env["PATH"] = bin + ":" + std::getenv("PATH");
  o.stopSignal = SIGKILL;
  o.waitForFile = seen;
  const ProgramRunResult r = run(hidden({tree, "-S", "-STX=needle"}), o);
  ASSERT_TRUE(r.signalSent);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.signal, SIGKILL);
  std::istringstream line(readBytes(seen));
  long converter = 0;
  std::string output;
  line >> converter >> output;
  ASSERT_GT(converter, 0);
  // Inside the process folder, which holds the lock.
  const std::string base = root + "/tmp/";
  ASSERT_EQ(output.rfind(base + "quillon-", 0), 0u) << output << " in " << base;
  const std::string processFolder = output.substr(0, output.find('/', base.size()));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(processFolder + "/.lock"))) << output;
  for (const QString& name : QDir(QString::fromStdString(base)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
    EXPECT_FALSE(name.startsWith("quillon-convert-")) << name.toStdString();
  }
  // The converter went with the run (it may stay a zombie until the system reaps it).
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    std::ifstream stat("/proc/" + std::to_string(converter) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    gone = all.empty() || (close != std::string::npos && all.size() > close + 2 && all[close + 2] == 'Z');
    if (!gone) ::usleep(10000);
  }
  EXPECT_TRUE(gone) << "the converter outlived the killed run";
  // The next start sweeps the whole folder, the conversion's files with it.
  EXPECT_EQ(sweepStaleTempFolders(base, 0), 1);
  EXPECT_TRUE(tempIsEmpty());
}

// ---- hiding and displays: a clear error and status 2, never a toolkit abort -----------

struct DisplayCase {
  const char* name;
  std::vector<std::string> args;  // "@tree" is replaced
  const char* display;            // the DISPLAY given, empty for none
  int exitCode;
  const char* stderrText;
};

class Displays : public HostileRun, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(Displays, EndCleanly) {
  std::vector<std::string> args;
  for (std::string a : GetParam().args) args.push_back(a == "@tree" ? tree : a);
  ProgramRunOptions o = options();
  o.env["DISPLAY"] = GetParam().display;
  const ProgramRunResult r = run(args, o);
  ASSERT_TRUE(r.finished) << "an invisible process that never exits";
  EXPECT_EQ(r.signal, 0) << "aborted";
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
  EXPECT_NE(r.err.find(GetParam().stderrText), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// A display number nobody serves: the socket of ":<n>" does not exist.
const char* deadDisplay() {
  static std::string name;
  for (int n = 97; name.empty(); ++n) {
    struct stat st {};
    if (::stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) != 0) {
      name = ":" + std::to_string(n);
    }
  }
  return name.c_str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Displays,
    ::testing::Values(
        DisplayCase{"ShortHideRunsHidden", {"-STS", "-H", "-AC", "@tree", "-STX=needle"}, "", 0, ""},
        DisplayCase{"ShortHideWithReplace",
                    {"-STS", "-h", "-ac", "@tree", "-STX=absent"}, "", 1, ""},
        DisplayCase{"HideAutoCloseWithoutStart",
                    {"-HIDE", "-AC", "@tree", "-STX=needle"}, "", 2, "-Error:"},
        DisplayCase{"ShortHideAutoCloseWithoutStart", {"-H", "-AC", "@tree"}, "", 2, "-Error:"},
        DisplayCase{"StartWithoutDisplay", {"-STS", "-AC", "@tree", "-STX=needle"}, "", 2,
                    "-Error:No display"},
        DisplayCase{"NoArgumentsWithoutDisplay", {}, "", 2, "-Error:No display"},
        DisplayCase{"DisplayNobodyServes",
                    {"-STS", "-AC", "@tree", "-STX=needle"}, deadDisplay(), 2, "-Error:"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- values that cannot be read ---------------------------------------------------------

struct BadValueRunCase {
  const char* name;
  const char* arg;
  bool ignoreErrors;
  int exitCode;
};

class BadValueRuns : public HostileRun, public ::testing::WithParamInterface<BadValueRunCase> {};

TEST_P(BadValueRuns, AreErrorsUnlessIgnored) {
  std::vector<std::string> args = hidden({tree, "-S", "-STX=needle", GetParam().arg});
  if (GetParam().ignoreErrors) args.push_back("-IE");
  const ProgramRunResult r = run(args);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
  if (!GetParam().ignoreErrors) {
    EXPECT_EQ(r.err.rfind("-Error:", 0), 0u) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadValueRuns,
    ::testing::Values(BadValueRunCase{"DayOutOfRange", "-CDMA=99999999", false, 2},
                      BadValueRunCase{"Letters", "-CDMA=abc", false, 2},
                      BadValueRunCase{"NoSuchDay", "-CDMA=31022020", false, 2},
                      BadValueRunCase{"SizeLetters", "-MIN=abc", false, 2},
                      BadValueRunCase{"IgnoredSize", "-MIN=abc", true, 0},
                      BadValueRunCase{"IgnoredDate", "-CDMB=abc", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileRun, UnknownSwitchIsNamedAndTheRunGoesOn) {
  const ProgramRunResult r = run(hidden({tree, "-S", "-STX=needle", "-BOGUS=1"}));
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_NE(r.err.find("\"-BOGUS=1\""), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST_F(HostileRun, DoubleDashEndsTheSwitches) {
  writeBytes(tree + "/-x.txt", "a needle\r\n");
  const ProgramRunResult r = run(hidden({"-STX=needle", "-PF", "--", tree + "/-x.txt"}));
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_EQ(r.out, tree + "/-x.txt\n");
}

// ---- names and texts that are not UTF-8 arrive as the bytes they are --------------------

struct BytesCase {
  const char* name;
  const char* fileName;   // below tree, created with content
  const char* content;
  const char* searchText;
  bool folderArgument;    // give the file's folder instead of the file
};

class NotUtf8 : public HostileRun, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(NotUtf8, ArgumentsAreTakenAsTheirBytes) {
  const BytesCase& c = GetParam();
  const std::string file = tree + "/" + c.fileName;
  ::mkdir(file.substr(0, file.rfind('/')).c_str(), 0700);  // by its bytes, not through QString
  writeBytes(file, c.content);
  ASSERT_EQ(readBytes(file), c.content);
  const std::string arg = c.folderArgument ? file.substr(0, file.rfind('/')) : file;
  std::vector<std::string> args = hidden({arg, "-S", std::string("-STX=") + c.searchText, "-PF"});
  if (!kWideBuild) args.push_back("-C");  // bytes above 0x7F have no case to fold
  const ProgramRunResult r = run(args);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_EQ(r.out, file + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotUtf8,
    ::testing::Values(BytesCase{"FileName", "caf\xe9.txt", "a needle\r\n", "needle", false},
                      BytesCase{"FolderName", "d\xff\xfe/in.txt", "a needle\r\n", "needle", true},
                      BytesCase{"SearchText", "plain.txt", "x \xff\xfe y\r\n", "\xff\xfe", false},
                      BytesCase{"BothAndLatin1", "\xe9t\xe9.txt", "caf\xe9!\r\n", "caf\xe9", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- outputs are written whole or not at all --------------------------------------------

TEST_F(HostileRun, OutputThatDoesNotFitLeavesTheOldFileWhole) {
  // Many different words make a words file far larger than the file-size limit the run
  // gets, while each file of the tree stays below it.
  std::string many;
  for (int i = 0; i < 600; ++i) many += "w" + std::to_string(100000 + i) + "\r\n";
  QDir(QString::fromStdString(tree)).removeRecursively();
  QDir().mkpath(QString::fromStdString(tree));
  for (size_t part = 0; part * 900 < many.size(); ++part) {
    writeBytes(tree + "/f" + std::to_string(part) + ".txt", many.substr(part * 900, 900));
  }
  const std::string words = root + "/out/words.txt";
  QDir().mkpath(QString::fromStdString(root + "/out"));
  writeBytes(words, "old words\r\n");
  ProgramRunOptions o = options();
  o.fileSizeLimit = 4000;
  std::vector<std::string> args = hidden({tree, "-STX=w[0-9]+", "-EXWF=" + words});
  if (!kWideBuild) args.push_back("-RX");
  const ProgramRunResult r = run(args, o);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitError) << r.err;
  EXPECT_NE(r.err.find("Can not write file"), std::string::npos) << r.err;
  EXPECT_EQ(readBytes(words), "old words\r\n");
  EXPECT_EQ(QDir(QString::fromStdString(root + "/out"))
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList{"words.txt"});  // no temporary name left beside it
}

// The same on a real full disk: a small tmpfs in a mount namespace of its own, where the
// test may make one (root, or user namespaces); skipped with the reason elsewhere.
TEST_F(HostileRun, FullDiskLeavesTheOldOutputWhole) {
  if (std::system("unshare -m true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no mount namespace can be made here (needs root or user namespaces)";
  }
  const std::string disk = root + "/disk";
  QDir().mkpath(QString::fromStdString(disk));
  // Words enough that the new file needs more room than the old one had.
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "needle" + std::to_string(100000 + i) + "\r\n";
  writeBytes(tree + "/many.txt", many);
  const std::string program = quillon::testing::programUnderTest(kWideBuild);
  // Inside the namespace: mount, fill, run, and show the old file before the mount goes.
  const std::string script =
      "set -u; mount -t tmpfs -o size=256k tmpfs '" + disk + "' || exit 99\n"
      "printf 'old words\\r\\n' > '" + disk + "/words.txt'\n"
      "dd if=/dev/zero of='" + disk + "/fill' bs=1k count=1024 2>/dev/null\n"
      "'" + program + "' -STS -HIDE -AC -S -RX '-STX=needle[0-9]*' '" + tree + "' -EXWF='" + disk +
      "/words.txt' 2>&1\n"
      "echo \"rc=$?\"\n"
      "cat '" + disk + "/words.txt'\n"
      "ls -a '" + disk + "'\n";
  writeBytes(root + "/full.sh", script);
  ProgramRunOptions o = options();
  const ProgramRunResult r =
      quillon::testing::runProgram("/usr/bin/unshare", {"-m", "/bin/sh", root + "/full.sh"}, o);
  ASSERT_TRUE(r.finished);
  if (r.exitCode == 99) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_NE(r.out.find("rc=2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Can not write file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("old words\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(".quillon-"), std::string::npos) << r.out;  // no temporary name left
}

TEST_F(HostileRun, OutputKeepsAnExistingFilesPermissions) {
  const std::string report = root + "/report.txt";
  writeBytes(report, "old\r\n");
  ::chmod(report.c_str(), 0640);
  const ProgramRunResult r = run(hidden({tree, "-S", "-STX=needle", "-RF=" + report}));
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  struct stat st {};
  ASSERT_EQ(::stat(report.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_NE(readBytes(report), "old\r\n");
}

}  // namespace
