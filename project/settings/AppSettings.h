#pragma once
// The program's settings record, its built-in defaults and its store: QSettings with
// organisation "Brevanta" and application "Quillon" (an INI file under
// $XDG_CONFIG_HOME). Value names are the field names.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/JobModel.h"
#include "engine/QText.h"

class QSettings;

namespace quillon {

class UserDialogs;
class RecentFiles;

inline constexpr char kSettingsOrganisation[] = "Brevanta";
inline constexpr char kSettingsApplication[] = "Quillon";

inline constexpr int kDefaultMaxRecentFileCount = 10;
inline constexpr int kMinMaxRecentFileCount = 3;
inline constexpr int kMaxMaxRecentFileCount = 30;
inline constexpr int kDefaultGenMaxFileSize = 64;  // MB
inline constexpr int kGenMaxFileSizeLimit = 1650;  // MB, exclusive
// "MaxMemoryMB": 0 (or less) means half of the machine's memory.
inline constexpr int64_t kDefaultMaxMemoryMB = 0;
// The default destination of a new installation: a folder of its own under the home
// folder (made when a copy first goes in), never the home folder itself or a source.
inline constexpr char kDefaultDestFolderName[] = "Quillon Replaced";

inline constexpr char kMsgSettingsCannotRead[] =
    "Error ! Quillon default settings can not read from your registry.";
inline constexpr char kMsgSettingsCannotSave[] =
    "Error ! Quillon default settings can not save to your registry";
inline constexpr char kMsgRecentCannotSave[] =
    "Error ! Quillon settings can not save to your registry.";

struct TAppDefRec {
  TString IncFilePtr = T("*.*");
  TString ExcFilePtr;
  TString SourceDir;  // the home folder with a trailing "/"
  TString DestDir;    // "Quillon Replaced" under the home folder, with a trailing "/"
  TString WarmBeforeOpenPtr = T("*.exe;*.bat");
  // "Open in Editor": a command with %f (the file) and %l (the line); empty: the
  // desktop's handler for the file.
  TString EditorCommand;
  TString WordDelimiters = defaultWordDelimiters();  // not stored
  bool OnExitAskSaveChk = true;
  bool CaseSensChk = false;
  bool KeepCaseDefault = false;  // not stored
  bool RegExUseChk = true;
  bool RegExGreedyChk = true;
  bool RegExMultiLineChk = false;
  bool RegExSingleLineChk = false;
  bool RegExExtendedChk = false;
  bool RegExAnchoredChk = false;
  bool SubDirs = true;
  int64_t FileSizeOption = 0;
  int64_t MinFileSize = 0;
  int64_t MaxFileSize = 0;
  int DateOption = 0;  // 0..7
  double MinDate = 0;
  double MaxDate = 0;
  bool UsePDFFiles = true;
  bool UseOLEAutomation = true;
  int GenMaxFileSize = kDefaultGenMaxFileSize;
  int64_t MaxMemoryMB = kDefaultMaxMemoryMB;  // the run's memory bound for file texts
  int MaxRecentFileCount = kDefaultMaxRecentFileCount;
  // Keep a numbered backup ("name.~1~") of every file a changed copy replaces.
  bool KeepBackups = true;
  // The code page of 8-bit text, an ICU name ("windows-1252"); empty: the locale's.
  std::string CodePage;

  // Every field at its built-in default.
  TAppDefRec();
};

// The program's store: QSettings(kSettingsOrganisation, kSettingsApplication).
std::unique_ptr<QSettings> openSettingsStore();

// Built-in defaults, then every value that exists in store; bounds MaxRecentFileCount.
// An unreadable or malformed store (or a value that does not read as its type) leaves
// every default, after one message kMsgSettingsCannotRead. Returns false then.
bool LoadDefaultSettings(TAppDefRec& rec, QSettings& store, UserDialogs* dialogs);
// The same, then LoadRecentFiles on recent (with the record's MaxRecentFileCount).
bool LoadDefaultSettings(TAppDefRec& rec, RecentFiles& recent, QSettings& store,
                         UserDialogs* dialogs);

// Selects the stored "CodePage" (missing or empty: left as it is, the locale's). Called
// before the other values are read, since their texts are read in that code page. False
// for a name ICU does not know; the locale's set is then in use.
bool applyStoredCodePage(QSettings& store);
// Selects a code page for the running program and carries rec's texts over into it (the
// 8-bit build holds them as bytes of the code page). False for an unknown name.
bool switchCodePage(TAppDefRec& rec, const std::string& name);
// The options dialog's check of a code page name; the message, or empty when fine.
QString checkCodePage(const std::string& name);

// Maps a stored MaxRecentFileCount into 3..30; any other value gives 10.
int boundMaxRecentFileCount(long long stored);

// --- The options dialog's save ("&Save && Close").

// "Max file size (MB)": 1650 or more, or below 1, gives the message; empty when fine.
QString checkGenMaxFileSize(long long megabytes);

// The size choice (0..7) to the lower and upper bound in bytes; 7 "Custom" takes the
// two given numbers.
struct SizeBounds {
  int64_t lower = 0;
  int64_t upper = 0;
};
SizeBounds sizeChoiceBounds(int choice, int64_t customLower = 0, int64_t customUpper = 0);
// The size checks; the error text or empty.
QString checkFileSizes(int64_t lower, int64_t upper);

// The date choice (0..7) to the two dates: choices below 7 give 0 and 0; "Custom" gives
// each checked date, 0 for an unchecked one.
struct DateBounds {
  double from = 0;
  double to = 0;
};
DateBounds dateChoiceDates(int choice, bool fromChecked, double from, bool toChecked, double to);

// Writes the stored values of edited in the dialog's order and syncs. On failure shows
// kMsgSettingsCannotSave (store not writable) or the store's own error text, and
// returns false.
bool saveOptions(const TAppDefRec& edited, QSettings& store, UserDialogs* dialogs);
// After a successful save: target takes edited's fields except WordDelimiters,
// KeepCaseDefault and MaxRecentFileCount.
void applySavedOptions(TAppDefRec& target, const TAppDefRec& edited);

// The run-wide settings the engine takes from the record.
RunSettings toRunSettings(const TAppDefRec& rec, const std::string& tempDir = {},
                          const std::string& programDir = {});

}  // namespace quillon
