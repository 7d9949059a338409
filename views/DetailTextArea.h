#pragma once
// The detail viewer's text area: a read-only plain text area with line numbers, whose
// marks are given to each block as it comes on the screen (the document itself stays
// plain), so a file with many thousands of matches opens and scrolls at the speed of
// its visible part.

#include <QPlainTextEdit>
#include <QTextBlock>
#include <memory>
#include <vector>

#include "views/DetailMarkedCopy.h"
#include "views/DetailMarks.h"

namespace quillon {

class LineNumberGutter;

class DetailTextArea : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit DetailTextArea(QWidget* parent = nullptr);

  // Shows a document that has no layout yet (which the caller gives a parent), giving it
  // the area's font, its wrap mode and a plain text layout; the line numbers follow it.
  void showDocument(QTextDocument* doc);
  // formats[style] for each piece's style.
  void setMarks(DetailMarks marks, std::vector<QTextCharFormat> formats);
  const DetailMarks& marks() const { return marks_; }
  const std::vector<QTextCharFormat>& markFormats() const { return formats_; }
  // The marks of one block, as its layout draws them.
  QList<QTextLayout::FormatRange> marksOfBlock(const QTextBlock& block) const;

  // A copy of the document with every mark as a character format (saving, printing).
  std::unique_ptr<QTextDocument> markedCopy() const;
  // What that copy is made of, to make it on another thread (markedDocument).
  DetailMarkedText markedText() const;

  LineNumberGutter* gutter() const { return gutter_; }

  // For the gutter: the blocks on the screen and where they are drawn.
  QTextBlock firstShownBlock() const { return firstVisibleBlock(); }
  qreal shownTop(const QTextBlock& block) const;
  qreal shownHeight(const QTextBlock& block) const { return blockBoundingRect(block).height(); }
  void setGutterWidth(int width) { setViewportMargins(width, 0, 0, 0); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void markShownBlocks();

  LineNumberGutter* gutter_ = nullptr;
  DetailMarks marks_;
  std::vector<QTextCharFormat> formats_;
  // A block whose user state is this has this set of marks (a new set, a new number).
  int marksGeneration_ = 1;
};

}  // namespace quillon
