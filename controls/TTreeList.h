#pragma once
// A read-only tree whose items carry one text made of columns joined by a separator
// character ("a|b|c|"); its delegate draws the parts under the columns of a header that
// the owning panel (TpTree) lends it. The first column starts after the item's
// indentation and icon, the others sit at the header's column edges whatever the depth.

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include "controls/TreeListColumns.h"

namespace quillon {

class TTreeList : public QTreeWidget {
  Q_OBJECT

 public:
  static constexpr QChar kDefaultSeperator = TreeListColumns::kDefaultSeperator;
  static constexpr int kColumnTextInset = TreeListColumns::kColumnTextInset;
  static constexpr int kShortTextLimit = TreeListColumns::kShortTextLimit;
  static constexpr int kLongTextLimit = TreeListColumns::kLongTextLimit;
  static constexpr QChar kSeperatorStandIn = TreeListColumns::kSeperatorStandIn;

  explicit TTreeList(QWidget* parent = nullptr);
  ~TTreeList() override;

  QChar Seperator() const { return columns_.seperator(); }
  void setSeperator(QChar seperator);

  // The header whose sections give the columns; without one (or without sections)
  // items are drawn as a plain tree draws them.
  void setColumnHeader(QHeaderView* header);
  // Takes the column count, widths and alignments from the header again. Called
  // before every item is drawn, so the rows always follow the header.
  void refreshColumnData();
  int colCount() const { return columns_.colCount(); }
  int colsWidth() const { return columns_.colsWidth(); }
  QList<int> columnWidths() const { return columns_.columnWidths(); }
  TreeListColumns& columns() { return columns_; }

  // The item's text as it is drawn: cut to the read limits and trimmed.
  static QString drawnText(const QString& itemText) { return TreeListColumns::drawnText(itemText); }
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
  QString joinColumns(const QStringList& parts) const { return columns_.joinColumns(parts); }

  // The selected items in the order the user selected them (first selected first).
  QList<QTreeWidgetItem*> selectionOrder() const;

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  void trackSelection(const QItemSelection& selected, const QItemSelection& deselected);

  TreeListColumns columns_;
  // When each selected item was selected. Keyed by item so that a long list's
  // selection costs one entry per item, not persistent indexes the model must update.
  QHash<const QTreeWidgetItem*, quint64> selectedAt_;
  quint64 selectionCount_ = 0;
};

}  // namespace quillon
