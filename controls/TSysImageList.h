#pragma once
// An image list of the desktop's own icons: the icon a file manager shows for a file,
// a folder or one of the user's special folders, looked up once and kept by index so
// that a long result list stores one small number per row.

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

namespace quillon {

class TSysImageList : public QObject {
 public:
  enum IconSetKind { kSystemIcons, kToolBarIcons };
  enum IconSizeKind { kSmallIcons, kLargeIcons };
  static constexpr int kSmallPixels = 16;
  static constexpr int kLargePixels = 32;

  explicit TSysImageList(QObject* parent = nullptr);

  IconSetKind IconSet() const { return set_; }
  void setIconSet(IconSetKind set);
  IconSizeKind IconSize() const { return size_; }
  void setIconSize(IconSizeKind size);
  QSize pixelSize() const;

  // Changes whenever the list is rebuilt (a new set or size).
  quint64 handle() const { return handle_; }

  // The index of the path's icon; 0 (the plain file icon) when none is found. A special
  // folder of the user (home, desktop, documents, downloads ...) gets its own icon,
  // with or without a trailing "/"; a missing file gets the icon of its extension.
  int iconIndex(const QString& path, bool openFolder = false);
  QIcon icon(int index) const;
  int count() const { return int(icons_.size()); }
  // What an index stands for ("file", "folder", "special:Desktop", "type:text/plain").
  QString keyOf(int index) const;

 private:
  void rebuild();
  int indexFor(const QString& key, const QIcon& icon);

  QFileIconProvider provider_;
  IconSetKind set_ = kSystemIcons;
  IconSizeKind size_ = kSmallIcons;
  quint64 handle_ = 0;
  QList<QIcon> icons_;
  QList<QString> keys_;
  QHash<QString, int> byKey_;
};

}  // namespace quillon
