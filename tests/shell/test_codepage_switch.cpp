// The code page of 8-bit text chosen for one run (-CODEPAGE) or in the settings: the
// switch's values, and real runs of the program over a Latin-1 file and a UTF-8 file.
#include <gtest/gtest.h>

#include <QDir>
#include "tests/support/TempDir.h"
#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/QText.h"
#include "shell/startup/CommandLine.h"
#include "shell/startup/HiddenRun.h"
#include "support/FileBytes.h"
#include "support/ProgramRun.h"

using namespace quillon;
using quillon::testing::writeBytes;
using quillon::testing::ProgramRunOptions;
using quillon::testing::ProgramRunResult;

namespace {

// One row of the table: an empty error means the switch is accepted without a message, any other
// text is the one error line expected, character for character, with codePage left empty.
struct SwitchCase {
  const char* name;
  QString arg;
  QString codePage;
  QString error;
};

class CodePageSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CodePageSwitch, ReadsTheName) {
  const SwitchCase& c = GetParam();
  // The path gives the parser a positional argument after the switch, so each row is read as part
  // of an ordinary command line.
  const CommandLineState s = parseCommandLine({c.arg, QStringLiteral("/tmp")}, {});
  EXPECT_EQ(s.codePage, c.codePage);
  if (c.error.isEmpty()) {
    EXPECT_TRUE(s.ErrorLines.isEmpty()) << s.ErrorLines.join(QString()).toStdString();
  } else {
    // Stops the test here when there is no line, because the next check indexes the list.
    ASSERT_EQ(s.ErrorLines.size(), 1);
    EXPECT_EQ(s.ErrorLines[0], c.error);
  }
}

// The switch name is matched in any case, and blanks around the value are dropped: "-CP= KOI8-R "
// gives "KOI8-R". A missing "=" and an empty value give the same error.
INSTANTIATE_TEST_SUITE_P(
    Values, CodePageSwitch,
    ::testing::Values(
        SwitchCase{"Long", "-CODEPAGE=windows-1252", "windows-1252", ""},
        SwitchCase{"ShortAnyCase", "-cp=ISO-8859-1", "ISO-8859-1", ""},
        SwitchCase{"Blanks", "-CP= KOI8-R ", "KOI8-R", ""},
        SwitchCase{"Empty", "-CP=", "", "-Error:Code page is empty.\r\n"},
        SwitchCase{"NoValue", "-CODEPAGE", "", "-Error:Code page is empty.\r\n"},
        SwitchCase{"Unknown", "-CP=no-such-page", "",
                   "-Error:Unknown code page \"no-such-page\".\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sorting makes the comparison independent of the order in which the program visits the files.
// Empty text gives an empty list.
std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  std::sort(lines.begin(), lines.end());
  return lines;
}

class CodePageRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString();
    tree = root + "/tree";
    QDir().mkpath(QString::fromStdString(tree));
    QDir().mkpath(QString::fromStdString(root + "/tmp"));
    QDir().mkpath(QString::fromStdString(root + "/config/Brevanta"));
    // A lone E9 is "é" in Latin-1 and windows-1252 but is not valid UTF-8; C3 A9 is "é" in UTF-8.
    // A hex escape runs on through hex digits, so the character after it must not be one.
    writeBytes(tree + "/latin.txt", "caf\xE9 au lait\r\n");
    writeBytes(tree + "/utf8.txt", "caf\xC3\xA9 noir\r\n");
  }

  // Call it before search(), since the child reads its settings from root/config, where
  // isolatedRunOptions points XDG_CONFIG_HOME. A second call replaces the whole file.
  void storeCodePage(const std::string& name) {
    writeBytes(root + "/config/Brevanta/Quillon.conf", "[General]\nCodePage=" + name + "\n");
  }

  // Searches the tree for "café" (the argument in UTF-8) and prints the files it matched.
  ProgramRunResult search(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"-STS", "-HIDE", "-AUTOCLOSE", "-PF", "-STX=caf\xC3\xA9", tree};
    args.insert(args.begin(), more.begin(), more.end());
    ProgramRunOptions o = quillon::testing::isolatedRunOptions(root);
    // Fixes the child's locale to UTF-8, so that the default code page does not depend on the
    // machine that runs the tests.
    o.env["LC_ALL"] = "C.UTF-8";
    o.env["LANG"] = "C.UTF-8";
    return quillon::testing::runProgram(quillon::testing::programUnderTest(kWideBuild), args, o);
  }

  // With windows-1252 chosen: the wide build reads the Latin-1 file in it and the UTF-8
  // file still as UTF-8, so both hold "café"; the 8-bit build takes the search text in
  // windows-1252 too, which only the Latin-1 file's bytes hold.
  std::vector<std::string> chosenMatches() const {
    // Listed in sorted order, because it is compared with the result of sortedLines().
    if (kWideBuild) return {tree + "/latin.txt", tree + "/utf8.txt"};
    return {tree + "/latin.txt"};
  }

  test::TempDir tmp;
  std::string root, tree;
};

// The search text is C3 A9 here, and the lone E9 in latin.txt does not match it.
TEST_F(CodePageRun, TheLocalesByDefault) {
  const ProgramRunResult r = search();
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_EQ(sortedLines(r.out), (std::vector<std::string>{tree + "/utf8.txt"}));
}

TEST_F(CodePageRun, SwitchChoosesForTheRun) {
  const ProgramRunResult r = search({"-CP=windows-1252"});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_EQ(sortedLines(r.out), chosenMatches());
}

// The same matches as with the switch, now with no switch given, so the stored name alone must
// bring them about.
TEST_F(CodePageRun, SettingChooses) {
  storeCodePage("windows-1252");
  const ProgramRunResult r = search();
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_EQ(sortedLines(r.out), chosenMatches());
}

// If the setting won, latin.txt would be listed; its absence shows that the switch was used.
TEST_F(CodePageRun, SwitchOverridesTheSetting) {
  storeCodePage("windows-1252");
  const ProgramRunResult r = search({"-CP=UTF-8"});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_EQ(sortedLines(r.out), (std::vector<std::string>{tree + "/utf8.txt"}));
}

// A bad switch value is an error that ends the run before any file name is printed, while a bad
// setting only warns.
TEST_F(CodePageRun, UnknownSwitchValueStopsTheStart) {
  const ProgramRunResult r = search({"-CP=no-such-page"});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_NE(r.err.find("-Error:Unknown code page \"no-such-page\"."), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// The run goes on after the warning and gives the same single match as the run without a setting.
TEST_F(CodePageRun, UnknownSettingWarnsAndUsesTheLocales) {
  storeCodePage("no-such-page");
  const ProgramRunResult r = search();
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_NE(r.err.find("Unknown code page in the settings"), std::string::npos) << r.err;
  EXPECT_EQ(sortedLines(r.out), (std::vector<std::string>{tree + "/utf8.txt"}));
}

}  // namespace
