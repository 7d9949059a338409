// A collapsible result panel of the matches window.
#include "views/TMatchesSection.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "views/MatchCell.h"

namespace quillon {

namespace {

constexpr int kHeaderHeight = 22;
constexpr int kArrowSize = 10;

// The screen follows the palette (a dark one included).
CellColours paletteColours(const QStyleOptionViewItem& option) {
  return {option.palette.color(QPalette::Base), option.palette.color(QPalette::Text)};
}

// Paints the cells itself: the line number, and the runs in their colours.
class MatchGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Font and whatever the drawing functions set are undone by the restore below, so one cell's
    // settings do not leak into the next.
    painter->save();
    painter->setFont(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.column() == 0) {
      drawLineNumberCell(*painter, option.rect, text, paletteColours(option));
    } else {
      drawMatchCell(*painter, option.rect, text, paletteColours(option));
    }
    painter->restore();
  }
};

}  // namespace

int matchesSectionHeight(int rowCount) {
  // Grows by one row height per record up to kSectionMaxRows; beyond that the panel stays the same
  // height and the grid scrolls. With no rows the extra height alone remains.
  return kSectionExtraHeight + kMatchesRowHeight * std::clamp(rowCount, 0, kSectionMaxRows);
}

// The panel's header: the arrow and the caption; a click, Space or Enter folds the panel.
class TMatchesSectionHeader : public QWidget {
 public:
  TMatchesSectionHeader(TMatchesSection* section, const QString& caption)
      : QWidget(section), section_(section), caption_(caption) {
    setFixedHeight(kHeaderHeight);
    // Strong focus lets both Tab and a click reach the header. Without it the keys handled below
    // would not arrive, and BuildPage could not put it in the tab order.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The painted caption may be shortened, so the tool tip gives it in full.
    setToolTip(caption);
    QFont f = font();
    f.setBold(true);
    setFont(f);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(r.bottomLeft(), r.bottomRight());

    QStyleOption arrow;
    arrow.initFrom(this);
    // Centres the arrow vertically: in a header 22 high with an arrow of 10 it starts at 6.
    arrow.rect = QRect(6, (r.height() - kArrowSize) / 2, kArrowSize, kArrowSize);
    style()->drawPrimitive(
        section_->isExpanded() ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight,
        &arrow, &p, this);

    // The text starts after margin, arrow and gap, 6 + 10 + 6 = 22 from the left, and stops 6
    // short of the right edge. Shortening in the middle keeps the start of a path and its file
    // name end.
    const QRect textBox = r.adjusted(6 + kArrowSize + 6, 0, -6, 0);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(caption_, Qt::ElideMiddle, textBox.width()));
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      // Two less at the bottom keeps the focus frame off the line drawn along the header's lower
      // edge.
      focus.rect = r.adjusted(1, 1, -1, -2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      section_->setExpanded(!section_->isExpanded());
      e->accept();
      return;
    }
    // Other buttons get the base class treatment, which leaves the event to the parent widgets.
    QWidget::mousePressEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      section_->setExpanded(!section_->isExpanded());
      return;
    }
    // The base class ignores keys it has no use for, so they travel on to the parent widgets and
    // the window.
    QWidget::keyPressEvent(e);
  }

 private:
  TMatchesSection* section_;
  QString caption_;
};

TMatchesSection::TMatchesSection(int resultIndex, const QString& caption,
                                 const QStringList& records, QWidget* parent)
    : QFrame(parent), resultIndex_(resultIndex), caption_(caption) {
  setObjectName(QStringLiteral("MatchesSection%1").arg(resultIndex));
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);

  header_ = new TMatchesSectionHeader(this, caption);
  header_->setObjectName(QStringLiteral("MatchesSectionHeader"));
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("MatchesGrid"));
  // Tab goes on to the next panel; the arrow keys walk the rows.
  grid_->setTabKeyNavigation(false);
  grid_->setFont(matchesGridFont());
  grid_->setColumnCount(2);
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  // The style's own minimum could otherwise make rows taller than kMatchesRowHeight, and the
  // height worked out by matchesSectionHeight would no longer fit them.
  grid_->verticalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setDefaultSectionSize(kMatchesRowHeight);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->setColumnWidth(0, kMatchesColumn0Width);
  grid_->setColumnWidth(1, kMatchesColumn1Width);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Nothing is highlighted, but the grid still has a current cell, and that is what Open in Editor
  // goes by.
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setWordWrap(false);
  // A view does not take ownership of its delegate, so the grid is made its parent to have it
  // freed.
  grid_->setItemDelegate(new MatchGridDelegate(grid_));
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  // The rows must exist before setItem can place anything in them.
  grid_->setRowCount(int(records.size()));
  for (int row = 0; row < int(records.size()); ++row) {
    QString number, runs;
    // Column 0 gets the line number as text, which lineNumberAt later hands out; column 1 gets the
    // runs unpainted, and the delegate colours them when drawing.
    splitLineRecord(records[row], number, runs);
    grid_->setItem(row, 0, new QTableWidgetItem(number));
    grid_->setItem(row, 1, new QTableWidgetItem(runs));
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_);
  layout->addWidget(grid_);
  // Comes last because the height depends on the grid's row count.
  applyHeight();
}

QString TMatchesSection::lineNumberAt(int row) const {
  // A row outside the grid, such as row 0 of an empty one, has no item and gives an empty text;
  // runsAt does the same.
  const QTableWidgetItem* item = grid_->item(row, 0);
  return item ? item->text() : QString();
}

QString TMatchesSection::runsAt(int row) const {
  const QTableWidgetItem* item = grid_->item(row, 1);
  return item ? item->text() : QString();
}

// Hides or shows the grid and changes the panel's fixed height, so the panels below move up or
// down. The header needs its own repaint because its arrow follows expanded_. A call with the
// present state does nothing.
void TMatchesSection::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  grid_->setVisible(expanded);
  applyHeight();
  header_->update();
}

void TMatchesSection::applyHeight() {
  // A folded panel is just its header, 22 high. The height is fixed, so the surrounding layout
  // cannot stretch or squeeze the panel.
  setFixedHeight(expanded_ ? matchesSectionHeight(grid_->rowCount()) : kHeaderHeight);
}

void TMatchesSection::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // A wide window gives the line text the room; the column never gets narrower than its
  // own width.
  grid_->setColumnWidth(1, std::max(kMatchesColumn1Width, width() - kSectionWidenMargin));
}

QWidget* TMatchesSection::headerWidget() const { return header_; }

}  // namespace quillon
