#pragma once
// The size and modification-date filters of a file source, as the source dialogs carry
// them, the size presets they offer and the date conversions of their pickers.

#include <QDate>
#include <QTime>
#include <cstdint>

#include "engine/JobModel.h"

namespace quillon {

struct SourceFilters {
  int64_t MinSize = 0;
  int64_t MaxSize = 0;
  int SourceOption = 0;  // index of the "File modified dates" choice
  double ModifiedFrom = 0;
  double ModifiedTo = 0;
  // What the walk leaves out or enters (off: as before).
  bool FollowLinks = false;
  bool SkipBinary = false;
  bool SkipHidden = false;
  bool UseIgnoreFiles = false;

  bool operator==(const SourceFilters&) const = default;
};

SourceFilters filtersOf(const TSrcFileSelRec& source);
void applyFilters(TSrcFileSelRec& source, const SourceFilters& filters);

inline const char* const kFileModifiedTexts[] = {
    "Any time",  "Within an hour", "Today",     "Yesterday",
    "This week", "This month",     "This Year", "Custom",
};
inline constexpr int kCustomChoice = 7;

// The walk options, as the search properties and the options dialog caption them.
inline constexpr const char* kWalkOptionsTitle = "Walking Folders";
inline constexpr const char* kSkipBinaryCaption = "Skip binary files";
inline constexpr const char* kSkipHiddenCaption = "Skip hidden files and folders";
inline constexpr const char* kUseIgnoreFilesCaption = "Honour .gitignore and .ignore files";
inline constexpr const char* kFollowLinksCaption = "Follow links to folders";

struct SizePreset {
  const char* caption;
  int64_t minSize;
  int64_t maxSize;
};
// As their captions say: "Up To" is an upper bound, "Over" a lower one.
inline constexpr SizePreset kSizePresets[] = {
    {"Any Size", 0, 0},         {"Up To 1 KB", 0, 1024},  {"Up To 100 KB", 0, 102400},
    {"Up To 1 MB", 0, 1048576}, {"Over 25 KB", 25600, 0}, {"Over 100 KB", 102400, 0},
    {"Over 1 MB", 1048576, 0},  {"Custom", 0, 0},
};
// An upper bound from here on counts as no bound when the dialog opens.
inline constexpr int64_t kNoUpperBoundFrom = 34000001;

// The size choice that the two byte counts open on.
int sizeChoiceFor(int32_t bigger, int32_t smaller);

// Date-times are days since 30 December 1899 (local time).
QDate dateOfDateTime(double dt);  // invalid for 0
QTime timeOfDateTime(double dt);
double dateTimeOf(const QDate& date, const QTime& time);

}  // namespace quillon

namespace quillon {

// The settings defaults a new source starts from ("SourceDir", "IncFilePtr",
// "ExcFilePtr", "DestDir", "SubDirs", "MinFileSize", "MaxFileSize", "DateOption",
// "MinDate", "MaxDate"); the main window fills it from the settings record.
struct SourceDefaults {
  TString sourceDir;
  TString includeMasks = T("*.*");
  TString excludeMasks;
  TString destDir;
  bool subDirs = true;
  SourceFilters filters;
};

}  // namespace quillon
