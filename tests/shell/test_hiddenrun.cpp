// The hidden command-line run of the real programs, as processes over a small tree.
#include "shell/startup/HiddenRun.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

#include "engine/TextFile.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "shell/startup/CommandLine.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;

namespace {

// Starts the built program as a child process over a small file tree and checks its exit code, its
// two output streams and the files it leaves. The fixture makes the tree afresh for each test,
// hidden() puts the switches of a hidden search in front of the arguments, and run() starts the
// program, waits for it and returns a Result. Several tests first write a project file in this
// process through ProjectDocument and hand its path to the child. QUILLON_TEST_BIN_DIR must name
// the folder of the built programs, or the setup fails.
QString programPath() {
  const QString dir = qEnvironmentVariable("QUILLON_TEST_BIN_DIR");
  return dir + (kWideBuild ? "/QuillonUni" : "/QuillonAnsi");
}

// Depends on the same kWideBuild as programPath(), so a project written by this process has the
// extension that goes with the program started.
QString projectExt() { return kWideBuild ? ".uqvf" : ".qvf"; }

// The -1 stands for a run that timed out or crashed. A normal exit status is never negative, so
// the two cannot be confused.
struct Result {
  int exitCode = -1;
  QString out;
  QString err;
};

// Returns void because ASSERT_TRUE needs that; a failed assertion leaves this function but not the
// caller. The file is opened without the Text flag, so "\r\n" reaches the disk as written.
void writeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// A file that cannot be loaded gives an empty list, the same as an empty file. Check the size
// before using front(), back() or an index.
std::vector<QString> readList(const QString& path) {
  std::vector<TString> lines;
  std::vector<QString> out;
  if (!loadTextList(path.toStdString(), lines)) return out;
  for (const TString& l : lines) out.push_back(toQString(l));
  return out;
}

// Compares whole lines, so a search for "2 files are replaced" is not satisfied by "12 files are
// replaced".
bool contains(const std::vector<QString>& lines, const QString& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// GoogleTest makes a new object of this class for each test, so each has its own temporary folder
// and nothing carries over between tests.
class HiddenRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QFileInfo::exists(programPath())) << programPath().toStdString();
    root = tmp.path();
    tree = root + "/tree";
    // The expected counts in the tests come from these three files. Without regard to case,
    // "needle" occurs once in a.txt and twice in sub/b.txt: 3 matches in 2 of 3 files. With case
    // it occurs once in each of the two, so 2 matches. Changing a text here changes those numbers.
    writeFile(tree + "/a.txt", "hello needle\r\nplain\r\n");
    writeFile(tree + "/sub/b.txt", "Needle needle\r\n");
    writeFile(tree + "/c.txt", "nothing here\r\n");
    // run() points TMPDIR and XDG_CONFIG_HOME at these folders. The first must exist, since a run
    // without its temporary folder ends in an error.
    QDir().mkpath(root + "/tmp");
    QDir().mkpath(root + "/config");
  }

  // With stopAfterMs below zero the run is left to finish by itself. Otherwise run() polls for
  // waitForFile, up to 2000 times 10 ms or about 20 s, gives the program stopAfterMs more and then
  // sends stopSignal. A pathFirst folder is searched before the rest of the PATH.
  Result run(const QStringList& args, const QString& pathFirst = {}, int stopAfterMs = -1,
             const QString& waitForFile = {}, int stopSignal = SIGTERM) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!pathFirst.isEmpty()) env.insert("PATH", pathFirst + ":" + env.value("PATH"));
    env.remove("DISPLAY");  // the hidden run needs no display
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    // Keeps the settings of the user who runs the tests from changing the results, and lets the
    // tests see what is left in the temporary folder.
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("TMPDIR", root + "/tmp");
    p.setProcessEnvironment(env);
    p.start(programPath(), args);
    if (stopAfterMs >= 0) {
      // Wait until the run is busy (the file appears), then stop it like a script would.
      for (int i = 0; i < 2000 && !QFileInfo::exists(waitForFile); ++i) p.waitForFinished(10);
      p.waitForFinished(stopAfterMs);
      ::kill(pid_t(p.processId()), stopSignal);
    }
    Result r;
    // A run that hangs is killed after 60 s and returned with the initial values, so its exit code
    // stays -1 and its output empty. The second wait lets the child end before the QProcess goes
    // out of scope.
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      return r;
    }
    // After a crash or a signal that ended the process, exitCode() has no meaning, so such a run
    // becomes -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
  }

  // Starts a search only. The replace tests spell out their switches because they need -STR in
  // place of -STS.
  QStringList hidden(const QStringList& more) {
    return QStringList{"-STS", "-HIDE", "-AUTOCLOSE"} + more;
  }

  QTemporaryDir tmp;
  QString root, tree;
};

TEST_F(HiddenRunTest, HelpAndVersion) {
  const Result h = run({"--help"});
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_TRUE(h.out.contains("-STARTSEARCH, -STS"));
  EXPECT_TRUE(h.out.contains("-MATCHEDWORDSFILE, -EXWF=file"));
  EXPECT_TRUE(h.out.contains("--version"));
  for (const char* ours : {"-PRINTFILES, -PF", "-PRINTLINES, -PL", "-UTF8OUTPUT, -U8", "  --  "}) {
    EXPECT_TRUE(h.out.contains(ours)) << ours;
  }
  EXPECT_TRUE(h.err.isEmpty());
  const Result v = run({"--version"});
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_TRUE(v.out.startsWith(kWideBuild ? "QuillonUni " : "QuillonAnsi ")) << v.out.toStdString();
  // The output must end in three numbers joined by dots, after the line end is trimmed.
  EXPECT_TRUE(v.out.trimmed().contains(QRegularExpression("\\d+\\.\\d+\\.\\d+$")));
}

TEST_F(HiddenRunTest, MatchesWriteReportWordsAndLines) {
  const QString report = root + "/report.txt";
  const QString words = root + "/words.txt";
  const QString lines = root + "/lines.txt";
  // There is no -C here, so "Needle" counts too and the report shows 3 matches.
  const Result r =
      run(hidden({tree, "-STX=needle", "-S", "-RF=" + report, "-EXWF=" + words, "-EXLF=" + lines}));
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

  const std::vector<QString> rep = readList(report);
  // An assertion and not an expectation, because front() and back() on an empty list are
  // undefined.
  ASSERT_FALSE(rep.empty());
  EXPECT_TRUE(rep.front().startsWith("Search operation is started at "));
  EXPECT_TRUE(contains(rep, "Operation Type:Single Search"));
  EXPECT_TRUE(contains(rep, "3 files are scanned"));
  EXPECT_TRUE(contains(rep, "3 files are matched the file patterns"));
  EXPECT_TRUE(contains(rep, "2 files are selected with matches"));
  EXPECT_TRUE(contains(rep, "3 matched as a result of search operations."));
  EXPECT_TRUE(rep.back().startsWith("Search time is "));

  // Each word and line once, compared without case.
  const std::vector<QString> w = readList(words);
  // "needle", "Needle" and "needle" collapse into one entry. Which spelling is kept is left open,
  // hence the toLower() below.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].toLower(), "needle");
  const std::vector<QString> l = readList(lines);
  EXPECT_TRUE(contains(l, "hello needle"));
  EXPECT_TRUE(contains(l, "Needle needle"));

  // The private temporary folder is gone with the process.
  EXPECT_TRUE(QDir(root + "/tmp").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A run keeps the extracted words or lines only for the file that asks for them, wherever
// its switch stands on the command line; the other list is then not made at all.
TEST_F(HiddenRunTest, EachExtractedListIsWrittenWhenItsSwitchStandsAnywhere) {
  const QString words = root + "/words.txt";
  const QString lines = root + "/lines.txt";
  const Result wordsLast = run(hidden({"-STX=needle", "-S", tree, "-EXWF=" + words}));
  EXPECT_EQ(wordsLast.exitCode, kExitMatched) << wordsLast.err.toStdString();
  ASSERT_EQ(readList(words).size(), 1u);
  EXPECT_EQ(readList(words)[0].toLower(), "needle");
  EXPECT_FALSE(QFile::exists(lines));
  // Without this the file of the first run would still be there, and the last check could not tell
  // whether the second run made a words file.
  QFile::remove(words);
  const Result linesLast = run(hidden({"-STX=needle", "-S", tree, "-EXLF=" + lines}));
  EXPECT_EQ(linesLast.exitCode, kExitMatched) << linesLast.err.toStdString();
  EXPECT_TRUE(contains(readList(lines), "hello needle"));
  EXPECT_FALSE(QFile::exists(words));
}

TEST_F(HiddenRunTest, StartReplaceWritesTheChangedCopies) {
  const QString dest = root + "/dest";
  const QString report = root + "/report.txt";
  // With -C only the lower-case "needle" is replaced: one in a.txt and one in sub/b.txt, which
  // gives the 2 replacements in the report and leaves "Needle" standing.
  const Result r = run({"-STR", "-HIDE", "-AUTOCLOSE", tree, "-S", "-C", "-STX=needle", "-RTX=pin",
                        "-DD=" + dest, "-RF=" + report});
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  QFile a(dest + "/a.txt");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), QByteArray("hello pin\r\nplain\r\n"));
  QFile b(dest + "/sub/b.txt");
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), QByteArray("Needle pin\r\n"));
  // A file without a match gets no copy in the destination.
  EXPECT_FALSE(QFileInfo::exists(dest + "/c.txt"));
  // With a destination folder given, the source file must keep its bytes.
  QFile src(tree + "/a.txt");
  ASSERT_TRUE(src.open(QIODevice::ReadOnly));
  EXPECT_EQ(src.readAll(), QByteArray("hello needle\r\nplain\r\n"));
  // The report is written after the replacement and holds its totals.
  const std::vector<QString> rep = readList(report);
  EXPECT_TRUE(contains(rep, "Operation Type:Single Replace"));
  EXPECT_TRUE(contains(rep, "2 files are replaced"));
  EXPECT_TRUE(contains(rep, "2 replacements are made"));
  EXPECT_TRUE(rep.back().startsWith("Replace operation is Completed at "));
}

TEST_F(HiddenRunTest, ADestinationWithASemicolonIsJustAFolderName) {
  // Both results must land below this one folder, subfolder included, so nothing on the way from
  // -DD to the written file may split the name at the semicolon.
  const QString dest = root + "/out;x";
  const QString report = root + "/report.txt";
  const Result r = run({"-STR", "-HIDE", "-AUTOCLOSE", tree, "-S", "-C", "-STX=needle", "-RTX=pin",
                        "-DD=" + dest, "-RF=" + report});
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("Can not reading file")) << r.err.toStdString();
  QFile a(dest + "/a.txt");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), QByteArray("hello pin\r\nplain\r\n"));
  QFile b(dest + "/sub/b.txt");
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), QByteArray("Needle pin\r\n"));
  EXPECT_TRUE(contains(readList(report), "2 files are replaced"));
}

TEST_F(HiddenRunTest, ScannerCountSwitchGivesTheSameResults) {
  // Odd numbers get the match, so 20 of the 40 files have one. With a.txt and sub/b.txt from the
  // setup that makes the 22 expected from both runs.
  for (int i = 0; i < 40; ++i)
    writeFile(tree + "/many/f" + QString::number(i) + ".txt", i % 2 ? "needle\r\n" : "none\r\n");
  QStringList reports;
  for (const QString& n : {QString("1"), QString("6")}) {
    const QString report = root + "/report" + n + ".txt";
    const Result r = run(hidden({tree, "-S", "-STX=needle", "-SCANNERS=" + n, "-RF=" + report}));
    EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
    EXPECT_TRUE(contains(readList(report), "22 files are selected with matches"));
  }
}

TEST_F(HiddenRunTest, StartReplaceRunsAMultiReplaceProject) {
  TAppDefRec settings;
  ScriptedDialogs dialogs;
  // The project is built and saved here with the program's own classes, then run by the child from
  // its file alone. The command line needs no -S, -STX or -DD, since the document holds these.
  ProjectDocument doc(settings, dialogs);
  doc.setMode(kModeMultiReplace);
  TWordObj one, two;
  one.SearchText = T("needle");
  one.ReplaceText = T("pin");
  one.CaseSens = true;
  two.SearchText = T("plain");
  two.ReplaceText = T("PLAIN");
  two.CaseSens = true;
  // Both rules apply to the same file in one run: a.txt gets "pin" from the first and "PLAIN" from
  // the second. Both are case-sensitive, so "Needle" in sub/b.txt stays.
  doc.Words = {one, two};
  TSrcFileSelRec s;
  s.SourcePath = toTString(tree + "/");
  s.DestDir = toTString(root + "/out/");
  s.IncludeMasks = T("*.txt");
  s.SubDirs = 'Y';
  doc.Sources = {s};
  doc.ProjectFileName = root + "/replace" + projectExt();
  ASSERT_TRUE(doc.WriteProjectFile());
  const Result r = run({"-STR", "-HIDE", "-AUTOCLOSE", doc.ProjectFileName});
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  QFile a(root + "/out/a.txt");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), QByteArray("hello pin\r\nPLAIN\r\n"));
  QFile b(root + "/out/sub/b.txt");
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), QByteArray("Needle pin\r\n"));
}

TEST_F(HiddenRunTest, StartSearchWithReplaceTextWritesNothing) {
  const QString dest = root + "/dest";
  // -STS decides that this is a search; a replace text and a destination do not turn it into a
  // replacement. Not even the destination folder may be made.
  const Result r = run(hidden({tree, "-S", "-STX=needle", "-RTX=pin", "-DD=" + dest}));
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dest));
}

TEST_F(HiddenRunTest, ReplacementThatCannotBeWrittenIsAnError) {
  writeFile(root + "/blocker", "x");  // a destination below a plain file cannot be made
  const Result r = run({"-STR", "-HIDE", "-AUTOCLOSE", tree, "-S", "-STX=needle", "-RTX=pin",
                        "-DD=" + root + "/blocker/dest"});
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_TRUE(r.err.contains("-Error:Can not replace in")) << r.err.toStdString();
}

TEST_F(HiddenRunTest, NoMatchExitsOne) {
  const QString report = root + "/report.txt";
  // Finding nothing is no error: it has an exit code of its own, and the report is still written
  // with its zero count.
  const Result r = run(hidden({tree, "-STX=absent", "-S", "-RF=" + report}));
  EXPECT_EQ(r.exitCode, kExitNoMatch) << r.err.toStdString();
  EXPECT_TRUE(contains(readList(report), "0 files are selected with matches"));
}

TEST_F(HiddenRunTest, NoTemporaryFolderIsAnErrorAndWritesNothingElsewhere) {
  QDir(root + "/tmp").removeRecursively();  // TMPDIR names a folder that is not there
  // The child inherits the current folder of this process. Comparing its files before and after
  // shows whether the run fell back to writing there.
  const QStringList before = QDir::current().entryList(QDir::Files);
  const Result r = run(hidden({tree, "-STX=needle", "-S"}));
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_TRUE(r.err.contains("Can not create the temporary folder.")) << r.err.toStdString();
  EXPECT_EQ(QDir::current().entryList(QDir::Files), before);
}

TEST_F(HiddenRunTest, SingleFileArgument) {
  const QString report = root + "/report.txt";
  // Naming a file keeps the scan to that file. Its text "Needle needle" holds one match with -C
  // and would hold two without.
  const Result r = run(hidden({tree + "/sub/b.txt", "-STX=needle", "-C", "-RF=" + report}));
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  const std::vector<QString> rep = readList(report);
  EXPECT_TRUE(contains(rep, "1 files are scanned"));
  EXPECT_TRUE(contains(rep, "1 matched as a result of search operations."));  // case-sensitive
}

// The parameter values are made before a fixture exists, so the paths of its temporary folder can
// only be filled in later. stderrText is a part of the expected message, not the whole of it.
struct ErrorCase {
  const char* name;
  QStringList args;  // "@tree" and "@root" are replaced
  const char* stderrText;
};

// Joins the fixture with a parameter, so these tests can use run(), tree and root.
class HiddenRunErrors : public HiddenRunTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(HiddenRunErrors, GoToStandardErrorWithStatusTwo) {
  QStringList args;
  // Takes each argument by value because replace() changes the string in place and the parameter
  // is const.
  for (QString a : GetParam().args) args << a.replace("@tree", tree).replace("@root", root);
  const Result r = run(hidden(args));
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_TRUE(r.err.contains(GetParam().stderrText)) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenRunErrors,
    ::testing::Values(ErrorCase{"EmptyReportFile",
                                {"@tree", "-STX=needle", "-RF="},
                                "-Error:Report File is empty."},
                      ErrorCase{"UnwritableReportFile",
                                {"@tree", "-STX=needle", "-RF=@root/no/such/dir/r.txt"},
                                "Can not write file"},
                      ErrorCase{"NoFileArgument",
                                {"-STX=needle"},
                                "-Error:File or Directory parameter required."},
                      ErrorCase{"EmptySearchText", {"@tree"}, "Nothing was started"}),
    [](const auto& info) { return std::string(info.param.name); });

// A report that cannot be written makes the run fail, but only at the end: the extracted words are
// still saved.
TEST_F(HiddenRunTest, UnwritableReportStillWritesTheWords) {
  const QString words = root + "/words.txt";
  const Result r =
      run(hidden({tree, "-S", "-STX=needle", "-RF=" + root + "/no/dir/r.txt", "-EXWF=" + words}));
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_EQ(readList(words).size(), 1u);
}

TEST_F(HiddenRunTest, IgnoredErrorsStillRun) {
  // With -IGNERR the empty value of -SMT= neither stops the run nor changes its exit code.
  const Result r = run(hidden({tree, "-S", "-STX=needle", "-SMT=", "-IGNERR"}));
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
}

TEST_F(HiddenRunTest, ProjectFilesAreRunAndReportedTogether) {
  TAppDefRec settings;
  ScriptedDialogs dialogs;
  QStringList names;
  for (const char* text : {"needle", "plain"}) {
    // One document for each project, so the second does not inherit rules or sources from the
    // first.
    ProjectDocument doc(settings, dialogs);
    doc.setMode(kModeMultiSearch);
    TWordObj w;
    w.SearchText = T(text);
    w.ReplaceText = w.SearchText;
    doc.Words = {w};
    TSrcFileSelRec s;
    s.SourcePath = toTString(tree + "/");
    s.IncludeMasks = T("*.txt");
    s.SubDirs = 'Y';
    doc.Sources = {s};
    doc.ProjectFileName = root + "/" + text + projectExt();
    ASSERT_TRUE(doc.WriteProjectFile());
    names << doc.ProjectFileName;
  }
  const QString report = root + "/report.txt";
  const QString words = root + "/words.txt";
  const Result r = run(hidden(names + QStringList{"-RF=" + report, "-EXWF=" + words}));
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  const std::vector<QString> rep = readList(report);
  int starts = 0;
  // Adds 1 for each line that opens a search, so 2 shows that both projects went into the one
  // report and neither overwrote the other.
  for (const QString& l : rep) starts += l.startsWith("Search operation is started at ");
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(contains(rep, "2 files are selected with matches"));  // needle
  EXPECT_TRUE(contains(rep, "1 files are selected with matches"));  // plain
  // The words are gathered over all projects of the run, not written anew for each.
  const std::vector<QString> w = readList(words);
  EXPECT_EQ(w.size(), 2u);  // needle and plain, each once
}

// A search text that does not compile finds nothing, but the run says so and fails.
class HiddenRunBrokenPattern : public HiddenRunTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(HiddenRunBrokenPattern, IsNamedOnStandardErrorWithStatusTwo) {
  const QString pattern = QString::fromLatin1(GetParam());
  const QString report = root + "/report.txt";
  const Result r = run(hidden({tree, "-S", "-RX", "-STX=" + pattern, "-RF=" + report}));
  EXPECT_EQ(r.exitCode, kExitError) << r.err.toStdString();
  // Text items are counted from 1. The reason inside the parentheses is left out of the check, so
  // its wording may change.
  const QString expected =
      "-Error:Text Item 1: \"" + pattern + "\" is no valid regular expression (";
  EXPECT_TRUE(r.err.contains(expected)) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("), it finds nothing.")) << r.err.toStdString();
  // The run itself went on: its report is there, with no file matched.
  const std::vector<QString> lines = readList(report);
  EXPECT_TRUE(contains(lines, "0 files are selected with matches"));
}

// An open group, an open character class, a repeat whose lower bound exceeds its upper one, and an
// open group after text. The names use the index because GoogleTest allows no such characters in a
// test name.
INSTANTIATE_TEST_SUITE_P(Patterns, HiddenRunBrokenPattern,
                         ::testing::Values("(", "[a-", "a{2,1}", "foo("),
                         [](const auto& info) { return "Pattern" + std::to_string(info.index); });

TEST_F(HiddenRunTest, BrokenRuleOfAProjectStillLetsTheOthersMatch) {
  TAppDefRec settings;
  ScriptedDialogs dialogs;
  ProjectDocument doc(settings, dialogs);
  doc.setMode(kModeMultiSearch);
  TWordObj good;
  good.SearchText = T("needle");
  TWordObj broken;
  broken.SearchText = T("foo(");
  broken.RegExUse = true;
  // The broken rule stands second, so the message must name item 2. The good rule still finds its
  // words, yet the exit code reports the error and not the match.
  doc.Words = {good, broken};
  TSrcFileSelRec s;
  s.SourcePath = toTString(tree + "/");
  s.IncludeMasks = T("*.txt");
  doc.Sources = {s};
  doc.ProjectFileName = root + "/broken" + projectExt();
  ASSERT_TRUE(doc.WriteProjectFile());
  const QString words = root + "/words.txt";
  const Result r = run(hidden({doc.ProjectFileName, "-EXWF=" + words}));
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_TRUE(r.err.contains("-Error:Text Item 2: \"foo(\"")) << r.err.toStdString();
  EXPECT_FALSE(readList(words).empty());
}

TEST_F(HiddenRunTest, WholeWordAfterATab) {
  // The tab must end the word "int" as a space would. No other file of the tree contains "int", so
  // exactly one file is selected.
  writeFile(tree + "/tab.txt", "unsigned int\tx\r\n");
  const QString report = root + "/report.txt";
  const Result r = run(hidden({tree, "-S", "-STX=int", "-WO", "-C", "-RF=" + report}));
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_TRUE(contains(readList(report), "1 files are selected with matches"));
}

TEST_F(HiddenRunTest, CharacterScopeFromPositionZero) {
  // The scope dialog's defaults: first position 0, here with a length of 3.
  writeFile(root + "/scoped/s.txt", "foo foo\r\n");
  TAppDefRec settings;
  ScriptedDialogs dialogs;
  ProjectDocument doc(settings, dialogs);
  doc.setMode(kModeMultiSearch);
  TWordObj w;
  w.SearchText = T("foo");
  w.FileFormatKind = 1;
  // In "foo foo" the first word fills the first three characters and the second starts after the
  // fourth, outside the scope. One match is right; two would mean the scope was ignored.
  w.RangeLast = 3;
  doc.Words = {w};
  TSrcFileSelRec s;
  s.SourcePath = toTString(root + "/scoped/");
  s.IncludeMasks = T("*.txt");
  doc.Sources = {s};
  doc.ProjectFileName = root + "/scoped" + projectExt();
  ASSERT_TRUE(doc.WriteProjectFile());
  const QString report = root + "/report.txt";
  const Result r = run(hidden({doc.ProjectFileName, "-RF=" + report}));
  EXPECT_EQ(r.exitCode, kExitMatched) << r.err.toStdString();
  EXPECT_TRUE(contains(readList(report), "1 matched as a result of search operations."));
}

TEST_F(HiddenRunTest, MissingProjectFileIsAnError) {
  // The path has the project extension but no file behind it; the run must fail with a message and
  // not end as a search without matches.
  const Result r = run(hidden({root + "/missing" + projectExt()}));
  EXPECT_EQ(r.exitCode, kExitError);
  EXPECT_FALSE(r.err.isEmpty());
}

TEST_F(HiddenRunTest, TermSignalStopsTheRunAndTheConverter) {
  // A converter that hangs, found first on the PATH.
  const QString bin = root + "/bin";
  const QString pidFile = root + "/converter.pid";
  // The script writes its own process id and then uses exec, so the sleep keeps that id. The file
  // thus tells run() that the converter is busy and gives the test the process to look for.
  writeFile(bin + "/pdftotext",
            QString("#!/bin/sh\necho $$ > '%1'\nexec sleep 60\n").arg(pidFile).toUtf8());
  QFile::setPermissions(bin + "/pdftotext", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  writeFile(tree + "/doc.pdf", "%PDF-1.4 needle\n");
  const QString report = root + "/report.txt";
  QElapsedTimer clock;
  clock.start();
  // Sends SIGTERM 100 ms after the pid file appears, while the converter is asleep.
  const Result r = run(hidden({tree, "-S", "-STX=needle", "-RF=" + report}), bin, 100, pidFile);
  EXPECT_LT(clock.elapsed(), 20000);  // far below the converter's 60 s and the 30 s bound
  EXPECT_EQ(r.exitCode, kExitError);
  // A cancelled run still writes its report and says there that it was stopped.
  EXPECT_TRUE(contains(readList(report), "Operation cancelled by the user."));
  QFile f(pidFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const pid_t pid = pid_t(f.readAll().trimmed().toLongLong());
  // Must hold before the kill() below, where 0 or a negative number would address a process group.
  // Text that is no number converts to 0 and stops here.
  ASSERT_GT(pid, 0);
  // Signal 0 sends nothing and only asks whether the process exists; a result other than 0 means
  // it is gone.
  EXPECT_NE(::kill(pid, 0), 0);  // the converter did not outlive the run
  EXPECT_TRUE(QDir(root + "/tmp").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// Calls the check directly, without a child process. A start switch, either search or replace,
// must come together with hiding and closing; leaving out the start or the closing gives false.
TEST_F(HiddenRunTest, IsHiddenRunNeedsAllThree) {
  EXPECT_TRUE(isHiddenRun(QStringList{"x", "-STS", "-HIDE", "-AUTOCLOSE"}));
  EXPECT_TRUE(isHiddenRun(QStringList{"x", "-str", "-hide", "-ac"}));
  EXPECT_TRUE(isHiddenRun(QStringList{"x", "-STS", "-H", "-AC"}));  // both forms alike
  EXPECT_FALSE(isHiddenRun(QStringList{"x", "-STS", "-HIDE"}));
  EXPECT_FALSE(isHiddenRun(QStringList{"x", "-HIDE", "-AUTOCLOSE"}));
}

}  // namespace
