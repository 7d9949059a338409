// The diff view on small files in a temporary folder: which rows are tinted in each view,
// the marks inside changed lines, walking the blocks, the errors. With QUILLON_SHOT_DIR set
// the windows are also written there as PNG files, to be looked at by a person.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include "tests/support/TempDir.h"
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/QText.h"
#include "project/QtTextConvert.h"
#include "support/FontCheck.h"
#include "views/DiffModel.h"
#include "views/DiffPane.h"
#include "views/TDiffF.h"

using namespace quillon;

namespace {

// One character per row: "=" same, "~" changed, "-" removed, "+" added, "_" filler.
QString kindsOf(const std::vector<DiffRow>& rows) {
  // The switch has no default, so a row of a kind not listed would add no letter and the string
  // would come out shorter than the rows.
  QString out;
  for (const DiffRow& r : rows) {
    switch (r.kind) {
      case DiffRowKind::Same:
        out += QLatin1Char('=');
        break;
      case DiffRowKind::Changed:
        out += QLatin1Char('~');
        break;
      case DiffRowKind::Removed:
        out += QLatin1Char('-');
        break;
      case DiffRowKind::Added:
        out += QLatin1Char('+');
        break;
      case DiffRowKind::Filler:
        out += QLatin1Char('_');
        break;
    }
  }
  return out;
}

// The same picture read back from what the pane paints at the right end of each row:
// "=" nothing, "t" the tint of a changed line, "_" a filler.
QString tintsOf(DiffPane& pane, DiffSide side) {
  // The grab holds just what the viewport shows, in device pixels, while rowRect() answers in
  // logical ones, hence the ratio below. A row scrolled out of view has no pixel here and would
  // come out as "?", so this suits files short enough to fit the pane.
  const QImage image = pane.viewport()->grab().toImage();
  const qreal ratio = image.devicePixelRatio();
  QString out;
  for (int row = 0; row < pane.document()->blockCount(); ++row) {
    const QRectF box = pane.rowRect(row);
    // One logical pixel in from the left edge, halfway down the row, where no glyph can cover the
    // tint. With a ratio of 2 and a row centred on y = 10 the pixel read is (2, 20).
    const QPoint at(qRound(1 * ratio), qRound(box.center().y() * ratio));  // left of the text
    const QColor c = image.pixelColor(at);
    if (c == DiffColors::rowTint(DiffRowKind::Changed, side)) {
      out += QLatin1Char('t');
    } else if (c == DiffColors::rowTint(DiffRowKind::Filler, side)) {
      out += QLatin1Char('_');
    } else if (c == pane.palette().color(QPalette::Base)) {
      out += QLatin1Char('=');
    } else {
      // No expected string contains "?", so an unforeseen colour fails the comparison and its
      // position tells which row it was.
      out += QLatin1Char('?');
    }
  }
  return out;
}

// "~", "-" and "+" all look the same in the panes: a tinted row.
QString asTints(QString kinds) {
  // The argument is a copy, so the caller's string keeps its kinds for the model checks. "=" and
  // "_" pass through: "~==~+=" becomes "t==tt=".
  kinds.replace(QLatin1Char('~'), QLatin1Char('t'));
  kinds.replace(QLatin1Char('-'), QLatin1Char('t'));
  kinds.replace(QLatin1Char('+'), QLatin1Char('t'));
  return kinds;
}

// The marked runs of a row, "|" between them; each run must also be painted in the mark's
// colour (somewhere between its letters).
QString markedText(const TDiffF& w, DiffPane& pane, DiffSide side, int row) {
  // Works in two steps: the rectangles the pane reports are searched for the mark's colour in a
  // grab of the viewport, then the text of each run is cut from the model's line. The result
  // therefore vouches for both the painting and the model.
  const QImage image = pane.viewport()->grab().toImage();
  const qreal ratio = image.devicePixelRatio();
  // The row indexes the side's rows and r.line the side's own lines. The two drift apart after a
  // filler, so the text must be fetched by r.line. A filler row itself is no valid input here.
  const DiffRow& r = w.model().rows(side)[static_cast<size_t>(row)];
  const QString text = w.model().lineText(side, r.line);
  const std::vector<QRectF> rects = pane.markRects(row);
  // The loop below uses one index for both lists, so unequal lengths must end here.
  if (rects.size() != r.marks.size()) return QStringLiteral("<unpainted>");
  QStringList out;
  for (size_t i = 0; i < r.marks.size(); ++i) {
    // toAlignedRect() rounds outwards, so pixels that the scaled rectangle covers just in part are
    // searched too.
    const QRect px = QRectF(rects[i].topLeft() * ratio, rects[i].size() * ratio).toAlignedRect();
    bool painted = false;
    // The search ends at the first pixel of the right colour, since glyphs may hide much of the
    // background. Pixels outside the grab are skipped, so a mark scrolled out of view counts as
    // unpainted.
    for (int y = px.top(); y <= px.bottom() && !painted; ++y) {
      for (int x = px.left(); x <= px.right() && !painted; ++x) {
        painted = image.valid(x, y) && image.pixelColor(x, y) == DiffColors::markTint(side);
      }
    }
    if (!painted) return QStringLiteral("<unpainted>");
    out << text.mid(r.marks[i].start, r.marks[i].length);
  }
  // A row without marks gives an empty string, which is what a side with nothing to mark is
  // expected to return.
  return out.join(QLatin1Char('|'));
}

QString lineNumbersOf(const DiffPane& pane, int rows) {
  QStringList out;
  for (int r = 0; r < rows; ++r) out << QString::number(pane.lineNumberOfRow(r));
  return out.join(QLatin1Char(','));
}

// Lets a unique_ptr end a window by closing it, not by deleting it, so the window goes through its
// normal close handling. unique_ptr does not call its deleter on null, so a failed open needs no
// test here.
struct WindowCloser {
  void operator()(TDiffF* w) const { w->close(); }
};
using DiffWindow = std::unique_ptr<TDiffF, WindowCloser>;

int openDiffWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // A closed window can stay in the list until its deletion is carried out. Leaving out hidden
    // ones keeps windows of earlier tests from being counted.
    if (qobject_cast<TDiffF*>(w) && !w->testAttribute(Qt::WA_WState_Hidden)) ++n;
  }
  return n;
}

// QVERIFY returns from the function it stands in, so a failure here marks the test as failed but
// the caller goes on with its next line. It is also why this function returns void.
void shoot(QWidget& w, const QString& name) {
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // The picture is taken even when no folder is set, so painting the whole window is exercised in
  // every run.
  const QPixmap picture = w.grab();
  QVERIFY(!picture.isNull());
  const QString dir = qEnvironmentVariable("QUILLON_SHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    // The build's name goes into the file name, so that both builds can write into one folder
    // without overwriting each other.
    const QString variant = kWideBuild ? QStringLiteral("uni") : QStringLiteral("ansi");
    QVERIFY(picture.save(QStringLiteral("%1/diff-%2-%3.png").arg(dir, name, variant)));
  }
}

}  // namespace

// The tests share one temporary folder and mostly the same two file names; open() overwrites both
// files and hands back the window that compares them. A test must therefore write what it needs
// itself and not rely on what an earlier one left.
class DiffViewTest : public QObject {
  Q_OBJECT
  test::TempDir dir_;

  // Truncate matters because names are reused: without it the tail of a longer earlier fixture
  // could survive. The file is closed when f goes out of scope, so its bytes are written out by
  // the time the caller has the path.
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    // QVERIFY cannot be used in a function that returns a value, so a fixture that cannot be
    // written ends the whole program.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write fixture");
    f.write(bytes);
    return path;
  }

  // Both files carry the same name, the changed one in the subfolder "copy". The result is null
  // when opening fails, so callers check it before use.
  DiffWindow open(const QByteArray& original, const QByteArray& changed, int view) {
    const QString a = write(QStringLiteral("original.txt"), original);
    const QString b = write(QStringLiteral("copy/original.txt"), changed);
    QString error;
    TDiffF* w = TDiffF::openDiff(a, b, view, nullptr, &error);
    // The reason goes to the log, because the caller's QVERIFY(w) could tell no more than that the
    // window is missing.
    if (!w) qWarning() << "openDiff failed:" << error;
    return DiffWindow(w);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // write() makes no folders, so "copy" has to exist before the first call of open(). Qt Test
    // runs this slot once, ahead of the tests.
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("copy")));
  }

  // ---- which rows are tinted, per view -------------------------------------------

  void tintedRows_data() {
    // View 0 is text, 1 is hex and 3 is columns; 2 is refused, as unreadableInputsGiveAnError()
    // checks. The left and right strings use the letters of kindsOf(), and leftNumbers has one
    // entry for each row of the left pane, 0 on a filler.
    QTest::addColumn<int>("view");
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("leftNumbers");
    QTest::addColumn<int>("blocks");

    QTest::newRow("text-identical") << 0 << QByteArray("a\nb\n") << QByteArray("a\nb\n") << "=="
                                    << "=="
                                    << "1,2" << 0;
    QTest::newRow("text-one-line-changed")
        << 0 << QByteArray("alpha\nbeta\ngamma\n") << QByteArray("alpha\nBETA\ngamma\n") << "=~="
        << "=~="
        << "1,2,3" << 1;
    QTest::newRow("text-block-inserted")
        << 0 << QByteArray("a\nb\n") << QByteArray("a\nx\ny\nb\n") << "=__="
        << "=++="
        << "1,0,0,2" << 1;
    QTest::newRow("text-block-deleted")
        << 0 << QByteArray("a\nx\ny\nb\n") << QByteArray("a\nb\n") << "=--="
        << "=__="
        << "1,2,3,4" << 1;
    // One line becomes two: "d" is paired with "D1" as changed, and the surplus "D2" is added
    // opposite a filler. Both rows belong to one block, which with the first line makes two.
    QTest::newRow("text-two-blocks-and-uneven-change")
        << 0 << QByteArray("a\nb\nc\nd\ne\n") << QByteArray("A\nb\nc\nD1\nD2\ne\n") << "~==~_="
        << "~==~+="
        << "1,2,3,4,0,5" << 2;
    // Text after the last line break counts as a line of its own, while a break at the very end,
    // as in the rows above, does not open another one.
    QTest::newRow("text-last-line-without-break")
        << 0 << QByteArray("a\nlast") << QByteArray("a\nlast one") << "=~"
        << "=~"
        << "1,2" << 1;
    // An empty file has no lines, yet its pane still needs a filler to stay level with the one
    // line on the other side.
    QTest::newRow("text-empty-original") << 0 << QByteArray() << QByteArray("new\n") << "_"
                                         << "+"
                                         << "0" << 1;
    // 40 bytes: the third of the three hex lines changes.
    QTest::newRow("hex-one-byte") << 1 << QByteArray(40, 'x')
                                  << QByteArray(39, 'x') + QByteArray("y") << "==~"
                                  << "==~"
                                  << "1,2,3" << 1;
    // 200 bytes must fill three rows and byte 170 must fall in the third, which holds for row
    // widths from 67 to 85 bytes.
    QTest::newRow("columns-one-byte")
        << 3 << QByteArray(200, 'x') << QByteArray(170, 'x') + QByteArray("y") + QByteArray(29, 'x')
        << "==~"
        << "==~"
        << "1,2,3" << 1;
  }
  void tintedRows() {
    QFETCH(int, view);
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, changed);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftNumbers);
    QFETCH(int, blocks);
    DiffWindow w = open(original, changed, view);
    QVERIFY(w);
    const DiffModel& m = w->model();
    // The model is checked before the pixels, so a wrong comparison is reported as such and not as
    // a painting error.
    QCOMPARE(kindsOf(m.rows(DiffSide::Original)), left);
    QCOMPARE(kindsOf(m.rows(DiffSide::Changed)), right);
    // The panes get their final size and layout when the window is shown; row rectangles read
    // earlier could differ from what is painted.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(tintsOf(*w->originalPane(), DiffSide::Original), asTints(left));
    QCOMPARE(tintsOf(*w->changedPane(), DiffSide::Changed), asTints(right));
    QCOMPARE(lineNumbersOf(*w->originalPane(), left.size()), leftNumbers);
    QCOMPARE(w->differenceCount(), blocks);
    // The panes are read side by side, so the fillers must bring both to the same number of rows.
    QCOMPARE(w->originalPane()->document()->blockCount(),
             w->changedPane()->document()->blockCount());
    shoot(*w, QString::fromLatin1(QTest::currentDataTag()));
  }

  // Rows count from 0. In the hex case "8" and "2" are the bytes 38 and 32, which share their
  // first digit, so just the second is marked; "5" and "Z" are 35 and 5A and differ in both. Marks
  // in the hex digits come before those in the characters.
  void changedCharactersAreMarked_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("leftMark");
    QTest::addColumn<QString>("rightMark");
    QTest::newRow("text-word") << 0 << QByteArray("keep\nthe old text\n")
                               << QByteArray("keep\nthe new text\n") << 1 << "old"
                               << "new";
    // The old line is contained whole in the new one, so the left side has nothing to mark and
    // must paint nothing either.
    QTest::newRow("text-appended") << 0 << QByteArray("abc\n") << QByteArray("abcdef\n") << 0 << ""
                                   << "def";
    // Byte 5 of the line: its two hex digits and its character; only the digit that
    // differs in the second byte.
    QTest::newRow("hex-bytes") << 1 << QByteArray("0123456789") << QByteArray("01234Z6729") << 0
                               << "35|8|5|8"
                               << "5A|2|Z|2";
    // Bytes 2 and 5 differ with equal ones between them, so they form two runs and not one long
    // one.
    QTest::newRow("columns-byte") << 3 << QByteArray("abcdef") << QByteArray("abXdeY") << 0 << "c|f"
                                  << "X|Y";
  }
  void changedCharactersAreMarked() {
    QFETCH(int, view);
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, changed);
    QFETCH(int, row);
    QFETCH(QString, leftMark);
    QFETCH(QString, rightMark);
    DiffWindow w = open(original, changed, view);
    QVERIFY(w);
    w->resize(1800, 400);  // every mark in view, whatever the screen's size
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(markedText(*w, *w->originalPane(), DiffSide::Original, row), leftMark);
    QCOMPARE(markedText(*w, *w->changedPane(), DiffSide::Changed, row), rightMark);
  }

  // ---- the window ----------------------------------------------------------------

  void windowTitleMenusAndStatus() {
    DiffWindow w = open("a\nb\nc\n", "a\nB\nc\n", 0);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Diff View - ") + dir_.filePath("original.txt"));
    QVERIFY(w->isWindow());
    QVERIFY(w->parent() == nullptr);
    QCOMPARE(w->NextDifferenceAct->text(), QStringLiteral("Next Difference"));
    QCOMPARE(w->NextDifferenceAct->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(w->PriorDifferenceAct->text(), QStringLiteral("Prior Difference"));
    QCOMPARE(w->PriorDifferenceAct->shortcut(), QKeySequence(Qt::Key_F6));
    QCOMPARE(w->CloseAct->text(), QStringLiteral("Close"));
    // The text names a position because a new window starts on its first block; with the caret
    // between blocks that part is missing.
    QCOMPARE(w->statusText(), QStringLiteral("1 changed block (block 1 of 1)"));
    QVERIFY(w->originalPane()->isReadOnly());
    QCOMPARE(w->originalPane()->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The font has to line up columns just where the machine has such a font installed. On failure
    // the family actually used is printed.
    QVERIFY2(test::linesUpColumns(w->originalPane()->font()) || !test::machineHasColumnFont(),
             qPrintable(QFontInfo(w->originalPane()->font()).family()));
  }

  void identicalAndLineEndOnlyFiles_data() {
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<QString>("status");
    QTest::newRow("identical") << QByteArray("one\ntwo\n") << "No differences.";
    QTest::newRow("crlf-line-ends")
        << QByteArray("one\r\ntwo\r\n")
        << "No line differs; the files differ in their line ends or encoding only.";
  }
  void identicalAndLineEndOnlyFiles() {
    QFETCH(QByteArray, changed);
    QFETCH(QString, status);
    DiffWindow w = open("one\ntwo\n", changed, 0);
    QVERIFY(w);
    // Both cases have no block to show, so it is the status text that tells identical files from
    // files whose bytes still differ.
    QCOMPARE(w->differenceCount(), 0);
    QCOMPARE(w->statusText(), status);
    // Nothing to walk to.
    w->NextDifference();
    w->PriorDifference();
    QCOMPARE(w->caretRow(), 0);
  }

  void twoEmptyFiles_data() {
    QTest::addColumn<int>("view");
    QTest::newRow("text") << 0;
    QTest::newRow("hex") << 1;
    QTest::newRow("columns") << 3;
  }
  void twoEmptyFiles() {
    QFETCH(int, view);
    DiffWindow w = open(QByteArray(), QByteArray(), view);
    QVERIFY(w);
    // A text document has at least one block even when it is empty, so the pane shows one row
    // where the model has none. Asking for its line number must give 0 and not read past the
    // model's rows.
    QCOMPARE(w->model().rowCount(), 0);
    QCOMPARE(w->differenceCount(), 0);
    QCOMPARE(w->statusText(), QStringLiteral("No differences."));
    QCOMPARE(w->originalPane()->lineNumberOfRow(0), 0);
    w->LastDifference();
    // -1 stands for no current block, here because there is none to go to.
    QCOMPARE(w->currentDifference(), -1);
  }

  // The first file is given with its length, 18, because it contains NULs: 2 bytes of mark, then
  // two lines of four 2-byte units each. The lengths of such literals must be kept in step with
  // their text.
  void eachBuildLoadsTheTextItsWay() {
    // The same two lines as UTF-16 with a byte-order mark and as UTF-8 with CR LF.
    const QByteArray utf16("\xFF\xFEo\0n\0e\0\n\0t\0w\0o\0\n\0", 18);
    DiffWindow w = open(utf16, "one\r\ntwo\r\n", 0);
    QVERIFY(w);
    if constexpr (kWideBuild) {
      // Decoded through the mark: the texts are the same, the bytes are not.
      QCOMPARE(w->differenceCount(), 0);
      QVERIFY(w->model().differsOutsideLines());
      QCOMPARE(w->model().lineText(DiffSide::Original, 1), QStringLiteral("two"));
    } else {
      // The bytes as they stand, through the code page: NULs show as ".", and every line
      // differs. Bytes the code page does not know are shown as the replacement character.
      QString expected = toQString(fromCodePageBytes(std::string_view("\xFF\xFEo\0n\0e\0", 8)));
      // The expected line has 8 bytes: the mark, then "one" with a NUL after each letter. The line
      // feed that follows ends the line, and its own NUL becomes the start of the next.
      expected.replace(QChar(0), QLatin1Char('.'));
      QCOMPARE(w->model().lineText(DiffSide::Original, 0), expected);
      const QString shown = w->originalPane()->document()->firstBlock().text();
      // The replacement is one unit for one unit, so positions in the model's text also hold in
      // the pane.
      QCOMPARE(shown.size(), expected.size());
      // The units DC80 to DCFF are lone halves of surrogate pairs and no characters, so none of
      // them may reach the pane.
      for (QChar c : shown) QVERIFY(c.unicode() < 0xDC80 || c.unicode() > 0xDCFF);
      // The differing lines touch each other, so together they make one block.
      QCOMPARE(w->differenceCount(), 1);
    }
  }

  void walkingStopsAtTheEnds() {
    // Three changed blocks far apart in 300 lines, so that walking must scroll.
    QByteArray a, b;
    for (int i = 1; i <= 300; ++i) {
      const QByteArray line = "line " + QByteArray::number(i) + "\n";
      a += line;
      b += (i == 20 || i == 150 || i == 280) ? "changed " + line : line;
    }
    DiffWindow w = open(a, b, 0);
    QVERIFY(w);
    QCOMPARE(w->differenceCount(), 3);
    QCOMPARE(w->currentDifference(), 0);  // opens on the first one
    QCOMPARE(w->caretRow(), 19);
    // Already at the first block, so the command must stay there and not wrap round to the last.
    w->PriorDifference();
    QCOMPARE(w->currentDifference(), 0);
    w->NextDifference();
    QCOMPARE(w->currentDifference(), 1);
    QCOMPARE(w->caretRow(), 149);
    for (DiffPane* pane : {w->originalPane(), w->changedPane()}) {
      QCOMPARE(pane->currentFirstRow(), 149);  // the current block is framed in both
      QCOMPARE(pane->currentRowCount(), 1);
    }
    shoot(*w, QStringLiteral("text-walked"));
    QCOMPARE(w->statusText(), QStringLiteral("3 changed blocks (block 2 of 3)"));
    QScrollBar* left = w->originalPane()->verticalScrollBar();
    QScrollBar* right = w->changedPane()->verticalScrollBar();
    // Without real scrolling both bars would stand at 0, and the comparison below would hold
    // without proving anything.
    QVERIFY(left->value() > 0);
    QCOMPARE(right->value(), left->value());
    w->NextDifference();
    QCOMPARE(w->currentDifference(), 2);
    // A second step at the last block leaves the index at 2; it neither wraps nor runs past the
    // end.
    w->NextDifference();
    QCOMPARE(w->currentDifference(), 2);
    w->PriorDifference();
    QCOMPARE(w->currentDifference(), 1);
    w->FirstDifference();
    QCOMPARE(w->currentDifference(), 0);
    w->LastDifference();
    QCOMPARE(w->currentDifference(), 2);
    // The keys reach the menu's commands.
    w->activateWindow();
    // Shortcuts are delivered to the active window, so the key clicks below would be lost if sent
    // too early.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_F6);
    QCOMPARE(w->currentDifference(), 1);
    QTest::keyClick(w.get(), Qt::Key_F5);
    QCOMPARE(w->currentDifference(), 2);
    // Scrolling one column scrolls the other.
    right->setValue(10);
    QCOMPARE(left->value(), 10);
    shoot(*w, QStringLiteral("text"));
  }

  void textsTooDifferentForAnExactComparison() {
    // Every line on both sides in opposite orders: the comparison gives up on the middle.
    QByteArray a, b;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      a += "line " + QByteArray::number(i) + "\n";
      b += "line " + QByteArray::number(n - 1 - i) + "\n";
    }
    DiffWindow w = open(a, b, 0);
    QVERIFY(w);
    QVERIFY(w->model().rough());
    // A rough comparison promises no exact number of blocks, so the test asks for at least one.
    QVERIFY(w->differenceCount() >= 1);
    QVERIFY2(w->statusText().contains(QStringLiteral("differ too much")),
             qPrintable(w->statusText()));
    // Each of the n original lines needs a row of its own, however the two sides are paired.
    QCOMPARE(w->model().rowCount() >= n, true);
  }

  void walkingFromACaretBetweenBlocks() {
    DiffWindow w = open("a\nb\nc\nd\ne\n", "A\nb\nc\nd\nE\n", 0);
    QVERIFY(w);
    // Block 2 is the unchanged "c", between the changed rows 0 and 4. Setting the caret there by
    // hand must clear the current block, its frame and its place in the status text.
    QTextCursor c(w->originalPane()->document()->findBlockByNumber(2));
    w->originalPane()->setTextCursor(c);
    QCOMPARE(w->currentDifference(), -1);
    QCOMPARE(w->changedPane()->currentRowCount(), 0);
    QCOMPARE(w->statusText(), QStringLiteral("2 changed blocks"));
    w->NextDifference();
    QCOMPARE(w->caretRow(), 4);
    // The caret goes back to the middle, since after the step forward it stands on row 4. Without
    // this the step back would start from a block and not from between two.
    w->originalPane()->setTextCursor(c);
    w->PriorDifference();
    QCOMPARE(w->caretRow(), 0);
  }

  // ---- errors --------------------------------------------------------------------

  void missingCopyGivesTheErrorAndNoWindow() {
    const QString a = write(QStringLiteral("found.txt"), "text\n");
    // Counted beforehand and compared at the end, so windows left by other tests do not disturb
    // the result.
    const int before = openDiffWindows();
    for (int view : {0, 1, 3}) {
      QString error;
      TDiffF* w = TDiffF::openDiff(a, dir_.filePath(QStringLiteral("copy/found.txt")), view,
                                   nullptr, &error);
      QVERIFY(w == nullptr);
      // The message names the original and not the path of the copy that was looked for.
      QCOMPARE(error, QStringLiteral("The changed copy of \"%1\" does not exist.").arg(a));
    }
    QCOMPARE(openDiffWindows(), before);
  }

  void unreadableInputsGiveAnError_data() {
    QTest::addColumn<QString>("original");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("errorStart");
    QTest::newRow("missing-original") << "nothing-here.txt" << 0 << "The file \"";
    QTest::newRow("folder") << "copy" << 0 << "\"";
    QTest::newRow("too-large-for-hex") << "large.bin" << 1 << "The file \"";
    // Both files of this case exist and are readable, so the view number is what must be refused.
    QTest::newRow("unknown-view") << "found.txt" << 2 << "Unknown view";
  }
  // All fixtures are written for each case, whether it uses them or not, so that a single case can
  // also be run alone.
  void unreadableInputsGiveAnError() {
    QFETCH(QString, original);
    QFETCH(int, view);
    QFETCH(QString, errorStart);
    write(QStringLiteral("found.txt"), "text\n");
    {
      QFile large(dir_.filePath(QStringLiteral("large.bin")));
      QVERIFY(large.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // One byte above the limit, the smallest size that must be refused. The enclosing braces
      // close the file before it is opened for comparison.
      QVERIFY(large.resize(kMaxDiffHexBytes + 1));  // sparse, costs no disk
    }
    const QString copy = write(QStringLiteral("copy/any.txt"), "text\n");
    QString error;
    TDiffF* w = TDiffF::openDiff(dir_.filePath(original), copy, view, nullptr, &error);
    QVERIFY(w == nullptr);
    QVERIFY2(error.startsWith(errorStart), qPrintable(error));
  }

  void theCopyOfARecordIsInItsDestination_data() {
    QTest::addColumn<QString>("destDir");
    QTest::addColumn<QString>("errorStart");  // empty: the window opens
    QTest::newRow("copy-in-destination") << "dest/"
                                         << "";
    QTest::newRow("destination-without-slash") << "dest"
                                               << "";
    QTest::newRow("no-copy-yet") << "empty/"
                                 << "The changed copy of \"";
    QTest::newRow("no-destination") << ""
                                    << "The file \"";
    QTest::newRow("changed-in-place") << "."
                                      << "The file \"";
  }
  void theCopyOfARecordIsInItsDestination() {
    QFETCH(QString, destDir);
    QFETCH(QString, errorStart);
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("dest")));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("empty")));
    const QString found = write(QStringLiteral("record.txt"), "one\ntwo\n");
    write(QStringLiteral("dest/record.txt"), "one\nTWO\n");
    TFoundFileRec rec;
    rec.fullPath = found.toStdString();
    // An empty destination must stay empty in the record; joined to the temporary folder it could
    // name a real folder, and the case would test something else.
    rec.destDir = destDir.isEmpty() ? std::string() : dir_.filePath(destDir).toStdString();
    QString error;
    DiffWindow w(TDiffF::openDiffFor(rec, 0, nullptr, &error));
    if (errorStart.isEmpty()) {
      QVERIFY2(w, qPrintable(error));
      // "dest/" and "dest" must lead to the same path, so the expected one is cleaned of doubled
      // or trailing slashes.
      QCOMPARE(w->model().path(DiffSide::Changed),
               QDir::cleanPath(dir_.filePath(QStringLiteral("dest/record.txt"))));
      QCOMPARE(w->differenceCount(), 1);
    } else {
      QVERIFY(!w);
      QVERIFY2(error.startsWith(errorStart), qPrintable(error));
      // "." is the folder of the original, so the copy would be the original itself. The message
      // has to say so and not complain of a missing file.
      if (destDir == QStringLiteral(".")) QVERIFY(error.contains(QStringLiteral("in place")));
    }
  }

  // ---- binary input --------------------------------------------------------------

  void binaryInputInHexView() {
    QByteArray a(256, '\0');
    for (int i = 0; i < 256; ++i) a[i] = static_cast<char>(i);
    QByteArray b = a;
    // 0x41 is 65, which is 4 * 16 + 1: the second byte of row 4. As each byte equals its own
    // offset, it held the letter "A" before.
    b[0x41] = '\0';
    DiffWindow w = open(a, b, 1);
    QVERIFY(w);
    QCOMPARE(w->model().rowCount(), 16);
    QCOMPARE(kindsOf(w->model().rows(DiffSide::Original)), QStringLiteral("====~==========="));
    const QString left = w->model().lineText(DiffSide::Original, 4);
    const QString right = w->model().lineText(DiffSide::Changed, 4);
    // 14 characters take in the offset, the gap and the first two bytes, enough to show that 40 is
    // kept and 41 has become 00.
    QCOMPARE(left.left(14), QStringLiteral(";00040  40 41 "));
    QCOMPARE(right.left(14), QStringLiteral(";00040  40 00 "));
    // The character column starts at position 62 of the line, after the offset and the sixteen hex
    // pairs.
    QCOMPARE(left.mid(62), QStringLiteral("@ABCDEFGHIJKLMNO"));
    QCOMPARE(right.mid(62), QStringLiteral("@.BCDEFGHIJKLMNO"));
    QCOMPARE(w->model().lineText(DiffSide::Original, 15).mid(62), QString(16, QLatin1Char('.')));
    shoot(*w, QStringLiteral("hex"));
  }

  void binaryInputInTextAndColumnViews() {
    // The length is given because of the NUL inside; without it the array would end after seven
    // bytes.
    const QByteArray a("head\n\x01\x02\x00tail{x}\n", 16);
    const QByteArray b("head\n\x01\x03\x00tail{x}\n", 16);
    DiffWindow text = open(a, b, 0);
    QVERIFY(text);
    // The control bytes 01, 02 and 00 each become one ".", while the braces stay as they are. The
    // column view below shows the braces and the line feeds as dots too.
    QCOMPARE(text->model().lineText(DiffSide::Original, 1), QStringLiteral("...tail{x}"));
    // The bytes differ where both show "."; no line differs, but the files do.
    QCOMPARE(text->differenceCount(), 0);
    QVERIFY(text->model().differsOutsideLines());
    DiffWindow columns = open(a, b, 3);
    QVERIFY(columns);
    QCOMPARE(columns->model().lineText(DiffSide::Original, 0), QStringLiteral("head....tail.x.."));
    shoot(*columns, QStringLiteral("columns"));
  }

  // A text area starts a new paragraph at U+2029 and at its frame marks; shown as they
  // are, they would give a pane more rows than the model and the columns would slip apart.
  void separatorCharactersKeepTheRowsLevel_data() {
    // The bytes are UTF-8 for U+2029, for U+2028 and for the pair U+FDD0 and U+FDD1.
    QTest::addColumn<QByteArray>("inside");
    QTest::newRow("paragraph separator") << QByteArray("\xE2\x80\xA9");
    QTest::newRow("line separator") << QByteArray("\xE2\x80\xA8");
    QTest::newRow("frame marks") << QByteArray("\xEF\xB7\x90\xEF\xB7\x91");
  }
  void separatorCharactersKeepTheRowsLevel() {
    QFETCH(QByteArray, inside);
    // The code page covers the build that reads text through it, and the byte-order mark the one
    // that goes by marks, so both decode the same characters.
    setSystemCodePage("UTF-8");
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray a = mark + "one" + inside + "two\nsame\nlast\n";
    const QByteArray b = mark + "one" + inside + "two\nsame\nlast changed\n";
    DiffWindow w = open(a, b, 0);
    // Placed ahead of the first check, because a failing QVERIFY returns at once and would leave
    // UTF-8 set for the tests that follow.
    setSystemCodePage("");
    QVERIFY(w);
    QCOMPARE(kindsOf(w->model().rows(DiffSide::Original)), QStringLiteral("==~"));
    for (DiffPane* pane : {w->originalPane(), w->changedPane()}) {
      QCOMPARE(pane->document()->blockCount(), 3);
      // A line separator starts no new block but does break the line inside one, which the block
      // count alone would miss.
      QCOMPARE(pane->document()->findBlockByNumber(0).layout()->lineCount(), 1);
    }
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(tintsOf(*w->changedPane(), DiffSide::Changed), QStringLiteral("==t"));
    QCOMPARE(w->originalPane()->rowRect(2).top(), w->changedPane()->rowRect(2).top());
  }

  // A name that is not UTF-8 (a byte of an older code page) still names its file.
  void fileNamesThatAreNotUtf8_data() {
    QTest::addColumn<int>("view");
    QTest::newRow("text") << 0;
    QTest::newRow("hex") << 1;
  }
  void fileNamesThatAreNotUtf8() {
    QFETCH(int, view);
    // The names are put together as raw bytes, because a QString could not hold the single byte E9
    // as such. They go through pathToQString() and must come back from it unchanged for the files
    // to be found.
    const std::string base = qStringToPath(dir_.path());
    const std::string a = base + "/caf\xE9.txt";
    const std::string b = base + "/copy/caf\xE9.txt";
    QVERIFY(fileio::writeWholeFile(a, "one\ntwo\n"));
    QVERIFY(fileio::writeWholeFile(b, "one\nTWO\n"));
    QString error;
    DiffWindow w(TDiffF::openDiff(pathToQString(a), pathToQString(b), view, nullptr, &error));
    QVERIFY2(w, qPrintable(error));
    QCOMPARE(w->differenceCount(), 1);
    // The same file under both names is no comparison.
    QVERIFY(!TDiffF::openDiff(pathToQString(a), pathToQString(a), view, nullptr, &error));
    QVERIFY(error.contains(QStringLiteral("changed in place")));
  }

  void veryLongLinesAreShownInPieces() {
    const QByteArray a = QByteArray(kMaxRowChars * 2 + 5, 'a') + "\nend\n";
    QByteArray b = a;
    // Offset 3 of the second piece, so the first and the third stay equal and just the second row
    // is changed.
    b[kMaxRowChars + 3] = 'b';
    DiffWindow w = open(a, b, 0);
    QVERIFY(w);
    // Two full pieces, a third of 5 characters, and "end".
    QCOMPARE(w->model().lineCount(DiffSide::Original), 4);
    QCOMPARE(kindsOf(w->model().rows(DiffSide::Original)), QStringLiteral("=~=="));
    QCOMPARE(lineNumbersOf(*w->originalPane(), 4), QStringLiteral("1,0,0,2"));
  }
};

// This main creates a QApplication, which the windows under test need. The include after it brings
// in the meta-object code of a class declared in a .cpp file.
QTEST_MAIN(DiffViewTest)
#include "qtest_diffview.moc"
