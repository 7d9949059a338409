// The File List page on paper: the line layout of the preview pages, the drawing of the
// pages, the report's print and the export commands.

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <memory>

#include "engine/QText.h"
#include "views/FileListExportDialog.h"
#include "views/FileListPrint.h"
#include "views/ScriptedDialogs.h"
#include "views/TPreviewF.h"

using namespace quillon;

namespace {

// Caption and width of each column, in pixels. The expected positions in kColumnX follow from
// these widths and the left margin, so they must be changed together.
const QList<QPair<QString, int>> kSections{
    {"File", 200}, {"Matches", 80}, {"Size", 80}, {"Modify Date", 150}, {"File Type", 180}};
// With the margins below this leaves 624 by 864 pixels for the list; the page counts in the tests
// are worked out from the 864.
const QSize kPage(816, 1056);
const QMargins kMargins(96, 96, 96, 96);
// The running sum of the widths, starting at the left margin: 96, 96 + 200 = 296, 296 + 80 = 376,
// and so on.
const std::vector<int> kColumnX{96, 296, 376, 456, 606};

// Cells are separated by "|", with one more after the last, which must not produce a sixth cell.
// Row 7 reads "f7.txt|7|1 Bytes|01.02.2003|Text|", since arg() fills both places of %1.
ListRow fileRow(int i) {
  return ListRow{false, QStringLiteral("f%1.txt|%1|1 Bytes|01.02.2003|Text|").arg(i), i};
}

// n file rows, with a group row before every tenth.
std::vector<ListRow> manyRows(int n) {
  std::vector<ListRow> rows;
  for (int i = 0; i < n; ++i) {
    // Row 0 also gets a group row, so a list that is not empty begins with one: 5 files give 6
    // rows and 300 give 330.
    if (i % 10 == 0) rows.push_back(ListRow{true, QStringLiteral("/data/d%1").arg(i / 10), -1});
    rows.push_back(fileRow(i));
  }
  return rows;
}

TFoundFileRec record(const char* path) {
  TFoundFileRec r;
  r.fullPath = path;
  // The name is what follows the last slash. Without a slash rfind() gives npos, and adding 1
  // wraps it to 0, so the whole path is taken.
  r.fileName = std::string(path).substr(std::string(path).rfind('/') + 1);
  r.typeName = "Plain Text";
  return r;
}

}  // namespace

// Layout and drawing are tested on plain rows and recorded pictures. Where the code would ask the
// user, dialogs_ gives scripted answers, so that no test waits for a person.
class FileListPrintTest : public QObject {
  Q_OBJECT
  ScriptedDialogs dialogs_;

 private slots:
  void init() {
    // Runs before each test, so answers set with always() and messages collected by one test do
    // not reach the next.
    dialogs_.reset();
    dialogs_.attachTo(qApp);
  }

  // A list without rows must still give one page, which then holds the heading alone.
  void pageCount_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<int>("pages");
    // 864 pixels between the margins: the heading and 42 rows of 20 fit on a page.
    QTest::newRow("Empty") << 0 << 20 << 1;
    QTest::newRow("OneRow") << 1 << 20 << 1;
    QTest::newRow("ExactlyOnePage") << 42 << 20 << 1;
    QTest::newRow("OneRowMore") << 43 << 20 << 2;
    // 420 rows are exactly ten pages of 42, so the one row more in the next case must open an
    // eleventh. At a line height of 17, 100 rows fill two pages of 49 and leave 2 for a third.
    QTest::newRow("LongList") << 420 << 20 << 10;
    QTest::newRow("LongListOneMore") << 421 << 20 << 11;
    // 864 / 17 = 50.8: the heading and 49 rows.
    QTest::newRow("OddLineHeight") << 100 << 17 << 3;
  }
  void pageCount() {
    QFETCH(int, rows);
    QFETCH(int, lineHeight);
    QFETCH(int, pages);
    std::vector<ListRow> list;
    for (int i = 0; i < rows; ++i) list.push_back(fileRow(i));
    const auto laid = layoutFileList(kSections, list, kPage, kMargins, lineHeight);
    QCOMPARE(int(laid.size()), pages);
  }

  void everyPageStartsWithTheHeadingAndKeepsToTheMargins() {
    // 330 rows at 42 a page, so the list runs over eight pages and the change of page is met
    // several times.
    const std::vector<ListRow> rows = manyRows(300);
    const int lh = 20;
    const auto pages = layoutFileList(kSections, rows, kPage, kMargins, lh);
    QVERIFY(pages.size() > 3);
    size_t next = 0;  // rows come out whole and in order
    for (const PrintPage& page : pages) {
      // A heading with no row under it would be a wasted page, and for a list that has rows it
      // must not occur.
      QVERIFY(page.size() >= 2);
      const PrintLine& heading = page.front();
      QVERIFY(heading.heading);
      QCOMPARE(heading.y, kMargins.top());
      QCOMPARE(int(heading.cells.size()), int(kSections.size()));
      for (size_t c = 0; c < heading.cells.size(); ++c) {
        QCOMPARE(heading.cells[c].text, kSections[int(c)].first);
        QCOMPARE(heading.cells[c].x, kColumnX[c]);
      }
      int y = kMargins.top();
      for (size_t l = 1; l < page.size(); ++l) {
        const PrintLine& line = page[l];
        QVERIFY(!line.heading);
        // Each line stands exactly one line height below the one before, with no gap after the
        // heading or around group rows.
        QCOMPARE(line.y, y + lh);
        y = line.y;
        // The lower edge of the line counts, not its top: the last of 42 rows starts at 96 + 42 *
        // 20 = 936 and ends at 956, within the limit of 960.
        QVERIFY2(line.y + lh <= kPage.height() - kMargins.bottom(),
                 "line passes the bottom margin");
        QCOMPARE(line.group, rows[next].group);
        ++next;
      }
    }
    // The counter runs on across the pages, so a row dropped or repeated at a page break shows up
    // here.
    QCOMPARE(next, rows.size());
  }

  void groupRowsStandAtTheLeftMarginAndColumnsAtTheSections() {
    const std::vector<ListRow> rows{ListRow{true, QStringLiteral("/a/very/long/directory"), -1},
                                    fileRow(7)};
    const auto pages = layoutFileList(kSections, rows, kPage, kMargins, 20);
    QCOMPARE(int(pages.size()), 1);
    const PrintLine& group = pages[0][1];
    QVERIFY(group.group);
    QCOMPARE(int(group.cells.size()), 1);
    QCOMPARE(group.cells[0].x, kMargins.left());
    QCOMPARE(group.cells[0].width, 0);  // runs on across the columns
    QCOMPARE(group.cells[0].text, QStringLiteral("/a/very/long/directory"));

    const PrintLine& file = pages[0][2];
    const QStringList texts{"f7.txt", "7", "1 Bytes", "01.02.2003", "Text"};
    QCOMPARE(int(file.cells.size()), 5);
    for (int c = 0; c < 5; ++c) {
      QCOMPARE(file.cells[size_t(c)].text, texts[c]);
      QCOMPARE(file.cells[size_t(c)].x, kColumnX[size_t(c)]);
      // Clipped to the section, except the last column.
      QCOMPARE(file.cells[size_t(c)].width, c < 4 ? kSections[c].second : 0);
    }
  }

  void columnsBeyondTheSectionsAreKept() {
    const QList<QPair<QString, int>> two{{"A", 100}, {"B", 50}};
    const std::vector<ListRow> rows{ListRow{false, QStringLiteral("a|b|c|d|"), 0}};
    const auto pages = layoutFileList(two, rows, kPage, kMargins, 20);
    const PrintLine& line = pages[0][1];
    QCOMPARE(int(line.cells.size()), 4);
    // Two sections end at 100 + 50 = 150, where the third cell starts. The fourth follows 50
    // further on, the same step as the width of the last section.
    QCOMPARE(line.cells[2].x, 96 + 150);
    QCOMPARE(line.cells[3].x, 96 + 200);
    QCOMPARE(line.cells[3].text, QStringLiteral("d"));
  }

  void pageTooSmallStillProgresses() {
    const std::vector<ListRow> rows = manyRows(5);
    // Two lines of 20 need 40 pixels and just 38 are there. One row is placed under the heading
    // all the same, since a layout that waited for room would never come to an end.
    const auto pages = layoutFileList(kSections, rows, QSize(400, 230), kMargins, 20);
    // 38 pixels between the margins: the heading and one row on each page.
    QCOMPARE(pages.size(), rows.size());
    for (const PrintPage& page : pages) QCOMPARE(int(page.size()), 2);
  }

  void drawnPagesFollowTheLayoutAndTheFontsHeight() {
    // The pictures are held by pointer because a painter keeps the address of its device, which
    // must not move when the vector grows.
    std::vector<std::unique_ptr<QPicture>> pictures;
    // Declared after the pictures and so destroyed before them; a painter must not outlive the
    // device it paints on.
    std::unique_ptr<QPainter> painter;
    int ended = 0;
    auto newPage = [&]() -> QPainter* {
      pictures.push_back(std::make_unique<QPicture>());
      // Replacing the painter destroys the previous one, which endPage() has already ended by
      // then.
      painter = std::make_unique<QPainter>(pictures.back().get());
      return painter.get();
    };
    auto endPage = [&] {
      painter->end();
      ++ended;
    };
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    const std::vector<ListRow> rows = manyRows(200);
    const int count = drawFileListPages(newPage, endPage, kPage, kMargins, kSections, rows, font);

    QPicture probe;
    QPainter probePainter(&probe);
    // The height is measured on a QPicture, the kind of device the pages are drawn on, because
    // font metrics depend on the device's resolution.
    const int lh = QFontMetrics(font, &probe).height();
    probePainter.end();
    QCOMPARE(printLineHeight(font, probePainter), lh);
    QCOMPARE(count, int(layoutFileList(kSections, rows, kPage, kMargins, lh).size()));
    QCOMPARE(int(pictures.size()), count);
    // Each page begun must also be ended; a missing call would leave the last picture unfinished.
    QCOMPARE(ended, count);
    QVERIFY(count > 1);

    // A person looks at the first page with QUILLON_SHOT_DIR set.
    QImage image(kPage, QImage::Format_RGB32);
    // A new QImage has undefined contents, so without the fill the search for dark pixels would
    // mean nothing.
    image.fill(Qt::white);
    QPainter p(&image);
    pictures.front()->play(&p);
    p.end();
    // Ink in the heading's first caption, none left of the margin.
    auto inked = [&](const QRect& r) {
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (image.pixelColor(x, y).lightness() < 128) return true;
      return false;
    };
    QVERIFY(inked(QRect(kMargins.left(), kMargins.top(), 60, lh)));
    // The strip reaches to x = 94 and leaves out the last column before the margin, which the soft
    // edge of a letter may touch.
    QVERIFY(!inked(QRect(0, 0, kMargins.left() - 1, kPage.height())));
    const QString dir = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (!dir.isEmpty()) {
      QVERIFY(
          image.save(QStringLiteral("%1/filelist-print-%2.png")
                         .arg(dir, kWideBuild ? QStringLiteral("uni") : QStringLiteral("ansi"))));
    }
  }

  void previewGetsThePagesOfTheLayout() {
    TNicePreview preview;
    preview.resize(900, 700);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const std::vector<ListRow> rows = manyRows(250);
    drawFileList(preview, kSections, rows, font);
    QPicture probe;
    const int lh = QFontMetrics(font, &probe).height();
    // The expected layout uses the preview's own page size and margins, so the counts agree
    // whatever paper the preview assumes.
    const auto laid = layoutFileList(kSections, rows, preview.pageSize(), preview.margins(), lh);
    QVERIFY(laid.size() > 2);
    QCOMPARE(preview.pageCount(), int(laid.size()));

    // A second draw starts the document again rather than adding to it.
    drawFileList(preview, kSections, manyRows(3), font);
    // 3 files make 4 rows with their group row, which fit on one page. Had the pages been added to
    // the old ones, the count would be higher.
    QCOMPARE(preview.pageCount(), 1);
  }

  void previewPagesCarryTheHeadingAgain() {
    // Each page, replayed, has ink on the heading's line at every section position.
    TNicePreview preview;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    drawFileList(preview, kSections, manyRows(120), font);
    QVERIFY(preview.pageCount() >= 2);
    const int lh = QFontMetrics(font, &preview.page(0)).height();
    for (int i = 0; i < preview.pageCount(); ++i) {
      QImage image(preview.pageSize(), QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      // play() is not a const method, so the page is replayed from a copy.
      QPicture page = preview.page(i);
      page.play(&p);
      p.end();
      // 30 pixels from the start of each section are searched on the heading's line. The positions
      // come from kMargins and kColumnX, so the test relies on the preview having the same
      // margins.
      for (int x : kColumnX) {
        bool ink = false;
        for (int y = kMargins.top(); y < kMargins.top() + lh && !ink; ++y)
          for (int dx = 0; dx < 30 && !ink; ++dx)
            ink = image.pixelColor(x + dx, y).lightness() < 128;
        QVERIFY2(ink, qPrintable(QStringLiteral("page %1, section at %2").arg(i).arg(x)));
      }
    }
  }

  void previewWindowShowsTheList() {
    // A QPointer turns null by itself when the window is deleted, which the last check of this
    // test waits for.
    QPointer<TPreviewF> window =
        showFileListPreview(nullptr, kSections, manyRows(60), QFont(), QStringLiteral("Project 1"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Preview->title(), QStringLiteral("Project 1"));
    QVERIFY(window->Preview->pageCount() >= 2);
    const QString dir = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (!dir.isEmpty()) {
      window->resize(1200, 900);
      QVERIFY(QTest::qWaitForWindowExposed(window));
      window->TwoPagesBtnClick();
      QVERIFY(window->grab().save(
          QStringLiteral("%1/filelist-preview-%2.png")
              .arg(dir, kWideBuild ? QStringLiteral("uni") : QStringLiteral("ansi"))));
    }
    window->close();
    // The deletion after close() is left to the event loop, so the check is repeated for a while
    // and not made once.
    QTRY_VERIFY(!window);
  }

  void reportPrintsToTheChosenPrinterWithItsTitle() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    int offeredMin = -1, offeredMax = -1;
    bool selection = true;
    QString docName;
    QMarginsF margins;
    // Takes the place of the print dialog: it first notes what was offered, then directs the
    // printer to a PDF file and accepts. The order matters for the margins, which are read as the
    // program set them.
    dialogs_.printerAnswers.always(
        [&](QPrinter& printer, int minPage, int maxPage, bool allowSelection) {
          offeredMin = minPage;
          selection = allowSelection;
          offeredMax = maxPage;
          docName = printer.docName();
          margins = printer.pageLayout().margins(QPageLayout::Millimeter);
          printer.setOutputFormat(QPrinter::PdfFormat);
          printer.setOutputFileName(pdf);
          return true;
        });
    QTextDocument doc;
    QStringList lines;
    // 300 lines are more than one page holds, so the highest page offered must be above 1.
    for (int i = 0; i < 300; ++i) lines << QStringLiteral("Report line %1").arg(i);
    doc.setPlainText(lines.join(QLatin1Char('\n')));
    QVERIFY(printReport(nullptr, doc, QStringLiteral("Project 3")));
    QCOMPARE(docName, QStringLiteral("Project 3"));
    // Page margins are converted between units on the way, so they are rounded before the
    // comparison with 20 mm.
    QCOMPARE(qRound(margins.left()), 20);
    QCOMPARE(qRound(margins.top()), 20);
    QCOMPARE(offeredMin, 1);
    QVERIFY(offeredMax > 1);
    QVERIFY(!selection);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    const QString shots = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (!shots.isEmpty()) {
      // QFile::copy() does not overwrite, so the file of an earlier run has to go first.
      QFile::remove(shots + QStringLiteral("/report-print.pdf"));
      QVERIFY(QFile::copy(pdf, shots + QStringLiteral("/report-print.pdf")));
    }
    // Counts the page objects in the PDF. The character after "Page" is part of each pattern,
    // because "/Type /Pages", the node above the pages, would otherwise be counted as well. The
    // sum must equal the number of pages the dialog offered.
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                 bytes.count("/Type /Page ") + bytes.count("/Type /Page/")),
             offeredMax);
  }

  void reportPrintCancelledPrintsNothing() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("none.pdf"));
    // A real output file is set although the answer is no, so that printing in spite of it would
    // leave a file to be found.
    dialogs_.printerAnswers.always([&](QPrinter& printer, int, int, bool) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return false;
    });
    QTextDocument doc(QStringLiteral("text"));
    QVERIFY(!printReport(nullptr, doc, QStringLiteral("t")));
    QVERIFY(!QFile::exists(pdf));
  }

  void exportAsksWithAnEmptyNameAndAddsTheExtension_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("filters");
    const QStringList text{"Text Files (*.txt)", "Any File (*.*)"};
    QTest::newRow("Names") << int(ExportKind::NamesOnly) << "list"
                           << "list.txt" << text;
    QTest::newRow("Detailed") << int(ExportKind::Detailed) << "list"
                              << "list.txt" << text;
    QTest::newRow("Csv") << int(ExportKind::Csv) << "list"
                         << "list.csv"
                         << QStringList{"CSV Files (*.csv)", "Text Files (*.txt)",
                                        "Any File (*.*)"};
    // A name typed with an extension is kept as it is, even one that none of the named filters
    // has.
    QTest::newRow("OwnExtension") << int(ExportKind::Csv) << "list.dat"
                                  << "list.dat"
                                  << QStringList{"CSV Files (*.csv)", "Text Files (*.txt)",
                                                 "Any File (*.*)"};
  }
  void exportAsksWithAnEmptyNameAndAddsTheExtension() {
    QFETCH(int, kind);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QStringList, filters);
    QTemporaryDir dir;
    // Starts with a text that is not empty, so the later comparison with an empty name also proves
    // that the question was asked.
    QString proposed = QStringLiteral("not asked");
    QStringList offered;
    dialogs_.saveFileAnswers.always(
        [&](const QString&, const QString& name, const QStringList& f, int& index) {
          proposed = name;
          offered = f;
          // The index is the same in all cases, so "list" turning into "list.txt" or "list.csv"
          // comes from the kind of export and its filters.
          index = 1;
          return dir.filePath(answer);
        });
    const QStringList& messages = dialogs_.messages;
    const TFoundFileList results{record("/d/a.txt")};
    QCOMPARE(exportFileList(nullptr, results, ExportKind(kind), dir.path()), dir.filePath(written));
    QCOMPARE(proposed, QString());
    QCOMPARE(offered, filters);
    QVERIFY(QFile::exists(dir.filePath(written)));
    QVERIFY(messages.isEmpty());
  }

  void exportCancelledWritesNoFile() {
    QTemporaryDir dir;
    // An empty name is the answer of a cancelled dialog; the export then returns an empty path.
    dialogs_.saveFileAnswers.always(
        [](const QString&, const QString&, const QStringList&, int&) { return QString(); });
    QVERIFY(exportFileList(nullptr, {record("/d/a.txt")}, ExportKind::Csv, dir.path()).isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  void exportWriteErrorIsShown() {
    QTemporaryDir dir;
    // The folder "missing" is not created, so opening the file for writing has to fail.
    const QString bad = dir.filePath(QStringLiteral("missing/list.txt"));
    dialogs_.saveFileAnswers.always(
        [&](const QString&, const QString&, const QStringList&, int&) { return bad; });
    const QStringList& messages = dialogs_.messages;
    // A failed export returns an empty path just as a cancelled one does; the message is what
    // tells the two apart.
    QVERIFY(exportFileList(nullptr, {record("/d/a.txt")}, ExportKind::NamesOnly).isEmpty());
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains(bad));
  }
};

QTEST_MAIN(FileListPrintTest)
#include "qtest_filelistprint.moc"
