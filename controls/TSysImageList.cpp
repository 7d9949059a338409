/*
 * Turns a path into a small index by deriving a key for its kind of icon and storing one icon per
 * key, so files of one type share an entry. iconIndex() chooses key and icon, and indexFor() adds
 * them or returns the index already given. The two lists and the hash grow together. Indices hold
 * only until rebuild(), which a new set or size triggers; a changed handle() tells callers that
 * the ones they stored are stale.
 */
#include "controls/TSysImageList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStyle>

namespace quillon {

namespace {

struct SpecialFolder {
  QStandardPaths::StandardLocation location;
  const char* name;
};

// The user's special folders, tried in this order.
const SpecialFolder kSpecialFolders[] = {
    {QStandardPaths::DesktopLocation, "Desktop"},
    {QStandardPaths::DocumentsLocation, "Documents"},
    {QStandardPaths::DownloadLocation, "Downloads"},
    {QStandardPaths::MusicLocation, "Music"},
    {QStandardPaths::MoviesLocation, "Movies"},
    {QStandardPaths::PicturesLocation, "Pictures"},
    {QStandardPaths::PublicShareLocation, "Public"},
    {QStandardPaths::TemplatesLocation, "Templates"},
    {QStandardPaths::FontsLocation, "Fonts"},
    {QStandardPaths::ApplicationsLocation, "Applications"},
    {QStandardPaths::TempLocation, "Temp"},
    {QStandardPaths::HomeLocation, "Home"},
};

// A lone "/" stays, so the root folder does not become an empty path.
QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace

TSysImageList::TSysImageList(QObject* parent) : QObject(parent) { rebuild(); }

void TSysImageList::setIconSet(IconSetKind set) {
  if (set == set_) return;
  set_ = set;
  rebuild();
}

void TSysImageList::setIconSize(IconSizeKind size) {
  if (size == size_) return;
  size_ = size;
  rebuild();
}

QSize TSysImageList::pixelSize() const {
  const int px = size_ == kLargeIcons ? kLargePixels : kSmallPixels;
  return {px, px};
}

void TSysImageList::rebuild() {
  ++handle_;
  icons_.clear();
  keys_.clear();
  byKey_.clear();
  if (set_ == kToolBarIcons) {
    // The style's standard pictures stand for the tool bar bitmaps.
    QStyle* style = QApplication::style();
    for (int sp = QStyle::SP_TitleBarMenuButton; sp <= int(QStyle::SP_DialogYesToAllButton); ++sp) {
      indexFor(QStringLiteral("tool:%1").arg(sp),
               style ? style->standardIcon(QStyle::StandardPixmap(sp)) : QIcon());
    }
    return;
  }
  // This must be the first entry: iconIndex() returns a literal 0 whenever it finds nothing
  // better.
  indexFor(QStringLiteral("file"), provider_.icon(QFileIconProvider::File));
}

int TSysImageList::indexFor(const QString& key, const QIcon& icon) {
  auto it = byKey_.constFind(key);
  // For a known key the icon passed in is dropped and the first one stays.
  if (it != byKey_.constEnd()) return *it;
  const int index = int(icons_.size());
  icons_.append(icon);
  keys_.append(key);
  byKey_.insert(key, index);
  return index;
}

QIcon TSysImageList::icon(int index) const {
  return index >= 0 && index < icons_.size() ? icons_[index] : QIcon();
}

QString TSysImageList::keyOf(int index) const {
  return index >= 0 && index < keys_.size() ? keys_[index] : QString();
}

int TSysImageList::iconIndex(const QString& path, bool openFolder) {
  if (set_ != kSystemIcons || path.isEmpty()) return 0;
  const QString bare = withoutTrailingSlash(path);
  for (const SpecialFolder& f : kSpecialFolders) {
    const QString where = QStandardPaths::writableLocation(f.location);
    // If two locations name the same folder, the earlier row of the table decides the key.
    if (where.isEmpty() || withoutTrailingSlash(where) != bare) continue;
    const QString key = QStringLiteral("special:%1").arg(QLatin1String(f.name));
    if (f.location == QStandardPaths::DesktopLocation)
      return indexFor(key, provider_.icon(QFileIconProvider::Desktop));
    return indexFor(key, provider_.icon(QFileInfo(bare)));
  }
  const QFileInfo info(bare);
  static const QMimeDatabase mimes;
  if (info.exists()) {
    if (info.isDir()) {
      const QIcon folder = provider_.icon(QFileIconProvider::Folder);
      return openFolder ? indexFor(QStringLiteral("folder-open"),
                                   QIcon::fromTheme(QStringLiteral("folder-open"), folder))
                        : indexFor(QStringLiteral("folder"), folder);
    }
    // Matching by extension never reads the file's content, which keeps long lists cheap. An
    // unknown extension yields the default type and so index 0.
    const QMimeType type = mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault())
      return indexFor(QStringLiteral("type:") + type.name(), provider_.icon(info));
    return 0;
  }
  // Not there: the icon of its extension.
  const QString ext = info.suffix();
  if (ext.isEmpty()) return 0;
  // Only the last suffix counts here: a missing "gone.txt" is looked up as "x.txt" and gets the
  // key "type:text/plain". An existing text file uses the same key, so whichever is asked for
  // first supplies the icon for both.
  const QMimeType type =
      mimes.mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return 0;
  const QIcon fallback = provider_.icon(QFileIconProvider::File);
  // The type's own theme icon comes first, then its generic one, then the plain file icon.
  QIcon themed =
      QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
  return indexFor(QStringLiteral("type:") + type.name(), themed);
}

}  // namespace quillon
