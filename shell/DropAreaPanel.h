#pragma once
// The main window's drop area: takes local files and folders dragged from the
// desktop's file manager and hands their paths on.

#include <QFrame>
#include <QStringList>

class QLabel;

namespace quillon {

class DropAreaPanel : public QFrame {
  Q_OBJECT

 public:
  explicit DropAreaPanel(QWidget* parent = nullptr);

 signals:
  void pathsDropped(const QStringList& paths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QLabel* text_ = nullptr;
};

// The local paths among dropped URLs (other schemes are ignored).
QStringList localPathsOf(const QList<QUrl>& urls);

}  // namespace quillon
