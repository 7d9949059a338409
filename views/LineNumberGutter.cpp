/*
 * Keeps a child widget in step with its text area. Signals for block count, scrolling and caret
 * moves, and an event filter for resizes and font changes, end in a new width, a new place or a
 * repaint. Painting and the list of shown numbers walk the blocks through the same template, so
 * they agree on which lines are on the screen. Block data is asked from the area each time and not
 * stored.
 */
#include "views/LineNumberGutter.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "views/DetailTextArea.h"

namespace quillon {
namespace {

constexpr int kMinDigits = 2;
constexpr int kMarginDigits = 1;  // half a digit each side

}  // namespace

LineNumberGutter::LineNumberGutter(DetailTextArea* area) : QWidget(area), area_(area) {
  setObjectName(QStringLiteral("LineNumbers"));
  setAutoFillBackground(false);
  connect(area, &QPlainTextEdit::blockCountChanged, this, &LineNumberGutter::updateWidth);
  connect(area, &QPlainTextEdit::updateRequest, this, &LineNumberGutter::follow);
  // The caret's line number is drawn bold.
  connect(area, &QPlainTextEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
  area->installEventFilter(this);
  updateWidth();
}

int LineNumberGutter::neededWidth() const { return neededWidthFor(area_->blockCount()); }

int LineNumberGutter::neededWidthFor(int blockCount) const {
  int digits = 1;
  // Each division by ten drops a digit: 1234 goes to 123, 12 and 1, which counts 4, so the gutter
  // is five digits wide with its margin. A count below 1 is taken as 1.
  for (int n = std::max(1, blockCount); n >= 10; n /= 10) ++digits;
  digits = std::max(digits, kMinDigits);
  const int digit = area_->fontMetrics().horizontalAdvance(QLatin1Char('9'));
  return digit * (digits + kMarginDigits);
}

void LineNumberGutter::updateWidth() { updateWidthFor(area_->blockCount()); }

void LineNumberGutter::updateWidthFor(int blockCount) {
  const int width = neededWidthFor(blockCount);
  area_->setGutterWidth(width);
  const QRect cr = area_->contentsRect();
  setGeometry(QRect(cr.left(), cr.top(), width, cr.height()));
  update();
}

void LineNumberGutter::follow(const QRect& rect, int dy) {
  // A non-zero dy means the text scrolled: the painted pixels are moved and only the uncovered
  // strip is repainted. Otherwise the rows of rect are repainted over the gutter's full width, as
  // its x and width belong to the text.
  if (dy)
    scroll(0, dy);
  else
    update(0, rect.y(), width(), rect.height());
}

void LineNumberGutter::place() {
  const QRect cr = area_->contentsRect();
  setGeometry(QRect(cr.left(), cr.top(), width(), cr.height()));
}

bool LineNumberGutter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_) {
    if (event->type() == QEvent::Resize) place();
    // The numbers take the text's font: a new font or style needs a new width.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
      setFont(area_->font());
      updateWidth();
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Starts at the first shown block and stops below the viewport, so the cost follows the screen's
// height and not the document's length. The top is summed unrounded, so rounding errors don't add
// up down the page.
template <typename Visit>
void LineNumberGutter::forVisibleBlocks(Visit visit) const {
  QTextBlock block = area_->firstShownBlock();
  qreal top = area_->shownTop(block);
  const int bottomEdge = area_->viewport()->height();
  while (block.isValid() && top <= bottomEdge) {
    const qreal height = area_->shownHeight(block);
    if (block.isVisible()) visit(block, qRound(top), qRound(height));
    top += height;
    block = block.next();
  }
}

QList<int> LineNumberGutter::shownNumbers() const {
  QList<int> numbers;
  forVisibleBlocks(
      [&numbers](const QTextBlock& b, int, int) { numbers.append(b.blockNumber() + 1); });
  return numbers;
}

void LineNumberGutter::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QPalette& pal = area_->palette();
  painter.fillRect(event->rect(), pal.color(QPalette::AlternateBase));
  painter.setFont(area_->font());
  // Dimmer than the text, but from the same palette, so it reads on light and dark alike.
  QColor ink = pal.color(QPalette::Text);
  ink.setAlphaF(0.6f);
  painter.setPen(ink);
  const int digit = area_->fontMetrics().horizontalAdvance(QLatin1Char('9'));
  // With 8-pixel digits and 3 digits the gutter is 32 wide and numbers end at 28, leaving 4 pixels
  // on either side of a full-width number.
  const int right = width() - digit / 2;
  const int current = area_->textCursor().blockNumber();
  forVisibleBlocks([&](const QTextBlock& b, int top, int height) {
    if (top > event->rect().bottom() || top + height < event->rect().top()) return;
    QFont f = area_->font();
    f.setBold(b.blockNumber() == current);
    painter.setFont(f);
    // One line's height, not the block's, so a wrapped block has its number beside its first line.
    const int lineHeight = area_->fontMetrics().height();
    painter.drawText(QRect(0, top, right, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(b.blockNumber() + 1));
  });
}

}  // namespace quillon
