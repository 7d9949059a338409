#pragma once
// A read-only tree whose items carry one text made of columns joined by a separator
// character ("a|b|c|"); its delegate draws the parts under the columns of a header that
// the owning panel (TpTree) lends it. The first column starts after the item's
// indentation and icon, the others sit at the header's column edges whatever the depth.

#include <QHeaderView>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace quillon {

// One column part of an item as it is drawn.
struct TreeListCell {
  QRect rect;               // viewport coordinates
  QString text;             // the whole part
  QString shown;            // the part cut with an ellipsis to the rect's width
  Qt::Alignment alignment;  // horizontal alignment of the column
};

class TTreeList : public QTreeWidget {
  Q_OBJECT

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

  explicit TTreeList(QWidget* parent = nullptr);

  QChar Seperator() const { return FSeperator; }
  void setSeperator(QChar seperator);

  // The header whose sections give the columns; without one (or without sections)
  // items are drawn as a plain tree draws them.
  void setColumnHeader(QHeaderView* header);
  // Takes the column count, widths and alignments from the header again. Called
  // before every item is drawn, so the rows always follow the header.
  void refreshColumnData();
  int colCount() const { return FColCount; }
  int colsWidth() const { return FColsWidth; }
  QList<int> columnWidths() const { return widths_; }

  // The item's text as it is drawn: cut to the read limits and trimmed.
  static QString drawnText(const QString& itemText);
  // The parts shown in each header column for an item (the whole text in the first
  // column when it holds no separator; parts beyond the last column are not shown).
  QStringList columnTexts(const QTreeWidgetItem* item) const;
  // Where and how each part of a shown item is drawn (empty for an item that is not
  // shown, e.g. under a collapsed node).
  QList<TreeListCell> drawnCells(const QTreeWidgetItem* item);
  // The layout behind drawnCells and the painting, for an initialised view option.
  QList<TreeListCell> layoutCells(const QStyleOptionViewItem& option) const;

  // The parts, each followed by the separator; a separator inside a part becomes
  // kSeperatorStandIn so that it cannot move the columns after it.
  QString joinColumns(const QStringList& parts) const;

  // The selected items in the order the user selected them (first selected first).
  QList<QTreeWidgetItem*> selectionOrder() const;

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  void trackSelection(const QItemSelection& selected, const QItemSelection& deselected);

  QChar FSeperator = kDefaultSeperator;
  int FColCount = 0;
  int FColsWidth = 0;
  QList<int> widths_{0};
  QList<Qt::Alignment> alignments_{Qt::AlignLeft};
  QPointer<QHeaderView> header_;
  QList<QPersistentModelIndex> selectionOrder_;
};

}  // namespace quillon
