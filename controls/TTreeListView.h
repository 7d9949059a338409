#pragma once
// The tree list as a view of a model: each index's display text is its columns joined by
// the separator, drawn under the columns of the header the owning panel (TpTree) lends,
// exactly as TTreeList draws its items.

#include <QHash>
#include <QModelIndexList>
#include <QTreeView>

#include "controls/TreeListColumns.h"

namespace quillon {

class TTreeListView : public QTreeView {
  Q_OBJECT

 public:
  explicit TTreeListView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;

  QChar Seperator() const { return columns_.seperator(); }
  void setSeperator(QChar seperator);
  void setColumnHeader(QHeaderView* header);
  void refreshColumnData() { columns_.refreshColumnData(); }
  int colCount() const { return columns_.colCount(); }
  int colsWidth() const { return columns_.colsWidth(); }
  TreeListColumns& columns() { return columns_; }

  // The parts shown in each header column for an index.
  QStringList columnTexts(const QModelIndex& index) const;
  // Where and how each part of a shown index is drawn (empty when it is not shown).
  QList<TreeListCell> drawnCells(const QModelIndex& index);

  // The role whose value names a row whatever its place (the model's rows may move
  // when it sorts or removes); selectionOrder goes by it.
  void setSelectionKeyRole(int role) { keyRole_ = role; }
  // The selected rows (column 0) in the order the user selected them.
  QModelIndexList selectionOrder() const;

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  void trackSelection(const QItemSelection& selected, const QItemSelection& deselected);
  qint64 keyOf(const QModelIndex& index) const;

  TreeListColumns columns_;
  int keyRole_ = Qt::UserRole;
  QHash<qint64, quint64> selectedAt_;  // selection key -> when it was selected
  quint64 selectionCount_ = 0;
};

}  // namespace quillon
