/*
 * Checks how numbers and day-count dates are written as text for a format code and read back from
 * it, mostly with tables of rows that feed one parameterised test each. Round-trip rows then join
 * the two directions. Further tests cover the date numbers themselves and compare the conversion
 * of Unix stamps with localtime_r under several time zones. The last parts cover lenient reading
 * of integers and hex text. Locale and time zone belong to the whole process, so the locale is set
 * once before the tests run, and a guard object puts the time zone back after each change.
 */
#include "engine/Formats.h"

#include "engine/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>

using namespace quillon;

namespace {

// The environment is set up after main has started the run and before the first test, and it
// applies to every suite linked into the same test program.
class CLocale : public ::testing::Environment {
 public:
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
};
// The variable exists only so that the registration runs before main. GoogleTest takes ownership
// of the environment and deletes it, so nothing here may do so.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CLocale);

// 05.03.2008 14:07:09.250
double sampleDate() { return encodeDateTime(2008, 3, 5, 14, 7, 9, 250); }

// The name becomes part of the test's name, so within one table it must be unique and made of
// letters and digits.
struct FormatRow {
  const char* name;
  double value;
  const char* code;
  const char* expected;
};

class FormatByCodeTest : public ::testing::TestWithParam<FormatRow> {};

TEST_P(FormatByCodeTest, GivesText) {
  const FormatRow& r = GetParam();
  EXPECT_EQ(formatByCode(r.value, r.code), r.expected);
}

// The date rows share this one value, so the differences between their texts come from the code
// alone.
const double kSample = sampleDate();

// Digit runs pad with zeros and keep the last digits: 1234567 in six places gives 234567, and a
// minus stands in front of the padding. Ties go to the even neighbour, so 2.5 gives 02, 3.5 gives
// 04 and -0.125 gives -0.12. A value that rounds to zero loses its sign, as -0.0004 does. SL
// counts milliseconds within the minute: 9 seconds and 250 ms give 9250. A date of zero is written
// as underscores, and an unknown code gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Codes, FormatByCodeTest,
    ::testing::Values(
        FormatRow{"SixDigitsPadded", 42, "NNNNNN", "000042"},
        FormatRow{"SixDigitsKeepLast", 1234567, "NNNNNN", "234567"},
        FormatRow{"FiveDigits", 3, "NNNNN", "00003"}, FormatRow{"TwoDigits", 7, "NN", "07"},
        FormatRow{"RunRoundsHalfDown", 2.5, "NN", "02"},
        FormatRow{"RunRoundsHalfUp", 3.5, "NN", "04"},
        FormatRow{"RunNegative", -42, "NNNN", "-0042"},
        FormatRow{"GroupedWithFraction", 1234567.891, "N", "1.234.567,891"},
        FormatRow{"GroupedTrailingZerosDropped", 1234.5, "N", "1.234,5"},
        FormatRow{"GroupedWhole", 1000, "N", "1.000"}, FormatRow{"GroupedSmall", 999, "N", "999"},
        FormatRow{"GroupedNegative", -1234.25, "N", "-1.234,25"},
        FormatRow{"GroupedFractionRounded", 1.23456, "N", "1,235"},
        FormatRow{"GroupedTinyIsZero", -0.0004, "N", "0"},
        FormatRow{"RealFourteenDigits", 0.1234567, "R", "0,1234567"},
        FormatRow{"RealNoNoiseDigits", 1234567.1, "R", "1.234.567,1"},
        FormatRow{"RealSumOfTenths", 0.1 + 0.2, "R", "0,3"},
        FormatRow{"GroupedHugeNoFraction", 1e17 + 0.5, "N", "100.000.000.000.000.000"},
        FormatRow{"WholeRounded", 1234567.6, "S", "1.234.568"},
        FormatRow{"EmptyCodeIsWhole", 1234.4, "", "1.234"},
        FormatRow{"CurrencyTwoDecimals", 1234.5, "C", "1234.50"},
        FormatRow{"CurrencyNegative", -0.125, "C", "-0.12"},
        FormatRow{"IntegerRounded", 42.4, "I", "42"},
        FormatRow{"IntegerNegative", -42.6, "I", "-43"}, FormatRow{"TwoDigitDay", 5, "GG", "05"},
        FormatRow{"TwoDigitYearOfNumber", 2026, "YY", "26"},
        FormatRow{"FourDigits", 2026, "YYYY", "2026"},
        FormatRow{"FourDigitsPadded", 7, "YYYY", "0007"},
        FormatRow{"Millis", kSample, "SL", "9250"}, FormatRow{"DayMonth", kSample, "GGAA", "05.03"},
        FormatRow{"HourMinute", kSample, "SADA", "14:07"},
        FormatRow{"MinuteSecond", kSample, "DASN", "07:09"},
        FormatRow{"HourMinuteSecond", kSample, "SADASN", "14:07:09"},
        FormatRow{"MonthYear2", kSample, "AAYY", "03.08"},
        FormatRow{"MonthYear4", kSample, "AAYYYY", "03.2008"},
        FormatRow{"Date2", kSample, "GGAAYY", "05.03.08"},
        FormatRow{"Date4", kSample, "GGAAYYYY", "05.03.2008"},
        FormatRow{"DateTime", kSample, "GGAAYYYYSADASN", "05.03.2008 14:07:09"},
        FormatRow{"ZeroDate2", 0, "GGAAYY", "__.__.__"},
        FormatRow{"ZeroDate4", 0, "GGAAYYYY", "__.__.____"},
        FormatRow{"ZeroDateTime", 0, "GGAAYYYYSADASN", "__.__._______:__:__"},
        FormatRow{"NegativeDateTime", -1.25, "GGAAYYYYSADASN", "29.12.1899 06:00:00"},
        FormatRow{"UnknownCode", 1, "XYZ", ""}, FormatRow{"NotANumber", std::nan(""), "N", "NAN"},
        FormatRow{"Infinite", -std::numeric_limits<double>::infinity(), "NNNNNN", "-INF"}),
    [](const auto& info) { return std::string(info.param.name); });

struct GroupRow {
  const char* name;
  const char* digits;
  const char* sep;
  // Follows the C library's lconv convention: each byte is a group size counted from the right,
  // the last one repeats, and CHAR_MAX (7F where char is signed) ends the grouping.
  std::string grouping;
  const char* expected;
};

class GroupDigitsTest : public ::testing::TestWithParam<GroupRow> {};

TEST_P(GroupDigitsTest, FollowsGroupingString) {
  const GroupRow& r = GetParam();
  EXPECT_EQ(groupDigits(r.digits, r.sep, r.grouping.c_str()), r.expected);
}

// With sizes 3 and 2, 1234567 splits from the right into 567, 34 and 12. With 3 and then the stop
// byte, 1234 stays in one piece. A length that is an exact multiple of the group gets no separator
// in front. The multi-byte result is written as separate literals because a hex escape takes every
// hex digit after it, and would swallow the 234 that follows AF.
INSTANTIATE_TEST_SUITE_P(
    Locales, GroupDigitsTest,
    ::testing::Values(GroupRow{"Threes", "1234567", ".", "\3", "1.234.567"},
                      GroupRow{"ExactGroup", "123456", ".", "\3\3", "123.456"},
                      GroupRow{"Short", "12", ".", "\3", "12"},
                      GroupRow{"ThreeThenTwos", "1234567", ",", "\3\2", "12,34,567"},
                      GroupRow{"StopAfterFirst", "1234567", ",", std::string("\3\x7F"), "1234,567"},
                      GroupRow{"NoGrouping", "1234567", ".", "", "1234567"},
                      GroupRow{"NoSeparator", "1234567", "", "\3", "1234567"},
                      GroupRow{"MultiByteSeparator", "1234567", "\xE2\x80\xAF", "\3",
                               "1\xE2\x80\xAF"
                               "234\xE2\x80\xAF"
                               "567"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseRow {
  const char* name;
  const char* text;
  const char* code;
  // No value means that the text must be refused, which differs from reading it as 0.0.
  std::optional<double> expected;
};

class ParseByCodeTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseByCodeTest, ReadsValue) {
  const ParseRow& r = GetParam();
  std::optional<double> got = parseByCode(r.text, r.code);
  // Stops on a mismatch either way, so below this line a value in got means that expected has one
  // too.
  ASSERT_EQ(got.has_value(), r.expected.has_value()) << r.text;
  if (got) {
    // For dates the tolerance is in days: 1e-9 of a day is about 0.09 milliseconds.
    EXPECT_NEAR(*got, *r.expected, 1e-9) << r.text;
  }
}

// The milliseconds of the sample are left out, as the date and time codes stop at seconds.
const double kSampleSeconds = encodeDateTime(2008, 3, 5, 14, 7, 9);
const double kSampleMinutes = encodeDateTime(2008, 3, 5, 14, 7, 0);
const double kSampleDay = encodeDateTime(2008, 3, 5);
constexpr std::nullopt_t kNo = std::nullopt;

// Missing time parts count as zero, so a date alone is midnight and 14:07 has no seconds; a month
// and year give the first of the month. Underscore blanks read as 0.0, but a plain 0 is refused
// for a date code. A time alone falls on the zero day, 1899-12-30. Reading is stricter than
// writing for digit runs: seven digits for a six-place code are refused, not cut. In N and S a
// point only groups and is dropped, while in C it is the decimal point, so 1234.50 reads as
// 1234.5.
INSTANTIATE_TEST_SUITE_P(
    Codes, ParseByCodeTest,
    ::testing::Values(
        ParseRow{"DateTime", "05.03.2008 14:07:09", "GGAAYYYYSADASN", kSampleSeconds},
        ParseRow{"DateTimeBlanksAround", "  05.03.2008 14:07:09 ", "GGAAYYYYSADASN",
                 kSampleSeconds},
        ParseRow{"DateTimeSingleDigits", "5.3.2008 14:7:9", "GGAAYYYYSADASN", kSampleSeconds},
        ParseRow{"DateTimeDateOnly", "05.03.2008", "GGAAYYYYSADASN", kSampleDay},
        ParseRow{"DateTimeNoSeconds", "05.03.2008 14:07", "GGAAYYYYSADASN", kSampleMinutes},
        ParseRow{"ZeroDateTimeWritten", "__.__._______:__:__", "GGAAYYYYSADASN", 0.0},
        ParseRow{"ZeroDateTimeWithBlank", "__.__.____ __:__:__", "GGAAYYYYSADASN", 0.0},
        ParseRow{"ZeroDateTimeLongForm", "__.__.____ _______:__:__", "GGAAYYYYSADASN", 0.0},
        ParseRow{"ZeroDate4", "__.__.____", "GGAAYYYY", 0.0},
        ParseRow{"ZeroDate2", "__.__.__", "GGAAYY", 0.0},
        ParseRow{"Date4", "05.03.2008", "GGAAYYYY", kSampleDay},
        ParseRow{"Date4Slashes", "05/03/2008", "GGAAYYYY", kSampleDay},
        ParseRow{"Date2", "05.03.08", "GGAAYY", kSampleDay},
        ParseRow{"MonthYear4", "03.2008", "AAYYYY", encodeDateTime(2008, 3, 1)},
        ParseRow{"LeapDay", "29.02.2008", "GGAAYYYY", encodeDateTime(2008, 2, 29)},
        ParseRow{"NoLeapDay", "29.02.2007", "GGAAYYYY", kNo},
        ParseRow{"DayPastMonthEnd", "31.04.2008", "GGAAYYYY", kNo},
        ParseRow{"MonthThirteen", "05.13.2008", "GGAAYYYY", kNo},
        ParseRow{"DayZero", "00.03.2008", "GGAAYYYY", kNo},
        ParseRow{"HourPastDay", "05.03.2008 24:00:00", "GGAAYYYYSADASN", kNo},
        ParseRow{"TrailingGarbage", "05.03.2008x", "GGAAYYYY", kNo},
        ParseRow{"DateTimeTrailingWord", "05.03.2008 14:07:09 pm", "GGAAYYYYSADASN", kNo},
        ParseRow{"Letters", "abc", "GGAAYYYYSADASN", kNo},
        ParseRow{"Empty", "", "GGAAYYYYSADASN", kNo},
        ParseRow{"PlainZeroIsNoDate", "0", "GGAAYYYYSADASN", kNo},
        ParseRow{"TimeOfDay", "14:07:09", "SADASN", encodeDateTime(1899, 12, 30, 14, 7, 9)},
        ParseRow{"MinuteSixty", "14:60", "SADA", kNo},
        ParseRow{"Millis", "9250", "SL", 9250 / 86400000.0},
        ParseRow{"DigitRun", "000042", "NNNNNN", 42.0},
        ParseRow{"DigitRunShorter", "42", "NNNNNN", 42.0},
        ParseRow{"DigitRunTooLong", "1234567", "NNNNNN", kNo},
        ParseRow{"DigitRunNotDigits", "00x042", "NNNNNN", kNo},
        ParseRow{"Grouped", "1.234.567,891", "N", 1234567.891},
        ParseRow{"GroupedNegative", "-1.234,25", "N", -1234.25},
        ParseRow{"GroupedTwoCommas", "1,2,3", "N", kNo},
        ParseRow{"GroupedLeadingPoint", ".5", "N", kNo}, ParseRow{"Whole", "1.234", "S", 1234.0},
        ParseRow{"WholeNoFraction", "1,5", "S", kNo}, ParseRow{"Currency", "1234.50", "C", 1234.5},
        ParseRow{"Integer", "-17", "I", -17.0}, ParseRow{"TwoDigits", "05", "GG", 5.0},
        ParseRow{"TwoDigitsTooLong", "123", "GG", kNo}, ParseRow{"UnknownCode", "1", "XYZ", kNo}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundTripRow {
  const char* name;
  double value;
  const char* code;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripRow> {};

// The text must come out identical the second time, while the value only needs to be near: 1e-7 of
// a day is about 9 milliseconds.
TEST_P(RoundTripTest, ParseGivesFormattedValueBack) {
  const RoundTripRow& r = GetParam();
  std::string text = formatByCode(r.value, r.code);
  std::optional<double> back = parseByCode(text, r.code);
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_EQ(formatByCode(*back, r.code), text);
  EXPECT_NEAR(*back, r.value, 1e-7) << text;
}

// Each value must be one that its code can write in full. A number longer than its digit run, or a
// time of day under a code that writes only the date, could not come back.
INSTANTIATE_TEST_SUITE_P(
    Codes, RoundTripTest,
    ::testing::Values(
        RoundTripRow{"DateTime", encodeDateTime(2026, 12, 31, 23, 59, 59), "GGAAYYYYSADASN"},
        RoundTripRow{"DateTimeEarly", encodeDateTime(1900, 1, 1, 0, 0, 1), "GGAAYYYYSADASN"},
        RoundTripRow{"DateTimeBeforeZero", encodeDateTime(1850, 6, 15, 12, 30, 0),
                     "GGAAYYYYSADASN"},
        RoundTripRow{"ZeroDateTime", 0, "GGAAYYYYSADASN"},
        RoundTripRow{"Date4", encodeDateTime(1999, 2, 28), "GGAAYYYY"},
        RoundTripRow{"DigitRun", 123, "NNNNN"}, RoundTripRow{"Grouped", -9876543.125, "N"},
        RoundTripRow{"Real", 3.14159265358979, "R"}, RoundTripRow{"Currency", 1234567.25, "C"},
        RoundTripRow{"Time", encodeDateTime(1899, 12, 30, 8, 9, 10), "SADASN"}),
    [](const auto& info) { return std::string(info.param.name); });

// 1900-01-01 is two days after the zero day, hence 2.0, and 18 hours add 0.75. Whole days and
// quarters are exact in a double, so exact comparison is possible.
TEST(DateTimeTest, DayNumbersCountFrom1899December30) {
  EXPECT_EQ(encodeDateTime(1899, 12, 30), 0.0);
  EXPECT_EQ(encodeDateTime(1900, 1, 1), 2.0);
  EXPECT_EQ(encodeDateTime(2000, 1, 1), 36526.0);
  EXPECT_EQ(encodeDateTime(1900, 1, 1, 18), 2.75);
}

// The whole part picks the day and the fraction counts forward from its midnight, whatever the
// sign. So -1.25 is 29 December at 06:00, where a plain count of days would give 28 December at
// 18:00.
TEST(DateTimeTest, NegativeValuesKeepTimeOfDayAsMagnitude) {
  EXPECT_EQ(encodeDateTime(1899, 12, 29, 6), -1.25);
  DateTimeParts p = decodeDateTime(-1.25);
  EXPECT_EQ(p.year, 1899);
  EXPECT_EQ(p.month, 12);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 6);
  // Between -1 and 0 the day is the zero day, as with the classic type.
  p = decodeDateTime(-0.5);
  EXPECT_EQ(p.day, 30);
  EXPECT_EQ(p.hour, 12);
}

// 250 ms has no exact form as a fraction of a day, so cutting off instead of rounding could give
// 249.
TEST(DateTimeTest, DecodeRoundsToMillisecondsWithCarry) {
  DateTimeParts p = decodeDateTime(encodeDateTime(2008, 3, 5, 14, 7, 9, 250));
  EXPECT_EQ(p.year, 2008);
  EXPECT_EQ(p.month, 3);
  EXPECT_EQ(p.day, 5);
  EXPECT_EQ(p.hour, 14);
  EXPECT_EQ(p.minute, 7);
  EXPECT_EQ(p.second, 9);
  EXPECT_EQ(p.ms, 250);
  // This is less than a microsecond before midnight. It rounds up to a full 24 hours, which must
  // carry into the next day, 31 December, and leave the hour at 0.
  p = decodeDateTime(1.0 - 1e-12);
  EXPECT_EQ(p.day, 31);
  EXPECT_EQ(p.hour, 0);
  EXPECT_EQ(p.ms, 0);
}

// NaN and 1e300 do not fit any integer type, so converting them to a day number would be
// undefined, and -1e9 days lies millions of years back. All three give the zero day.
TEST(DateTimeTest, OutOfRangeDecodesAsZeroDay) {
  for (double v : {std::nan(""), 1e300, -1e9}) {
    DateTimeParts p = decodeDateTime(v);
    EXPECT_EQ(p.year, 1899);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.day, 30);
  }
}

TEST(DateTimeTest, UnixConversionsRoundTripInLocalTime) {
  // In UTC this is 2008-03-05 14:07:09. The expected fields are taken from localtime_r, so the
  // test does not depend on the zone of the machine.
  std::time_t t = 1204726029;  // some moment in March 2008
  double dt = dateTimeFromUnix(t);
  EXPECT_EQ(unixFromDateTime(dt), t);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTimeParts p = decodeDateTime(dt);
  EXPECT_EQ(p.year, tm.tm_year + 1900);
  EXPECT_EQ(p.hour, tm.tm_hour);
  EXPECT_EQ(p.second, tm.tm_sec);
  EXPECT_NEAR(dateTimeFromUnix(t, 500) - dt, 500 / 86400000.0, 1e-9);
}

// The local time of a stamp, asked from the C library for every stamp.
double libraryDateTime(std::time_t t, int ms) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  // struct tm counts years from 1900 and months from 0, hence the two additions.
  return encodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec, ms);
}

// Sets the process's time zone for one test and puts the old one back.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    // The old value is copied before setenv, since the pointer from getenv may not survive a
    // change of the variable. The tzset call after it is needed because localtime_r is not
    // required to look at TZ by itself.
    if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the zone
  // does not carry over into later tests.
  ~ZoneGuard() {
    if (hadOld_) ::setenv("TZ", old_.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string old_;
  // Tells an unset TZ from one that was set but empty, as old_ is empty in both cases.
  bool hadOld_ = false;
};

class LocalStampTest : public ::testing::TestWithParam<const char*> {};

// Stamps taken one after another as a run takes them (many in one hour, then the next
// hour), around changes of the offset, across leap seconds and far from 1970: every one
// gives what the C library gives for it alone.
TEST_P(LocalStampTest, AgreesWithTheLibraryAtEveryStamp) {
  const std::string zone = GetParam();
  // A leading colon names a zone file, and substr(1) drops it to build the path. With the file
  // missing, the C library may quietly use UTC on both sides of the comparison, and the test would
  // pass without having tried the zone. Zones without a colon carry their rules in the text and
  // need no file.
  if (zone[0] == ':' && zone != ":UTC" &&
      !std::filesystem::exists("/usr/share/zoneinfo/" + zone.substr(1)))
    GTEST_SKIP() << zone << " is not installed";
  ZoneGuard guard(zone.c_str());
  const std::time_t around[] = {
      1711846800,   // 2024-03-31 01:00 UTC: Europe's clocks go forward
      1729990800,   // 2024-10-27 01:00 UTC: and back
      1728142200,   // 2024-10-05 15:30 UTC: Lord Howe's half-hour change, mid-hour in UTC
      1483228800,   // 2017-01-01 00:00 UTC: after a leap second
      0,            // the epoch
      -2208988800,  // 1900-01-01
      4102444800,   // 2100-01-01
      -1,           // one second before the epoch
  };
  for (const std::time_t base : around) {
    // Covers two hours on either side of each moment, 245 stamps with about 61 in each hour. As 59
    // does not divide the minute, the stamps fall on changing seconds and not on the same one each
    // time.
    for (std::time_t t = base - 7200; t <= base + 7200; t += 59) {
      ASSERT_EQ(dateTimeFromUnix(t, 250), libraryDateTime(t, 250)) << zone << " at " << t;
    }
  }
  // Back and forth between two hours, and the same stamp twice.
  for (const std::time_t t : {1711846799L, 1711846800L, 1711846799L, 1711846800L, 1711846800L})
    ASSERT_EQ(dateTimeFromUnix(t), libraryDateTime(t, 0)) << zone << " at " << t;
}

// Several zones are off UTC by a part of an hour, such as Kathmandu's 5:45 and the 3:17 of the
// last row, so local hours and UTC hours do not begin together. The sign in such a rule is
// reversed: XYZ+3:17 lies behind UTC. The zone texts hold characters that test names may not
// contain, so the cases keep their default numbers.
INSTANTIATE_TEST_SUITE_P(Zones, LocalStampTest,
                         ::testing::Values(":UTC", ":Europe/Berlin", ":Australia/Lord_Howe",
                                           ":Asia/Kathmandu", ":America/St_Johns",
                                           ":right/Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3",
                                           "XYZ+3:17"));

// A zone set again in the same process is followed at once, even within one hour.
TEST(DateTimeTest, LocalStampsFollowAZoneSetAgain) {
  // The stamp is 22:13:20 UTC, and the next second is in the same hour. AAA+1 is one hour behind
  // UTC and BBB-5 five hours ahead, so the two results lie six hours and a second apart.
  const std::time_t t = 1700000000;
  double first = 0, second = 0;
  {
    ZoneGuard guard("AAA+1");
    first = dateTimeFromUnix(t);
    EXPECT_EQ(first, libraryDateTime(t, 0));
  }
  {
    ZoneGuard guard("BBB-5");
    second = dateTimeFromUnix(t + 1);
    EXPECT_EQ(second, libraryDateTime(t + 1, 0));
  }
  EXPECT_NE(first, second);
}

TEST(DateTimeTest, NowIsCloseToSystemClock) {
  double now = nowDateTime();
  double fromClock = dateTimeFromUnix(std::time(nullptr));
  // The two clocks are read one after the other, and time() drops the fraction of the second, so
  // up to five seconds of difference are allowed.
  EXPECT_NEAR(now, fromClock, 5.0 / 86400);
}

TEST(DateTimeTest, SystemFormatsInPosixLocale) {
  double dt = encodeDateTime(2008, 3, 5, 14, 7, 9);
  EXPECT_EQ(shortDateText(dt), "2008-03-05");
  EXPECT_EQ(longTimeText(dt), "14:07:09");
  // Zero is an ordinary date here, unlike in the date codes, which write it as underscores.
  EXPECT_EQ(shortDateText(0), "1899-12-30");
}

struct LenientRow {
  const char* name;
  const char* text;
  int64_t expected;
};

class LenientStrToIntTest : public ::testing::TestWithParam<LenientRow> {};

TEST_P(LenientStrToIntTest, Reads) {
  const LenientRow& r = GetParam();
  // The fallback -999 is the result of no readable row, so a refused text cannot be mistaken for a
  // number that was read, 0 included.
  EXPECT_EQ(LenientStrToInt(r.text, -999), r.expected) << r.text;
}

// Points and letters are skipped, a minus may stand at the end, and the first comma starts the
// fraction; 1,2,5 therefore reads as 1.25 and gives 1. An exact half goes to the even neighbour,
// but any further digit counts, so 2,5 gives 2 and 2,50001 gives 3. Numbers too large for 64 bits
// stop at the nearest end of the range, and rounding must not push the largest value over it. A
// text without any digit gives the fallback.
INSTANTIATE_TEST_SUITE_P(
    Rows, LenientStrToIntTest,
    ::testing::Values(
        LenientRow{"Plain", "42", 42}, LenientRow{"Blanks", "  42 ", 42},
        LenientRow{"Negative", "-7", -7}, LenientRow{"MinusAtEnd", "7-", -7},
        LenientRow{"PointSkipped", "1.234", 1234}, LenientRow{"LettersSkipped", "a1b2", 12},
        LenientRow{"HalfToEvenDown", "2,5", 2}, LenientRow{"HalfToEvenUp", "3,5", 4},
        LenientRow{"NegativeHalfDown", "-2,5", -2}, LenientRow{"NegativeHalfUp", "-3,5", -4},
        LenientRow{"ZeroHalf", "0,5", 0}, LenientRow{"OneHalf", "1,5", 2},
        LenientRow{"AboveHalf", "2,51", 3}, LenientRow{"BelowHalf", "2,4999", 2},
        LenientRow{"JustAboveHalf", "2,50001", 3}, LenientRow{"SecondCommaSkipped", "1,2,5", 1},
        LenientRow{"OnlyFraction", ",6", 1}, LenientRow{"Empty", "", -999},
        LenientRow{"OnlyBlanks", "   ", -999}, LenientRow{"Garbage", "abc", -999},
        LenientRow{"OnlyMinus", "-", -999}, LenientRow{"Largest", "9223372036854775807", INT64_MAX},
        LenientRow{"LargestNoRoundUp", "9223372036854775807,9", INT64_MAX},
        LenientRow{"Overflow", "99999999999999999999", INT64_MAX},
        LenientRow{"NegativeOverflow", "-99999999999999999999", INT64_MIN},
        LenientRow{"Beyond32Bits", "5000000000", 5000000000LL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LenientStrToIntTest, DefaultFallbackIsZero) { EXPECT_EQ(LenientStrToInt("x"), 0); }

}  // namespace

namespace {

// Turns each byte into one character without using a code page, so in the wide build it only suits
// ASCII bytes.
TString bytesText(std::string_view bytes) { return TString(bytes.begin(), bytes.end()); }

TEST(HexTest, TextToHexTwoUpperDigitsPerByte) {
  EXPECT_EQ(textToHex(T("AB")), T("4142"));
  EXPECT_EQ(textToHex(T("\r\n")), T("0D0A"));
  EXPECT_EQ(textToHex(T("z~")), T("7A7E"));
  EXPECT_EQ(textToHex(TString()), TString());
}

struct HexRow {
  const char* name;
  const char* hex;
  // A std::string and not a char pointer, because the ZeroByte row holds a zero byte that would
  // end a C string.
  std::string bytes;
};

class HexToTextTest : public ::testing::TestWithParam<HexRow> {};

TEST_P(HexToTextTest, KeepsHexDigitsInPairs) {
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(hexToBytes(GetParam().hex), bytes);
  // ASCII bytes are the same characters in both builds.
  bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0; });
  if (ascii || !kWideBuild) {
    EXPECT_EQ(hexToText(T(GetParam().hex)), bytesText(bytes));
  }
}

// Anything that is not a hex digit is dropped first and the pairs are formed from what is left. A
// digit without a partner at the end becomes a byte of its own: 41 42 4 ends in 04, and G1 gives
// 01.
INSTANTIATE_TEST_SUITE_P(Rows, HexToTextTest,
                         ::testing::Values(HexRow{"Pairs", "4142", "AB"},
                                           HexRow{"BlanksAndOddDigit", "41 42 4",
                                                  std::string("AB\x04")},
                                           HexRow{"LowerCase", "ff", "\xFF"},
                                           HexRow{"LowerCaseWord", "63 6f 6c 6f 75 72", "colour"},
                                           HexRow{"MixedCase", "4a4B", "JK"},
                                           HexRow{"LineBreaksDropped", "41\r\n42", "AB"},
                                           HexRow{"OtherLettersDropped", "G1", std::string("\x01")},
                                           HexRow{"ZeroByte", "00", std::string(1, '\0')},
                                           HexRow{"HighByte", "FF", "\xFF"},
                                           HexRow{"Empty", "", ""}, HexRow{"NoDigits", "xyz", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HexTest, EveryByteRoundTrips) {
  std::string all;
  // The counter is an int, as an eight-bit one would never reach 256.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::string hex = bytesToHex(all);
  EXPECT_EQ(hex.size(), 512u);
  EXPECT_EQ(hex.substr(0, 8), "00010203");
  // Two digits per byte put position 504 at byte 252, which is FC, so this checks the last four
  // bytes.
  EXPECT_EQ(hex.substr(504), "FCFDFEFF");
  EXPECT_EQ(hexToBytes(hex), all);
}

TEST(HexTest, TextRoundTripsThroughHex) {
  // In the wide build a character outside ASCII is written as its code page bytes
  // (UTF-8 here); a byte that is not valid there comes back as itself.
  ASSERT_TRUE(setSystemCodePage("UTF-8"));
  // Eight bytes: C3 A9 is one character in UTF-8, and FF is valid nowhere in UTF-8. The wide text
  // therefore has seven units, yet its hex must show all eight bytes again.
  std::string utf8 = "caf\xC3\xA9 \xFF;";
  TString text = kWideBuild ? hexToText(T(bytesToHex(utf8))) : bytesText(utf8);
  EXPECT_EQ(textToHex(text), T("636166C3A920FF3B"));
  EXPECT_EQ(hexToText(textToHex(text)), text);
  if constexpr (kWideBuild) {
    EXPECT_EQ(text.size(), 7u);  // e-acute is one unit, FF one unit
  }
  setSystemCodePage("");
}

}  // namespace
