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

std::string formatByCode(double value, std::string_view code);
// Reads text by the same code; nullopt when it does not fit.
std::optional<double> parseByCode(std::string_view text, std::string_view code);

// Date-time helpers (local time).
double dateTimeFromUnix(std::time_t t, int milliseconds = 0);
std::time_t unixFromDateTime(double dt);
double nowDateTime();
double encodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int ms = 0);
struct DateTimeParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, ms = 0;
};
DateTimeParts decodeDateTime(double dt);
// The system's short date and long time formats.
std::string shortDateText(double dt);
std::string longTimeText(double dt);

TString textToHex(TStringView text);
TString hexToText(TStringView hex);

// Reads an integer leniently: surrounding blanks, a sign, a decimal fraction rounded
// half to even; anything unreadable gives fallback.
int64_t LenientStrToInt(std::string_view text, int64_t fallback = 0);

}  // namespace quillon
