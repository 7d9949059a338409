/*
 * Checks how a list of arguments becomes a CommandLineState and how that state becomes a started
 * job. The table tests pass a short argument list to parseCommandLine and compare a field, a flag
 * or the error and warning lines. Later tests take the parsed state on to a mode, a search rule
 * and source rows, which are read back with readSourceRow. The last group drives RunCommandLine
 * against FakeHost, whose FakeProject objects record the calls made to them instead of opening
 * windows. Project names and some expectations depend on kWideBuild, so the same tests serve both
 * builds.
 */
#include "shell/startup/CommandLine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include "tests/support/TempDir.h"
#include <memory>
#include <vector>

#include <algorithm>
#include <cstdio>

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "project/ByteTableEscape.h"
#include "project/QtTextConvert.h"

using namespace quillon;

namespace {

// Parses with default-constructed settings, for tests in which the arguments alone should decide
// the result. Tests of how settings are kept or replaced call parseCommandLine themselves.
CommandLineState parse(const QStringList& args) { return parseCommandLine(args, {}); }

// ---- switches that set a text value -------------------------------------------------

struct TextSwitchCase {
  const char* name;
  QString arg;
  // A row sets either this pointer or flagField and gives nullptr for the other; the test reads
  // through the one that is set. A new row must keep to that, since following a null member
  // pointer is undefined.
  QString CommandLineState::*field;
  QString CommandLineFlags::*flagField;
  QString expected;
};

class TextSwitch : public ::testing::TestWithParam<TextSwitchCase> {};

TEST_P(TextSwitch, SetsItsValue) {
  const TextSwitchCase& c = GetParam();
  const CommandLineState s = parse({c.arg});
  const QString got = c.field ? s.*(c.field) : s.flags.*(c.flagField);
  EXPECT_EQ(got, c.expected);
  EXPECT_TRUE(s.ErrorLines.isEmpty());
  // A switch on its own already moves the state from "none" to "file", even though no file was
  // named.
  EXPECT_EQ(s.argState, kArgStateFile);
}

// The value starts after the first "=", so "-RTX=a=b" gives "a=b". Blanks around the whole
// argument are dropped. An empty search text is accepted without an error line, unlike the empty
// values in the next table.
INSTANTIATE_TEST_SUITE_P(
    Switches, TextSwitch,
    ::testing::Values(
        TextSwitchCase{"WordsLong", "-MATCHEDWORDSFILE=w.txt", nullptr,
                       &CommandLineFlags::MatchedWordsFile, "w.txt"},
        TextSwitchCase{"WordsShort", "-EXWF=w.txt", nullptr, &CommandLineFlags::MatchedWordsFile,
                       "w.txt"},
        TextSwitchCase{"LinesLong", "-MATCHEDLINESFILE=l.txt", nullptr,
                       &CommandLineFlags::MatchedLinesFile, "l.txt"},
        TextSwitchCase{"LinesShort", "-exlf=l.txt", nullptr, &CommandLineFlags::MatchedLinesFile,
                       "l.txt"},
        TextSwitchCase{"ReportLong", "-REPORTFILE=r.txt", nullptr, &CommandLineFlags::ReportFile,
                       "r.txt"},
        TextSwitchCase{"ReportShort", "-RF=r.txt", nullptr, &CommandLineFlags::ReportFile, "r.txt"},
        TextSwitchCase{"IncLong", "-INCPTR=*.c;*.h", &CommandLineState::includeMasks, nullptr,
                       "*.c;*.h"},
        TextSwitchCase{"IncShort", "-IP=*.c", &CommandLineState::includeMasks, nullptr, "*.c"},
        TextSwitchCase{"ExcLong", "-EXCPTR=*.o", &CommandLineState::excludeMasks, nullptr, "*.o"},
        TextSwitchCase{"ExcShort", "-EP=*.o", &CommandLineState::excludeMasks, nullptr, "*.o"},
        TextSwitchCase{"SearchLong", "-SEARCHTEXT=abc", &CommandLineState::searchText, nullptr,
                       "abc"},
        TextSwitchCase{"SearchLowerCase", "-stx=abc", &CommandLineState::searchText, nullptr,
                       "abc"},
        TextSwitchCase{"SearchEmptyAccepted", "-STX=", &CommandLineState::searchText, nullptr, ""},
        TextSwitchCase{"SearchTrimmed", "  -STX=abc  ", &CommandLineState::searchText, nullptr,
                       "abc"},
        TextSwitchCase{"SubMatchLong", "-SUBMATCHTEXT=x", &CommandLineState::subMatchText, nullptr,
                       "x"},
        TextSwitchCase{"SubMatchShort", "-SMT=x", &CommandLineState::subMatchText, nullptr, "x"},
        TextSwitchCase{"ReplaceLong", "-REPLACETEXT=new", &CommandLineState::replaceText, nullptr,
                       "new"},
        TextSwitchCase{"ReplaceValueWithEquals", "-RTX=a=b", &CommandLineState::replaceText,
                       nullptr, "a=b"},
        TextSwitchCase{"DestLong", "-DESTDIR=/out", &CommandLineState::destDir, nullptr, "/out"},
        TextSwitchCase{"DestShort", "-DD=/out", &CommandLineState::destDir, nullptr, "/out"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- switches with an empty value -----------------------------------------------------

struct EmptyValueCase {
  const char* name;
  QString arg;
  // Compared as a whole, including the closing CR LF, so a change to the parser's wording has to
  // be made here too.
  QString error;
};

class EmptyValue : public ::testing::TestWithParam<EmptyValueCase> {};

TEST_P(EmptyValue, AddsItsErrorLineAndChangesNothing) {
  const EmptyValueCase& c = GetParam();
  // The settings differ from the values of an empty CommandLineDefaults, so a field that was
  // cleared by the bad switch can be told from one that was left alone.
  CommandLineDefaults d;
  d.incFilePtr = "*.txt";
  d.excFilePtr = "*.bak";
  d.destDir = "/dest";
  d.minFileSize = 5;
  d.maxFileSize = 9;
  d.dateOption = 3;
  const CommandLineState s = parseCommandLine({c.arg}, d);
  ASSERT_EQ(s.ErrorLines.size(), 1);
  EXPECT_EQ(s.ErrorLines[0], c.error);
  EXPECT_EQ(s.includeMasks, "*.txt");
  EXPECT_EQ(s.excludeMasks, "*.bak");
  EXPECT_EQ(s.destDir, "/dest");
  EXPECT_EQ(s.minSize, 5);
  EXPECT_EQ(s.maxSize, 9);
  // A readable custom date would set option 7; with an empty one the option from the settings must
  // stay 3.
  EXPECT_EQ(s.dateOption, 3);
  EXPECT_TRUE(s.replaceText.isEmpty());
  EXPECT_TRUE(s.flags.ReportFile.isEmpty());
}

// Most rows end in "=" with nothing behind it; "-EXWF" and "-EXCPTR" have no "=" at all and must
// give the same kind of error.
INSTANTIATE_TEST_SUITE_P(
    Switches, EmptyValue,
    ::testing::Values(
        EmptyValueCase{"Words", "-MATCHEDWORDSFILE=", "-Error:Extracted Words File is empty.\r\n"},
        EmptyValueCase{"WordsShortNoEquals", "-EXWF", "-Error:Extracted Words File is empty.\r\n"},
        EmptyValueCase{"Lines", "-EXLF=", "-Error:Extracted Lines File is empty.\r\n"},
        EmptyValueCase{"Report", "-REPORTFILE=", "-Error:Report File is empty.\r\n"},
        EmptyValueCase{"Include", "-IP=", "-Error:Include File Patern is empty.\r\n"},
        EmptyValueCase{"Exclude", "-EXCPTR", "-Error:Exclude File Patern is empty.\r\n"},
        EmptyValueCase{"SubMatch", "-SMT=", "-Error:Sub match text is empty.\r\n"},
        EmptyValueCase{"Replace", "-REPLACETEXT=", "-Error:New text is empty.\r\n"},
        EmptyValueCase{"Dest", "-DD=", "-Error:Destiation Directory is empty.\r\n"},
        EmptyValueCase{"After", "-CDMA=", "-Error:Custom File Modify Date (After) is empty.\r\n"},
        EmptyValueCase{"Before",
                       "-CDMBEFORE=", "-Error:Custom File Modify Date (Before) is empty.\r\n"},
        EmptyValueCase{"Min", "-MIN=", "-Error:Custom file size (Minimum) is empty.\r\n"},
        EmptyValueCase{"Max", "-MAXFILESIZE=", "-Error:Custom file size (Maximum) is empty.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- boolean switches and flags --------------------------------------------------------

struct BoolSwitchCase {
  const char* name;
  // A list rather than one argument, because the rows for the "no" switches first turn the option
  // on. Without that, false would prove nothing, as it is also the starting value.
  QStringList args;
  // Either this pointer or flag is set in a row, as in TextSwitchCase, and the test picks the one
  // that is not null.
  bool CommandLineState::*field;
  bool CommandLineFlags::*flag;
  bool expected;
};

class BoolSwitch : public ::testing::TestWithParam<BoolSwitchCase> {};

TEST_P(BoolSwitch, SetsItsFlag) {
  const BoolSwitchCase& c = GetParam();
  const CommandLineState s = parse(c.args);
  const bool got = c.field ? s.*(c.field) : s.flags.*(c.flag);
  EXPECT_EQ(got, c.expected);
}

using S = CommandLineState;
using F = CommandLineFlags;
// Later switches win over earlier ones: {"-S", "-NOSUBS"} ends with subDirs false. The last row
// passes an unknown switch and checks that a flag it has nothing to do with stays off.
INSTANTIATE_TEST_SUITE_P(
    Switches, BoolSwitch,
    ::testing::Values(
        BoolSwitchCase{"SubsDefaultOff", {"x"}, &S::subDirs, nullptr, false},
        BoolSwitchCase{"Subs", {"-SUBS"}, &S::subDirs, nullptr, true},
        BoolSwitchCase{"SubsShort", {"-s"}, &S::subDirs, nullptr, true},
        BoolSwitchCase{"NoSubs", {"-S", "-NOSUBS"}, &S::subDirs, nullptr, false},
        BoolSwitchCase{"NoSubsShort", {"-S", "-NS"}, &S::subDirs, nullptr, false},
        BoolSwitchCase{"Case", {"-CASE"}, &S::caseSens, nullptr, true},
        BoolSwitchCase{"CaseShort", {"-C"}, &S::caseSens, nullptr, true},
        BoolSwitchCase{"NoCase", {"-C", "-NOCASE"}, &S::caseSens, nullptr, false},
        BoolSwitchCase{"NoCaseShort", {"-C", "-NC"}, &S::caseSens, nullptr, false},
        BoolSwitchCase{"KeepCase", {"-KEEPCASE"}, &S::keepCase, nullptr, true},
        BoolSwitchCase{"KeepCaseShort", {"-KC"}, &S::keepCase, nullptr, true},
        BoolSwitchCase{"NoKeepCase", {"-KC", "-NOKEEPCASE"}, &S::keepCase, nullptr, false},
        BoolSwitchCase{"NoKeepCaseShort", {"-KC", "-NKC"}, &S::keepCase, nullptr, false},
        BoolSwitchCase{"Regex", {"-REGEX"}, &S::regEx, nullptr, true},
        BoolSwitchCase{"RegexShort", {"-RX"}, &S::regEx, nullptr, true},
        BoolSwitchCase{"NoRegex", {"-RX", "-NOREGEX"}, &S::regEx, nullptr, false},
        BoolSwitchCase{"NoRegexShort", {"-RX", "-NRX"}, &S::regEx, nullptr, false},
        BoolSwitchCase{"WordsOnly", {"-WORDSONLY"}, &S::wholeWords, nullptr, true},
        BoolSwitchCase{"WordsOnlyShort", {"-WO"}, &S::wholeWords, nullptr, true},
        BoolSwitchCase{"OnceInFile", {"-STOPAFTERFIRSTFOUND"}, &S::onceInFile, nullptr, true},
        BoolSwitchCase{"OnceInFileShort", {"-SAMTHIS"}, &S::onceInFile, nullptr, true},
        BoolSwitchCase{"StopRun", {"-STOPAFTERMATCHALL"}, &S::stopAfterFirstFile, nullptr, true},
        BoolSwitchCase{"StopRunShort", {"-SAMALL"}, &S::stopAfterFirstFile, nullptr, true},
        BoolSwitchCase{"IgnErr", {"-IGNERR"}, nullptr, &F::IgnoreErrorsFlag, true},
        BoolSwitchCase{"IgnErrShort", {"-IE"}, nullptr, &F::IgnoreErrorsFlag, true},
        BoolSwitchCase{"StartSearch", {"-STARTSEARCH"}, nullptr, &F::StartSearchFlag, true},
        BoolSwitchCase{"StartSearchShort", {"-STS"}, nullptr, &F::StartSearchFlag, true},
        BoolSwitchCase{"StartReplace", {"-STARTREPLACE"}, nullptr, &F::StartReplaceFlag, true},
        BoolSwitchCase{"StartReplaceShort", {"-STR"}, nullptr, &F::StartReplaceFlag, true},
        BoolSwitchCase{"AutoClose", {"-AUTOCLOSE"}, nullptr, &F::AutoCloseFlag, true},
        BoolSwitchCase{"AutoCloseShort", {"-ac"}, nullptr, &F::AutoCloseFlag, true},
        BoolSwitchCase{"Hide", {"-HIDE"}, nullptr, &F::HideFlag, true},
        BoolSwitchCase{"HideShort", {"-H"}, nullptr, &F::HideFlag, true},
        BoolSwitchCase{"InPlace", {"-INPLACE"}, nullptr, &F::InPlaceFlag, true},
        BoolSwitchCase{"InPlaceShort", {"-IPL"}, nullptr, &F::InPlaceFlag, true},
        BoolSwitchCase{"NoBackup", {"-NOBACKUP"}, nullptr, &F::NoBackupFlag, true},
        BoolSwitchCase{"NoBackupShort", {"-NB"}, nullptr, &F::NoBackupFlag, true},
        BoolSwitchCase{"UnknownIgnored", {"-NOSUCH=1"}, nullptr, &F::HideFlag, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- date options, dates and sizes -----------------------------------------------------

struct DateOptionCase {
  const char* name;
  QString arg;
  int option;
};

class DateOption : public ::testing::TestWithParam<DateOptionCase> {};

// Starts from option 7 with dates 100 and 200. A preset such as "-DMTODAY" changes the option to 2
// but leaves both dates as the settings gave them.
TEST_P(DateOption, SetsOnlyTheOption) {
  CommandLineDefaults d;
  d.dateOption = 7;
  d.minDate = 100;
  d.maxDate = 200;
  const CommandLineState s = parseCommandLine({GetParam().arg}, d);
  EXPECT_EQ(s.dateOption, GetParam().option);
  EXPECT_EQ(s.fromDate, 100);
  EXPECT_EQ(s.toDate, 200);
}

// The numbers 0 to 6 are the presets, each with a long and a short switch; 7 stands for custom
// dates and is set by the date switches tested below.
INSTANTIATE_TEST_SUITE_P(
    Switches, DateOption,
    ::testing::Values(
        DateOptionCase{"AnyTime", "-DMANYTIME", 0}, DateOptionCase{"AnyShort", "-DMANY", 0},
        DateOptionCase{"Hour", "-DMWITHINANHOUR", 1}, DateOptionCase{"HourShort", "-DMH", 1},
        DateOptionCase{"Today", "-DMTODAY", 2}, DateOptionCase{"TodayShort", "-DMD", 2},
        DateOptionCase{"Yesterday", "-DMYESTERDAY", 3}, DateOptionCase{"YesterdayShort", "-DMY", 3},
        DateOptionCase{"Week", "-DMTHISWEEK", 4}, DateOptionCase{"WeekShort", "-DMW", 4},
        DateOptionCase{"Month", "-DMTHISMONTH", 5}, DateOptionCase{"MonthShort", "-DMM", 5},
        DateOptionCase{"Year", "-DMTHISYEAR", 6}, DateOptionCase{"YearShort", "-DMTY", 6}),
    [](const auto& info) { return std::string(info.param.name); });

struct DateReadCase {
  const char* name;
  QString text;
  // The row's year doubles as the marker for text that must be refused, so month and day are
  // ignored when it is 0.
  int year, month, day;  // year 0: unreadable, gives 0
};

class DateRead : public ::testing::TestWithParam<DateReadCase> {};

TEST_P(DateRead, ReadsDayMonthYear) {
  const DateReadCase& c = GetParam();
  // Zero is what readCommandLineDate gives for text it cannot read, so callers can tell failure
  // from a date by that value.
  const double expected = c.year ? encodeDateTime(c.year, c.month, c.day) : 0.0;
  EXPECT_EQ(readCommandLineDate(c.text), expected);
}

// The order is day, month, year: "5/1/2023" is 5 January. Packed text needs eight digits, so
// "2512202" with seven is refused. The calendar is checked as well: 30 February 2023 fails, while
// 29 February 2024 is a real leap day.
INSTANTIATE_TEST_SUITE_P(Dates, DateRead,
                         ::testing::Values(DateReadCase{"Packed", "25122024", 2024, 12, 25},
                                           DateReadCase{"Dots", "25.12.2024", 2024, 12, 25},
                                           DateReadCase{"ShortParts", "5/1/2023", 2023, 1, 5},
                                           DateReadCase{"Garbage", "tomorrow", 0, 0, 0},
                                           DateReadCase{"BadMonth", "01132024", 0, 0, 0},
                                           DateReadCase{"BadDay", "30022023", 0, 0, 0},
                                           DateReadCase{"LeapDay", "29022024", 2024, 2, 29},
                                           DateReadCase{"TooShort", "2512202", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two dates come in different notations, packed and with dots, and one is given by the long
// switch and the other by the short one. Both together leave the option at 7.
TEST(CustomDates, SetOptionSevenAndTheDates) {
  const CommandLineState s = parse({"-CDMAFTER=01012020", "-CDMB=31.12.2020"});
  EXPECT_EQ(s.dateOption, 7);
  EXPECT_EQ(s.fromDate, encodeDateTime(2020, 1, 1));
  EXPECT_EQ(s.toDate, encodeDateTime(2020, 12, 31));
  EXPECT_TRUE(s.ErrorLines.isEmpty());
}

// Blanks are dropped around the number and also inside it, so "1 024" reads as 1024. The value
// 5000000000 does not fit in 32 bits and checks that sizes are kept in a wider type.
TEST(Sizes, ReadLeniently) {
  const CommandLineState s = parse({"-MINFILESIZE=100", "-MAX= 2048 "});
  EXPECT_EQ(s.minSize, 100);
  EXPECT_EQ(s.maxSize, 2048);
  const CommandLineState g = parse({"-MIN=1 024", "-MAX=5000000000"});
  EXPECT_EQ(g.minSize, 1024);
  EXPECT_EQ(g.maxSize, 5000000000LL);
  EXPECT_TRUE(g.ErrorLines.isEmpty());
}

// A value that cannot be read is an error line that names it, like an empty value, and
// changes nothing: no "no date filter", no size 0.
struct BadValueCase {
  const char* name;
  const char* arg;
  // Only the start of the message; the text after it, which quotes the value, is checked
  // separately.
  const char* error;
};

class BadValues : public ::testing::TestWithParam<BadValueCase> {};

TEST_P(BadValues, AreErrorsAndChangeNothing) {
  // Settings with distinct values, so that a date or size wrongly set to 0, or an option wrongly
  // set to 7, would show.
  CommandLineDefaults d;
  d.dateOption = 2;
  d.minDate = 11;
  d.maxDate = 22;
  d.minFileSize = 5;
  d.maxFileSize = 6;
  const CommandLineState s = parseCommandLine({GetParam().arg}, d);
  ASSERT_EQ(s.ErrorLines.size(), 1);
  EXPECT_TRUE(s.ErrorLines[0].startsWith(GetParam().error)) << s.ErrorLines[0].toStdString();
  EXPECT_TRUE(s.ErrorLines[0].endsWith("\r\n"));
  // Takes everything after the first "=", as the parser does: for "-MIN=-5" this is "-5", which
  // must appear in quotes in the message.
  const QString value = QString(GetParam().arg).section('=', 1);
  EXPECT_TRUE(s.ErrorLines[0].contains("\"" + value + "\"")) << s.ErrorLines[0].toStdString();
  EXPECT_EQ(s.dateOption, 2);
  EXPECT_EQ(s.fromDate, 11);
  EXPECT_EQ(s.toDate, 22);
  EXPECT_EQ(s.minSize, 5);
  EXPECT_EQ(s.maxSize, 6);
}

// These values are present but unreadable. "31022020" has the right number of digits but names 31
// February, and "12kb" must be refused as a whole instead of being read as 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadValues,
    ::testing::Values(
        BadValueCase{"DayOutOfRange", "-CDMA=99999999",
                     "-Error:Custom File Modify Date (After) is not a date"},
        BadValueCase{"Letters", "-CDMA=abc", "-Error:Custom File Modify Date (After) is not a date"},
        BadValueCase{"NoSuchDay", "-CDMA=31022020",
                     "-Error:Custom File Modify Date (After) is not a date"},
        BadValueCase{"BeforeGarbage", "-CDMBEFORE=tomorrow",
                     "-Error:Custom File Modify Date (Before) is not a date"},
        BadValueCase{"MinLetters", "-MIN=abc", "-Error:Custom file size (Minimum) is not a number"},
        BadValueCase{"MinNegative", "-MIN=-5", "-Error:Custom file size (Minimum) is not a number"},
        BadValueCase{"MaxMixed", "-MAXFILESIZE=12kb",
                     "-Error:Custom file size (Maximum) is not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- positional arguments and the argument state ---------------------------------------

TEST(Positional, FilesAndProjects) {
  // Each build takes only its own extension as a project: "uqvf" in the wide build, "qvf" in the
  // 8-bit one. The other build's project is an ordinary file argument.
  const QString project = kWideBuild ? "job.uqvf" : "job.qvf";
  const QString other = kWideBuild ? "job.qvf" : "job.uqvf";
  const CommandLineState s = parse({"/a", project, "b.txt", other});
  EXPECT_EQ(s.FileArgs, QStringList({"/a", "b.txt", other}));
  // The raw text has a ";" after the name, even with a single project; projectFiles() gives the
  // list without the separator.
  EXPECT_EQ(s.ProjectArgs, project + ";");
  EXPECT_EQ(s.projectCount, 1);
  // The last word is with the files: a file given after the project moves the state from "project"
  // back to "file".
  EXPECT_EQ(s.argState, kArgStateFile);
  EXPECT_EQ(s.projectFiles(), QStringList({project}));
}

// The extension is compared with its case, unlike the names of switches, so the capital form lands
// among the files.
TEST(Positional, CapitalProjectExtensionIsAFile) {
  const QString project = kWideBuild ? "JOB.UQVF" : "JOB.QVF";
  const CommandLineState s = parse({project});
  EXPECT_EQ(s.FileArgs, QStringList({project}));
  EXPECT_EQ(s.projectCount, 0);
}

// A dash makes a switch only when a name follows it. With an empty name, as in "-=abc", or with
// the dash alone, the argument is kept whole as a file.
TEST(Positional, DashEqualsIsPositional) {
  const CommandLineState s = parse({"-=abc", "-"});
  EXPECT_EQ(s.FileArgs, QStringList({"-=abc", "-"}));
}

// Arguments of nothing but blanks leave no trace, not even in the state, so they count as no
// arguments at all.
TEST(Positional, EmptyArgumentsAreSkipped) {
  const CommandLineState s = parse({"", "   "});
  EXPECT_TRUE(s.FileArgs.isEmpty());
  EXPECT_EQ(s.argState, kArgStateNone);
}

struct ArgStateCase {
  const char* name;
  QStringList args;
  int state;
};

class ArgState : public ::testing::TestWithParam<ArgStateCase> {};

TEST_P(ArgState, Follows) { EXPECT_EQ(parse(GetParam().args).argState, GetParam().state); }

// A switch sets "file" only when no project came before it: after "p.qvf" in the 8-bit build,
// "-STS" leaves the state at "project". A file after the project does change it.
INSTANTIATE_TEST_SUITE_P(
    States, ArgState,
    ::testing::Values(
        ArgStateCase{"Nothing", {}, kArgStateNone}, ArgStateCase{"Switch", {"-STS"}, kArgStateFile},
        ArgStateCase{"Project", {kWideBuild ? "p.uqvf" : "p.qvf"}, kArgStateProject},
        ArgStateCase{
            "SwitchAfterProject", {kWideBuild ? "p.uqvf" : "p.qvf", "-STS"}, kArgStateProject},
        ArgStateCase{"FileAfterProject", {kWideBuild ? "p.uqvf" : "p.qvf", "f"}, kArgStateFile}),
    [](const auto& info) { return std::string(info.param.name); });

// The prescan looks at the raw list without a full parse, so it has to follow the same rules on
// its own: any case, blanks around the switch ignored, and an end at "--". A form with a value,
// "-HIDE=1", does not count.
TEST(Prescan, BothHideFormsCount) {
  EXPECT_TRUE(HideSwitchPrescan({"x", " -hide "}));
  EXPECT_TRUE(HideSwitchPrescan({"-H"}));
  EXPECT_TRUE(HideSwitchPrescan({"-h"}));
  EXPECT_FALSE(HideSwitchPrescan({"-HIDE=1"}));
  EXPECT_FALSE(HideSwitchPrescan({"--", "-HIDE"}));  // a file named -HIDE
  EXPECT_FALSE(HideSwitchPrescan({}));
}

// ---- "--" and unknown switches --------------------------------------------------------

TEST(EndOfSwitches, EverythingAfterIsAFile) {
  // After the first "--" arguments are taken exactly as given: " b " keeps its blanks, a second
  // "--" is a file name, and "-STS" sets no flag. The switch before it still works.
  const CommandLineState s = parse({"-STX=a", "--", "-x.txt", "-STS", "--", " b "});
  EXPECT_EQ(s.searchText, "a");
  EXPECT_EQ(s.FileArgs, QStringList({"-x.txt", "-STS", "--", " b "}));
  EXPECT_FALSE(s.flags.StartSearchFlag);
  EXPECT_TRUE(s.ErrorLines.isEmpty());
  EXPECT_TRUE(s.WarningLines.isEmpty());
}

// The marker ends the reading of switches only; the extension still decides between project and
// file, which lets a project name begin with a dash.
TEST(EndOfSwitches, ProjectsAfterItAreStillProjects) {
  const QString project = kWideBuild ? "-p.uqvf" : "-p.qvf";
  const CommandLineState s = parse({"--", project});
  EXPECT_EQ(s.projectFiles(), QStringList({project}));
}

// Unknown switches give warnings, not errors, so they do not hold back a start. They are named as
// typed, in the order given, and reading goes on with the next argument.
TEST(UnknownSwitches, AreNamedAndTheRestIsRead) {
  const CommandLineState s = parse({"-BOGUS", "-STX=a", "-Nope=1", "/d"});
  ASSERT_EQ(s.WarningLines.size(), 2);
  EXPECT_TRUE(s.WarningLines[0].contains("\"-BOGUS\"")) << s.WarningLines[0].toStdString();
  EXPECT_TRUE(s.WarningLines[1].contains("\"-Nope=1\""));
  EXPECT_TRUE(s.ErrorLines.isEmpty());
  EXPECT_EQ(s.searchText, "a");
  EXPECT_EQ(s.FileArgs, QStringList({"/d"}));
}

// Long and short forms are mixed across two parses, so between them both spellings of each of the
// three switches are covered.
TEST(OurSwitches, PrintAndUtf8Flags) {
  const CommandLineState s = parse({"-pf", "-PRINTLINES", "-U8"});
  EXPECT_TRUE(s.flags.PrintFilesFlag);
  EXPECT_TRUE(s.flags.PrintLinesFlag);
  EXPECT_TRUE(s.flags.Utf8OutputFlag);
  EXPECT_TRUE(s.WarningLines.isEmpty());
  const CommandLineState l = parse({"-PRINTFILES", "-PL", "-UTF8OUTPUT"});
  EXPECT_TRUE(l.flags.PrintFilesFlag && l.flags.PrintLinesFlag && l.flags.Utf8OutputFlag);
}

// With no arguments the settings pass straight through under other names: incFilePtr becomes
// includeMasks, and minDate becomes fromDate. The values differ from one another, so two swapped
// fields would be noticed.
TEST(Defaults, TakenFromTheSettings) {
  CommandLineDefaults d;
  d.incFilePtr = "*.c";
  d.excFilePtr = "*.o";
  d.destDir = "/d";
  d.minFileSize = 1;
  d.maxFileSize = 2;
  d.dateOption = 7;
  d.minDate = 3;
  d.maxDate = 4;
  const CommandLineState s = parseCommandLine({}, d);
  EXPECT_EQ(s.includeMasks, "*.c");
  EXPECT_EQ(s.excludeMasks, "*.o");
  EXPECT_EQ(s.destDir, "/d");
  EXPECT_EQ(s.minSize, 1);
  EXPECT_EQ(s.maxSize, 2);
  EXPECT_EQ(s.dateOption, 7);
  EXPECT_EQ(s.fromDate, 3);
  EXPECT_EQ(s.toDate, 4);
  EXPECT_FALSE(s.subDirs);
}

// ---- mode, rule, source rows ---------------------------------------------------------

struct ModeCase {
  const char* name;
  QStringList args;
  int mode;
};

class Mode : public ::testing::TestWithParam<ModeCase> {};

// Two things choose among the four modes: a replace text that is not empty gives a replace mode,
// and more than one file argument gives a multi mode.
TEST_P(Mode, ByReplaceTextAndArgumentCount) {
  EXPECT_EQ(modeFromCommandLine(parse(GetParam().args)), GetParam().mode);
}

// Switches are not counted as files, so {"a", "-STX=x"} is still a single search. "-RTX=" leaves
// the replace text empty, and the mode therefore stays a search.
INSTANTIATE_TEST_SUITE_P(
    Modes, Mode,
    ::testing::Values(ModeCase{"OneFile", {"a", "-STX=x"}, kModeSingleSearch},
                      ModeCase{"OneFileReplace", {"a", "-RTX=y"}, kModeSingleReplace},
                      ModeCase{"TwoFiles", {"a", "b"}, kModeMultiSearch},
                      ModeCase{"TwoFilesReplace", {"a", "b", "-RTX=y"}, kModeMultiReplace},
                      ModeCase{"EmptyReplaceStaysSearch", {"a", "-RTX="}, kModeSingleSearch}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rule, FromTheSwitches) {
  // Turns on each switch that feeds the rule in one go; the checks that are false or 0 below cover
  // fields that none of these switches may touch.
  const TWordObj w = ruleFromCommandLine(
      parse({"-STX=a", "-SMT=b", "-RTX=c", "-C", "-KC", "-WO", "-SAMTHIS", "-SAMALL"}));
  EXPECT_EQ(w.SearchText, T("a"));
  EXPECT_EQ(w.SubMatchText, T("b"));
  EXPECT_EQ(w.ReplaceText, T("c"));
  EXPECT_TRUE(w.CaseSens);
  EXPECT_TRUE(w.KeepCaseSens);
  EXPECT_TRUE(w.WholeWords);
  EXPECT_TRUE(w.OnceInFile);
  EXPECT_TRUE(w.StopAfterFirstFile);
  EXPECT_FALSE(w.MatchRequired);
  EXPECT_FALSE(w.NoMatchRequired);
  EXPECT_FALSE(w.SearchOnly);
  EXPECT_FALSE(w.UseSearchStarter);
  EXPECT_FALSE(w.UseSearchStopper);
  EXPECT_EQ(w.FileFormatKind, 0);
  EXPECT_EQ(w.GroupNo, 0);
  EXPECT_EQ(w.CsvSeparator, T(";"));
  // The wide build always searches by regular expression; the 8-bit build by the switch.
  EXPECT_EQ(w.RegExUse, kWideBuild);
  EXPECT_TRUE(ruleFromCommandLine(parse({"-RX"})).RegExUse);
  // In the wide build even the switch that turns regular expressions off has no effect on the
  // rule.
  EXPECT_EQ(ruleFromCommandLine(parse({"-NRX"})).RegExUse, kWideBuild);
}

TEST(SourceRow, ExistingFileAndDirectory) {
  test::TempDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("a.txt");
  // The file has to be on disk before the row is made, because the row's kind depends on what
  // exists at the path.
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // One state serves for the file, the directory and the missing path, so the differences between
  // the rows come from the path alone.
  CommandLineState s = parse({"-IP=*.c", "-EP=*.o", "-S", "-MIN=3", "-MAX=9", "-CDMA=02032021"});
  // The rows hold directories with a closing "/", so the expected path needs one too.
  const QString root = dir.path() + "/";

  const std::string fileRow = sourceRowForArgument(file, s, "/dest/");
  // Eleven separators make twelve fields. The count holds only if a ";" within a text field is
  // escaped.
  EXPECT_EQ(std::count(fileRow.begin(), fileRow.end(), ';'), 11);
  // The text fields are byte-table escaped: no "/" before the kind field.
  EXPECT_EQ(fileRow.substr(0, fileRow.find(";F;")).find('/'), std::string::npos);
  const TSrcFileSelRec fr = readSourceRow(fileRow);
  // A file becomes its directory plus its own name as the include mask: the masks from "-IP" and
  // "-EP" are not used, and subdirectories stay off in spite of "-S". The size and date limits do
  // apply.
  EXPECT_EQ(fr.SourcePath, toTString(root));
  EXPECT_EQ(fr.DestDir, T("/dest/"));
  EXPECT_EQ(fr.IncludeMasks, T("a.txt"));
  EXPECT_EQ(fr.ExcludeMasks, T(""));
  EXPECT_EQ(fr.SourceKind, 'F');
  EXPECT_EQ(fr.SubDirs, 'N');
  EXPECT_EQ(fr.MinSize, 3);
  EXPECT_EQ(fr.MaxSize, 9);
  EXPECT_EQ(fr.SourceOption, 7);
  // "02032021" is read day first, which makes it 2 March 2021. No "before" date was given, so the
  // upper end stays 0.
  EXPECT_EQ(fr.ModifiedFrom, encodeDateTime(2021, 3, 2));
  EXPECT_EQ(fr.ModifiedTo, 0);
  EXPECT_FALSE(fr.ByFileName);

  // For a directory the same switches count in full: both masks and the subdirectory flag are
  // taken over, which the file's row left out.
  const TSrcFileSelRec dr = readSourceRow(sourceRowForArgument(dir.path(), s, "/dest/"));
  EXPECT_EQ(dr.SourcePath, toTString(root));
  EXPECT_EQ(dr.IncludeMasks, T("*.c"));
  EXPECT_EQ(dr.ExcludeMasks, T("*.o"));
  EXPECT_EQ(dr.SourceKind, 'D');
  EXPECT_EQ(dr.SubDirs, 'Y');

  // A path that does not exist is a directory source (that will find nothing); a
  // relative one is taken from the current directory.
  const TSrcFileSelRec mr = readSourceRow(sourceRowForArgument("no/such", s, ""));
  EXPECT_EQ(mr.SourcePath, toTString(QDir::current().absoluteFilePath("no/such") + "/"));
  EXPECT_EQ(mr.SourceKind, 'D');
}

// Bytes that are not UTF-8 stay what they are: the argument maps back to its bytes, and a
// file so named is found as a file.
TEST(Arguments, KeepBytesThatAreNotUtf8) {
  // Held in std::string because argv needs writable characters; the array must outlive the call
  // that reads it. The first two hold bytes that are not valid UTF-8, the last two are valid.
  std::string bytes[] = {"-STX=a\xff\xfe", "dir\xe9/caf\xe9.txt", "plain", "\xc3\xa9t\xc3\xa9"};
  char* argv[] = {const_cast<char*>("prog"), bytes[0].data(), bytes[1].data(), bytes[2].data(),
                  bytes[3].data(), nullptr};
  // The count of 5 includes the program name, which is left out of the result, so four arguments
  // remain.
  const QStringList args = commandLineArguments(5, argv);
  ASSERT_EQ(args.size(), 4);
  // Each argument is taken back to bytes and must equal its input, whether or not it was valid
  // UTF-8.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(toCodePageBytes(toTString(args[i])), bytes[i]) << i;
  EXPECT_EQ(args[3], QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
  // U+FFFD is what a plain UTF-8 decoder puts in place of bad bytes. Once it is there the original
  // bytes are lost, and a file so named could not be opened.
  EXPECT_FALSE(args[0].contains(QChar(0xFFFD)));
  const CommandLineState s = parse(args);
  // The odd bytes must also survive the parser, which trims the argument and cuts it at the "=".
  EXPECT_EQ(toCodePageBytes(toTString(s.searchText)), "a\xff\xfe");
}

TEST(SourceRow, FileNamedInBytesThatAreNotUtf8) {
  test::TempDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string name = dir.path().toStdString() + "/caf\xe9.txt";
  // Created with fopen so that the name reaches the file system as these exact bytes, without a
  // conversion by Qt.
  FILE* f = std::fopen(name.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::string arg = name;
  char* argv[] = {const_cast<char*>("prog"), arg.data(), nullptr};
  const QStringList args = commandLineArguments(2, argv);
  const TSrcFileSelRec r = readSourceRow(sourceRowForArgument(args[0], parse(args), "/d/"));
  // Kind 'F' shows that the path was found on disk; had a byte changed on the way, the row would
  // describe a directory, as for any path that does not exist.
  EXPECT_EQ(r.SourceKind, 'F');
  EXPECT_EQ(toCodePageBytes(r.IncludeMasks), "caf\xe9.txt");
  EXPECT_EQ(toUtf8(r.SourcePath), dir.path().toStdString() + "/");
}

// ---- the whole flow against a recording host -------------------------------------------

struct FakeProject : CommandLineProject {
  int m = 0;
  QString fileName, caption;
  bool startReplace = false;
  std::vector<std::string> rows;
  std::vector<TWordObj> rules;
  int searches = 0;
  // The calls in order and not just the last one, so a test can tell "shown, then hidden" from
  // "never shown".
  std::vector<bool> shown;
  int mode() const override { return m; }
  void setStartReplaceFlag(bool on) override { startReplace = on; }
  void applySourceRows(const std::vector<std::string>& r) override {
    // Adds to the rows already there, so rows handed over in several calls would all be kept.
    rows.insert(rows.end(), r.begin(), r.end());
  }
  bool addWordRule(const TWordObj& rule) override {
    // Refuses a rule with an empty search text, and the caller learns of it only through the false
    // result. The test of an empty search text relies on this.
    if (rule.SearchText.empty()) return false;
    rules.push_back(rule);
    return true;
  }
  void pressSearch() override { ++searches; }
  void setShown(bool s) override { shown.push_back(s); }
};

// Stands in for the main window: it owns the projects it makes and records messages, hides and
// import dialogs.
struct FakeHost : CommandLineHost {
  CommandLineFlags f;
  int counter = 0;
  // Held by pointer so that the address handed to RunCommandLine stays valid when the vector grows
  // with the next project.
  std::vector<std::unique_ptr<FakeProject>> projects;
  QStringList errors;
  int hides = 0;
  int imports = 0;
  // The answer the import dialog will give; false acts as a dialog that was cancelled and adds no
  // rows.
  bool importOk = false;
  CommandLineFlags& flags() override { return f; }
  int projectCounter() const override { return counter; }
  // Counts up first and returns the new number, whereas projectCounter() leaves the count as it
  // is. The captions expected below depend on which of the two is called.
  int nextProjectCounter() override { return ++counter; }
  CommandLineProject* openProjectWindow(const QString& name, const QString& caption) override {
    auto p = std::make_unique<FakeProject>();
    // An opened project has a mode of its own, not one worked out from the command line; here it
    // is fixed to a multi search.
    p->m = kModeMultiSearch;
    p->fileName = name;
    p->caption = caption;
    projects.push_back(std::move(p));
    return projects.back().get();
  }
  CommandLineProject* newProjectWindow(int mode, const QString& caption) override {
    auto p = std::make_unique<FakeProject>();
    p->m = mode;
    p->caption = caption;
    projects.push_back(std::move(p));
    return projects.back().get();
  }
  bool showImportFilesDlg(const ImportDialogRequest& req, std::vector<std::string>& rows) override {
    ++imports;
    // Builds the row from the paths in the request, so a test can see which arguments reached the
    // dialog.
    if (importOk) rows.push_back("row-of-" + req.paths.join(',').toStdString());
    return importOk;
  }
  void showErrorLines(const QString& text) override { errors.append(text); }
  void hideMainWindow() override { ++hides; }
};

// A start was asked for, but there is nothing to search in. One message is shown and no project
// window is made.
TEST(RunCommandLineFlow, OnlySwitchesGiveTheParameterError) {
  FakeHost host;
  RunCommandLine({"-STS", "-STX=a"}, {}, host);
  ASSERT_EQ(host.errors.size(), 1);
  EXPECT_EQ(host.errors[0], kFileParamRequired);
  EXPECT_TRUE(host.projects.empty());
}

TEST(RunCommandLineFlow, StartedJobFromFiles) {
  FakeHost host;
  // The new project takes the next number, so a counter at 4 gives the caption "New Project5".
  host.counter = 4;
  const CommandLineState s =
      RunCommandLine({"/tmp/x", "/tmp/y", "-STX=abc", "-STS", "-HIDE", "-AC", "-DD=/d"}, {}, host);
  ASSERT_EQ(host.projects.size(), 1u);
  FakeProject& p = *host.projects[0];
  EXPECT_EQ(p.caption, "New Project5");
  EXPECT_EQ(p.m, kModeMultiSearch);
  ASSERT_EQ(p.rows.size(), 2u);
  // The destination from "-DD=/d" gets a closing "/" before it goes into the row.
  EXPECT_EQ(readSourceRow(p.rows[0]).DestDir, T("/d/"));
  EXPECT_EQ(readSourceRow(p.rows[1]).SourcePath, T("/tmp/y/"));
  ASSERT_EQ(p.rules.size(), 1u);
  EXPECT_EQ(p.rules[0].SearchText, T("abc"));
  EXPECT_EQ(p.searches, 1);
  // The window is shown first and then hidden, since "-HIDE" comes together with "-AC". The main
  // window is hidden once as well.
  EXPECT_EQ(p.shown, std::vector<bool>({true, false}));
  EXPECT_TRUE(host.errors.isEmpty());
  EXPECT_EQ(host.hides, 1);
  EXPECT_TRUE(host.f.StartSearchFlag);
  EXPECT_EQ(s.FileArgs.size(), 2);
}

// A search may fall back on the destination from the settings, which also gets its closing "/". A
// hidden replacement may not, as the next table shows.
TEST(RunCommandLineFlow, SettingsDestinationWhenNoneGiven) {
  FakeHost host;
  CommandLineDefaults d;
  d.destDir = "/set";
  RunCommandLine({"/tmp/x", "-STX=abc", "-STS"}, d, host);
  ASSERT_EQ(host.projects.size(), 1u);
  EXPECT_EQ(readSourceRow(host.projects[0]->rows[0]).DestDir, T("/set/"));
}

// Nobody confirms a hidden replacement: where the copies go must be on the command line.
struct HiddenReplaceCase {
  const char* name;
  QStringList extra;
  bool starts;
  // "<src>" stands for the temporary directory, whose name is known only when the test runs.
  const char* dest;  // the source row's destination when it starts
};

class HiddenReplaceDestination : public ::testing::TestWithParam<HiddenReplaceCase> {};

TEST_P(HiddenReplaceDestination, StartsOnlyWhenSaid) {
  const HiddenReplaceCase& c = GetParam();
  test::TempDir dir;
  FakeHost host;
  CommandLineDefaults d;
  // A destination is present in the settings in every row, so the refused rows show that this one
  // does not count for a hidden replacement.
  d.destDir = "/settings-dest";
  QStringList args{dir.path(), "-STX=abc", "-RTX=x", "-STR", "-HIDE", "-AC"};
  const CommandLineState s = RunCommandLine(args + c.extra, d, host);
  // The project window is made even when the start is refused; only the search is held back.
  ASSERT_EQ(host.projects.size(), 1u);
  EXPECT_EQ(host.projects[0]->searches, c.starts ? 1 : 0);
  if (c.starts) {
    const QString expected = QString::fromLatin1(c.dest).replace("<src>", dir.path());
    EXPECT_EQ(toQString(readSourceRow(host.projects[0]->rows[0]).DestDir), expected);
    EXPECT_TRUE(host.errors.isEmpty());
  } else {
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].contains(kHiddenReplaceNeedsDest)) << host.errors[0].toStdString();
  }
}

// "-IE" does not lift this refusal, although it lets a start go ahead past other errors.
// "-INPLACE" makes the source directory its own destination, and when "-DD" is given too, the
// named directory wins.
INSTANTIATE_TEST_SUITE_P(
    RunCommandLineFlow, HiddenReplaceDestination,
    ::testing::Values(HiddenReplaceCase{"NoDestination", {}, false, ""},
                      HiddenReplaceCase{"NoDestinationErrorsIgnored", {"-IE"}, false, ""},
                      HiddenReplaceCase{"DestinationGiven", {"-DD=/out"}, true, "/out/"},
                      HiddenReplaceCase{"InPlace", {"-INPLACE"}, true, "<src>/"},
                      HiddenReplaceCase{"InPlaceWithDestination", {"-IPL", "-DD=/out"}, true,
                                        "/out/"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same bad switch runs twice. Without "-IE" the error is shown and the search does not start;
// with it the search starts and the message is not shown at all.
TEST(RunCommandLineFlow, ErrorsSkipTheStartUnlessIgnored) {
  FakeHost host;
  RunCommandLine({"/tmp/x", "-STX=abc", "-STS", "-RF="}, {}, host);
  ASSERT_EQ(host.projects.size(), 1u);
  EXPECT_EQ(host.projects[0]->searches, 0);
  ASSERT_EQ(host.errors.size(), 1);
  EXPECT_EQ(host.errors[0], "-Error:Report File is empty.\r\n");

  FakeHost ignoring;
  RunCommandLine({"/tmp/x", "-STX=abc", "-STS", "-RF=", "-IE"}, {}, ignoring);
  EXPECT_EQ(ignoring.projects[0]->searches, 1);
  EXPECT_TRUE(ignoring.errors.isEmpty());
}

// The project is made, but its only rule is turned down, and a search without a rule must not be
// started. No error is needed for that.
TEST(RunCommandLineFlow, EmptySearchTextDoesNotStart) {
  FakeHost host;
  RunCommandLine({"/tmp/x", "-STS"}, {}, host);
  ASSERT_EQ(host.projects.size(), 1u);
  EXPECT_EQ(host.projects[0]->searches, 0);
  EXPECT_TRUE(host.projects[0]->rules.empty());  // the rule is refused
}

// Without "-STS" or "-STR" the rows come from the import dialog instead of straight from the
// arguments. A cancelled dialog leaves the project without rows; an accepted one passes its rows
// on. No search is started after the cancelled dialog.
TEST(RunCommandLineFlow, WithoutStartSwitchTheImportDialogDecides) {
  FakeHost host;
  RunCommandLine({"/tmp/x", "-STX=abc"}, {}, host);
  EXPECT_EQ(host.imports, 1);
  EXPECT_TRUE(host.projects[0]->rows.empty());
  EXPECT_EQ(host.projects[0]->searches, 0);

  FakeHost ok;
  ok.importOk = true;
  RunCommandLine({"/tmp/x", "-STX=abc"}, {}, ok);
  EXPECT_EQ(ok.projects[0]->rows, std::vector<std::string>({"row-of-/tmp/x"}));
}

TEST(RunCommandLineFlow, ProjectFilesAreOpenedAndStarted) {
  FakeHost host;
  host.counter = 2;
  const QString a = kWideBuild ? "a.uqvf" : "a.qvf";
  const QString b = kWideBuild ? "b.uqvf" : "b.qvf";
  // Two projects and no files: each gets its own window, and the switches apply to both of them.
  RunCommandLine({a, b, "-STR", "-HIDE", "-AUTOCLOSE"}, {}, host);
  ASSERT_EQ(host.projects.size(), 2u);
  EXPECT_EQ(host.projects[0]->fileName, a);
  EXPECT_EQ(host.projects[0]->caption, "New Project2");  // not incremented
  EXPECT_EQ(host.projects[1]->caption, "New Project2");
  for (auto& p : host.projects) {
    // "-STR" sets the replace flag on the project before the one search press, as the recorded
    // mode says nothing of replacing.
    EXPECT_TRUE(p->startReplace);
    EXPECT_EQ(p->searches, 1);
    // An opened project that is to run hidden is never shown, unlike a new project made from
    // files, which is shown and then hidden.
    EXPECT_EQ(p->shown, std::vector<bool>({false}));
  }
  EXPECT_TRUE(host.errors.isEmpty());
  EXPECT_EQ(host.hides, 1);
}

// Hiding works only together with closing: without "-AUTOCLOSE" a hidden window would stay open
// with nobody able to see it. So the project is shown and the main window is left alone.
TEST(RunCommandLineFlow, HideWithoutAutoCloseShowsWindows) {
  FakeHost host;
  const QString a = kWideBuild ? "a.uqvf" : "a.qvf";
  RunCommandLine({a, "-STS", "-HIDE"}, {}, host);
  ASSERT_EQ(host.projects.size(), 1u);
  EXPECT_EQ(host.projects[0]->shown, std::vector<bool>({true}));
  EXPECT_EQ(host.hides, 0);
}

// The flags belong to the host and outlive a call, so values from an earlier command line must be
// wiped even when the new one is empty. An empty command line is not an error.
TEST(RunCommandLineFlow, FlagsAreClearedFirst) {
  FakeHost host;
  host.f.AutoCloseFlag = true;
  host.f.ReportFile = "old";
  RunCommandLine({}, {}, host);
  EXPECT_FALSE(host.f.AutoCloseFlag);
  EXPECT_TRUE(host.f.ReportFile.isEmpty());
  EXPECT_TRUE(host.errors.isEmpty());
}

}  // namespace
