// The matches window: section heights, the piece layout of a cell, pages built from real
// matches files, and the printout's page count. With QUILLON_SHOT_DIR set a picture of the
// window is written there as a PNG file, to be looked at by a person.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "controls/TextStyleTable.h"
#include "engine/MatchRecords.h"
#include "views/MatchCell.h"
#include "views/MatchesPrint.h"
#include "views/TMatchesF.h"
#include "views/TMatchesSection.h"
#include "views/TPreviewF.h"

using namespace quillon;

namespace {

// Used both when the matches files are written and when the window looks for them; with two
// different numbers the window would not find the files.
constexpr int kWindow = 3;

// n lines, each with one match of rule (line mod 3) on "needle".
TString textOfLines(int n, std::vector<MatchEntry>& matches) {
  TString text;
  matches.clear();
  for (int i = 1; i <= n; ++i) {
    const std::string head = "line " + std::to_string(i) + " has a ";
    const int64_t pos = int64_t(text.size() + head.size()) + 1;
    // The semicolon after the match is also the separator inside a line record, so the files
    // exercise its escaping as well.
    for (char c : head + "needle; and more\r\n")
      text.push_back(TChar(static_cast<unsigned char>(c)));
    matches.push_back(MatchEntry{i % 3, pos, 6});
  }
  return text;
}

// Results whose matches files hold the given numbers of line records.
struct Fixture {
  // The folder and the matches files in it go when the fixture does, so a test declares the
  // fixture before the window that reads them.
  QTemporaryDir dir;
  // The windows under test see later changes made here, such as a Removed flag set after
  // construction; the repaging tests rely on that.
  TFoundFileList results;

  // The closing slash is needed because file names are appended to this string directly.
  std::string tempDir() const { return dir.path().toStdString() + "/"; }

  void add(int lines, bool removed = false) {
    TFoundFileRec r;
    // Taken before the push, so the file number equals the result's index; matchesFile() relies on
    // the two being the same.
    r.fileNumber = int(results.size());
    r.fullPath = tempDir() + "src/file" + std::to_string(r.fileNumber) + ".txt";
    r.Removed = removed;
    std::vector<MatchEntry> matches;
    const TString text = textOfLines(lines, matches);
    // The matches file is written for removed results too, so a page that leaves one out does so
    // because of the flag and not because its file is missing. The returned count is what the
    // paging works with.
    r.lineCount = writeMatchesFile(tempDir(), kWindow, r.fileNumber, text, matches);
    results.push_back(r);
  }
  QString matchesFile(int index) const {
    return QString::fromStdString(matchesFileName(tempDir(), kWindow, index));
  }
};

// "result:rows:first-last" per shown section.
QStringList shown(const TMatchesF& w) {
  QStringList out;
  for (const TMatchesSection* s : w.sections()) {
    QString range;
    // The numbers come from the rows' labels and not from their positions, so a section continued
    // on a second page shows as "1:200:401-600". A section without rows leaves the range empty.
    if (s->rowCount() > 0) range = s->lineNumberAt(0) + "-" + s->lineNumberAt(s->rowCount() - 1);
    out << QStringLiteral("%1:%2:%3").arg(s->resultIndex()).arg(s->rowCount()).arg(range);
  }
  return out;
}

QStringList pageItems(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// Records pages as pictures, as the print preview does.
struct PageRecorder {
  // The pictures are held by pointer so that each one stays at its address while the vector grows
  // and a painter is drawing on it. The painter is declared after them and is therefore destroyed
  // first.
  std::vector<std::unique_ptr<QPicture>> pictures;
  std::unique_ptr<QPainter> painter;

  // The callbacks capture this recorder, so it must stay in place and outlive the returned object.
  MatchesPrintPages pages() {
    MatchesPrintPages p;
    // With margins of 96 on each side, 624 by 864 pixels are left for printing; the page counts
    // expected below rest on that height.
    p.pageSize = QSize(816, 1056);
    p.margins = QMargins(96, 96, 96, 96);
    p.newPage = [this] {
      pictures.push_back(std::make_unique<QPicture>());
      painter = std::make_unique<QPainter>(pictures.back().get());
      return painter.get();
    };
    // Destroying the painter ends the recording, after which the picture can be replayed. A
    // painter still set after printing means that a page was not closed.
    p.endPage = [this] { painter.reset(); };
    return p;
  }
};

int countColour(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
  }
  return n;
}

}  // namespace

// The tests go from the parts to the whole: section sizes, the parsing and layout of a cell's
// runs, its colours, then pages built by TMatchesF from matches files, and last the printout.
// Window tests share one path: Fixture writes the files, TMatchesF divides their lines into pages,
// BuildPage() makes the sections, and shown() turns these into short strings to compare. Printing
// takes the built sections, so BuildPage() has to run before it.
class MatchesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void sectionHeight_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    // The height is 40 plus 20 for each row up to ten rows: 5 rows give 40 + 100 = 140, and from
    // 10 rows on it stays at 240 while the grid scrolls.
    QTest::newRow("no-row") << 0 << 40;
    QTest::newRow("one-line") << 1 << 60;
    QTest::newRow("two-lines") << 2 << 80;
    QTest::newRow("five-lines") << 5 << 140;
    QTest::newRow("ten-lines") << 10 << 240;
    QTest::newRow("eleven-lines") << 11 << 240;
    QTest::newRow("fifty-lines") << 50 << 240;
  }
  void sectionHeight() {
    QFETCH(int, rows);
    QFETCH(int, height);
    QCOMPARE(matchesSectionHeight(rows), height);
    QStringList records;
    for (int i = 1; i <= rows; ++i) records << QStringLiteral("%1;0,16777215;text;").arg(i);
    TMatchesSection s(0, QStringLiteral("/x/a.txt"), records);
    QCOMPARE(s.height(), height);
    QCOMPARE(s.rowCount(), rows);
    // Without rows there is no row 0 to measure.
    if (rows > 0) QCOMPARE(s.grid()->rowHeight(0), kMatchesRowHeight);
    QCOMPARE(s.grid()->columnWidth(0), kMatchesColumn0Width);
  }

  void sectionFoldsAndUnfolds() {
    TMatchesSection s(0, QStringLiteral("/x/a.txt"), {QStringLiteral("1;0,16777215;a;")});
    s.setExpanded(false);
    // Folded, the section is lower than the 40 pixels of one without rows; unfolded, it has to
    // come back to exactly 40 + 20.
    QVERIFY(s.height() < 40);
    QVERIFY(s.grid()->isHidden());
    s.setExpanded(true);
    QCOMPARE(s.height(), 60);
  }

  void wideSectionWidensLineColumn_data() {
    QTest::addColumn<int>("sectionWidth");
    QTest::addColumn<int>("column1");
    // The line column takes the section's width less 80, but not under 530: 400 would give 320 and
    // is held at 530, 610 gives just 530, and 1000 gives 920.
    QTest::newRow("narrow") << 400 << 530;
    QTest::newRow("just-530") << 610 << 530;
    QTest::newRow("wide") << 1000 << 920;
  }
  void wideSectionWidensLineColumn() {
    QFETCH(int, sectionWidth);
    QFETCH(int, column1);
    TMatchesSection s(0, QStringLiteral("/x/a.txt"), {QStringLiteral("1;0,16777215;a;")});
    s.resize(sectionWidth, s.height());
    s.show();  // a hidden widget gets its resize when shown
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QCOMPARE(s.grid()->columnWidth(1), column1);
    QCOMPARE(s.grid()->columnWidth(0), kMatchesColumn0Width);
  }

  void splitRecord_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("runs");
    // The record is cut at its first semicolon only; the later ones belong to the runs and must
    // stay in them, the closing one included.
    QTest::newRow("runs") << "12;0,16777215;abc;"
                          << "12"
                          << "0,16777215;abc;";
    QTest::newRow("empty-line") << "4;"
                                << "4"
                                << "";
    // Without a semicolon the whole record is the number, and the runs are empty as they are for
    // "4;".
    QTest::newRow("no-separator") << "7"
                                  << "7"
                                  << "";
  }
  void splitRecord() {
    QFETCH(QString, record);
    QFETCH(QString, number);
    QFETCH(QString, runs);
    QString n, r;
    splitLineRecord(record, n, r);
    QCOMPARE(n, number);
    QCOMPARE(r, runs);
  }

  void parseRuns() {
    // Characters with a meaning in the record are written as codes, decimal after # or, as here,
    // $+35: #59 is the semicolon, #44 the comma and 35 the # itself.
    const auto runs = parseMatchRuns(QStringLiteral("0,16777215;a#59b$+35;255,16777215;x#44y;"));
    QCOMPARE(runs.size(), size_t(2));
    QCOMPARE(runs[0].text, QStringLiteral("a;b#"));
    QCOMPARE(runs[0].colour, QColor(Qt::black));
    QCOMPARE(runs[0].background, QColor(Qt::white));
    QCOMPARE(runs[1].text, QStringLiteral("x,y"));
    QCOMPARE(runs[1].colour, QColor(255, 0, 0));  // 0x0000FF read as blue-green-red
    // An empty attribute ends the line; lenient numbers still give a colour.
    const auto cut = parseMatchRuns(QStringLiteral("16711680, 16777215;a;;b;"));
    QCOMPARE(cut.size(), size_t(1));
    // 16711680 is 0xFF0000; the lowest byte is red and the highest blue, so this gives pure blue.
    // The blank before the second number does not spoil the first.
    QCOMPARE(cut[0].colour, QColor(0, 0, 255));
    // CR LF of a match spanning lines is drawn as blanks.
    const auto spanning = parseMatchRuns(QStringLiteral("0,16777215;a#13#10b;"));
    QCOMPARE(spanning[0].text, QStringLiteral("a  b"));
  }

  void pieceLayout_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("fitting");      // the cell holds the inset and these first texts...
    QTest::addColumn<int>("extraPixels");  // ...and this many pixels more
    QTest::addColumn<int>("pieces");
    QTest::addColumn<bool>("lastCut");
    QTest::newRow("all-fit") << QStringList{"ab", "cd", "e"} << 3 << 10 << 3 << false;
    QTest::newRow("first-too-long")
        << QStringList{"abcdefghijkl", "x", "y"} << 0 << 20 << 1 << true;
    // "abc" fits and leaves 10 pixels, in which the second text starts and is cut; after a cut
    // piece no further one is laid out, so "z" gets none.
    QTest::newRow("second-cut") << QStringList{"abc", "defghijk", "z"} << 1 << 10 << 2 << true;
    // Ends 3 pixels before the edge: the next piece would start within 3 pixels, so none.
    QTest::newRow("ends-near-edge") << QStringList{"abcd", "e"} << 1 << 3 << 1 << false;
    // Ends 4 pixels before the edge: the next one starts and is cut.
    QTest::newRow("ends-before-stop") << QStringList{"abcd", "efg"} << 1 << 4 << 2 << true;
    // Only the beginning of the million letters can fit into 300 pixels, and the piece must end at
    // the edge as with a short text.
    QTest::newRow("huge-line") << QStringList{QString(1000000, QLatin1Char('x')), "y"} << 0 << 300
                               << 1 << true;
  }
  void pieceLayout() {
    QFETCH(QStringList, texts);
    QFETCH(int, fitting);
    QFETCH(int, extraPixels);
    QFETCH(int, pieces);
    QFETCH(bool, lastCut);
    const QFontMetrics fm(matchesGridFont());
    // The width is built from the measured texts, so each case keeps its meaning whatever font the
    // machine supplies.
    int width = kMatchCellInset + extraPixels;
    for (int i = 0; i < fitting; ++i) width += fm.horizontalAdvance(texts[i]);
    std::vector<MatchRun> runs;
    for (const QString& t : texts) runs.push_back({t, Qt::black, Qt::white});

    const std::vector<MatchPiece> got = layoutMatchPieces(runs, fm, width);
    QCOMPARE(int(got.size()), pieces);
    int x = kMatchCellInset;
    for (size_t i = 0; i < got.size(); ++i) {
      QCOMPARE(got[i].x, x);
      // A cut piece must hold the beginning of its text, with nothing added such as an ellipsis.
      QVERIFY(texts[qsizetype(i)].startsWith(got[i].run.text));
      QVERIFY(got[i].x + got[i].width <= width);
      x += got[i].width;
    }
    // Each case expects at least one piece and the count was checked above, so back() has an
    // element here.
    const MatchPiece& last = got.back();
    // A piece narrower than its full text was cut; the layout has no flag for it that this test
    // reads.
    const bool cut = last.width < fm.horizontalAdvance(texts[qsizetype(got.size() - 1)]);
    QCOMPARE(cut, lastCut);
    if (cut) QCOMPARE(last.x + last.width, width);  // cut exactly at the cell's edge
  }

  void cellDrawsRunColours() {
    const QString runs = QStringLiteral("0,16777215;plain ;16711680,16777215;needle;");
    QImage image(300, 20, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
      // The inner block ends the painter before the pixels are read.
      QPainter p(&image);
      p.setFont(matchesGridFont());
      drawMatchCell(p, QRect(0, 0, 200, 20), runs);
    }
    // The match (the engine records rule 1 as 0xFF0000) in rule 1's colour of the shared
    // table, as the detail viewer marks it.
    QVERIFY(countColour(image, TextStyleTable::ruleColour(0)) > 0);
    QCOMPARE(image.pixelColor(250, 10), QColor(Qt::gray));  // nothing past the cell
    // The cell is 200 pixels wide, so 199 is its last column, which the run's background must
    // reach although the text ends before it.
    QCOMPARE(image.pixelColor(199, 1), QColor(Qt::white));
  }

  // One colour per rule in every window: the line records' colour of rule k is drawn as
  // the shared table's rule k, readable on a light and on a dark palette.
  void runsTakeTheSharedColoursOnThePalette_data() {
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(0x1e, 0x1e, 0x1e) << QColor(0xdd, 0xdd, 0xdd);
  }
  void runsTakeTheSharedColoursOnThePalette() {
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    const CellColours colours{base, text};
    // The recorded colour only serves to tell the rule: it is replaced by the table's colour for
    // the same k, adjusted where needed to be readable on the base. Comparing with readableOn()
    // alone would not show that the contrast suffices, so that is checked as well.
    for (int k = 0; k < 8; ++k) {
      const MatchRun recorded{QStringLiteral("x"),
                              TextStyleTable::colorFromBgr(unsigned(kMarkColours[k])),
                              TextStyleTable::colorFromBgr(unsigned(kBackgroundColour))};
      const MatchRun shown = shownRun(recorded, colours);
      QCOMPARE(shown.background, base);
      QCOMPARE(shown.colour, TextStyleTable::readableOn(TextStyleTable::ruleColour(k), base));
      QVERIFY(TextStyleTable::contrastRatio(shown.colour, base) >= TextStyleTable::kMinContrast);
    }
    // The plain text takes the palette's text colour.
    const MatchRun plain{QStringLiteral("p"), QColor(Qt::black), QColor(Qt::white)};
    // Black on white is the recorded look of text without a match, and on a dark palette it would
    // vanish if it were drawn as recorded.
    QCOMPARE(shownRun(plain, colours).colour, text);
    // And the cell is painted on the palette's base.
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
      QPainter p(&image);
      p.setFont(matchesGridFont());
      drawMatchCell(p, QRect(0, 0, 200, 20), QStringLiteral("0,16777215;ab ;"), colours);
    }
    QCOMPARE(image.pixelColor(199, 1), base);
  }

  void buildPage_data() {
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QList<int>>("removed");  // result indexes
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("sections");
    const QList<int> three{600, 600, 10};
    QTest::newRow("600-600-10 page 1")
        << three << QList<int>{} << 0 << 2 << QStringList{"0:600:1-600", "1:400:1-400"};
    QTest::newRow("600-600-10 page 2")
        << three << QList<int>{} << 1 << 2 << QStringList{"1:200:401-600", "2:10:1-10"};
    QTest::newRow("2500 page 1") << QList<int>{2500} << QList<int>{} << 0 << 3
                                 << QStringList{"0:1000:1-1000"};
    QTest::newRow("2500 page 2") << QList<int>{2500} << QList<int>{} << 1 << 3
                                 << QStringList{"0:1000:1001-2000"};
    QTest::newRow("2500 page 3") << QList<int>{2500} << QList<int>{} << 2 << 3
                                 << QStringList{"0:500:2001-2500"};
    // Without the middle result 600 + 10 = 610 lines remain, so the second page goes away and the
    // third result moves up.
    QTest::newRow("removed takes no line")
        << three << QList<int>{1} << 0 << 1 << QStringList{"0:600:1-600", "2:10:1-10"};
    QTest::newRow("small results one page") << QList<int>{1, 5, 3} << QList<int>{} << 0 << 1
                                            << QStringList{"0:1:1-1", "1:5:1-5", "2:3:1-3"};
  }
  void buildPage() {
    QFETCH(QList<int>, lines);
    QFETCH(QList<int>, removed);
    QFETCH(int, page);
    QFETCH(int, pageCount);
    QFETCH(QStringList, sections);
    Fixture f;
    for (int i = 0; i < lines.size(); ++i) f.add(lines[i], removed.contains(i));
    TMatchesF w(f.results, f.tempDir(), kWindow);
    QCOMPARE(int(w.pages().size()), pageCount);
    QStringList items;
    for (int i = 1; i <= pageCount; ++i) items << QString::number(i);
    QCOMPARE(pageItems(w.MatchListPageE), items);
    QCOMPARE(w.MatchListPageE->currentText(), QStringLiteral("1"));
    w.MatchListPageE->setCurrentIndex(page);  // a change of the list builds the page
    // The list already stands at index 0, so setting it to 0 again is no change and builds
    // nothing; the first page has to be built by hand.
    if (page == 0) w.BuildPage();
    QCOMPARE(shown(w), sections);
    const TMatchesSection* first = w.sections().front();
    QCOMPARE(first->caption(),
             QString::fromStdString(f.results[size_t(first->resultIndex())].fullPath));
  }

  void missingAndUnreadableFiles() {
    Fixture f;
    f.add(2);
    f.add(3);
    f.add(4);
    QVERIFY(QFile::remove(f.matchesFile(0)));  // missing: left out
    QVERIFY(QFile::remove(f.matchesFile(2)));
    QVERIFY(QDir().mkdir(f.matchesFile(2)));  // there, but not a readable list
    TMatchesF w(f.results, f.tempDir(), kWindow);
    w.BuildPage();
    // The missing file leaves no section at all, while the unreadable one leaves a section without
    // rows, so the user still sees that result's name.
    QCOMPARE(shown(w), (QStringList{"1:3:1-3", "2:0:"}));
  }

  void noResultsNoPage() {
    Fixture f;
    TMatchesF w(f.results, f.tempDir(), kWindow);
    // The page list offers page 1 even without results, so it does not become empty.
    QCOMPARE(pageItems(w.MatchListPageE), QStringList{"1"});
    w.BuildPage();
    QVERIFY(w.sections().empty());
  }

  void controlsAndTexts() {
    Fixture f;
    TMatchesF w(f.results, f.tempDir(), kWindow);
    QCOMPARE(w.windowTitle(), QStringLiteral("Matches"));
    QCOMPARE(w.PageRowsHintL->text(), QStringLiteral("ever page consist of max 1000 lines."));
    QCOMPARE(w.BitBtn1->text(), QStringLiteral("P&rint"));
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("&Close"));
    QVERIFY(w.PGosterTim->isSingleShot());
    QCOMPARE(w.PGosterTim->interval(), 100);
  }

  void timerBuildsOnce() {
    Fixture f;
    f.add(3);
    TMatchesF w(f.results, f.tempDir(), kWindow);
    QVERIFY(w.sections().empty());
    // Constructing the window builds no section; the work waits for the timer, which fires once
    // the event loop runs inside the retrying check.
    w.startBuildTimer();
    QVERIFY(w.PGosterTim->isActive());
    QTRY_COMPARE(shown(w), QStringList{"0:3:1-3"});
    QVERIFY(!w.PGosterTim->isActive());
  }

  void disabledPageListDoesNotBuild() {
    Fixture f;
    f.add(1500);
    TMatchesF w(f.results, f.tempDir(), kWindow);
    w.MatchListPageE->setEnabled(false);
    // 1500 lines make two pages, so this is a real change of index, and only the disabled state
    // keeps it from building. The change back to 0 after enabling has to build the first page.
    w.MatchListPageE->setCurrentIndex(1);
    QVERIFY(w.sections().empty());
    w.MatchListPageE->setEnabled(true);
    w.MatchListPageE->setCurrentIndex(0);
    QCOMPARE(shown(w), QStringList{"0:1000:1-1000"});
  }

  void removeAndRepage() {
    Fixture f;
    f.add(600);
    f.add(600);
    f.add(10);
    TMatchesF w(f.results, f.tempDir(), kWindow);
    w.BuildPage();
    // The argument is a result index and not a position in the page. Only the section goes: the
    // pages stay as divided, so result 2 does not move up yet.
    w.removeResultSection(1);
    QCOMPARE(shown(w), QStringList{"0:600:1-600"});
    w.removeResultSection(7);  // not shown: nothing happens
    QCOMPARE(w.sections().size(), size_t(1));

    f.results[1].Removed = true;
    // Repaging follows the Removed flag and refreshes the page list; the sections are checked
    // after a further BuildPage().
    w.Repage();
    QCOMPARE(pageItems(w.MatchListPageE), QStringList{"1"});
    w.BuildPage();
    QCOMPARE(shown(w), (QStringList{"0:600:1-600", "2:10:1-10"}));
  }

  void repageOnlyWhenTheResultsChanged() {
    Fixture f;
    f.add(600);
    f.add(600);
    f.add(10);
    TMatchesF w(f.results, f.tempDir(), kWindow);
    QCOMPARE(w.MatchListPageE->count(), 2);
    w.MatchListPageE->setCurrentIndex(1);
    w.RepageIfChanged();  // shown again, nothing changed: the user's page stays
    QCOMPARE(w.MatchListPageE->currentIndex(), 1);
    QCOMPARE(shown(w), (QStringList{"1:200:401-600", "2:10:1-10"}));

    // 610 lines are left for one page, so the page the user was on no longer exists and the list
    // goes back to the first.
    f.results[0].Removed = true;
    w.RepageIfChanged();
    QCOMPARE(pageItems(w.MatchListPageE), QStringList{"1"});
    QCOMPARE(w.MatchListPageE->currentIndex(), 0);

    f.results.push_back(f.results[2]);  // a further result
    w.RepageIfChanged();
    QCOMPARE(pageItems(w.MatchListPageE), QStringList{"1"});
    // The added result brings the total to only 620 lines, so the page list looks the same; the
    // last result index is what proves that the pages were divided anew.
    QCOMPARE(w.pages().back().lastResult, 3);
  }

  void printPageCount_data() {
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<bool>("afterHeader");  // lines counted from the rows that fit under a header
    QTest::addColumn<int>("pages");         // -1: one page, then 43 rows (864 / 20) a page
    QTest::newRow("one short section") << QList<int>{5} << false << 1;
    QTest::newRow("fills the first page") << QList<int>{0} << true << 1;
    QTest::newRow("one row over") << QList<int>{1} << true << 2;
    QTest::newRow("two sections") << QList<int>{30, 30} << false << 2;
    QTest::newRow("a full page of lines") << QList<int>{1000} << false << -1;
  }
  void printPageCount() {
    QFETCH(QList<int>, lines);
    QFETCH(bool, afterHeader);
    QFETCH(int, pages);
    // 864 pixels hold 43 whole rows of 20, with 4 pixels left over.
    const int printable = 1056 - 2 * 96;
    const QFont font = matchesGridFont();
    QFont bold = font;
    bold.setBold(true);
    PageRecorder recorder;
    MatchesPrintPages target = recorder.pages();
    QPicture probe;
    // Measured on a picture, as the pages are recorded on pictures too, and metrics can differ
    // between paint devices.
    const int header = QFontMetrics(bold, &probe).height() + 4;
    // The first page has the section's header above its rows: with a header of 24 pixels, for
    // example, (864 - 24) / 20 = 42 rows fit.
    const int firstRows = (printable - header) / kMatchesRowHeight;
    Fixture f;
    for (int n : lines) f.add(afterHeader ? firstRows + n : n);
    if (pages < 0) {
      const int rest = lines[0] - firstRows;
      const int perPage = printable / kMatchesRowHeight;
      // Adding perPage - 1 rounds the division up. With 42 rows on the first page, 958 of 1000
      // remain, which need 23 further pages of 43, so 24 in all. The printout holds all the rows,
      // not just the ten a section shows at once.
      pages = 1 + (rest + perPage - 1) / perPage;
    }
    TMatchesF w(f.results, f.tempDir(), kWindow);
    w.BuildPage();
    QCOMPARE(printMatchSections(w.sections(), font, target), pages);
    QCOMPARE(int(recorder.pictures.size()), pages);
    QVERIFY(!recorder.painter);  // the last page was closed
  }

  void printThroughPreview() {
    Fixture f;
    f.add(100);
    f.add(3);
    TMatchesF w(f.results, f.tempDir(), kWindow);
    w.BuildPage();
    // Whatever the header's height (a line of text), a page takes 41 to 43 rows: the 100
    // rows and the second section need three pages.
    QPointer<TPreviewF> preview = w.PrintPage();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->Preview->pageCount(), 3);
    PageRecorder recorder;
    // Printing the same sections straight into a recorder must give the count the preview shows.
    QCOMPARE(printMatchSections(w.sections(), matchesGridFont(), recorder.pages()), 3);
    preview->close();
    QTRY_VERIFY(!preview);  // freed on close
  }

  void printButtonOpensPreview() {
    Fixture f;
    f.add(2);
    TMatchesF w(f.results, f.tempDir(), kWindow);
    w.BuildPage();
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    // The click returns no pointer, so the preview is looked up among the window's children.
    TPreviewF* preview = w.findChild<TPreviewF*>();
    QVERIFY(preview);
    QCOMPARE(preview->Preview->pageCount(), 1);
    delete preview;
  }

  void printEmptyPage() {
    Fixture f;
    TMatchesF w(f.results, f.tempDir(), kWindow);
    w.BuildPage();
    // Declared after the window and so destroyed before it. In the other order the window would
    // delete the preview as its child and this pointer would delete it again.
    std::unique_ptr<TPreviewF> preview(w.PrintPage());
    QCOMPARE(preview->Preview->pageCount(), 1);  // an empty sheet, as the document was begun
  }

  void screenshot() {
    Fixture f;
    f.add(3);
    f.add(1);
    f.add(25);
    f.add(5);
    TMatchesF w(f.results, f.tempDir(), kWindow);
    w.resize(900, 620);
    w.show();
    // From here on a visible window is needed; the grab is checked even when no folder is set, and
    // only the files below depend on the variable.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.BuildPage();
    const QPixmap picture = w.grab();
    QVERIFY(!picture.isNull());
    const QString dir = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      // The build goes into the file names, so the pictures of the two builds can lie in one
      // folder.
      const QString variant = kWideBuild ? QStringLiteral("uni") : QStringLiteral("ansi");
      QVERIFY(picture.save(QStringLiteral("%1/matches-%2.png").arg(dir, variant)));
      // The first printed page, replayed as the preview does.
      PageRecorder recorder;
      QVERIFY(printMatchSections(w.sections(), matchesGridFont(), recorder.pages()) > 0);
      // The same size as the recorder's page, so the picture is replayed without scaling.
      QImage page(816, 1056, QImage::Format_RGB32);
      page.fill(Qt::white);
      {
        QPainter p(&page);
        recorder.pictures.front()->play(&p);
      }
      QVERIFY(page.save(QStringLiteral("%1/matches-print-%2.png").arg(dir, variant)));
      std::unique_ptr<TPreviewF> preview(w.PrintPage());
      preview->resize(1000, 800);
      QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
      QVERIFY(preview->grab().save(QStringLiteral("%1/matches-preview-%2.png").arg(dir, variant)));
      const std::vector<TMatchesSection*> shownSections = w.sections();
      shownSections[1]->setExpanded(false);
      // The layout moves the sections below only when events are processed, so the check retries
      // until the third section starts right under the folded second one.
      QTRY_COMPARE(shownSections[2]->y(), shownSections[1]->y() + shownSections[1]->height());
      QVERIFY(w.grab().save(QStringLiteral("%1/matches-folded-%2.png").arg(dir, variant)));
    }
  }
};

QTEST_MAIN(MatchesWindowTest)
#include "qtest_matcheswindow.moc"
