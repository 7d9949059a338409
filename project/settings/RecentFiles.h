#pragma once
// The recent files list: entries kept in the settings store under "RecentFileCount",
// "RecentFileName<i>" and "RecentFileDate<i>" ("Uni" in front of each in the wide
// build), and the order of the "Recent Files" menu.

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QSettings;

namespace quillon {

class UserDialogs;

inline constexpr int kMaxRecentFileEntries = 100;  // bound of the stored count
inline constexpr int kRecentCaptionLength = 40;

struct RecentFileEntry {
  double OpenedAt = 0;  // days since 1899-12-30
  QString FileName;     // full path; empty = free slot
  bool Listed = false;
};

// One item of the "Recent Files" menu.
struct RecentMenuItem {
  QString name;     // "RecFileMI<index>" or "RecFileClearMI"
  QString caption;  // the path shortened to 40 characters, or "Clear Recent Files List"
  int tag = 0;      // index + 1; 0 for the clear item
  bool enabled = true;
};

QString recentCountValueName();
QString recentNameValueName(int index);
QString recentDateValueName(int index);

// Shortens a path to at most maxLength characters, keeping its start and its file name.
QString shortenPath(const QString& path, int maxLength = kRecentCaptionLength);

class RecentFiles {
 public:
  std::vector<RecentFileEntry> Entries;
  int MaxRecentFileCount = 10;
  // The clock; tests set it.
  std::function<double()> now;

  RecentFiles();

  void LoadRecentFiles(QSettings& store);
  // Refreshes, fills a free slot, replaces the oldest at MaxRecentFileCount, or
  // appends. Messages on failure; true when the store was written.
  bool AddRecentFile(QSettings& store, const QString& fileName, UserDialogs* dialogs);
  bool ClearRecentFiles(QSettings& store, UserDialogs* dialogs);
  // The menu items in their order, the clear item last (disabled without files).
  std::vector<RecentMenuItem> BuildRecentMenu();
};

}  // namespace quillon
