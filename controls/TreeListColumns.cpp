/*
 * Turns an item's joined text into column parts and computes the rectangle and shortened text of
 * each. refreshColumnData() copies the column count, widths and alignments from the lent header,
 * and columnTexts() and layoutCells() work from those copies, so it has to run again after the
 * header changes. joinColumns() goes the other way and builds such a text from its parts.
 */
#include "controls/TreeListColumns.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStyle>
#include <QWidget>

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
  // A narrow column can leave a rectangle of zero or negative width, which shows no text.
  if (width <= 0) return QString();
  return fm.elidedText(text, Qt::ElideRight, width);
}

}  // namespace

bool TreeListColumns::setSeperator(QChar seperator) {
  if (seperator == seperator_) return false;
  seperator_ = seperator;
  return true;
}

void TreeListColumns::setColumnHeader(QHeaderView* header) {
  header_ = header;
  refreshColumnData();
}

void TreeListColumns::refreshColumnData() {
  widths_.clear();
  alignments_.clear();
  colsWidth_ = 0;
  QAbstractItemModel* model = header_ ? header_->model() : nullptr;
  // The header is held by a QPointer, so once it is destroyed this yields zero columns instead of
  // a dangling access.
  colCount_ = header_ ? header_->count() : 0;
  for (int i = 0; i < colCount_; ++i) {
    const int w = header_->sectionSize(i);
    widths_ << w;
    colsWidth_ += w;
    Qt::Alignment a = Qt::AlignLeft;
    if (model) {
      const QVariant v = model->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole);
      if (v.isValid()) a = Qt::Alignment(v.toInt()) & Qt::AlignHorizontal_Mask;
    }
    // An alignment with only vertical bits is masked to zero and falls back to left.
    alignments_ << (a ? a : Qt::AlignLeft);
  }
  // The list of widths always has an entry.
  if (widths_.isEmpty()) {
    widths_ << 0;
    alignments_ << Qt::AlignLeft;
  }
}

QString TreeListColumns::drawnText(const QString& itemText) {
  QString text = itemText.left(kShortTextLimit).trimmed();
  // A result of 127 characters means the short read was filled, so the text is read again up to
  // the long limit; a text of 200 characters comes through whole this way.
  if (text.size() > kShortTextLimit - 1) text = itemText.left(kLongTextLimit).trimmed();
  return text;
}

QStringList TreeListColumns::columnTexts(const QString& itemText) const {
  const QString text = drawnText(itemText);
  if (!text.contains(seperator_) || colCount_ == 0) return {text};
  QStringList parts = text.split(seperator_);
  // The closing separator yields an empty last part: "a|b|c|" splits into four, and with three
  // columns the fourth is dropped.
  if (parts.size() > colCount_) parts.erase(parts.begin() + colCount_, parts.end());
  return parts;
}

QList<TreeListCell> TreeListColumns::layoutCells(const QStyleOptionViewItem& option,
                                                 const QWidget* widget) const {
  QList<TreeListCell> cells;
  if (colCount_ == 0) return cells;
  const QString text = drawnText(option.text);
  const QFontMetrics fm(option.font);
  const QRect textRect =
      widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
  const int top = option.rect.top();
  const int height = option.rect.height();
  // Right edges are inclusive, so columns 200 wide in total give at least 198 here.
  const int rowRight = std::max(option.rect.right(), colsWidth_ - 2);

  if (!text.contains(seperator_)) {
    // A text without columns (a group row's path) runs across the row.
    const int left = textRect.left() + kFirstColumnHInset;
    const QRect r(left, top + kFirstColumnVInset, rowRight - kFirstColumnHInset - left + 1,
                  height - 2 * kFirstColumnVInset);
    cells.append({r, text, elided(fm, text, r.width()), Qt::AlignLeft});
    return cells;
  }

  const QStringList parts = text.split(seperator_);
  const QString& first = parts.front();
  // Measured in fractions and rounded up: a rounded-down width would cut a text that fits.
  const int firstWidth = int(std::ceil(QFontMetricsF(option.font).horizontalAdvance(first)));
  // With the text rectangle at 20, a text 50 wide and a column of 100, this is min(74, 96) = 74.
  // The rectangle below then starts at 22 and is 74 - 2 - 22 = 50 wide, exactly the text. A column
  // of 60 gives 56, leaving 32, and the text is cut.
  const int firstRight =
      std::min(textRect.left() + firstWidth + kFirstColumnSlack, widths_[0] - kFirstColumnSlack);
  const int left0 = textRect.left() + kFirstColumnHInset;
  const QRect r0(left0, top + kFirstColumnVInset, firstRight - kFirstColumnHInset - left0,
                 height - 2 * kFirstColumnVInset);
  cells.append({r0, first, elided(fm, first, r0.width()), alignments_[0]});

  int columnLeft = widths_[0];
  for (int k = 1; k < colCount_ && k < parts.size(); ++k) {
    // Further columns are placed from the header widths alone, so indentation does not shift them.
    // With widths 100 and 80, the second column's text starts at 109 and is 100 + 80 - 1 - 109 =
    // 70 wide.
    const int x = columnLeft + kColumnTextInset;
    const QRect r(x, top + kColumnTopInset, columnLeft + widths_[k] - 1 - x,
                  height - kColumnTopInset - kColumnBottomInset);
    cells.append({r, parts[k], elided(fm, parts[k], r.width()), alignments_[k]});
    columnLeft += widths_[k];
  }
  return cells;
}

QString TreeListColumns::joinColumns(const QStringList& parts) const {
  const QChar standIn =
      seperator_ == kSeperatorStandIn ? QChar(QChar::ReplacementCharacter) : kSeperatorStandIn;
  QString text;
  for (QString part : parts) {
    part.replace(seperator_, standIn);
    text += part;
    // The last part gets a separator too, so even a single part, "a|", is laid out in the first
    // column instead of across the row.
    text += seperator_;
  }
  return text;
}

}  // namespace quillon
