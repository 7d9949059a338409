#pragma once
// Draws a tree list's item: its text's parts under the columns of the lent header, the
// row filled across all columns whatever the item's indentation.

#include <QStyledItemDelegate>

namespace quillon {

class TreeListColumns;

class TreeListDelegate : public QStyledItemDelegate {
 public:
  TreeListDelegate(QAbstractItemView* view, TreeListColumns* columns);

  void initOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    initStyleOption(option, index);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  QAbstractItemView* view_;
  TreeListColumns* columns_;
};

}  // namespace quillon

class QTreeView;

namespace quillon {
// The look every tree list shares: read-only, whole rows selected, no header of its own
// (the owning panel lends one), no sideways bar (the panel scrolls), the delegate above.
void configureTreeList(QTreeView* view, TreeListColumns* columns);
}  // namespace quillon
