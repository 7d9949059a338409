#pragma once
// One column of the diff view: a read-only plain text area without wrapping, with the
// lines' numbers in a margin on its left. The rows are tinted by their kind.

#include <QColor>
#include <QPlainTextEdit>
#include <vector>

#include "views/DiffModel.h"

namespace quillon {

// The tints of the diff view: a changed or removed line of the original in red, a changed
// or added line of the copy in green, the differing characters in a stronger shade, and
// filler rows in grey.
struct DiffColors {
  static QColor rowTint(DiffRowKind kind, DiffSide side);  // invalid for Same
  static QColor markTint(DiffSide side);
};

class DiffPane : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit DiffPane(DiffSide side, QWidget* parent = nullptr);

  // Shows the model's column for this pane's side.
  void showModel(const DiffModel& model);

  // The number shown beside a row: 1-based line, 0 for none (a filler).
  int lineNumberOfRow(int row) const;
  int numberMarginWidth() const;
  void paintNumberMargin(QPaintEvent* event);
  // The first row whose top is in view.
  int firstVisibleRow() const;
  // Puts the row near the top of the view (a few rows of context above it) and the caret
  // on it.
  void showRow(int row);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void updateMargin();

  DiffSide side_;
  QWidget* margin_;
  std::vector<int> numbers_;
  QTextDocument* ownDocument_ = nullptr;
};

}  // namespace quillon
