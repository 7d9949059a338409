// The diff view on small files in a temporary folder: which rows are tinted in each view,
// the marks inside changed lines, walking the blocks, the errors. With QUILLON_SHOT_DIR set
// the windows are also written there as PNG files, to be looked at by a person.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

#include "engine/QText.h"
#include "views/DiffModel.h"
#include "views/DiffPane.h"
#include "views/TDiffF.h"

using namespace quillon;

namespace {

// One character per row: "=" same, "~" changed, "-" removed, "+" added, "_" filler.
QString kindsOf(const std::vector<DiffRow>& rows) {
  QString out;
  for (const DiffRow& r : rows) {
    switch (r.kind) {
      case DiffRowKind::Same: out += QLatin1Char('='); break;
      case DiffRowKind::Changed: out += QLatin1Char('~'); break;
      case DiffRowKind::Removed: out += QLatin1Char('-'); break;
      case DiffRowKind::Added: out += QLatin1Char('+'); break;
      case DiffRowKind::Filler: out += QLatin1Char('_'); break;
    }
  }
  return out;
}

// The same picture read back from the pane's row backgrounds.
QString tintsOf(const DiffPane& pane, DiffSide side) {
  const DiffRowKind kinds[] = {DiffRowKind::Changed, DiffRowKind::Filler};
  QString out;
  for (QTextBlock b = pane.document()->begin(); b.isValid(); b = b.next()) {
    const QBrush bg = b.blockFormat().background();
    if (bg.style() == Qt::NoBrush) {
      out += QLatin1Char('=');
    } else if (bg.color() == DiffColors::rowTint(kinds[0], side)) {
      out += QLatin1Char('t');  // tinted as a changed line
    } else if (bg.color() == DiffColors::rowTint(kinds[1], side)) {
      out += QLatin1Char('_');
    } else {
      out += QLatin1Char('?');
    }
  }
  return out;
}

// "~", "-" and "+" all look the same in the panes: a tinted row.
QString asTints(QString kinds) {
  kinds.replace(QLatin1Char('~'), QLatin1Char('t'));
  kinds.replace(QLatin1Char('-'), QLatin1Char('t'));
  kinds.replace(QLatin1Char('+'), QLatin1Char('t'));
  return kinds;
}

// The runs of a row that carry the stronger mark, "|" between them.
QString markedText(const DiffPane& pane, DiffSide side, int row) {
  const QTextBlock block = pane.document()->findBlockByNumber(row);
  QStringList out;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (f.charFormat().background().style() != Qt::NoBrush &&
        f.charFormat().background().color() == DiffColors::markTint(side)) {
      out << f.text();
    }
  }
  return out.join(QLatin1Char('|'));
}

QString lineNumbersOf(const DiffPane& pane, int rows) {
  QStringList out;
  for (int r = 0; r < rows; ++r) out << QString::number(pane.lineNumberOfRow(r));
  return out.join(QLatin1Char(','));
}

struct WindowCloser {
  void operator()(TDiffF* w) const { w->close(); }
};
using DiffWindow = std::unique_ptr<TDiffF, WindowCloser>;

int openDiffWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<TDiffF*>(w) && !w->testAttribute(Qt::WA_WState_Hidden)) ++n;
  }
  return n;
}

void shoot(QWidget& w, const QString& name) {
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const QPixmap picture = w.grab();
  QVERIFY(!picture.isNull());
  const QString dir = qEnvironmentVariable("QUILLON_SHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    const QString variant = kWideBuild ? QStringLiteral("uni") : QStringLiteral("ansi");
    QVERIFY(picture.save(QStringLiteral("%1/diff-%2-%3.png").arg(dir, name, variant)));
  }
}

}  // namespace

class DiffViewTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write fixture");
    f.write(bytes);
    return path;
  }

  DiffWindow open(const QByteArray& original, const QByteArray& changed, int view) {
    const QString a = write(QStringLiteral("original.txt"), original);
    const QString b = write(QStringLiteral("copy/original.txt"), changed);
    QString error;
    TDiffF* w = TDiffF::openDiff(a, b, view, nullptr, &error);
    if (!w) qWarning() << "openDiff failed:" << error;
    return DiffWindow(w);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("copy")));
  }

  // ---- which rows are tinted, per view -------------------------------------------

  void tintedRows_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("leftNumbers");
    QTest::addColumn<int>("blocks");

    QTest::newRow("text-identical") << 0 << QByteArray("a\nb\n") << QByteArray("a\nb\n") << "=="
                                    << "==" << "1,2" << 0;
    QTest::newRow("text-one-line-changed")
        << 0 << QByteArray("alpha\nbeta\ngamma\n") << QByteArray("alpha\nBETA\ngamma\n") << "=~="
        << "=~=" << "1,2,3" << 1;
    QTest::newRow("text-block-inserted")
        << 0 << QByteArray("a\nb\n") << QByteArray("a\nx\ny\nb\n") << "=__=" << "=++="
        << "1,0,0,2" << 1;
    QTest::newRow("text-block-deleted")
        << 0 << QByteArray("a\nx\ny\nb\n") << QByteArray("a\nb\n") << "=--=" << "=__="
        << "1,2,3,4" << 1;
    QTest::newRow("text-two-blocks-and-uneven-change")
        << 0 << QByteArray("a\nb\nc\nd\ne\n") << QByteArray("A\nb\nc\nD1\nD2\ne\n") << "~==~_="
        << "~==~+=" << "1,2,3,4,0,5" << 2;
    QTest::newRow("text-last-line-without-break")
        << 0 << QByteArray("a\nlast") << QByteArray("a\nlast one") << "=~" << "=~" << "1,2" << 1;
    QTest::newRow("text-empty-original") << 0 << QByteArray() << QByteArray("new\n") << "_"
                                         << "+" << "0" << 1;
    // 40 bytes: the third of the three hex lines changes.
    QTest::newRow("hex-one-byte") << 1 << QByteArray(40, 'x')
                                  << QByteArray(39, 'x') + QByteArray("y") << "==~" << "==~"
                                  << "1,2,3" << 1;
    QTest::newRow("columns-one-byte")
        << 3 << QByteArray(200, 'x') << QByteArray(170, 'x') + QByteArray("y") + QByteArray(29, 'x')
        << "==~" << "==~" << "1,2,3" << 1;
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
    QCOMPARE(kindsOf(m.rows(DiffSide::Original)), left);
    QCOMPARE(kindsOf(m.rows(DiffSide::Changed)), right);
    QCOMPARE(tintsOf(*w->originalPane(), DiffSide::Original), asTints(left));
    QCOMPARE(tintsOf(*w->changedPane(), DiffSide::Changed), asTints(right));
    QCOMPARE(lineNumbersOf(*w->originalPane(), left.size()), leftNumbers);
    QCOMPARE(w->differenceCount(), blocks);
    QCOMPARE(w->originalPane()->document()->blockCount(),
             w->changedPane()->document()->blockCount());
  }

  void changedCharactersAreMarked_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("leftMark");
    QTest::addColumn<QString>("rightMark");
    QTest::newRow("text-word") << 0 << QByteArray("keep\nthe old text\n")
                               << QByteArray("keep\nthe new text\n") << 1 << "old" << "new";
    QTest::newRow("text-appended") << 0 << QByteArray("abc\n") << QByteArray("abcdef\n") << 0 << ""
                                   << "def";
    // Byte 5 of the line: its two hex digits and its character; only the digit that
    // differs in the second byte.
    QTest::newRow("hex-bytes") << 1 << QByteArray("0123456789") << QByteArray("01234Z6729") << 0
                               << "35|8|5|8" << "5A|2|Z|2";
    QTest::newRow("columns-byte") << 3 << QByteArray("abcdef") << QByteArray("abXdeY") << 0
                                  << "c|f" << "X|Y";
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
    QCOMPARE(markedText(*w->originalPane(), DiffSide::Original, row), leftMark);
    QCOMPARE(markedText(*w->changedPane(), DiffSide::Changed, row), rightMark);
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
    QCOMPARE(w->statusText(), QStringLiteral("1 changed block (block 1 of 1)"));
    QVERIFY(w->originalPane()->isReadOnly());
    QCOMPARE(w->originalPane()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(QFontInfo(w->originalPane()->font()).fixedPitch());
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
    QCOMPARE(w->differenceCount(), 0);
    QCOMPARE(w->statusText(), status);
    // Nothing to walk to.
    w->NextDifference();
    w->PriorDifference();
    QCOMPARE(w->caretRow(), 0);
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
    w->PriorDifference();
    QCOMPARE(w->currentDifference(), 0);
    w->NextDifference();
    QCOMPARE(w->currentDifference(), 1);
    QCOMPARE(w->caretRow(), 149);
    QCOMPARE(w->statusText(), QStringLiteral("3 changed blocks (block 2 of 3)"));
    QScrollBar* left = w->originalPane()->verticalScrollBar();
    QScrollBar* right = w->changedPane()->verticalScrollBar();
    QVERIFY(left->value() > 0);
    QCOMPARE(right->value(), left->value());
    w->NextDifference();
    QCOMPARE(w->currentDifference(), 2);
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

  void walkingFromACaretBetweenBlocks() {
    DiffWindow w = open("a\nb\nc\nd\ne\n", "A\nb\nc\nd\nE\n", 0);
    QVERIFY(w);
    QTextCursor c(w->originalPane()->document()->findBlockByNumber(2));
    w->originalPane()->setTextCursor(c);
    QCOMPARE(w->currentDifference(), -1);
    QCOMPARE(w->statusText(), QStringLiteral("2 changed blocks"));
    w->NextDifference();
    QCOMPARE(w->caretRow(), 4);
    w->originalPane()->setTextCursor(c);
    w->PriorDifference();
    QCOMPARE(w->caretRow(), 0);
  }

  // ---- errors --------------------------------------------------------------------

  void missingCopyGivesTheErrorAndNoWindow() {
    const QString a = write(QStringLiteral("found.txt"), "text\n");
    const int before = openDiffWindows();
    for (int view : {0, 1, 3}) {
      QString error;
      TDiffF* w = TDiffF::openDiff(a, dir_.filePath(QStringLiteral("copy/found.txt")), view,
                                   nullptr, &error);
      QVERIFY(w == nullptr);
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
    QTest::newRow("unknown-view") << "found.txt" << 2 << "Unknown view";
  }
  void unreadableInputsGiveAnError() {
    QFETCH(QString, original);
    QFETCH(int, view);
    QFETCH(QString, errorStart);
    write(QStringLiteral("found.txt"), "text\n");
    {
      QFile large(dir_.filePath(QStringLiteral("large.bin")));
      QVERIFY(large.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QVERIFY(large.resize(kMaxDiffHexBytes + 1));  // sparse, costs no disk
    }
    const QString copy = write(QStringLiteral("copy/any.txt"), "text\n");
    QString error;
    TDiffF* w = TDiffF::openDiff(dir_.filePath(original), copy, view, nullptr, &error);
    QVERIFY(w == nullptr);
    QVERIFY2(error.startsWith(errorStart), qPrintable(error));
  }

  // ---- binary input --------------------------------------------------------------

  void binaryInputInHexView() {
    QByteArray a(256, '\0');
    for (int i = 0; i < 256; ++i) a[i] = static_cast<char>(i);
    QByteArray b = a;
    b[0x41] = '\0';
    DiffWindow w = open(a, b, 1);
    QVERIFY(w);
    QCOMPARE(w->model().rowCount(), 16);
    QCOMPARE(kindsOf(w->model().rows(DiffSide::Original)), QStringLiteral("====~==========="));
    const QString left = w->model().lineText(DiffSide::Original, 4);
    const QString right = w->model().lineText(DiffSide::Changed, 4);
    QCOMPARE(left.left(14), QStringLiteral(";00040  40 41 "));
    QCOMPARE(right.left(14), QStringLiteral(";00040  40 00 "));
    QCOMPARE(left.mid(62), QStringLiteral("@ABCDEFGHIJKLMNO"));
    QCOMPARE(right.mid(62), QStringLiteral("@.BCDEFGHIJKLMNO"));
    QCOMPARE(w->model().lineText(DiffSide::Original, 15).mid(62), QString(16, QLatin1Char('.')));
    shoot(*w, QStringLiteral("hex"));
  }

  void binaryInputInTextAndColumnViews() {
    const QByteArray a("head\n\x01\x02\x00tail{x}\n", 16);
    const QByteArray b("head\n\x01\x03\x00tail{x}\n", 16);
    DiffWindow text = open(a, b, 0);
    QVERIFY(text);
    QCOMPARE(text->model().lineText(DiffSide::Original, 1), QStringLiteral("...tail{x}"));
    // The bytes differ where both show "."; no line differs, but the files do.
    QCOMPARE(text->differenceCount(), 0);
    QVERIFY(text->model().differsOutsideLines());
    DiffWindow columns = open(a, b, 3);
    QVERIFY(columns);
    QCOMPARE(columns->model().lineText(DiffSide::Original, 0), QStringLiteral("head....tail.x.."));
    shoot(*columns, QStringLiteral("columns"));
  }

  void veryLongLinesAreShownInPieces() {
    const QByteArray a = QByteArray(kMaxRowChars * 2 + 5, 'a') + "\nend\n";
    QByteArray b = a;
    b[kMaxRowChars + 3] = 'b';
    DiffWindow w = open(a, b, 0);
    QVERIFY(w);
    QCOMPARE(w->model().lineCount(DiffSide::Original), 4);
    QCOMPARE(kindsOf(w->model().rows(DiffSide::Original)), QStringLiteral("=~=="));
    QCOMPARE(lineNumbersOf(*w->originalPane(), 4), QStringLiteral("1,0,0,2"));
  }
};

QTEST_MAIN(DiffViewTest)
#include "qtest_diffview.moc"
