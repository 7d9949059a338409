// The totals of a run's report: folders the walk could not read are counted and named.
// The report's entries cut into the lines of its file.
#include "project/RunReport.h"

#include <gtest/gtest.h>

#include "engine/CodePage.h"
#include "project/QtTextConvert.h"

using namespace quillon;

namespace {

TEST(RunReportTotals, UnreadableFoldersAreCountedAndNamed) {
  RunCounters c;
  c.filesScanned = 3;
  c.unreadableFolders = {"/data/locked", "/data/deep/closed"};
  const QStringList lines = totalsLines(c, 0, 0);
  const qsizetype at = lines.indexOf(QStringLiteral("2 folders could not be read."));
  ASSERT_GE(at, 0) << lines.join('\n').toStdString();
  ASSERT_LT(at + 2, lines.size());
  EXPECT_EQ(lines[at + 1], QStringLiteral("/data/locked"));
  EXPECT_EQ(lines[at + 2], QStringLiteral("/data/deep/closed"));
  EXPECT_TRUE(lines[at + 3].startsWith(QStringLiteral("Search operation is Completed at ")));
}

TEST(RunReportTotals, NoFolderLinesWhenEveryFolderWasRead) {
  const QStringList lines = totalsLines(RunCounters{}, 0, 0);
  for (const QString& l : lines) EXPECT_FALSE(l.contains(QStringLiteral("folders could not")));
}

TEST(RunReportTotals, MissingSourceMessageNamesThePath) {
  EXPECT_EQ(missingSourceMessage("/home/u/gone"),
            QStringLiteral("The source \"/home/u/gone\" does not exist."));
}

struct SplitCase {
  const char* name;
  QStringList entries;
  std::vector<const char*> lines;
};

class ReportSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ReportSplit, EntriesBecomeLines) {
  const SplitCase& c = GetParam();
  std::vector<TString> expected;
  for (const char* l : c.lines) expected.push_back(T(l));
  EXPECT_EQ(reportFileLines(c.entries), expected);
  QString joined;
  for (const char* l : c.lines) joined += QString::fromLatin1(l) + QStringLiteral("\r\n");
  EXPECT_EQ(reportPageText(c.entries).split(QStringLiteral("\r\n")),
            (joined.isEmpty() ? QStringList{QString()} : joined.split(QStringLiteral("\r\n"))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportSplit,
    ::testing::Values(SplitCase{"none", {}, {}},
                      SplitCase{"one", {QStringLiteral("a")}, {"a"}},
                      SplitCase{"empty entry", {QString()}, {""}},
                      SplitCase{"entry of lines", {QStringLiteral("a\r\nb"), QStringLiteral("c")},
                                {"a", "b", "c"}},
                      SplitCase{"entry that begins with a break", {QStringLiteral("\r\nx")},
                                {"", "x"}},
                      SplitCase{"lone LF stays in its line", {QStringLiteral("a\nb")}, {"a\nb"}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// A path with a byte the code page does not know is named in the report by its escape;
// the report file gets that byte back, not a replacement character.
TEST(ReportSplitBytes, UnknownByteSurvives) {
  const std::string before = systemCodePage();
  ASSERT_TRUE(setSystemCodePage("UTF-8"));
  const QString entry = QStringLiteral("Source: /data/caf") + QChar(byteEscape(0xE9));
  const std::vector<TString> lines = reportFileLines({entry});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], toTString(entry));
  EXPECT_EQ(toQString(lines[0]), entry);
  setSystemCodePage(before);
}

}  // namespace
