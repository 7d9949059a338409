/*
 * Moves the default options between a TAppDefRec and a QSettings store, and checks entered values.
 * Loading is all or nothing for the values Reader takes: they go into a scratch record, which
 * replaces the defaults only when none was refused. The check functions return an empty text for a
 * good value and otherwise the message to show. Saving writes key by key and then syncs to learn
 * whether the store took it. Finally toRunSettings hands the options a run needs over to the
 * engine.
 */
#include "project/settings/AppSettings.h"

#include "engine/MemoryBudget.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

#include "engine/CodePage.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/RecentFiles.h"

namespace quillon {

namespace {

// "$name" here and "$size" below are places that the check functions fill by a plain text replace.
const char kMsgUnknownCodePage[] = "Unknown code page \"$name\".";
const char kMsgMaxFileSizeTooLarge[] = "Max filesize must be less than $size";
const char kMsgMaxFileSizeTooSmall[] = "Max filesize must be up to 0";
const char kMsgLowerBelowZero[] = "Error ! Check file sizes (\"This size or bigger\">=0).";
const char kMsgUpperBelowZero[] = "Error ! Check file sizes (\"This size or smaller\">=0).";
const char kMsgLowerNotBelowUpper[] =
    "Error ! Check file sizes (\"This size or bigger\"<\"This size or smaller\").";

// Lower and upper byte bounds of the size choices "Any Size" .. "Over 1 MB".
const SizeBounds kSizeChoices[7] = {{0, 0},       {1024, 0},   {102400, 0}, {1048576, 0},
                                    {0, 25600},   {0, 102400}, {0, 1048576}};

TString homeFolder() {
  QString h = QDir::homePath();
  // Callers append names directly, so the "/" must be there. A home of "/" already ends in one and
  // is not doubled.
  if (!h.endsWith(QLatin1Char('/'))) h += QLatin1Char('/');
  return toTString(h);
}

// Reads the values that exist; false when one of them does not read as its type.
class Reader {
 public:
  explicit Reader(QSettings& s) : s_(s) {}
  // Once false it stays false while the remaining values are still read, so one look at the end is
  // enough.
  bool ok = true;

  void text(const char* name, TString& field) {
    if (!s_.contains(name)) return;
    QVariant v = s_.value(name);
    // An unquoted value with commas comes back from an INI file as a list.
    if (v.typeId() == QMetaType::QStringList) {
      // The original spacing is lost in the list, so "*.c,*.h" comes back as "*.c, *.h".
      field = toTString(v.toStringList().join(QStringLiteral(", ")));
    } else if (v.canConvert<QString>()) {
      field = toTString(v.toString());
    } else {
      ok = false;
    }
  }
  void flag(const char* name, bool& field) {
    // Flags are stored as 1 and 0. Any other number than 0 counts as set, but a word such as
    // "true" in an INI file is no number and makes the load fail.
    long long n = 0;
    if (integer(name, n)) field = n != 0;
  }
  template <class Int>
  void number(const char* name, Int& field) {
    long long n = 0;
    if (integer(name, n)) field = static_cast<Int>(n);
  }
  void date(const char* name, double& field) {
    if (!s_.contains(name)) return;
    bool good = false;
    double d = s_.value(name).toDouble(&good);
    // A value that is no number leaves the field as it was and clears ok, while a missing one
    // leaves both untouched.
    if (good) field = d;
    ok = ok && good;
  }

 private:
  bool integer(const char* name, long long& n) {
    // A missing key returns false without touching ok. That is no error: the field keeps its
    // default, so a store that lacks some keys still loads.
    if (!s_.contains(name)) return false;
    bool good = false;
    n = s_.value(name).toLongLong(&good);
    // Booleans and integers are stored as 32-bit numbers.
    good = good && n >= INT32_MIN && n <= INT32_MAX;
    ok = ok && good;
    return good;
  }
  QSettings& s_;
};

}  // namespace

TAppDefRec::TAppDefRec()
    : SourceDir(homeFolder()),
      DestDir(homeFolder() + toTString(QString::fromLatin1(kDefaultDestFolderName)) + T("/")) {}

std::unique_ptr<QSettings> openSettingsStore() {
  // The caller owns the store. QSettings writes pending changes at the latest when it is
  // destroyed.
  return std::make_unique<QSettings>(QString::fromLatin1(kSettingsOrganisation),
                                     QString::fromLatin1(kSettingsApplication));
}

bool applyStoredCodePage(QSettings& store) {
  // An entry of blanks alone is trimmed to nothing and counts as not stored. False therefore means
  // that a name was there and was refused.
  const std::string name = store.value("CodePage").toString().trimmed().toStdString();
  // Nothing stored: the program already reads in the locale's set, and stays so.
  return name.empty() || setSystemCodePage(name);
}

bool switchCodePage(TAppDefRec& rec, const std::string& name) {
  TString* texts[] = {&rec.IncFilePtr, &rec.ExcFilePtr, &rec.SourceDir, &rec.DestDir,
                      &rec.WarmBeforeOpenPtr};
  QStringList kept;
  // The texts must be decoded before the switch, while the old code page is still in force.
  // Afterwards their bytes would be read in the wrong set. The loop after the switch encodes them
  // again in the same order as the pointers.
  for (TString* t : texts) kept << toQString(*t);
  const bool known = setSystemCodePage(name);
  for (int i = 0; i < kept.size(); ++i) *texts[i] = toTString(kept[i]);
  return known;
}

QString checkCodePage(const std::string& name) {
  // An empty name is accepted because it stands for no choice, and saveOptions then removes the
  // key.
  if (name.empty() || isKnownCodePage(name)) return {};
  return QString::fromLatin1(kMsgUnknownCodePage).replace(QLatin1String("$name"),
                                                          QString::fromStdString(name));
}

int boundMaxRecentFileCount(long long stored) {
  // A count outside the range gives the default and not the nearest bound, so a far too large
  // number does not become the maximum.
  if (stored < kMinMaxRecentFileCount || stored > kMaxMaxRecentFileCount)
    return kDefaultMaxRecentFileCount;
  return static_cast<int>(stored);
}

bool LoadDefaultSettings(TAppDefRec& rec, QSettings& store, UserDialogs* dialogs) {
  // The defaults go in first, so the caller has a usable record even when false is returned.
  rec = TAppDefRec();
  if (store.status() == QSettings::NoError) {
    // Values are gathered here and not in rec, so a failure halfway leaves no mix of stored and
    // default options.
    TAppDefRec r;
    Reader in(store);
    in.text("IncFilePtr", r.IncFilePtr);
    in.text("ExcFilePtr", r.ExcFilePtr);
    in.text("SourceDir", r.SourceDir);
    in.text("DestDir", r.DestDir);
    in.text("WarmBeforeOpenPtr", r.WarmBeforeOpenPtr);
    in.text("EditorCommand", r.EditorCommand);
    in.flag("OnExitAskSaveChk", r.OnExitAskSaveChk);
    in.flag("CaseSensChk", r.CaseSensChk);
    in.flag("RegExUseChk", r.RegExUseChk);
    in.flag("RegExGreedyChk", r.RegExGreedyChk);
    in.flag("RegExMultiLineChk", r.RegExMultiLineChk);
    in.flag("RegExSingleLineChk", r.RegExSingleLineChk);
    in.flag("RegExExtendedChk", r.RegExExtendedChk);
    in.flag("RegExAnchoredChk", r.RegExAnchoredChk);
    in.flag("SubDirs", r.SubDirs);
    in.number("FileSizeOption", r.FileSizeOption);
    in.number("MinFileSize", r.MinFileSize);
    in.number("MaxFileSize", r.MaxFileSize);
    in.number("DateOption", r.DateOption);
    in.date("MinDate", r.MinDate);
    in.date("MaxDate", r.MaxDate);
    in.flag("UsePDFFiles", r.UsePDFFiles);
    in.flag("UseOLEAutomation", r.UseOLEAutomation);
    in.number("GenMaxFileSize", r.GenMaxFileSize);
    in.number("MaxMemoryMB", r.MaxMemoryMB);
    in.flag("KeepBackups", r.KeepBackups);
    // The name is only carried along here. Switching the code page is left to applyStoredCodePage
    // and switchCodePage.
    if (store.contains("CodePage")) r.CodePage = store.value("CodePage").toString().trimmed().toStdString();
    if (store.contains("MaxRecentFileCount")) {
      bool good = false;
      long long n = store.value("MaxRecentFileCount").toLongLong(&good);
      // An unreadable count is replaced by the default and does not make the whole load fail,
      // unlike the values read through Reader.
      r.MaxRecentFileCount = good ? boundMaxRecentFileCount(n) : kDefaultMaxRecentFileCount;
    }
    if (in.ok && store.status() == QSettings::NoError) {
      rec = r;
      return true;
    }
  }
  if (dialogs) dialogs->ShowMessageText(QString::fromLatin1(kMsgSettingsCannotRead));
  return false;
}

bool LoadDefaultSettings(TAppDefRec& rec, RecentFiles& recent, QSettings& store,
                         UserDialogs* dialogs) {
  bool ok = LoadDefaultSettings(rec, store, dialogs);
  // The limit is set before the list is loaded. After a failed load it is the default, and the
  // list is not read from the store.
  recent.MaxRecentFileCount = rec.MaxRecentFileCount;
  if (ok) recent.LoadRecentFiles(store);
  return ok;
}

QString checkGenMaxFileSize(long long megabytes) {
  // The limit itself is already too large, so accepted values run from 1 to one below it.
  if (megabytes >= kGenMaxFileSizeLimit) {
    return QString::fromLatin1(kMsgMaxFileSizeTooLarge)
        .replace(QLatin1String("$size"), QString::number(kGenMaxFileSizeLimit));
  }
  if (megabytes < 1) return QString::fromLatin1(kMsgMaxFileSizeTooSmall);
  return {};
}

SizeBounds sizeChoiceBounds(int choice, int64_t customLower, int64_t customUpper) {
  // In the table 0 means no bound: choice 1 is {1024, 0}, 1 KB or more, and choice 4 is {0,
  // 25600}, 25 KB or less. Choice 7 takes the caller's own bounds unchecked; checkFileSizes is
  // there for those.
  if (choice >= 0 && choice < 7) return kSizeChoices[choice];
  if (choice == 7) return {customLower, customUpper};
  return {};
}

QString checkFileSizes(int64_t lower, int64_t upper) {
  if (lower < 0) return QString::fromLatin1(kMsgLowerBelowZero);
  if (upper < 0) return QString::fromLatin1(kMsgUpperBelowZero);
  // The bounds are compared only when both are set. 5000 with 0 passes, since 0 leaves the upper
  // side open, while 2048 with 2048 is refused because the lower one must be smaller.
  if (lower > 0 && upper > 0 && lower >= upper) return QString::fromLatin1(kMsgLowerNotBelowUpper);
  return {};
}

DateBounds dateChoiceDates(int choice, bool fromChecked, double from, bool toChecked, double to) {
  // Dates count only for choice 7, the custom range. There an unchecked side becomes 0, whatever
  // date its field still holds.
  if (choice != 7) return {};
  return {fromChecked ? from : 0, toChecked ? to : 0};
}

bool saveOptions(const TAppDefRec& e, QSettings& store, UserDialogs* dialogs) {
  // Asked before the first setValue, so a store that cannot be written is left untouched.
  if (!store.isWritable() || store.status() == QSettings::AccessError) {
    if (dialogs) dialogs->ShowMessageText(QString::fromLatin1(kMsgSettingsCannotSave));
    return false;
  }
  // Numbers are written in place of booleans because Reader::flag reads flags back as integers.
  auto flag = [&store](const char* n, bool b) { store.setValue(n, b ? 1 : 0); };
  auto text = [&store](const char* n, const TString& t) { store.setValue(n, toQString(t)); };
  text("IncFilePtr", e.IncFilePtr);
  text("ExcFilePtr", e.ExcFilePtr);
  text("SourceDir", e.SourceDir);
  text("DestDir", e.DestDir);
  flag("SubDirs", e.SubDirs);
  text("WarmBeforeOpenPtr", e.WarmBeforeOpenPtr);
  text("EditorCommand", e.EditorCommand);
  flag("OnExitAskSaveChk", e.OnExitAskSaveChk);
  flag("CaseSensChk", e.CaseSensChk);
  flag("RegExUseChk", e.RegExUseChk);
  flag("RegExGreedyChk", e.RegExGreedyChk);
  flag("RegExMultiLineChk", e.RegExMultiLineChk);
  flag("RegExSingleLineChk", e.RegExSingleLineChk);
  flag("RegExExtendedChk", e.RegExExtendedChk);
  flag("RegExAnchoredChk", e.RegExAnchoredChk);
  // Sizes are stored in 32 bits.
  store.setValue("MinFileSize", static_cast<int32_t>(e.MinFileSize));
  store.setValue("MaxFileSize", static_cast<int32_t>(e.MaxFileSize));
  store.setValue("MinDate", e.MinDate);
  store.setValue("MaxDate", e.MaxDate);
  store.setValue("DateOption", e.DateOption);
  store.setValue("FileSizeOption", static_cast<int32_t>(e.FileSizeOption));
  flag("UseOLEAutomation", e.UseOLEAutomation);
  flag("KeepBackups", e.KeepBackups);
  flag("UsePDFFiles", e.UsePDFFiles);
  store.setValue("GenMaxFileSize", e.GenMaxFileSize);
  store.setValue("MaxMemoryMB", static_cast<qlonglong>(e.MaxMemoryMB));
  // Only a chosen one is stored: without it the store holds what it always held.
  if (e.CodePage.empty()) {
    store.remove("CodePage");
  } else {
    store.setValue("CodePage", QString::fromStdString(e.CodePage));
  }
  // setValue may only keep a value in memory. sync forces the write now, so that the status below
  // tells whether it worked.
  store.sync();
  if (store.status() != QSettings::NoError) {
    if (dialogs) {
      dialogs->ShowMessageText(QStringLiteral("Can not write the settings file %1.").arg(store.fileName()));
    }
    return false;
  }
  return true;
}

void applySavedOptions(TAppDefRec& target, const TAppDefRec& edited) {
  // saveOptions does not store the three fields below, so the edited copy must not change them
  // either. They are taken back from target before it is overwritten.
  TAppDefRec r = edited;
  r.WordDelimiters = target.WordDelimiters;
  r.KeepCaseDefault = target.KeepCaseDefault;
  r.MaxRecentFileCount = target.MaxRecentFileCount;
  target = r;
}

RunSettings toRunSettings(const TAppDefRec& rec, const std::string& tempDir,
                          const std::string& programDir) {
  RunSettings s;
  s.regexGreedy = rec.RegExGreedyChk;
  s.regexMultiLine = rec.RegExMultiLineChk;
  s.regexSingleLine = rec.RegExSingleLineChk;
  s.regexExtended = rec.RegExExtendedChk;
  s.wordDelimiters = rec.WordDelimiters;
  s.usePdfFiles = rec.UsePDFFiles;
  s.useOleAutomation = rec.UseOLEAutomation;
  s.genMaxFileSize = rec.GenMaxFileSize;
  // The shift turns megabytes into bytes: 512 becomes 536870912. Zero and negative settings both
  // give a budget of 0. Each call makes a new budget, which copies of these settings then share.
  s.memoryBudget = std::make_shared<MemoryBudget>(rec.MaxMemoryMB > 0 ? rec.MaxMemoryMB << 20 : 0);
  s.tempDir = tempDir;
  s.programDir = programDir;
  return s;
}

}  // namespace quillon
