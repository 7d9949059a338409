// The detail viewer: the three views' text, where the marks land and in which style,
// walking the marks, the progress window and its cancel, Save As, Shell Open and the
// folder open through scripted dialogs. With QUILLON_SHOT_DIR set, pictures of the
// three views are written there.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include "tests/support/TempDir.h"
#include <QLabel>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <memory>

#include "controls/TextStyleTable.h"
#include "engine/CodePage.h"
#include "engine/MatchEngine.h"
#include "project/DetailInputs.h"
#include "project/QtTextConvert.h"
#include "views/DetailLayout.h"
#include "views/DetailTextArea.h"
#include "views/LineNumberGutter.h"
#include "views/ShellOpen.h"
#include "views/TDetailF.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;

using Matches = std::vector<std::pair<int64_t, int64_t>>;
Q_DECLARE_METATYPE(Matches)

namespace {

// Builds input for the normal view. The offsets in lists count from 1 in raw as the caller wrote
// it. completeLineBreaks turns lone breaks into full ones and fills insertList, so the viewer can
// still place those offsets in the longer text.
DetailInputs textInputs(const QString& raw, std::vector<Matches> lists) {
  DetailInputs in;
  in.fileName = QStringLiteral("/data/sample.txt");
  in.view = kDetailNormal;
  in.text = completeLineBreaks(raw, in.insertList);
  in.matchLists = std::move(lists);
  return in;
}

// Input for the hex and 80 column views. The bytes go in untouched and nothing is inserted, so a
// mark at offset n (from 1) simply means bytes[n - 1].
DetailInputs byteInputs(int view, const QByteArray& bytes, std::vector<Matches> lists) {
  DetailInputs in;
  in.fileName = QStringLiteral("/data/sample.bin");
  in.view = view;
  in.bytes = bytes;
  in.matchLists = std::move(lists);
  return in;
}

// Runs the two steps in the order the viewer needs, inputs first and then Build. The result is
// null when Build returns false, so a test has to QVERIFY the pointer before it uses it.
std::unique_ptr<TDetailF> built(DetailInputs in) {
  auto f = std::make_unique<TDetailF>();
  f->setInputs(std::move(in));
  if (!f->Build()) return nullptr;
  return f;
}

// The format the character at document position p is drawn in: the document's font, the
// text's own format and the marks of its block over it, in their order.
QTextCharFormat formatAt(DetailTextArea* area, int p) {
  // QTextCursor::charFormat describes the character before the cursor, hence the position p + 1 to
  // ask about the character at p.
  QTextCursor c(area->document());
  c.setPosition(p + 1);
  QTextCharFormat f;
  // The default font goes in first because merge overwrites just the properties the other format
  // sets. A mark that sets no font family therefore leaves this one visible, which
  // markStylePerRule relies on.
  f.setFont(area->document()->defaultFont());
  f.merge(c.charFormat());
  const QTextBlock block = area->document()->findBlock(p);
  // The marks are not part of the character formats, so they are merged here by hand. Where two
  // marks overlap the later one wins, as equalOffsetsMarkTheEarlierRuleLast expects.
  for (const QTextLayout::FormatRange& r : area->marksOfBlock(block)) {
    // Format ranges count from the start of their block, while p counts from the start of the
    // document.
    const int at = p - block.position();
    if (at >= r.start && at < r.start + r.length) f.merge(r.format);
  }
  return f;
}

// Reads the text back through a selection, so pos and len are document positions. A selection that
// spans a line break would hold U+2029 there and not a line feed, so the callers stay within one
// line.
QString textAt(QPlainTextEdit* area, int pos, int len) {
  QTextCursor c(area->document());
  c.setPosition(pos);
  c.setPosition(pos + len, QTextCursor::KeepAnchor);
  return c.selectedText();
}

// A mark is recognised by bold and underline together. Colour is left out on purpose of this
// check, since it depends on the rule and on the palette.
bool isMarked(DetailTextArea* area, int p) {
  const QTextCharFormat f = formatAt(area, p);
  return f.fontWeight() == QFont::Bold && f.fontUnderline();
}

int caret(const TDetailF& f) { return f.TextArea->textCursor().position(); }

// Byte i holds 'A' + i % 26, so a character shown in the viewer reveals which byte it came from:
// byte 16 is 'Q', byte 26 is 'A' again.
QByteArray counting(int n) {
  QByteArray b;
  for (int i = 0; i < n; ++i) b.append(static_cast<char>('A' + i % 26));
  return b;
}

}  // namespace

// Qt Test runs the private slots in order and feeds a slot with the rows of its _data partner. No
// test meets a real dialog or the desktop: dialogs_ is loaded with the answers first, and
// afterwards its records show what the viewer asked, showed or opened.
class DetailViewerTest : public QObject {
  Q_OBJECT
  ScriptedDialogs dialogs_;

 private slots:
  // Qt Test calls this before each test function and again before each data row. The tests compare
  // exact numbers of messages, questions and opened addresses, so they need records that start
  // empty.
  void init() {
    dialogs_.reset();
    dialogs_.attachTo(qApp);
  }

  // Everything here is checked without calling Build: the caption follows from setInputs, and the
  // menus and shortcuts exist once the viewer is constructed.
  void captionAndMenus() {
    TDetailF f;
    f.setInputs(textInputs(QStringLiteral("x"), {}));
    QCOMPARE(f.windowTitle(), QStringLiteral("Detail View - /data/sample.txt"));
    // Qt::Dialog contains the Qt::Window bit too, so this accepts either kind of top-level window
    // and rejects a plain child widget.
    QVERIFY(f.windowFlags() & Qt::Window);
    const QList<QAction*> menus = f.menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Edit"));
    QCOMPARE(f.ShellOpenAction->text(), QStringLiteral("Shell Open"));
    QCOMPARE(f.ShellOpenAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Return")));
    QCOMPARE(f.SaveAsAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QCOMPARE(f.PrintAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(f.CloseAction->text(), QStringLiteral("Close"));
    QCOMPARE(f.NextMatchAction->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(f.PriorWordAction->shortcut(), QKeySequence(Qt::Key_F6));
    QCOMPARE(f.FirstWordAction->shortcut(), QKeySequence(Qt::Key_F7));
    QCOMPARE(f.LastWordAction->shortcut(), QKeySequence(Qt::Key_F8));
    QCOMPARE(f.TextArea->lineWrapMode(), QPlainTextEdit::NoWrap);
  }

  // ---- view 0 --------------------------------------------------------------------------

  void normalText_data() {
    // The expected text has a single \n for each break, whichever form the raw text used, because
    // toPlainText reports every block boundary that way.
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rich text header masked") << QStringLiteral("{\\rtf1 hello\r\n{b}")
                                             << QStringLiteral(".....1 hello\n{b}");
    // The five characters of the header turn into five dots, so the masking does not move what
    // follows. In the row above, the 1 of rtf1 stays at index 5.
    QTest::newRow("header in any case") << QStringLiteral("{\\RTF") << QStringLiteral(".....");
    // Unlike the masked header, this makes the text one character longer. The {b} in the first row
    // shows that a brace on a later line gets no blank.
    QTest::newRow("leading brace gets a blank") << QStringLiteral("{x}") << QStringLiteral(" {x}");
    // The explicit length 7 keeps the final NUL, at which a plain C string would end. The literal
    // is split after \x01 because the b would otherwise be read as another hex digit. The tab is
    // expected to survive.
    QTest::newRow("control bytes become dots")
        << QString::fromLatin1("a\x01" "b\tc\x1F\x00", 7) << QStringLiteral("a.b\tc..");
    QTest::newRow("lone breaks completed") << QStringLiteral("a\nb\rc") << QStringLiteral("a\nb\nc");
  }
  void normalText() {
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    auto f = built(textInputs(raw, {}));
    QVERIFY(f);
    QCOMPARE(f->TextArea->toPlainText(), shown);
  }

  void lfOnlyMatchShiftsByTheBreaksBeforeIt() {
    // "xy" at byte offset 7, after two lone line feeds.
    auto f = built(textInputs(QStringLiteral("ab\ncd\nxy"), {{{7, 2}}}));
    QVERIFY(f);
    // One match in the list gives one entry in the index; the entry ties the place in the file to
    // the place in the document.
    QCOMPARE(f->matchIndex().size(), size_t(1));
    const auto& e = f->matchIndex()[0];
    // The lists count from 1 and fileOffset from 0, so 7 becomes 6. The carriage returns added at
    // the two breaks are not counted here; in the completed text the x stands at index 8.
    QCOMPARE(e.fileOffset, int64_t(6));
    QCOMPARE(textAt(f->TextArea, e.displayPos, e.displayLen), QStringLiteral("xy"));
    QVERIFY(isMarked(f->TextArea, e.displayPos));
    QVERIFY(isMarked(f->TextArea, e.displayPos + 1));
    QVERIFY(!isMarked(f->TextArea, e.displayPos - 2));  // the "d" before the break
  }

  // QTextDocument gives some of these characters a meaning of its own, such as a paragraph end,
  // and others take two UTF-16 units. If one were dropped, doubled or turned into a block break,
  // every mark after it would sit in the wrong place.
  void separatorCharactersKeepThePositions_data() {
    QTest::addColumn<QString>("before");
    QTest::newRow("paragraph separator") << QString(QChar(0x2029));
    QTest::newRow("line separator") << QString(QChar(0x2028));
    QTest::newRow("frame marks") << QString(QChar(0xFDD0)) + QChar(0xFDD1);
    QTest::newRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("byte escapes") << QString(QChar(0xDC80)) + QChar(0xDCFF);
    QTest::newRow("form feed and NUL") << QString::fromLatin1("\f\0", 2);
  }
  void separatorCharactersKeepThePositions() {
    QFETCH(QString, before);
    const QString raw = QStringLiteral("a") + before + QStringLiteral("b\r\nxy");
    // "xy" takes the last two units, so its offset from 1 is raw.size() - 1. With the surrogate
    // pair raw has 8 units, the offset is 7 and the x is at index 6.
    auto f = built(textInputs(raw, {{{raw.size() - 1, 2}}}));
    QVERIFY(f);
    QCOMPARE(f->matchIndex().size(), size_t(1));
    const auto& e = f->matchIndex()[0];
    QCOMPARE(textAt(f->TextArea, e.displayPos, e.displayLen), QStringLiteral("xy"));
  }

  void gatheredFileShowsItsMarksWhereTheyWereFound() {
    // The whole way from a file and a position file, in the build's own positions.
    setSystemCodePage("UTF-8");
    test::TempDir dir;
    const std::string temp = dir.path().toStdString() + "/";
    const std::string file = temp + "g.txt";
    QFile out(QString::fromStdString(file));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("gr\xC3\xBCn\nneu \xC3\xA4rger\n");
    // Closing flushes the text to disk; gatherDetailInputs opens the file by name later on and
    // must find it complete.
    out.close();
    // "ärger": units 11..15 of the CR LF text (wide build), bytes 11..16 (8-bit build).
    const int32_t rec[2] = {11, kWideBuild ? 5 : 6};
    // The file name is built from the same folder and the same 1 that are passed to
    // gatherDetailInputs below. If they differed, the marks would not be found.
    QFile pos(QString::fromStdString(rulePositionFileName(temp, 1, 0, 0)));
    QVERIFY(pos.open(QIODevice::WriteOnly));
    // A record is two 32-bit integers in the machine's own byte order, the offset from 1 and the
    // length. The length is 5 in UTF-16 units and 6 in UTF-8 bytes, as the ä takes two.
    pos.write(reinterpret_cast<const char*>(rec), sizeof rec);
    pos.close();
    TFoundFileRec r;
    r.fullPath = r.textFile = file;
    TWordObj rule;
    // The letter x does not occur in the file, so a mark that appears can come from the position
    // file alone and not from a new search.
    rule.SearchText = T("x");
    QString error;
    auto in = gatherDetailInputs(r, {rule}, temp, 1, kDetailNormal, 0, &error);
    QVERIFY2(in, qPrintable(error));
    auto f = built(*in);
    QVERIFY(f);
    QCOMPARE(f->matchIndex().size(), size_t(1));
    const auto& e = f->matchIndex()[0];
    QCOMPARE(textAt(f->TextArea, e.displayPos, e.displayLen), QString::fromUtf8("\xC3\xA4rger"));
    setSystemCodePage("");
  }

  // ---- views 1 and 3 -------------------------------------------------------------------

  void hexLineLayout_data() {
    // Byte i of a line has its digits at column 8 + 3 * i + i / 4: a semicolon, five offset digits
    // and two blanks come first, and one more blank separates each group of four. Byte 15 thus
    // stands at 56 and 57, and the characters start at 62.
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("full line") << qint64(0) << QByteArray("0123456789ABCDEF")
                               << QStringLiteral(";00000  30 31 32 33  34 35 36 37  38 39 41 42  "
                                                 "43 44 45 46    0123456789ABCDEF");
    // Five bytes fill 23 columns: 8 for the offset part, 12 for the first four bytes, 1 for the
    // gap and 2 for FF. Blanks up to column 62 keep the characters lined up with those of full
    // lines. 00, 7F and FF are shown as dots.
    QTest::newRow("short line padded to the characters")
        << qint64(0x30) << QByteArray("\x00\x7F~ \xFF", 5)
        << QStringLiteral(";00030  00 7F 7E 20  FF") + QString(62 - 23, u' ') + QStringLiteral("..~ .");
    // The sixth offset digit pushes the byte's digits one column to the right, to 9, but the
    // characters still begin at 62. The padding takes up the difference, so the line does not
    // grow.
    QTest::newRow("six digit offset") << qint64(0x100000) << QByteArray("a")
                                      << QStringLiteral(";100000  61 ") + QString(62 - 12, u' ') +
                                             QStringLiteral("a");
  }
  void hexLineLayout() {
    QFETCH(qint64, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    const QString got = DetailLayout::hexLine(offset, bytes.constData(), int(bytes.size()));
    QCOMPARE(got, line);
    // Checks column 62 separately from the comparison above, so a wrong expected string that
    // happens to agree with the code would still be noticed. The character part must not occur
    // earlier in the line for this to work, which holds for the rows given.
    QCOMPARE(got.indexOf(line.right(bytes.size())), 62);
  }

  void hexMatchAcrossTwoLines() {
    // 3 bytes at offset 15 (byte 14): the last two of line 0 and the first of line 1.
    auto f = built(byteInputs(kDetailHex, counting(40), {{{15, 3}}}));
    QVERIFY(f);
    DetailTextArea* a = f->TextArea;
    const int line1 = 79;  // 78 characters and the line break
    // Hex digits of bytes 14 and 15 on line 0, byte 0 on line 1.
    for (int p : {8 + 42 + 3, 8 + 42 + 4, 8 + 45 + 3, 8 + 45 + 4, line1 + 8, line1 + 9})
      QVERIFY2(isMarked(a, p), qPrintable(QString::number(p)));
    // Character parts.
    for (int p : {62 + 14, 62 + 15, line1 + 62}) QVERIFY2(isMarked(a, p), qPrintable(QString::number(p)));
    // Neighbours stay plain: byte 13 and byte 1 of line 1, in both parts.
    for (int p : {8 + 39 + 3, 62 + 13, line1 + 8 + 3, line1 + 62 + 1})
      QVERIFY2(!isMarked(a, p), qPrintable(QString::number(p)));
    // The match is drawn in several pieces but makes a single index entry, and that entry holds
    // the last piece, the characters on the last line the match touches. Walking the marks uses
    // this position.
    QCOMPARE(f->matchIndex().size(), size_t(1));
    QCOMPARE(f->matchIndex()[0].displayPos, line1 + 62);
    QCOMPARE(f->matchIndex()[0].displayLen, 1);
    // The third matched byte is byte 16 of the content, and counting puts 'Q' there.
    QCOMPARE(textAt(a, line1 + 62, 1), QStringLiteral("Q"));
    // Next Match lands on the character part of line 1.
    f->NextMatch();
    QCOMPARE(caret(*f), line1 + 62);
  }

  // This view breaks the bytes after every 80 and adds a line break of its own, so from byte 80 on
  // the document position is one more than the byte index.
  void columnsView() {
    QByteArray bytes = counting(85);
    // Four bytes that must come out as dots. The tab differs from the normal view, where it is
    // kept; here a tab would spoil the fixed width of 80.
    bytes[3] = '{';
    bytes[4] = '}';
    bytes[5] = '\x7F';
    bytes[6] = '\t';
    auto f = built(byteInputs(kDetail80Columns, bytes, {{{80, 2}}}));
    QVERIFY(f);
    const QStringList lines = f->TextArea->toPlainText().split(u'\n');
    // 85 bytes give one line of 80 and one of 5. The break after the second line makes split
    // return an empty third string.
    QCOMPARE(lines.size(), 3);  // two lines, each ended by a break
    QCOMPARE(lines[0].size(), 80);
    QCOMPARE(lines[0].mid(3, 4), QStringLiteral("...."));
    QCOMPARE(lines[1], QString::fromLatin1(bytes.mid(80)));
    // Byte 79 ends line 0, byte 80 begins line 1.
    QVERIFY(isMarked(f->TextArea, 79));
    // Position 80 is the line break itself, so byte 80 is shown at 81. The match {80, 2} covers
    // bytes 79 and 80, at positions 79 and 81.
    QVERIFY(isMarked(f->TextArea, 81));
    QVERIFY(!isMarked(f->TextArea, 78));
    QVERIFY(!isMarked(f->TextArea, 82));
    // As in the hex view, the entry of a match that crosses a line end points at its last piece.
    QCOMPARE(f->matchIndex()[0].displayPos, 81);
  }

  void hexPiecesPastTheFiveDigitOffsets() {
    // Past 0xFFFFF the offset takes six digits; the pieces still cover the byte's digits
    // and its character.
    QByteArray bytes(0x100020, 'a');
    // 0x10000F is the last byte of its line and 0x100010 the first of the next, so a match of two
    // bytes has to be split at the line end.
    bytes[0x10000F] = '\x5A';
    bytes[0x100010] = '\x7B';
    DetailInputs in = byteInputs(kDetailHex, bytes, {});
    // The layout is asked directly, with no viewer, because the test is about positions in the
    // text and needs neither marks nor a window.
    const DetailLayout layout(in);
    // pieces takes the offset from 1, like the match lists. It returns digits then characters for
    // the first line, followed by the same pair for the second, so p[0] and p[1] belong to byte
    // 0x10000F.
    const std::vector<MarkPiece> p = layout.pieces(0x10000F + 1, 2);
    QCOMPARE(p.size(), size_t(4));
    QCOMPARE(layout.text().mid(p[0].pos, p[0].len), QStringLiteral("5A"));
    QCOMPARE(layout.text().mid(p[1].pos, p[1].len), QStringLiteral("Z"));
    QCOMPARE(layout.text().mid(p[2].pos, p[2].len), QStringLiteral("7B"));
    QCOMPARE(layout.text().mid(p[3].pos, p[3].len), QStringLiteral("{"));
    // The nine characters before the digits are the semicolon, six offset digits and two blanks.
    // With the five digit start column of 8 the pieces would sit one column too far left.
    QCOMPARE(layout.text().mid(p[2].pos - 9, 9), QStringLiteral(";100010  "));
  }

  // ---- marks ---------------------------------------------------------------------------

  void markStylePerRule_data() {
    // Ten rules against eight styles, so that the last two rows cover the wrap: rule 8 gets style
    // 1 again and rule 9 gets style 2.
    QTest::addColumn<int>("rule");
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
      QTest::newRow(qPrintable(QStringLiteral("rule %1").arg(k))) << k;
  }
  void markStylePerRule() {
    QFETCH(int, rule);
    // The index of a list is the number of its rule, so empty lists are put before the one that
    // matters. An empty list still counts when the style is chosen.
    std::vector<Matches> lists(size_t(rule) + 1);
    lists[size_t(rule)] = {{3, 2}};
    auto f = built(textInputs(QStringLiteral("a bc d"), lists));
    QVERIFY(f);
    const TextStyleTable styles;
    // Rules count from 0 and styles from 1: rule 7 gives 7 % 8 + 1 = 8, rule 8 gives 8 % 8 + 1 =
    // 1.
    const QTextCharFormat want = styles.style(rule % 8 + 1);
    const QTextCharFormat got = formatAt(f->TextArea, 2);
    // The table's colour, made readable on the text area's background where it is not.
    const QColor base = f->TextArea->palette().color(QPalette::Base);
    // The expected colour goes through readableOn as well, so the row holds whatever palette the
    // desktop supplies.
    QCOMPARE(got.foreground().color(),
             TextStyleTable::readableOn(want.foreground().color(), base));
    QVERIFY(TextStyleTable::contrastRatio(got.foreground().color(), base) >=
            TextStyleTable::kMinContrast);
    QCOMPARE(got.fontWeight(), int(QFont::Bold));
    QVERIFY(got.fontUnderline());
    // The mark keeps the text's font.
    QCOMPARE(got.font().family(), formatAt(f->TextArea, 0).font().family());
    QVERIFY(!isMarked(f->TextArea, 0));
    // The match {3, 2} covers "bc" at positions 2 and 3; position 4 is the blank right behind it
    // and shows that the mark ends in time.
    QVERIFY(!isMarked(f->TextArea, 4));
  }

  // On a dark palette every mark stays readable.
  void marksAreReadableOnADarkPalette() {
    std::vector<Matches> lists(8);
    // Rule k marks the letter at position 2 * k, one letter for each of the eight styles. The
    // offset is one higher because the lists count from 1.
    for (int k = 0; k < 8; ++k) lists[size_t(k)] = {{2 * k + 1, 1}};
    auto f = std::make_unique<TDetailF>();
    QPalette dark = f->TextArea->palette();
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xdd, 0xdd, 0xdd));
    // The palette is set before Build, so the dark background is already in place when the marks
    // are made. A change of palette afterwards is not covered here.
    f->TextArea->setPalette(dark);
    f->setInputs(textInputs(QStringLiteral("a b c d e f g h "), lists));
    QVERIFY(f->Build());
    for (int k = 0; k < 8; ++k) {
      const QColor c = formatAt(f->TextArea, 2 * k).foreground().color();
      // The limit is written out rather than taken from kMinContrast, so lowering that constant
      // does not loosen this test.
      QVERIFY2(TextStyleTable::contrastRatio(c, QColor(0x1e, 0x1e, 0x1e)) >= 4.5,
               qPrintable(QStringLiteral("rule %1: %2").arg(k + 1).arg(c.name())));
    }
  }

  // Fixes some colours by value. markStylePerRule takes its expected colours from the same table
  // and would not notice if the table itself changed.
  void markColoursAreTheTableOnes() {
    const TextStyleTable styles;
    QCOMPARE(styles.style(1).foreground().color(), QColor(0, 128, 0));
    QCOMPARE(styles.style(2).foreground().color(), QColor(0, 0, 255));
    QCOMPARE(styles.style(8).foreground().color(), QColor(255, 0, 255));
  }

  void equalOffsetsMarkTheEarlierRuleLast() {
    // Both rules at offset 1: the earlier rule is taken first, then the later one is
    // marked over it; the index keeps both in that order.
    auto f = built(textInputs(QStringLiteral("abcdef"), {{{1, 2}}, {{1, 3}, {5, 1}}}));
    QVERIFY(f);
    const auto& idx = f->matchIndex();
    QCOMPARE(idx.size(), size_t(3));
    // The lengths tell the two entries at offset 1 apart: 2 belongs to the first rule, 3 to the
    // second. Sorting by offset must keep equal offsets in rule order.
    QCOMPARE(idx[0].displayLen, 2);
    QCOMPARE(idx[1].displayLen, 3);
    QCOMPARE(idx[2].displayPos, 4);
    const TextStyleTable styles;
    // Position 0 lies in both marks and shows the second rule's colour, as that one was drawn
    // last. The table's colour is compared as it is, which needs a background on which it reads
    // well without adjustment.
    QCOMPARE(formatAt(f->TextArea, 0).foreground().color(), styles.style(2).foreground().color());
  }

  void marksBeyondTheContentAreLeftOut() {
    auto f = built(textInputs(QStringLiteral("abc"), {{{2, 1}, {9, 2}}}));
    QVERIFY(f);
    // {9, 2} starts behind the three characters of the text. It gets no index entry, so the walk
    // can never be sent to a position that does not exist.
    QCOMPARE(f->matchIndex().size(), size_t(1));
  }

  // ---- walking ---------------------------------------------------------------------------

  void walking_data() {
    // The rows fix a strict comparison: next takes the first mark that starts after the caret,
    // prior the last that starts before it. Neither wraps around at the ends, and the caret then
    // stays where it was.
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("expected");
    // Marks at display positions 2, 6, 10 (text "0123456789abcdef").
    QTest::newRow("next from the start") << 0 << "next" << 2;
    QTest::newRow("next from inside a mark") << 3 << "next" << 6;
    QTest::newRow("next after the last does nothing") << 10 << "next" << 10;
    QTest::newRow("next beyond the last does nothing") << 12 << "next" << 12;
    QTest::newRow("prior from the end") << 15 << "prior" << 10;
    QTest::newRow("prior at a mark goes to the one before") << 6 << "prior" << 2;
    QTest::newRow("prior at the first mark does nothing") << 2 << "prior" << 2;
    QTest::newRow("first") << 12 << "first" << 2;
    QTest::newRow("last") << 0 << "last" << 10;
  }
  void walking() {
    QFETCH(int, start);
    QFETCH(QString, command);
    QFETCH(int, expected);
    // The mark at 6 belongs to the second rule and lies between two of the first, so the walk has
    // to follow the order in the text and not go rule by rule.
    auto f = built(textInputs(QStringLiteral("0123456789abcdef"), {{{3, 2}, {11, 2}}, {{7, 1}}}));
    QVERIFY(f);
    QTextCursor c = f->TextArea->textCursor();
    c.setPosition(start);
    // textCursor returns a copy; moving it has no effect on the text area until it is set back.
    f->TextArea->setTextCursor(c);
    if (command == QLatin1String("next")) f->NextMatch();
    if (command == QLatin1String("prior")) f->PriorWord();
    if (command == QLatin1String("first")) f->FirstWord();
    if (command == QLatin1String("last")) f->LastWord();
    QCOMPARE(caret(*f), expected);
    // The commands place the caret without selecting the match, so typing position and marks are
    // all the user sees change.
    QVERIFY(!f->TextArea->textCursor().hasSelection());
  }

  // The status bar says where the caret is: its line and "match k of n".
  void positionShowsLineAndMatchOfAll_data() {
    // Offsets count the CR and LF as two: the first needle starts at 8 and the second at 16. While
    // the caret stands before the first mark, k is 0.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    // Text "ab\r\ncd needle\r\nneedle x": marks at the two needles.
    QTest::newRow("opened") << "" << "Line 1, match 0 of 2";
    QTest::newRow("first") << "first" << "Line 2, match 1 of 2";
    QTest::newRow("last") << "last" << "Line 3, match 2 of 2";
  }
  void positionShowsLineAndMatchOfAll() {
    QFETCH(QString, command);
    QFETCH(QString, expected);
    auto f = built(textInputs(QStringLiteral("ab\r\ncd needle\r\nneedle x"), {{{8, 6}, {16, 6}}}));
    QVERIFY(f);
    if (command == QLatin1String("first")) f->FirstWord();
    if (command == QLatin1String("last")) f->LastWord();
    QCOMPARE(f->positionText(), expected);
    // The label must exist before its text is read. The text is checked as well as positionText,
    // so a label that is not refreshed when the caret moves fails the test.
    QVERIFY(f->PositionLbl);
    QCOMPARE(f->PositionLbl->text(), expected);
  }

  void walkingWithoutMarksDoesNothing() {
    // One rule that found nothing, which differs from having no rules. The commands meet an empty
    // index and must leave the caret at 4.
    auto f = built(textInputs(QStringLiteral("nothing here"), {{}}));
    QVERIFY(f);
    QTextCursor c = f->TextArea->textCursor();
    c.setPosition(4);
    f->TextArea->setTextCursor(c);
    f->FirstWord();
    f->LastWord();
    f->NextMatch();
    f->PriorWord();
    QCOMPARE(caret(*f), 4);
  }

  void shortcutsWalkTheMarks() {
    auto f = built(textInputs(QStringLiteral("aa bb cc"), {{{1, 2}, {4, 2}, {7, 2}}}));
    QVERIFY(f);
    f->show();
    // Shortcuts are delivered to the active window, so the viewer has to be on screen, activated
    // and focused before the first key is sent.
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    f->activateWindow();
    f->TextArea->setFocus();
    QTest::keyClick(f->TextArea, Qt::Key_F8);
    // The marks start at 0, 3 and 6. The first check polls, since the window may still be
    // settling; the following keys are checked at once and walk 6, 3, 0, 3.
    QTRY_COMPARE(caret(*f), 6);
    QTest::keyClick(f->TextArea, Qt::Key_F6);
    QCOMPARE(caret(*f), 3);
    QTest::keyClick(f->TextArea, Qt::Key_F7);
    QCOMPARE(caret(*f), 0);
    QTest::keyClick(f->TextArea, Qt::Key_F5);
    QCOMPARE(caret(*f), 3);
  }

  // ---- progress ------------------------------------------------------------------------

  void largeContentShowsProgressAndCompletes() {
    // Exactly the threshold, so the limit itself must already bring up the progress window.
    const QByteArray bytes = counting(int(TDetailF::kProgressThreshold));
    Matches m;
    for (int off = 1; off < bytes.size(); off += 5000) m.push_back({off, 3});
    bool seen = false;
    // Build does not return to the test while it works, so this timer can see the window only when
    // Build lets events through. It therefore also shows that the interface stays alive during a
    // long build.
    QTimer::singleShot(0, [&seen] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
          seen = p->windowTitle() == QStringLiteral("Processing....");
      }
    });
    auto f = built(byteInputs(kDetail80Columns, bytes, {m}));
    QVERIFY(f);
    QVERIFY(seen);
    // One index entry per match proves that the build ran to its end and that handling events in
    // between lost nothing.
    QCOMPARE(f->matchIndex().size(), m.size());
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<QProgressDialog*>(w)) QVERIFY(!p->isVisible());
  }

  void cancelledProgressDiscardsTheBuild_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("cancel button") << "button";
    QTest::newRow("escape key") << "escape";
  }
  void cancelledProgressDiscardsTheBuild() {
    QFETCH(QString, how);
    // Large enough for the progress window, with a mark every 1000 bytes to give the build many
    // steps at which it can notice the cancel.
    const QByteArray bytes = counting(200000);
    Matches m;
    for (int off = 1; off < bytes.size(); off += 1000) m.push_back({off, 2});
    // Queued before Build because Build blocks the test; it runs from inside Build once events are
    // handled. The three rows are the ways a cancel can come: the call, a click and the key.
    QTimer::singleShot(0, [how] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* p = qobject_cast<QProgressDialog*>(w);
        if (!p || !p->isVisible()) continue;
        if (how == QLatin1String("cancel")) p->cancel();
        if (how == QLatin1String("escape")) QTest::keyClick(p, Qt::Key_Escape);
        if (how == QLatin1String("button"))
          if (auto* b = p->findChild<QPushButton*>()) b->click();
      }
    });
    TDetailF f;
    f.setInputs(byteInputs(kDetailHex, bytes, {m}));
    // A cancelled build must report false. The caller then knows that the viewer is not to be
    // shown, and built turns the same result into a null pointer.
    QVERIFY(!f.Build());
  }

  // A cancel that arrives while the bar takes its last step must not be lost when the bar
  // reaches its end.
  void cancelAtTheLastStepDiscardsTheBuild() {
    const QByteArray bytes = counting(200000);
    TDetailF f;
    // One mark at the very end: the bar goes from 60 straight to 100.
    f.setInputs(byteInputs(kDetailHex, bytes, {{{bytes.size(), 1}}}));
    bool cancelled = false;
    // Works in two stages: this timer finds the bar while Build is running and hooks its
    // valueChanged signal, and the handler sends the cancel once the value reaches 100.
    QTimer::singleShot(0, [&cancelled] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* p = qobject_cast<QProgressDialog*>(w);
        auto* bar = p ? p->findChild<QProgressBar*>() : nullptr;
        if (!bar) continue;
        QObject::connect(bar, &QProgressBar::valueChanged, p, [p, &cancelled](int value) {
          // The flag makes sure that a single cancel is sent, even if the bar reports 100 again.
          if (value != 100 || cancelled) return;
          cancelled = true;
          // Delayed by a zero timer so that the cancel arrives after the bar has taken the value,
          // not in the middle of setting it. With p as context the call is dropped if the window
          // is gone by then.
          QTimer::singleShot(0, p, [p] { p->cancel(); });
        });
      }
    });
    QVERIFY(!f.Build());
    // Without this the test could pass because Build failed for some other reason, before the
    // cancel was ever sent.
    QVERIFY(cancelled);
  }

  void smallContentShowsNoProgress() {
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w)) seen = true;
    });
    auto f = built(byteInputs(kDetailHex, counting(99000), {{{5, 2}}}));
    QVERIFY(f);
    QVERIFY(!seen);
  }

  // ---- Save As -------------------------------------------------------------------------

  void saveAsWritesTheMarkedText() {
    test::TempDir dir;
    const QString base = dir.filePath(QStringLiteral("result"));
    // The path has no extension, yet the file is looked for with .rtf below: the chosen filter
    // decides both the format and the extension.
    dialogs_.setNextPath(base, 1);  // the rich text filter
    auto f = built(textInputs(QStringLiteral("plain MARK plain"), {{{7, 4}}}));
    QVERIFY(f);
    // The spy has to exist before SaveAs starts the writing, or the signal could be missed.
    QSignalSpy written(f.get(), &TDetailF::writeFinished);
    // True means that the writing was started, not that it worked. The outcome comes later as the
    // argument of writeFinished; saveAsFailureIsShown has true here and false there.
    QVERIFY(f->SaveAs());
    QVERIFY(written.wait(10000));
    QCOMPARE(written.first().first().toBool(), true);
    QCOMPARE(dialogs_.saveFilters.size(), 1);
    QCOMPARE(dialogs_.saveFilters[0].size(), 3);
    QFile saved(base + QStringLiteral(".rtf"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray rtf = saved.readAll();
    QVERIFY(rtf.startsWith("{\\rtf"));
    QVERIFY(rtf.contains("MARK"));
    // Bold and underline control words show that the marks are written too. They are not stored in
    // the document's character formats, so an export of the document alone would lose them.
    QVERIFY(rtf.contains("\\b") && rtf.contains("\\ul"));
  }

  void saveAsCancelledWritesNothing() {
    // A reference to the recorder's own list, so it shows messages that arrive after this line.
    // Other tests read their records in the same way.
    const QStringList& messages = dialogs_.messages;
    // An empty path stands for a dialog the user closed without choosing. SaveAs then returns
    // false and no message appears, since cancelling is not an error.
    dialogs_.setNextPath(QString());
    auto f = built(textInputs(QStringLiteral("x"), {}));
    QVERIFY(f);
    QVERIFY(!f->SaveAs());
    QVERIFY(messages.isEmpty());
  }

  void saveAsFailureIsShown() {
    const QStringList& messages = dialogs_.messages;
    dialogs_.setNextPath(QStringLiteral("/nonexistent-folder-for-test/out.txt"), 0);
    auto f = built(textInputs(QStringLiteral("x"), {}));
    QVERIFY(f);
    QSignalSpy written(f.get(), &TDetailF::writeFinished);
    QVERIFY(f->SaveAs());
    QVERIFY(written.wait(10000));
    QCOMPARE(written.first().first().toBool(), false);
    // The failure is known only after the writing was tried, and the user must be told once.
    QCOMPARE(messages.size(), 1);
  }

  void printUsesTheCaptionAsTitle() {
    test::TempDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString docName;
    // Takes the place of the print dialog: it sends the output to a PDF file and returns true for
    // accepted. The title is read at this moment, so the viewer has to set it before the dialog is
    // asked.
    dialogs_.printerAnswers.setNext([&](QPrinter& printer, int, int, bool) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      docName = printer.docName();
      return true;
    });
    auto f = built(textInputs(QStringLiteral("printed MARK"), {{{9, 4}}}));
    QVERIFY(f);
    f->Print();
    // Polls for a file with content, so the test does not depend on the output being complete when
    // Print returns.
    QTRY_VERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(docName, f->windowTitle());
  }

  void openViewerShowsAndDeletesOnClose() {
    // The viewer belongs to nobody in the test and deletes itself when closed. QPointer turns null
    // at that moment, which makes the deletion visible without touching freed memory.
    QPointer<TDetailF> f = TDetailF::openViewer(textInputs(QStringLiteral("a b"), {{{3, 1}}}),
                                                QStringLiteral("*.exe"));
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QVERIFY(f->TextArea->isVisible());
    QVERIFY(f->testAttribute(Qt::WA_DeleteOnClose));
    f->CloseAction->trigger();
    // Closing schedules the deletion for the event loop, so the pointer is polled and not checked
    // straight away.
    QTRY_VERIFY(f.isNull());
  }

  // ---- Shell Open ----------------------------------------------------------------------

  void shellOpen_data() {
    // The answer matters only in rows where a question is expected; elsewhere its value is a
    // filler.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    const QString exe = QStringLiteral("/data/tools/setup.exe");
    QTest::newRow("program asks, yes opens") << exe << "*.exe;*.bat" << true << true << true;
    QTest::newRow("program asks, no opens nothing") << exe << "*.exe;*.bat" << false << true << false;
    QTest::newRow("text file opens at once") << "/data/notes.txt" << "*.exe;*.bat" << false << false
                                             << true;
    // The list is split at semicolons, blanks around a pattern are removed, and *.bat also catches
    // RUN.BAT.
    QTest::newRow("patterns trimmed, case ignored") << "/data/RUN.BAT" << " ; *.bat ;" << true << true
                                                    << true;
    QTest::newRow("no patterns") << exe << "" << false << false << true;
    // Pieces left empty after trimming must be dropped and not treated as patterns; the program
    // opens without a question.
    QTest::newRow("blank patterns ignored") << exe << " ; ;" << false << false << true;
    // The pattern names a folder, so it can match only if it is held against the whole path and
    // not just the file name.
    QTest::newRow("pattern on the path") << "/opt/risky/a.txt" << "/opt/risky/*" << false << true
                                         << false;
  }
  void shellOpen() {
    QFETCH(QString, path);
    QFETCH(QString, patterns);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    // Answers are queued just for the calls the row expects, so the script and the expected counts
    // below describe the same course of events.
    if (asked) dialogs_.setNextAnswer(answer);
    if (opened) dialogs_.setNextUrlResult(true);
    const QStringList& questions = dialogs_.asked;
    const QList<QUrl>& urls = dialogs_.openedUrls;
    TDetailF f;
    f.setInputs(textInputs(QStringLiteral("x"), {}));
    f.inputs();  // the viewer keeps its own copy
    // The copy is changed and handed back, so the question and the address must use the name from
    // the latest setInputs. Build is never called: opening needs the name and not the content.
    DetailInputs in = f.inputs();
    in.fileName = path;
    f.setInputs(in);
    f.setWarnPatterns(patterns);
    f.ShellOpen();
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked)
      QCOMPARE(questions[0], QStringLiteral("Are you sure open the file \"%1\" ?").arg(path));
    // Refusing the question must leave this at 0. It is the one case here in which nothing reaches
    // the desktop.
    QCOMPARE(urls.size(), opened ? 1 : 0);
    if (opened) QCOMPARE(urls[0], QUrl::fromLocalFile(path));
  }

  void shellOpenReportsADesktopFailure() {
    dialogs_.setNextUrlResult(false);
    QVERIFY(!shellOpenFile(nullptr, QStringLiteral("/data/a.txt"), QString()));
  }

  // A byte of a name that is not UTF-8 goes to the desktop as that byte.
  void shellOpenOfANameThatIsNotUtf8() {
    const QList<QUrl>& urls = dialogs_.openedUrls;
    // Two results are queued, one for the file and one for its folder.
    dialogs_.setNextUrlResult(true);
    dialogs_.setNextUrlResult(true);
    const QString path = pathToQString("/data/d\xE9j\xE0/caf\xE9 #1.txt");
    QVERIFY(shellOpenFile(nullptr, path, QString()));
    QVERIFY(openFileDirectory(nullptr, path));
    QCOMPARE(urls.size(), 2);
    // The byte E9 must appear as %E9; encoded as UTF-8 the same letter would be %C3%A9 and name
    // another file. The # has to become %23, or the rest of the name would be read as a fragment.
    QCOMPARE(urls[0].toEncoded(), QByteArray("file:///data/d%E9j%E0/caf%E9%20%231.txt"));
    QCOMPARE(urls[1].toEncoded(), QByteArray("file:///data/d%E9j%E0"));
  }

  void openFileDirectoryOpensTheFolder() {
    const QList<QUrl>& urls = dialogs_.openedUrls;
    dialogs_.setNextUrlResult(true);
    QVERIFY(openFileDirectory(nullptr, QStringLiteral("/data/docs/a.txt")));
    // Comparing the whole list checks the folder and also that nothing else was opened.
    QCOMPARE(urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/data/docs"))});
  }

  void openForAResult() {
    test::TempDir dir;
    const std::string temp = dir.path().toStdString() + "/";
    QFile out(QString::fromStdString(temp + "r.txt"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("find me\r\n");
    out.close();
    TFoundFileRec r;
    r.fullPath = r.textFile = temp + "r.txt";
    const QStringList& messages = dialogs_.messages;
    // With no rules there are no marks to load, so the test needs no position file. openFor
    // gathers the inputs, builds and shows the viewer in one call.
    QPointer<TDetailF> f = TDetailF::openFor(r, {}, temp, 1, kDetailHex, 0, QString());
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Detail View - ") + pathToQString(r.fullPath));
    // 66 69 6E 64 is "find", the start of the file, so the content was really read from disk and
    // laid out in the hex view.
    QVERIFY(f->TextArea->toPlainText().startsWith(QStringLiteral(";00000  66 69 6E 64")));
    f->close();
    QTRY_VERIFY(f.isNull());
    QVERIFY(messages.isEmpty());
    // An unreadable file: its error is shown and no viewer opens.
    r.fullPath = r.textFile = temp + "gone.txt";
    // The file was never written. The result is null, so callers of openFor have to check it
    // before use.
    QVERIFY(!TDetailF::openFor(r, {}, temp, 1, kDetailNormal, 0, QString()));
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].startsWith(QStringLiteral("Can not reading file")));
  }

  // ---- pictures ------------------------------------------------------------------------

  void pictures_data() {
    QTest::addColumn<int>("view");
    QTest::newRow("normal") << int(kDetailNormal);
    QTest::newRow("hex") << int(kDetailHex);
    QTest::newRow("columns") << int(kDetail80Columns);
  }
  void pictures() {
    QFETCH(int, view);
    const QString sample = QStringLiteral(
        "// Sample source with a few matches\n"
        "int colour = 3; /* colour of the line */\n"
        "{ return shade(colour); }\n"
        "void paint() { colour++; shade(1); }\n");
    DetailInputs in;
    // Rule 0 finds "colour", rule 1 "shade" (offsets from 1, the text as written here).
    std::vector<Matches> lists(2);
    // The order here gives the rule numbers and so the styles in the picture.
    const QString words[] = {QStringLiteral("colour"), QStringLiteral("shade")};
    for (int k = 0; k < 2; ++k)
      for (qsizetype i = sample.indexOf(words[k]); i >= 0; i = sample.indexOf(words[k], i + 1))
        lists[size_t(k)].push_back({i + 1, words[k].size()});
    // The sample is plain ASCII, so toLatin1 gives one byte per character and the same offsets fit
    // the text view and the byte views.
    if (view == kDetailNormal) {
      in = textInputs(sample, lists);
    } else {
      in = byteInputs(view, sample.toLatin1(), lists);
    }
    in.fileName = QStringLiteral("/home/user/projects/paint.c");
    auto f = built(in);
    QVERIFY(f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    // Puts the caret on the first mark, so the picture also shows a position text with a match
    // number.
    f->FirstWord();
    const QPixmap picture = f->grab();
    QVERIFY(!picture.isNull());
    // Without the variable the test still builds, shows and grabs each view; it merely writes no
    // file.
    const QString dir = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      // Keeps the pictures of the two builds apart when they share a folder, as in
      // TDetailF-hex-uni.png and TDetailF-hex-ansi.png.
      const QString variant = kWideBuild ? QStringLiteral("uni") : QStringLiteral("ansi");
      QVERIFY(picture.save(QStringLiteral("%1/TDetailF-%2-%3.png")
                               .arg(dir, QString::fromLatin1(QTest::currentDataTag()), variant)));
    }
  }
};

// Supplies main with the application object that widgets need. The .moc file is included after it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(DetailViewerTest)
#include "qtest_detailviewer.moc"
