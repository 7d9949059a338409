// The multi-column tree list: column parts, their layout under the header, the column
// drag and the sideways scrolling of header and rows together.

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "controls/TpTree.h"

using namespace quillon;

namespace {

// Drives a panel made of a header, a tree and its own horizontal scroll bar, and checks what they
// show together. A row is one string in the tree's single real column; the separator splits it
// into parts, and the header's section widths decide where each part is drawn. Tests therefore set
// the sections first, add rows next and then ask drawnCells for the resulting layout. Tests that
// need painting, tooltips or visible bars also show the panel and wait until it is exposed.
// Dragging a section edge or moving the scroll bar must keep header and rows aligned.
const QChar kEllipsis(0x2026);

QList<TreeListSection> fileListSections() {
  // The widths add up to 690 and put the column edges at 0, 200, 280, 360 and 510; the tests below
  // rely on these numbers.
  return {{QStringLiteral("File"), 200, Qt::AlignLeft},
          {QStringLiteral("Matches"), 80, Qt::AlignHCenter},
          {QStringLiteral("Size"), 80, Qt::AlignRight},
          {QStringLiteral("Modify Date"), 150, Qt::AlignHCenter},
          {QStringLiteral("File Type"), 180, Qt::AlignLeft}};
}

QTreeWidgetItem* addItem(TpTree& panel, const QString& text, QTreeWidgetItem* parent = nullptr) {
  // Either constructor appends the new item to its parent or to the tree, which then owns it, so
  // callers keep a plain pointer and need not delete it.
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(panel.Ftv);
  item->setText(0, text);
  return item;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    // The base filter returns false, so the counted event still reaches the widget and the
    // painting goes ahead.
    return QObject::eventFilter(o, e);
  }
};

// A mouse event as a user's drag sends it.
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  // The button argument names the one that changed and buttons those held afterwards: a drag's
  // move has no button but the left one held, its release the left button and none held. sendEvent
  // delivers at once, so results can be checked on the next line.
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Whether any pixel of the area differs from the colour.
bool hasInk(const QImage& image, const QRect& area, QColor background) {
  // Clipping to the image keeps pixelColor within bounds; an area wholly outside becomes empty and
  // counts as having no ink.
  const QRect r = area & image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (image.pixelColor(x, y) != background) return true;
    }
  }
  return false;
}

}  // namespace

class TreeListTest : public QObject {
  Q_OBJECT

 private slots:
  void setUpAsAReadOnlyList() {
    TpTree panel;
    QCOMPARE(panel.Fhdr->objectName(), QStringLiteral("Header1"));
    QCOMPARE(panel.Ftv->objectName(), QStringLiteral("Treeview1"));
    QCOMPARE(panel.Ftv->Seperator(), QLatin1Char('|'));
    // One real column, however many sections the header gets: the tree draws the further columns
    // itself from the text of column 0.
    QCOMPARE(panel.Ftv->columnCount(), 1);
    QVERIFY(panel.Ftv->isHeaderHidden());
    QCOMPARE(panel.Ftv->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(panel.Ftv->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(panel.Ftv->frameShape(), QFrame::NoFrame);
    QCOMPARE(panel.Ftv->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(panel.frameShape() != QFrame::NoFrame);
    // isHidden reports the bar's own state. isVisible would be false here anyway, because the
    // panel has not been shown.
    QVERIFY(panel.horizontalBar()->isHidden());
    QCOMPARE(panel.GetColumnsWidth(), 0);
  }

  void sectionsRoundTrip() {
    TpTree panel;
    panel.setHeaderSections(fileListSections());
    const QList<TreeListSection> got = panel.headerSections();
    QCOMPARE(got.size(), 5);
    for (int i = 0; i < got.size(); ++i) {
      QCOMPARE(got[i].caption, fileListSections()[i].caption);
      QCOMPARE(got[i].width, fileListSections()[i].width);
      QCOMPARE(got[i].alignment, fileListSections()[i].alignment);
    }
    QCOMPARE(panel.GetColumnsWidth(), 690);
    QCOMPARE(panel.Ftv->colCount(), 5);
    QCOMPARE(panel.Ftv->colsWidth(), 690);
    // Fewer sections replace the old ones.
    panel.setHeaderSections({{QStringLiteral("Only"), 120}});
    QCOMPARE(panel.headerSections().size(), 1);
    QCOMPARE(panel.GetColumnsWidth(), 120);
    // A section given without an alignment is left-aligned.
    QCOMPARE(panel.headerSections()[0].alignment, Qt::Alignment(Qt::AlignLeft));
  }

  void columnTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("no separator: all in the first column")
        << "just one text" << QStringList{"just one text"};
    QTest::newRow("three columns") << "a|b|c" << QStringList{"a", "b", "c"};
    // A separator at the end opens one more part, so three texts give four parts, the last one
    // empty.
    QTest::newRow("ended by the separator") << "a|b|c|" << QStringList{"a", "b", "c", ""};
    QTest::newRow("empty parts keep their columns") << "a||c" << QStringList{"a", "", "c"};
    // The header has five sections, so the parts 6 and 7 are dropped.
    QTest::newRow("more parts than columns")
        << "1|2|3|4|5|6|7" << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("trimmed") << "  a|b  " << QStringList{"a", "b"};
    // An empty text still gives one part, so the first column is present even then.
    QTest::newRow("empty") << "" << QStringList{""};
  }
  void columnTexts() {
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    TpTree panel;
    panel.setHeaderSections(fileListSections());
    QCOMPARE(panel.Ftv->columnTexts(addItem(panel, text)), parts);
  }

  void withoutColumnsTheTextIsWhole() {
    TpTree panel;
    // Without sections there is nothing to split for, and the separator stays in the text as an
    // ordinary character.
    QCOMPARE(panel.Ftv->columnTexts(addItem(panel, QStringLiteral("a|b"))),
             QStringList{QStringLiteral("a|b")});
  }

  void otherSeperator() {
    TpTree panel;
    panel.setHeaderSections(fileListSections());
    panel.Ftv->setSeperator(QLatin1Char(';'));
    QTreeWidgetItem* item = addItem(panel, QStringLiteral("a|b;c"));
    // Once the separator is a semicolon, the bar loses its meaning and stays inside the first
    // part.
    QCOMPARE(panel.Ftv->columnTexts(item), (QStringList{"a|b", "c"}));
  }

  void longTextsAreCut_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("drawn");
    QTest::newRow("short read") << 126 << 126;
    // 126 and 127 lie on either side of the short read's size; neither length may lose a
    // character.
    QTest::newRow("just over the short read") << 127 << 127;
    QTest::newRow("long read") << 400 << 400;
    // The limit applies to what is drawn: of 2000 characters the first kLongTextLimit remain.
    QTest::newRow("beyond the long read") << 2000 << TTreeList::kLongTextLimit;
  }
  void longTextsAreCut() {
    QFETCH(int, length);
    QFETCH(int, drawn);
    QCOMPARE(TTreeList::drawnText(QString(length, QLatin1Char('x'))).size(), drawn);
    QCOMPARE(TTreeList::drawnText(QStringLiteral("  ab ")), QStringLiteral("ab"));
  }

  void joinColumnsKeepsColumnsApart() {
    TpTree panel;
    // A separator inside a column would split it when read back, so it becomes the broken bar
    // U+00A6. Each column is closed by a separator, hence the one at the end, while an empty list
    // gives an empty text and no lone separator.
    QCOMPARE(panel.Ftv->joinColumns({QStringLiteral("x|y.txt"), QStringLiteral("12")}),
             QStringLiteral("x\u00A6y.txt|12|"));
    QCOMPARE(panel.Ftv->joinColumns({}), QString());
  }

  void tooWidePartsEndWithAnEllipsis() {
    TpTree panel;
    panel.resize(400, 300);
    // The second column spans x 80 to 139, the limits the checks below use.
    panel.setHeaderSections({{QStringLiteral("A"), 80}, {QStringLiteral("B"), 60}});
    QTreeWidgetItem* wideFirst =
        addItem(panel, QStringLiteral("a first column text far wider than eighty pixels|b"));
    QTreeWidgetItem* wideSecond =
        addItem(panel, QStringLiteral("a|a second part far wider than its sixty pixels"));
    const QList<TreeListCell> first = panel.Ftv->drawnCells(wideFirst);
    QCOMPARE(first.size(), 2);
    QVERIFY(first[0].shown.endsWith(kEllipsis));
    // right() is the last pixel inside the rectangle, so a value below 76 leaves at least the
    // pixels 76 to 79 free before the next column.
    QVERIFY(first[0].rect.right() < 80 - 4);
    QVERIFY(panel.Ftv->fontMetrics().horizontalAdvance(first[0].shown) <= first[0].rect.width());
    QCOMPARE(first[1].shown, QStringLiteral("b"));
    const QList<TreeListCell> second = panel.Ftv->drawnCells(wideSecond);
    QCOMPARE(second[0].shown, QStringLiteral("a"));
    QVERIFY(second[1].shown.endsWith(kEllipsis));
    QVERIFY(second[1].rect.right() < 140);
    // The cell keeps the full part in text next to the shortened one in shown.
    QCOMPARE(second[1].text, QStringLiteral("a second part far wider than its sixty pixels"));
  }

  void firstColumnFitsItsText_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << "ab";
    QTest::newRow("with extension") << "readme.txt";
    QTest::newRow("narrow letters") << "il1.lil";
    QTest::newRow("wide letters") << "WWW MMM.md";
  }
  void firstColumnFitsItsText() {
    QFETCH(QString, name);
    TpTree panel;
    panel.resize(800, 300);
    panel.setHeaderSections(fileListSections());
    const QList<TreeListCell> cells = panel.Ftv->drawnCells(addItem(panel, name + "|1|"));
    QCOMPARE(cells[0].shown, name);
    // The rectangle is as wide as the text and not as the 200 pixel column. The fractional width
    // is rounded up, since rounding down could leave too little room and bring in an ellipsis.
    QCOMPARE(cells[0].rect.width(),
             int(std::ceil(QFontMetricsF(panel.Ftv->font()).horizontalAdvance(name))));
  }

  void furtherColumnsSitAtTheHeaderEdges() {
    TpTree panel;
    panel.resize(800, 300);
    panel.setHeaderSections(fileListSections());
    QTreeWidgetItem* group = addItem(panel, QStringLiteral("/some/folder/"));
    QTreeWidgetItem* top = addItem(panel, QStringLiteral("top|1|2|3|4|"));
    QTreeWidgetItem* child = addItem(panel, QStringLiteral("child|1|2|3|4|"), group);
    // Rows under a collapsed group have no place on screen, so the child gets cells only once its
    // group is open.
    group->setExpanded(true);
    const QList<TreeListCell> a = panel.Ftv->drawnCells(top);
    const QList<TreeListCell> b = panel.Ftv->drawnCells(child);
    QCOMPARE(a.size(), 5);
    QCOMPARE(b.size(), 5);
    QVERIFY(b[0].rect.left() > a[0].rect.left());  // indented
    const int lefts[] = {200, 280, 360, 510};
    // Column 0 is left out because it moves with the indentation; the others must line up with the
    // header at every depth.
    for (int k = 1; k < 5; ++k) {
      QCOMPARE(a[k].rect.left(), lefts[k - 1] + TTreeList::kColumnTextInset);
      QCOMPARE(b[k].rect.left(), a[k].rect.left());
      // The second column starts at 200 and is 80 wide, so its cell ends at 278, one pixel short
      // of its last pixel 279.
      QCOMPARE(a[k].rect.right(), lefts[k - 1] + fileListSections()[k].width - 2);
      QCOMPARE(a[k].alignment, fileListSections()[k].alignment);
    }
    // A group row's text has no columns and runs across the row.
    const QList<TreeListCell> g = panel.Ftv->drawnCells(group);
    QCOMPARE(g.size(), 1);
    QCOMPARE(g[0].shown, QStringLiteral("/some/folder/"));
    // That is 685 or more, far past x 200 where the first column ends.
    QVERIFY(g[0].rect.right() >= 690 - 2 - 2 - 1);
    // Under a collapsed node nothing is drawn.
    group->setExpanded(false);
    QVERIFY(panel.Ftv->drawnCells(child).isEmpty());
  }

  void paintsPartsUnderTheirColumns() {
    TpTree panel;
    panel.resize(800, 300);
    panel.setHeaderSections({{QStringLiteral("A"), 100}, {QStringLiteral("B"), 100}});
    QTreeWidgetItem* split = addItem(panel, QStringLiteral("left|right"));
    QTreeWidgetItem* whole = addItem(panel, QStringLiteral("plain"));
    QTreeWidgetItem* selected = addItem(panel, QStringLiteral("x|y"));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    selected->setSelected(true);
    const QImage image = panel.Ftv->viewport()->grab().toImage();
    const QColor base = panel.Ftv->palette().color(QPalette::Base);
    const QRect splitRow = panel.Ftv->visualItemRect(split);
    const QRect wholeRow = panel.Ftv->visualItemRect(whole);
    // This strip is one pixel high at y 0, so adding a row's top and bottom to its edges gives
    // that row's part of the second column: top 20 and bottom 39 cover y 20 to 39 and x 100 to
    // 199.
    const QRect secondColumn(100, 0, 100, 1);
    QVERIFY(hasInk(image, QRect(0, splitRow.top(), 100, splitRow.height()), base));
    QVERIFY(hasInk(image, secondColumn.adjusted(0, splitRow.top(), 0, splitRow.bottom()), base));
    QVERIFY(hasInk(image, QRect(0, wholeRow.top(), 100, wholeRow.height()), base));
    // A text without a separator must leave the second column blank; "plain" is too short to reach
    // it.
    QVERIFY(!hasInk(image, secondColumn.adjusted(0, wholeRow.top(), 0, wholeRow.bottom()), base));
    // The whole row is filled for a selected item, up to the last column.
    const QRect selRow = panel.Ftv->visualItemRect(selected);
    // x 190 lies near the end of the second column, well past its short text, so the pixel shows
    // the fill and no letter.
    QCOMPARE(image.pixelColor(190, selRow.center().y()),
             panel.Ftv->palette().color(QPalette::Active, QPalette::Highlight));
  }

  void noTooltips() {
    TpTree panel;
    panel.resize(400, 200);
    panel.setHeaderSections({{QStringLiteral("A"), 100}});
    QTreeWidgetItem* item = addItem(panel, QStringLiteral("a"));
    // With a tip set, the tree's standard handling would show it, so the test does not pass merely
    // for want of a text.
    item->setToolTip(0, QStringLiteral("a tip"));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QPoint at = panel.Ftv->visualItemRect(item).center();
    QHelpEvent help(QEvent::ToolTip, at, panel.Ftv->viewport()->mapToGlobal(at));
    // Sending the help event directly spares the wait for the hover delay.
    QApplication::sendEvent(panel.Ftv->viewport(), &help);
    QVERIFY(!QToolTip::isVisible());
  }

  void columnDragEndRelaysTheRows() {
    TpTree panel;
    panel.resize(800, 300);
    panel.setHeaderSections(fileListSections());
    QTreeWidgetItem* item = addItem(panel, QStringLiteral("a|1|2|3|4|"));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy ended(panel.Fhdr, &Tmyheader::columnDragEnded);
    // A header is a scroll area, so its mouse events go to the viewport and not to the header
    // itself.
    QWidget* hv = panel.Fhdr->viewport();
    const int y = panel.Fhdr->height() / 2;

    // A click that resizes nothing is no drag.
    sendMouse(hv, QEvent::MouseButtonPress, QPoint(50, y), Qt::LeftButton, Qt::LeftButton);
    // x 50 is in the middle of the first section, away from any edge that can be dragged.
    sendMouse(hv, QEvent::MouseButtonRelease, QPoint(50, y), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(ended.count(), 0);

    PaintCounter paints;
    // The first section covers x 0 to 199, so this press takes hold of its right edge.
    sendMouse(hv, QEvent::MouseButtonPress, QPoint(199, y), Qt::LeftButton, Qt::LeftButton);
    sendMouse(hv, QEvent::MouseMove, QPoint(230, y), Qt::NoButton, Qt::LeftButton);
    // The edge has travelled from 199 to 349, 150 pixels: the width becomes 350 and the total 840.
    sendMouse(hv, QEvent::MouseMove, QPoint(349, y), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(ended.count(), 0);  // not while dragging
    QVERIFY(panel.horizontalBar()->isHidden());
    // Installed after the moves, so paints delivered during the drag are not counted.
    panel.Ftv->viewport()->installEventFilter(&paints);
    sendMouse(hv, QEvent::MouseButtonRelease, QPoint(349, y), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(panel.headerSections()[0].width, 350);
    QCOMPARE(panel.GetColumnsWidth(), 840);
    QCOMPARE(panel.Ftv->colsWidth(), 840);
    QCOMPARE(panel.Ftv->drawnCells(item)[1].rect.left(), 350 + TTreeList::kColumnTextInset);
    // A repaint is queued and arrives through the event loop, so it has to be waited for.
    QTRY_VERIFY(paints.count > 0);
    // Now wider than the panel: the scroll bar appears.
    QVERIFY(!panel.horizontalBar()->isHidden());
  }

  void scrollsHeaderAndRowsTogether() {
    TpTree panel;
    panel.resize(300, 200);
    panel.setHeaderSections(fileListSections());
    addItem(panel, QStringLiteral("a|1|2|3|4|"));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QScrollBar* bar = panel.horizontalBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->singleStep(), 15);
    const int x0 = panel.Fhdr->x();
    // Taken before any scrolling, as the fixed edge the later positions are measured against.
    const int right0 = panel.Fhdr->geometry().right();
    QCOMPARE(x0, 0);
    QCOMPARE(panel.Ftv->x(), 0);
    QCOMPARE(bar->minimum(), 0);
    // The range is the width that does not fit: with 298 pixels in view it would be 690 - 298 =
    // 392. The header's width is read at position 0, because it grows once the panel scrolls.
    QCOMPARE(bar->maximum(), 690 - panel.Fhdr->width());
    QCOMPARE(bar->pageStep(), panel.Fhdr->width());

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(panel.scrollPosition(), 15);
    // Scrolling moves the child widgets left instead of their contents, and both must shift by the
    // same amount. At 15 each one starts at -15 and is 15 wider, which keeps its right edge in
    // place.
    QCOMPARE(panel.Fhdr->x(), -15);
    QCOMPARE(panel.Ftv->x(), -15);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(panel.Fhdr->x(), -30);
    QCOMPARE(panel.Ftv->x(), -30);
    // Their right edges stay where the panel shows them.
    QCOMPARE(panel.Fhdr->geometry().right(), right0);
    QCOMPARE(panel.Ftv->geometry().right(), right0);

    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(panel.scrollPosition(), bar->maximum());
    // right() is one less than left plus width, hence the added 1.
    QCOMPARE(panel.Fhdr->x() + panel.Fhdr->width(), right0 + 1);
    // The last column's end is in view.
    QCOMPARE(panel.Fhdr->x() + 690, right0 + 1);
    // A slider clamps values beyond its range, so the position stays at the maximum.
    bar->setValue(bar->maximum() + 100);
    QCOMPARE(panel.scrollPosition(), bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(panel.Fhdr->x(), 0);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page is as wide as the view and can exceed the remaining range, in which case the maximum
    // stops it.
    QCOMPARE(panel.scrollPosition(), std::min(bar->pageStep(), bar->maximum()));

    // Wide enough for all columns: no scrolling, back at 0.
    panel.resize(900, 200);
    // The new size may take effect only when events are processed. 900 pixels exceed the 690 of
    // the columns, so the bar has to go and the position return to 0.
    QTRY_VERIFY(bar->isHidden());
    QCOMPARE(panel.scrollPosition(), 0);
    QCOMPARE(panel.Fhdr->x(), 0);
  }

  // With QUILLON_SCREENSHOT_DIR set the panel is saved there as PNGs, to be looked at.
  void childrenStayInsideThePanel() {
    TpTree panel;
    panel.resize(420, 260);
    panel.setHeaderSections(fileListSections());
    // Three open groups of five files make 18 rows, more than 260 pixels can show; the vertical
    // scroll bar checked below depends on that.
    for (int d = 0; d < 3; ++d) {
      QTreeWidgetItem* group = addItem(panel, QStringLiteral("/home/user/folder%1/").arg(d));
      for (int f = 0; f < 5; ++f) {
        // Each arg call fills the lowest marker left, and %1 occurs twice: f = 2 gives
        // "file2.txt|14|3 KB|2024-03-02|Plain text document|".
        addItem(panel,
                QStringLiteral("file%1.txt|%2|%3 KB|2024-03-0%1|Plain text document|")
                    .arg(f)
                    .arg(f * 7)
                    .arg(f + 1),
                group);
      }
      group->setExpanded(true);
    }
    panel.Ftv->topLevelItem(0)->child(2)->setSelected(true);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QRect client = panel.contentsRect();
    // mapTo converts to panel coordinates, so widgets nested in a container are compared correctly
    // with the area inside the frame.
    const auto inClient = [&](QWidget* w) {
      return client.contains(QRect(w->mapTo(&panel, QPoint(0, 0)), w->size()));
    };
    QVERIFY(inClient(panel.Fhdr));
    QVERIFY(inClient(panel.Ftv));
    QVERIFY(inClient(panel.horizontalBar()));
    // The rows end above the panel's scroll bar.
    QVERIFY(panel.Ftv->mapTo(&panel, QPoint(0, panel.Ftv->height())).y() <=
            panel.horizontalBar()->mapTo(&panel, QPoint(0, 0)).y());
    QVERIFY(panel.Ftv->verticalScrollBar()->isVisible());
    const QString dir = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    if (!dir.isEmpty()) QVERIFY(panel.grab().save(dir + QStringLiteral("/treelist.png")));
    panel.horizontalBar()->setValue(panel.horizontalBar()->maximum());
    // Scrolled to the end, the tree's vertical scroll bar is still in view.
    const int rowsBarLeft = panel.Ftv->verticalScrollBar()->mapTo(&panel, QPoint(0, 0)).x();
    // The tree has moved left by now; had it not grown by the same amount, its vertical bar would
    // have left the view with it.
    QVERIFY(rowsBarLeft < client.right());
    // ... and the last column ends left of it.
    QVERIFY(panel.Ftv->mapTo(&panel, QPoint(panel.GetColumnsWidth(), 0)).x() <= rowsBarLeft);
    if (!dir.isEmpty()) QVERIFY(panel.grab().save(dir + QStringLiteral("/treelist_end.png")));
  }

  void clearRemovesAllItems() {
    TpTree panel;
    panel.setHeaderSections(fileListSections());
    QTreeWidgetItem* group = addItem(panel, QStringLiteral("/dir/"));
    addItem(panel, QStringLiteral("a|1|"), group);
    addItem(panel, QStringLiteral("b|1|"));
    panel.Clear();
    QCOMPARE(panel.Ftv->topLevelItemCount(), 0);
    // Clearing takes the rows, children included, but leaves the header's columns.
    QCOMPARE(panel.GetColumnsWidth(), 690);
  }

  void selectionOrderFollowsTheUser() {
    TpTree panel;
    // The default mode holds one selected item at a time, which would leave no order to check.
    panel.Ftv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QTreeWidgetItem* a = addItem(panel, QStringLiteral("a"));
    QTreeWidgetItem* b = addItem(panel, QStringLiteral("b"));
    QTreeWidgetItem* c = addItem(panel, QStringLiteral("c"));
    c->setSelected(true);
    a->setSelected(true);
    b->setSelected(true);
    // The list follows the order of selecting and not the order of the rows.
    QCOMPARE(panel.Ftv->selectionOrder(), (QList<QTreeWidgetItem*>{c, a, b}));
    a->setSelected(false);
    QCOMPARE(panel.Ftv->selectionOrder(), (QList<QTreeWidgetItem*>{c, b}));
    a->setSelected(true);
    // An item selected again goes to the end and does not get its former place back.
    QCOMPARE(panel.Ftv->selectionOrder(), (QList<QTreeWidgetItem*>{c, b, a}));
    // Deleting an item takes it out of the tree, and the order must drop it too or it would hold a
    // dangling pointer.
    delete c;
    QCOMPARE(panel.Ftv->selectionOrder(), (QList<QTreeWidgetItem*>{b, a}));
    panel.Clear();
    QVERIFY(panel.Ftv->selectionOrder().isEmpty());
  }
};

QTEST_MAIN(TreeListTest)
#include "qtest_treelist.moc"
