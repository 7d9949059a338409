/*
 * Keeps the recently opened files in QSettings and builds the menu items for them. An entry's
 * index in Entries is also the number in its stored value names and, plus one, its menu tag, so
 * slots are reused in place and never shifted. Adding reloads the list from the store, updates it
 * and syncs at once. The menu is built from Entries alone and therefore needs a load or an add
 * before it.
 */
#include "project/settings/RecentFiles.h"

#include <QSettings>

#include "engine/Formats.h"
#include "engine/QText.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"

namespace quillon {

namespace {

QString prefixed(const char* name) {
  return QString::fromLatin1(kWideBuild ? "Uni" : "") + QString::fromLatin1(name);
}

// The stored count; out of 0..100 it reads as 0, or, when clamp, as the nearer bound.
int boundedCount(const QSettings& store, bool clamp = false) {
  bool ok = false;
  long long n = store.value(recentCountValueName()).toLongLong(&ok);
  if (!ok || n < 0) return 0;
  // A stored 250 loads as an empty list, but ClearRecentFiles passes clamp and still removes
  // entries 0 to 99.
  if (n > kMaxRecentFileEntries) return clamp ? kMaxRecentFileEntries : 0;
  return static_cast<int>(n);
}

}  // namespace

QString recentCountValueName() { return prefixed("RecentFileCount"); }
QString recentNameValueName(int index) { return prefixed("RecentFileName") + QString::number(index); }
QString recentDateValueName(int index) { return prefixed("RecentFileDate") + QString::number(index); }

// At 40 characters "/home/user/projects/site/pages/archive/index.html" (49) becomes
// "/home/.../site/pages/archive/index.html" (39); taking "/projects" in as well would make 48.
QString shortenPath(const QString& path, int maxLength) {
  if (path.size() <= maxLength) return path;
  const QString dots = QStringLiteral("...");
  qsizetype lastSlash = path.lastIndexOf(QLatin1Char('/'));
  QString name = lastSlash >= 0 ? path.mid(lastSlash + 1) : path;
  // The 4 is "..." plus the slash before the name; past this test "..." and the bare "/name" fit
  // in any case.
  if (name.size() + 4 > maxLength) {
    // Even the file name alone is too long: keep its end.
    return dots + name.right(maxLength - dots.size());
  }
  // The first folder, "...", and as many of the last folders as fit.
  qsizetype headEnd = path.indexOf(QLatin1Char('/'), 1);
  QString head = headEnd > 0 ? path.left(headEnd + 1) : QString();
  QString tail = QLatin1Char('/') + name;
  qsizetype pos = lastSlash;
  for (;;) {
    qsizetype prev = path.lastIndexOf(QLatin1Char('/'), pos - 1);
    // Stops at the first folder, which head already holds, so no part of the path appears twice.
    if (prev <= headEnd || prev < 0) break;
    QString longer = path.mid(prev, lastSlash - prev) + QLatin1Char('/') + name;
    if (head.size() + dots.size() + longer.size() > maxLength) break;
    tail = longer;
    pos = prev;
  }
  QString s = head + dots + tail;
  if (s.size() > maxLength) s = dots + tail;
  return s;
}

RecentFiles::RecentFiles() : now([] { return nowDateTime(); }) {}

// Free slots keep their place, and an entry whose date is missing or unreadable counts as opened
// now.
void RecentFiles::LoadRecentFiles(QSettings& store) {
  int count = boundedCount(store);
  Entries.assign(static_cast<size_t>(count), RecentFileEntry{});
  for (int i = 0; i < count; ++i) {
    RecentFileEntry& e = Entries[static_cast<size_t>(i)];
    e.FileName = store.value(recentNameValueName(i)).toString();
    bool ok = false;
    double d = 0;
    if (!e.FileName.isEmpty() && store.contains(recentDateValueName(i)))
      d = store.value(recentDateValueName(i)).toDouble(&ok);
    e.OpenedAt = ok ? d : now();
    e.Listed = false;
  }
}

bool RecentFiles::AddRecentFile(QSettings& store, const QString& fileName, UserDialogs* dialogs) {
  if (!store.isWritable() || store.status() != QSettings::NoError) {
    if (dialogs) {
      dialogs->ShowMessageText(QString::fromLatin1(kMsgSettingsCannotRead));
      dialogs->ShowMessageText(QString::fromLatin1(kMsgRecentCannotSave));
    }
    return false;
  }
  // Slot numbers below must match the stored indexes, so the list is read afresh.
  LoadRecentFiles(store);
  double t = now();
  bool matched = false;
  // No early exit: a path stored twice gets the new date in each of its entries.
  for (size_t i = 0; i < Entries.size(); ++i) {
    if (Entries[i].FileName == fileName) {
      Entries[i].OpenedAt = t;
      store.setValue(recentDateValueName(static_cast<int>(i)), t);
      matched = true;
    }
  }
  if (!matched) {
    int slot = -1;
    for (size_t i = 0; i < Entries.size() && slot < 0; ++i) {
      if (Entries[i].FileName.isEmpty()) slot = static_cast<int>(i);
    }
    // A list already over the limit does not shrink: with 12 entries and a limit of 10 the oldest
    // one is overwritten and 12 remain.
    if (slot < 0 && static_cast<int>(Entries.size()) >= MaxRecentFileCount && !Entries.empty()) {
      slot = 0;
      for (size_t i = 1; i < Entries.size(); ++i) {
        if (Entries[i].OpenedAt < Entries[static_cast<size_t>(slot)].OpenedAt) slot = static_cast<int>(i);
      }
    }
    if (slot < 0) {
      Entries.push_back(RecentFileEntry{});
      slot = static_cast<int>(Entries.size()) - 1;
      store.setValue(recentCountValueName(), static_cast<int>(Entries.size()));
    }
    RecentFileEntry& e = Entries[static_cast<size_t>(slot)];
    e.FileName = fileName;
    e.OpenedAt = t;
    store.setValue(recentDateValueName(slot), t);
    store.setValue(recentNameValueName(slot), fileName);
  }
  // setValue only changes the copy in memory; sync writes it out, so that status() can report a
  // failure.
  store.sync();
  if (store.status() != QSettings::NoError) {
    if (dialogs) dialogs->ShowMessageText(QString::fromLatin1(kMsgRecentCannotSave));
    return false;
  }
  return true;
}

bool RecentFiles::ClearRecentFiles(QSettings& store, UserDialogs* dialogs) {
  bool ok = store.isWritable() && store.status() == QSettings::NoError;
  if (ok) {
    // Read before the count is removed, since it tells how many name and date values to delete.
    int count = boundedCount(store, true);
    store.remove(recentCountValueName());
    for (int i = 0; i < count; ++i) {
      store.remove(recentNameValueName(i));
      store.remove(recentDateValueName(i));
    }
    store.sync();
    ok = store.status() == QSettings::NoError;
  }
  Entries.clear();
  if (!ok && dialogs) dialogs->ShowMessageText(QString::fromLatin1(kMsgRecentCannotSave));
  return ok;
}

std::vector<RecentMenuItem> RecentFiles::BuildRecentMenu() {
  std::vector<RecentMenuItem> items;
  // Listed marks the entries already taken; free slots are marked at the start and so get no item.
  for (RecentFileEntry& e : Entries) e.Listed = e.FileName.isEmpty();
  for (size_t n = 0; n < Entries.size(); ++n) {
    int best = -1;
    for (size_t i = 0; i < Entries.size(); ++i) {
      if (Entries[i].Listed) continue;
      if (best < 0 || Entries[i].OpenedAt > Entries[static_cast<size_t>(best)].OpenedAt)
        best = static_cast<int>(i);
    }
    if (best < 0) break;
    RecentFileEntry& e = Entries[static_cast<size_t>(best)];
    e.Listed = true;
    // Dates 5, 9 and 7 in slots 0, 1 and 2 give the tags 2, 3, 1: newest first, each tag naming
    // the slot rather than the menu position.
    items.push_back({QStringLiteral("RecFileMI%1").arg(best), shortenPath(e.FileName), best + 1, true});
  }
  bool any = !items.empty();
  items.push_back({QStringLiteral("RecFileClearMI"), QStringLiteral("Clear Recent Files List"), 0, any});
  return items;
}

}  // namespace quillon
