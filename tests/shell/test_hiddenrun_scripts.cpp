// The hidden run's switches for scripts, as real processes: the files with matches and the
// matching lines on standard output, and the output files in UTF-8.
#include <gtest/gtest.h>

#include <QDir>
#include "tests/support/TempDir.h"
#include <algorithm>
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

// Splits at '\n' only, so a '\r' stays at the end of its line. A closing newline adds no empty
// entry: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  return lines;
}

// Each test gets a fresh folder with the same five files, four of which hold "needle"; c.txt is
// the one without. A test may add files of its own, and run() starts the program of this build as
// a process on whatever paths and switches the test hands it.
class ScriptOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString();
    tree = root + "/tree";
    QDir().mkpath(QString::fromStdString(tree + "/sub"));
    QDir().mkpath(QString::fromStdString(root + "/tmp"));
    writeBytes(tree + "/a.txt", "hello needle\r\nplain\r\n");
    writeBytes(tree + "/sub/b.txt", "Needle needle\r\n");
    writeBytes(tree + "/c.txt", "nothing here\r\n");
    writeBytes(tree + "/unix.txt", "one\ntwo\nthe needle\n");
    // A lone E9 byte followed by a space is not valid UTF-8, so any decoding and encoding on the
    // way to the output would show as changed bytes.
    writeBytes(tree + "/latin.txt", "caf\xe9 needle\r\n");
  }

  ProgramRunResult run(std::vector<std::string> more) {
    // The list is taken by value, so the common switches go in front of the test's own without
    // changing the caller's list.
    more.insert(more.begin(), {"-STS", "-HIDE", "-AUTOCLOSE"});
    ProgramRunOptions o = quillon::testing::isolatedRunOptions(root);
    return quillon::testing::runProgram(quillon::testing::programUnderTest(kWideBuild), more, o);
  }

  test::TempDir tmp;
  std::string root, tree;
};

TEST_F(ScriptOutput, PrintFilesListsEachFileWithMatchesOnce) {
  const ProgramRunResult r = run({tree, "-S", "-STX=needle", "-PF"});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  std::vector<std::string> files = linesOf(r.out);
  // The order of the results is not part of this check, so the paths are sorted before comparing.
  // b.txt holds the word twice, in two letter cases, and a path printed twice would make the list
  // too long.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{tree + "/a.txt", tree + "/latin.txt",
                                             tree + "/sub/b.txt", tree + "/unix.txt"}));
  // The searched files mostly end their lines with "\r\n", but printed lines must end with '\n'
  // alone.
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
}

TEST_F(ScriptOutput, PrintLinesGivesPathLineAndTextInTheFilesOrder) {
  // This run only supplies the order of the files. The tree stays the same between the two runs,
  // and each file has one matching line, so the paths of both outputs can be compared one to one.
  const ProgramRunResult files = run({tree, "-S", "-STX=needle", "-PF"});
  const ProgramRunResult r = run({tree, "-S", "-STX=needle", "-PL"});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  const std::vector<std::string> expected = {
      tree + "/a.txt:1:hello needle", tree + "/latin.txt:1:caf\xe9 needle",
      tree + "/sub/b.txt:1:Needle needle", tree + "/unix.txt:3:the needle"};
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, expected);
  // The same order as the files: the results' order.
  std::vector<std::string> order;
  // The path is what stands before the first colon, so this works only while the temporary
  // folder's own path has no colon.
  for (const std::string& l : lines) order.push_back(l.substr(0, l.find(':')));
  EXPECT_EQ(order, linesOf(files.out));
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
}

TEST_F(ScriptOutput, AMatchOverALineBreakPrintsEachLine) {
  writeBytes(tree + "/two.txt", "first x\r\nsecond y\r\nthird\r\n");
  std::vector<std::string> args = {tree + "/two.txt", "-STX=x\\s+second", "-PL"};
  // Only the narrow build is given -RX; the wide build must take the same pattern as a regular
  // expression without it.
  if (!kWideBuild) args.push_back("-RX");
  const ProgramRunResult r = run(args);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_EQ(r.out, tree + "/two.txt:1:first x\n" + tree + "/two.txt:2:second y\n");
}

TEST_F(ScriptOutput, NoMatchPrintsNothing) {
  const ProgramRunResult r = run({tree, "-S", "-STX=absent", "-PF", "-PL"});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitNoMatch);
  EXPECT_TRUE(r.out.empty()) << r.out;
}

TEST_F(ScriptOutput, Utf8OutputFiles) {
  const std::string report = root + "/r.txt", words = root + "/w.txt", lines = root + "/l.txt";
  // Neither -PF nor -PL is given, so standard output must stay empty although there is a match.
  const ProgramRunResult r = run({tree + "/a.txt", "-STX=needle", "-U8", "-RF=" + report,
                                  "-EXWF=" + words, "-EXLF=" + lines});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(readBytes(words), "needle\r\n");
  EXPECT_EQ(readBytes(lines), "hello needle\r\n");
  const std::string rep = readBytes(report);
  // Searching backwards from position 0 can only find the text at the very start, so this also
  // fails if a byte order mark comes first.
  EXPECT_EQ(rep.rfind("Search operation is started at ", 0), 0u) << rep.substr(0, 40);
}

TEST_F(ScriptOutput, OutputNamedInBytesThatAreNotUtf8) {
  // FF occurs nowhere in UTF-8, so the name must get from the argument to the file system byte for
  // byte, or the file is not found under it.
  const std::string words = root + "/w\xff\xe9.txt";
  const ProgramRunResult r = run({tree + "/a.txt", "-STX=needle", "-U8", "-EXWF=" + words});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err;
  EXPECT_EQ(readBytes(words), "needle\r\n");
}

TEST_F(ScriptOutput, WithoutUtf8TheBuildsOwnEncoding) {
  const std::string words = root + "/w.txt";
  const ProgramRunResult r = run({tree + "/a.txt", "-STX=needle", "-EXWF=" + words});
  ASSERT_TRUE(r.finished);
  // The wide build writes UTF-16, low byte first, after a byte order mark: 2 bytes for the mark,
  // 12 for "needle" and 4 for the line end make 18. The length must be given, as the text would
  // otherwise end at its first zero byte.
  const std::string expected =
      kWideBuild ? std::string("\xFF\xFEn\0e\0e\0d\0l\0e\0\r\0\n\0", 18) : "needle\r\n";
  EXPECT_EQ(readBytes(words), expected);
}

TEST_F(ScriptOutput, LatinBytesOfAMatchedLineComeBackUnchanged) {
  const std::string lines = root + "/l.txt";
  // Even with -U8 the E9 byte must come out as it was read, not as the two bytes C3 A9.
  const ProgramRunResult r = run({tree + "/latin.txt", "-STX=needle", "-U8", "-EXLF=" + lines});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(readBytes(lines), "caf\xe9 needle\r\n");
}

}  // namespace
