// The print preview: the layout of pages in columns and rows, the mode and tool zooms,
// picking and dragging with the mouse, the status panels, the painting of the pages and
// printing all pages, the selection or a range into a PDF file.

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QPrinterInfo>
#include <QWheelEvent>
#include <cmath>

#include "views/FileChoosers.h"
#include "views/ScriptedDialogs.h"
#include "views/TNicePreview.h"
#include "views/TPreviewF.h"

using namespace quillon;

namespace {

// Draws n pages, each with its number in big letters and a blue block at (100, 100).
void drawPages(TNicePreview& preview, int n) {
  // Opens a fresh document: begin drops the pages drawn before, so calling this again replaces
  // them instead of adding to them.
  preview.begin();
  for (int i = 0; i < n; ++i) {
    QPainter* p = preview.newPage();
    const QSize s = preview.pageSize();
    const QMargins m = preview.margins();
    p->fillRect(QRect(100, 100, 200, 100), QColor(0, 0, 255));
    QFont f = p->font();
    // The type grows with the page: 1056 / 12 gives 88 pixels, 300 / 12 gives 25. The floor of 8
    // keeps the size positive on tiny pages, since QFont refuses a pixel size of 0.
    f.setPixelSize(std::max(8, s.height() / 12));
    p->setFont(f);
    p->setPen(Qt::black);
    // The page-sized rectangle is moved to the margin corner and cut by both margins. With 816 x
    // 1056 and margins of 96 that leaves 624 x 864 at (96, 96). printRanges later finds these
    // labels in the PDF text.
    p->drawText(QRect(QPoint(m.left(), m.top()), s).adjusted(0, 0, -m.left() - m.right(),
                                                             -m.top() - m.bottom()),
                Qt::AlignCenter, QStringLiteral("Page %1").arg(i + 1));
    preview.endPage();
  }
}

// A visible preview whose border-box is exactly size.
std::unique_ptr<TNicePreview> shownPreview(QSize size, QSize page = QSize(816, 1056)) {
  // The size is set before the window is shown, so the first layout already works with it.
  auto preview = std::make_unique<TNicePreview>();
  preview->setPageSize(page);
  preview->resize(size);
  preview->show();
  // Layout and mouse tests need a window that is really up. The result is null when it isn't
  // exposed in time, so each caller checks it before use.
  if (!QTest::qWaitForWindowExposed(preview.get())) return nullptr;
  return preview;
}

// A point of page i that is inside the viewport (the middle of their common part).
QPoint visiblePointOf(const TNicePreview& preview, int i) {
  // The middle of the whole page won't do: zoomed in, it can lie outside the window, and a click
  // there would miss. The page must be at least partly visible, as an empty common part has no
  // useful centre.
  return preview.pageRect(i).intersected(preview.viewportRect()).center();
}

// Returns the text of the PDF as pdftotext writes it to standard output, with a form feed after
// each page. When the tool is absent or doesn't finish, a message comes back instead, which then
// shows up in the failed comparison.
QString pdfText(const QString& pdf) {
  const QString toText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (toText.isEmpty()) return QStringLiteral("no pdftotext");
  QProcess p;
  p.start(toText, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000)) return QStringLiteral("pdftotext hangs");
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the page count, and the title if asked for, from the output of pdfinfo. Failures are
// negative so that they can't equal an expected count: -2 without the tool, -3 when it doesn't
// finish, -1 when its output has no page line. On -2 and -3 the title is left untouched.
int pdfPages(const QString& pdf, QString* title = nullptr) {
  const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
  if (info.isEmpty()) return -2;
  QProcess p;
  p.start(info, {pdf});
  if (!p.waitForFinished(60000)) return -3;
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  if (title) {
    // The dot stops at the line end, so only the title's own line is captured. Without such a line
    // the title becomes empty.
    const auto t = QRegularExpression(QStringLiteral("Title:\\s+(.*)\\n")).match(out);
    *title = t.hasMatch() ? t.captured(1).trimmed() : QString();
  }
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

// Each private slot is a test; a slot with the suffix _data supplies the rows that the slot of the
// same name runs through. Dialogs are answered by dialogs_, so no test waits for a person.
class PrintPreviewTest : public QObject {
  Q_OBJECT
  ScriptedDialogs dialogs_;

  // Lives as long as the test object and is shared by the tests, so each test derives its own file
  // names from the row tag and a prefix. The directory is removed with its files at the end.
  QTemporaryDir tmp;

 private slots:
  // Qt Test runs this before each test and each data row. The scripted answers capture locals of
  // their test by reference, so they must not be used after that test returns.
  void init() {
    dialogs_.reset();
    dialogs_.attachTo(qApp);
  }

  // The defaults the other tests build on: zoom 1.0, no tool and no selected page, which is
  // written as -1. The widget is never shown here, so neither bar is.
  void initialState() {
    TNicePreview preview;
    QCOMPARE(preview.pageCount(), 0);
    QCOMPARE(preview.pageSize(), QSize(816, 1056));
    QCOMPARE(preview.margins(), QMargins(96, 96, 96, 96));
    QCOMPARE(preview.title(), QStringLiteral("Printing ..."));
    QCOMPARE(preview.zoom(), 1.0);
    QCOMPARE(preview.tool(), int(TNicePreview::kNoTool));
    QCOMPARE(preview.selectedPage(), -1);
    QCOMPARE(preview.focusPolicy(), Qt::StrongFocus);
    QVERIFY(!preview.horizontalBarShown());
    QVERIFY(!preview.verticalBarShown());
  }

  void drawingPages() {
    TNicePreview preview;
    // The spy has to be connected before the drawing. The count is only a lower bound, one signal
    // for each page, because begin may add its own.
    QSignalSpy changed(&preview, &TNicePreview::changed);
    drawPages(preview, 3);
    QCOMPARE(preview.pageCount(), 3);
    QVERIFY(changed.count() >= 3);
    // The recorded page replays what was drawn, in page pixels.
    QImage img(preview.pageSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill the check for white outside the
    // block would mean nothing.
    img.fill(Qt::white);
    QPainter p(&img);
    // Pages count from 0, so this is the second one. The block covers x 100 to 299 and y 100 to
    // 199: (150, 150) lies inside it and (50, 50) outside.
    p.drawPicture(0, 0, preview.page(1));
    p.end();
    QCOMPARE(img.pixelColor(150, 150), QColor(0, 0, 255));
    QCOMPARE(img.pixelColor(50, 50), QColor(Qt::white));

    // A page left open is closed by the next one and by begin.
    preview.newPage()->fillRect(0, 0, 10, 10, Qt::red);
    // Neither this page nor the one before it gets an endPage. Both still count, 3 + 2 = 5, and
    // the last is still open when begin is called below.
    preview.newPage();
    QCOMPARE(preview.pageCount(), 5);
    // Selects the last page, so that begin has a selection to clear; an index kept past it would
    // point at a page that no longer exists.
    preview.setSelectedPage(4);
    preview.begin();
    QCOMPARE(preview.pageCount(), 0);
    QCOMPARE(preview.selectedPage(), -1);
    QCOMPARE(preview.scrollPosition(), QPoint(0, 0));
  }

  void columnsAndRows_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // Actual size: 1 + (client - 260) / 230 columns for 200-pixel pages.
    QTest::newRow("five pages where three columns fit") << 5 << QSize(200, 300) << QSize(800, 800) << 3 << 2;
    // Six is the exact multiple, 6 / 3 = 2 rows, where rounding up wrongly would give a third row.
    // The next case has one page more and does need it.
    QTest::newRow("six pages fill two rows") << 6 << QSize(200, 300) << QSize(800, 800) << 3 << 2;
    QTest::newRow("seven pages start a third row") << 7 << QSize(200, 300) << QSize(800, 1200) << 3 << 3;
    // The formula gives 1 + (250 - 260) / 230, and the integer division cuts -10 / 230 to 0. The
    // column count thus never falls below one, even where the page with its gaps is too wide.
    QTest::newRow("narrow client keeps one column") << 3 << QSize(200, 300) << QSize(250, 1200) << 1 << 3;
    QTest::newRow("a letter page at actual size") << 2 << QSize(816, 1056) << QSize(900, 700) << 1 << 2;
  }
  void columnsAndRows() {
    QFETCH(int, pages);
    QFETCH(QSize, page);
    QFETCH(QSize, widget);
    QFETCH(int, columns);
    QFETCH(int, rows);
    auto preview = shownPreview(widget, page);
    QVERIFY(preview);
    // Pins the zoom to 1.0, so that page sizes in the rows are also pixels on the screen.
    preview->setZoomMode(TNicePreview::kActualSize);
    drawPages(*preview, pages);
    QCOMPARE(preview->columns(), columns);
    QCOMPARE(preview->rows(), rows);
    const int w = page.width() + TNicePreview::kGap;
    const int h = page.height() + TNicePreview::kGap;
    // Each page brings one gap and a last one of 30 closes the row. Three columns of 200 make 3 *
    // 230 + 30 = 720, two rows of 300 make 2 * 330 + 30 = 690.
    QCOMPARE(preview->totalSize(), QSize(columns * w + 30, rows * h + 30));
    // Page i stands in column i mod columns, row i div columns.
    const QRect first = preview->pageRect(0);
    // Positions are compared relative to page 0, which cancels the centring offset and the scroll
    // position. With three columns, page 4 is in column 1 of row 1 and so is shifted by (230,
    // 330).
    for (int i = 0; i < pages; ++i)
      QCOMPARE(preview->pageRect(i).topLeft() - first.topLeft(),
               QPoint((i % columns) * w, (i / columns) * h));
    QCOMPARE(preview->pageRect(pages - 1).size(), page);
  }

  void fiveInThreeColumnsSecondRowHoldsTwo() {
    auto preview = shownPreview(QSize(800, 800), QSize(200, 300));
    QVERIFY(preview);
    drawPages(*preview, 5);
    QCOMPARE(preview->columns(), 3);
    QCOMPARE(preview->rows(), 2);
    QCOMPARE(preview->pageRect(3).top(), preview->pageRect(4).top());
    QVERIFY(preview->pageRect(3).top() > preview->pageRect(2).bottom());
    // Where the sixth page would stand there is none.
    const QRect third = preview->pageRect(2);
    // Takes x from the third column and y from the second row. That slot would have index 1 * 3 +
    // 2 = 5, one past the last page, and pageAt must answer -1 instead of 5.
    const QPoint empty(third.center().x(), preview->pageRect(4).center().y());
    QCOMPARE(preview->pageAt(empty), -1);
  }

  void modeZooms_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("fit to width") << int(TNicePreview::kFitToWidth);
    QTest::newRow("actual size") << int(TNicePreview::kActualSize);
    QTest::newRow("whole page") << int(TNicePreview::kWholePage);
    QTest::newRow("two pages") << int(TNicePreview::kTwoPages);
    QTest::newRow("four pages") << int(TNicePreview::kFourPages);
  }
  void modeZooms() {
    QFETCH(int, mode);
    auto preview = shownPreview(QSize(1200, 800));
    QVERIFY(preview);
    drawPages(*preview, 8);
    preview->setZoomMode(mode);
    const QRect client = preview->contentsRect();
    // The bar's width is taken off whether or not the bar is shown. Otherwise a bar that appears
    // would narrow the client, change the zoom and perhaps vanish again.
    const int bar = preview->barExtent();
    // The 60 is one gap of 30 on each side of a single page. With a client of 1200 and a bar of
    // 15, for example, the zoom is 1125 / 816, about 1.38.
    const double fit = (client.width() - bar - 60) / 816.0;
    double expected = 0;
    int columns = 0;
    switch (mode) {
      case TNicePreview::kFitToWidth: expected = fit; columns = 1; break;
      case TNicePreview::kActualSize: expected = 1.0; columns = 1; break;
      case TNicePreview::kWholePage:
        // The smaller zoom wins so that both directions fit. For a client of 1200 x 800 and a bar
        // of 15, the height gives 725 / 1056, about 0.69, against 1.38 from the width.
        expected = std::min(fit, (client.height() - bar - 60) / 1056.0);
        columns = 1;
        break;
      // Pages side by side have one gap more than there are pages: 3 * 30 = 90 for two pages, 5 *
      // 30 = 150 for four. The rest is shared equally among the columns.
      case TNicePreview::kTwoPages: expected = (client.width() - bar - 90) / 2.0 / 816; columns = 2; break;
      case TNicePreview::kFourPages: expected = (client.width() - bar - 150) / 4.0 / 816; columns = 4; break;
    }
    QVERIFY2(std::abs(preview->zoom() - expected) < 1e-12,
             qPrintable(QStringLiteral("%1 vs %2").arg(preview->zoom()).arg(expected)));
    QCOMPARE(preview->zoomMode(), mode);
    QCOMPARE(preview->singleColumn(), mode == TNicePreview::kWholePage);
    QCOMPARE(preview->columns(), columns);
    // Cut to whole pixels, so that the mode's pages and gaps fit the client.
    QCOMPARE(preview->scaledPageSize(),
             QSize(int(std::floor(816 * expected + 1e-9)), int(std::floor(1056 * expected + 1e-9))));
    QVERIFY(!preview->horizontalBarShown());

    // A resize in a mode re-takes the mode's zoom.
    if (mode != TNicePreview::kActualSize) {
      // Actual size is left out because its zoom is 1.0 at any window size, so the wait for a
      // change would run out.
      const double before = preview->zoom();
      preview->resize(1000, 700);
      // The resize event may be delivered later, hence the polling instead of a single check. The
      // new zoom is then compared with what modeZoom gives for the new client.
      QTRY_VERIFY(preview->zoom() != before);
      QVERIFY(std::abs(preview->zoom() - preview->modeZoom(mode)) < 1e-12);
    }
  }

  void wholePageClearedByOtherModes() {
    auto preview = shownPreview(QSize(1400, 600));
    QVERIFY(preview);
    drawPages(*preview, 4);
    preview->setZoomMode(TNicePreview::kWholePage);
    QVERIFY(preview->singleColumn());
    // The flag matters at this size. The height limits the zoom to about 0.5, so a page is some
    // 400 pixels wide and three columns would fit into 1400.
    QCOMPARE(preview->columns(), 1);
    preview->setZoomMode(TNicePreview::kFitToWidth);
    QVERIFY(!preview->singleColumn());
    preview->setZoomMode(TNicePreview::kWholePage);
    // Stepping the zoom by hand also leaves the mode: it becomes kCustom and the single column is
    // given up, so columns follow the width again.
    preview->zoomIn();
    QVERIFY(!preview->singleColumn());
    QCOMPARE(preview->zoomMode(), int(TNicePreview::kCustom));
  }

  void unusableModeZoomIsNotTaken() {
    // Too small a client for "Fit To Width": the zoom stays as it was.
    auto preview = shownPreview(QSize(120, 120));
    QVERIFY(preview);
    drawPages(*preview, 1);
    preview->setZoomMode(TNicePreview::kFitToWidth);
    // Of the 120 pixels at most 60 remain after the gaps, and 60 / 816 is about 0.07 even before
    // the bar is taken off. A zoom of 0.1 or less is refused.
    QVERIFY(preview->modeZoom(TNicePreview::kFitToWidth) <= 0.1);
    QCOMPARE(preview->zoom(), 1.0);
  }

  void zoomToolsStopInsideBounds_data() {
    QTest::addColumn<bool>("in");
    QTest::newRow("zoom in stops below 5") << true;
    QTest::newRow("zoom out stops above 0.1") << false;
  }
  void zoomToolsStopInsideBounds() {
    QFETCH(bool, in);
    TPreviewF win;
    win.resize(900, 700);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    TNicePreview* preview = win.Preview;
    drawPages(*preview, 3);
    // Picking a zoom tool switches the mode to kCustom before any click on a page, so a later
    // resize has no mode zoom to restore.
    QTest::mouseClick(in ? win.ZoomInBtn : win.ZoomOutBtn, Qt::LeftButton);
    QCOMPARE(preview->tool(), in ? int(TNicePreview::kZoomInTool) : int(TNicePreview::kZoomOutTool));
    QCOMPARE(preview->zoomMode(), int(TNicePreview::kCustom));
    QCOMPARE(preview->cursor().shape(), Qt::BitmapCursor);
    double last = preview->zoom();
    int steps = 0;
    // About forty steps of 0.1 lead from 1.0 to the upper bound. The limit of 60 only keeps a zoom
    // that never stops from looping forever.
    for (int i = 0; i < 60; ++i) {
      // The point is worked out anew for each click, because every step changes the page's size
      // and the scroll position.
      QTest::mouseClick(preview, Qt::LeftButton, {}, visiblePointOf(*preview, 0));
      QCOMPARE(preview->selectedPage(), 0);
      // An exact comparison is right here: a refused step leaves the value as it was, while an
      // accepted one moves it by 0.1.
      if (preview->zoom() == last) break;
      QVERIFY(std::abs(std::abs(preview->zoom() - last) - 0.1) < 1e-9);
      last = preview->zoom();
      ++steps;
    }
    // More than 0 shows that the tool worked at all, fewer than 60 that the bound ended the loop
    // and not the counter.
    QVERIFY(steps > 0 && steps < 60);
    if (in) {
      QVERIFY(preview->zoom() < 5.0);
      QVERIFY(preview->zoom() > 4.85);
    } else {
      // From 1.0, eight steps down reach 0.2, and the step to 0.1 is refused. The range around 0.2
      // leaves room for rounding in the repeated sums.
      QVERIFY(preview->zoom() > 0.15);
      QVERIFY(preview->zoom() < 0.25);
    }
    QCOMPARE(win.ZoomPanel->text(),
             QStringLiteral("Magnification %1%").arg(std::lround(preview->zoom() * 100)));
  }

  void zoomKeepsClickedPointInTheMiddle() {
    auto preview = shownPreview(QSize(900, 700));
    QVERIFY(preview);
    drawPages(*preview, 2);
    preview->setTool(TNicePreview::kZoomInTool);
    const QPoint click = preview->pageRect(0).topLeft() + QPoint(400, 300);
    QPointF before;
    // pageAt also returns the position within the page, independent of the zoom. That makes the
    // points before and after the zoom comparable.
    QCOMPARE(preview->pageAt(click, &before), 0);
    QTest::mouseClick(preview.get(), Qt::LeftButton, {}, click);
    QVERIFY(std::abs(preview->zoom() - 1.1) < 1e-9);
    // Both bars are shown at 110%, so the clicked point came to the client's middle.
    QVERIFY(preview->horizontalBarShown() && preview->verticalBarShown());
    // Read after the zoom, because the bars that appear shrink the viewport and move its middle.
    // At 1.1 the page is 897 wide, with its gaps 957, more than the 900 of the window.
    const QRect vp = preview->viewportRect();
    QPointF after;
    QCOMPARE(preview->pageAt(vp.topLeft() + QPoint(vp.width() / 2, vp.height() / 2), &after), 0);
    // Page sizes and scroll positions are whole pixels, so the point may be off by a little; less
    // than 3 in x and y together is accepted.
    QVERIFY2((after - before).manhattanLength() < 3,
             qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(after.x()).arg(after.y()).arg(before.x()).arg(before.y())));
  }

  void modeButtonKeepsSelectedPageInView() {
    auto preview = shownPreview(QSize(900, 700));
    QVERIFY(preview);
    drawPages(*preview, 5);
    preview->setZoomMode(TNicePreview::kFourPages);
    // This click does two things: it selects page 3 and leaves a point that the next change of
    // mode brings to the middle.
    QTest::mouseClick(preview.get(), Qt::LeftButton, {}, preview->pageRect(3).center());
    QCOMPARE(preview->selectedPage(), 3);
    preview->setZoomMode(TNicePreview::kActualSize);
    // The clicked point comes to the middle of the client.
    const QRect vp = preview->viewportRect();
    QCOMPARE(preview->pageAt(vp.center()), 3);
    // No click since: the selected page's top edge comes to the middle.
    preview->setZoomMode(TNicePreview::kFitToWidth);
    // The remembered click was used up by the change before, so the page's top edge is the anchor
    // now. The height is read again, as the new mode may show or hide the horizontal bar; the top
    // of the viewport stays.
    QVERIFY(std::abs(preview->pageRect(3).top() - (vp.top() + preview->viewportRect().height() / 2)) <= 1);
  }

  void narrowDocumentIsCentred() {
    auto preview = shownPreview(QSize(1000, 800), QSize(300, 400));
    QVERIFY(preview);
    drawPages(*preview, 1);
    preview->setZoomMode(TNicePreview::kWholePage);
    const QRect vp = preview->viewportRect();
    QVERIFY(!preview->horizontalBarShown());
    QVERIFY(!preview->horizontalBar()->isVisible());
    QCOMPARE(preview->scrollPosition().x(), 0);
    // Half of the spare width goes to the left of the document. A viewport 985 wide and a document
    // 603 wide, for example, give 382 / 2 = 191.
    QCOMPARE(preview->centringOffset(), (vp.width() - preview->totalSize().width()) / 2);
    QVERIFY(preview->centringOffset() > 0);
    // Halving odd widths can shift a centre by one pixel, hence the tolerance.
    QVERIFY(std::abs(preview->pageRect(0).center().x() - vp.center().x()) <= 1);

    // Wider than the client: the bar shows and the offset is 0.
    preview->setZoomMode(TNicePreview::kCustom);
    // The loop ends when the bar appears; the 30 only stops it if that never happens.
    for (int i = 0; i < 30 && !preview->horizontalBarShown(); ++i) preview->zoomIn();
    QVERIFY(preview->horizontalBarShown());
    QCOMPARE(preview->centringOffset(), 0);
    // The range is just the part of the document that doesn't fit, so the last position shows its
    // right edge and nothing beyond it.
    QCOMPARE(preview->horizontalBar()->maximum(),
             preview->totalSize().width() - preview->viewportRect().width());
  }

  void gapClickSelectsNothing() {
    TPreviewF win;
    win.resize(1000, 800);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    TNicePreview* preview = win.Preview;
    preview->setZoomMode(TNicePreview::kFourPages);
    drawPages(*preview, 3);
    // The panel counts from 1 and shows 0 for no selection, so the index -1 becomes "Page 0" and
    // index 1 becomes "Page 2".
    QCOMPARE(win.PagePanel->text(), QStringLiteral("Page 0 of 3"));
    QCOMPARE(win.PagePanel->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->pageRect(1).center());
    QCOMPARE(preview->selectedPage(), 1);
    QCOMPARE(win.PagePanel->text(), QStringLiteral("Page 2 of 3"));

    // With the zoom tool active a click on a page would change the zoom. The gap clicks below
    // therefore show that a miss clears the selection and leaves the zoom alone.
    QTest::mouseClick(win.ZoomInBtn, Qt::LeftButton);
    const double zoom = preview->zoom();
    const QRect r = preview->pageRect(1);
    // Gaps stay 30 pixels wide at every zoom, so 15 past the right edge is about the middle of the
    // gap to the next page.
    const QPoint gap(r.right() + 15, r.center().y());
    QCOMPARE(preview->pageAt(gap), -1);
    QTest::mouseClick(preview, Qt::LeftButton, {}, gap);
    QCOMPARE(preview->selectedPage(), -1);
    QCOMPARE(preview->zoom(), zoom);
    QCOMPARE(win.PagePanel->text(), QStringLiteral("Page 0 of 3"));
    // Above the first row, too.
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(r.center().x(), r.top() - 10));
    QCOMPARE(preview->selectedPage(), -1);
    QCOMPARE(preview->zoom(), zoom);
  }

  void toolsAndCursors() {
    TPreviewF win;
    QCOMPARE(win.windowTitle(), QStringLiteral("Print Preview"));
    // The tool buttons exclude each other: choosing one unchecks the last and sets the tool and
    // the cursor of the preview together.
    QTest::mouseClick(win.DragBtn, Qt::LeftButton);
    QCOMPARE(win.Preview->tool(), int(TNicePreview::kDragTool));
    QCOMPARE(win.Preview->cursor().shape(), Qt::OpenHandCursor);
    QVERIFY(win.DragBtn->isChecked());
    QTest::mouseClick(win.ZoomOutBtn, Qt::LeftButton);
    QCOMPARE(win.Preview->cursor().shape(), Qt::BitmapCursor);
    QVERIFY(!win.DragBtn->isChecked());
    QTest::mouseClick(win.DefaultBtn, Qt::LeftButton);
    QCOMPARE(win.Preview->tool(), int(TNicePreview::kNoTool));
    QCOMPARE(win.Preview->cursor().shape(), Qt::ArrowCursor);
    // The two magnifiers differ.
    QVERIFY(magnifierCursor(true).pixmap().toImage() != magnifierCursor(false).pixmap().toImage());
  }

  void dragAndWheelScroll() {
    auto preview = shownPreview(QSize(600, 500));
    QVERIFY(preview);
    drawPages(*preview, 3);
    preview->setZoomMode(TNicePreview::kActualSize);
    QVERIFY(preview->horizontalBarShown() && preview->verticalBarShown());
    preview->setTool(TNicePreview::kDragTool);
    const QPoint start(300, 250);
    QTest::mousePress(preview.get(), Qt::LeftButton, {}, start);
    QCOMPARE(preview->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(preview.get(), start - QPoint(50, 40));
    // The page follows the mouse, so moving 50 left and 40 up scrolls 50 right and 40 down.
    QCOMPARE(preview->scrollPosition(), QPoint(50, 40));
    // Dragging the other way stops at 0.
    QTest::mouseMove(preview.get(), start + QPoint(200, 200));
    // The mouse is now 200 right of and below the start, which would mean (-200, -200); positions
    // are held at 0.
    QCOMPARE(preview->scrollPosition(), QPoint(0, 0));
    QTest::mouseRelease(preview.get(), Qt::LeftButton, {}, start + QPoint(200, 200));
    QTest::mouseMove(preview.get(), start - QPoint(100, 100));
    QCOMPARE(preview->scrollPosition(), QPoint(0, 0));  // no longer dragging

    QWheelEvent down(QPointF(100, 100), preview->mapToGlobal(QPointF(100, 100)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview.get(), &down);
    // The wheel's angle is taken as pixels with the sign turned round: -120 scrolls down by 120.
    // The 480 upwards that follows would lead to -360 and stops at 0.
    QCOMPARE(preview->scrollPosition().y(), 120);
    QWheelEvent up(QPointF(100, 100), preview->mapToGlobal(QPointF(100, 100)), QPoint(),
                   QPoint(0, 480), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview.get(), &up);
    QCOMPARE(preview->scrollPosition().y(), 0);
    QCOMPARE(preview->verticalBar()->singleStep(), 5);
    QCOMPARE(preview->verticalBar()->pageStep(), 20);
  }

  void keysScroll_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("moved");  // from (100, 100)
    // Arrow keys move by the bar's single step of 5, the page keys by its page step of 20. Home
    // changes only the vertical position, so x stays at 100.
    QTest::newRow("down a line") << int(Qt::Key_Down) << QPoint(0, 5);
    QTest::newRow("up a line") << int(Qt::Key_Up) << QPoint(0, -5);
    QTest::newRow("right a line") << int(Qt::Key_Right) << QPoint(5, 0);
    QTest::newRow("left a line") << int(Qt::Key_Left) << QPoint(-5, 0);
    QTest::newRow("page down") << int(Qt::Key_PageDown) << QPoint(0, 20);
    QTest::newRow("page up") << int(Qt::Key_PageUp) << QPoint(0, -20);
    QTest::newRow("home") << int(Qt::Key_Home) << QPoint(0, -100);
  }
  void keysScroll() {
    QFETCH(int, key);
    QFETCH(QPoint, moved);
    auto preview = shownPreview(QSize(600, 500));
    QVERIFY(preview);
    drawPages(*preview, 3);
    // Starting away from the edges keeps every move in the table from being cut off. The check
    // after it makes sure the position itself was reachable.
    preview->setScrollPosition(QPoint(100, 100));
    QCOMPARE(preview->scrollPosition(), QPoint(100, 100));
    QTest::keyClick(preview.get(), Qt::Key(key));
    QCOMPARE(preview->scrollPosition(), QPoint(100, 100) + moved);
    QTest::keyClick(preview.get(), Qt::Key_End);
    QCOMPARE(preview->scrollPosition().y(), preview->verticalBar()->maximum());
  }

  void onlyVisiblePagesAreReplayed() {
    auto preview = shownPreview(QSize(900, 700));
    QVERIFY(preview);
    drawPages(*preview, 40);
    preview->setZoomMode(TNicePreview::kActualSize);
    // grab paints at once, and lastReplayCount tells how many pages that paint replayed.
    preview->grab();
    // A page 1056 high, starting after a gap of 30, fills the rest of a 700-pixel window, so the
    // other 39 must not be replayed.
    QCOMPARE(preview->lastReplayCount(), 1);
    // Scrolled to where two pages share the viewport.
    preview->setScrollPosition(QPoint(0, preview->pageRect(5).top() - preview->viewportRect().top() +
                                             preview->scrollPosition().y() - 300));
    // Page 5 now starts 300 pixels below the viewport's top. Above it are the gap of 30 and the
    // last 270 pixels of page 4.
    preview->grab();
    QCOMPARE(preview->lastReplayCount(), 2);
    preview->setZoomMode(TNicePreview::kFourPages);
    preview->grab();
    // The 2 allows for rows cut off at the top and the bottom. With rows of about 267 pixels, 700
    // / 267 + 2 = 4 rows, so at most 16 of the 40 pages.
    const int visibleRows = preview->viewportRect().height() / (preview->scaledPageSize().height() + 30) + 2;
    QVERIFY(preview->lastReplayCount() <= visibleRows * 4);
    QVERIFY(preview->lastReplayCount() >= 4);
  }

  void painting() {
    auto preview = shownPreview(QSize(1000, 800));
    QVERIFY(preview);
    drawPages(*preview, 3);
    preview->setZoomMode(TNicePreview::kTwoPages);
    // The selected page is framed in red and the others in black, which the pixels at the middle
    // of the top edges show below.
    preview->setSelectedPage(1);
    const QImage img = preview->grab().toImage();
    const QRect r0 = preview->pageRect(0);
    const QRect r1 = preview->pageRect(1);
    const double z = preview->zoom();
    const QRgb dark = preview->palette().color(QPalette::Dark).rgb();
    // Five pixels into the client is still within the first gap, so the background shows there.
    QCOMPARE(img.pixel(5 + preview->contentsRect().left(), 5 + preview->contentsRect().top()), dark);
    QCOMPARE(img.pixelColor(r0.topLeft() + QPoint(r0.width() / 2, 0)), QColor(Qt::black));
    QCOMPARE(img.pixelColor(r1.topLeft() + QPoint(r1.width() / 2, 0)), QColor(Qt::red));
    // Beyond the frame and well before the blue block, which starts at 100 times the zoom, about
    // 55 pixels in at this size.
    QCOMPARE(img.pixelColor(r0.topLeft() + QPoint(10, 10)), QColor(Qt::white));
    // The blue block replayed at scale.
    const QPoint blue = r0.topLeft() + QPoint(int(150 * z), int(150 * z));
    QCOMPARE(img.pixelColor(blue), QColor(0, 0, 255));
    // Shadows: right edge from 4 below the top, bottom edge from 4 right of the left.
    QCOMPARE(img.pixelColor(r0.right() + 2, r0.top() + 10), QColor(Qt::black));
    QCOMPARE(img.pixel(r0.right() + 2, r0.top() + 1), dark);
    QCOMPARE(img.pixelColor(r0.left() + 10, r0.bottom() + 2), QColor(Qt::black));
    QCOMPARE(img.pixel(r0.left() + 1, r0.bottom() + 2), dark);
  }

  void printRanges_data() {
    QTest::addColumn<int>("range");  // QPrinter::PrintRange
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("printed");  // the page labels that reached the paper
    const QStringList all{"Page 1", "Page 2", "Page 3", "Page 4", "Page 5"};
    // The selected page counts from 0 with -1 for none, while from and to count from 1 as in a
    // print dialog. Hence selection 2 prints "Page 3".
    QTest::newRow("all pages") << int(QPrinter::AllPages) << -1 << 0 << 0 << 5 << "Matches Report" << all;
    QTest::newRow("the selected page") << int(QPrinter::Selection) << 2 << 0 << 0 << 1
                                       << "Matches Report - Page 3" << QStringList{"Page 3"};
    QTest::newRow("selection without a selected page prints the first")
        << int(QPrinter::Selection) << -1 << 0 << 0 << 1 << "Matches Report - Page 1" << QStringList{"Page 1"};
    QTest::newRow("from two to four") << int(QPrinter::PageRange) << 0 << 2 << 4 << 3 << "Matches Report"
                                      << QStringList{"Page 2", "Page 3", "Page 4"};
    QTest::newRow("to past the end") << int(QPrinter::PageRange) << 0 << 4 << 9 << 2 << "Matches Report"
                                     << QStringList{"Page 4", "Page 5"};
  }
  void printRanges() {
    QFETCH(int, range);
    QFETCH(int, selected);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pages);
    QFETCH(QString, title);
    QFETCH(QStringList, printed);
    // The row's tag names the file, so that no row reads the PDF of another.
    const QString pdf = tmp.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    int minPage = 0, maxPage = 0;
    bool selection = false;
    // Stands in for the print dialog: it notes what the dialog was offered and sets up the printer
    // as a user would, but with a PDF file as the output.
    dialogs_.printerAnswers.always([&](QPrinter& printer, int min, int max, bool sel) {
      minPage = min;
      maxPage = max;
      selection = sel;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setPrintRange(QPrinter::PrintRange(range));
      // Keeps the range within the offered limits: from 4 to 9 becomes 4 to 5, which prints two
      // pages.
      if (range == QPrinter::PageRange) printer.setFromTo(from, std::min(to, max));
      return true;
    });
    TPreviewF win;
    win.Preview->setTitle(QStringLiteral("Matches Report"));
    drawPages(*win.Preview, 5);
    win.Preview->setSelectedPage(selected);
    QVERIFY(win.printDocument());
    QCOMPARE(minPage, 1);
    QCOMPARE(maxPage, 5);
    // Printing the selection is offered even when no page is selected; the first page is then
    // printed, as the row with -1 shows.
    QVERIFY(selection);
    QString docTitle;
    QCOMPARE(pdfPages(pdf, &docTitle), pages);
    QCOMPARE(docTitle, title);
    // The pages are on the paper, in order, each on its own sheet.
    QStringList sheets = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    for (QString& sheet : sheets) sheet = sheet.simplified();
    // Removes sheets without text. A blank page can't slip through this way, as the page count was
    // compared before.
    sheets.removeAll(QString());
    QCOMPARE(sheets, printed);
    const QString shots = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (!shots.isEmpty()) QFile::copy(pdf, shots + QStringLiteral("/preview-") + QFileInfo(pdf).fileName());
  }

  void printNothing_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("from 0") << 0 << 3;
    QTest::newRow("to 0") << 2 << 0;
    QTest::newRow("from past the end") << 7 << 9;
  }
  // Calls print directly, without a dialog that would limit the range. A bound of 0 or a start
  // past the last page has to be refused.
  void printNothing() {
    QFETCH(int, from);
    QFETCH(int, to);
    TNicePreview preview;
    drawPages(preview, 5);
    QPrinter printer;
    const QString pdf = tmp.filePath(QStringLiteral("none-%1.pdf").arg(QTest::currentDataTag()));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(!preview.print(printer, TNicePreview::Range::Pages, from, to));
    // Returning false isn't enough: no empty PDF may be left behind. The prefix keeps the name
    // apart from the files of the other tests.
    QVERIFY(!QFile::exists(pdf));
  }

  // No printer is the common case: the preview writes a PDF, and so does Print when the
  // system has no printer to offer.
  void printToPdf_data() {
    QTest::addColumn<bool>("throughPrint");
    QTest::newRow("Print to PDF button") << false;
    QTest::newRow("Print without a printer") << true;
  }
  void printToPdf() {
    QFETCH(bool, throughPrint);
    // With a real printer this row would take another path than the one it describes, so it is
    // skipped there.
    if (throughPrint && !QPrinterInfo::availablePrinters().isEmpty())
      QSKIP("this machine has a printer: Print shows the print dialog");
    QStringList filters;
    // Has no extension on purpose: the PDF is later looked for under this name with .pdf added.
    const QString chosen = tmp.filePath(QStringLiteral("out-%1").arg(QTest::currentDataTag()));
    dialogs_.saveFileAnswers.always(
        [&](const QString&, const QString&, const QStringList& f, int& filter) {
          // The filters are kept for the check below, and index 0 picks the only one.
          filters = f;
          filter = 0;
          return chosen;
        });
    TPreviewF win;
    // The program's print dialog takes the PDF path when there is no printer
    // (ShellDialogs, tested with the shell); here the scripted one does the same.
    if (throughPrint)
      dialogs_.printerAnswers.setNext([&](QPrinter& printer, int, int, bool) {
        return choosePdfFile(dialogs_, &win, printer);
      });
    QVERIFY(win.PrintPdfBtn);
    QCOMPARE(win.PrintPdfBtn->text(), QStringLiteral("Print to PDF"));
    drawPages(*win.Preview, 3);
    // Both ways lead through the same scripted file picker, so the checks after this line hold for
    // either row.
    QVERIFY(throughPrint ? win.printDocument() : win.printToPdf());
    QCOMPARE(filters, QStringList{QStringLiteral("PDF File (*.pdf)")});
    QCOMPARE(pdfPages(chosen + QStringLiteral(".pdf"), nullptr), 3);
    // Cancelling the picker prints nothing.
    dialogs_.saveFileAnswers.always(
        [](const QString&, const QString&, const QStringList&, int&) { return QString(); });
    // An empty name is how the picker reports a cancel, and printToPdf passes that on as false.
    QVERIFY(!win.printToPdf());
  }

  void printCancelledOrEmpty() {
    int asked = 0;
    dialogs_.printerAnswers.always([&](QPrinter&, int, int, bool) {
      ++asked;
      return false;
    });
    TPreviewF win;
    QVERIFY(!win.printDocument());  // no pages: no dialog
    QCOMPARE(asked, 0);
    drawPages(*win.Preview, 2);
    QVERIFY(!win.printDocument());
    // Asked exactly once: the empty document was refused before the dialog, and a cancel doesn't
    // bring it up again.
    QCOMPARE(asked, 1);
  }

  void closingDropsThePages() {
    TPreviewF win;
    win.show();
    drawPages(*win.Preview, 2);
    win.close();
    // The window is a local and still exists after close, so its preview can be asked. The pages
    // were dropped by closing, not by destruction.
    QCOMPARE(win.Preview->pageCount(), 0);
  }

  void showNewFreesItselfWhenClosed() {
    // QPointer turns null when the window is deleted, which is the only way to see that here
    // without touching freed memory.
    QPointer<TPreviewF> win = TPreviewF::showNew(nullptr, QStringLiteral("Report"));
    QVERIFY(win);
    QVERIFY(win->isVisible());
    QCOMPARE(win->Preview->title(), QStringLiteral("Report"));
    QCOMPARE(win->Preview->pageCount(), 0);
    drawPages(*win->Preview, 2);
    QCOMPARE(win->PagePanel->text(), QStringLiteral("Page 0 of 2"));
    win->close();
    // The deletion may wait for the event loop, so the check polls and lets events run.
    QTRY_VERIFY(win.isNull());
  }

  // With QUILLON_SHOT_DIR set, leaves pictures of the window there to be looked at.
  void screenshots() {
    const QString shots = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (shots.isEmpty()) QSKIP("QUILLON_SHOT_DIR not set");
    TPreviewF win;
    win.resize(1100, 800);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    drawPages(*win.Preview, 5);
    const struct {
      int mode;
      const char* name;
    } modes[] = {{TNicePreview::kActualSize, "actual"}, {TNicePreview::kFitToWidth, "fitwidth"},
                 {TNicePreview::kWholePage, "wholepage"}, {TNicePreview::kTwoPages, "twopages"},
                 {TNicePreview::kFourPages, "fourpages"}};
    for (const auto& m : modes) {
      win.Preview->setZoomMode(m.mode);
      // Selects a page so that the picture shows the red frame. This mode is last in the table, so
      // the selection doesn't get into the other pictures.
      if (m.mode == TNicePreview::kFourPages)
        QTest::mouseClick(win.Preview, Qt::LeftButton, {}, win.Preview->pageRect(2).center());
      QVERIFY(win.grab().save(shots + QStringLiteral("/preview-%1.png").arg(m.name)));
    }
    QVERIFY(magnifierCursor(true).pixmap().save(shots + QStringLiteral("/cursor-zoomin.png")));
    QVERIFY(magnifierCursor(false).pixmap().save(shots + QStringLiteral("/cursor-zoomout.png")));
  }
};

// Creates the QApplication that widgets and init's qApp need, then runs the test slots.
QTEST_MAIN(PrintPreviewTest)
#include "qtest_printpreview.moc"
