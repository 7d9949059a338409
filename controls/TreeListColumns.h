#pragma once
// The column logic shared by the tree lists: which parts of an item's text go under
// which column of a lent header, and where each part is drawn. An item's text is its
// columns joined by a separator character ("a|b|c|").

#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QStyleOptionViewItem>

class QWidget;

namespace quillon {

// One column part of an item as it is drawn.
struct TreeListCell {
  QRect rect;               // viewport coordinates
  QString text;             // the whole part
  QString shown;            // the part cut with an ellipsis to the rect's width
  Qt::Alignment alignment;  // horizontal alignment of the column
};

class TreeListColumns {
 public:
  static constexpr QChar kDefaultSeperator = QLatin1Char('|');
  // The gap between a column's left edge and its text, for every column but the first.
  static constexpr int kColumnTextInset = 9;
  // Item texts are read in two sizes; a longer text is cut before it is split.
  static constexpr int kShortTextLimit = 127;
  static constexpr int kLongTextLimit = 511;
  // A separator inside a part would shift the following columns; joinColumns shows
  // it as this character instead.
  static constexpr QChar kSeperatorStandIn = QChar(0x00A6);

  QChar seperator() const { return seperator_; }
  // True when it changed.
  bool setSeperator(QChar seperator);

  void setColumnHeader(QHeaderView* header);
  // Takes the column count, widths and alignments from the header again.
  void refreshColumnData();
  int colCount() const { return colCount_; }
  int colsWidth() const { return colsWidth_; }
  QList<int> columnWidths() const { return widths_; }

  // The item's text as it is drawn: cut to the read limits and trimmed.
  static QString drawnText(const QString& itemText);
  // The parts shown in each header column for an item text (the whole text in the first
  // column when it holds no separator; parts beyond the last column are not shown).
  QStringList columnTexts(const QString& itemText) const;
  // Where and how each part is drawn, for an initialised view option of the widget.
  QList<TreeListCell> layoutCells(const QStyleOptionViewItem& option, const QWidget* widget) const;
  // The parts, each followed by the separator; a separator inside a part becomes
  // kSeperatorStandIn so that it cannot move the columns after it.
  QString joinColumns(const QStringList& parts) const;

 private:
  QChar seperator_ = kDefaultSeperator;
  int colCount_ = 0;
  int colsWidth_ = 0;
  QList<int> widths_{0};
  QList<Qt::Alignment> alignments_{Qt::AlignLeft};
  QPointer<QHeaderView> header_;
};

}  // namespace quillon
