#include "views/DetailTextArea.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
  // Each of these given to a document with a layout goes over every line once more: the
  // font and the area's wrap mode first, then the layout, then the area.
  doc->setDefaultFont(font());
  QTextOption option = doc->defaultTextOption();
  option.setWrapMode(QTextOption::NoWrap);
  doc->setDefaultTextOption(option);
  doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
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

DetailMarkedText DetailTextArea::markedText() const {
  return {document()->toRawText(), marks_, formats_, document()->defaultFont()};
}

std::unique_ptr<QTextDocument> DetailTextArea::markedCopy() const {
  return markedDocument(markedText());
}

}  // namespace quillon
