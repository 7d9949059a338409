// Printing the shown matches page.
#include "views/MatchesPrint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <algorithm>

#include "views/MatchCell.h"
#include "views/TMatchesSection.h"

namespace quillon {

namespace {

constexpr int kHeaderPadding = 4;  // the header box is this much wider and higher than its text
constexpr int kHeaderInset = 2;

}  // namespace

int printMatchSections(const std::vector<TMatchesSection*>& sections, const QFont& gridFont,
                       const MatchesPrintPages& pages) {
  const QRect area(QPoint(pages.margins.left(), pages.margins.top()),
                   QSize(pages.pageSize.width() - pages.margins.left() - pages.margins.right(),
                         pages.pageSize.height() - pages.margins.top() - pages.margins.bottom()));
  QFont bold = gridFont;
  bold.setBold(true);

  int pageCount = 0;
  QPainter* painter = nullptr;
  int y = area.top();
  auto startPage = [&] {
    if (painter) pages.endPage();
    painter = pages.newPage();
    ++pageCount;
    y = area.top();
  };
  // A block that would pass the printable bottom goes to a new page, unless the page is
  // still empty (a block higher than the page is drawn cut rather than looping).
  auto makeRoom = [&](int height) {
    if (y + height > area.bottom() + 1 && y > area.top()) startPage();
  };

  startPage();
  for (const TMatchesSection* s : sections) {
    if (!painter) break;
    painter->setFont(bold);
    const QFontMetrics headerFm(bold, painter->device());
    const int headerHeight = headerFm.height() + kHeaderPadding;
    makeRoom(headerHeight);
    painter->setFont(bold);
    const QRect box(
        area.left(), y,
        std::min(headerFm.horizontalAdvance(s->caption()) + kHeaderPadding, area.width()),
        headerHeight);
    painter->fillRect(box, Qt::white);
    painter->setPen(Qt::black);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->save();
    painter->setClipRect(box);
    painter->drawText(box.adjusted(kHeaderInset, kHeaderInset, 0, 0),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s->caption());
    painter->restore();
    y += headerHeight;

    // The grid's own widths, before the widening to a wide window.
    const int width0 = s->grid()->columnWidth(0);
    const int width1 = kMatchesColumn1Width;
    const int rowHeight = kMatchesRowHeight;
    for (int row = 0; row < s->rowCount(); ++row) {
      makeRoom(rowHeight);
      painter->setFont(gridFont);
      drawLineNumberCell(*painter, QRect(area.left(), y, width0, rowHeight), s->lineNumberAt(row));
      drawMatchCell(*painter, QRect(area.left() + width0, y, width1, rowHeight), s->runsAt(row));
      y += rowHeight;
    }
  }
  if (painter) pages.endPage();
  return pageCount;
}

}  // namespace quillon
