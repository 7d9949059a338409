#include "views/DetailTextArea.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <map>
#include <set>

#include "views/LineNumberGutter.h"

namespace quillon {
DetailTextArea::DetailTextArea(QWidget* parent) : QPlainTextEdit(parent) {
  setUndoRedoEnabled(false);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setReadOnly(true);
  // Read-only, but with a caret that the mark commands move and the keys can move.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  gutter_ = new LineNumberGutter(this);
}

void DetailTextArea::showDocument(QTextDocument* doc) {
  gutter_->updateWidthFor(doc->blockCount());
  setDocument(doc);
}

void DetailTextArea::setMarks(DetailMarks marks, std::vector<QTextCharFormat> formats) {
  marks_ = std::move(marks);
  formats_ = std::move(formats);
  ++marksGeneration_;  // every block takes the new marks when it is next drawn
  viewport()->update();
}

QList<QTextLayout::FormatRange> DetailTextArea::marksOfBlock(const QTextBlock& block) const {
  if (marks_.empty() || formats_.empty()) return {};
  return marks_.blockRanges(block.position(), block.length(), formats_);
}

qreal DetailTextArea::shownTop(const QTextBlock& block) const {
  return blockBoundingGeometry(block).translated(contentOffset()).top();
}

void DetailTextArea::markShownBlocks() {
  QTextBlock block = firstVisibleBlock();
  qreal top = shownTop(block);
  const int bottom = viewport()->height();
  while (block.isValid() && top <= bottom) {
    if (block.userState() != marksGeneration_) {
      block.setUserState(marksGeneration_);
      const QList<QTextLayout::FormatRange> ranges = marksOfBlock(block);
      if (!ranges.isEmpty() || !block.layout()->formats().isEmpty()) {
        block.layout()->setFormats(ranges);
        // As a highlighter does: the block is laid out again with its formats.
        document()->markContentsDirty(block.position(), block.length());
      }
    }
    top += blockBoundingRect(block).height();
    block = block.next();
  }
}

void DetailTextArea::paintEvent(QPaintEvent* event) {
  markShownBlocks();
  QPlainTextEdit::paintEvent(event);
}

// Written in one pass, run by run: a run of text takes the format of the last mark (in
// marking order) that covers it. Formatting the marks one by one over a copy took seconds
// for a file with many of them.
std::unique_ptr<QTextDocument> DetailTextArea::markedCopy() const {
  auto copy = std::make_unique<QTextDocument>();
  copy->setUndoRedoEnabled(false);
  copy->setDefaultFont(document()->defaultFont());
  const QString text = document()->toRawText();
  const int n = static_cast<int>(text.size());
  const std::vector<MarkedPiece>& pieces = marks_.byPosition();
  using Key = std::pair<int, int>;  // (order, style): the largest order is drawn
  std::set<Key> covering;
  std::multimap<int, Key> endsAt;
  QTextCursor cursor(copy.get());
  cursor.beginEditBlock();
  const QTextCharFormat plain;
  size_t next = 0;
  for (int pos = 0; pos < n;) {
    while (!endsAt.empty() && endsAt.begin()->first <= pos) {
      covering.erase(endsAt.begin()->second);
      endsAt.erase(endsAt.begin());
    }
    for (; next < pieces.size() && pieces[next].pos <= pos; ++next) {
      const MarkedPiece& p = pieces[next];
      if (p.pos + p.len <= pos || formats_.empty()) continue;
      const Key key{p.order, p.style};
      covering.insert(key);
      endsAt.emplace(p.pos + p.len, key);
    }
    int runEnd = n;
    if (next < pieces.size()) runEnd = std::min(runEnd, pieces[next].pos);
    if (!endsAt.empty()) runEnd = std::min(runEnd, endsAt.begin()->first);
    const QTextCharFormat& format =
        covering.empty() ? plain : formats_[size_t(covering.rbegin()->second) % formats_.size()];
    cursor.insertText(text.mid(pos, runEnd - pos), format);
    pos = runEnd;
  }
  cursor.endEditBlock();
  return copy;
}

}  // namespace quillon
