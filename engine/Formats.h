#pragma once
// The program's number and date formatting codes ("NNNNNN", "GGAAYYYYSADASN", ...),
// their reverse reading, the hexadecimal conversions and the lenient number reader.
// Dates are days since 30 December 1899 in a double.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "engine/QText.h"

namespace quillon {

// Rounded values ("NN...", "I", "GG", "YYYY", ...) round half to even; a negative one
// gets a "-" before its padded digits. Fractions of "N", "R" and "C" are rounded to
// their digits. Non-finite values give "NAN", "INF" or "-INF"; an unknown code gives "".
std::string formatByCode(double value, std::string_view code);
// The digits of |value| zero-padded on the left to width; a longer number keeps its last
// digits (as the "NNNNNN" codes do in temporary file names).
std::string lastDigits(int64_t value, size_t width);
// Digits grouped as a locale's grouping string says (each byte a group size from the
// right, the last repeating, CHAR_MAX or a size <= 0 ending the grouping); used by "C".
std::string groupDigits(const std::string& digits, const std::string& sep, const char* grouping);

// Reads text by the same code; nullopt when it does not fit. Surrounding blanks are
// ignored. Dates accept ".", "/" or "-" between their numbers, one or two digits per
// field, two-digit years within fifty years of now; "GGAA" takes the current year,
// "AAYY" the first of the month. The date-time code also reads a date alone or a time
// without seconds. The zero-date forms ("__.__.____", "__.__._______:__:__", ...) read
// as 0.
std::optional<double> parseByCode(std::string_view text, std::string_view code);

// Date-time helpers (local time). As with the classic date type, the whole part counts
// days (negative before 30.12.1899) and the fraction's magnitude is the time of day.
double dateTimeFromUnix(std::time_t t, int milliseconds = 0);
std::time_t unixFromDateTime(double dt);
double nowDateTime();
double encodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int ms = 0);
struct DateTimeParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, ms = 0;
};
DateTimeParts decodeDateTime(double dt);
// The system's short date and long time formats: the locale's D_FMT and T_FMT
// (LC_TIME) through strftime; the POSIX locale's "%m/%d/%y" is shown as "%Y-%m-%d".
std::string shortDateText(double dt);
std::string longTimeText(double dt);

// Hex data: every byte becomes two upper-case digits; back, only the hex digits (either
// case) count, taken in pairs, an odd last digit giving the byte of its value.
std::string bytesToHex(std::string_view bytes);
std::string hexToBytes(std::string_view hex);
// The same on the build's text. The wide build goes through the system code page, so
// that a character becomes the two digits of each of its bytes there ("AB" is "4142",
// U+00E9 in UTF-8 is "C3A9") and hex digits come back as the text of those bytes.
TString textToHex(TStringView text);
TString hexToText(TStringView hex);

// Reads an integer leniently: digits are kept and every other character skipped; the
// first "," starts the fraction; a "-" anywhere makes the value negative; the value is
// rounded half to even. A text without digits gives fallback. Values beyond 64 bits
// saturate at the largest or smallest 64-bit value.
int64_t LenientStrToInt(std::string_view text, int64_t fallback = 0);

}  // namespace quillon
