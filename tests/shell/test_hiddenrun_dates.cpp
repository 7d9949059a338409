// The custom date switches of a hidden run against files with a known modification
// time: each day stands for its midnight, and the file must lie at or after -CDMA and
// at or before -CDMB.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <ctime>
#include <fstream>

#include "engine/QText.h"
#include "shell/startup/HiddenRun.h"
#include "support/ProgramRun.h"

using namespace quillon;
using quillon::testing::ProgramRunOptions;
using quillon::testing::ProgramRunResult;

namespace {

struct DateCase {
  // Becomes the suffix of the test's name, so it must be unique among the cases and hold only
  // letters, digits or underscores.
  const char* name;
  std::vector<std::string> switches;
  bool found;
};

class CustomDateRun : public ::testing::TestWithParam<DateCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString();
    file = root + "/tree/noon.txt";
    // The stream below creates no folders, so the tree has to exist before the file is opened.
    QDir().mkpath(QString::fromStdString(root + "/tree"));
    QDir().mkpath(QString::fromStdString(root + "/tmp"));
    { std::ofstream(file, std::ios::binary) << "needle\n"; }
    // Changed at noon, local time, on 15 June 2021.
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from 0, so 121 and 5 mean June 2021.
    noon.tm_year = 2021 - 1900;
    noon.tm_mon = 5;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    // A negative value lets mktime work out whether summer time applies; a fixed 0 could move noon
    // by an hour.
    noon.tm_isdst = -1;
    const std::time_t t = std::mktime(&noon);
    const timespec times[2] = {{t, 0}, {t, 0}};
    // Set only after the block above has closed the stream, since a later write would replace this
    // time with the current one.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }

  QTemporaryDir tmp;
  std::string root, file;
};

TEST_P(CustomDateRun, FindsTheFileExactlyWhenItsTimeIsInside) {
  std::vector<std::string> args = {"-STS", "-HIDE", "-AUTOCLOSE", "-STX=needle", "-PF"};
  for (const std::string& s : GetParam().switches) args.push_back(s);
  args.push_back(root + "/tree");
  ProgramRunOptions o = quillon::testing::isolatedRunOptions(root);
  const ProgramRunResult r =
      quillon::testing::runProgram(quillon::testing::programUnderTest(kWideBuild), args, o);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, GetParam().found ? kExitMatched : kExitNoMatch) << r.err;
  // The whole output is compared, so a second path or a stray message fails the case too.
  EXPECT_EQ(r.out, GetParam().found ? file + "\n" : std::string());
}

// Noon on the 15th is twelve hours after the midnight of 15062021 and twelve before that of
// 16062021. So -CDMB=15062021 shuts the file out even beside -CDMA=15062021, while -CDMB=16062021
// lets it in.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomDateRun,
    ::testing::Values(DateCase{"ThatDayOnBothSides", {"-CDMA=15062021", "-CDMB=15062021"}, false},
                      DateCase{"ThatDayAndTheNext", {"-CDMA=15062021", "-CDMB=16062021"}, true},
                      DateCase{"BeforeThatDay", {"-CDMB=15062021"}, false},
                      DateCase{"BeforeTheDayAfter", {"-CDMB=16062021"}, true},
                      DateCase{"AfterThatDay", {"-CDMA=15062021"}, true},
                      DateCase{"AfterTheDayAfter", {"-CDMA=16062021"}, false}),
    [](const ::testing::TestParamInfo<DateCase>& i) { return std::string(i.param.name); });

}  // namespace
