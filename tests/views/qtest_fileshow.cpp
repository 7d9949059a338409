// The file show window: opening with lines or a whole text, its menu, Save As in both
// forms and printing, on the offscreen platform.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include "tests/support/TempDir.h"
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <vector>

#include "engine/TextFile.h"
#include "project/QtTextConvert.h"
#include "support/FontCheck.h"
#include "support/OfficeConvert.h"
#include "views/ScriptedDialogs.h"
#include "views/TDosyaGosterF.h"

using namespace quillon;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so the checks for the
// RTF and PDF signatures fail on a missing file without a separate existence test.
QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// A file that cannot be loaded gives a one-entry placeholder instead of an empty list, so the
// failed comparison shows that loading went wrong and not that the list was empty.
QStringList readTextList(const QString& path) {
  std::vector<TString> lines;
  if (!loadTextList(path.toStdString(), lines)) return {QStringLiteral("<unreadable>")};
  QStringList out;
  for (const TString& l : lines) out << toQString(l);
  return out;
}

// The lines are picked for what a text widget or an RTF writer could change: leading blanks, tags
// that must stay text, braces and a backslash (which RTF uses for its own syntax), letters outside
// ASCII, and an empty line in the middle that must keep its place.
const QStringList kLines{
    QStringLiteral("first matched line"), QStringLiteral("  <b>not markup</b> {braces} \\"),
    QString::fromUtf8("Grüße, 한국어"), QString(), QStringLiteral("after an empty line")};

}  // namespace

// Drives the window through its public actions and methods while dialogs_ answers the pickers in
// place of a user. Windows opened by showLines or showText go through track(), and cleanup()
// deletes them after each test function, also when a failed check has left the function early.
// Results are read back from TextArea, from the files written and from the recorded messages.
class FileShowTest : public QObject {
  Q_OBJECT
  ScriptedDialogs dialogs_;
  // Shared by the tests for the life of the object, so those that write into it use names of their
  // own; tests that need an otherwise empty folder make a local one.
  test::TempDir tmp;
  // Guarded pointers, because a window may delete itself on closing; its entry then reads null,
  // and deleting null in cleanup() does nothing.
  QList<QPointer<TDosyaGosterF>> opened;
  // A reference and not a copy, so it shows the messages recorded after this object was built.
  const QStringList& messages = dialogs_.messages;

  TDosyaGosterF* track(TDosyaGosterF* w) {
    opened << w;
    return w;
  }
  // The save picker answers name with the filter index given.
  void answerSave(const QString& name, int filter) {
    // The name and filter are captured by value because the picker is called after answerSave()
    // has returned. The chosen filter goes back through the reference parameter, and an empty name
    // stands for a cancelled dialog.
    dialogs_.saveFileAnswers.always(
        [name, filter](const QString&, const QString&, const QStringList&, int& selected) {
          selected = filter;
          return name;
        });
  }

 private slots:
  void init() {
    dialogs_.reset();
    dialogs_.attachTo(qApp);
  }
  void cleanup() {
    for (const QPointer<TDosyaGosterF>& w : opened) delete w.data();
    opened.clear();
  }

  // A text document has at least one block, so no lines still means a block count of 1; isEmpty()
  // is what tells this from one line of text.
  void emptyRunOpensEmptyMatchedLines() {
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), {}, nullptr));
    QVERIFY(w->isVisible());
    QVERIFY(w->isWindow());
    QVERIFY(w->parentWidget() == nullptr);
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("Matched Lines"));
    QVERIFY(w->TextArea->document()->isEmpty());
    QCOMPARE(w->TextArea->document()->blockCount(), 1);
  }

  void linesOneByOne() {
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), kLines, nullptr));
    QCOMPARE(w->TextArea->document()->blockCount(), kLines.size());
    QCOMPARE(w->TextArea->toPlainText(), kLines.join(QLatin1Char('\n')));
  }

  void wordsAsOneText() {
    const QString words = QStringLiteral("alpha\nbeta <i>x</i>\n\ngamma");
    TDosyaGosterF* w = track(TDosyaGosterF::showText(QStringLiteral("matched Words"), words, nullptr));
    QCOMPARE(w->windowTitle(), QStringLiteral("matched Words"));
    QCOMPARE(w->TextArea->toPlainText(), words);
  }

  // The list grows after the first window is open. Window a must still show one line, so neither
  // the caller's list nor the second window may reach into its text.
  void severalWindowsKeepTheirOwnCopy() {
    QStringList lines{QStringLiteral("one")};
    TDosyaGosterF* a = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), lines, nullptr));
    lines << QStringLiteral("two");
    TDosyaGosterF* b = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), lines, nullptr));
    QVERIFY(a != b);
    QCOMPARE(a->TextArea->toPlainText(), QStringLiteral("one"));
    QCOMPARE(b->TextArea->toPlainText(), QStringLiteral("one\ntwo"));
  }

  void textArea() {
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), kLines, nullptr));
    QCOMPARE(w->centralWidget(), w->TextArea);
    QCOMPARE(w->TextArea->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(w->TextArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(w->TextArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The family name alone is not demanded: another font passes if its columns line up, and the
    // check is waived on a machine that has no such font.
    const QFont f = w->TextArea->document()->defaultFont();
    QVERIFY2(f.family() == QStringLiteral("Courier New") || test::linesUpColumns(f) ||
                 !test::machineHasColumnFont(),
             qPrintable(QFontInfo(f).family()));
    // A line far wider than the window scrolls instead of wrapping; the view opens at the
    // top left.
    QStringList wide;
    for (int i = 0; i < 200; ++i) wide << QString(500, QLatin1Char('w'));
    w->setLines(wide);
    // One layout line in a block of 500 letters shows that nothing was wrapped. The scroll ranges
    // checked next may need events to be processed first, hence the retrying check.
    QCOMPARE(w->TextArea->document()->firstBlock().layout()->lineCount(), 1);
    QTRY_VERIFY(w->TextArea->verticalScrollBar()->maximum() > 0);
    QVERIFY(w->TextArea->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(w->TextArea->verticalScrollBar()->value(), 0);
    QCOMPARE(w->TextArea->horizontalScrollBar()->value(), 0);
  }

  void fileMenu_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Save As") << "Save As" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QTest::newRow("Print") << "Print" << QKeySequence(Qt::CTRL | Qt::Key_P);
    // An empty key sequence equals the shortcut of an action that has none, so this row checks
    // that Close has no shortcut.
    QTest::newRow("Close") << "Close" << QKeySequence();
  }
  void fileMenu() {
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    TDosyaGosterF w;
    const QList<QAction*> menus = w.menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first()->text().remove(QLatin1Char('&')), QStringLiteral("File"));
    // Only the menu title has its ampersands removed. The entries are compared as they are, so a
    // mnemonic in an entry's text would leave found null and fail the check below.
    QAction* found = nullptr;
    for (QAction* a : menus.first()->menu()->actions())
      if (a->text() == text) found = a;
    QVERIFY(found);
    QCOMPARE(found->shortcut(), keys);
  }

  void shortcutsReachTheCommands() {
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), kLines, nullptr));
    // Shortcuts are delivered only in an active window, so the key clicks must wait for the
    // activation.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    int pickers = 0;
    int printers = 0;
    // Both answers count the call and then cancel, so nothing is saved or printed. They hold
    // references to the local counters and must not be called after this function ends.
    dialogs_.saveFileAnswers.always([&](const QString&, const QString&, const QStringList&, int&) {
      ++pickers;
      return QString();
    });
    dialogs_.printerAnswers.always([&](QPrinter&, int, int, bool) {
      ++printers;
      return false;
    });
    QTest::keyClick(w->TextArea, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pickers, 1);
    QTest::keyClick(w->TextArea, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(printers, 1);
  }

  void saveAsAnyFileWritesPlainList() {
    test::TempDir dir;
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), kLines, nullptr));
    answerSave(dir.filePath(QStringLiteral("list")), 2);
    w->SaveAsAction->trigger();
    // Filter index 2 keeps the name as typed. Listing the whole folder proves both that no suffix
    // was added and that no second file was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list")});
    const QByteArray bytes = readAll(dir.filePath(QStringLiteral("list")));
    QVERIFY(!bytes.startsWith("{\\rtf"));
    // The UTF-16 little-endian byte order mark must be there in the wide build and absent in the
    // other one.
    QCOMPARE(bytes.startsWith("\xFF\xFE"), kWideBuild);
    QCOMPARE(readTextList(dir.filePath(QStringLiteral("list"))), kLines);
    QVERIFY(messages.isEmpty());
  }

  void saveAsTextFilterAddsTxt() {
    test::TempDir dir;
    TDosyaGosterF* w = track(
        TDosyaGosterF::showText(QStringLiteral("matched Words"), QStringLiteral("alpha\nbeta"), nullptr));
    answerSave(dir.filePath(QStringLiteral("words")), 0);
    QVERIFY(w->SaveAs());
    QCOMPARE(readTextList(dir.filePath(QStringLiteral("words.txt"))),
             (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
  }

  void saveAsRichTextKeepsText() {
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), kLines, nullptr));
    const QString dir = tmp.filePath(QStringLiteral("rich"));
    QVERIFY(QDir().mkpath(dir));
    answerSave(dir + QStringLiteral("/shown"), 1);
    QVERIFY(w->SaveAs());
    const QString rtf = dir + QStringLiteral("/shown.rtf");
    QVERIFY(readAll(rtf).startsWith("{\\rtf1"));
    const QString out = tmp.filePath(QStringLiteral("rich-out"));
    QVERIFY(QDir().mkpath(out));
    // The RTF is read back by LibreOffice and not by Qt, so the test does not depend on the reader
    // and writer sharing the same mistakes. The output has its own folder, apart from the source.
    const QString txt = test::convertWithOffice(rtf, QStringLiteral("txt:Text (encoded):UTF8"), out,
                                                tmp.filePath(QStringLiteral("profile")));
    QVERIFY2(!txt.isEmpty(), "LibreOffice did not convert the file");
    QStringList expected = kLines;
    QCOMPARE(test::utf8Lines(readAll(txt)), expected);
  }

  void saveAsCancelledWritesNothing() {
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), kLines, nullptr));
    // Cancelling and failing both return false; only the empty message list separates this case
    // from the one below.
    answerSave(QString(), 0);
    QVERIFY(!w->SaveAs());
    QVERIFY(messages.isEmpty());
  }

  void saveAsFailureIsShown() {
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), kLines, nullptr));
    const QString target = tmp.filePath(QStringLiteral("no/such/folder/list"));
    answerSave(target, 0);
    QVERIFY(!w->SaveAs());
    QCOMPARE(messages.size(), 1);
    // The message must name the path with .txt, which shows that the suffix of filter 0 is added
    // before the write is tried.
    QVERIFY2(messages.first().contains(target + QStringLiteral(".txt")),
             qPrintable(messages.first()));
  }

  void printUsesCaptionAsTitle() {
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), kLines, nullptr));
    const QString pdf = tmp.filePath(QStringLiteral("shown.pdf"));
    QString docName;
    // The document name is read first, then the printer is turned to a PDF file, and true accepts
    // the dialog so that printing goes on.
    dialogs_.printerAnswers.always([&](QPrinter& printer, int, int, bool) {
      docName = printer.docName();
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    });
    w->PrintAction->trigger();
    QCOMPARE(docName, QStringLiteral("Matched Lines"));
    QVERIFY(readAll(pdf).startsWith("%PDF"));
  }

  void closeDeletesTheWindow() {
    QPointer<TDosyaGosterF> w =
        track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), kLines, nullptr));
    w->CloseAction->trigger();
    // The window is freed through the event loop and not inside trigger(), so the check retries
    // while events run.
    QTRY_VERIFY(w.isNull());
  }

  // With QUILLON_SHOT_DIR set (run under Xvfb), leaves a picture of the window there.
  void screenshot() {
    const QString shots = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (shots.isEmpty()) QSKIP("QUILLON_SHOT_DIR not set");
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
      lines << QStringLiteral(
                   "%1: src/file%2.txt  matched line with the word QUILLON in it, "
                   "and some more text to pass the right edge")
                   .arg(i, 3)
                   .arg(i);
    TDosyaGosterF* w = track(TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), lines, nullptr));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->grab().save(shots + QStringLiteral("/fileshow.png")));
    // popup() returns at once, where exec() would block until the menu closed and leave no chance
    // to grab it.
    w->menuBar()->actions().first()->menu()->popup(w->mapToGlobal(QPoint(4, 24)));
    QMenu* menu = w->menuBar()->actions().first()->menu();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(menu->grab().save(shots + QStringLiteral("/fileshow-menu.png")));
    menu->close();
  }
};

QTEST_MAIN(FileShowTest)
#include "qtest_fileshow.moc"
