#include "controls/TTreeList.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// Insets of the first column's text inside its rectangle.
constexpr int kFirstColumnHInset = 2;
constexpr int kFirstColumnVInset = 1;
// Room given to the first column beyond its text, and kept free before the next column.
constexpr int kFirstColumnSlack = 4;
// The further columns start this far below the item's top and end this far above its
// bottom.
constexpr int kColumnTopInset = 2;
constexpr int kColumnBottomInset = 1;

QString elided(const QFontMetrics& fm, const QString& text, int width) {
  if (width <= 0) return QString();
  return fm.elidedText(text, Qt::ElideRight, width);
}

class TreeListDelegate : public QStyledItemDelegate {
 public:
  explicit TreeListDelegate(TTreeList* tree) : QStyledItemDelegate(tree), tree_(tree) {}

  void initOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    initStyleOption(option, index);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (option.rect.isEmpty()) return;
    tree_->refreshColumnData();
    if (tree_->colCount() == 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QList<TreeListCell> cells = tree_->layoutCells(opt);

    // The row reaches at least across all columns, whatever the item's indentation.
    QRect row = opt.rect;
    row.setRight(std::max(row.right(), tree_->colsWidth() - 2));
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive;
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(row, opt.palette.brush(group, QPalette::Base));
    if (selected) {
      painter->fillRect(row, opt.palette.brush(group, QPalette::Highlight));
    } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
      painter->fillRect(row, opt.backgroundBrush);
    }
    const QStyle* style = tree_->style();
    if (opt.features & QStyleOptionViewItem::HasDecoration) {
      const QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, tree_);
      opt.icon.paint(painter, iconRect, opt.decorationAlignment,
                     selected ? QIcon::Selected : QIcon::Normal,
                     (opt.state & QStyle::State_Open) ? QIcon::On : QIcon::Off);
    }
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    for (const TreeListCell& cell : cells) {
      painter->drawText(cell.rect, int(cell.alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                        cell.shown);
    }
    if (opt.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(opt);
      focus.rect = row;
      focus.state |= QStyle::State_KeyboardFocusChange;
      focus.backgroundColor =
          opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, tree_);
    }
    painter->restore();
  }

 private:
  TTreeList* tree_;
};

}  // namespace

TTreeList::TTreeList(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("Treeview1"));
  setColumnCount(1);
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  setFrameShape(QFrame::NoFrame);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setUniformRowHeights(true);
  // The panel scrolls the rows sideways together with its header.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setItemDelegate(new TreeListDelegate(this));
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TTreeList::trackSelection);
}

void TTreeList::setSeperator(QChar seperator) {
  if (seperator == FSeperator) return;
  FSeperator = seperator;
  viewport()->update();
}

void TTreeList::setColumnHeader(QHeaderView* header) {
  header_ = header;
  refreshColumnData();
  viewport()->update();
}

void TTreeList::refreshColumnData() {
  widths_.clear();
  alignments_.clear();
  FColsWidth = 0;
  QAbstractItemModel* model = header_ ? header_->model() : nullptr;
  FColCount = header_ ? header_->count() : 0;
  for (int i = 0; i < FColCount; ++i) {
    const int w = header_->sectionSize(i);
    widths_ << w;
    FColsWidth += w;
    Qt::Alignment a = Qt::AlignLeft;
    if (model) {
      const QVariant v = model->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole);
      if (v.isValid()) a = Qt::Alignment(v.toInt()) & Qt::AlignHorizontal_Mask;
    }
    alignments_ << (a ? a : Qt::AlignLeft);
  }
  // The list of widths always has an entry.
  if (widths_.isEmpty()) {
    widths_ << 0;
    alignments_ << Qt::AlignLeft;
  }
}

QString TTreeList::drawnText(const QString& itemText) {
  QString text = itemText.left(kShortTextLimit).trimmed();
  if (text.size() > kShortTextLimit - 1) text = itemText.left(kLongTextLimit).trimmed();
  return text;
}

QStringList TTreeList::columnTexts(const QTreeWidgetItem* item) const {
  if (!item) return {};
  const QString text = drawnText(item->text(0));
  if (!text.contains(FSeperator) || FColCount == 0) return {text};
  QStringList parts = text.split(FSeperator);
  if (parts.size() > FColCount) parts.erase(parts.begin() + FColCount, parts.end());
  return parts;
}

QList<TreeListCell> TTreeList::layoutCells(const QStyleOptionViewItem& option) const {
  QList<TreeListCell> cells;
  if (FColCount == 0) return cells;
  const QString text = drawnText(option.text);
  const QFontMetrics fm(option.font);
  const QRect textRect = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
  const int top = option.rect.top();
  const int height = option.rect.height();
  const int rowRight = std::max(option.rect.right(), FColsWidth - 2);

  if (!text.contains(FSeperator)) {
    // A text without columns (a group row's path) runs across the row.
    const int left = textRect.left() + kFirstColumnHInset;
    const QRect r(left, top + kFirstColumnVInset, rowRight - kFirstColumnHInset - left + 1,
                  height - 2 * kFirstColumnVInset);
    cells.append({r, text, elided(fm, text, r.width()), Qt::AlignLeft});
    return cells;
  }

  const QStringList parts = text.split(FSeperator);
  const QString& first = parts.front();
  // Measured in fractions and rounded up: a rounded-down width would cut a text that fits.
  const int firstWidth = int(std::ceil(QFontMetricsF(option.font).horizontalAdvance(first)));
  const int firstRight =
      std::min(textRect.left() + firstWidth + kFirstColumnSlack, widths_[0] - kFirstColumnSlack);
  const int left0 = textRect.left() + kFirstColumnHInset;
  const QRect r0(left0, top + kFirstColumnVInset, firstRight - kFirstColumnHInset - left0,
                 height - 2 * kFirstColumnVInset);
  cells.append({r0, first, elided(fm, first, r0.width()), alignments_[0]});

  int columnLeft = widths_[0];
  for (int k = 1; k < FColCount && k < parts.size(); ++k) {
    const int x = columnLeft + kColumnTextInset;
    const QRect r(x, top + kColumnTopInset, columnLeft + widths_[k] - 1 - x,
                  height - kColumnTopInset - kColumnBottomInset);
    cells.append({r, parts[k], elided(fm, parts[k], r.width()), alignments_[k]});
    columnLeft += widths_[k];
  }
  return cells;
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
  static_cast<TreeListDelegate*>(itemDelegate())->initOption(&option, index);
  return layoutCells(option);
}

QString TTreeList::joinColumns(const QStringList& parts) const {
  const QChar standIn =
      FSeperator == kSeperatorStandIn ? QChar(QChar::ReplacementCharacter) : kSeperatorStandIn;
  QString text;
  for (QString part : parts) {
    part.replace(FSeperator, standIn);
    text += part;
    text += FSeperator;
  }
  return text;
}

void TTreeList::trackSelection(const QItemSelection& selected, const QItemSelection& deselected) {
  for (const QModelIndex& i : deselected.indexes()) selectionOrder_.removeAll(i);
  selectionOrder_.removeIf([](const QPersistentModelIndex& i) { return !i.isValid(); });
  for (const QModelIndex& i : selected.indexes()) {
    if (i.column() == 0 && !selectionOrder_.contains(i)) selectionOrder_.append(i);
  }
}

QList<QTreeWidgetItem*> TTreeList::selectionOrder() const {
  QList<QTreeWidgetItem*> items;
  const QItemSelectionModel* sm = selectionModel();
  for (const QPersistentModelIndex& i : selectionOrder_) {
    if (!i.isValid() || !sm->isSelected(i)) continue;
    if (QTreeWidgetItem* item = itemFromIndex(i)) items.append(item);
  }
  // Should the order have lost track of a selected item, it still counts, last.
  for (QTreeWidgetItem* item : selectedItems()) {
    if (!items.contains(item)) items.append(item);
  }
  return items;
}

bool TTreeList::viewportEvent(QEvent* event) {
  // The rows carry no tooltips: the columns already show the texts.
  if (event->type() == QEvent::ToolTip) return true;
  return QTreeWidget::viewportEvent(event);
}

}  // namespace quillon
