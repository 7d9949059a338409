// The recent files list: its values in the store, adding, clearing and the menu order.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "engine/QText.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "project/settings/RecentFiles.h"
#include "views/ScriptedDialogs.h"

namespace quillon {
namespace {

class RecentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    store = std::make_unique<QSettings>(dir.filePath("q.conf"), QSettings::IniFormat);
    recent.MaxRecentFileCount = 3;
    recent.now = [this] { return clock += 1; };
  }
  QStringList menuNames() {
    QStringList n;
    for (const RecentMenuItem& i : recent.BuildRecentMenu()) n << i.caption;
    return n;
  }
  void add(const char* name) { ASSERT_TRUE(recent.AddRecentFile(*store, name, &dialogs)); }

  QTemporaryDir dir;
  std::unique_ptr<QSettings> store;
  RecentFiles recent;
  double clock = 40000;
  ScriptedDialogs dialogs;
};

TEST_F(RecentFilesTest, ValueNamesOfTheBuild) {
  QString p = kWideBuild ? "Uni" : "";
  EXPECT_EQ(recentCountValueName(), p + "RecentFileCount");
  EXPECT_EQ(recentNameValueName(12), p + "RecentFileName12");
  EXPECT_EQ(recentDateValueName(0), p + "RecentFileDate0");
}

TEST_F(RecentFilesTest, AppendsUpToTheLimitThenReplacesTheOldest) {
  add("/a.uqvf");
  add("/b.uqvf");
  add("/c.uqvf");
  EXPECT_EQ(store->value(recentCountValueName()).toInt(), 3);
  EXPECT_EQ(menuNames(), (QStringList{"/c.uqvf", "/b.uqvf", "/a.uqvf", "Clear Recent Files List"}));
  add("/d.uqvf");
  ASSERT_EQ(recent.Entries.size(), 3u);
  EXPECT_EQ(recent.Entries[0].FileName, "/d.uqvf");  // took the oldest slot
  EXPECT_EQ(store->value(recentNameValueName(0)).toString(), "/d.uqvf");
  EXPECT_EQ(store->value(recentCountValueName()).toInt(), 3);
  EXPECT_EQ(menuNames(), (QStringList{"/d.uqvf", "/c.uqvf", "/b.uqvf", "Clear Recent Files List"}));
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RecentFilesTest, ListedFileIsOnlyRefreshed) {
  add("/a.uqvf");
  add("/b.uqvf");
  add("/c.uqvf");
  add("/a.uqvf");
  EXPECT_EQ(recent.Entries.size(), 3u);
  EXPECT_EQ(store->value(recentDateValueName(0)).toDouble(), clock);
  auto items = recent.BuildRecentMenu();
  EXPECT_EQ(items[0].caption, "/a.uqvf");
  EXPECT_EQ(items[0].tag, 1);
  EXPECT_EQ(items[0].name, "RecFileMI0");
  EXPECT_EQ(items[1].caption, "/c.uqvf");
  EXPECT_EQ(items[1].tag, 3);
  // Case matters in the comparison.
  add("/A.uqvf");
  EXPECT_EQ(recent.Entries[1].FileName, "/A.uqvf");
}

TEST_F(RecentFilesTest, FreeSlotIsTakenFirst) {
  store->setValue(recentCountValueName(), 2);
  store->setValue(recentNameValueName(0), "/x");
  store->setValue(recentDateValueName(0), 1.0);
  store->setValue(recentNameValueName(1), "");
  add("/new");
  ASSERT_EQ(recent.Entries.size(), 2u);
  EXPECT_EQ(recent.Entries[1].FileName, "/new");
  EXPECT_EQ(store->value(recentCountValueName()).toInt(), 2);
}

TEST_F(RecentFilesTest, EqualTimesListInIndexOrder) {
  recent.Entries = {{5, "/one", false}, {7, "/two", false}, {5, "/three", false}, {0, "", false}};
  auto items = recent.BuildRecentMenu();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].caption, "/two");
  EXPECT_EQ(items[1].caption, "/one");
  EXPECT_EQ(items[2].caption, "/three");
  EXPECT_EQ(items[3].name, "RecFileClearMI");
  EXPECT_TRUE(items[3].enabled);
}

TEST_F(RecentFilesTest, ClearRemovesTheValues) {
  add("/a");
  add("/b");
  store->setValue("Other", 1);
  ASSERT_TRUE(recent.ClearRecentFiles(*store, &dialogs));
  EXPECT_TRUE(recent.Entries.empty());
  EXPECT_EQ(store->allKeys(), QStringList{"Other"});
  auto items = recent.BuildRecentMenu();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].caption, "Clear Recent Files List");
  EXPECT_FALSE(items[0].enabled);
}

TEST_F(RecentFilesTest, ClearWithAnOversizedCountRemovesTheFirstHundred) {
  store->setValue(recentCountValueName(), 500);
  store->setValue(recentNameValueName(99), "/n99");
  store->setValue(recentDateValueName(99), 1.0);
  ASSERT_TRUE(recent.ClearRecentFiles(*store, &dialogs));
  EXPECT_TRUE(store->allKeys().isEmpty());
}

TEST_F(RecentFilesTest, LoadBoundsTheCountAndFillsMissingTimes) {
  store->setValue(recentCountValueName(), 101);
  recent.LoadRecentFiles(*store);
  EXPECT_TRUE(recent.Entries.empty());
  store->setValue(recentCountValueName(), -1);
  recent.LoadRecentFiles(*store);
  EXPECT_TRUE(recent.Entries.empty());
  store->setValue(recentCountValueName(), 2);
  store->setValue(recentNameValueName(0), "/nodate");
  store->setValue(recentDateValueName(1), 3.0);
  recent.LoadRecentFiles(*store);
  ASSERT_EQ(recent.Entries.size(), 2u);
  EXPECT_GT(recent.Entries[0].OpenedAt, 40000);  // the clock
  EXPECT_TRUE(recent.Entries[1].FileName.isEmpty());
}

TEST_F(RecentFilesTest, UnwritableStore) {
  QTemporaryDir tmp;
  QFile blocker(tmp.filePath("f"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QSettings bad(tmp.filePath("f/x/q.conf"), QSettings::IniFormat);
  EXPECT_FALSE(recent.AddRecentFile(bad, "/a", &dialogs));
  EXPECT_FALSE(dialogs.messages.isEmpty());
  EXPECT_EQ(dialogs.messages.last(), "Error ! Quillon settings can not save to your registry.");
  dialogs.messages.clear();
  EXPECT_FALSE(recent.ClearRecentFiles(bad, &dialogs));
  EXPECT_EQ(dialogs.messages, QStringList{"Error ! Quillon settings can not save to your registry."});
}

TEST(ShortenPath, FitsFortyCharacters) {
  EXPECT_EQ(shortenPath("/home/u/p.uqvf"), "/home/u/p.uqvf");
  QString longPath = "/home/someone/projects/deeply/nested/folder/work/job.uqvf";
  QString s = shortenPath(longPath);
  EXPECT_LE(s.size(), 40);
  EXPECT_TRUE(s.startsWith("/home/...")) << s.toStdString();
  EXPECT_TRUE(s.endsWith("/work/job.uqvf")) << s.toStdString();
  QString longName = "/a/" + QString(60, 'n') + ".uqvf";
  QString t = shortenPath(longName);
  EXPECT_EQ(t.size(), 40);
  EXPECT_TRUE(t.endsWith(".uqvf"));
}

}  // namespace
}  // namespace quillon
