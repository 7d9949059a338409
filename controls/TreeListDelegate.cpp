/*
 * Paints tree rows as columns under a separate header and prepares a tree view for that. paint()
 * rereads the header's widths, lets the base class fill in the option, gets the cells from the
 * shared TreeListColumns, and then draws background, icon, texts and focus frame in that order.
 * The delegate keeps a plain pointer to the columns, so they must exist whenever it paints.
 */
#include "controls/TreeListDelegate.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>

#include "controls/TreeListColumns.h"

namespace quillon {

TreeListDelegate::TreeListDelegate(QAbstractItemView* view, TreeListColumns* columns)
    : QStyledItemDelegate(view), view_(view), columns_(columns) {}

void TreeListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  if (option.rect.isEmpty()) return;
  // The rows always follow the header at the next draw.
  columns_->refreshColumnData();
  if (columns_->colCount() == 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt(option);
  // Must come before layoutCells(), which reads the text, font and decoration set here.
  initStyleOption(&opt, index);
  const QList<TreeListCell> cells = columns_->layoutCells(opt, view_);

  // The row reaches at least across all columns, whatever the item's indentation.
  QRect row = opt.rect;
  // Uses the same limit as layoutCells(), so a text running across the row stays on the filled
  // background.
  row.setRight(std::max(row.right(), columns_->colsWidth() - 2));
  const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                          : QPalette::Inactive;
  const bool selected = opt.state & QStyle::State_Selected;
  painter->save();
  // The base colour goes down first, so a partly transparent brush blends with it; a selection
  // takes precedence over the item's own background.
  painter->fillRect(row, opt.palette.brush(group, QPalette::Base));
  if (selected) {
    painter->fillRect(row, opt.palette.brush(group, QPalette::Highlight));
  } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
    painter->fillRect(row, opt.backgroundBrush);
  }
  const QStyle* style = view_->style();
  if (opt.features & QStyleOptionViewItem::HasDecoration) {
    const QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, view_);
    opt.icon.paint(painter, iconRect, opt.decorationAlignment,
                   selected ? QIcon::Selected : QIcon::Normal,
                   (opt.state & QStyle::State_Open) ? QIcon::On : QIcon::Off);
  }
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  for (const TreeListCell& cell : cells) {
    // The cell's alignment is horizontal only, so vertical centring is added here; the single-line
    // flag keeps line breaks in the text from starting a new line.
    painter->drawText(cell.rect, int(cell.alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                      cell.shown);
  }
  if (opt.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    // Copies just the common part of the option, such as state and palette; the rectangle is then
    // widened to the whole row.
    focus.QStyleOption::operator=(opt);
    focus.rect = row;
    // Some styles draw the focus frame only when this state is set.
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.backgroundColor =
        opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view_);
  }
  painter->restore();
}

}  // namespace quillon

#include <QHeaderView>
#include <QTreeView>

namespace quillon {

void configureTreeList(QTreeView* view, TreeListColumns* columns) {
  view->setObjectName(QStringLiteral("Treeview1"));
  view->setHeaderHidden(true);
  // The view's own header is hidden but still sets the width of the item rectangles, so its last
  // section is stretched to fill the view.
  view->header()->setStretchLastSection(true);
  view->setFrameShape(QFrame::NoFrame);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setAllColumnsShowFocus(true);
  // The view takes one row's height for the whole tree, so rows must not differ in height.
  view->setUniformRowHeights(true);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The view does not take ownership through this call; it deletes the delegate as its parent.
  view->setItemDelegate(new TreeListDelegate(view, columns));
}

}  // namespace quillon
