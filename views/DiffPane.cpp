// A column of the diff view with its line numbers.
#include "views/DiffPane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr int kContextRows = 3;    // rows kept in view above a difference that is shown
constexpr int kMarginPadding = 6;  // pixels around the numbers

// Keeps no numbers of its own. Width and painting both go back to the pane, since
// firstVisibleBlock() and the block geometry are protected members of QPlainTextEdit and can't be
// called from here.
class NumberMargin : public QWidget {
 public:
  explicit NumberMargin(DiffPane* pane) : QWidget(pane), pane_(pane) {}
  QSize sizeHint() const override { return QSize(pane_->numberMarginWidth(), 0); }

 protected:
  void paintEvent(QPaintEvent* event) override { pane_->paintNumberMargin(event); }

 private:
  DiffPane* pane_;
};

}  // namespace

QColor DiffColors::rowTint(DiffRowKind kind, DiffSide side) {
  switch (kind) {
    case DiffRowKind::Same:
      return QColor();
    case DiffRowKind::Filler:
      return QColor(236, 236, 236);
    // These three kinds share one tint per side, so a Changed pair shows red in the original's
    // column and green in the copy's.
    case DiffRowKind::Removed:
    case DiffRowKind::Added:
    case DiffRowKind::Changed:
      return side == DiffSide::Original ? QColor(255, 228, 228) : QColor(222, 246, 222);
  }
  return QColor();
}

QColor DiffColors::markTint(DiffSide side) {
  return side == DiffSide::Original ? QColor(255, 170, 170) : QColor(150, 222, 150);
}

QColor DiffColors::currentFrame(DiffSide side) {
  return side == DiffSide::Original ? QColor(200, 90, 90) : QColor(70, 160, 70);
}

DiffPane::DiffPane(DiffSide side, QWidget* parent)
    : QPlainTextEdit(parent), side_(side), margin_(new NumberMargin(this)) {
  setReadOnly(true);
  // Read-only, yet with a caret and keyboard selection, so that walking the differences
  // shows where one stands.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setUndoRedoEnabled(false);
  // A non-zero dy is a vertical scroll: the numbers already painted are shifted and just the
  // uncovered strip is drawn again. Otherwise the strip beside the changed rectangle is repainted,
  // at the same y as in the viewport.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy != 0) {
      margin_->scroll(0, dy);
    } else {
      margin_->update(0, rect.y(), margin_->width(), rect.height());
    }
  });
  updateMargin();
}

void DiffPane::showModel(const DiffModel& model) {
  // The pane keeps its own copy of the rows, so later painting doesn't go back to the model. The
  // column text has one line per row, which makes a block number in the document usable as an
  // index into rows_ and numbers_.
  rows_ = model.rows(side_);
  numbers_.assign(rows_.size(), 0);
  for (size_t i = 0; i < rows_.size(); ++i) numbers_[i] = model.lineNumber(side_, rows_[i].line);
  // The tints are painted under the text rather than stored as formats in the document:
  // formatting every row of a large dump costs seconds, painting costs the rows in view.
  setPlainText(model.columnText(side_));
  // Has to follow the filling of numbers_, whose largest value sets the margin's width.
  updateMargin();
}

DiffRowKind DiffPane::rowKind(int row) const {
  // An empty document still has one block, so row 0 is asked for even before a model is shown.
  // Same leaves it untinted.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return DiffRowKind::Same;
  return rows_[static_cast<size_t>(row)].kind;
}

// Turns character ranges into rectangles through the row's text layout: a mark with start 4 and
// length 3 reaches from the x of cursor position 4 to that of position 7. A row that has not been
// laid out gives an empty list.
std::vector<QRectF> DiffPane::markRects(int row) const {
  std::vector<QRectF> out;
  if (row < 0 || row >= static_cast<int>(rows_.size())) return out;
  const QTextBlock block = document()->findBlockByNumber(row);
  const QTextLayout* layout = block.layout();
  if (!block.isValid() || !layout || layout->lineCount() == 0) return out;
  const QRectF box = rowRect(row);
  const QTextLine line = layout->lineAt(0);  // no wrapping: one line a row
  // The box already carries the horizontal scroll, through contentOffset() in rowRect().
  const qreal left = box.left() + layout->position().x();
  for (const DiffMark& m : rows_[static_cast<size_t>(row)].marks) {
    const qreal x1 = line.cursorToX(m.start);
    const qreal x2 = line.cursorToX(m.start + m.length);
    out.emplace_back(left + x1, box.top(), x2 - x1, box.height());
  }
  return out;
}

void DiffPane::setCurrentRows(int firstRow, int rowCount) {
  if (firstRow == currentFirst_ && rowCount == currentCount_) return;
  currentFirst_ = firstRow;
  currentCount_ = rowCount;
  viewport()->update();
}

// An unknown row gives an invalid rectangle, which paintEvent() relies on to leave out the frame.
QRectF DiffPane::rowRect(int row) const {
  const QTextBlock block = document()->findBlockByNumber(row);
  if (!block.isValid()) return QRectF();
  return blockBoundingGeometry(block).translated(contentOffset());
}

void DiffPane::paintEvent(QPaintEvent* event) {
  {
    // This painter lives in its own scope because the base class opens another one on the viewport
    // below, and a widget can have just one active painter at a time. The tints come first so that
    // the text is drawn over them.
    QPainter painter(viewport());
    const QRect area = event->rect();
    const QColor mark = DiffColors::markTint(side_);
    QTextBlock block = firstVisibleBlock();
    const QPointF offset = contentOffset();
    while (block.isValid()) {
      const QRectF box = blockBoundingGeometry(block).translated(offset);
      // Blocks run downwards, so the first one below the area ends the walk. The cost depends on
      // the rows in view and not on the document's length.
      if (box.top() > area.bottom()) break;
      const int row = block.blockNumber();
      const DiffRowKind kind = rowKind(row);
      if (kind != DiffRowKind::Same && box.bottom() >= area.top()) {
        // Fills the width of the area instead of the block's box, so that short lines and empty
        // fillers are tinted right across.
        painter.fillRect(QRectF(area.left(), box.top(), area.width(), box.height()),
                         DiffColors::rowTint(kind, side_));
        for (const QRectF& r : markRects(row)) painter.fillRect(r, mark);
      }
      block = block.next();
    }
    if (currentCount_ > 0) {
      const QRectF first = rowRect(currentFirst_);
      const QRectF last = rowRect(currentFirst_ + currentCount_ - 1);
      if (first.isValid() && last.isValid()) {
        painter.setPen(DiffColors::currentFrame(side_));
        const int top = qFloor(first.top());
        // The last pixel row inside the block: a bottom edge at 48.0 gives 47, so the line doesn't
        // fall on the row below.
        const int bottom = qCeil(last.bottom()) - 1;
        painter.drawLine(area.left(), top, area.right(), top);
        painter.drawLine(area.left(), bottom, area.right(), bottom);
      }
    }
  }
  QPlainTextEdit::paintEvent(event);
}

int DiffPane::lineNumberOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(numbers_.size())) return 0;
  return numbers_[static_cast<size_t>(row)];
}

int DiffPane::numberMarginWidth() const {
  // The largest number is searched for because the last row may be a filler or a later piece of a
  // long line, both numbered 0. With 12345 as the largest, the margin is five digits wide plus 12
  // pixels; shorter files get room for three.
  const int largest = numbers_.empty() ? 1 : *std::max_element(numbers_.begin(), numbers_.end());
  const int digits = std::max(3, static_cast<int>(QString::number(largest).size()));
  return fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + 2 * kMarginPadding;
}

void DiffPane::paintNumberMargin(QPaintEvent* event) {
  QPainter painter(margin_);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(margin_->width() - 1, event->rect().top(), margin_->width() - 1,
                   event->rect().bottom());
  painter.setFont(font());
  QTextBlock block = firstVisibleBlock();
  // Viewport coordinates serve in the margin too, as the viewport has no top margin and both start
  // at the same height.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int lineHeight = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    const int number = lineNumberOfRow(block.blockNumber());
    if (number > 0 && top + height >= event->rect().top()) {
      painter.setPen(palette().color(QPalette::PlaceholderText));
      painter.drawText(0, top, margin_->width() - kMarginPadding, lineHeight, Qt::AlignRight,
                       QString::number(number));
    }
    // Rows without a number still take up their height, which keeps the numbers below them level
    // with their lines.
    top += height;
    block = block.next();
  }
}

int DiffPane::widthFor(int characters) const {
  const int frame = 2 * frameWidth();
  // The advance is fractional: whole pixels would come out a few characters short.
  const double advance = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
  // One character is added as slack. With an advance of 7.2 and 80 characters this is 81 * 7.2 =
  // 583.2, rounded up to 584, where a whole-pixel advance of 7 would give 567.
  return numberMarginWidth() + static_cast<int>(std::ceil(advance * (characters + 1))) +
         static_cast<int>(2 * document()->documentMargin()) +
         verticalScrollBar()->sizeHint().width() + frame + 2;
}

void DiffPane::showRow(int row) {
  const QTextBlock block = document()->findBlockByNumber(row);
  if (!block.isValid()) return;
  // Moving the caret can scroll the view by itself, so the scroll bars are set after it.
  setTextCursor(QTextCursor(block));
  // The vertical scroll bar of a plain text area counts rows.
  verticalScrollBar()->setValue(std::max(0, row - kContextRows));
  horizontalScrollBar()->setValue(0);
}

void DiffPane::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  // The margin is a plain child outside any layout, so it has to be placed by hand after each
  // resize.
  margin_->setGeometry(QRect(r.left(), r.top(), numberMarginWidth(), r.height()));
}

void DiffPane::updateMargin() {
  // Reserves the strip on the left that the margin widget then covers; without it the numbers
  // would lie over the text.
  setViewportMargins(numberMarginWidth(), 0, 0, 0);
  const QRect r = contentsRect();
  margin_->setGeometry(QRect(r.left(), r.top(), numberMarginWidth(), r.height()));
  margin_->update();
}

}  // namespace quillon
