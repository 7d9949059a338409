// The totals of a run's report: folders the walk could not read are counted and named.
#include "project/RunReport.h"

#include <gtest/gtest.h>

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

}  // namespace
