// A column of the diff view with its line numbers.
#include "views/DiffPane.h"

#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace quillon {

namespace {

constexpr int kContextRows = 3;    // rows kept in view above a difference that is shown
constexpr int kMarginPadding = 6;  // pixels around the numbers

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
    case DiffRowKind::Same: return QColor();
    case DiffRowKind::Filler: return QColor(236, 236, 236);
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
  const std::vector<DiffRow>& rows = model.rows(side_);
  numbers_.assign(rows.size(), 0);
  for (size_t i = 0; i < rows.size(); ++i) numbers_[i] = model.lineNumber(side_, rows[i].line);

  // Filled and tinted away from the view, then handed over in one piece: a document that
  // is shown would lay itself out again after every change.
  auto* doc = new QTextDocument(this);
  doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
  doc->setDefaultFont(font());
  doc->setUndoRedoEnabled(false);
  doc->setPlainText(model.columnText(side_));
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  QTextBlock block = doc->begin();
  const QColor mark = DiffColors::markTint(side_);
  for (size_t i = 0; i < rows.size() && block.isValid(); ++i, block = block.next()) {
    const DiffRow& row = rows[i];
    if (row.kind == DiffRowKind::Same) continue;
    QTextBlockFormat format;
    format.setBackground(DiffColors::rowTint(row.kind, side_));
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
    for (const DiffMark& m : row.marks) {
      QTextCharFormat marked;
      marked.setBackground(mark);
      cursor.setPosition(block.position() + m.start);
      cursor.setPosition(block.position() + m.start + m.length, QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(marked);
    }
  }
  cursor.endEditBlock();
  // The first document belongs to the text area, which frees it; ours belong to the pane.
  QTextDocument* previous = ownDocument_;
  setDocument(doc);
  ownDocument_ = doc;
  delete previous;
  updateMargin();
}

int DiffPane::lineNumberOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(numbers_.size())) return 0;
  return numbers_[static_cast<size_t>(row)];
}

int DiffPane::numberMarginWidth() const {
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
    top += height;
    block = block.next();
  }
}

int DiffPane::firstVisibleRow() const { return firstVisibleBlock().blockNumber(); }

void DiffPane::showRow(int row) {
  const QTextBlock block = document()->findBlockByNumber(row);
  if (!block.isValid()) return;
  setTextCursor(QTextCursor(block));
  // The vertical scroll bar of a plain text area counts rows.
  verticalScrollBar()->setValue(std::max(0, row - kContextRows));
}

void DiffPane::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  margin_->setGeometry(QRect(r.left(), r.top(), numberMarginWidth(), r.height()));
}

void DiffPane::updateMargin() {
  setViewportMargins(numberMarginWidth(), 0, 0, 0);
  const QRect r = contentsRect();
  margin_->setGeometry(QRect(r.left(), r.top(), numberMarginWidth(), r.height()));
  margin_->update();
}

}  // namespace quillon
