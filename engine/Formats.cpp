/*
 * Formats numbers and date-times by short codes, parses them back, and converts between calendar
 * fields, Unix times and date-time values. Such a value is a double whose whole part counts days
 * from 30 December 1899 and whose fraction is the time of day. One classifier maps a code to its
 * kind, and both the formatter and the parser switch on that kind, so a new code needs a case in
 * each. Calendar arithmetic rests on one pair of functions between day numbers and civil dates.
 * Currency and the locale's date texts follow the current C locale, and each thread caches the
 * offset of one local hour.
 */
#include "engine/Formats.h"

#include <langinfo.h>
#include <time.h>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <string>
#include <vector>

namespace quillon {

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr int kSignificantDigits = 15;
// 1 January 0001 and 31 December 9999, as day numbers.
constexpr double kMinSerial = -693593;
constexpr double kMaxSerial = 2958465;
// Used where the locale gives the POSIX defaults (two-digit years are ambiguous).
constexpr const char* kPosixShortDate = "%Y-%m-%d";
constexpr const char* kPosixLongTime = "%H:%M:%S";
// Day number of 1970-01-01 counted from 1899-12-30.
constexpr int64_t kUnixEpochSerial = 25569;

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A month outside 1 to 12 has 0 days, so no day number can be valid in it.
int daysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return (m == 2 && isLeapYear(y)) ? 29 : kDays[m - 1];
}

// Days since 1899-12-30 of a proleptic Gregorian date (civil-from-days algorithm).
int64_t serialFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day at the very end; January and February
  // therefore belong to the year before.
  int64_t yy = static_cast<int64_t>(y) - (m <= 2 ? 1 : 0);
  // Eras are blocks of 400 years. The shift by 399 makes the division round down for negative
  // years, so yoe stays within 0 to 399.
  int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  int64_t yoe = yy - era * 400;
  int64_t mp = (m + 9) % 12;
  // With March as month 0, (153 * mp + 2) / 5 gives the days before the month: 0 for March, 31 for
  // April, 61 for May.
  int64_t doy = (153 * mp + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970. For
  // that day era is 4 and doe 135080, so 584388 + 135080 - 719468 is 0 and the result is 25569.
  return era * 146097 + doe - 719468 + kUnixEpochSerial;
}

// The inverse of serialFromCivil, by the same March-based years. Serial 0 gives z 693899, era 4,
// doe 109511, yoe 299 and doy 304, hence month index 9 and day 30: 30 December 1899.
void civilFromSerial(int64_t serial, int& y, int& m, int& d) {
  int64_t z = serial - kUnixEpochSerial + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far within the era, so that dividing by 365 gives the right
  // year up to its last day.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

enum class CodeKind {
  Unknown,
  DigitRun,  // "NN", "NNN", ...: padded rounded value
  Grouped,   // "N"
  Real,      // "R"
  Whole,     // "S" or empty
  Currency,  // "C"
  Integer,   // "I"
  Two,       // "GG", "AA", "YY", "SA", "DA", "SN"
  Four,      // "YYYY"
  Millis,    // "SL"
  DayMonth,
  HourMinute,
  MinuteSecond,
  HourMinuteSecond,
  MonthYear2,
  MonthYear4,
  Date2,
  Date4,
  DateTime4,
};

// Codes are compared exactly, upper case included. The run of N needs at least two letters, which
// leaves a single N to mean the grouped number.
CodeKind classify(std::string_view code) {
  if (code.empty() || code == "S") return CodeKind::Whole;
  if (code.size() >= 2 && code.find_first_not_of('N') == std::string_view::npos)
    return CodeKind::DigitRun;
  if (code == "N") return CodeKind::Grouped;
  if (code == "R") return CodeKind::Real;
  if (code == "C") return CodeKind::Currency;
  if (code == "I") return CodeKind::Integer;
  if (code == "GG" || code == "AA" || code == "YY" || code == "SA" || code == "DA" || code == "SN")
    return CodeKind::Two;
  if (code == "YYYY") return CodeKind::Four;
  if (code == "SL") return CodeKind::Millis;
  if (code == "GGAA") return CodeKind::DayMonth;
  if (code == "SADA") return CodeKind::HourMinute;
  if (code == "DASN") return CodeKind::MinuteSecond;
  if (code == "SADASN") return CodeKind::HourMinuteSecond;
  if (code == "AAYY") return CodeKind::MonthYear2;
  if (code == "AAYYYY") return CodeKind::MonthYear4;
  if (code == "GGAAYY") return CodeKind::Date2;
  if (code == "GGAAYYYY") return CodeKind::Date4;
  if (code == "GGAAYYYYSADASN") return CodeKind::DateTime4;
  return CodeKind::Unknown;
}

std::string nonFiniteText(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// Decimal digits of |round(v)|, rounding half to even (the FPU default).
std::string roundedDigits(double v) {
  // The largest double has 309 digits before the point, so 400 bytes hold any finite value.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(std::nearbyint(v)));
  return buf;
}

// Zero-padded to width; a longer number keeps its last digits.
std::string padDigits(std::string digits, size_t width) {
  if (digits.size() > width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

// The sign stands outside the width: -5 at width 3 gives "-005". The sign is taken from the
// rounded value, so -0.4 gives zeros without a minus.
std::string paddedRounded(double v, size_t width) {
  std::string s = padDigits(roundedDigits(v), width);
  return std::nearbyint(v) < 0 ? "-" + s : s;
}

std::string two(int v) { return padDigits(std::to_string(v < 0 ? -v : v), 2); }
std::string four(int v) { return padDigits(std::to_string(v < 0 ? -v : v), 4); }

// Inserts sep between groups of three digits, counted from the right.
std::string groupThousands(const std::string& digits, const std::string& sep) {
  if (sep.empty()) return digits;
  std::string out;
  size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A separator goes in where a multiple of three digits remains: for 1234567 that is before the
    // 2 and before the 5. The test on i keeps one from leading the text.
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

// "N", "R", "S": "." groups, "," fraction of up to maxFraction digits, zeros dropped.
std::string groupedNumber(double v, int maxFraction) {
  if (!std::isfinite(v)) return nonFiniteText(v);
  // A double holds about 15 significant digits; fraction digits beyond them are noise.
  double mag = std::fabs(v);
  // The count of digits before the point; log10 is only taken from 1 upwards, so zero never
  // reaches it.
  int intDigits = mag >= 1 ? static_cast<int>(std::floor(std::log10(mag))) + 1 : 0;
  // 1234.5 has 4 integer digits, which leaves 11 for the fraction when maxFraction is 14 and 3
  // when it is 3. From 15 integer digits on there is no fraction.
  int fraction = std::clamp(kSignificantDigits - intDigits, 0, maxFraction);
  std::vector<char> buf(420);
  std::snprintf(buf.data(), buf.size(), "%.*f", fraction, mag);
  std::string s = buf.data();
  std::string intPart = s, frac;
  if (size_t dot = s.find('.'); dot != std::string::npos) {
    intPart = s.substr(0, dot);
    frac = s.substr(dot + 1);
  }
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string out = groupThousands(intPart, ".");
  if (!frac.empty()) out += "," + frac;
  // Without this test -0.0004 printed to three decimals would read as minus zero.
  bool zero = intPart.find_first_not_of('0') == std::string::npos && frac.empty();
  return (v < 0 && !zero) ? "-" + out : out;
}

// "C": two decimals with the locale's grouping and decimal point.
std::string currencyNumber(double v) {
  if (!std::isfinite(v)) return nonFiniteText(v);
  // Uses the numeric fields of the locale, not the monetary ones, so no currency symbol is added.
  const lconv* lc = std::localeconv();
  std::string point = (lc && lc->decimal_point && *lc->decimal_point) ? lc->decimal_point : ".";
  std::string sep = (lc && lc->thousands_sep) ? lc->thousands_sep : "";
  char buf[420];
  std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v));
  std::string s = buf;
  size_t dot = s.find('.');
  std::string intPart = s.substr(0, dot), frac = s.substr(dot + 1);
  std::string out = groupDigits(intPart, sep, lc ? lc->grouping : nullptr) + point + frac;
  bool zero = s.find_first_not_of("0.") == std::string::npos;
  if (v < 0 && !zero) out = "-" + out;
  size_t b = out.find_first_not_of(' '), e = out.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}

// Only exactly zero stands for no date; 0.25 is six o'clock on 30 December 1899 and is written as
// that day.
bool isZeroDate(double v) { return v == 0.0; }

// ---- reading ---------------------------------------------------------------

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional "-" and 1..maxDigits digits, nothing else.
std::optional<double> readPlainInteger(std::string_view s, size_t maxDigits) {
  bool neg = false;
  if (!s.empty() && s.front() == '-') {
    neg = true;
    s.remove_prefix(1);
  }
  // The limit counts digits without the sign, so "-12" passes where two are allowed. An empty text
  // or a lone minus is refused.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  // Summed up as a double, so a long run of digits loses precision or ends at infinity instead of
  // overflowing an integer.
  double v = 0;
  for (char c : s) {
    if (!isDigit(c)) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return neg ? -v : v;
}

// Digits grouped by groupSep, then optionally decimal point and digits.
std::optional<double> readGrouped(std::string_view s, std::string_view groupSep,
                                  std::string_view point) {
  bool neg = false;
  if (!s.empty() && s.front() == '-') {
    neg = true;
    s.remove_prefix(1);
  }
  std::string digits, frac;
  bool inFrac = false, any = false;
  size_t i = 0;
  // The decimal point is tested before the group separator, so it wins if the two are equal.
  // Separators are accepted anywhere after the first digit and before the point; group sizes are
  // not checked. "1.234,5" with "." and "," collects the digits 1234 and the fraction 5.
  while (i < s.size()) {
    if (isDigit(s[i])) {
      (inFrac ? frac : digits) += s[i];
      any = true;
      ++i;
    } else if (!inFrac && !point.empty() && s.substr(i, point.size()) == point) {
      inFrac = true;
      i += point.size();
    } else if (!inFrac && !groupSep.empty() && s.substr(i, groupSep.size()) == groupSep &&
               !digits.empty()) {
      i += groupSep.size();
    } else {
      return std::nullopt;
    }
  }
  // Refuses texts made up of a sign or a decimal point alone.
  if (!any) return std::nullopt;
  std::string text = (digits.empty() ? "0" : digits) + (frac.empty() ? "" : "." + frac);
  double v = std::strtod(text.c_str(), nullptr);
  return neg ? -v : v;
}

int currentLocalYear() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 2000;
  return tm.tm_year + 1900;
}

// Two-digit years fall within fifty years of the current one.
int expandYear(int yy, size_t digitCount) {
  // Judged by the digits typed, not the value: "0024" stays year 24, while "24" goes through the
  // window.
  if (digitCount > 2) return yy;
  // In 2030 the window runs from 1980 to 2079: 24 first becomes 1924, lies below 1980 and moves to
  // 2024, while 85 stays 1985.
  int pivot = currentLocalYear() - 50;
  int y = pivot / 100 * 100 + yy;
  if (y < pivot) y += 100;
  return y;
}

// Reads a sequence of number fields and separators. Field letters: d day, m month,
// y year (two-digit window), Y year, H hour, M minute, S second. Separators: "."
// accepts ".", "/" or "-"; ":" accepts ":"; " " accepts one or more blanks.
struct Fields {
  // Day and month default to 1, so a month-and-year pattern yields the first of the month. The
  // year has no usable default; readDate fills it in when hasYear stays false.
  int day = 1, month = 1, year = 0, hour = 0, minute = 0, second = 0;
  bool hasYear = false;
};

// Walks the pattern and the text together. f is filled as it goes, so after a false return it can
// hold values from the part that did match.
bool readFields(std::string_view s, std::string_view pattern, Fields& f) {
  size_t i = 0;
  for (char p : pattern) {
    if (p == '.') {
      if (i >= s.size() || (s[i] != '.' && s[i] != '/' && s[i] != '-')) return false;
      ++i;
    } else if (p == ':') {
      if (i >= s.size() || s[i] != ':') return false;
      ++i;
    } else if (p == ' ') {
      if (i >= s.size() || s[i] != ' ') return false;
      while (i < s.size() && s[i] == ' ') ++i;
    } else {
      // Fields may be shorter than their maximum, so "5.3.24" fits "d.m.y". Because a field stops
      // at its maximum, a third digit of a day meets the separator test and fails.
      size_t maxDigits = (p == 'Y') ? 4 : 2;
      size_t start = i;
      int v = 0;
      while (i < s.size() && isDigit(s[i]) && i - start < maxDigits) v = v * 10 + (s[i++] - '0');
      size_t n = i - start;
      if (n == 0) return false;
      switch (p) {
        case 'd':
          f.day = v;
          break;
        case 'm':
          f.month = v;
          break;
        case 'y':
        case 'Y':
          f.year = expandYear(v, n);
          f.hasYear = true;
          break;
        case 'H':
          f.hour = v;
          break;
        case 'M':
          f.minute = v;
          break;
        case 'S':
          f.second = v;
          break;
        default:
          return false;
      }
    }
  }
  // Text left over after the pattern ends makes the whole read fail.
  return i == s.size();
}

bool validDate(const Fields& f) {
  return f.year >= 1 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
         f.day <= daysInMonth(f.year, f.month);
}
bool validTime(const Fields& f) {
  return f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 && f.second >= 0 &&
         f.second <= 59;
}

// "__.__.____", "__.__._______:__:__" and the like: the written form of no date.
bool isZeroDateText(std::string_view s) {
  // At least one underscore is required, so an empty text or bare separators do not count as the
  // zero date.
  if (s.find('_') == std::string_view::npos) return false;
  return s.find_first_not_of("_.: ") == std::string_view::npos;
}

// Six o'clock is 21600000 ms of 86400000, which gives 0.25.
double timeFraction(int h, int m, int s, int ms = 0) {
  return (h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms) / kMsPerDay;
}

// The result carries no day, only a fraction below 1; fields that the pattern lacks count as 0.
std::optional<double> readTime(std::string_view s, std::string_view pattern) {
  Fields f;
  if (!readFields(s, pattern, f) || !validTime(f)) return std::nullopt;
  return timeFraction(f.hour, f.minute, f.second);
}

std::optional<double> readDate(std::string_view s, std::string_view pattern, bool withTime) {
  if (isZeroDateText(s)) return 0.0;
  Fields f;
  bool ok = readFields(s, pattern, f);
  if (!ok && withTime) {
    // The time part may be left out, or given without seconds.
    Fields g;
    // Cutting "d.m.Y H:M:S" at its blank leaves "d.m.Y", and cutting at its last colon leaves
    // "d.m.Y H:M". The retries fill a new Fields, so nothing from the failed first try remains.
    std::string p(pattern);
    if (readFields(s, p.substr(0, p.find(' ')), g) || readFields(s, p.substr(0, p.rfind(':')), g)) {
      f = g;
      ok = true;
    }
  }
  if (!ok) return std::nullopt;
  // Must come before validDate: year 0 would be refused, and whether 29 February exists depends on
  // the year.
  if (!f.hasYear) f.year = currentLocalYear();
  if (!validDate(f) || !validTime(f)) return std::nullopt;
  return encodeDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

}  // namespace

std::string lastDigits(int64_t value, size_t width) {
  // Negated as unsigned, because the magnitude of INT64_MIN does not fit in int64_t. The sign is
  // dropped: -1234567 at width 6 gives "234567".
  const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  return padDigits(std::to_string(magnitude), width);
}

// grouping follows the C library's lconv form: one group size per char, counted from the right,
// with CHAR_MAX meaning no further grouping. Sizes 3 and 2 with a comma turn 12345678 into
// 1,23,45,678.
std::string groupDigits(const std::string& digits, const std::string& sep, const char* grouping) {
  if (sep.empty() || !grouping || *grouping <= 0 || *grouping == CHAR_MAX) return digits;
  std::string out;
  size_t end = digits.size();
  const char* g = grouping;
  int size = *g;
  // Strictly greater, so that a number filling its last group exactly gets no separator in front.
  while (size > 0 && size != CHAR_MAX && end > static_cast<size_t>(size)) {
    out.insert(0, sep + digits.substr(end - size, size));
    end -= size;
    if (g[1] != 0) size = *++g;  // the last size repeats
  }
  out.insert(0, digits.substr(0, end));
  return out;
}

// Works in three steps: the grouped and currency kinds, whose helpers deal with infinities and NaN
// themselves, then the plain rounded kinds, then the kinds that need calendar fields. An unknown
// code gives an empty text whatever the value.
std::string formatByCode(double value, std::string_view code) {
  CodeKind kind = classify(code);
  switch (kind) {
    case CodeKind::Unknown:
      return std::string();
    case CodeKind::Grouped:
      return groupedNumber(value, 3);
    case CodeKind::Real:
      return groupedNumber(value, 14);
    case CodeKind::Whole:
      return groupedNumber(std::nearbyint(value), 0);
    case CodeKind::Currency:
      return currencyNumber(value);
    default:
      break;
  }
  // Has to stand before the remaining kinds, which print digits or decode a date and need a finite
  // value.
  if (!std::isfinite(value)) return nonFiniteText(value);
  switch (kind) {
    case CodeKind::DigitRun:
      return paddedRounded(value, code.size());
    case CodeKind::Integer:
      return std::nearbyint(value) < 0 ? "-" + roundedDigits(value) : roundedDigits(value);
    case CodeKind::Two:
      return paddedRounded(value, 2);
    case CodeKind::Four:
      return paddedRounded(value, 4);
    default:
      break;
  }
  DateTimeParts p = decodeDateTime(value);
  switch (kind) {
    case CodeKind::Millis:
      // Milliseconds within the current minute, unpadded: 12 s and 34 ms give 12034.
      return std::to_string(p.second * 1000 + p.ms);
    case CodeKind::DayMonth:
      return two(p.day) + "." + two(p.month);
    case CodeKind::HourMinute:
      return two(p.hour) + ":" + two(p.minute);
    case CodeKind::MinuteSecond:
      return two(p.minute) + ":" + two(p.second);
    case CodeKind::HourMinuteSecond:
      return two(p.hour) + ":" + two(p.minute) + ":" + two(p.second);
    case CodeKind::MonthYear2:
      return two(p.month) + "." + two(p.year);
    case CodeKind::MonthYear4:
      return two(p.month) + "." + four(p.year);
    case CodeKind::Date2:
      if (isZeroDate(value)) return "__.__.__";
      return two(p.day) + "." + two(p.month) + "." + two(p.year);
    case CodeKind::Date4:
      if (isZeroDate(value)) return "__.__.____";
      return two(p.day) + "." + two(p.month) + "." + four(p.year);
    case CodeKind::DateTime4:
      if (isZeroDate(value)) return "__.__._______:__:__";
      return two(p.day) + "." + two(p.month) + "." + four(p.year) + " " + two(p.hour) + ":" +
             two(p.minute) + ":" + two(p.second);
    default:
      return std::string();
  }
}

std::optional<double> parseByCode(std::string_view text, std::string_view code) {
  std::string_view s = trimBlanks(text);
  CodeKind kind = classify(code);
  switch (kind) {
    case CodeKind::Unknown:
      return std::nullopt;
    case CodeKind::DigitRun:
      // As many digits as the code has letters are accepted at most; fewer are fine, so padding is
      // not required.
      return readPlainInteger(s, code.size());
    case CodeKind::Integer:
      return readPlainInteger(s, 400);
    case CodeKind::Two:
      return readPlainInteger(s, 2);
    case CodeKind::Four:
      return readPlainInteger(s, 4);
    case CodeKind::Grouped:
    case CodeKind::Real:
    case CodeKind::Whole:
      // The whole-number kind passes an empty decimal point, so a comma in the text makes the
      // parse fail.
      return readGrouped(s, ".", kind == CodeKind::Whole ? "" : ",");
    case CodeKind::Currency: {
      const lconv* lc = std::localeconv();
      std::string point = (lc && lc->decimal_point && *lc->decimal_point) ? lc->decimal_point : ".";
      std::string sep = (lc && lc->thousands_sep) ? lc->thousands_sep : "";
      return readGrouped(s, sep, point);
    }
    case CodeKind::Millis: {
      auto v = readPlainInteger(s, 5);
      // The upper bound is the last millisecond of a minute, the same range the formatter writes
      // for this code.
      if (!v || *v < 0 || *v > 59999) return std::nullopt;
      return *v / kMsPerDay;
    }
    case CodeKind::HourMinute:
      return readTime(s, "H:M");
    case CodeKind::MinuteSecond:
      return readTime(s, "M:S");
    case CodeKind::HourMinuteSecond:
      return readTime(s, "H:M:S");
    case CodeKind::DayMonth:
      return readDate(s, "d.m", false);
    case CodeKind::MonthYear2:
      return readDate(s, "m.y", false);
    case CodeKind::MonthYear4:
      return readDate(s, "m.Y", false);
    case CodeKind::Date2:
      return readDate(s, "d.m.y", false);
    case CodeKind::Date4:
      return readDate(s, "d.m.Y", false);
    case CodeKind::DateTime4:
      return readDate(s, "d.m.Y H:M:S", true);
  }
  return std::nullopt;
}

// ---- date-time values --------------------------------------------------------

double encodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms) {
  // Fields are not checked here; readDate validates them before it calls.
  double days = static_cast<double>(serialFromCivil(year, month, day));
  // For negative days the time is subtracted: six o'clock on 29 December 1899 is -1.25, not -0.75.
  // decodeDateTime relies on this form.
  double t = timeFraction(hour, minute, second, ms);
  // As the classic date type: the fraction is the time of day on either side of zero.
  return days >= 0 ? days + t : days - t;
}

DateTimeParts decodeDateTime(double dt) {
  DateTimeParts p;
  // Values outside the years 1 to 9999, infinities and NaN give a default-made DateTimeParts. The
  // upper bound is exclusive, one day past the last, so that times on 31 December 9999 still pass.
  if (!std::isfinite(dt) || dt < kMinSerial || dt >= kMaxSerial + 1) return p;
  int64_t day;
  int64_t msOfDay;
  if (dt >= 0) {
    // Day and time are rounded together, so a time that rounds up to midnight moves the day on as
    // well: 0.99999999999 becomes day 1 at 00:00.
    int64_t total = std::llround(dt * kMsPerDay);
    day = total / static_cast<int64_t>(kMsPerDay);
    msOfDay = total % static_cast<int64_t>(kMsPerDay);
  } else {
    // Truncation goes toward zero and the fraction counts away from it: -1.25 is day -1 with 0.25
    // of a day, six o'clock.
    day = static_cast<int64_t>(std::trunc(dt));
    msOfDay = std::llround((static_cast<double>(day) - dt) * kMsPerDay);
    if (msOfDay >= static_cast<int64_t>(kMsPerDay)) {
      --day;
      msOfDay -= static_cast<int64_t>(kMsPerDay);
    }
  }
  civilFromSerial(day, p.year, p.month, p.day);
  p.hour = static_cast<int>(msOfDay / 3600000);
  p.minute = static_cast<int>(msOfDay / 60000 % 60);
  p.second = static_cast<int>(msOfDay / 1000 % 60);
  p.ms = static_cast<int>(msOfDay % 1000);
  return p;
}

namespace {

// Integer division truncates toward zero, but times before 1970 need rounding down: -1 / 86400
// must give day -1, not day 0.
std::time_t floorDiv(std::time_t a, std::time_t b) {
  const std::time_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The calendar fields of t + offset seconds as plain arithmetic (UTC rules).
std::tm fieldsAt(std::time_t t, long offset) {
  // With offset 0, t = -1 gives day -1 and second 86399, which is 23:59:59 on 31 December 1969.
  // The weekday, the day of the year and the summer-time flag stay 0.
  const std::time_t local = t + offset;
  const std::time_t day = floorDiv(local, 86400);
  const std::time_t secondOfDay = local - day * 86400;
  std::tm tm{};
  int y = 0, m = 0, d = 0;
  civilFromSerial(int64_t(day) + kUnixEpochSerial, y, m, d);
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = int(secondOfDay / 3600);
  tm.tm_min = int(secondOfDay / 60 % 60);
  tm.tm_sec = int(secondOfDay % 60);
  return tm;
}

// Compares only the fields that fieldsAt fills in. A difference means the library does not follow
// plain arithmetic here, as in zones that count leap seconds.
bool sameFields(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// One UTC hour in which local time is UTC plus a fixed offset: checked with the C
// library at both ends of the hour (the zone's rules never change twice within one), so
// the many stamps of one run that fall into the same hour need no call into the library.
struct LocalHour {
  std::time_t start = 0;
  // The zone it was checked in: these change when the zone is set again (tzset).
  const char* standardName = nullptr;
  const char* summerName = nullptr;
  long zone = 0;
  long offset = 0;
  bool fixed = false;  // false: not known, or a change of offset falls into the hour
  bool known = false;
};

// Keeps one checked hour per thread, so no lock is needed. Times that jump between hours cost two
// library calls for each new hour.
bool localFields(std::time_t t, std::tm& out) {
  thread_local LocalHour hour;
  const std::time_t start = floorDiv(t, 3600) * 3600;
  if (!hour.known || hour.start != start || hour.standardName != tzname[0] ||
      hour.summerName != tzname[1] || hour.zone != timezone) {
    std::tm first{}, last{};
    // The last second of the hour, since the next full hour may already have another offset.
    const std::time_t end = start + 3599;
    const bool fixed = localtime_r(&start, &first) && localtime_r(&end, &last) &&
                       first.tm_gmtoff == last.tm_gmtoff &&
                       sameFields(first, fieldsAt(start, first.tm_gmtoff)) &&
                       sameFields(last, fieldsAt(end, last.tm_gmtoff));
    // An hour that failed the check is stored too, so later times in it go straight to the library
    // call below without being checked again.
    hour = LocalHour{start, tzname[0], tzname[1], timezone, fixed ? first.tm_gmtoff : 0, fixed,
                     true};
  }
  if (hour.fixed) {
    out = fieldsAt(t, hour.offset);
    return true;
  }
  return localtime_r(&t, &out) != nullptr;  // leap seconds, an hour with a change
}

}  // namespace

double dateTimeFromUnix(std::time_t t, int milliseconds) {
  std::tm tm{};
  // A time the library cannot convert becomes 0, the value that the date codes write as no date.
  if (!localFields(t, tm)) return 0;
  return encodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec, milliseconds);
}

namespace {

// The calendar fields of a date-time, for the C library; the day of the week and of the
// year are left to whoever needs them.
std::tm tmOf(const DateTimeParts& p) {
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  // A negative flag makes mktime work out for itself whether summer time applies.
  tm.tm_isdst = -1;
  return tm;
}

}  // namespace

std::time_t unixFromDateTime(double dt) {
  // Milliseconds are dropped here. mktime returns -1 on failure, which is also the result for the
  // last second before 1970.
  std::tm tm = tmOf(decodeDateTime(dt));
  return std::mktime(&tm);
}

double nowDateTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return dateTimeFromUnix(ts.tv_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

namespace {

// The locale's date or time format; the POSIX locale's two-digit-year date is
// replaced by the unambiguous ISO form.
std::string formatParts(double dt, bool date) {
  DateTimeParts p = decodeDateTime(dt);
  std::tm tm = tmOf(p);
  int64_t serial = serialFromCivil(p.year, p.month, p.day);
  // Weekdays count from Sunday as 0, so serial 0 must give 6. Adding 7 keeps negative serials in
  // range: -1 gives (-1 + 7 + 6) % 7 = 5, a Friday.
  tm.tm_wday = static_cast<int>(((serial % 7) + 7 + 6) % 7);  // 30.12.1899 was a Saturday
  // Both fields are filled in because a locale's format may ask strftime for the day's name or
  // number.
  tm.tm_yday = static_cast<int>(serial - serialFromCivil(p.year, 1, 1));
  const char* fmt = nl_langinfo(date ? D_FMT : T_FMT);
  std::string f = fmt ? fmt : "";
  if (date && (f.empty() || f == "%m/%d/%y")) f = kPosixShortDate;
  if (!date && f.empty()) f = kPosixLongTime;
  char buf[256];
  // strftime returns 0 when the text does not fit, and the result is then empty.
  size_t n = std::strftime(buf, sizeof buf, f.c_str(), &tm);
  return std::string(buf, n);
}

}  // namespace

std::string shortDateText(double dt) { return formatParts(dt, true); }
std::string longTimeText(double dt) { return formatParts(dt, false); }

// ---- lenient numbers -----------------------------------------------------------

int64_t LenientStrToInt(std::string_view text, int64_t fallback) {
  bool negative = false, inFraction = false, anyDigit = false, overflow = false;
  uint64_t whole = 0;
  int firstFraction = -1;    // first fraction digit
  bool restNonZero = false;  // any non-zero fraction digit after the first
  constexpr uint64_t kLimit = static_cast<uint64_t>(INT64_MAX);
  // Characters other than digits, minus signs and the first comma are skipped, so dots work as
  // group separators. A minus counts wherever it stands.
  for (char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c == ',' && !inFraction) {
      inFraction = true;
    } else if (isDigit(c)) {
      anyDigit = true;
      int d = c - '0';
      if (!inFraction) {
        // Tested before multiplying, so whole never exceeds INT64_MAX.
        if (whole > (kLimit - d) / 10)
          overflow = true;
        else
          whole = whole * 10 + d;
      } else if (firstFraction < 0) {
        // The first fraction digit and whether anything non-zero follows are enough to tell below,
        // above or exactly half. "2,5" is exactly half and gives 2, "3,5" gives 4 and "2,501"
        // gives 3.
        firstFraction = d;
      } else if (d != 0) {
        restNonZero = true;
      }
    }
  }
  if (!anyDigit) return fallback;
  // Too large a number is held at the nearest limit. The magnitude of INT64_MIN also counts as
  // overflow and so still comes out right.
  if (overflow) return negative ? INT64_MIN : INT64_MAX;
  // Half to even on the magnitude, which is the same as on the signed value.
  bool up = firstFraction > 5 || (firstFraction == 5 && (restNonZero || (whole & 1)));
  // At INT64_MAX rounding up is left out, as the conversion to a signed value would no longer fit.
  if (up && whole < kLimit) ++whole;
  int64_t v = static_cast<int64_t>(whole);
  return negative ? -v : v;
}

}  // namespace quillon
