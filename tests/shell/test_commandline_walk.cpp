// The walk switches of the command line: each sets its option of the sources the command
// line makes; their defaults come from the settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "project/ByteTableEscape.h"
#include "project/settings/AppSettings.h"
#include "shell/startup/CommandLine.h"

using namespace quillon;

namespace {

// Parses short command lines with parseCommandLine and checks four boolean walk options, from the
// switch to the source row. A table drives the basic checks: each row gives the arguments, the
// option to read and the value it must have, and one test body runs them all. The plain tests then
// follow the options further: in from a settings record through commandLineDefaultsOf, out through
// sourceRowForArgument and readSourceRow, and into the help text.
struct WalkSwitchCase {
  const char* name;
  QStringList args;
  // A pointer to member, so one test body can read whichever option the row is about.
  bool CommandLineState::*field;
  bool expected;
};

class WalkSwitch : public ::testing::TestWithParam<WalkSwitchCase> {};

TEST_P(WalkSwitch, SetsItsOption) {
  const WalkSwitchCase& c = GetParam();
  const CommandLineState s = parseCommandLine(c.args, {});
  EXPECT_EQ(s.*(c.field), c.expected);
  // A switch that sets its option but also leaves a warning fails its row.
  EXPECT_TRUE(s.WarningLines.isEmpty()) << s.WarningLines.join(' ').toStdString();
}

using S = CommandLineState;
// The rows for switching off first switch the option on. The default is already false, so "-NFL"
// alone would pass even if it did nothing. The lower-case "-fl" row shows that case does not
// matter.
INSTANTIATE_TEST_SUITE_P(
    Switches, WalkSwitch,
    ::testing::Values(WalkSwitchCase{"FollowOff", {"x"}, &S::followLinks, false},
                      WalkSwitchCase{"Follow", {"-FOLLOWLINKS"}, &S::followLinks, true},
                      WalkSwitchCase{"FollowShort", {"-fl"}, &S::followLinks, true},
                      WalkSwitchCase{"NoFollow", {"-FL", "-NOFOLLOWLINKS"}, &S::followLinks, false},
                      WalkSwitchCase{"NoFollowShort", {"-FL", "-NFL"}, &S::followLinks, false},
                      WalkSwitchCase{"BinaryOff", {"x"}, &S::skipBinary, false},
                      WalkSwitchCase{"Binary", {"-SKIPBINARY"}, &S::skipBinary, true},
                      WalkSwitchCase{"BinaryShort", {"-SB"}, &S::skipBinary, true},
                      WalkSwitchCase{"NoBinary", {"-SB", "-NOSKIPBINARY"}, &S::skipBinary, false},
                      WalkSwitchCase{"NoBinaryShort", {"-SB", "-NSB"}, &S::skipBinary, false},
                      WalkSwitchCase{"HiddenOff", {"x"}, &S::skipHidden, false},
                      WalkSwitchCase{"Hidden", {"-SKIPHIDDEN"}, &S::skipHidden, true},
                      WalkSwitchCase{"HiddenShort", {"-SH"}, &S::skipHidden, true},
                      WalkSwitchCase{"NoHidden", {"-SH", "-NOSKIPHIDDEN"}, &S::skipHidden, false},
                      WalkSwitchCase{"NoHiddenShort", {"-SH", "-NSH"}, &S::skipHidden, false},
                      WalkSwitchCase{"IgnoreOff", {"x"}, &S::useIgnoreFiles, false},
                      WalkSwitchCase{"Ignore", {"-IGNOREFILES"}, &S::useIgnoreFiles, true},
                      WalkSwitchCase{"IgnoreShort", {"-IGF"}, &S::useIgnoreFiles, true},
                      WalkSwitchCase{"NoIgnore", {"-IGF", "-NOIGNOREFILES"}, &S::useIgnoreFiles, false},
                      WalkSwitchCase{"NoIgnoreShort", {"-IGF", "-NIGF"}, &S::useIgnoreFiles, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WalkSwitches, DefaultsComeFromTheSettings) {
  TAppDefRec rec;
  rec.FollowDirLinks = true;
  rec.SkipBinaryFiles = true;
  rec.SkipHiddenFiles = true;
  rec.UseIgnoreFiles = true;
  // All four defaults are true here, so the three options without a switch must stay true while
  // "-NSH" clears just its own.
  const CommandLineState s = parseCommandLine({"x", "-NSH"}, commandLineDefaultsOf(rec));
  EXPECT_TRUE(s.followLinks);
  EXPECT_TRUE(s.skipBinary);
  EXPECT_FALSE(s.skipHidden);  // the switch wins
  EXPECT_TRUE(s.useIgnoreFiles);
}

TEST(WalkSwitches, SourcesCarryThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CommandLineState s = parseCommandLine({"-FL", "-SB", "-SH", "-IGF"}, {});
  // The options pass through the row and back, so this fails if either the writing or the reading
  // side drops one.
  const TSrcFileSelRec src = readSourceRow(sourceRowForArgument(dir.path(), s, "/dest/"));
  EXPECT_TRUE(src.FollowLinks);
  EXPECT_TRUE(src.SkipBinary);
  EXPECT_TRUE(src.SkipHidden);
  EXPECT_TRUE(src.UseIgnoreFiles);
  // The counterpart: without switches and with empty defaults the row must carry no walk flag.
  const TSrcFileSelRec plain =
      readSourceRow(sourceRowForArgument(dir.path(), parseCommandLine({}, {}), "/dest/"));
  EXPECT_FALSE(hasWalkFlags(plain));
}

TEST(WalkSwitches, AreListedInTheHelp) {
  const QString list = commandLineSwitchList();
  for (const char* name : {"FOLLOWLINKS", "SKIPBINARY", "SKIPHIDDEN", "IGNOREFILES"})
    EXPECT_TRUE(list.contains(QLatin1String(name))) << name;
}

}  // namespace
