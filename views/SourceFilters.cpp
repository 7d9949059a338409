/*
 * Carries the size, date and walk filters between a source record and the value the dialogs edit,
 * and converts Qt dates to and from doubles whose whole part counts days and whose fraction is the
 * time of day.
 */
#include "views/SourceFilters.h"

#include <cmath>

namespace quillon {

namespace {
constexpr qint64 kMsPerDay = 86400000;
const QDate kEpoch(1899, 12, 30);
}  // namespace

SourceFilters filtersOf(const TSrcFileSelRec& s) {
  return {s.MinSize,     s.MaxSize,    s.SourceOption, s.ModifiedFrom,  s.ModifiedTo,
          s.FollowLinks, s.SkipBinary, s.SkipHidden,   s.UseIgnoreFiles};
}

void applyFilters(TSrcFileSelRec& s, const SourceFilters& f) {
  s.MinSize = f.MinSize;
  s.MaxSize = f.MaxSize;
  s.SourceOption = f.SourceOption;
  s.ModifiedFrom = f.ModifiedFrom;
  s.ModifiedTo = f.ModifiedTo;
  s.FollowLinks = f.FollowLinks;
  s.SkipBinary = f.SkipBinary;
  s.SkipHidden = f.SkipHidden;
  s.UseIgnoreFiles = f.UseIgnoreFiles;
}

// An exact preset pair gives its index, so 25600 and 0 give 4; an unlisted pair such as 0 and 2000
// gives Custom.
int sizeChoiceFor(int32_t bigger, int32_t smaller) {
  if (bigger == 0 && (smaller == 0 || smaller >= kNoUpperBoundFrom)) return 0;
  for (int i = 1; i < kCustomChoice; ++i) {
    if (kSizePresets[i].minSize == bigger && kSizePresets[i].maxSize == smaller) return i;
  }
  return kCustomChoice;
}

QDate dateOfDateTime(double dt) {
  const double day = std::floor(dt);
  if (day <= 0) return QDate();
  return kEpoch.addDays(qint64(day));
}

QTime timeOfDateTime(double dt) {
  const double frac = dt - std::floor(dt);
  qint64 ms = std::llround(frac * double(kMsPerDay));
  // Rounding a fraction just below 1 can reach 86400000, one past the day's last millisecond.
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;
  return QTime::fromMSecsSinceStartOfDay(int(ms));
}

double dateTimeOf(const QDate& date, const QTime& time) {
  const double day = date.isValid() ? double(kEpoch.daysTo(date)) : 0.0;
  const int ms = time.isValid() ? time.msecsSinceStartOfDay() : 0;
  return day + double(ms) / double(kMsPerDay);
}

}  // namespace quillon
