// The program a user runs, as a real process: it loads no window libraries, answers the
// info switches and the hidden run itself and hands a window start to the window program
// in the fixed folder beside it; a window program that is missing or can not run is a
// clear error. The window program looks for the converters beside the program the user ran.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/BuildNames.h"
#include "engine/QText.h"
#include "shell/startup/HiddenRun.h"
#include "shell/startup/WindowProgram.h"
#include "support/FileBytes.h"
#include "support/ProgramRun.h"
#include "tests/support/TempDir.h"

using namespace quillon;
using quillon::testing::ProgramRunOptions;
using quillon::testing::ProgramRunResult;
using quillon::testing::readBytes;
using quillon::testing::writeBytes;
namespace fs = std::filesystem;

namespace {

std::string launcherOfBuild() { return quillon::testing::programUnderTest(kWideBuild); }

std::string windowProgramOfBuild() {
  return windowProgramPathFrom(fs::absolute(launcherOfBuild()).lexically_normal().string());
}

// A report as text: the wide program writes UTF-16 with its mark.
std::string reportText(const std::string& path) {
  const std::string bytes = readBytes(path);
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xff && uint8_t(bytes[1]) == 0xfe) {
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                            qsizetype((bytes.size() - 2) / 2));
    return text.toStdString();
  }
  return bytes;
}

// A copy of a program at another place: a hard link when the file system allows, so that
// /proc/self/exe names the copy and not the build's file.
void placeProgram(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString();
    tree = root + "/tree";
    fs::create_directories(tree);
    fs::create_directories(root + "/tmp");
    writeBytes(tree + "/a.txt", "a needle here\r\n");
    writeBytes(tree + "/b.txt", "nothing\r\n");
  }

  // The program under test's environment: settings and temporary files of the test's own.
  ProgramRunOptions options() const { return quillon::testing::isolatedRunOptions(root, 60000); }

  // A window start that shows its window on Qt's offscreen platform, runs the search of
  // the command line into it, writes the report when the run has ended and is then ended
  // by SIGTERM (the window stays open until a user closes it).
  ProgramRunOptions windowOptions(const std::string& report) const {
    ProgramRunOptions o = options();
    o.env["QT_QPA_PLATFORM"] = "offscreen";
    o.stopSignal = SIGTERM;
    o.waitForFile = report;
    return o;
  }

  test::TempDir tmp;
  std::string root, tree;
};

// The dynamic loader's own list of what a program loads, without running it.
std::string loadedLibraries(const std::string& program) {
  ProgramRunOptions o;
  o.env = {{"LD_TRACE_LOADED_OBJECTS", "1"}};
  const ProgramRunResult r = quillon::testing::runProgram(program, {}, o);
  return r.finished && r.exitCode == 0 ? r.out : std::string();
}

TEST(LauncherLibraries, LoadsNoWindowLibrariesButItsWindowProgramDoes) {
  const std::string launcher = loadedLibraries(launcherOfBuild());
  ASSERT_NE(launcher.find("libQt6Core"), std::string::npos) << launcher;
  for (const char* lib : {"libQt6Widgets", "libQt6Gui", "libQt6PrintSupport", "libQt6DBus",
                          "libX11", "libxcb", "libGL", "libEGL", "libfontconfig", "libfreetype"}) {
    EXPECT_EQ(launcher.find(lib), std::string::npos) << lib << " in\n" << launcher;
  }
  const std::string window = loadedLibraries(windowProgramOfBuild());
  EXPECT_NE(window.find("libQt6Widgets"), std::string::npos) << window;
}

TEST(LauncherLayout, WindowProgramIsBuiltWhereTheLauncherLooksAndPointsBack) {
  const std::string window = windowProgramOfBuild();
  EXPECT_EQ(::access(window.c_str(), X_OK), 0) << window;
  const fs::path bin = fs::absolute(launcherOfBuild()).lexically_normal().parent_path();
  const fs::path back = (fs::path(window).parent_path() / kBinFromWindowDir).lexically_normal();
  EXPECT_EQ(back, bin);
}

// ---- the window start: handed on, or a clear error ------------------------------------

TEST_F(Launcher, WindowStartRunsTheCommandLineInTheWindowProgram) {
  const std::string report = root + "/report.txt";
  ProgramRunOptions o = windowOptions(report);
  o.procFileBeforeSignal = "comm";
  const ProgramRunResult r = quillon::testing::runProgram(
      launcherOfBuild(), {"-STS", "-STX=needle", "-RF=" + report, tree}, o);
  ASSERT_TRUE(r.finished) << r.err;
  ASSERT_TRUE(r.signalSent) << "no report: " << r.exitCode << " " << r.err;
  const std::string text = reportText(report);
  EXPECT_NE(text.find("2 files are scanned"), std::string::npos) << text;
  EXPECT_NE(text.find("1 files are selected with matches"), std::string::npos) << text;
  // The process keeps the name of the program the user ran (what ps, top and killall see).
  EXPECT_EQ(r.procFileText, std::string(kProgramName) + "\n");
}

struct BrokenWindowCase {
  const char* name;
  // What stands where the window program belongs: nothing, a file without the right to
  // run it, a folder, an empty file that may run but is no program.
  enum Kind { Missing, NotExecutable, Folder, NotAProgram } kind;
  const char* reason;
};

class BrokenWindowProgram : public Launcher,
                            public ::testing::WithParamInterface<BrokenWindowCase> {};

TEST_P(BrokenWindowProgram, IsAnErrorNamingThePathAndTheReason) {
  const std::string launcher = root + "/inst/bin/" + fs::path(launcherOfBuild()).filename().string();
  placeProgram(launcherOfBuild(), launcher);
  const std::string window = windowProgramPathFrom(launcher);
  fs::create_directories(fs::path(window).parent_path());
  switch (GetParam().kind) {
    case BrokenWindowCase::Missing:
      break;
    case BrokenWindowCase::NotExecutable:
      writeBytes(window, "#!/bin/sh\nexit 0\n");
      ::chmod(window.c_str(), 0644);
      break;
    case BrokenWindowCase::Folder:
      fs::create_directories(window);
      break;
    case BrokenWindowCase::NotAProgram:
      writeBytes(window, "");
      ::chmod(window.c_str(), 0755);
      break;
  }
  ProgramRunOptions o = options();
  o.env["QT_QPA_PLATFORM"] = "offscreen";
  const ProgramRunResult r = quillon::testing::runProgram(launcher, {"-STX=needle", tree}, o);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, kExitError) << r.err;
  EXPECT_EQ(r.err.rfind("-Error:", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("\"" + window + "\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWindowProgram,
    ::testing::Values(
        BrokenWindowCase{"Missing", BrokenWindowCase::Missing, "No such file or directory"},
        BrokenWindowCase{"NotExecutable", BrokenWindowCase::NotExecutable, "Permission denied"},
        BrokenWindowCase{"Folder", BrokenWindowCase::Folder, "Permission denied"},
        BrokenWindowCase{"NotAProgram", BrokenWindowCase::NotAProgram, "Exec format error"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the program makes before the exec is never cleaned up (its exit handlers do not
// run): a window start makes nothing, so nothing is left when the window program ends.
TEST_F(Launcher, WindowStartLeavesNoTemporaryFolder) {
  const ProgramRunResult r =
      quillon::testing::runProgram(launcherOfBuild(), {"-STX=needle", tree}, options());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitError) << r.err;
  EXPECT_NE(r.err.find("-Error:No display"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(root + "/tmp"));
}

// The info switches and the hidden run need no window program at all.
TEST_F(Launcher, InfoSwitchesAndHiddenRunNeedNoWindowProgram) {
  const std::string launcher = root + "/inst/bin/" + fs::path(launcherOfBuild()).filename().string();
  placeProgram(launcherOfBuild(), launcher);
  const ProgramRunResult version = quillon::testing::runProgram(launcher, {"--version"}, options());
  ASSERT_TRUE(version.finished);
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out.rfind(fs::path(launcher).filename().string() + " ", 0), 0u) << version.out;
  const ProgramRunResult help = quillon::testing::runProgram(launcher, {"--help"}, options());
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_NE(help.out.find("-STARTSEARCH"), std::string::npos) << help.out;
  const ProgramRunResult hidden = quillon::testing::runProgram(
      launcher, {"-STS", "-HIDE", "-AC", "-STX=needle", "-PF", tree}, options());
  ASSERT_TRUE(hidden.finished);
  EXPECT_EQ(hidden.exitCode, kExitMatched) << hidden.err;
  EXPECT_EQ(hidden.out, tree + "/a.txt\n");
}

// ---- the converters: beside the program the user ran ----------------------------------

struct ConverterCase {
  const char* name;
  bool window;  // a window start (the window program) or a hidden run (the launcher itself)
};

class ConverterBesideTheProgram : public Launcher,
                                  public ::testing::WithParamInterface<ConverterCase> {};

TEST_P(ConverterBesideTheProgram, IsTheOneThatRuns) {
  // An installed tree of its own: the program in bin/, its window program where it looks,
  // and a pdftotext in bin/ that writes the needle into its output ($5). The one on the
  // PATH (if any) finds nothing in this file, which is no PDF.
  const std::string bin = root + "/inst/bin";
  const std::string launcher = bin + "/" + fs::path(launcherOfBuild()).filename().string();
  placeProgram(launcherOfBuild(), launcher);
  placeProgram(windowProgramOfBuild(), windowProgramPathFrom(launcher));
  writeBytes(bin + "/pdftotext", "#!/bin/sh\nprintf 'the needle\\n' > \"$5\"\n");
  ::chmod((bin + "/pdftotext").c_str(), 0755);
  writeBytes(tree + "/doc.pdf", "%PDF-1.4 nothing to see\n");
  const std::string report = root + "/report.txt";
  std::vector<std::string> args = {"-STS", "-STX=needle", "-RF=" + report, tree + "/doc.pdf"};
  ProgramRunOptions o = GetParam().window ? windowOptions(report) : options();
  if (!GetParam().window) args.insert(args.begin(), {"-HIDE", "-AC"});
  const ProgramRunResult r = quillon::testing::runProgram(launcher, args, o);
  ASSERT_TRUE(r.finished) << r.err;
  if (GetParam().window) {
    ASSERT_TRUE(r.signalSent) << "no report: " << r.exitCode << " " << r.err;
  } else {
    EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  }
  const std::string text = reportText(report);
  EXPECT_NE(text.find("1 files are selected with matches"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Starts, ConverterBesideTheProgram,
                         ::testing::Values(ConverterCase{"Window", true},
                                           ConverterCase{"Hidden", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
