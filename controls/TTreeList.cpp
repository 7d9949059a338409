#include "controls/TTreeList.h"

#include <QAbstractItemModel>
#include <QEvent>

#include <algorithm>
#include <limits>

#include "controls/TreeListDelegate.h"

namespace quillon {

TTreeList::TTreeList(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  configureTreeList(this, &columns_);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TTreeList::trackSelection);
  // Removed items leave stale keys behind; a reset of the list drops them all.
  connect(model(), &QAbstractItemModel::modelReset, this, [this] { selectedAt_.clear(); });
}

TTreeList::~TTreeList() {
  // The base class empties the model after this class's members are gone; its signals
  // must not reach them.
  disconnect(model(), nullptr, this, nullptr);
  disconnect(selectionModel(), nullptr, this, nullptr);
}

void TTreeList::setSeperator(QChar seperator) {
  if (columns_.setSeperator(seperator)) viewport()->update();
}

void TTreeList::setColumnHeader(QHeaderView* header) {
  columns_.setColumnHeader(header);
  viewport()->update();
}

void TTreeList::refreshColumnData() { columns_.refreshColumnData(); }

QStringList TTreeList::columnTexts(const QTreeWidgetItem* item) const {
  if (!item) return {};
  return columns_.columnTexts(item->text(0));
}

QList<TreeListCell> TTreeList::layoutCells(const QStyleOptionViewItem& option) const {
  return columns_.layoutCells(option, this);
}

QList<TreeListCell> TTreeList::drawnCells(const QTreeWidgetItem* item) {
  refreshColumnData();
  if (!item) return {};
  const QModelIndex index = indexFromItem(item);
  const QRect rect = visualRect(index);
  if (rect.isEmpty()) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = rect;
  if (auto* own = dynamic_cast<TreeListDelegate*>(itemDelegate())) {
    own->initOption(&option, index);
  } else {
    option.text = item->text(0);
    option.font = font();
  }
  return layoutCells(option);
}

void TTreeList::trackSelection(const QItemSelection& selected, const QItemSelection& deselected) {
  for (const QModelIndex& i : deselected.indexes()) {
    if (i.column() == 0) selectedAt_.remove(itemFromIndex(i));
  }
  for (const QModelIndex& i : selected.indexes()) {
    if (i.column() == 0) selectedAt_.insert(itemFromIndex(i), ++selectionCount_);
  }
}

QList<QTreeWidgetItem*> TTreeList::selectionOrder() const {
  QList<QTreeWidgetItem*> items = selectedItems();
  // An item whose selection went unrecorded (none known) counts as selected last.
  const auto at = [this](const QTreeWidgetItem* item) {
    return selectedAt_.value(item, std::numeric_limits<quint64>::max());
  };
  std::stable_sort(
      items.begin(), items.end(),
      [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return at(a) < at(b); });
  return items;
}

bool TTreeList::viewportEvent(QEvent* event) {
  // The rows carry no tooltips: the columns already show the texts.
  if (event->type() == QEvent::ToolTip) return true;
  return QTreeWidget::viewportEvent(event);
}

}  // namespace quillon
