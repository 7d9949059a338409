/*
 * Shows a model's rows as columns cut from one joined text and remembers the order in which rows
 * were selected. The shared column object splits and places the parts, while each selection change
 * stamps its rows from a rising counter, stored under the row's key. selectionOrder() sorts the
 * selected rows by those stamps. The key role has to be set before rows are selected, because
 * stamps are filed under the key read at that moment.
 */
#include "controls/TTreeListView.h"

#include <QEvent>
#include <QItemSelectionModel>

#include <algorithm>
#include <limits>

#include "controls/TreeListDelegate.h"

namespace quillon {

TTreeListView::TTreeListView(QWidget* parent) : QTreeView(parent) {
  configureTreeList(this, &columns_);
}

void TTreeListView::setModel(QAbstractItemModel* model) {
  QTreeView::setModel(model);
  selectedAt_.clear();
  if (!model) return;
  // The base setModel() has just created a new selection model, so this connection can only be
  // made after it.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TTreeListView::trackSelection);
  // A reset empties the selection without emitting selectionChanged, so the stamps are dropped
  // here.
  connect(model, &QAbstractItemModel::modelReset, this, [this] { selectedAt_.clear(); });
}

void TTreeListView::setSeperator(QChar seperator) {
  if (columns_.setSeperator(seperator)) viewport()->update();
}

void TTreeListView::setColumnHeader(QHeaderView* header) {
  columns_.setColumnHeader(header);
  viewport()->update();
}

QStringList TTreeListView::columnTexts(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  return columns_.columnTexts(index.data(Qt::DisplayRole).toString());
}

QList<TreeListCell> TTreeListView::drawnCells(const QModelIndex& index) {
  refreshColumnData();
  if (!index.isValid()) return {};
  const QRect rect = visualRect(index);
  // Rows under a collapsed parent have no visual rectangle and give no cells.
  if (rect.isEmpty()) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = rect;
  // Fills in the text and font that layoutCells() reads.
  if (auto* own = dynamic_cast<TreeListDelegate*>(itemDelegate())) own->initOption(&option, index);
  return columns_.layoutCells(option, this);
}

qint64 TTreeListView::keyOf(const QModelIndex& index) const {
  // Values that do not convert to an integer become 0, so such rows share one key.
  return index.data(keyRole_).toLongLong();
}

void TTreeListView::trackSelection(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
  for (const QModelIndex& i : deselected.indexes()) {
    if (i.column() == 0) selectedAt_.remove(keyOf(i));
  }
  for (const QModelIndex& i : selected.indexes()) {
    // Column 0 stands for its row, so a row with several selected columns is stamped once.
    if (i.column() == 0) selectedAt_.insert(keyOf(i), ++selectionCount_);
  }
}

QModelIndexList TTreeListView::selectionOrder() const {
  if (!selectionModel()) return {};
  QModelIndexList rows = selectionModel()->selectedRows(0);
  // A row whose selection went unrecorded counts as selected last; otherwise rows keep
  // the model's order.
  std::stable_sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
    // With stamps A = 3, B = 1 and none for C, the order is B, A, C.
    const quint64 atA = selectedAt_.value(keyOf(a), std::numeric_limits<quint64>::max());
    const quint64 atB = selectedAt_.value(keyOf(b), std::numeric_limits<quint64>::max());
    if (atA != atB) return atA < atB;
    if (a.parent() != b.parent()) return a.parent().row() < b.parent().row();
    return a.row() < b.row();
  });
  return rows;
}

bool TTreeListView::viewportEvent(QEvent* event) {
  // The rows carry no tooltips: the columns already show the texts.
  if (event->type() == QEvent::ToolTip) return true;
  return QTreeView::viewportEvent(event);
}

}  // namespace quillon
