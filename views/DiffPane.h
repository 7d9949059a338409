#pragma once
// One column of the diff view: a read-only plain text area without wrapping, with the
// lines' numbers in a margin on its left. The rows are tinted by their kind.

#include <QColor>
#include <QPlainTextEdit>
#include <QRectF>
#include <vector>

#include "views/DiffModel.h"

namespace quillon {

// The tints of the diff view: a changed or removed line of the original in red, a changed
// or added line of the copy in green, the differing characters in a stronger shade, and
// filler rows in grey.
struct DiffColors {
  static QColor rowTint(DiffRowKind kind, DiffSide side);  // invalid for Same
  static QColor markTint(DiffSide side);
  static QColor currentFrame(DiffSide side);  // the lines above and below the current block
};

class DiffPane : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit DiffPane(DiffSide side, QWidget* parent = nullptr);

  // Shows the model's column for this pane's side.
  void showModel(const DiffModel& model);

  // How a row is tinted, and where its marks are painted (viewport coordinates).
  DiffRowKind rowKind(int row) const;
  std::vector<QRectF> markRects(int row) const;
  // Where the row is, in viewport coordinates.
  QRectF rowRect(int row) const;

  // The number shown beside a row: 1-based line, 0 for none (a filler).
  int lineNumberOfRow(int row) const;
  int numberMarginWidth() const;
  void paintNumberMargin(QPaintEvent* event);
  // The block the caret is in, framed; a count of 0 frames nothing.
  void setCurrentRows(int firstRow, int rowCount);
  int currentFirstRow() const { return currentFirst_; }
  int currentRowCount() const { return currentCount_; }

  // The width that shows lines of this many characters whole.
  int widthFor(int characters) const;
  // Puts the row near the top of the view (a few rows of context above it) and the caret
  // on it.
  void showRow(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateMargin();

  DiffSide side_;
  QWidget* margin_;
  std::vector<int> numbers_;
  std::vector<DiffRow> rows_;
  int currentFirst_ = 0;
  int currentCount_ = 0;
};

}  // namespace quillon
