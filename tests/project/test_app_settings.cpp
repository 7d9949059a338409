// The settings record: built-in defaults, the store under XDG_CONFIG_HOME, the checks
// of the options dialog's save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "engine/MemoryBudget.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "project/settings/RecentFiles.h"
#include "tests/project/support/ProjectTestUtil.h"
#include "views/ScriptedDialogs.h"

namespace quillon {
namespace {

using test::tx;

// The store must be redirected before the first QSettings is made.
QTemporaryDir& configHome() {
  // Function statics are initialised in order on the first call, so the folder exists before its
  // path goes into the environment. It is deleted when the program ends.
  static QTemporaryDir dir;
  // The comma expression calls qputenv for its effect and stores true; being static, it runs once
  // however often configHome is called.
  static const bool set = (qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()), true);
  (void)set;
  return dir;
}
// Initialised before main runs, so the variable is set before any test can open a store. SetUp
// reads the constant.
const bool kConfigHomeSet = (configHome(), true);

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kConfigHomeSet);
    // Each test starts without a store; otherwise values saved by an earlier test would be loaded
    // by the next one.
    QFile::remove(storePath());
  }
  static QString storePath() { return configHome().path() + "/Brevanta/Quillon.conf"; }
  ScriptedDialogs dialogs;
};

TEST_F(SettingsTest, BuiltInDefaults) {
  TAppDefRec r;
  QString home = QDir::homePath() + "/";
  EXPECT_EQ(r.IncFilePtr, tx("*.*"));
  EXPECT_TRUE(r.ExcFilePtr.empty());
  EXPECT_EQ(toQString(r.SourceDir), home);
  // A folder of its own, never the home folder (a source by default) itself.
  EXPECT_EQ(toQString(r.DestDir), home + "Quillon Replaced/");
  EXPECT_NE(r.DestDir, r.SourceDir);
  EXPECT_TRUE(r.KeepBackups);
  EXPECT_EQ(r.WarmBeforeOpenPtr, tx("*.exe;*.bat"));
  EXPECT_EQ(r.WordDelimiters.size(), 39u);  // with tab, vertical tab and form feed
  EXPECT_EQ(r.WordDelimiters.substr(0, 3), tx(" .,"));
  EXPECT_TRUE(r.OnExitAskSaveChk);
  EXPECT_FALSE(r.CaseSensChk);
  EXPECT_FALSE(r.KeepCaseDefault);
  EXPECT_TRUE(r.RegExUseChk);
  EXPECT_TRUE(r.RegExGreedyChk);
  EXPECT_FALSE(r.RegExMultiLineChk || r.RegExSingleLineChk || r.RegExExtendedChk || r.RegExAnchoredChk);
  EXPECT_TRUE(r.SubDirs);
  EXPECT_EQ(r.FileSizeOption, 0);
  EXPECT_EQ(r.MinFileSize, 0);
  EXPECT_EQ(r.MaxFileSize, 0);
  EXPECT_EQ(r.DateOption, 0);
  EXPECT_EQ(r.MinDate, 0);
  EXPECT_EQ(r.MaxDate, 0);
  EXPECT_TRUE(r.UsePDFFiles);
  EXPECT_TRUE(r.UseOLEAutomation);
  EXPECT_EQ(r.GenMaxFileSize, 64);
  EXPECT_EQ(r.MaxRecentFileCount, 10);
}

TEST_F(SettingsTest, StoreLivesUnderXdgConfigHome) {
  auto store = openSettingsStore();
  EXPECT_EQ(store->fileName(), storePath());
}

TEST_F(SettingsTest, NoStoreGivesTheDefaultsWithoutAMessage) {
  TAppDefRec r;
  // A value other than the default, so the test shows that loading resets the record to 64 instead
  // of leaving it untouched.
  r.GenMaxFileSize = 5;
  auto store = openSettingsStore();
  EXPECT_TRUE(LoadDefaultSettings(r, *store, &dialogs));
  EXPECT_EQ(r.GenMaxFileSize, 64);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A record whose fields differ from the defaults checked in BuiltInDefaults, so that a field lost
// in saving or loading shows up as its default. WordDelimiters, KeepCaseDefault, KeepBackups and
// MaxRecentFileCount are left alone.
TAppDefRec edited() {
  TAppDefRec e;
  e.IncFilePtr = tx("*.txt, *.md");  // a comma: stays one text
  e.ExcFilePtr = tx("*.bak");
  e.SourceDir = tx("/src ü/");
  e.DestDir = tx("/dst/");
  e.WarmBeforeOpenPtr = tx("*.sh");
  e.OnExitAskSaveChk = false;
  e.CaseSensChk = true;
  e.RegExUseChk = false;
  e.RegExGreedyChk = false;
  e.RegExMultiLineChk = true;
  e.RegExSingleLineChk = true;
  e.RegExExtendedChk = true;
  e.RegExAnchoredChk = true;
  e.SubDirs = false;
  // Choice 7 is the one that takes its bounds from the user, as SizeChoices below shows; the other
  // choices bring their own.
  e.FileSizeOption = 7;
  e.MinFileSize = 100;
  e.MaxFileSize = 2000;
  e.DateOption = 7;
  // The fractions .5 and .25 are exact in binary, so the dates can be compared with EXPECT_EQ
  // after the trip through text.
  e.MinDate = 39512.5;
  e.MaxDate = 40000.25;
  e.UsePDFFiles = false;
  e.UseOLEAutomation = false;
  // The largest size checkGenMaxFileSize accepts; 1650 is refused.
  e.GenMaxFileSize = 1649;
  e.FollowDirLinks = true;
  e.SkipBinaryFiles = true;
  e.SkipHiddenFiles = true;
  e.UseIgnoreFiles = true;
  e.EditorCommand = T("kate --line %l \"%f\"");
  e.MaxMemoryMB = 3072;
  return e;
}

TEST_F(SettingsTest, SavedOptionsReadBack) {
  TAppDefRec e = edited();
  {
    // The store is destroyed at the end of this block, which writes its values to disk before a
    // second store reads them.
    auto store = openSettingsStore();
    ASSERT_TRUE(saveOptions(e, *store, &dialogs));
  }
  ASSERT_TRUE(QFile::exists(storePath()));
  TAppDefRec r;
  auto store = openSettingsStore();
  ASSERT_TRUE(LoadDefaultSettings(r, *store, &dialogs));
  EXPECT_TRUE(dialogs.messages.isEmpty());
  TAppDefRec expect = e;
  EXPECT_EQ(r.IncFilePtr, expect.IncFilePtr);
  EXPECT_EQ(r.ExcFilePtr, expect.ExcFilePtr);
  EXPECT_EQ(r.SourceDir, expect.SourceDir);
  EXPECT_EQ(r.DestDir, expect.DestDir);
  EXPECT_EQ(r.WarmBeforeOpenPtr, expect.WarmBeforeOpenPtr);
  EXPECT_EQ(r.OnExitAskSaveChk, expect.OnExitAskSaveChk);
  EXPECT_EQ(r.CaseSensChk, expect.CaseSensChk);
  EXPECT_EQ(r.RegExUseChk, expect.RegExUseChk);
  EXPECT_EQ(r.RegExGreedyChk, expect.RegExGreedyChk);
  EXPECT_EQ(r.RegExMultiLineChk, expect.RegExMultiLineChk);
  EXPECT_EQ(r.RegExSingleLineChk, expect.RegExSingleLineChk);
  EXPECT_EQ(r.RegExExtendedChk, expect.RegExExtendedChk);
  EXPECT_EQ(r.RegExAnchoredChk, expect.RegExAnchoredChk);
  EXPECT_EQ(r.SubDirs, expect.SubDirs);
  EXPECT_EQ(r.FileSizeOption, expect.FileSizeOption);
  EXPECT_EQ(r.MinFileSize, expect.MinFileSize);
  EXPECT_EQ(r.MaxFileSize, expect.MaxFileSize);
  EXPECT_EQ(r.DateOption, expect.DateOption);
  EXPECT_EQ(r.MinDate, expect.MinDate);
  EXPECT_EQ(r.MaxDate, expect.MaxDate);
  EXPECT_EQ(r.FollowDirLinks, expect.FollowDirLinks);
  EXPECT_EQ(r.SkipBinaryFiles, expect.SkipBinaryFiles);
  EXPECT_EQ(r.SkipHiddenFiles, expect.SkipHiddenFiles);
  EXPECT_EQ(r.UseIgnoreFiles, expect.UseIgnoreFiles);
  EXPECT_EQ(r.UsePDFFiles, expect.UsePDFFiles);
  EXPECT_EQ(r.UseOLEAutomation, expect.UseOLEAutomation);
  EXPECT_EQ(r.GenMaxFileSize, expect.GenMaxFileSize);
  EXPECT_EQ(r.EditorCommand, expect.EditorCommand);
  EXPECT_EQ(r.MaxMemoryMB, expect.MaxMemoryMB);
  // Not stored: keep their built-in values.
  EXPECT_EQ(r.WordDelimiters, TAppDefRec().WordDelimiters);
  EXPECT_EQ(r.MaxRecentFileCount, 10);

  // The names are the field names; flags are numbers.
  QSettings raw(storePath(), QSettings::IniFormat);
  // Reading the file directly catches a wrong key name that saving and loading share, which the
  // comparison above would not notice.
  EXPECT_EQ(raw.value("CaseSensChk").toString(), "1");
  EXPECT_EQ(raw.value("GenMaxFileSize").toInt(), 1649);
  EXPECT_EQ(raw.value("MaxMemoryMB").toLongLong(), 3072);
  // Written although edited() does not touch it, so the key is there with its default of 1.
  EXPECT_EQ(raw.value("KeepBackups").toString(), "1");
  // A newly stored option changes this count and has to be added here as well as to edited() and
  // the comparisons.
  EXPECT_EQ(raw.allKeys().size(), 30);  // with the four walk options
}

TEST_F(SettingsTest, SizesAreStoredIn32Bits) {
  TAppDefRec e;
  // This is 2^32 + 5. Only the low 32 bits reach the store, so 5 comes back; sizes from 4 GB up do
  // not survive saving.
  e.MinFileSize = 0x100000005LL;
  {
    auto store = openSettingsStore();
    ASSERT_TRUE(saveOptions(e, *store, &dialogs));
  }
  TAppDefRec r;
  auto store = openSettingsStore();
  LoadDefaultSettings(r, *store, &dialogs);
  EXPECT_EQ(r.MinFileSize, 5);
}

// The stored value is a text, so that a case can hold something that is no number.
struct MaxRecentCase {
  const char* name;
  const char* stored;
  int expected;
};

class MaxRecentFileCount : public SettingsTest, public ::testing::WithParamInterface<MaxRecentCase> {};

// This overload of LoadDefaultSettings fills the record and the recent files list together, and
// both must end up with the same limit.
TEST_P(MaxRecentFileCount, IsBounded) {
  {
    QSettings raw(storePath(), QSettings::IniFormat);
    raw.setValue("MaxRecentFileCount", GetParam().stored);
  }
  TAppDefRec r;
  RecentFiles recent;
  auto store = openSettingsStore();
  EXPECT_TRUE(LoadDefaultSettings(r, recent, *store, &dialogs));
  EXPECT_EQ(r.MaxRecentFileCount, GetParam().expected);
  EXPECT_EQ(recent.MaxRecentFileCount, GetParam().expected);
}

// Accepted are 3 to 30; 2 and 31 lie just outside and fall back to 10 instead of the nearest
// bound. Text does so too, and loading still succeeds, unlike the malformed values below.
INSTANTIATE_TEST_SUITE_P(Values, MaxRecentFileCount,
                         ::testing::Values(MaxRecentCase{"Two", "2", 10}, MaxRecentCase{"Three", "3", 3},
                                           MaxRecentCase{"Thirty", "30", 30}, MaxRecentCase{"ThirtyOne", "31", 10},
                                           MaxRecentCase{"Negative", "-5", 10}, MaxRecentCase{"Text", "many", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MalformedCase {
  const char* name;
  const char* content;
};

class MalformedStore : public SettingsTest, public ::testing::WithParamInterface<MalformedCase> {};

// One bad value rejects the whole store. In FlagNotANumber the valid IncFilePtr=x stands before
// the bad flag, yet IncFilePtr must still be *.* afterwards.
TEST_P(MalformedStore, KeepsEveryDefaultAfterOneMessage) {
  // QFile creates no folders, and no earlier test is sure to have made this one.
  QDir().mkpath(configHome().path() + "/Brevanta");
  QFile f(storePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(GetParam().content);
  f.close();
  TAppDefRec r;
  auto store = openSettingsStore();
  EXPECT_FALSE(LoadDefaultSettings(r, *store, &dialogs));
  EXPECT_EQ(dialogs.messages, QStringList{"Error ! Quillon default settings can not read from your registry."});
  EXPECT_EQ(r.IncFilePtr, tx("*.*"));
  EXPECT_TRUE(r.RegExUseChk);
  EXPECT_EQ(r.GenMaxFileSize, 64);
}

// 99999999999 is made of digits but does not fit a 32-bit integer, so it counts as malformed and
// is not cut down.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedStore,
    ::testing::Values(MalformedCase{"FlagNotANumber", "[General]\nIncFilePtr=x\nCaseSensChk=abc\n"},
                      MalformedCase{"NumberTooBig", "[General]\nGenMaxFileSize=99999999999\n"},
                      MalformedCase{"DateNotANumber", "[General]\nMinDate=yesterday\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, UnreadableStore) {
  QDir().mkpath(configHome().path() + "/Brevanta");
  bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    // Root reads every file: a folder in the store's place cannot be read either.
    ASSERT_TRUE(QDir().mkpath(storePath()));
  } else {
    QFile f(storePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nGenMaxFileSize=5\n");
    f.close();
    // Empty permissions take away every right, the owner's too, so opening the store for reading
    // fails.
    QFile::setPermissions(storePath(), QFileDevice::Permissions());
  }
  TAppDefRec r;
  {
    auto store = openSettingsStore();
    EXPECT_FALSE(LoadDefaultSettings(r, *store, &dialogs));
  }
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(r.GenMaxFileSize, 64);
  // The folder has to go here, because the QFile::remove in SetUp deletes no folders and the next
  // test would find the store still blocked.
  if (asRoot) {
    QDir(storePath()).removeRecursively();
  } else {
    QFile::setPermissions(storePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

TEST_F(SettingsTest, SaveToAnUnwritableStore) {
  QTemporaryDir tmp;
  QFile blocker(tmp.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The path leads through a regular file as if it were a folder, so it cannot be created, not
  // even by root.
  QSettings store(tmp.filePath("file/sub/q.conf"), QSettings::IniFormat);
  EXPECT_FALSE(saveOptions(edited(), store, &dialogs));
  ASSERT_EQ(dialogs.messages.size(), 1);
}

struct MaxSizeCase {
  const char* name;
  long long mb;
  const char* message;
};

class GenMaxFileSizeCheck : public ::testing::TestWithParam<MaxSizeCase> {};

TEST_P(GenMaxFileSizeCheck, Messages) {
  EXPECT_EQ(checkGenMaxFileSize(GetParam().mb), QString(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Values, GenMaxFileSizeCheck,
                         ::testing::Values(MaxSizeCase{"Max", 1649, ""},
                                           MaxSizeCase{"TooLarge", 1650, "Max filesize must be less than 1650"},
                                           MaxSizeCase{"One", 1, ""},
                                           MaxSizeCase{"Zero", 0, "Max filesize must be up to 0"},
                                           MaxSizeCase{"Negative", -3, "Max filesize must be up to 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveChecks, SizeChoices) {
  // "Up To" is an upper bound, "Over" a lower one.
  const SizeBounds expect[] = {{0, 0},     {0, 1024},   {0, 102400},  {0, 1048576},
                               {25600, 0}, {102400, 0}, {1048576, 0}, {7, 9}};
  // Choices 0 to 3 set at most an upper bound and 4 to 6 a lower one; 7 and 9 are ignored there.
  // Only choice 7 passes them through. A bound of 0 means no limit, as in choice 0.
  for (int c = 0; c < 8; ++c) {
    SizeBounds b = sizeChoiceBounds(c, 7, 9);
    EXPECT_EQ(b.lower, expect[c].lower) << c;
    EXPECT_EQ(b.upper, expect[c].upper) << c;
  }
}

// The lower size must be strictly below the upper one, so 100 and 100 are refused. An upper size
// of 0 means no limit, which is why 100 and 0 pass. Negative values are checked on each side with
// their own message.
TEST(SaveChecks, FileSizes) {
  EXPECT_EQ(checkFileSizes(100, 100),
            QString("Error ! Check file sizes (\"This size or bigger\"<\"This size or smaller\")."));
  EXPECT_EQ(checkFileSizes(100, 0), QString());
  EXPECT_EQ(checkFileSizes(99, 100), QString());
  EXPECT_EQ(checkFileSizes(-1, 0), QString("Error ! Check file sizes (\"This size or bigger\">=0)."));
  EXPECT_EQ(checkFileSizes(0, -1), QString("Error ! Check file sizes (\"This size or smaller\">=0)."));
}

// Each date counts only with its flag set and only under choice 7. Choice 2 gives 0 for both
// although both flags are on, as no fixed dates are kept for it.
TEST(SaveChecks, DateChoices) {
  DateBounds none = dateChoiceDates(7, false, 40000, false, 41000);
  EXPECT_EQ(none.from, 0);
  EXPECT_EQ(none.to, 0);
  DateBounds one = dateChoiceDates(7, true, 40000.5, false, 41000);
  EXPECT_EQ(one.from, 40000.5);
  EXPECT_EQ(one.to, 0);
  DateBounds today = dateChoiceDates(2, true, 40000, true, 41000);
  EXPECT_EQ(today.from, 0);
  EXPECT_EQ(today.to, 0);
}

TEST(SaveChecks, AppliedOptionsKeepTheUnstoredFields) {
  TAppDefRec target;
  target.WordDelimiters = tx(" ");
  target.KeepCaseDefault = true;
  target.MaxRecentFileCount = 4;
  TAppDefRec e = edited();
  // These two differ from the target on purpose: if applying copied the whole record, the
  // delimiters would be empty and the count 30.
  e.WordDelimiters.clear();
  e.MaxRecentFileCount = 30;
  applySavedOptions(target, e);
  EXPECT_EQ(target.WordDelimiters, tx(" "));
  EXPECT_TRUE(target.KeepCaseDefault);
  EXPECT_EQ(target.MaxRecentFileCount, 4);
  EXPECT_EQ(target.GenMaxFileSize, 1649);
  EXPECT_EQ(target.IncFilePtr, e.IncFilePtr);
}

// The two folders come from the arguments and the rest from the record.
TEST(RunSettingsFromRecord, TakesTheEngineFields) {
  TAppDefRec e = edited();
  RunSettings s = toRunSettings(e, "/tmp/q/", "/opt/q/");
  EXPECT_FALSE(s.regexGreedy);
  EXPECT_TRUE(s.regexMultiLine && s.regexSingleLine && s.regexExtended);
  EXPECT_EQ(s.wordDelimiters, e.WordDelimiters);
  EXPECT_FALSE(s.usePdfFiles || s.useOleAutomation);
  EXPECT_EQ(s.genMaxFileSize, 1649);
  EXPECT_EQ(s.tempDir, "/tmp/q/");
  EXPECT_EQ(s.programDir, "/opt/q/");
}

// The setting is in megabytes and the budget in bytes: 3072 << 20 is 3221225472, too large for a
// 32-bit int, hence the cast before the shift. A setting of 0 hands the choice to machineDefault.
TEST_F(SettingsTest, MemoryBoundOfARunComesFromTheSettingOrTheMachine) {
  TAppDefRec rec;
  rec.MaxMemoryMB = 3072;
  const RunSettings bounded = toRunSettings(rec);
  ASSERT_TRUE(bounded.memoryBudget);
  EXPECT_EQ(bounded.memoryBudget->bound(), int64_t(3072) << 20);
  rec.MaxMemoryMB = 0;
  const RunSettings automatic = toRunSettings(rec);
  ASSERT_TRUE(automatic.memoryBudget);
  EXPECT_EQ(automatic.memoryBudget->bound(), MemoryBudget::machineDefault());
  EXPECT_GT(MemoryBudget::machineDefault(), 0);
}

}  // namespace
}  // namespace quillon
