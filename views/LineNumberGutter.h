#pragma once
// The line numbers beside a plain text area: drawn for the blocks on the screen only,
// scrolled with the text, in the text's font, as wide as the largest number needs.

#include <QWidget>

namespace quillon {

class DetailTextArea;

class LineNumberGutter : public QWidget {
  Q_OBJECT

 public:
  // Becomes a child of the area and keeps itself placed in the area's left margin.
  explicit LineNumberGutter(DetailTextArea* area);

  // Width for the area's block count: its digits (at least 2) and a margin each side.
  int neededWidth() const;
  int neededWidthFor(int blockCount) const;
  QSize sizeHint() const override { return QSize(neededWidth(), 0); }

  // Takes the width the area's lines need now, or will need with blockCount lines (before
  // a new document is shown: a new width later would lay out all of its lines again).
  void updateWidth();
  void updateWidthFor(int blockCount);

  // The number drawn on each line that is on the screen, from the top (for tests).
  QList<int> shownNumbers() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(const QRect& rect, int dy);
  void place();
  template <typename Visit>
  void forVisibleBlocks(Visit visit) const;

  DetailTextArea* area_;
};

}  // namespace quillon
