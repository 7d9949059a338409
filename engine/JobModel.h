#pragma once
// What one run of the engine consumes: the mode, the word rules, the file sources,
// the run-wide settings and the per-job stamps. The engine only reads these.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/QText.h"

namespace quillon {

// Job modes.
inline constexpr int kModeSingleSearch = 1;
inline constexpr int kModeSingleReplace = 2;
inline constexpr int kModeMultiSearch = 3;
inline constexpr int kModeMultiReplace = 4;

constexpr bool isReplaceMode(int mode) {
  return mode == kModeSingleReplace || mode == kModeMultiReplace;
}
constexpr bool isSingleMode(int mode) {
  return mode == kModeSingleSearch || mode == kModeSingleReplace;
}

inline constexpr int kMaxGroupNo = 10000;

// One row of the word list. Field order is the stored order.
struct TWordObj {
  TString SearchText;
  TString SubMatchText;
  TString ReplaceText;
  bool CaseSens = false;
  bool RegExUse = false;
  bool WholeWords = false;
  bool MatchRequired = false;
  bool NoMatchRequired = false;
  bool SearchOnly = false;
  bool OnceInFile = false;
  bool StopAfterFirstFile = false;
  bool KeepCaseSens = false;
  bool UseSearchStarter = false;
  bool UseSearchStopper = false;
  int FileFormatKind = 0;  // 0..7, see Scopes.h
  int RangeFirst = 0;
  int RangeFirst2 = 0;
  int RangeLast = 0;
  int RangeLast2 = 0;
  int GroupNo = 0;
  TString CsvSeparator = T(";");

  bool operator==(const TWordObj&) const = default;
};

// The on-matched choice of the word editor, as an index 0..5.
enum OnMatchedIndex {
  kOnMatchedContinue = 0,
  kOnMatchedOnceInFile = 1,
  kOnMatchedStopAfterFirstFile = 2,
  kOnMatchedOnceAndStop = 3,
  kOnMatchedStarter = 4,
  kOnMatchedStopper = 5,
};

inline int onMatchedIndex(const TWordObj& w) {
  if (w.OnceInFile && w.StopAfterFirstFile) return kOnMatchedOnceAndStop;
  if (w.OnceInFile) return kOnMatchedOnceInFile;
  if (w.StopAfterFirstFile) return kOnMatchedStopAfterFirstFile;
  if (w.UseSearchStarter) return kOnMatchedStarter;
  if (w.UseSearchStopper) return kOnMatchedStopper;
  return kOnMatchedContinue;
}

inline void setOnMatchedIndex(TWordObj& w, int index) {
  w.OnceInFile = index == kOnMatchedOnceInFile || index == kOnMatchedOnceAndStop;
  w.StopAfterFirstFile = index == kOnMatchedStopAfterFirstFile || index == kOnMatchedOnceAndStop;
  w.UseSearchStarter = index == kOnMatchedStarter;
  w.UseSearchStopper = index == kOnMatchedStopper;
}

inline const char* const kOnMatchedTexts[] = {
    "Continue scanning",
    "Search within one file only once",
    "Stop the search operation after the first file found",
    "Search within one file only once. Stop searching when found",
    "Use Search Starter",
    "Use Search Stopper",
};

// The requirement choice: 0 "Not Required", 1 "Match Required", 2 "No Match Required".
inline int requirementIndex(const TWordObj& w) {
  if (w.MatchRequired) return 1;
  if (w.NoMatchRequired) return 2;
  return 0;
}

inline void setRequirementIndex(TWordObj& w, int index) {
  w.MatchRequired = index == 1;
  w.NoMatchRequired = index == 2;
}

inline const char* const kRequirementTexts[] = {"Not Required", "Match Required",
                                                "No Match Required"};

inline const char* const kFileFormatTexts[] = {
    "Normal",
    "Within a particular character range",
    "Within Range of Two Lines",
    "Search in Column Range",
    "By Specifying Line and Column Range",
    "Search in a column of CSV format file",
    "Search in 2 Column Range in CSV format file",
    "Search By Specifying Line and Column Range in CSV File",
};

// One row of the source list.
struct TSrcFileSelRec {
  TString SourcePath;
  TString DestDir;
  TString IncludeMasks = T("*.*");
  TString ExcludeMasks;
  char SourceKind = 'D';  // 'F' single file, 'D' directory
  char SubDirs = 'Y';     // 'Y' walk sub-directories, 'N' not
  int64_t MinSize = 0;    // bytes, 0 = no bound
  int64_t MaxSize = 0;    // bytes, 0 = no bound
  int SourceOption = 0;
  double ModifiedFrom = 0;  // days since 1899-12-30, 0 = no bound
  double ModifiedTo = 0;
  bool ByFileName = false;
  // How the walk treats what it meets; all off keeps a source's results as they were.
  bool FollowLinks = false;     // enter links to folders (a folder reached twice is skipped)
  bool SkipBinary = false;      // leave out files with a NUL byte in their first block
  bool SkipHidden = false;      // leave out files and folders whose names begin with "."
  bool UseIgnoreFiles = false;  // leave out what .gitignore and .ignore files exclude

  bool operator==(const TSrcFileSelRec&) const = default;
};

// Whether a source sets any of the walk flags (stored only then).
inline bool hasWalkFlags(const TSrcFileSelRec& s) {
  return s.FollowLinks || s.SkipBinary || s.SkipHidden || s.UseIgnoreFiles;
}

// One accepted match: rule index (0-based), 1-based position, length in characters.
struct MatchEntry {
  int ruleIndex = 0;
  int64_t position = 0;
  int64_t length = 0;
};

// The default word separators: blank, the punctuation run, vertical bar, grave accent,
// acute accent, double quote, apostrophe, carriage return, line feed, and the other
// white space of source and text files (tab, vertical tab, form feed), so that a word
// after a tab is a whole word too.
inline TString defaultWordDelimiters() {
  TString s = T(" .,;:!?*%+-/=<>\\@$#&^~({[]})_|`");
  if constexpr (kWideBuild) {
    s.push_back(TChar(0x00B4));
  } else {
    s.push_back(static_cast<TChar>(0xB4));  // acute accent in the 8-bit code page
  }
  s += T("\"'\r\n\t\v\f");
  return s;
}

class MemoryBudget;

// Run-wide settings the engine takes; filled from the settings store or the window.
struct RunSettings {
  bool regexGreedy = true;
  bool regexMultiLine = false;
  bool regexSingleLine = false;
  bool regexExtended = false;
  TString wordDelimiters = defaultWordDelimiters();
  bool usePdfFiles = true;
  bool useOleAutomation = true;
  int genMaxFileSize = 64;  // mebibytes; below 1 means no limit
  // The memory the texts of the files being searched may take at once (the run's bound,
  // a file alone may take it all); null: no bound. Shared by the copies of the settings.
  std::shared_ptr<MemoryBudget> memoryBudget;
  std::string tempDir;      // with a trailing "/"
  std::string programDir;   // with a trailing "/"
  int scannerCount = 0;     // files scanned at once; 0 or below: one per core
};

// Stamps that make a window's temporary files unique and fix a run's clock.
struct JobStamps {
  int windowNumber = 0;
  double runStartTime = 0;  // days since 1899-12-30
  int resultsCount = 0;     // the next processed file's number
};

// A whole job.
struct SearchJob {
  int mode = kModeMultiSearch;
  std::vector<TWordObj> words;
  std::vector<TSrcFileSelRec> sources;
};

}  // namespace quillon
